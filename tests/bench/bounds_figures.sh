#!/usr/bin/env bash
# tests/bench/bounds_figures.sh [BUILD_DIR [SECTION...]]
#
# Figures of the real program against a misbehaving data host on a virtual display (1920x1080, with the
# tray host), each printed beside its target:
#   clicks   60 and 120 clicks of 下一页 30 ms apart while every picture is an interlaced 4000 x 4000 PNG:
#            peak resident size, and threads 5 s after the last click;
#   endless  10 clicks of 配饰 100 ms apart while its file is a body that never ends, streamed as fast as
#            the program takes it, then dripped at 1 KB/s: peak resident size, and 10 s after the last
#            click the connections the program still holds to the host and its threads;
#   records  files of many records: a category file of 16 Mi empty records (32 MiB, one click of its
#            category), a home file of 4 Mi empty records (8 MiB, at start), each also with as many empty
#            records as the build's record limit takes, and a category file of 450,000 real records
#            (clicked): peak resident size, and whether the window keeps answering pings;
#   reloads  30 clicks of 配饰 50 ms apart after the start's loading, then 60 clicks 30 ms apart, while its
#            file is a body that never ends, in 1 MiB pieces with no length: the most connections to the
#            host at once, the connections 5 s after the last click, peak resident size;
#   lengths  every data file announced with a Content-Length of 255 MiB, sent as it is and cut short, the
#            program under a 3 GiB address-space limit: whether it ends by a signal, whether the main
#            window shows and a category click asks for its cards' pictures, and its address space after
#            the load beside the same with the files served as they are (and, to show what the lengths
#            cost where the limited run aborts, with no limit);
#   progressive  every 女装 picture one progressive 8192 x 8192 JPEG; 女装 clicked, then 下一页 20 times
#            200 ms apart: peak resident size and the longest answer to a ping;
#   search   each category file that search covers holds one record short of the record limit, all named
#            "a"; 搜索 clicked twice with the box empty: peak resident size and pings; then the keyword "zzz",
#            which no name holds, and 搜索 100 times 30 ms apart: the most threads at once, the program's CPU
#            seconds from the first of these clicks to 20 s after the last, and its threads then;
#   lookups  1000 home cards, each card's picture on a host name of its own whose lookup never answers (a
#            preloaded getaddrinfo, stalled_lookups.cpp); 100 clicks of 下一页 100 ms apart, then 600
#            clicks 20 ms apart: the most threads at once, threads and address space at the end, pings,
#            and whether a desktop close of the main window then ends the program with exit code 0.
# It prints figures only and asserts nothing about them. SECTIONs pick some of the figures; all by default.
# A run that passes 3 GB resident is stopped there, so as not to starve the machine.
#
# The program's data host address is compiled in, so the figures use a build of their own on a port of
# their own (never 8790, which the end-to-end suite needs). Without BUILD_DIR the script configures and
# builds build/bounds-figures (Release, data host on 127.0.0.1:$QUVANTO_BOUNDS_PORT, 8796 unless set).
# A BUILD_DIR given must be a Release build configured the same way, with a port other than 8790.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/figures_lib.sh"
figures_start bounds_figures "clicks endless records reloads lengths progressive search lookups" \
    bounds-figures "${QUVANTO_BOUNDS_PORT:-8796}" "$@"

# A run is stopped once the program passes this resident size.
stop_mb=3072

# ---- data files -------------------------------------------------------------------------------------

pictures="$e2e_build/bounds-figures-pictures"
make_pictures()
{
    mkdir -p "$pictures"
    [[ -s $pictures/small.jpg ]] || convert -size 200x200 gradient:teal-white "$pictures/small.jpg"
    # One colour with alpha: 64 MB of pixels in about 72 KB on the wire. Interlaced (Adam7), so that a
    # decoder cannot scale it row by row as it arrives.
    [[ -s $pictures/interlaced4000.png ]] || python3 - "$pictures/interlaced4000.png" <<'PYTHON'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
size, pixel = 4000, bytes((0x33, 0x66, 0xCC, 0xFF))
deflate = zlib.compressobj(9)
data = []
for x0, y0, dx, dy in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)):
    row = b"\x00" + pixel * len(range(x0, size, dx))
    data += [deflate.compress(row) for _ in range(y0, size, dy)]
data.append(deflate.flush())
header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 1)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", b"".join(data)) + chunk(b"IEND", b""))
PYTHON
}

categories=(wuyuan nvzhuan nanzhuan shoujipeijian jiadian chihuo muyin xiebao meizhuan peishi)

# record_sources COUNT PICTURE [PICTURE_HOST]: COUNT records of about the size of a real one (290 bytes of
# GBK), in UTF-8, each with its own address of PICTURE (the data host leaves out the query), then the closing
# lines. The pictures are on the data host unless PICTURE_HOST gives the address of theirs ("http://NAME/",
# where "{i}" stands for the record's number).
record_sources()
{
    python3 - "$1" "$host_url" "$2" "${3:-$host_url}" <<'PYTHON'
import sys
count, host, picture, picture_host = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
out = sys.stdout
for i in range(1, count + 1):
    coupon = f"{host}coupon/{i}.html~" if i % 2 else ""
    out.write(f"商品图片[{picture_host.replace('{i}', str(i))}pictures/{picture}?n={i}]"
              f"商品名字[Lumo 纯银锁骨项链 {i}]商品价格[{i % 90 + 9}.9]"
              f"商品说明[百搭精致，送礼自用两相宜。Lumo官方旗舰店发货，七天无理由退换。]商品链接[{host}shop/{i}.html~]"
              f"商品有效期[至2016-12-31]优惠券链接[{coupon}]|\n")
out.write("以上为全部商品\n更新[2016-12-05 08:30]\n")
PYTHON
}

publish()
{
    "$e2e_build/tools/publish/quvanto-publish" "$1" "$2" >/dev/null
}

# make_catalogue DIR HOME_RECORDS PICTURE [PICTURE_HOST]: a home file of HOME_RECORDS records showing PICTURE
# (on PICTURE_HOST, see record_sources), a category file of one record for each category and a version file
# without notice.
make_catalogue()
{
    local dir=$1 src="$1-src" key
    mkdir -p "$src" "$dir/pictures"
    cp "$pictures"/* "$dir/pictures/"
    record_sources "$2" "$3" "${4:-}" >"$src/shuju.ini"
    for key in "${categories[@]}"; do
        record_sources 1 small.jpg >"$src/$key.dat"
    done
    printf '最新版本[20161205]\n更新内容[无]\n公告[]\n是否强制更新[否]\n更新地址[%supdate.html]\n' "$host_url" \
        >"$src/quvanto.dat"
    local file
    for file in "$src"/*; do
        publish "$file" "$dir/${file##*/}"
    done
}

# write_data_file FILE: the payload on standard input as a data file for the build's key and mask, written
# without quvanto-publish, which refuses more records than the program takes.
write_data_file()
{
    python3 "$here/write_data_file.py" "$(cache_value QUVANTO_DATA_FILE_KEY)" "$(cache_value QUVANTO_DATA_FILE_MASK)" "$1"
}

# write_empty_records FILE COUNT: a data file of COUNT empty records ("|" COUNT times).
write_empty_records()
{
    head -c "$2" /dev/zero | tr '\0' '|' | write_data_file "$1"
}

# ---- processes --------------------------------------------------------------------------------------

# start_hostile_host ROOT [OPTION...]: a host serving ROOT that misbehaves as the OPTIONs of
# hostile_host.py ask.
start_hostile_host()
{
    start_host python3 "$here/hostile_host.py" "$1" "$port" "${@:2}"
}

# start_endless_host ROOT PIECE_BYTES [SECONDS]: a host serving ROOT whose peishi.dat never ends, sent in
# pieces of PIECE_BYTES, one every SECONDS (as fast as the program takes them by default).
start_endless_host()
{
    start_hostile_host "$1" --endless peishi.dat --piece "$2" --every "${3:-0}"
}

main_window()
{
    e2e_window_of "$e2e_program_pid" 1065x842
}

# begin_session NAME: the program started, with no figures of it yet.
begin_session()
{
    e2e_start_program "$1"
    stopped_early=
    peak_mb=0
    most_threads=0
    most_connections=0
    : >"$e2e_tmp/pings"
}

# start_program NAME: the program up to its main window, whose id goes to main_window_id.
start_program()
{
    begin_session "$1"
    e2e_wait_for 30000 main_window >/dev/null || echo "   the main window did not show"
    main_window_id=$(main_window || true)
}

stop_session()
{
    e2e_stop "$e2e_program_pid"
    e2e_stop "$datahost_pid"
}

# status_mb KEY: a figure of /proc/PID/status in MB, or nothing once the program has ended.
status_mb()
{
    awk -v key="$1:" '$1 == key { printf "%.0f", $2 / 1024 }' "/proc/$e2e_program_pid/status" 2>/dev/null || true
}

# threads: the program's threads, or nothing once it has ended.
threads()
{
    awk '$1 == "Threads:" { print $2 }' "/proc/$e2e_program_pid/status" 2>/dev/null || true
}

# cpu_seconds: the CPU time the program has used so far, user and system, in seconds (nothing once it has
# ended).
cpu_seconds()
{
    awk -v tick="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.1f", ($12 + $13) / tick }' \
        "/proc/$e2e_program_pid/stat" 2>/dev/null || true
}

# watch SECONDS [COMMAND...]: lets the program run for SECONDS, or until COMMAND succeeds, while keeping
# its peak resident size in peak_mb, the most threads seen in most_threads and the most connections to the
# host seen in most_connections; stops it early past stop_mb. False once the program has ended or was
# stopped.
watch()
{
    local deadline=$(($(e2e_now_ms) + $1 * 1000)) peak rss count open
    shift
    while (($(e2e_now_ms) < deadline)); do
        (($# == 0)) || ! "$@" >/dev/null || return 0
        peak=$(status_mb VmHWM)
        rss=$(status_mb VmRSS)
        count=$(threads)
        open=$(connections)
        if [[ -z $peak ]]; then
            stopped_early=" (the program ended)"
            return 1
        fi
        peak_mb=$peak
        ((count <= most_threads)) || most_threads=$count
        ((open <= most_connections)) || most_connections=$open
        if ((rss > stop_mb)); then
            stopped_early=" (stopped past $stop_mb MB)"
            e2e_stop "$e2e_program_pid"
            return 1
        fi
        sleep 0.1
    done
}

peak_figure()
{
    echo "$peak_mb MB$stopped_early"
}

# connections: the TCP connections the program holds to the data host.
connections()
{
    ss -tnpH "( dport = :$port )" 2>/dev/null | grep -c "pid=$e2e_program_pid," || true
}

# click_in_window X Y [COUNT DELAY_MS]: COUNT left clicks (one by default) DELAY_MS apart at X, Y of the
# main window, the places of the main window's layout.
click_in_window()
{
    local x y
    if ! read -r x y _ _ < <(e2e_geometry "$main_window_id"); then
        echo "   no main window to click"
        return 1
    fi
    xdotool mousemove "$((x + $1))" "$((y + $2))" click --repeat "${3:-1}" --delay "${4:-0}" 1
}
next_page=(518 805)
accessories=(600 88)
womenswear=(190 88)
shoes_bags=(506 88)
search_button=(863 88)
search_box=(728 88)

# clicks_watched X Y COUNT DELAY_MS: the clicks of click_in_window, sent while watch samples the program,
# then until the last of them. False once the program has ended or was stopped.
clicks_watched()
{
    local clicker watched=0
    click_in_window "$@" &
    clicker=$!
    watch $(($3 * $4 / 1000 + 60)) e2e_wait_gone "$clicker" 0 || {
        watched=1
        kill "$clicker" 2>/dev/null || true
    }
    wait "$clicker" 2>/dev/null || true
    return "$watched"
}

# start_pings [WINDOW_ID]: pings the main window (or WINDOW_ID) in the background until stop_pings or
# until the window goes (see window_ping.cpp).
start_pings()
{
    "$e2e_tmp/window_ping" "${1:-$main_window_id}" >>"$e2e_tmp/pings" &
    ping_pid=$!
    e2e_pids+=("$ping_pid")
}

stop_pings()
{
    e2e_stop "$ping_pid"
}

# ping_figure: "LONGEST ms (N pings, M unanswered)" over the windows pinged in this session, once the
# pings have stopped.
ping_figure()
{
    awk '{ pings += $1; unanswered += $2; if ($3 > longest) longest = $3 }
        END { if (pings) printf "%d ms (%d pings, %d unanswered)", longest, pings, unanswered; else print "no pings" }' \
        "$e2e_tmp/pings"
}

# wait_loaded MS: until the popup that ends the start's loading of the category files shows.
wait_loaded()
{
    local started
    started=$(e2e_now_ms)
    if e2e_wait_for "$1" e2e_has_window_of "$e2e_program_pid" popup; then
        echo "   category files loaded $(($(e2e_now_ms) - started)) ms after the main window"
    else
        echo "   no end of loading in $(($1 / 1000)) s"
    fi
}

report()
{
    printf '%-64s %22s   (target: %s)\n' "$1" "$2" "$3"
}

echo "== pictures, catalogues and the ping helper"
make_pictures
g++ -std=c++20 -O2 -o "$e2e_tmp/window_ping" "$here/window_ping.cpp" -lX11
e2e_make_stub_opener
e2e_start_display 1920x1080

# plain_catalogue: $e2e_tmp/plain, a catalogue of 40 home cards and one card for each category, all with
# the small picture; made once.
plain_catalogue()
{
    [[ -d $e2e_tmp/plain ]] || make_catalogue "$e2e_tmp/plain" 40 small.jpg
}

# ---- page turns over interlaced pictures ------------------------------------------------------------

if wanted clicks; then
    make_catalogue "$e2e_tmp/interlaced" 1000 interlaced4000.png
    for clicks in 60 120; do
        echo "== $clicks clicks of 下一页 30 ms apart, every picture an interlaced 4000 x 4000 PNG"
        start_datahost "$e2e_tmp/interlaced"
        start_program "pages-$clicks"
        e2e_wait_for 20000 eval '(($(picture_requests) >= 1))' || echo "   page 1 asked for no picture"
        watch 2 || true
        report "threads before the clicks" "$(threads)" "-"
        if click_in_window "${next_page[@]}" "$clicks" 30 && watch 5; then
            report "threads 5 s after the last click" "$(threads)" "a few loader threads"
            watch 15 || true
        fi
        report "most threads at once (sampled every 0.1 s)" "$most_threads" "-"
        report "peak resident size (until 20 s after the last click)" "$(peak_figure)" "< 600 MB"
        stop_session
    done
fi

# ---- a category file that never ends ----------------------------------------------------------------

if wanted endless; then
    plain_catalogue
    # Piece size in bytes and seconds between pieces.
    declare -A endless_paces=([stream]="$((256 << 10)) 0" [drip]="1024 1")
    for pace in stream drip; do
        echo "== 10 clicks of 配饰 100 ms apart, its file a body that never ends ($pace)"
        # shellcheck disable=SC2086 # the pace is two arguments
        start_endless_host "$e2e_tmp/plain" ${endless_paces[$pace]}
        start_program "endless-$pace"
        watch 2 || true
        if click_in_window "${accessories[@]}" 10 100 && watch 10; then
            report "connections to the host 10 s after the last click" "$(connections)" "<= 3"
            report "threads 10 s after the last click" "$(threads)" "-"
        fi
        report "peak resident size" "$(peak_figure)" "< 800 MB"
        stop_session
    done
fi

# ---- files of many records --------------------------------------------------------------------------

# record_limit: the most records the build takes from one data file, from its sources: a data file holds
# no more records than a deal list holds cards.
record_limit()
{
    local limit
    limit=$(sed -n "s/.*static constexpr int card_limit = \([0-9']*\);.*/\1/p" \
        "$(cache_value CMAKE_HOME_DIRECTORY)/platform/deal_list/deal_list.h" | tr -d "'")
    [[ -n $limit ]] || {
        echo "bounds_figures: no card limit found in platform/deal_list/deal_list.h" >&2
        exit 1
    }
    echo "$limit"
}

# catalogue_with NAME FILE: a copy of the records catalogue as $e2e_tmp/NAME, with FILE to be written in it.
catalogue_with()
{
    cp -r "$e2e_tmp/records" "$e2e_tmp/$1"
    echo "$e2e_tmp/$1/$2"
}

# clicked_category_figures NAME X Y: the records catalogue NAME served, its category at X, Y clicked once
# after the start's loading.
clicked_category_figures()
{
    start_datahost "$e2e_tmp/$1"
    start_program "$1"
    start_pings
    wait_loaded 60000
    watch 1 && report "peak resident size after the start's loading" "$(peak_figure)" "-"
    if click_in_window "$2" "$3"; then watch 20 || true; fi
    report "peak resident size (until 20 s after the click)" "$(peak_figure)" "< 1 GB"
    stop_pings
    report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
    stop_session
}

# home_figures NAME: the records catalogue NAME served, from the start to 10 s after the main window shows
# (the loading window is pinged until then).
home_figures()
{
    local started
    start_datahost "$e2e_tmp/$1"
    begin_session "$1"
    started=$(e2e_now_ms)
    if e2e_wait_for 30000 e2e_has_window_of "$e2e_program_pid" 400x300; then
        start_pings "$(e2e_window_of "$e2e_program_pid" 400x300)"
        watch 60 main_window || true
        stop_pings
    fi
    main_window_id=$(main_window || true)
    if [[ -n $main_window_id ]]; then
        report "time from start to the main window" "$(($(e2e_now_ms) - started)) ms" "-"
        start_pings
        watch 10 || true
        stop_pings
    else
        echo "   no main window within 60 s of the loading window"
    fi
    report "peak resident size (to 10 s after the main window)" "$(peak_figure)" "< 1 GB"
    report "longest answer to a ping, loading and main window" "$(ping_figure)" "responsive"
    stop_session
}

# write_empty_home FILE COUNT: a home file of COUNT empty records and its closing lines, so that the main
# window shows once the home list is filled.
write_empty_home()
{
    { head -c "$2" /dev/zero | tr '\0' '|' && printf '以上为全部商品\n更新[2016-12-05 08:30]\n' | iconv -t GBK; } |
        write_data_file "$1"
}

if wanted records; then
    make_catalogue "$e2e_tmp/records" 40 small.jpg
    # Within the record limit, the fewest bytes per record: "|" alone.
    limit_bars=$(($(record_limit) - 1))

    echo "== a category file of 16 Mi empty records (32 MiB), 女装 clicked once"
    write_empty_records "$(catalogue_with empty-category nvzhuan.dat)" $((16 << 20))
    clicked_category_figures empty-category "${womenswear[@]}"

    echo "== a category file of $limit_bars empty records (the record limit's worth), 女装 clicked once"
    write_empty_records "$(catalogue_with limit-category nvzhuan.dat)" "$limit_bars"
    clicked_category_figures limit-category "${womenswear[@]}"

    echo "== a home file of 4 Mi empty records (8 MiB), at start"
    write_empty_home "$(catalogue_with empty-home shuju.ini)" $((4 << 20))
    home_figures empty-home

    echo "== a home file of $limit_bars empty records (the record limit's worth), at start"
    write_empty_home "$(catalogue_with limit-home shuju.ini)" "$limit_bars"
    home_figures limit-home

    echo "== a category file of 450,000 real records, 鞋包 clicked once"
    real_file=$(catalogue_with real-category xiebao.dat)
    record_sources 450000 small.jpg >"$e2e_tmp/real-category-source"
    publish "$e2e_tmp/real-category-source" "$real_file"
    echo "   its size: $(($(stat -c %s "$real_file") >> 20)) MiB"
    clicked_category_figures real-category "${shoes_bags[@]}"
fi

# ---- fast reloads of a category file that never ends ------------------------------------------------

if wanted reloads; then
    plain_catalogue
    for run in "30 50" "60 30"; do
        read -r clicks apart <<<"$run"
        echo "== $clicks clicks of 配饰 $apart ms apart after the start's loading, its file a body that never" \
            "ends, in 1 MiB pieces with no length"
        start_endless_host "$e2e_tmp/plain" $((1 << 20))
        start_program "reloads-$clicks"
        # The start's own download of the file runs to its size limit first.
        wait_loaded 200000
        watch 1 && report "peak resident size after the start's loading" "$(peak_figure)" "-"
        most_connections=0
        if clicks_watched "${accessories[@]}" "$clicks" "$apart"; then
            report "most connections to the host at once (from the first click)" "$most_connections" "<= 4"
            if watch 5; then
                report "connections to the host 5 s after the last click" "$(connections)" "<= 3"
                watch 15 || true
            fi
        fi
        report "peak resident size (until 20 s after the last click)" "$(peak_figure)" "< 800 MB"
        stop_session
    done
fi

# ---- data files announced far longer than they are --------------------------------------------------

# ending NAME: how the program of session NAME ended, or "running".
ending()
{
    local rc
    rc=$(cat "$e2e_tmp/$1.rc" 2>/dev/null || true)
    if [[ -z $rc ]]; then
        echo running
    elif ((rc > 128)); then
        echo "by SIG$(kill -l $((rc - 128)))"
    else
        echo "exit code $rc"
    fi
}

if wanted lengths; then
    plain_catalogue
    announced=$((255 << 20))
    # Each run: the host's options, the program's address-space limit in KiB, what it is.
    lengths_runs=(
        "honest||$((3 << 20))|every data file served as it is, the program under a 3 GiB address-space limit"
        "announced|--announce $announced|$((3 << 20))|every data file announced as $((announced >> 20)) MiB, sent as it is and cut short, the program under a 3 GiB address-space limit"
        "announced-unlimited|--announce $announced|unlimited|the same with no address-space limit"
    )
    declare -A address_space=()
    for run in "${lengths_runs[@]}"; do
        IFS='|' read -r serving host_options address_limit_kb what <<<"$run"
        echo "== $what"
        # shellcheck disable=SC2086 # the options are separate arguments
        start_hostile_host "$e2e_tmp/plain" $host_options
        # The limit of prlimit --as, on the soft side only, so that the script can lift it again.
        ulimit -S -v "$address_limit_kb"
        begin_session "lengths-$serving"
        ulimit -S -v unlimited
        if e2e_wait_for 30000 main_window >/dev/null; then
            main_window_id=$(main_window)
            report "main window" "shown" "shows"
            wait_loaded 200000
            if watch 2; then
                address_space[$serving]=$(status_mb VmSize)
                report "address space 2 s after the start's loading" "${address_space[$serving]} MB" "-"
                asked=$(picture_requests small.jpg)
                click_in_window "${shoes_bags[@]}"
                if e2e_wait_for 10000 eval "((\$(picture_requests small.jpg) > $asked))"; then
                    report "a click of 鞋包 asks for its card's picture" "yes" "yes"
                else
                    report "a click of 鞋包 asks for its card's picture" "no, in 10 s" "yes"
                fi
            fi
        else
            report "main window" "none in 30 s" "shows"
        fi
        report "how the program ended" "$(ending "lengths-$serving")" "running"
        grep -m 1 'terminate called' "$e2e_tmp/lengths-$serving.log" | sed 's/^/   its log: /' || true
        stop_session
    done
    for serving in announced announced-unlimited; do
        [[ -n ${address_space[honest]:-} && -n ${address_space[$serving]:-} ]] || continue
        report "address space, $serving / honest" \
            "$(awk -v a="${address_space[$serving]}" -v h="${address_space[honest]}" 'BEGIN { printf "%.2f", a / h }')" \
            "<= 1.5"
    done
fi

# ---- progressive pictures ---------------------------------------------------------------------------

# make_progressive_picture: $pictures/progressive8192.jpg, an 8192 x 8192 progressive JPEG with no chroma
# subsampling, so that a decoder must keep every coefficient of the picture before it can scale it.
make_progressive_picture()
{
    local picture="$pictures/progressive8192.jpg"
    [[ -s $picture ]] ||
        convert -size 8192x8192 gradient:teal-white -interlace JPEG -sampling-factor 1x1 -quality 85 "$picture"
    # A progressive JPEG's frame is SOF2 (FF C2), before its first scan (FF DA).
    python3 - "$picture" <<'PYTHON' || echo "   $picture is not a progressive JPEG"
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if 0 <= data.find(b"\xff\xc2") < data.find(b"\xff\xda") else 1)
PYTHON
    echo "   the picture: $(identify -format '%wx%h, %[interlace] interlace, sampling %[jpeg:sampling-factor]' \
        "$picture"), $(($(stat -c %s "$picture") >> 10)) KiB"
}

if wanted progressive; then
    make_progressive_picture
    make_catalogue "$e2e_tmp/progressive" 40 small.jpg
    # Enough cards for the first page and 20 more.
    record_sources 200 progressive8192.jpg >"$e2e_tmp/progressive-src/nvzhuan.dat"
    publish "$e2e_tmp/progressive-src/nvzhuan.dat" "$e2e_tmp/progressive/nvzhuan.dat"

    echo "== 女装 clicked, every picture a progressive 8192 x 8192 JPEG, then 20 clicks of 下一页 200 ms apart"
    start_datahost "$e2e_tmp/progressive"
    start_program progressive
    start_pings
    wait_loaded 60000
    watch 1 && report "peak resident size after the start's loading" "$(peak_figure)" "-"
    if click_in_window "${womenswear[@]}" &&
        watch 20 eval '(($(picture_requests progressive8192) >= 1))' &&
        clicks_watched "${next_page[@]}" 20 200; then
        watch 20 || true
    fi
    report "progressive pictures asked for" "$(picture_requests progressive8192)" "-"
    report "peak resident size (until 20 s after the last click)" "$(peak_figure)" "< 600 MB"
    stop_pings
    report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
    stop_session
fi

# ---- a search over full files -----------------------------------------------------------------------

# searched_files: the data files that search covers, from the build's category table (search order not 0).
searched_files()
{
    sed -n 's/.*"\([a-z]*\.dat\)", *[0-9]*, *[1-9][0-9]*,.*/\1/p' \
        "$(cache_value CMAKE_HOME_DIRECTORY)/catalogue/categories.cpp"
}

if wanted search; then
    make_catalogue "$e2e_tmp/search" 40 small.jpg
    named_a=$(($(record_limit) - 1))
    # A record is the name field that search reads and nothing else.
    python3 -c 'import sys; sys.stdout.buffer.write("商品名字[a]|".encode("gbk") * int(sys.argv[1])
        + "以上为全部商品\n更新[2016-12-05 08:30]\n".encode("gbk"))' "$named_a" |
        write_data_file "$e2e_tmp/search-full.dat"
    for file in $(searched_files); do
        cp "$e2e_tmp/search-full.dat" "$e2e_tmp/search/$file"
    done

    echo "== $(searched_files | wc -l) searched category files of $named_a records named \"a\"," \
        "搜索 clicked twice with the box empty"
    start_datahost "$e2e_tmp/search"
    start_program search
    start_pings
    wait_loaded 120000
    watch 1 && report "peak resident size after the start's loading" "$(peak_figure)" "-"
    for search in first second; do
        click_in_window "${search_button[@]}" || break
        watched=yes
        watch 30 || watched=
        report "peak resident size (until 30 s after the $search search)" "$(peak_figure)" "< 1 GB"
        [[ -n $watched ]] || break
    done
    # A keyword that matches nothing lays no card: each newer click must stop the older walk all the same.
    if [[ -n $watched ]]; then
        echo "== then the keyword \"zzz\" (no name holds it) and 搜索 100 times 30 ms apart"
        # The first press empties the hint label that lies over the box, the second reaches the box.
        click_in_window "${search_box[@]}" && sleep 0.2 && click_in_window "${search_box[@]}"
        xdotool windowfocus --sync "$main_window_id" type --delay 20 zzz
        most_threads=0
        cpu_before=$(cpu_seconds)
        if clicks_watched "${search_button[@]}" 100 30 && watch 20; then
            report "CPU seconds from the first click to 20 s after the last" \
                "$(awk -v a="$cpu_before" -v b="$(cpu_seconds)" 'BEGIN { printf "%.1f", b - a }')" "< 10"
            report "threads 20 s after the last click" "$(threads)" "-"
        fi
        report "most threads at once (sampled every 0.1 s)" "$most_threads" "<= 48"
    fi
    stop_pings
    report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
    stop_session
fi

# ---- name lookups that never answer -----------------------------------------------------------------

if wanted lookups; then
    g++ -std=c++20 -O2 -shared -fPIC -o "$e2e_tmp/stalled_lookups.so" "$here/stalled_lookups.cpp" -ldl
    g++ -std=c++20 -O2 -o "$e2e_tmp/close_window" "$source_root/tests/e2e/close_window.cpp" -lX11
    make_catalogue "$e2e_tmp/lookups" 1000 small.jpg "http://p{i}.stall.test:$port/"
    for run in "100 100" "600 20"; do
        read -r clicks apart <<<"$run"
        echo "== 1000 home cards, each picture's host name a lookup that never answers; $clicks clicks of" \
            "下一页 $apart ms apart"
        start_datahost "$e2e_tmp/lookups"
        : >"$e2e_tmp/stalled-$clicks"
        LD_PRELOAD="$e2e_tmp/stalled_lookups.so" STALLED_LOOKUPS_LOG="$e2e_tmp/stalled-$clicks" \
            start_program "lookups-$clicks"
        start_pings
        watch 2 || true
        report "threads before the clicks" "$(threads)" "-"
        if clicks_watched "${next_page[@]}" "$clicks" "$apart" && watch 10; then
            report "threads 10 s after the last click" "$(threads)" "<= 48"
            report "address space at its largest (VmPeak)" "$(status_mb VmPeak) MB" "-"
        fi
        report "most threads at once (sampled every 0.1 s)" "$most_threads" "<= 48"
        report "names looked up through the stalling getaddrinfo" "$(sort -u "$e2e_tmp/stalled-$clicks" | wc -l)" \
            "> 0"
        stop_pings
        report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
        if [[ -n $main_window_id ]] && kill -0 "$e2e_program_pid" 2>/dev/null; then
            closed=$(e2e_now_ms)
            "$e2e_tmp/close_window" "$main_window_id"
            if e2e_wait_for 10000 test -s "$e2e_tmp/lookups-$clicks.rc"; then
                report "a desktop close of the main window ends the program" \
                    "$(ending "lookups-$clicks"), $(($(e2e_now_ms) - closed)) ms" "exit code 0"
            else
                report "a desktop close of the main window ends the program" "not in 10 s" "exit code 0"
            fi
        fi
        stop_session
    done
fi
