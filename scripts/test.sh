#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, then the engine's tests
# again under ThreadSanitizer, then the fuzz targets of fuzz/ (clang, ASan, UBSan; about 15 s
# each, scripts/fuzz.sh). With ORVANTA_ASAN_PASS=1 the console's and the windows' tests run once
# more under AddressSanitizer (a build of its own: about a quarter of an hour on four cores, so it
# is not part of the default run).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bash scripts/deps.sh
JOBS=${JOBS:-$(nproc)}

# Tests build without debug information and with light optimisation: that halves the compile
# time against the default -O2 -g, which matters on a two-core machine.
TEST_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")

BUILD_DIR=build bash scripts/build.sh "${TEST_FLAGS[@]}"
(cd build && ctest --output-on-failure -j "$JOBS" --timeout 300)

if [ "${ORVANTA_SKIP_TSAN:-0}" != 1 ]; then
  BUILD_DIR=build-tsan bash scripts/build.sh "${TEST_FLAGS[@]}" -DORVANTA_TSAN=ON -DORVANTA_ENGINE_ONLY=ON
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
     ctest --output-on-failure -j "$JOBS" --timeout 600)
fi

if [ "${ORVANTA_SKIP_FUZZ:-0}" != 1 ]; then
  JOBS=$JOBS bash scripts/fuzz.sh
fi

if [ "${ORVANTA_ASAN_PASS:-0}" = 1 ]; then
  # Qt keeps some allocations until the process ends; leaks are not what this pass looks for.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  BUILD_DIR=build-asan bash scripts/build.sh "${TEST_FLAGS[@]}" -DORVANTA_ASAN=ON
  # The sanitizer's own dlopen looks past the program's RUNPATH, so the console started by the
  # tests is shown where its IPC library lies.
  (cd build-asan && LD_LIBRARY_PATH="$PWD/ipc${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" ctest --output-on-failure -j "$JOBS" --timeout 600 -R '^(ConsoleRun|ConsoleSession|ConsoleClose|Answers|MainForm|ConsoleWorkers|ConsoleEndpoint|AgentTreeFrame|IpcLibBinding|TreeEdit|TreeTools|MainWindowCommands)')
fi
