#!/usr/bin/env bash
# Fuzzes with libFuzzer in a clang build of its own (build/fuzz), with ASan and UBSan.
#   tools/fuzz.sh [target] [seconds] [libFuzzer options...]     default: state, 60 seconds
# Targets:
#   state     the state restore (quelmont_state_fuzzer)
#   settings  the readers and writers of "NVQ Quelmont.conf" and "global.conf"
#             (quelmont_settings_fuzzer)
#   all       both at once, each with the options given
#   e.g. tools/fuzz.sh all 3600 -fork=2 -ignore_crashes=1
# Each target starts from its committed inputs (tests/fuzz/corpus and found for the
# state, tests/fuzz/settings-corpus and settings-found for the settings); its working
# corpus is build/fuzz/<target>/corpus, crashes and hangs go to build/fuzz/<target>/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

target=state
case "${1:-}" in
    state|settings|all) target="$1"; shift ;;
esac

seconds="${1:-60}"
shift || true
dir=build/fuzz

tools/install-deps.sh clang-14 libclang-rt-14-dev

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DQUELMONT_FUZZ=ON -DQUELMONT_BUILD_TESTS=ON -DQUELMONT_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$dir" --parallel "$(nproc)" --target quelmont_state_fuzzer quelmont_settings_fuzzer

# ASan's quarantine is kept at 16 MB instead of 256: each input allocates and frees a
# few hundred kB, and freed memory that stays warm makes the settings target two to
# three times faster; a use of memory freed that recently is still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16:thread_local_quarantine_size_kb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Runs one target; libFuzzer adds to the first folder it is given, so the committed
# inputs are copied into the working corpus rather than handed over. Settings inputs
# are kept to 8 kB: every input is read and written several times over.
run() {
    local name="$1" seeds="$2" found="$3" dict="$4" maxLength="$5"
    shift 5
    local work="$dir/$name"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp "tests/fuzz/$seeds"/* "tests/fuzz/$found"/* "$work/corpus/"

    "$dir/tests/fuzz/quelmont_${name}_fuzzer" "$work/corpus" \
        -max_total_time="$seconds" -timeout=10 -max_len="$maxLength" \
        -dict="tests/fuzz/$dict" -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@"
}

case "$target" in
    state)    run state corpus found state.dict 65536 "$@" ;;
    settings) run settings settings-corpus settings-found settings.dict 8192 "$@" ;;
    all)
        run state corpus found state.dict 65536 "$@" > "$dir/state.log" 2>&1 &
        state=$!
        run settings settings-corpus settings-found settings.dict 8192 "$@" > "$dir/settings.log" 2>&1 &
        settings=$!
        echo "Logs: $dir/state.log, $dir/settings.log"
        status=0
        wait "$state" || status=$?
        wait "$settings" || status=$?
        tail -n 15 "$dir/state.log" "$dir/settings.log"
        exit "$status"
        ;;
esac
