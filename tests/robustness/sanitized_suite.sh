#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# under them (the game and tools the end-to-end tests start are sanitized too). Left out: the
# tests that run programs not built here, the Windows launcher and game under Wine and the SDL
# window under Xvfb.
#
#   bash tests/robustness/sanitized_suite.sh [BUILD_DIR]     (default build-asan)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGREENHOP_SANITIZE=ON \
      -DGREENHOP_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

# Every report fails its test: leaks at exit, stack use after return, any undefined behaviour.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure -E '^launcher\.wine\.|^win32\.wine\.|^Window\.'
