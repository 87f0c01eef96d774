#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on a simulated board: a TQX-03 board simulator
# is started, and the headless player programs it with the default timing file (1920 x 1080 at 60 Hz)
# and plays a generated 1080p YUV 4:2:2 clip on it in a loop, with a progress line.
# TQX_RUN_KIND picks another board kind (for example "TQX-03-MIPI"), TQX_RUN_SECONDS the play time,
# and a file given as the first argument is played instead of the generated clip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF
bin=$root/build/bin

workdir=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$workdir"' EXIT
socket=$workdir/board.sock
"$bin/tqx-boardsim" --kind "${TQX_RUN_KIND:-TQX-03}" --socket "$socket" --output-log "$workdir/output.log" &
sim_pid=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
export TQX_BOARD_SIM=$socket

"$bin/tqx" board list
"$bin/tqx" board info

if [ $# -ge 1 ]; then
  "$bin/tqx" play "$1" --loop --seconds "${TQX_RUN_SECONDS:-10}"
else
  clip=$workdir/clip.raw
  head -c $((1920 * 1080 * 2 * 8)) /dev/urandom > "$clip"  # eight distinct 1080p YUY2 frames
  "$bin/tqx" play "$clip" --raw 1920,1080,16,0,0 --loop --seconds "${TQX_RUN_SECONDS:-10}"
fi
echo "frames output by the board: $(wc -l < "$workdir/output.log")"
