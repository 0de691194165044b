#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, widget and platform tests, the same under AddressSanitizer
# and UndefinedBehaviorSanitizer, the concurrency stress test, the HTTP layer and the picture store under
# ThreadSanitizer, short fuzz runs and the end-to-end suite on a virtual display.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh

jobs=$(nproc)

echo "== build and test (debug)"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan -L 'unit|widget|platform'

if [[ -d tests/stress ]] || ctest --test-dir build/default -N -L stress | grep -q 'Total Tests: [1-9]'; then
    echo "== concurrency stress, the HTTP layer and the picture store's decode turns under ThreadSanitizer"
    cmake --preset tsan >/dev/null
    cmake --build --preset tsan -j "$jobs"
    export TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp"
    ctest --preset tsan -L stress
    # Their threads are all our own; tests that paint also run Qt's own threads, which TSan cannot see into.
    ctest --preset tsan -R '^(HttpClient|HttpClientDeathTest|HttpRequest|PictureStoreTest)\.'
    unset TSAN_OPTIONS
fi

echo "== fuzz smoke runs (clang, libFuzzer)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
for fuzzer in build/fuzz/tests/fuzz/fuzz_*; do
    [[ -x $fuzzer ]] || continue
    echo "-- $(basename "$fuzzer")"
    # A target's seeds (tests/fuzz/corpus/<target>/) are read only: what the run finds goes to a scratch folder.
    corpus=(build/fuzz/corpus/$(basename "$fuzzer"))
    mkdir -p "${corpus[0]}"
    [[ -d tests/fuzz/corpus/$(basename "$fuzzer") ]] && corpus+=("tests/fuzz/corpus/$(basename "$fuzzer")")
    "$fuzzer" -max_total_time=15 -rss_limit_mb=2048 -print_final_stats=0 "${corpus[@]}" 2>&1 | tail -n 2
done

if [[ -x tests/e2e/run.sh ]]; then
    echo "== end-to-end on a virtual display (own build and data-host port)"
    cmake --preset e2e >/dev/null
    cmake --build --preset e2e -j "$jobs"
    tests/e2e/run.sh build/e2e
fi

echo "== all tests passed"
