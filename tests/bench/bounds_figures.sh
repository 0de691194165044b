#!/usr/bin/env bash
# tests/bench/bounds_figures.sh [BUILD_DIR] [SECTION...]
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
#            "a"; 搜索 clicked twice with the box empty: peak resident size and pings;
#   lookups  1000 home cards, each card's picture on a host name of its own whose lookup never answers (a
#            preloaded getaddrinfo, stalled_lookups.cpp); 100 clicks of 下一页 100 ms apart, then 600
#            clicks 20 ms apart: the most threads at once, threads and address space at the end, pings,
#            and whether a desktop close of the main window then ends the program with exit code 0;
#   update-line  the home file's update time (更新[...], the moving line) 3,000,000 characters: the longest
#            answer to a ping over 20 s, then how long a card click takes to open its link (up to 30 s);
#   long-name  the first home card's name 20,000,000 characters, then 下一页 and 上一页: pings and peak
#            resident size;
#   update-notes  a newer version whose update notes hold 240,000 characters, on a 1360x768 screen: the
#            size and place of the Yes/No box as mapped, and whether its bottom edge (its buttons) is on the
#            screen;
#   scans    every home picture a progressive 4096 x 4096 grey JPEG followed by 100,000 empty scans; the
#            first page, 3 clicks of 下一页, then 男装: the program's CPU seconds in the 20 s after the
#            click and whether 男装's own small picture shows;
#   png-text every home picture a 1 x 1 PNG with 990 zTXt chunks of 7.9 MB inflated each; the same clicks
#            and figures;
#   png16    every home picture an interlaced 16-bit grey 4090 x 4090 PNG; 40 clicks of 下一页 100 ms
#            apart: peak resident size before and after;
#   search-storm  the files of search, the keyword "zzz" (which matches nothing), 搜索 clicked 100 times
#            30 ms apart: the most threads at once, CPU seconds, and how long the program stays busy after
#            the last click;
#   redirects  every home picture answered with a redirect to a host name of its own whose lookup never
#            answers; 100 clicks of 下一页 100 ms apart: the most threads at once and the lookups in flight
#            (every stalled lookup stays in flight); then 30 clicks of 配饰 100 ms apart while its file
#            redirects so: the same figures;
#   data-host-name  a build whose data host is addressed by a name that the preloaded getaddrinfo answers
#            with 127.0.0.1 (build/bounds-figures-named, made from the sources whatever BUILD_DIR is), every
#            picture on a host name of its own whose lookup never answers; 12 clicks of 下一页, then 配饰:
#            how long the click's request takes to reach the data host, waited for up to 120 s.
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
known_sections="clicks endless records reloads lengths progressive search lookups"
known_sections+=" update-line long-name update-notes scans png-text png16 search-storm redirects data-host-name"
figures_start bounds_figures "$known_sections" bounds-figures "${QUVANTO_BOUNDS_PORT:-8796}" "$@"

# A run is stopped once the program passes this resident size.
stop_mb=3072

# ---- data files -------------------------------------------------------------------------------------

pictures="$e2e_build/bounds-figures-pictures"
make_pictures()
{
    mkdir -p "$pictures"
    [[ -s $pictures/small.jpg ]] || convert -size 200x200 gradient:teal-white "$pictures/small.jpg"
    # One colour with alpha: 64 MB of pixels in about 72 KB on the wire.
    hostile_picture interlaced4000.png interlaced-png 4000 8 3366CCFF
    # One colour no picture of the catalogues comes near, for a card whose picture must be seen on screen.
    [[ -s $pictures/marker.png ]] || convert -size 200x200 "xc:#$marker_colour" "$pictures/marker.png"
}
marker_colour=E0218A

# hostile_picture NAME KIND ARGUMENT...: $pictures/NAME made by hostile_pictures.py KIND, once.
hostile_picture()
{
    [[ -s $pictures/$1 ]] || python3 "$here/hostile_pictures.py" "$2" "$pictures/$1" "${@:3}" | sed 's/^/   /'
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

# category_with DIR KEY COUNT PICTURE: DIR's category file of KEY (see make_catalogue) made again with COUNT
# records showing PICTURE.
category_with()
{
    record_sources "$3" "$4" >"$1-src/$2.dat"
    publish "$1-src/$2.dat" "$1/$2.dat"
}

# set_field DIR FILE FIELD VALUE [TIMES]: the first FIELD[...] of DIR's source FILE (see make_catalogue)
# made to hold VALUE repeated TIMES times (once by default), and FILE published again.
set_field()
{
    python3 - "$1-src/$2" "$3" "$4" "${5:-1}" <<'PYTHON'
import sys
path, field, value, times = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
text = open(path, encoding="utf-8").read()
start = text.index(field + "[") + len(field) + 1
end = text.index("]", start)
open(path, "w", encoding="utf-8").write(text[:start] + value * times + text[end:])
PYTHON
    publish "$1-src/$2" "$1/$2"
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

# watch_for SECONDS COMMAND...: watch until COMMAND succeeds, for at most SECONDS; true only if it did.
watch_for()
{
    watch "$@" || true
    "${@:2}" >/dev/null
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
    category_with "$e2e_tmp/progressive" nvzhuan 200 progressive8192.jpg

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

# make_search_catalogue: $e2e_tmp/search, a catalogue whose searched files each hold one record short of the
# record limit, all named "a"; made once. Sets named_a to their records.
make_search_catalogue()
{
    named_a=$(($(record_limit) - 1))
    [[ -d $e2e_tmp/search ]] && return
    make_catalogue "$e2e_tmp/search" 40 small.jpg
    # A record is the name field that search reads and nothing else.
    python3 -c 'import sys; sys.stdout.buffer.write("商品名字[a]|".encode("gbk") * int(sys.argv[1])
        + "以上为全部商品\n更新[2016-12-05 08:30]\n".encode("gbk"))' "$named_a" |
        write_data_file "$e2e_tmp/search-full.dat"
    for file in $(searched_files); do
        cp "$e2e_tmp/search-full.dat" "$e2e_tmp/search/$file"
    done
}

if wanted search; then
    make_search_catalogue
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
    stop_pings
    report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
    stop_session
fi

# ---- name lookups that never answer -----------------------------------------------------------------

# start_with_stalls NAME: start_program NAME with the stalling getaddrinfo preloaded (see
# stalled_lookups.cpp), logging the test names it is asked for to $e2e_tmp/NAME.lookups.
start_with_stalls()
{
    [[ -s $e2e_tmp/stalled_lookups.so ]] ||
        g++ -std=c++20 -O2 -shared -fPIC -o "$e2e_tmp/stalled_lookups.so" "$here/stalled_lookups.cpp" -ldl
    : >"$e2e_tmp/$1.lookups"
    LD_PRELOAD="$e2e_tmp/stalled_lookups.so" STALLED_LOOKUPS_LOG="$e2e_tmp/$1.lookups" start_program "$1"
}

# stalled_lookups NAME: the lookups of session NAME that never answered, so far; each is still in flight.
stalled_lookups()
{
    grep -c '\.stall\.test$' "$e2e_tmp/$1.lookups" || true
}

if wanted lookups; then
    g++ -std=c++20 -O2 -o "$e2e_tmp/close_window" "$source_root/tests/e2e/close_window.cpp" -lX11
    make_catalogue "$e2e_tmp/lookups" 1000 small.jpg "http://p{i}.stall.test:$port/"
    for run in "100 100" "600 20"; do
        read -r clicks apart <<<"$run"
        echo "== 1000 home cards, each picture's host name a lookup that never answers; $clicks clicks of" \
            "下一页 $apart ms apart"
        start_datahost "$e2e_tmp/lookups"
        start_with_stalls "lookups-$clicks"
        start_pings
        watch 2 || true
        report "threads before the clicks" "$(threads)" "-"
        if clicks_watched "${next_page[@]}" "$clicks" "$apart" && watch 10; then
            report "threads 10 s after the last click" "$(threads)" "<= 48"
            report "address space at its largest (VmPeak)" "$(status_mb VmPeak) MB" "-"
        fi
        report "most threads at once (sampled every 0.1 s)" "$most_threads" "<= 48"
        report "names looked up through the stalling getaddrinfo" \
            "$(grep '\.stall\.test$' "$e2e_tmp/lookups-$clicks.lookups" | sort -u | wc -l)" "> 0"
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

# ---- helpers of the sections on time and text -------------------------------------------------------

menswear=(238 88)
previous_page=(382 805)
search_box=(728 88)
# The centre of card SLOT (0 to 7) of the page on show, and of its picture, in the main window.
card_centre()
{
    echo $((7 + ($1 % 4) * 260 + 127)) $((121 + ($1 / 4) * 328 + 161))
}
card_picture_centre()
{
    echo $((7 + ($1 % 4) * 260 + 125)) $((121 + ($1 / 4) * 328 + 125))
}

clock_ticks=$(getconf CLK_TCK)

# cpu_seconds: the CPU time the program has used so far (user and system, its ended threads included), or
# nothing once it has ended.
cpu_seconds()
{
    # The fields after the command name's closing parenthesis; utime and stime are the 12th and 13th.
    awk -v ticks="$clock_ticks" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / ticks }' \
        "/proc/$e2e_program_pid/stat" 2>/dev/null || true
}

# cpu_between BEFORE AFTER: "N.N CPU s" used between two readings of cpu_seconds.
cpu_between()
{
    if [[ -n $1 && -n $2 ]]; then
        awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f CPU s", b - a }'
    else
        echo "the program ended$stopped_early"
    fi
}

# watch_until_idle MAX: watches the program until a second in which it uses less than 0.2 CPU s, at most
# MAX seconds; the seconds that took go to busy_for ("MAX+" when it never went idle).
watch_until_idle()
{
    local started before after
    started=$(e2e_now_ms)
    after=$(cpu_seconds)
    busy_for="$1+"
    while (($(e2e_now_ms) - started < $1 * 1000)); do
        before=$after
        watch 1 || return 1
        after=$(cpu_seconds)
        if awk -v a="$before" -v b="$after" 'BEGIN { exit !(b - a < 0.2) }'; then
            busy_for=$((($(e2e_now_ms) - started) / 1000))
            return 0
        fi
    done
}

link_count()
{
    [[ -f $e2e_tmp/links ]] && wc -l <"$e2e_tmp/links" || echo 0
}

# card_click_figure SLOT: how long a click of card SLOT (one without coupon, so the click opens its link)
# takes to open its link, waited for up to 30 s.
card_click_figure()
{
    local before clicked
    before=$(link_count)
    clicked=$(e2e_now_ms)
    # shellcheck disable=SC2046 # the centre is two arguments
    click_in_window $(card_centre "$1") || return 0
    if watch_for 30 eval '(($(link_count) > before))'; then
        report "a card click opens its link" "in $(($(e2e_now_ms) - clicked)) ms" "within 10 s"
    else
        report "a card click opens its link" "not in 30 s$stopped_early" "within 10 s"
    fi
}

# picture_shown SLOT COLOUR: the centre of card SLOT's picture on the screen has COLOUR (RRGGBB, within 8
# steps a channel).
picture_shown()
{
    local x y dx dy painted i
    read -r x y _ _ < <(e2e_geometry "$main_window_id") || return 1
    read -r dx dy < <(card_picture_centre "$1")
    painted=$(import -window root -crop "1x1+$((x + dx))+$((y + dy))" miff:- 2>/dev/null |
        convert - -depth 8 -format '%[hex:p{0,0}]' info: 2>/dev/null) || return 1
    for i in 0 2 4; do
        ((${#painted} >= 6 && 16#${painted:i:2} - 16#${2:i:2} <= 8 && 16#${2:i:2} - 16#${painted:i:2} <= 8)) ||
            return 1
    done
}

# on_screen SIZE COMMAND...: COMMAND run with DISPLAY on a display of its own of SIZE, stopped afterwards.
on_screen()
{
    local display=$DISPLAY xvfb=$e2e_xvfb_pid trayer=$e2e_trayer_pid
    e2e_start_display "$1"
    "${@:2}" || true
    e2e_stop_display
    DISPLAY=$display e2e_xvfb_pid=$xvfb e2e_trayer_pid=$trayer
}

# ---- texts far longer than a real one ---------------------------------------------------------------

if wanted update-line; then
    echo "== the home file's update time (更新[...]) 3,000,000 characters"
    make_catalogue "$e2e_tmp/update-line" 40 small.jpg
    set_field "$e2e_tmp/update-line" shuju.ini 更新 新 3000000
    start_datahost "$e2e_tmp/update-line"
    start_program update-line
    start_pings
    watch 20 || true
    stop_pings
    report "longest answer to a ping over 20 s from the main window" "$(ping_figure)" "every ping within 1 s"
    # Card 2 (slot 1) has no coupon.
    card_click_figure 1
    stop_session
fi

if wanted long-name; then
    echo "== the first home card's name 20,000,000 characters, then 下一页 and 上一页"
    make_catalogue "$e2e_tmp/long-name" 40 small.jpg
    set_field "$e2e_tmp/long-name" shuju.ini 商品名字 新 20000000
    start_datahost "$e2e_tmp/long-name"
    start_program long-name
    start_pings
    if watch 10 && click_in_window "${next_page[@]}" && watch 10 && click_in_window "${previous_page[@]}"; then
        watch 10 || true
    fi
    stop_pings
    report "longest answer to a ping, 10 s after start, 下一页 and 上一页 each" "$(ping_figure)" \
        "every ping within 1 s"
    report "peak resident size" "$(peak_figure)" "< 1 GB"
    stop_session
fi

# update_notes_figures: on a screen of its own, the question box of the update-notes catalogue measured.
update_notes_figures()
{
    local box x y width height screen_width screen_height
    read -r screen_width screen_height < <(xdpyinfo | awk '$1 == "dimensions:" { split($2, s, "x"); print s[1], s[2] }')
    start_datahost "$e2e_tmp/update-notes"
    begin_session update-notes
    if ! e2e_wait_for 30000 e2e_has_window_of "$e2e_program_pid" popup; then
        report "the Yes/No box" "none in 30 s" "shows"
        stop_session
        return
    fi
    box=$(e2e_window_of "$e2e_program_pid" popup)
    read -r x y width height < <(xwininfo -id "$box" | awk -F: '
        /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
        /Width/ { w = $2 } /Height/ { h = $2 } END { print x + 0, y + 0, w + 0, h + 0 }')
    report "the Yes/No box as mapped (screen ${screen_width}x$screen_height)" "${width}x$height+$x+$y" \
        "fits the screen"
    if ((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)); then
        report "its bottom edge, where its buttons are, on the screen" "yes" "yes"
    else
        report "its bottom edge, where its buttons are, on the screen" "no (at y = $((y + height)))" "yes"
    fi
    stop_session
}

if wanted update-notes; then
    echo "== a newer version whose update notes hold 240,000 characters, on a 1360x768 screen"
    make_catalogue "$e2e_tmp/update-notes" 40 small.jpg
    set_field "$e2e_tmp/update-notes" quvanto.dat 最新版本 20991231
    set_field "$e2e_tmp/update-notes" quvanto.dat 更新内容 新 240000
    echo "   the version file: $(($(stat -c %s "$e2e_tmp/update-notes/quvanto.dat") >> 10)) KiB"
    on_screen 1360x768 update_notes_figures
fi

# ---- pictures that cost their decoder far more than their size --------------------------------------

# pages_left_figures NAME PICTURE: NAME's catalogue of 40 home cards showing PICTURE and 男装 one card showing
# the marker; the first page, 3 clicks of 下一页 1 s apart, then 男装: the program's CPU time in the 20 s
# after, and whether 男装's picture shows.
pages_left_figures()
{
    local before after
    make_catalogue "$e2e_tmp/$1" 40 "$2"
    category_with "$e2e_tmp/$1" nanzhuan 1 marker.png
    start_datahost "$e2e_tmp/$1"
    start_program "$1"
    start_pings
    wait_loaded 60000
    if clicks_watched "${next_page[@]}" 3 1000 && click_in_window "${menswear[@]}"; then
        before=$(cpu_seconds)
        watch 20 || true
        after=$(cpu_seconds)
        report "CPU time in the 20 s after 男装 was clicked" "$(cpu_between "$before" "$after")" "< 10 CPU s"
        if picture_shown 0 "$marker_colour"; then
            report "男装's own picture shown 20 s after the click" "yes" "yes"
        else
            report "男装's own picture shown 20 s after the click" "no" "yes"
        fi
    fi
    report "pictures asked for" "$(picture_requests "$2")" "-"
    stop_pings
    report "longest answer to a ping, from the main window on" "$(ping_figure)" "responsive"
    stop_session
}

if wanted scans; then
    echo "== every home picture a progressive 4096 x 4096 grey JPEG and 100,000 empty scans; 3 page turns," \
        "then 男装"
    [[ -s $pictures/progressive4096.jpg ]] ||
        convert -size 4096x4096 gradient:black-white -colorspace Gray -interlace JPEG -quality 85 \
            "$pictures/progressive4096.jpg"
    hostile_picture scans.jpg jpeg-scans "$pictures/progressive4096.jpg" 100000
    pages_left_figures scans scans.jpg
fi

if wanted png-text; then
    echo "== every home picture a 1 x 1 PNG with 990 zTXt chunks of 7.9 MB inflated; 3 page turns, then 男装"
    hostile_picture text.png png-text 990 7900000
    pages_left_figures png-text text.png
fi

if wanted png16; then
    echo "== every home picture an interlaced 16-bit grey 4090 x 4090 PNG; 40 clicks of 下一页 100 ms apart"
    hostile_picture grey16.png interlaced-png 4090 16 8000
    make_catalogue "$e2e_tmp/png16" 1000 grey16.png
    start_datahost "$e2e_tmp/png16"
    start_program png16
    e2e_wait_for 20000 eval '(($(picture_requests) >= 1))' || echo "   page 1 asked for no picture"
    watch 5 || true
    report "peak resident size before the clicks" "$(peak_figure)" "-"
    if clicks_watched "${next_page[@]}" 40 100; then
        watch 20 || true
    fi
    report "peak resident size (until 20 s after the last click)" "$(peak_figure)" \
        "64 MB a decode, 4 x 64 MB in all"
    stop_session
fi

# ---- superseded work --------------------------------------------------------------------------------

if wanted search-storm; then
    make_search_catalogue
    echo "== $(searched_files | wc -l) searched category files of $named_a records named \"a\", keyword" \
        "\"zzz\", 搜索 clicked 100 times 30 ms apart"
    start_datahost "$e2e_tmp/search"
    start_program search-storm
    wait_loaded 120000
    click_in_window "${search_box[@]}"
    xdotool type --delay 20 zzz
    watch 2 || true
    report "threads before the clicks" "$(threads)" "-"
    most_threads=0
    storm_started=$(cpu_seconds)
    if clicks_watched "${search_button[@]}" 100 30 && watch_until_idle 90; then
        report "seconds the program stays busy after the last click" "$busy_for s" "soon after"
    fi
    report "CPU time from the first click until then" "$(cpu_between "$storm_started" "$(cpu_seconds)")" "-"
    report "most threads at once (sampled every 0.1 s)" "$most_threads" "<= 48"
    stop_session
fi

# ---- name lookups through redirects and for the data host -------------------------------------------

# lookup_figures NAME: the figures of a session with stalled lookups.
lookup_figures()
{
    report "most threads at once (sampled every 0.1 s)" "$most_threads" "<= 48"
    report "lookups in flight (every stalled lookup stays)" "$(stalled_lookups "$1")" "<= 8"
}

if wanted redirects; then
    echo "== every home picture redirected to a host name of its own whose lookup never answers; 100 clicks" \
        "of 下一页 100 ms apart"
    make_catalogue "$e2e_tmp/redirects" 1000 small.jpg
    start_hostile_host "$e2e_tmp/redirects" --redirect pictures/
    start_with_stalls redirects-pages
    watch 2 || true
    report "threads before the clicks" "$(threads)" "-"
    if clicks_watched "${next_page[@]}" 100 100; then
        watch 10 || true
    fi
    lookup_figures redirects-pages
    stop_session

    echo "== 30 clicks of 配饰 100 ms apart while peishi.dat redirects to a host name of its own whose" \
        "lookup never answers"
    start_hostile_host "$e2e_tmp/redirects"
    start_with_stalls redirects-accessories
    wait_loaded 60000
    # The start's loading was served as it is; the clicks meet the redirect.
    e2e_stop "$datahost_pid"
    start_hostile_host "$e2e_tmp/redirects" --redirect peishi.dat
    watch 2 || true
    report "threads before the clicks" "$(threads)" "-"
    most_threads=0
    if clicks_watched "${accessories[@]}" 30 100; then
        watch 10 || true
        report "threads 10 s after the last click" "$(threads)" "<= 48"
    fi
    lookup_figures redirects-accessories
    stop_session
fi

accessories_requests()
{
    grep -c 'GET /peishi.dat' "$e2e_tmp/requests" || true
}

if wanted data-host-name; then
    named_build="$source_root/build/bounds-figures-named"
    echo "== Release build in $named_build, data host on data.ok.test:$port"
    release_build "$named_build" "http://data.ok.test:$port/" quvanto
    echo "== the data host addressed by a name, every picture on a host name of its own whose lookup never" \
        "answers; 12 clicks of 下一页, then 配饰"
    make_catalogue "$e2e_tmp/data-host-name" 1000 small.jpg "http://p{i}.stall.test:$port/"
    start_datahost "$e2e_tmp/data-host-name"
    e2e_build=$named_build start_with_stalls data-host-name
    wait_loaded 60000
    if clicks_watched "${next_page[@]}" 12 200 && watch 2; then
        asked=$(accessories_requests)
        clicked=$(e2e_now_ms)
        click_in_window "${accessories[@]}"
        if watch_for 120 eval '(($(accessories_requests) > asked))'; then
            report "the 配饰 click's request reaches the data host" "in $(($(e2e_now_ms) - clicked)) ms" \
                "within 75 s"
        else
            report "the 配饰 click's request reaches the data host" "not in 120 s$stopped_early" "within 75 s"
        fi
    fi
    report "picture lookups in flight (every stalled lookup stays)" "$(stalled_lookups data-host-name)" "-"
    report "data host lookups answered" "$(grep -c '^data\.ok\.test$' "$e2e_tmp/data-host-name.lookups" || true)" \
        "-"
    stop_session
fi
