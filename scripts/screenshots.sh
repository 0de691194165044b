#!/usr/bin/env bash
# scripts/screenshots.sh: remakes the README's pictures of the program on a virtual display.
#
#   docs/screenshots/main-window.png     the main window with the sample catalogue, 1920x1080 screen
#   docs/screenshots/compact-layout.png  the same on a 1360x768 screen, where the compact layout applies
#
# The program's data host address is a build setting, so this script builds its own copy in
# build/screenshots for a port of its own (QUVANTO_SCREENSHOT_PORT, default 18791) and publishes the
# sample catalogue there with its links moved to that port. It never needs the default port 8790.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
port=${QUVANTO_SCREENSHOT_PORT:-18791}
host="http://127.0.0.1:$port"
out="$source_dir/docs/screenshots"

if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "screenshots: 127.0.0.1:$port is in use; pick another with QUVANTO_SCREENSHOT_PORT" >&2
    exit 1
fi

echo "== build for $host/"
e2e_build="$source_dir/build/screenshots"
cmake -S . -B "$e2e_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVANTO_BUILD_BENCHMARKS=OFF \
    -DQUVANTO_DATA_HOST_URL="$host/" -DQUVANTO_COUNTER_URL="$host/count/count.asp?id=20161205&sx=1&ys=43" >/dev/null
cmake --build "$e2e_build" -j 4 --target quvanto quvanto-datahost quvanto-publish

# The display, program and cleanup helpers of the end-to-end suite.
source tests/e2e/lib.sh
e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quvanto-screenshots.XXXXXX")
trap 'e2e_cleanup; rm -rf "$e2e_tmp"' EXIT
trap 'exit 130' INT TERM

echo "== sample catalogue on $host/"
served="$e2e_tmp/served"
mkdir -p "$served" "$e2e_tmp/sources"
for source in sample-data/*.dat sample-data/*.ini; do
    name=$(basename "$source")
    sed "s#http://127.0.0.1:8790/#$host/#g" "$source" >"$e2e_tmp/sources/$name"
    "$e2e_build/tools/publish/quvanto-publish" "$e2e_tmp/sources/$name" "$served/$name"
done
cp -r sample-data/pictures sample-data/shop sample-data/coupon sample-data/*.html "$served/"

"$e2e_build/tools/datahost/quvanto-datahost" --root "$served" --port "$port" >/dev/null 2>"$e2e_tmp/datahost.log" &
e2e_pids+=("$!")
e2e_wait_for 5000 grep -q serving "$e2e_tmp/datahost.log" || {
    cat "$e2e_tmp/datahost.log" >&2
    exit 1
}
e2e_make_stub_opener

no_popup()
{
    e2e_lacks_window_of "$e2e_program_pid" popup
}

# shoot SCREEN WINDOW_SIZE FILE: the program on a screen of SCREEN, its main window (WINDOW_SIZE) saved
# once the notice and the category loader's popup have closed and the pictures are in.
shoot()
{
    local screen=$1 size=$2 file=$3 window
    e2e_start_display "$screen"
    e2e_start_program "shot-$screen"
    e2e_wait_for 30000 e2e_has_window_of "$e2e_program_pid" "$size" || {
        echo "screenshots: no $size main window on the $screen screen; the program's output:" >&2
        cat "$e2e_tmp/shot-$screen.log" >&2
        exit 1
    }
    sleep 1
    e2e_wait_for 10000 no_popup
    sleep 2
    window=$(e2e_window_of "$e2e_program_pid" "$size")
    import -window "$window" "$out/$file"
    echo "   $out/$file"
    e2e_stop "$e2e_program_pid"
    e2e_stop_display
}

mkdir -p "$out"
echo "== screenshots"
shoot 1920x1080 1065x842 main-window.png
shoot 1360x768 826x708 compact-layout.png
