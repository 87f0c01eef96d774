#!/usr/bin/env bash
# Installs what is needed, builds from scratch and runs every test:
#   1. libFuzzer targets (clang), a short run each;
#   2. the UI-free cores with AddressSanitizer + UndefinedBehaviorSanitizer;
#   3. the board library, simulator and playback engine tests under ThreadSanitizer;
#   4. the full build (Qt programs included), warnings as errors, with the layout and static checks
#      of scripts/lint.sh over its sources; its ctest summary ends the output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
jobs=$(nproc)

rm -rf build-fuzz build-asan build-tsan build-ci

echo "== fuzz targets =="
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTQX_BUILD_FUZZ=ON -DTQX_BUILD_GUI=OFF -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF -DTQX_WERROR=ON
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"

echo "== sanitizer build of the UI-free cores =="
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTQX_SANITIZE=ON -DTQX_BUILD_GUI=OFF \
  -DTQX_BUILD_BENCH=OFF -DTQX_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -LE fuzz --output-on-failure -j "$jobs"

echo "== ThreadSanitizer build of the library, simulator and engine tests =="
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_TSAN=ON -DTQX_BUILD_GUI=OFF \
  -DTQX_BUILD_BENCH=OFF -DTQX_WERROR=ON
cmake --build build-tsan --parallel "$jobs" --target board_tests board_sim_tests boardsim_tests tqx_playback_tests tqx
# Only these test programs are built here; the export check needs the shared library of the full build.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -L "^(board|boardsim|playback)$" -E board_library_exports --output-on-failure -j "$jobs"

echo "== full build =="
scripts/build.sh build-ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_WERROR=ON
echo "== lint =="
scripts/lint.sh build-ci
ctest --test-dir build-ci -LE fuzz --output-on-failure -j "$jobs"
