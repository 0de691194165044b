#!/usr/bin/env bash
# Installs what the build, the program and the tests need (Debian 12), when something is missing.
# Installing needs root: run as root, or as a user who may use sudo.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
          libgtest-dev libgmock-dev libbenchmark-dev libboost-dev clang libclang-rt-14-dev fonts-wqy-microhei
          xdg-utils xvfb xauth trayer xdotool imagemagick x11-utils libx11-dev python3 curl zlib1g-dev)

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

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    wait_for_package_locks
    "${sudo_cmd[@]}" apt-get update -qq
    wait_for_package_locks
    # Another install may take the lock between the check and apt-get: apt-get then waits out the rest.
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 1)) "${missing[@]}"
else
    echo "setup: every package is installed"
fi
