#!/usr/bin/env bash
# Installs what the build, the program and the tests need (Debian 12), when something is missing.
# Installing needs root: run as root, or as a user who may use sudo.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-dev clang libclang-rt-14-dev fonts-wqy-microhei
          xdg-utils xvfb xauth trayer xdotool imagemagick x11-utils libx11-dev python3 curl zlib1g-dev strace)

# Another install (an unattended upgrade on a fresh machine, a second set-up) may hold the package
# manager's locks; this waits for them this long in all before it gives up.
lock_wait_seconds=600
package_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# True while a process holds one of the package manager's locks. apt and dpkg take fcntl locks, which
# flock cannot see; /proc/locks lists them by device (hex major:minor) and inode, for any user to read.
package_lock_held() {
    local lock major minor inode
    for lock in "${package_locks[@]}"; do
        read -r major minor inode < <(stat -c '%Hd %Ld %i' "$lock" 2>/dev/null) || continue
        grep -q " $(printf '%02x:%02x:%s' "$major" "$minor" "$inode") " /proc/locks && return 0
    done
    return 1
}

deadline=$((SECONDS + lock_wait_seconds))

wait_for_package_locks() {
    package_lock_held || return 0
    echo "setup: another install holds the package manager's lock; waiting for it to finish" \
         "(at most $((lock_wait_seconds / 60)) minutes in all)"
    while package_lock_held; do
        if ((SECONDS >= deadline)); then
            echo "setup: the package manager's lock is still held after $((lock_wait_seconds / 60)) minutes;" \
                 "giving up. Run ./scripts/setup.sh again once the other install has finished." >&2
            exit 1
        fi
        sleep 2
    done
    echo "setup: the package manager's lock is free; going on"
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# Runs one package step once the locks are free. Another install may take a lock between the wait and the
# step, and apt-get update does not wait for a lock at all: a step refused for a lock waits for the locks
# again and runs anew, within the same deadline. Any other failure ends set-up.
run_package_step() {
    local errors status
    errors=$(mktemp)
    for (( ; ; )); do
        wait_for_package_locks
        status=0
        "$@" 2>"$errors" || status=$?
        if ((status == 0)) || ! grep -q -e "Could not get lock" -e "Unable to lock" -e "Unable to acquire" "$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        echo "setup: another install took the package manager's lock first; waiting for it"
        if ((SECONDS >= deadline)); then
            cat "$errors" >&2
            rm -f "$errors"
            echo "setup: the package manager's lock is still held after $((lock_wait_seconds / 60)) minutes;" \
                 "giving up. Run ./scripts/setup.sh again once the other install has finished." >&2
            exit 1
        fi
        sleep 2
    done
}

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    run_package_step "${sudo_cmd[@]}" apt-get update -qq
    run_package_step "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends "${missing[@]}"
else
    echo "setup: every package is installed"
fi
