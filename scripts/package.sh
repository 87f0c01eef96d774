#!/usr/bin/env bash
# Builds the Debian packages (libtqx09usb30 and tqx) in BUILD-DIR (default build-deb), configured for
# the /usr prefix, and runs lintian over them when it is installed. The packages land in BUILD-DIR/packages.
# Usage: scripts/package.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
scripts/install-deps.sh
scripts/build.sh "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DTQX_BUILD_TESTS=OFF -DTQX_BUILD_BENCH=OFF
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB -B "$PWD/packages" >/dev/null)
rm -rf "$build/packages/_CPack_Packages"
ls "$build"/packages/*.deb
if command -v lintian >/dev/null; then
  # Errors fail the build; warnings are shown.
  lintian --fail-on error "$build"/packages/*.deb
fi
