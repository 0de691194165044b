#!/usr/bin/env bash
# tests/bench/session_figures.sh [BUILD_DIR] [SECTION...]
#
# Figures of a longer session with the real program on a virtual display (1920x1080, with the tray host),
# each printed beside its target:
#   - CPU while idle, each phase beside yardsticks measured over the same seconds, as these figures follow
#     the load of the machine's host: the main window shown with the notice line scrolling, as a ratio to
#     Qt repainting a strip of the notice's size every 20 ms (with a bare loop woken every 10 ms beside
#     it); then hidden in the tray, as a ratio to an empty Qt program woken every 100 ms (the yardsticks'
#     sources are in tests/bench/yardsticks/);
#   - resident memory over 50 pages of 1000x1000 pictures (growth after page 1), and its peak over pages
#     of 8000x8000 pictures;
#   - time to the program's first window when the data host drips its replies one byte a second.
# It prints figures only and asserts nothing about them. SECTIONs (idle, paging, huge, drip) pick some of
# the figures; all of them by default.
#
# The program's data host address is compiled in, so the figures use a build of their own on a port of
# their own (never 8790, which the end-to-end suite needs). Without BUILD_DIR the script configures and
# builds build/session-figures (Release, data host on 127.0.0.1:$QUVANTO_FIGURES_PORT, 8797 unless set).
# A BUILD_DIR given must be a Release build configured the same way, with a port other than 8790.
set -euo pipefail

source "$(dirname "$0")/figures_lib.sh"
figures_start session_figures "idle paging huge drip" session-figures "${QUVANTO_FIGURES_PORT:-8797}" "$@"

# ---- catalogues -------------------------------------------------------------------------------------

pictures="$e2e_build/session-figures-pictures"
make_pictures()
{
    mkdir -p "$pictures"
    local i colours=(red blue green orange purple teal maroon navy)
    for i in 1 2 3 4 5 6 7 8; do
        local extension=png
        ((i % 2)) && extension=jpg
        [[ -s $pictures/p1000-$i.$extension ]] ||
            convert -size 1000x1000 "gradient:${colours[i - 1]}-white" -depth 8 "$pictures/p1000-$i.$extension"
    done
    # One colour compresses to a few hundred KB on the wire, as a hostile picture would. ImageMagick's
    # default limits refuse a PNG this large: it is written row by row here.
    [[ -s $pictures/p8000.png ]] || python3 - "$pictures/p8000.png" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
row = b"\x00" + bytes((0x33, 0x66, 0xCC)) * 8000
deflate = zlib.compressobj(9)
data = b"".join(deflate.compress(row) for _ in range(8000)) + deflate.flush()
header = struct.pack(">IIBBBBB", 8000, 8000, 8, 2, 0, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))
PYTHON
    [[ -s $pictures/p8000.jpg ]] || convert -size 8000x8000 xc:'#cc6633' -quality 80 "$pictures/p8000.jpg"
}

# make_catalogue DIR RECORDS PICTURE_PATTERN: a home file of RECORDS records whose pictures cycle through
# PICTURE_PATTERN (with N for 1 to 8 and E for jpg on odd, png on even N), small category files and a
# version file without notice.
make_catalogue()
{
    local dir=$1 records=$2 pattern=$3 src="$1-src" i n picture key
    mkdir -p "$src" "$dir/pictures"
    cp "$pictures"/* "$dir/pictures/"
    {
        for ((i = 1; i <= records; i++)); do
            n=$(((i - 1) % 8 + 1))
            picture=${pattern//N/$n}
            if ((n % 2)); then picture=${picture//E/jpg}; else picture=${picture//E/png}; fi
            printf '商品图片[%spictures/%s]商品名字[测试商品 %d]商品价格[%d.9]商品说明[说明 %d]' \
                "$host_url" "$picture" "$i" "$((i % 90 + 9))" "$i"
            printf '商品链接[%sshop/%d.html~]商品有效期[至2016-12-31]优惠券链接[]|\n' "$host_url" "$i"
        done
        printf '以上为全部商品\n更新[2016-12-05 08:30]\n'
    } >"$src/shuju.ini"
    for key in wuyuan nvzhuan nanzhuan shoujipeijian jiadian chihuo muyin xiebao meizhuan peishi; do
        printf '商品图片[]商品名字[%s 1]商品价格[1.9]商品说明[]商品链接[]商品有效期[]优惠券链接[]|\n以上\n' "$key" \
            >"$src/$key.dat"
    done
    printf '最新版本[20161205]\n更新内容[无]\n公告[]\n是否强制更新[否]\n更新地址[%supdate.html]\n' "$host_url" \
        >"$src/quvanto.dat"
    local file
    for file in "$src"/*; do
        "$e2e_build/tools/publish/quvanto-publish" "$file" "$dir/${file##*/}" >/dev/null
    done
}

# ---- processes --------------------------------------------------------------------------------------

# wait_pictures COUNT MS: until COUNT picture requests have been answered, or MS have passed.
wait_pictures()
{
    local count=$1
    e2e_wait_for "$2" eval '(($(picture_requests) >= count))'
}

start_program()
{
    program_started_ms=$(e2e_now_ms)
    e2e_start_program "$1"
}

# start_session CATALOGUE NAME: the data host serving $e2e_tmp/CATALOGUE and the program, up to its main
# window.
start_session()
{
    start_datahost "$e2e_tmp/$1"
    start_program "$2"
    e2e_wait_for 30000 main_window >/dev/null || echo "   the main window did not show"
}

main_window()
{
    e2e_window_of "$e2e_program_pid" 1065x842
}

# click_in_window X Y: a left click at X, Y of the main window.
click_in_window()
{
    local id x y
    id=$(main_window) || return 1
    read -r x y _ _ < <(e2e_geometry "$id")
    xdotool mousemove "$((x + $1))" "$((y + $2))" click 1
}

# cpu_ns PID: the CPU time of the whole process so far, in ns, threads that have ended included. It is the
# count whose clock ticks /proc/PID/stat shows as utime + stime, read through the process's CPU-time clock:
# ticks of 10 ms would leave a hidden program's 20 s at one or two ticks.
cpu_ns()
{
    python3 -c 'import sys, time; print(time.clock_gettime_ns(~int(sys.argv[1]) << 3 | 2))' "$1"
}

# cpu_percents SECONDS PID...: each process's CPU over the same SECONDS, in percent of one core.
cpu_percents()
{
    local seconds=$1 pid before=() index=0
    shift
    for pid in "$@"; do before+=("$(cpu_ns "$pid")"); done
    sleep "$seconds"
    for pid in "$@"; do
        awk -v a="${before[index]}" -v b="$(cpu_ns "$pid")" -v s="$seconds" 'BEGIN { printf "%.3f\n", (b - a) / (s * 1e9) * 100 }'
        index=$((index + 1))
    done
}

# The idle figures follow the load of the machine's host (twice as high on a busy host, measured), so each
# is measured beside yardsticks running over the same seconds. The Qt ones get the program's lighter event
# loop and picture settings.
build_yardsticks()
{
    local yardsticks="$source_root/tests/bench/yardsticks" program
    cc -O2 -o "$e2e_tmp/wake_loop" "$yardsticks/wake_loop.c"
    for program in qt_strip_repaint qt_empty_timer; do
        # shellcheck disable=SC2046 # pkg-config prints several words on purpose
        c++ -std=c++17 -O2 -fPIC -o "$e2e_tmp/$program" "$yardsticks/$program.cpp" $(pkg-config --cflags --libs Qt6Widgets)
    done
}

# start_yardstick NAME: starts a yardstick built by build_yardsticks and sets yardstick_pid.
start_yardstick()
{
    QT_NO_GLIB=1 QT_XCB_NO_MITSHM=1 "$e2e_tmp/$1" 2>/dev/null &
    yardstick_pid=$!
    e2e_pids+=("$yardstick_pid")
}

status_mb()
{
    awk -v key="$1:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$e2e_program_pid/status"
}

# report WHAT FIGURE [TARGET]
report()
{
    printf '%-64s %9s' "$1" "$2"
    [[ -z ${3:-} ]] || printf '   (target: %s)' "$3"
    printf '\n'
}

# ratio A B: A / B.
ratio()
{
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
}

stop_program()
{
    e2e_stop "$e2e_program_pid"
    e2e_stop "$datahost_pid"
}

echo "== pictures and catalogues"
make_pictures
make_catalogue "$e2e_tmp/paging" 400 'p1000-N.E'
make_catalogue "$e2e_tmp/huge" 24 'p8000.E'
e2e_make_stub_opener
e2e_start_display 1920x1080

# ---- idle CPU ---------------------------------------------------------------------------------------

if wanted idle; then
    echo "== idle CPU (the home page shown, its pictures loaded, the notice scrolling; then hidden)"
    build_yardsticks
    start_session paging idle
    wait_pictures 8 20000 || true
    sleep 2
    start_yardstick wake_loop
    wake_loop_pid=$yardstick_pid
    start_yardstick qt_strip_repaint
    strip_pid=$yardstick_pid
    sleep 2
    { read -r program_cpu && read -r wake_cpu && read -r strip_cpu; } < \
        <(cpu_percents 20 "$e2e_program_pid" "$wake_loop_pid" "$strip_pid")
    report "CPU, main window shown, notice scrolling (20 s)" "$program_cpu %"
    report "   over the same 20 s, Qt repainting a 182 x 13 strip / 20 ms" "$strip_cpu %"
    report "   over the same 20 s, a bare loop woken every 10 ms" "$wake_cpu %"
    report "   shown / Qt strip" "$(ratio "$program_cpu" "$strip_cpu")" "<= 1.2"
    e2e_stop "$wake_loop_pid"
    e2e_stop "$strip_pid"

    click_in_window 1006 17
    e2e_wait_for 5000 eval '! main_window >/dev/null' || echo "   the main window did not hide"
    start_yardstick qt_empty_timer
    empty_timer_pid=$yardstick_pid
    sleep 2
    { read -r program_cpu && read -r empty_cpu; } < <(cpu_percents 20 "$e2e_program_pid" "$empty_timer_pid")
    report "CPU, hidden in the tray (20 s)" "$program_cpu %"
    report "   over the same 20 s, an empty Qt program woken / 100 ms" "$empty_cpu %"
    report "   hidden / empty Qt program" "$(ratio "$program_cpu" "$empty_cpu")" "<= 1.5"
    e2e_stop "$empty_timer_pid"
    stop_program
fi

# ---- memory over 50 pages ---------------------------------------------------------------------------

if wanted paging; then
    echo "== memory over 50 pages of 1000x1000 pictures (jpg and png)"
    start_session paging paging
    wait_pictures 8 20000 || echo "   page 1's pictures did not all load"
    sleep 1
    page_one=$(status_mb VmRSS)
    for ((page = 2; page <= 50; page++)); do
        click_in_window 518 805
        wait_pictures $((page * 8)) 20000 || echo "   page $page's pictures did not all load"
    done
    sleep 1
    page_fifty=$(status_mb VmRSS)
    report "resident size after page 1" "$page_one MB"
    report "resident size after page 50" "$page_fifty MB"
    report "growth over 49 page turns" "$(awk -v a="$page_one" -v b="$page_fifty" 'BEGIN { printf "%.1f", b - a }') MB" \
        "<= 16 MB"
    stop_program
fi

if wanted huge; then
    echo "== memory over 3 pages of 8000x8000 pictures (jpg and png)"
    start_session huge huge
    for ((page = 1; page <= 3; page++)); do
        ((page == 1)) || click_in_window 518 805
        # Stop early should memory run away, so as not to starve the machine.
        e2e_wait_for 60000 eval '(($(picture_requests) >= page * 8)) || (($(status_mb VmRSS | cut -d. -f1) > 4096))' ||
            echo "   page $page's pictures did not all load"
        (($(status_mb VmRSS | cut -d. -f1) > 4096)) && echo "   over 4 GB: stopped early" && break
    done
    sleep 1
    report "resident size after the pages of 8000x8000 pictures" "$(status_mb VmRSS) MB" "< 300 MB"
    report "peak resident size over them" "$(status_mb VmHWM) MB" "< 300 MB"
    stop_program
fi

# ---- first window with a dripping data host ---------------------------------------------------------

if wanted drip; then
    echo "== first window while the data host drips every reply one byte a second"
    python3 - "$port" >"$e2e_tmp/drip.log" 2>&1 <<'EOF' &
import socketserver, sys, time

class Drip(socketserver.StreamRequestHandler):
    def handle(self):
        while self.rfile.readline() not in (b"\r\n", b"\n", b""):
            pass
        self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
        try:
            while True:
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(1)
        except OSError:
            pass

class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

with Server(("127.0.0.1", int(sys.argv[1])), Drip) as server:
    print("dripping", flush=True)
    server.serve_forever()
EOF
    datahost_pid=$!
    e2e_pids+=("$datahost_pid")
    e2e_wait_for 5000 grep -q dripping "$e2e_tmp/drip.log"
    start_program drip
    if e2e_wait_for 60000 eval '[[ -n $(e2e_windows "$e2e_program_pid") ]]'; then
        first_window="$(($(e2e_now_ms) - program_started_ms)) ms"
    else
        first_window="none in 60 s"
    fi
    report "time to the first window, data host dripping" "$first_window" "<= 30000 ms"
    stop_program
fi
