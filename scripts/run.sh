#!/usr/bin/env bash
# Installs what is needed, builds, and runs the main job on a simulated board.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF
bin=$root/build/bin
"$bin/tqx" timing show "$bin/TQXGenerator.tqx"
