#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build at the program's
# optimisation, then the engine's tests again under ThreadSanitizer, then the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer in the build the fuzz targets use (clang), then
# the fuzz targets of fuzz/ (about 15 s each, scripts/fuzz.sh). ORVANTA_SKIP_TSAN=1,
# ORVANTA_SKIP_ASAN=1 and ORVANTA_SKIP_FUZZ=1 leave a part out.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bash scripts/deps.sh
JOBS=${JOBS:-$(nproc)}
# Tests mostly wait for their servers, child processes and event loops, so twice as many run at
# once as there are cores, in the -O2 and the ASan suites (scripts/fuzz.sh takes TEST_JOBS too). Four times as many
# made the console's tests miss their deadlines under the sanitizers, and a window manager's
# placement of the downloader's question was late at -O2.
export TEST_JOBS=${TEST_JOBS:-$((JOBS * 2))}

# Tests build at the optimisation the program is built with (scripts/build.sh: -O2): undefined
# behaviour that a lighter one hides shows there. Without debug information, which only costs
# compile time on a two-core machine. As a unity build: most of a file's compile time is the Qt
# and GoogleTest headers, which a batch of files then reads once (cmake/OrvantaLibrary.cmake
# lists the files that compile on their own).
UNITY_FLAGS=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
TEST_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "${UNITY_FLAGS[@]}")

# Each pass's time, for the log.
START=$SECONDS
PHASE_START=$SECONDS
phase_done() {
  echo "== $1: $((SECONDS - PHASE_START)) s (total $((SECONDS - START)) s)"
  PHASE_START=$SECONDS
}

BUILD_DIR=build bash scripts/build.sh "${TEST_FLAGS[@]}"
phase_done "build"
(cd build && ctest --output-on-failure -j "$TEST_JOBS" --timeout 300)
phase_done "tests"

if [ "${ORVANTA_SKIP_TSAN:-0}" != 1 ]; then
  BUILD_DIR=build-tsan bash scripts/build.sh "${TEST_FLAGS[@]}" -DORVANTA_TSAN=ON -DORVANTA_ENGINE_ONLY=ON
  phase_done "ThreadSanitizer build"
  # One test a core: several at once made a loaded machine's test servers miss the tests' time-outs.
  (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tests/support/tsan.supp" \
     ctest --output-on-failure -j "$JOBS" --timeout 600)
  phase_done "ThreadSanitizer tests"
fi

if [ "${ORVANTA_SKIP_ASAN:-0}" != 1 ]; then
  JOBS=$JOBS bash scripts/fuzz.sh --tests
  phase_done "sanitizer build and tests"
fi

if [ "${ORVANTA_SKIP_FUZZ:-0}" != 1 ]; then
  JOBS=$JOBS bash scripts/fuzz.sh
  phase_done "fuzzing"
fi
