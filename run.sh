#!/usr/bin/env bash
# Sets up, builds, publishes the sample catalogue, starts the local data host and then the program.
# The data host stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup.sh

echo "== build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"

served=build/release/served
echo "== data host on http://127.0.0.1:8790/ serving $served"
build/release/tools/datahost/quvanto-datahost --root "$served" --port 8790 &
datahost=$!
trap 'kill "$datahost" 2>/dev/null || true' EXIT
sleep 0.5

echo "== quvanto"
build/release/quvanto
