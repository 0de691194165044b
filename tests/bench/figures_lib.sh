# The start every figures script shares; source it, then call
#   figures_start NAME "SECTION..." BUILD_NAME PORT [BUILD_DIR] [SECTION...]
# NAME names the script in its messages; SECTION... are the sections it knows, all wanted by default;
# BUILD_NAME is the folder under build/ of the script's own Release build and PORT its data host's port,
# used when no BUILD_DIR is given (the first argument then names a section, or there is none). The
# program's data host address is compiled in, so the figures need a build of their own on a port of their
# own (never 8790, which the end-to-end suite needs); a BUILD_DIR given must be a Release build configured
# that way.
#
# Afterwards: source_root, sections, e2e_build, host_url, port and e2e_tmp (removed at exit) are set,
# wanted SECTION tells whether a section was asked for, cache_value NAME reads the build's CMake cache,
# the host helpers below and release_build work, and the end-to-end helpers of tests/e2e/lib.sh are loaded.

source_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

wanted()
{
    [[ " ${sections[*]} " == *" $1 "* ]]
}

cache_value()
{
    sed -n "s/^$1:[A-Z]*=//p" "$e2e_build/CMakeCache.txt"
}

# start_host COMMAND...: a data host whose request log goes to $e2e_tmp/requests, once it says it is
# serving. Sets datahost_pid.
start_host()
{
    : >"$e2e_tmp/requests"
    "$@" >/dev/null 2>"$e2e_tmp/requests" &
    datahost_pid=$!
    e2e_pids+=("$datahost_pid")
    e2e_wait_for 5000 grep -q 'serving' "$e2e_tmp/requests"
}

# start_datahost ROOT: the build's data host serving the folder ROOT.
start_datahost()
{
    start_host "$e2e_build/tools/datahost/quvanto-datahost" --root "$1" --port "$port"
}

# picture_requests [NAME]: the pictures (named NAME...) the host has been asked for so far.
picture_requests()
{
    grep -c "GET /pictures/${1:-}" "$e2e_tmp/requests" || true
}

# release_build DIR HOST_URL TARGET...: the TARGETs built in DIR, a Release build of the sources whose data
# host and hit counter are at HOST_URL ("http://HOST:PORT/").
release_build()
{
    cmake -S "$source_root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUVANTO_BUILD_BENCHMARKS=OFF \
        "-DQUVANTO_DATA_HOST_URL=$2" "-DQUVANTO_COUNTER_URL=${2}count/count.asp?id=1&sx=1&ys=43" >/dev/null
    cmake --build "$1" -j 4 --target "${@:3}" >/dev/null
}

figures_start()
{
    local name=$1 known=$2 build_name=$3 default_port=$4 section binary
    shift 4
    # A first argument that names a section asks for the script's own build.
    if (($# > 0)) && [[ ! -d $1 && " $known " == *" $1 "* ]]; then
        set -- "" "$@"
    fi
    read -ra sections <<<"$known"
    if (($# > 1)); then
        sections=("${@:2}")
        for section in "${sections[@]}"; do
            [[ " $known " == *" $section "* ]] || {
                echo "usage: tests/bench/$name.sh [BUILD_DIR] [${known// /|} ...]" >&2
                exit 2
            }
        done
    fi
    if [[ -z ${1:-} ]]; then
        e2e_build="$source_root/build/$build_name"
        echo "== Release build in $e2e_build, data host on 127.0.0.1:$default_port"
        release_build "$e2e_build" "http://127.0.0.1:$default_port/" quvanto quvanto-datahost quvanto-publish
    else
        e2e_build=$(cd "$1" && pwd)
    fi

    host_url=$(cache_value QUVANTO_DATA_HOST_URL)
    port=$(sed -n 's|^http://127\.0\.0\.1:\([0-9]*\)/.*$|\1|p' <<<"$host_url")
    if [[ -z $port || $port == 8790 ]]; then
        echo "$name: $e2e_build serves from '$host_url'; it needs a build whose data host is" \
            "http://127.0.0.1:PORT/ with a PORT other than 8790" >&2
        exit 1
    fi
    for binary in quvanto tools/datahost/quvanto-datahost tools/publish/quvanto-publish; do
        [[ -x $e2e_build/$binary ]] || {
            echo "$name: $e2e_build/$binary is missing: build the project first" >&2
            exit 1
        }
    done
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        echo "$name: 127.0.0.1:$port is in use by another process" >&2
        exit 1
    fi

    e2e_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quvanto-$name.XXXXXX")
    trap 'e2e_cleanup; rm -rf "$e2e_tmp"' EXIT
    trap 'exit 130' INT TERM
}

source "$source_root/tests/e2e/lib.sh"
