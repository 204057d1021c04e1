#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan, UBSan) into build-fuzz/ and runs
# each one: first once over the inputs that once crashed the console (fuzz/regressions.sh), then
# FUZZ_SECONDS (default 15) of fuzzing from its seeds in fuzz/seeds/<target>/. A crash, a
# sanitizer report or a hang fails the script; the input is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
BUILD=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DORVANTA_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all

rm -rf "$BUILD/regressions" "$BUILD/artifacts"
mkdir -p "$BUILD/artifacts"
bash fuzz/regressions.sh "$BUILD/regressions"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Qt keeps caches for the life of the process; a leak is only what grows per input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for target in "$BUILD"/fuzz/Fuzz*; do
  [ -x "$target" ] && [ -f "$target" ] || continue
  name=$(basename "$target")
  echo "== $name"
  common=(-rss_limit_mb=4096 -artifact_prefix="$BUILD/artifacts/$name-")
  if [ -d "$BUILD/regressions/$name" ]; then
    "$target" "${common[@]}" -timeout=120 "$BUILD/regressions/$name"/*
  fi
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  "$target" "${common[@]}" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -timeout=20 \
    -print_final_stats=1 "$corpus" "fuzz/seeds/$name"
done
