#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on a simulated board: a TQX-03 board simulator is
# started, found, programmed with the default timing file, and its status and timing are shown.
# Set TQX_RUN_KIND to another board name (for example "TQX-03-MIPI") to simulate that kind instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF
bin=$root/build/bin
timing=$bin/TQXGenerator.tqx

workdir=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$workdir"' EXIT
socket=$workdir/board.sock
"$bin/tqx-boardsim" --kind "${TQX_RUN_KIND:-TQX-03}" --socket "$socket" &
sim_pid=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
export TQX_BOARD_SIM=$socket

"$bin/tqx" board list
"$bin/tqx" board info
"$bin/tqx" timing show "$timing"
"$bin/tqx" board program "$timing"
