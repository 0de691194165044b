#!/usr/bin/env bash
# Runs many copies of test binaries at once, as a busy CI machine would, and counts the copies that fail:
#   tests/run_copies.sh [-n COPIES] [-r ROUNDS] BINARY... [-- GTEST_ARGS...]
# Each binary runs COPIES copies at once (default 16), ROUNDS times (default 3), in its build folder as
# ctest runs it. A copy fails when it exits other than 0 (a crash after its tests passed too). Prints each
# failed copy's failed tests and exit status and keeps its log; exits 1 if any copy failed.
set -uo pipefail

copies=16
rounds=3
while getopts "n:r:" option; do
    case $option in
    n) copies=$OPTARG ;;
    r) rounds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
binaries=()
while [[ $# -gt 0 && $1 != -- ]]; do
    binaries+=("$(realpath "$1")")
    shift
done
[[ ${1:-} == -- ]] && shift
[[ ${#binaries[@]} -gt 0 ]] || { echo "usage: $0 [-n COPIES] [-r ROUNDS] BINARY... [-- GTEST_ARGS...]" >&2; exit 2; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/run_copies.XXXXXX")
any_failed=0
for binary in "${binaries[@]}"; do
    name=$(basename "$binary")
    failed=0
    for round in $(seq "$rounds"); do
        for copy in $(seq "$copies"); do
            (
                cd "$(dirname "$binary")" && QT_QPA_PLATFORM=offscreen "$binary" "$@" >"$logs/$name.$round.$copy.log" 2>&1
                echo "exit status $?" >>"$logs/$name.$round.$copy.log"
            ) 2>/dev/null &
        done
        for copy in $(seq "$copies"); do
            wait -n || true
        done
        for copy in $(seq "$copies"); do
            log=$logs/$name.$round.$copy.log
            if grep -aqx 'exit status 0' "$log"; then
                rm "$log"
            else
                failed=$((failed + 1))
                echo "$name round $round copy $copy: $(grep -a -e '^\[  FAILED  \] .*(' -e '^exit status' "$log" | sed 's/^\[  FAILED  \] //' | tr '\n' ' ')($log)"
            fi
        done
    done
    echo "$name: $failed of $((copies * rounds)) copies failed"
    [[ $failed -eq 0 ]] || any_failed=1
done
[[ $any_failed -eq 0 ]] && rmdir "$logs" 2>/dev/null
exit $any_failed
