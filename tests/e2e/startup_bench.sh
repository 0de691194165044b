#!/usr/bin/env bash
# tests/e2e/startup_bench.sh BUILD_DIR [RUNS]
#
# Start-up time of quvanto on loopback: from the process start to its main window being mapped, on a
# 1920x1080 virtual display with the tray host and the data host on the test catalogue (no notice, so
# that the 5 s notice popup is not timed). Against it, the start of a minimal Qt window built here, timed
# the same way in the same run. Prints every run, the medians and our overhead beyond the hello window
# and the loading window's 100 ms poll (target: under 500 ms). Prints figures only; it asserts nothing
# about time.
set -euo pipefail

if (($# < 1 || $# > 2)); then
    echo "usage: tests/e2e/startup_bench.sh BUILD_DIR [RUNS]" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
e2e_build=$(cd "$1" && pwd)
runs=${2:-5}
source "$here/lib.sh"
e2e_port=$(e2e_data_host_port "$e2e_build")
[[ -n $e2e_port ]] || {
    echo "startup_bench: $e2e_build has no loopback data-host address with a port" >&2
    exit 1
}
source "$here/catalogue.sh"

for binary in quvanto tools/datahost/quvanto-datahost tools/publish/quvanto-publish; do
    [[ -x $e2e_build/$binary ]] || {
        echo "startup_bench: $e2e_build/$binary is missing: build the project first" >&2
        exit 1
    }
done

e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quvanto-bench.XXXXXX")
trap 'e2e_cleanup; rm -rf "$e2e_tmp"' EXIT
trap 'exit 130' INT TERM

echo "== building the timer and a minimal Qt window"
mkdir -p "$e2e_tmp/bin"
g++ -std=c++20 -O2 -o "$e2e_tmp/bin/map_timer" "$here/map_timer.cpp" -lX11
cat >"$e2e_tmp/hello.cpp" <<'EOF'
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QLabel window(QStringLiteral("hello"));
    window.setFixedSize(320, 240);
    window.show();
    return application.exec();
}
EOF
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -o "$e2e_tmp/bin/hello" "$e2e_tmp/hello.cpp" $(pkg-config --cflags --libs Qt6Widgets)

make_test_catalogue "$e2e_tmp/catalogue" "$e2e_build/tools/publish/quvanto-publish" "" >/dev/null
e2e_make_stub_opener
e2e_start_display 1920x1080
e2e_start_datahost "$e2e_tmp/catalogue" bench

mkdir -p "$e2e_tmp/runtime"
chmod 0700 "$e2e_tmp/runtime"
timed()
{
    env -u XDG_CURRENT_DESKTOP -u WAYLAND_DISPLAY -u SESSION_MANAGER \
        PATH="$e2e_tmp/bin:$PATH" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$e2e_tmp/runtime" \
        QUVANTO_E2E_LINKS="$e2e_tmp/links" "$e2e_tmp/bin/map_timer" "$@"
}

median()
{
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

echo "== $runs runs, each: the hello window, then quvanto (ms from process start to window mapped)"
hello_times=()
quvanto_times=()
for ((run = 1; run <= runs; run++)); do
    hello_times+=("$(timed 320x240 10000 "$e2e_tmp/bin/hello")")
    quvanto_times+=("$(timed 1065x842 20000 "$e2e_build/quvanto")")
    printf 'run %d: hello %5d ms   quvanto %5d ms\n' "$run" "${hello_times[-1]}" "${quvanto_times[-1]}"
done

hello=$(median "${hello_times[@]}")
quvanto=$(median "${quvanto_times[@]}")
echo "median: hello window $hello ms, quvanto main window $quvanto ms"
echo "quvanto's own start beyond the hello window and the 100 ms poll: $((quvanto - hello - 100)) ms (target: < 500 ms)"
echo "hit-counter reports: $(grep -c '^counter hit: ' "$e2e_tmp/bench.counter" || true) (one per quvanto start)"
