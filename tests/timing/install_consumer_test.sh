#!/usr/bin/env bash
# Installs the board library's component into a temporary prefix and builds and runs programs against it.
# Usage: install_consumer_test.sh CMAKE BUILD_DIR CONSUMER_SOURCE_DIR CXX_COMPILER
set -euo pipefail
cmake=$1 build=$2 source=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cmake" --install "$build" --prefix "$work/prefix" --component TQX09USB30 >/dev/null
for f in include/TQX09USB30/TQXSettingHelper.h include/TQX09USB30/TQXSettingInfo.h include/TQX09USB30/Export.h \
         share/tqx/TQXGenerator.tqx; do
  [ -f "$work/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
pc=$(find "$work/prefix" -name TQX09USB30.pc)
[ -n "$pc" ] || { echo "no pkg-config file"; exit 1; }

# Run the consumers from the same environment CI has (no sanitizer flags from the outer build).
env -u CXXFLAGS -u LDFLAGS PKG_CONFIG_PATH="$(dirname "$pc")" \
  "$cmake" -S "$source" -B "$work/consumer" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_RPATH="$(dirname "$(dirname "$pc")")" >/dev/null
"$cmake" --build "$work/consumer" >/dev/null
for program in consumer_cmake consumer_pkgconfig; do
  out=$("$work/consumer/$program" "$work/prefix/share/tqx/TQXGenerator.tqx")
  [ "$out" = "loaded 0 fps 60 width 1920 pclk0 36" ] || { echo "$program: $out"; exit 1; }
done
echo "installed library, headers, CMake package and pkg-config file work"
