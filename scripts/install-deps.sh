#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need. fonts-ipafont-gothic is
# a run-time need of the timing editors: their About entry and About box captions are Japanese text.
# desktop-file-utils, appstream and shared-mime-info validate the desktop files; help2man makes the man
# pages; bash-completion, dpkg-dev, fakeroot and lintian check the completion and build the packages;
# xcvt gives the `cvt` tool the standard-timing tests compare the CVT formulas with.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev libqt6svg6 libgl-dev libusb-1.0-0-dev libcli11-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  libhwy-dev nlohmann-json3-dev fonts-ipafont-gothic python3 clang-format clang-tidy
  desktop-file-utils appstream shared-mime-info help2man bash-completion dpkg-dev fakeroot lintian
  xcvt
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
