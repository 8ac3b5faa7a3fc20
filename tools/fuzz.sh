#!/usr/bin/env bash
# Fuzzes the state restore with libFuzzer in a clang build of its own (build/fuzz).
#   tools/fuzz.sh [seconds] [libFuzzer options...]    default 60 seconds
#   e.g. tools/fuzz.sh 600 -fork=4 -ignore_crashes=1
# Starts from the committed inputs (tests/fuzz/corpus, tests/fuzz/found); the
# working corpus is build/fuzz/corpus, crashes and hangs to build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
dir=build/fuzz

tools/install-deps.sh clang-14 libclang-rt-14-dev

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DQUELMONT_FUZZ=ON -DQUELMONT_BUILD_TESTS=ON -DQUELMONT_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$dir" --parallel "$(nproc)" --target quelmont_state_fuzzer

# libFuzzer adds to the first folder it is given, so the committed inputs are copied
# into the working corpus rather than handed over.
mkdir -p "$dir/corpus" "$dir/artifacts"
cp tests/fuzz/corpus/* tests/fuzz/found/* "$dir/corpus/"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

"$dir/tests/fuzz/quelmont_state_fuzzer" "$dir/corpus" \
    -max_total_time="$seconds" -timeout=10 -max_len=65536 \
    -dict=tests/fuzz/state.dict -artifact_prefix="$dir/artifacts/" -print_final_stats=1 "$@"
