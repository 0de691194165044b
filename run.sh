#!/usr/bin/env bash
# Sets up, builds, publishes the sample catalogue, starts the local data host and then the program.
# The data host stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run.sh: no desktop to show the program on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "        Run it from a desktop session, or on a virtual display: xvfb-run -s '-screen 0 1920x1080x24' ./run.sh" >&2
    exit 1
fi

port_open()
{
    (exec 3<>/dev/tcp/127.0.0.1/8790) 2>/dev/null
}
# The program's data host address is fixed at build time: it needs this port for its data host.
if port_open; then
    echo "run.sh: 127.0.0.1:8790 is already in use; stop the program that listens there first." >&2
    exit 1
fi

echo "== build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

served=build/release/served
echo "== data host on http://127.0.0.1:8790/ serving $served"
build/release/tools/datahost/quvanto-datahost --root "$served" --port 8790 &
datahost=$!
trap 'kill "$datahost" 2>/dev/null || true' EXIT
for _ in {1..50}; do
    port_open && break
    sleep 0.1
done
if ! kill -0 "$datahost" 2>/dev/null || ! port_open; then
    echo "run.sh: the data host did not start on 127.0.0.1:8790" >&2
    exit 1
fi

echo "== quvanto"
build/release/quvanto
