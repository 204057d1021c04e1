#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs
# each one, as many at once as JOBS (the cores): first once over the inputs that once crashed the
# console (fuzz/regressions.sh), then FUZZ_SECONDS (default 15) of fuzzing from its seeds in
# fuzz/seeds/<target>/. A crash, a sanitizer report or a hang fails the script; the input is kept
# in build-fuzz/artifacts/.
# With --tests it builds everything in that same build instead and runs the whole test suite
# there, under the same sanitizers: one sanitizer build serves both.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
BUILD=build-fuzz
# Qt keeps caches for the life of the process; a leak is only what grows per input. The build
# runs the test programs too, to list their tests.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# A unity build, as scripts/test.sh's.
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DORVANTA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
if [ "${1:-}" = --tests ]; then
  cmake --build "$BUILD" -j "$JOBS"
  echo "== sanitizer build: $SECONDS s"
  # The sanitizer's own dlopen looks past the program's RUNPATH, so the console started by the
  # tests is shown where its IPC library lies.
  cd "$BUILD"
  LD_LIBRARY_PATH="$PWD/ipc${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" ctest --output-on-failure -j "${TEST_JOBS:-$JOBS}" --timeout 600
  exit 0
fi
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all

rm -rf "$BUILD/regressions" "$BUILD/artifacts"
mkdir -p "$BUILD/artifacts"
bash fuzz/regressions.sh "$BUILD/regressions"
# The readers of status CGI replies take replies of up to 16 MiB: their inputs may grow to several
# MiB, they fuzz from the wide replies of fuzz/regressions.sh as well, and one input that takes
# longer than a reading linear in its size would is a finding, not a wait.
reply_reader() {
  case $1 in FuzzNagiosJsonPath|FuzzServerCheck|FuzzTemplateEvaluation) return 0 ;; esac
  return 1
}
# One target on each core at a time: each still gets its FUZZ_SECONDS of a core of its own. Each
# target's output goes to its own file and is shown whole when the target ends.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  local common=(-rss_limit_mb=4096 -artifact_prefix="$BUILD/artifacts/$name-")
  local max_len=65536 timeout=20 replay_timeout=120 seeds=("fuzz/seeds/$name")
  if reply_reader "$name"; then
    # Linear reading of 6 MiB takes seconds here; one slower than linear, hours.
    max_len=$((6 * 1024 * 1024)) timeout=60 replay_timeout=60
    [ -d "$BUILD/regressions/$name" ] && seeds+=("$BUILD/regressions/$name")
  fi
  # The XML reader's own scanner leaves tokens of 64 KiB and more to expat: inputs reach past that.
  [ "$name" = FuzzXmlReader ] && max_len=$((256 * 1024))
  {
    echo "== $name"
    if [ -d "$BUILD/regressions/$name" ]; then
      "$target" "${common[@]}" -timeout="$replay_timeout" "$BUILD/regressions/$name"/* || return 1
    fi
    local corpus="$BUILD/corpus/$name"
    mkdir -p "$corpus"
    "$target" "${common[@]}" -max_total_time="$FUZZ_SECONDS" -max_len="$max_len" -timeout="$timeout" \
      -print_final_stats=1 "$corpus" "${seeds[@]}"
  } > "$BUILD/logs/$name.log" 2>&1
}

mkdir -p "$BUILD/logs"
targets=()
for target in "$BUILD"/fuzz/Fuzz*; do
  [ -x "$target" ] && [ -f "$target" ] && targets+=("$target")
done
failed=()
pids=()
names=()
finish() {
  # Waits for the oldest running target, shows its output and notes a failure.
  local rc=0
  wait "${pids[0]}" || rc=$?
  cat "$BUILD/logs/${names[0]}.log"
  [ "$rc" -eq 0 ] || failed+=("${names[0]}")
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}
for target in "${targets[@]}"; do
  [ "${#pids[@]}" -lt "$JOBS" ] || finish
  run_target "$target" &
  pids+=($!)
  names+=("$(basename "$target")")
done
while [ "${#pids[@]}" -gt 0 ]; do finish; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]} (inputs in $BUILD/artifacts/)"
  exit 1
fi
echo "Fuzz targets run: ${#targets[@]}, failed: 0"
