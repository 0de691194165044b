#!/usr/bin/env bash
# tests/e2e/run.sh BUILD_DIR
#
# Drives the real quvanto on a virtual display, only through the display: xdotool clicks and types, and
# the results are read from the window list, screenshots, the links a stub desktop opener records and
# the data host's counter lines. Two screens: 1920x1080 (normal layout) and 1360x768 (compact layout),
# each with the trayer tray host; on each, a full session on a test catalogue, a forced update, two
# starts with the data host down (the loading window's close button, then a desktop close of it) and a
# start whose popups and main window are closed from the desktop.
# Screenshots of every step go to BUILD_DIR/e2e-screens/.
#
# The data host and its hit counter run on the port of BUILD_DIR's compiled-in data-host address. test.sh
# gives the suite a build of its own (the e2e preset, build/e2e) on a port that no other copy of the
# program uses, so another copy running on this machine never meets the suite's data host.
set -euo pipefail

if (($# != 1)); then
    echo "usage: tests/e2e/run.sh BUILD_DIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
e2e_build=$(cd "$1" && pwd)
source "$here/lib.sh"
e2e_port=$(e2e_data_host_port "$e2e_build")
if [[ -z $e2e_port ]]; then
    echo "e2e: $e2e_build was not configured with a data-host address of the form http://127.0.0.1:PORT/" \
        "(the e2e preset makes such a build)" >&2
    exit 1
fi
source "$here/catalogue.sh"

for tool in Xvfb trayer xdotool xdpyinfo import stdbuf xev g++; do
    command -v "$tool" >/dev/null || {
        echo "e2e: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 1
    }
done
for binary in quvanto tools/datahost/quvanto-datahost tools/publish/quvanto-publish; do
    [[ -x $e2e_build/$binary ]] || {
        echo "e2e: $e2e_build/$binary is missing: build the project first" >&2
        exit 1
    }
done

if e2e_port_busy; then
    echo "e2e: 127.0.0.1:$e2e_port is in use by another process; the program's data host address is fixed" \
        "at build time, so the suite needs that port free (see: ss -ltnp 'sport = :$e2e_port')" >&2
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi

e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quvanto-e2e.XXXXXX")
trap 'e2e_cleanup; rm -rf "$e2e_tmp"' EXIT
trap 'exit 130' INT TERM

screens="$e2e_build/e2e-screens"
rm -rf "$screens"
mkdir -p "$screens"

passed=0
failed=0

pass()
{
    passed=$((passed + 1))
    echo "  ok    $*"
}

fail()
{
    failed=$((failed + 1))
    echo "  FAIL  $*"
}

# check DESCRIPTION COMMAND...: one counted check; false when it fails, so that a step that needs it can
# stop its scenario.
check()
{
    local description=$1
    shift
    if "$@"; then
        pass "$tag: $description"
    else
        fail "$tag: $description"
        return 1
    fi
}

shot_number=0
shot()
{
    shot_number=$((shot_number + 1))
    import -window root "$screens/$(printf '%s-%02d-%s' "$tag" "$shot_number" "$1").png"
}

# --- the window list over time ------------------------------------------------------------------------

# A log of the root window's children with the time of each event: every top-level window created,
# configured, mapped, unmapped. Popups are timed from it, so a slow poll cannot miss or stretch one.
start_window_log()
{
    window_log="$e2e_tmp/$tag-$1.windows"
    local fifo="$e2e_tmp/$tag-$1.xev"
    mkfifo "$fifo"
    stamp_lines <"$fifo" >"$window_log" &
    window_log_pids=("$!")
    stdbuf -oL xev -root -event substructure >"$fifo" 2>/dev/null &
    window_log_pids+=("$!")
    e2e_pids+=("${window_log_pids[@]}")
    # xev prints nothing until the first event: give it a moment to select its events.
    sleep 0.3
}

# Prefixes each line with the time in microseconds (a builtin clock: no process per line).
stamp_lines()
{
    local line
    while IFS= read -r line; do
        printf '%s %s\n' "${EPOCHREALTIME/[.,]/}" "$line"
    done
}

# "MS map ID WIDTHxHEIGHT" and "MS unmap ID" lines, in order (MS in milliseconds, ids in xev's hex form).
window_events()
{
    awk '
        $3 == "event," { event = $2; detail = 1; next }
        detail {
            detail = 0
            if (!match($0, /window 0x[0-9a-f]+/)) next
            id = substr($0, RSTART + 7, RLENGTH - 7)
            if (match($0, /width [0-9]+, height [0-9]+/)) {
                split(substr($0, RSTART, RLENGTH), parts, /[ ,]+/)
                size[id] = parts[2] "x" parts[4]
            }
            ms = sprintf("%.0f", $1 / 1000)
            if (event == "MapNotify") print ms, "map", id, size[id]
            else if (event == "UnmapNotify") print ms, "unmap", id
        }' "$window_log"
}

# "MS ID" of each popup mapped so far: a window of 200 pixels or wider that is none of the program's own
# windows (main, compact main, loading window, coupon prompt); the tray icon is narrower.
popup_maps()
{
    window_events | awk '$2 == "map" {
        split($4, wh, "x")
        if (wh[1] >= 200 && $4 !~ /^(1065x842|826x708|400x300|376x75)$/) print $1, $3
    }'
}

popup_count_above()
{
    (($(popup_maps | wc -l) > $1))
}

# event_time KIND ID: the time of the first KIND ("map" or "unmap") event of window ID, or nothing.
event_time()
{
    window_events | awk -v kind="$1" -v id="$2" '$2 == kind && $3 == id { print $1; exit }'
}

has_event()
{
    [[ -n $(event_time "$1" "$2") ]]
}

# The time the first window of SIZE was mapped, or nothing.
map_time_of_size()
{
    window_events | awk -v size="$1" '$2 == "map" && $4 == size { print $1; exit }'
}

hex_id()
{
    printf '0x%x' "$1"
}

ordered()
{
    [[ -n $1 && -n $2 && -n $3 ]] && (($1 <= $2 && $2 <= $3))
}

# wait_popup TIMEOUT_MS SEEN: waits for popup number SEEN + 1 and sets popup_id and popup_shown (ms).
wait_popup()
{
    e2e_wait_for "$1" popup_count_above "$2" || return 1
    read -r popup_shown popup_id < <(popup_maps | sed -n "$(($2 + 1))p")
}

# check_popup_life DESCRIPTION MIN_MS MAX_MS TIMEOUT_MS: the popup of wait_popup closes by itself after
# MIN_MS to MAX_MS.
check_popup_life()
{
    local description=$1 min=$2 max=$3 gone
    e2e_wait_for "$4" has_event unmap "$popup_id" || true
    gone=$(event_time unmap "$popup_id")
    check "$description (shown for $((${gone:-0} - popup_shown)) ms)" \
        test -n "$gone" -a $((${gone:-0} - popup_shown)) -ge "$min" -a $((${gone:-0} - popup_shown)) -le "$max"
}

# --- the program's windows and the clicks -------------------------------------------------------------

main_size()
{
    [[ $compact == yes ]] && echo 826x708 || echo 1065x842
}

# Control centres relative to the main window, from the normal and the compact layout.
declare -A normal_at=(
    [womenswear]="190 88" [search_box]="728 88" [search_button]="863 88" [minimise]="1006 17"
    [close]="1039 17" [previous]="382 805" [next]="518 805" [list]="7 121 255 323"
)
declare -A compact_at=(
    [womenswear]="169 88" [search_box]="662 88" [search_button]="786 88" [minimise]="770 17"
    [close]="804 17" [previous]="315 675" [next]="451 675" [list]="19 114 190 265"
)

# click_window ID X Y: a left click at X, Y inside the window ID.
click_window()
{
    local x y width height
    read -r x y width height < <(e2e_geometry "$1")
    # No --sync: it waits about 15 s when the pointer is already there. The server handles the move and
    # the click in order anyway.
    xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

click_control()
{
    local at
    if [[ $compact == yes ]]; then at=${compact_at[$1]}; else at=${normal_at[$1]}; fi
    # shellcheck disable=SC2086
    click_window "$main_window" $at
}

# click_card SLOT: the centre of the card in SLOT (0 to 7) of the page on show.
click_card()
{
    local left top width height
    if [[ $compact == yes ]]; then
        read -r left top width height <<<"${compact_at[list]}"
    else
        read -r left top width height <<<"${normal_at[list]}"
    fi
    click_window "$main_window" $((left + ($1 % 4) * (width + 5) + width / 2)) \
        $((top + ($1 / 4) * (height + 5) + height / 2))
}

# The pixels of the first card's name line, as a checksum.
card_name_pixels()
{
    local x y left top width height
    read -r x y _ _ < <(e2e_geometry "$main_window")
    if [[ $compact == yes ]]; then
        read -r left top width height <<<"24 299 180 50"
    else
        read -r left top width height <<<"12 378 247 39"
    fi
    import -window root -crop "${width}x$height+$((x + left))+$((y + top))" rgb:- 2>/dev/null | md5sum
}

# The pixels of the update-time line's strip under the title, as a checksum.
notice_strip_pixels()
{
    local x y width
    read -r x y width _ < <(e2e_geometry "$main_window")
    import -window root -crop "${width}x24+$x+$((y + 39))" rgb:- 2>/dev/null | md5sum
}

# The update-time line moves on screen: its strip changes within 200 ms (a pixel every 10 ms).
notice_moves()
{
    local before
    before=$(notice_strip_pixels)
    sleep 0.2
    [[ $(notice_strip_pixels) != "$before" ]]
}

# pictures_shown KEY FIRST COUNT [FROM]: the COUNT cards from slot FROM (default 0) of the page on show
# paint the pictures of KEY's records FIRST, FIRST + 1, ...: the pixel at the centre of each card's
# picture has the picture's colour (within a few steps per channel, for the jpg pictures).
pictures_shown()
{
    local key=$1 first=$2 count=$3 from=${4:-0} x y left top width height centre slot format="" number
    read -r x y _ _ < <(e2e_geometry "$main_window")
    if [[ $compact == yes ]]; then
        read -r left top width height <<<"${compact_at[list]}"
        centre=$((5 + 180 / 2))
    else
        read -r left top width height <<<"${normal_at[list]}"
        centre=$((5 + 240 / 2))
    fi
    for ((slot = from; slot < from + count; slot++)); do
        format+="%[hex:p{$((x + left + (slot % 4) * (width + 5) + centre)),"
        format+="$((y + top + (slot / 4) * (height + 5) + centre))}] "
    done
    import -window root "$e2e_tmp/screen.miff" 2>/dev/null || return 1
    local painted
    read -r -a painted < <(convert "$e2e_tmp/screen.miff" -depth 8 -format "$format" info: 2>/dev/null)
    ((${#painted[@]} == count)) || return 1
    for ((slot = 0; slot < count; slot++)); do
        printf -v number '%02d' $((10#$first + slot))
        e2e_picture_colour "$key" "$number"
        near_colour "${painted[slot]:0:6}" "$e2e_colour" || return 1
    done
}

# near_colour RRGGBB RRGGBB: each channel within 8 steps.
near_colour()
{
    local i a b
    for i in 0 2 4; do
        a=$((16#${1:i:2})) b=$((16#${2:i:2}))
        ((a - b <= 8 && b - a <= 8)) || return 1
    done
}

# check_pictures DESCRIPTION KEY FIRST COUNT [FROM]: the pictures of pictures_shown are painted within 5 s.
check_pictures()
{
    local description=$1
    shift
    check "$description: each card paints its own picture" e2e_wait_for 5000 pictures_shown "$@"
}

card_name_differs()
{
    [[ $(card_name_pixels) != "$1" ]]
}

# cards_change DESCRIPTION COMMAND...: COMMAND must lay new cards on the page on show. Waits until the
# first card's name line has changed on the screen and then holds still (a fill empties the list first).
cards_change()
{
    local description=$1 before previous now i
    shift
    before=$(card_name_pixels)
    "$@"
    check "$description shows other cards" e2e_wait_for 4000 card_name_differs "$before" || return 1
    previous=$(card_name_pixels)
    for i in 1 2 3 4 5; do
        sleep 0.1
        now=$(card_name_pixels)
        [[ $now == "$previous" ]] && return 0
        previous=$now
    done
}

link_count()
{
    [[ -f $e2e_tmp/links ]] && wc -l <"$e2e_tmp/links" || echo 0
}

last_link_is()
{
    (($(link_count) > links_before)) && [[ $(tail -n 1 "$e2e_tmp/links") == "$1" ]]
}

# expect_link DESCRIPTION URL COMMAND...: COMMAND makes the program open exactly URL, within 3 s.
expect_link()
{
    local description=$1 url=$2
    shift 2
    links_before=$(link_count)
    "$@"
    e2e_wait_for 3000 last_link_is "$url"
    sleep 0.2
    check "$description opens $url" test "$(link_count)" -eq $((links_before + 1)) -a \
        "$(tail -n 1 "$e2e_tmp/links" 2>/dev/null)" == "$url"
}

counter_hits()
{
    grep -c '^counter hit: ' "$1" || true
}

only_popups_shown()
{
    e2e_lacks_window_of "$pid" 400x300 && e2e_lacks_window_of "$pid" "$(main_size)"
}

program_alive()
{
    [[ ! -e $e2e_tmp/$tag-$1.rc ]]
}

program_ended()
{
    [[ -s $e2e_tmp/$tag-$1.rc ]]
}

# paging_popup DESCRIPTION CONTROL: a click on CONTROL brings up the kit's 2 s popup, which closes itself.
paging_popup()
{
    local seen
    seen=$(popup_maps | wc -l)
    click_control "$2"
    check "$1: a popup appears" wait_popup 3000 "$seen" || return 1
    shot "$(echo "$1" | tr ' ' '-')"
    check_popup_life "$1: the popup closes itself after 2 s" 1400 2800 4000
}

# --- scenarios ----------------------------------------------------------------------------------------

# A whole session on the test catalogue: notice, loading window, main window, counter, category, cards,
# coupon prompt, paging, search, tray, close.
session()
{
    local name=session started seen gone
    e2e_start_datahost "$e2e_tmp/catalogue" "$tag-$name" || return 1
    local counter="$e2e_tmp/$tag-$name.counter" requests="$e2e_tmp/$tag-$name.requests"
    start_window_log "$name"
    e2e_start_program "$tag-$name" || return 1
    pid=$e2e_program_pid
    started=$(e2e_now_ms)

    check "a notice popup comes first" wait_popup 10000 0 || return 1
    local notice=$popup_id notice_shown=$popup_shown
    check "no loading window and no main window while the notice is up" only_popups_shown
    check "the hit counter is not called while the notice is up" test "$(counter_hits "$counter")" -eq 0
    shot notice
    check_popup_life "the notice closes itself after 5 s" 4000 6000 9000

    check "the main window appears" e2e_wait_for 15000 e2e_has_window_of "$pid" "$(main_size)" || return 1
    main_window=$(e2e_window_of "$pid" "$(main_size)")
    echo "  ..    $tag: main window after $(($(e2e_now_ms) - started)) ms"
    local notice_gone loading_shown main_shown
    notice_gone=$(event_time unmap "$notice")
    loading_shown=$(map_time_of_size 400x300)
    main_shown=$(event_time map "$(hex_id "$main_window")")
    check "the window list shows the notice, then the loading window $((${loading_shown:-0} - ${notice_gone:-0})) ms after it, then the main window $((${main_shown:-0} - ${loading_shown:-0})) ms later" \
        ordered "$notice_gone" "$loading_shown" "$main_shown"
    check "the loading window is gone once the main window shows" e2e_wait_for 2000 e2e_lacks_window_of "$pid" 400x300
    check "the main window has the $(main_size) layout" e2e_has_window_of "$pid" "$(main_size)"
    check "the update-time line moves across its strip" e2e_wait_for 3000 notice_moves
    check "the hit counter is counted once, with sx=1 and ys=43" \
        test "$(counter_hits "$counter")" -eq 1 -a -n "$(grep -E '^counter hit: id=[^&]+&sx=1&ys=43$' "$counter")"

    # The category loader ends with a 3 s popup "数据加载完毕~"; it would take the clicks meant for the cards.
    check "the category loader's closing popup appears" wait_popup 10000 1 || return 1
    shot home
    check_popup_life "the category loader's popup closes itself after 3 s" 2300 3800 6000 || return 1
    check_pictures "home list" home 01 8

    cards_change "女装" click_control womenswear || return 1
    check_pictures "女装" nvzhuan 01 8
    shot womenswear
    expect_link "a card without coupon (女装, card 1)" $e2e_host/shop/nvzhuan-01.html click_card 0

    click_card 1
    check "a coupon card opens the coupon prompt" e2e_wait_for 3000 e2e_has_window_of "$pid" 376x75 || return 1
    click_card 1
    sleep 0.5
    check "a second press on the coupon card keeps one prompt" \
        test "$(e2e_windows "$pid" | grep -c ' 376x75$')" -eq 1
    shot coupon-prompt
    local prompt
    prompt=$(e2e_window_of "$pid" 376x75)
    expect_link "the prompt's 店铺链接" $e2e_host/shop/nvzhuan-02.html click_window "$prompt" 96 28
    expect_link "the prompt's 优惠券链接, its Chinese text in UTF-8" \
        "$e2e_host/coupon/nvzhuan-02/%E4%B8%AD%E6%96%87%E8%B7%AF%E5%BE%84.html?q=%E4%BC%98%E6%83%A0" \
        click_window "$prompt" 264 28
    check "the prompt stays open after its buttons" e2e_has_window_of "$pid" 376x75
    "$e2e_tmp/bin/close_window" "$prompt"
    check "the prompt closes like any window" e2e_wait_for 2000 e2e_lacks_window_of "$pid" 376x75
    check "closing the prompt leaves the program running" program_alive "$name"

    paging_popup "previous on the first page" previous || return 1
    cards_change "next page" click_control next || return 1
    check_pictures "next page" nvzhuan 09 8
    expect_link "next page, card 1" $e2e_host/shop/nvzhuan-09.html click_card 0
    cards_change "next page again" click_control next || return 1
    check_pictures "last page" nvzhuan 17 4
    expect_link "last page, card 1" $e2e_host/shop/nvzhuan-17.html click_card 0
    shot last-page
    paging_popup "next on the last page" next || return 1
    expect_link "still the last page, card 1" $e2e_host/shop/nvzhuan-17.html click_card 0
    cards_change "previous page" click_control previous || return 1
    check_pictures "previous page" nvzhuan 09 8
    expect_link "previous page, card 1" $e2e_host/shop/nvzhuan-09.html click_card 0

    # The first press empties the hint label that lies over the search box, the second reaches the box.
    click_control search_box
    sleep 0.2
    click_control search_box
    xdotool windowfocus --sync "$main_window"
    xdotool type --delay 20 zephyr
    cards_change "搜索" click_control search_button || return 1
    check_pictures "search, card 1" nanzhuan 03 1
    check_pictures "search, card 2" xiebao 01 1 1
    shot search
    expect_link "search 'zephyr', card 1 (男装 comes before 鞋包)" $e2e_host/shop/nanzhuan-03.html click_card 0
    expect_link "search 'zephyr', card 2 (capitals match)" $e2e_host/shop/xiebao-01.html click_card 1

    check "no tray icon before the first minimise" test -z "$(tray_icon "$pid")"
    click_control minimise
    check "minimise hides the main window" e2e_wait_for 2000 e2e_lacks_window_of "$pid" "$(main_size)"
    check "minimise puts an icon into the tray" e2e_wait_for 3000 tray_icon_shown "$pid" || return 1
    shot tray
    local x y width height
    read -r x y width height < <(e2e_geometry "$(tray_icon "$pid")")
    check "the icon lies in the tray host's panel at the top" test "$y" -lt 32
    xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
    check "a left click on the icon shows the main window again" \
        e2e_wait_for 2000 e2e_has_window_of "$pid" "$(main_size)" || return 1
    check "the icon stays after the restore" tray_icon_shown "$pid"
    check "the update-time line moves again after the restore" e2e_wait_for 3000 notice_moves
    shot restored

    click_control close
    check "关闭按钮 ends the program" e2e_wait_for 5000 program_ended "$name" || return 1
    check "the exit code is 0" test "$(cat "$e2e_tmp/$tag-$name.rc")" -eq 0
    # Another copy of the program would be counted here too if it used this build's port.
    check "the hit counter was counted once in the whole run (counted $(counter_hits "$counter"))" \
        test "$(counter_hits "$counter")" -eq 1
}

# The id of the program's window inside the tray host (a mapped window of the program that is not a
# top-level window), or nothing.
tray_icon()
{
    comm -23 <(xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort) \
        <(xdotool search --onlyvisible --maxdepth 1 --pid "$1" 2>/dev/null | sort) | head -n 1
}

tray_icon_shown()
{
    test -n "$(tray_icon "$1")"
}

# A forced update: the update popup, the update address opened, the end, and nothing else.
forced_update()
{
    local name=forced
    e2e_start_datahost "$e2e_tmp/forced" "$tag-$name" || return 1
    local counter="$e2e_tmp/$tag-$name.counter" requests="$e2e_tmp/$tag-$name.requests"
    start_window_log "$name"
    e2e_start_program "$tag-$name" || return 1
    pid=$e2e_program_pid
    check "a forced update shows its popup" e2e_wait_for 10000 e2e_has_window_of "$pid" popup || return 1
    shot forced-update
    sleep 1
    check "the forced-update popup stays until it is closed" e2e_has_window_of "$pid" popup
    links_before=$(link_count)
    xdotool windowfocus --sync "$(e2e_window_of "$pid" popup)" key Return
    check "closing it opens the update address" \
        e2e_wait_for 3000 last_link_is $e2e_host/forced-update.html
    check "the program then ends with exit code 0" e2e_wait_for 5000 program_ended "$name" || return 1
    check "with exit code 0" test "$(cat "$e2e_tmp/$tag-$name.rc")" -eq 0
    check "no hit-counter report" test "$(counter_hits "$counter")" -eq 0
    check "no loader ran" test -z "$(grep -E 'GET /(shuju.ini|[a-z]+\.dat) ' "$requests" | grep -v quvanto.dat)"
    check "no loading window was ever mapped" test -z "$(map_time_of_size 400x300)"
}

# Starts the program as NAME while the data host is down and waits for its loading window; sets pid.
start_with_data_host_down()
{
    if e2e_port_busy; then
        fail "$tag: port $e2e_port is in use, so the data host cannot be shown down"
        return 1
    fi
    e2e_start_program "$tag-$1" || return 1
    pid=$e2e_program_pid
    check "the loading window appears" e2e_wait_for 10000 e2e_has_window_of "$pid" 400x300
}

# The data host down: the loading window stays; its close button ends the process at once.
data_host_down()
{
    local name=down clicked ended
    start_with_data_host_down "$name" || return 1
    sleep 2.5
    shot loading-window-stays
    check "the loading window stays" e2e_has_window_of "$pid" 400x300
    check "the main window never shows" e2e_lacks_window_of "$pid" "$(main_size)"
    clicked=$(e2e_now_ms)
    click_window "$(e2e_window_of "$pid" 400x300)" 383 16
    e2e_wait_for 3000 program_ended "$name" || true
    ended=$(e2e_now_ms)
    check "its close button ends the process at once ($((ended - clicked)) ms)" \
        test -s "$e2e_tmp/$tag-$name.rc" -a $((ended - clicked)) -le 2000 || return 1
    check "with exit code 0" test "$(cat "$e2e_tmp/$tag-$name.rc")" -eq 0
}

# The data host down: the loading window stays; closed from the desktop, it ends the program as its close
# button does, rather than leaving the hidden main window waiting with no window shown.
loading_window_closed_from_desktop()
{
    local name=desktop-close
    start_with_data_host_down "$name" || return 1
    "$e2e_tmp/bin/close_window" "$(e2e_window_of "$pid" 400x300)"
    check "a desktop close of the loading window ends the program" e2e_wait_for 3000 program_ended "$name" || return 1
    check "with exit code 0" test "$(cat "$e2e_tmp/$tag-$name.rc")" -eq 0
}

# close_popup_from_desktop NAME DESCRIPTION OWN_MS: a desktop close of the popup of wait_popup, which would
# close itself OWN_MS after it showed, closes it at once and leaves the program NAME running. The popup
# must be caught 1.5 s before its own time, so that the close, not its timer, is what a pass sees.
close_popup_from_desktop()
{
    local name=$1 description=$2 own=$3 sent gone took
    sent=$(e2e_now_ms)
    check "$description is caught open ($((sent - popup_shown)) ms after it showed)" \
        test $((sent - popup_shown)) -le $((own - 1500)) || return 1
    "$e2e_tmp/bin/close_window" "$popup_id"
    e2e_wait_for 1000 has_event unmap "$popup_id" || true
    gone=$(event_time unmap "$popup_id")
    took="still open after 1 s"
    [[ -n $gone ]] && took="$((gone - sent)) ms"
    check "$description: a desktop close closes it within 1 s ($took)" \
        test -n "$gone" -a $((${gone:-0} - sent)) -le 1000
    # A close that ended the program would have done so by now.
    sleep 0.5
    check "$description: the program stays" program_alive "$name"
}

# True when no process runs this build's program, a forked child of it included.
no_program_process()
{
    local exe
    for exe in /proc/[0-9]*/exe; do
        [[ $exe -ef $e2e_build/quvanto ]] && return 1
    done
    return 0
}

# A normal start closed window by window from the desktop: the notice and the category loader's popup
# each close alone and the start goes on; the main window's close ends the program as its close button
# does, exit code 0, with nothing of it left running.
main_window_closed_from_desktop()
{
    local name=main-desktop-close closed ended
    e2e_start_datahost "$e2e_tmp/catalogue" "$tag-$name" || return 1
    start_window_log "$name"
    e2e_start_program "$tag-$name" || return 1
    pid=$e2e_program_pid

    check "a notice popup comes first" wait_popup 10000 0 || return 1
    close_popup_from_desktop "$name" "the notice" 5000 || return 1
    check "the start goes on to the category loader's closing popup" wait_popup 15000 1 || return 1
    close_popup_from_desktop "$name" "the category loader's popup" 3000 || return 1
    check "the main window is on show" e2e_wait_for 5000 e2e_has_window_of "$pid" "$(main_size)" || return 1
    main_window=$(e2e_window_of "$pid" "$(main_size)")
    shot popups-closed

    closed=$(e2e_now_ms)
    "$e2e_tmp/bin/close_window" "$main_window"
    e2e_wait_for 5000 program_ended "$name" || true
    ended=$(e2e_now_ms)
    check "a desktop close of the main window ends the program ($((ended - closed)) ms)" \
        program_ended "$name" || return 1
    check "with exit code 0" test "$(cat "$e2e_tmp/$tag-$name.rc")" -eq 0
    check "no process of the program is left" e2e_wait_for 2000 no_program_process
}

# Runs a scenario, then stops whatever of it is still running.
run_scenario()
{
    local failed_before=$failed started
    started=$(e2e_now_ms)
    "$@" || { ((failed > failed_before)) || fail "$tag: $1 stopped early"; }
    echo "  ..    $tag: $1 took $((($(e2e_now_ms) - started) / 1000)) s"
    [[ -n ${pid:-} ]] && e2e_stop "$pid"
    [[ -n ${e2e_datahost_pid:-} ]] && e2e_stop "$e2e_datahost_pid"
    local log_pid
    for log_pid in "${window_log_pids[@]}"; do
        e2e_stop "$log_pid"
    done
    pid="" e2e_datahost_pid="" window_log_pids=()
}

# --- the run ------------------------------------------------------------------------------------------

publish="$e2e_build/tools/publish/quvanto-publish"
make_test_catalogue "$e2e_tmp/catalogue" "$publish" >/dev/null
make_forced_catalogue "$e2e_tmp/forced" "$publish" >/dev/null
e2e_make_stub_opener
g++ -std=c++20 -O1 -o "$e2e_tmp/bin/close_window" "$here/close_window.cpp" -lX11

pid="" e2e_datahost_pid="" window_log_pids=()
for screen in 1920x1080 1360x768; do
    tag=$screen
    compact=no
    ((${screen%x*} <= 1360)) && compact=yes
    echo "== e2e on a $screen screen ($([[ $compact == yes ]] && echo compact || echo normal) layout)"
    if ! e2e_start_display "$screen"; then
        fail "$tag: the virtual display with its tray host did not start"
        continue
    fi
    run_scenario session
    run_scenario forced_update
    run_scenario data_host_down
    run_scenario loading_window_closed_from_desktop
    run_scenario main_window_closed_from_desktop
    e2e_stop_display
done

echo "e2e: screenshots in $screens"
echo "e2e: $passed passed, $failed failed"
((failed == 0))
