#!/usr/bin/env bash
# Builds the Debian packages from this build tree and inspects them: file lists, dependencies, the udev
# reload on installation, lintian (when installed), and the programs running from an unpacked copy.
# Usage: package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
lib=$work/out/libtqx09usb30_${version}_$(dpkg --print-architecture).deb
programs=$work/out/tqx_${version}_$(dpkg --print-architecture).deb
[ -f "$lib" ] && [ -f "$programs" ] || fail "packages missing: $(ls "$work/out")"

contains() { # package, then extended regular expressions of paths it must hold
  local package=$1 list
  shift
  list=$(dpkg-deb -c "$package" | awk '{ print $6 }')
  for path in "$@"; do
    grep -qE "^\\./usr/$path\$" <<<"$list" || fail "$(basename "$package") lacks $path"
  done
}
contains "$lib" 'lib/(.*/)?libTQX09USB30\.so\.1' 'include/TQX09USB30/TQXControlMin\.h' \
  'lib/(.*/)?pkgconfig/TQX09USB30\.pc' 'lib/(.*/)?cmake/TQX09USB30/TQX09USB30Config\.cmake' \
  'share/tqx/TQXGenerator\.tqx' 'share/doc/libtqx09usb30/copyright'
contains "$programs" 'bin/tqx' 'bin/tqx-boardsim' 'lib/udev/rules\.d/60-tqx-board\.rules' \
  'share/mime/packages/tqx\.xml' 'share/doc/tqx/copyright'
[ -x "$build/bin/TQXGenerator" ] && contains "$programs" 'bin/TQXGenerator' 'bin/ParaTimer' \
  'share/applications/org\.tqx\.TQXGenerator\.desktop' 'share/metainfo/org\.tqx\.TQXGenerator\.metainfo\.xml'
[ -f "$build/man/tqx.1.gz" ] && contains "$programs" 'share/man/man1/tqx\.1\.gz' 'share/man/man1/tqx-boardsim\.1\.gz'
[ -f "$build/completion/tqx" ] && contains "$programs" 'share/bash-completion/completions/tqx'
if dpkg-deb -c "$programs" | awk '{ print $6 }' | grep -q 'TQXGenerator\.tqx$'; then
  fail "the programs' package carries a timing file"
fi

# Dependencies computed from the binaries, and the programs tied to their own library version.
depends=$(dpkg-deb -f "$programs" Depends)
for dep in "libtqx09usb30 (= $version)" "libc6"; do
  grep -qF "$dep" <<<"$depends" || fail "tqx does not depend on $dep: $depends"
done
grep -qF "libusb-1.0-0" <<<"$(dpkg-deb -f "$lib" Depends)" || fail "the library does not depend on libusb"
dpkg-deb --ctrl-tarfile "$programs" | tar -xO ./postinst | grep -q "udevadm control --reload-rules" ||
  fail "installing does not reload the udev rules"

if command -v lintian >/dev/null; then
  lintian --fail-on error "$lib" "$programs" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; exit 1; }
fi

# An unpacked copy runs, and counts as installed.
dpkg-deb -x "$lib" "$work/root"
dpkg-deb -x "$programs" "$work/root"
[ "$("$work/root/usr/bin/tqx" --version)" = "tqx $version" ] || fail "the unpacked tqx does not run"
HOME=$work/home "$work/root/usr/bin/tqx" paths --json | grep -q '"layout": "installed"' ||
  fail "the unpacked copy is not seen as installed"
echo "packages built and inspected"
