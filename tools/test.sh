#!/usr/bin/env bash
# Builds every test and runs them through CTest.
#   tools/test.sh            regular build (build/tests)
#   tools/test.sh address    AddressSanitizer + UndefinedBehaviorSanitizer (build/asan)
#   tools/test.sh thread     ThreadSanitizer (build/tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize="${1:-}"
case "$sanitize" in
    "")      dir=build/tests ; type=RelWithDebInfo ;;
    address) dir=build/asan  ; type=RelWithDebInfo ;;
    thread)  dir=build/tsan  ; type=RelWithDebInfo ;;
    *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DQUELMONT_SANITIZE="$sanitize" \
      -DQUELMONT_BUILD_TESTS=ON -DQUELMONT_BUILD_BENCHMARKS=ON > /dev/null
cmake --build "$dir" --parallel "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 suppressions=$PWD/tools/tsan-suppressions.txt}"

ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
