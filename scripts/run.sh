#!/usr/bin/env bash
# Installs what is needed, builds, starts a simulated TQX-03 board and opens TQXGenerator on it with the
# generated demo clip (1080p UYVY colour bars with a moving marker and the frame number) and the board
# selected. Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) or without the Qt programs, it
# says so and plays the same clip headless with `tqx play` instead, with a progress line.
# A file given as the first argument is opened instead of the demo clip, and so is a test pattern
# ("pattern:colorbars100"). TQX_RUN_KIND picks another
# board kind (for example "TQX-03-MIPI"); TQX_RUN_SECONDS is the headless play time (default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF
bin=$root/build/bin

# The working folder keeps the player options and the demo clip between runs.
rundir=$root/build/run
mkdir -p "$rundir"
simdir=$(mktemp -d)
trap 'kill "${sim_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$simdir"' EXIT
socket=$simdir/board.sock
"$bin/tqx-boardsim" --kind "${TQX_RUN_KIND:-TQX-03}" --socket "$socket" --output-log "$simdir/output.log" &
sim_pid=$!
for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
export TQX_BOARD_SIM=$socket
"$bin/tqx" board list

if [ $# -ge 1 ]; then
  case $1 in
    pattern:*) clip=$1 ;; # a test pattern (docs/test-patterns.md) names no file
    *) clip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") ;;
  esac
else
  clip=$rundir/demo.frm
  [ -f "$clip" ] || "$bin/tqx" demo-clip "$clip"
fi

# set_ini_key FILE KEY VALUE: sets KEY in the [TQXGenerator] section of an INI file, keeping the rest.
set_ini_key() {
  local file=$1 key=$2 value=$3
  if [ ! -f "$file" ] || ! grep -qi '^\[TQXGenerator\]' "$file"; then
    printf '[TQXGenerator]\n' >> "$file"
  fi
  if grep -qi "^$key=" "$file"; then
    sed -i "s/^$key=.*/$key=$value/I" "$file"
  else
    sed -i "/^\[TQXGenerator\]/I a $key=$value" "$file"
  fi
}

if [ $# -eq 0 ]; then
  # The demo clip is UYVY, the options' default picture type; a picture type chosen earlier in
  # File Option would show it in false colours.
  set_ini_key "$rundir/TQXGenerator.ini" PictureType 2
fi

gui=yes
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): playing the clip headless with tqx play"
  gui=no
elif [ ! -x "$bin/TQXGenerator" ]; then
  echo "run.sh: TQXGenerator is not built (no Qt 6?): playing the clip headless with tqx play"
  gui=no
fi

if [ "$gui" = yes ]; then
  # The simulated board is selected through the window settings beside the program.
  id_hex=$("$bin/tqx" board list --json | grep -o '"deviceId": "[0-9A-Fa-f]*"' | head -n 1 | grep -o '[0-9A-Fa-f]*"$' |
    tr -d '"')
  [ -n "$id_hex" ] && set_ini_key "$bin/TQXGenerator.ini" SelectDeviceID $((16#$id_hex))
  cd "$rundir"
  "$bin/TQXGenerator" "$clip"
else
  cd "$rundir"
  if [ $# -ge 1 ]; then
    "$bin/tqx" play "$clip" --loop --seconds "${TQX_RUN_SECONDS:-10}"
  else
    "$bin/tqx" play "$clip" --picture-type 2 --loop --seconds "${TQX_RUN_SECONDS:-10}"
  fi
  echo "frames output by the board: $(wc -l < "$simdir/output.log")"
fi
