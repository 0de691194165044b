# shellcheck shell=bash
# Shared pieces of the end-to-end suite and the start-up benchmark, sourced by both: a virtual display with
# a tray host, the data host, the program started with a stub desktop opener, bounded waits, and the
# cleanup of every process started here. Callers set e2e_tmp (a fresh temporary folder), e2e_build (the
# build folder) and e2e_port (e2e_data_host_port of that build) and call e2e_cleanup from their EXIT trap.

e2e_pids=()

e2e_now_ms()
{
    echo $(($(date +%s%N) / 1000000))
}

e2e_log()
{
    printf '%s\n' "$*" >&2
}

# Stops every process started through this file, newest first, and reaps it; nothing else is touched.
e2e_cleanup()
{
    local i pid
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        kill -TERM "$pid" 2>/dev/null || true
    done
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
        pid=${e2e_pids[i]}
        e2e_wait_gone "$pid" 3000 || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    e2e_pids=()
}

# e2e_wait_gone PID MS: true once PID has ended (a zombie counts as ended), false after MS.
e2e_wait_gone()
{
    local pid=$1 deadline=$(($(e2e_now_ms) + $2)) state
    while :; do
        state=$(ps -o stat= -p "$pid" 2>/dev/null || true)
        [[ -z $state || $state == Z* ]] && return 0
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

# e2e_wait_for MS COMMAND...: runs COMMAND every 50 ms until it succeeds (true) or MS have passed (false).
e2e_wait_for()
{
    local deadline=$(($(e2e_now_ms) + $1))
    shift
    until "$@"; do
        (($(e2e_now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

e2e_stop()
{
    local pid=$1 i
    kill -TERM "$pid" 2>/dev/null || true
    e2e_wait_gone "$pid" 3000 || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    for i in "${!e2e_pids[@]}"; do
        [[ ${e2e_pids[i]} == "$pid" ]] && unset 'e2e_pids[i]'
    done
    e2e_pids=("${e2e_pids[@]}")
}

# e2e_start_display WIDTHxHEIGHT: an Xvfb of that size on a free display number, exported as DISPLAY, with
# the trayer tray host at the top right. Sets e2e_xvfb_pid and e2e_trayer_pid.
e2e_start_display()
{
    local size=$1 number_file="$e2e_tmp/display-$1"
    : >"$number_file"
    Xvfb -displayfd 9 -screen 0 "${size}x24" -nolisten tcp -noreset 9>"$number_file" \
        >"$e2e_tmp/xvfb-$size.log" 2>&1 &
    e2e_xvfb_pid=$!
    e2e_pids+=("$e2e_xvfb_pid")
    if ! e2e_wait_for 10000 test -s "$number_file"; then
        e2e_log "Xvfb did not start; its log:"
        cat "$e2e_tmp/xvfb-$size.log" >&2
        return 1
    fi
    DISPLAY=":$(head -n 1 "$number_file")"
    export DISPLAY
    e2e_wait_for 5000 xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 || return 1
    trayer --edge top --align right --widthtype request --height 32 >"$e2e_tmp/trayer-$size.log" 2>&1 &
    e2e_trayer_pid=$!
    e2e_pids+=("$e2e_trayer_pid")
    e2e_wait_for 5000 e2e_has_window --class trayer || {
        e2e_log "trayer did not map its panel"
        return 1
    }
}

e2e_has_window()
{
    xdotool search --onlyvisible "$@" >/dev/null 2>&1
}

e2e_stop_display()
{
    e2e_stop "$e2e_trayer_pid"
    e2e_stop "$e2e_xvfb_pid"
}

# e2e_data_host_port BUILD: the port of the data-host address that BUILD was configured with. The data
# host and the hit counter of the suite run there, so a build for a port of its own never meets the
# data host of another copy of the program on this machine.
e2e_data_host_port()
{
    sed -n 's|^QUVANTO_DATA_HOST_URL:[A-Z]*=http://127\.0\.0\.1:\([0-9][0-9]*\)/$|\1|p' "$1/CMakeCache.txt"
}

e2e_port_busy()
{
    (exec 3<>"/dev/tcp/127.0.0.1/$e2e_port") 2>/dev/null
}

# e2e_start_datahost ROOT NAME: the data host on port e2e_port serving ROOT; its counter lines go to
# $e2e_tmp/NAME.counter and its request log to $e2e_tmp/NAME.requests. Sets e2e_datahost_pid.
e2e_start_datahost()
{
    local root=$1 name=$2
    if e2e_port_busy; then
        e2e_log "port $e2e_port is in use by another process: the program's data host address is fixed at build" \
            "time, so the suite needs that port free (see: ss -ltnp 'sport = :$e2e_port')"
        return 1
    fi
    "$e2e_build/tools/datahost/quvanto-datahost" --root "$root" --port "$e2e_port" \
        >"$e2e_tmp/$name.counter" 2>"$e2e_tmp/$name.requests" &
    e2e_datahost_pid=$!
    e2e_pids+=("$e2e_datahost_pid")
    e2e_wait_for 5000 grep -q 'serving' "$e2e_tmp/$name.requests" || {
        e2e_log "the data host did not start:"
        cat "$e2e_tmp/$name.requests" >&2
        return 1
    }
}

# A stub desktop opener first on PATH: it appends every link it is given to $QUVANTO_E2E_LINKS.
e2e_make_stub_opener()
{
    mkdir -p "$e2e_tmp/bin"
    cat >"$e2e_tmp/bin/xdg-open" <<'EOF'
#!/bin/sh
printf '%s\n' "$1" >>"$QUVANTO_E2E_LINKS"
EOF
    chmod +x "$e2e_tmp/bin/xdg-open"
}

# e2e_start_program NAME: the real program on $DISPLAY, with the stub opener, no desktop detected and its
# output in $e2e_tmp/NAME.log. Sets e2e_program_pid; $e2e_tmp/NAME.rc appears with its exit code when it
# ends.
e2e_start_program()
{
    local name=$1
    rm -f "$e2e_tmp/$name.pid" "$e2e_tmp/$name.rc"
    mkdir -p "$e2e_tmp/runtime"
    chmod 0700 "$e2e_tmp/runtime"
    (
        # Callers run under set -e: an exit code other than 0 must not end the subshell before it is written.
        code=0
        env -u XDG_CURRENT_DESKTOP -u WAYLAND_DISPLAY -u SESSION_MANAGER \
            PATH="$e2e_tmp/bin:$PATH" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$e2e_tmp/runtime" \
            QUVANTO_E2E_LINKS="$e2e_tmp/links" \
            sh -c 'echo "$$" >"$0"; exec "$@"' "$e2e_tmp/$name.pid" "$e2e_build/quvanto" \
            >"$e2e_tmp/$name.log" 2>&1 || code=$?
        echo "$code" >"$e2e_tmp/$name.rc"
        # The subshell's own stderr carries only its "Terminated" notice when a test stops the program.
    ) 2>/dev/null &
    e2e_pids+=("$!")
    e2e_wait_for 5000 test -s "$e2e_tmp/$name.pid" || return 1
    e2e_program_pid=$(cat "$e2e_tmp/$name.pid")
    e2e_pids+=("$e2e_program_pid")
}

# e2e_geometry ID: "X Y WIDTH HEIGHT" of a window, X and Y on the screen.
e2e_geometry()
{
    xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '{ v[$1] = $2 } END { if (v["WIDTH"] != "") print v["X"], v["Y"], v["WIDTH"], v["HEIGHT"] }'
}

# e2e_windows PID: "ID WIDTHxHEIGHT" for each mapped top-level window of PID.
e2e_windows()
{
    local id width height
    for id in $(xdotool search --onlyvisible --maxdepth 1 --pid "$1" 2>/dev/null); do
        read -r _ _ width height < <(e2e_geometry "$id") && echo "$id ${width}x$height"
    done
}

# e2e_window_of PID SIZE: the id of a mapped top-level window of PID whose size is SIZE (WIDTHxHEIGHT);
# SIZE "popup" means any size but those of the program's own windows (main, compact main, loading
# window, coupon prompt), i.e. the kit's popups and the message box.
e2e_window_of()
{
    local pid=$1 size=$2 id got
    while read -r id got; do
        if [[ $size == popup ]]; then
            case $got in 1065x842 | 826x708 | 400x300 | 376x75) continue ;; esac
            echo "$id"
            return 0
        fi
        [[ $got == "$size" ]] && echo "$id" && return 0
    done < <(e2e_windows "$pid")
    return 1
}

e2e_has_window_of()
{
    e2e_window_of "$@" >/dev/null
}

e2e_lacks_window_of()
{
    ! e2e_window_of "$@" >/dev/null
}
