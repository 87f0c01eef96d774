#!/usr/bin/env bash
# Installs the whole suite into a temporary prefix whose program folder is then read-only, and uses it as
# an ordinary user: the timing file comes from the user's own copy of the shipped default.
# Usage: installed_copy_test.sh CMAKE BUILD_DIR BINDIR DATADIR
set -euo pipefail
cmake=$1 build=$2 bindir=$3 datadir=$4
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "$*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/$datadir/tqx/TQXGenerator.tqx" ] || fail "no shipped timing file"
[ ! -e "$prefix/$bindir/TQXGenerator.tqx" ] || fail "timing file installed beside the programs"
[ -f "$prefix/$datadir/mime/packages/tqx.xml" ] || fail "no file types"
if [ -x "$prefix/$bindir/TQXGenerator" ]; then
  for f in applications/org.tqx.TQXGenerator.desktop applications/org.tqx.ParaTimer.desktop \
           metainfo/org.tqx.TQXGenerator.metainfo.xml icons/hicolor/scalable/apps/org.tqx.TQXGenerator.svg; do
    [ -f "$prefix/$datadir/$f" ] || fail "not installed: $f"
  done
fi
if [ -f "$build/man/tqx.1.gz" ]; then
  for page in tqx tqx-boardsim; do
    [ -f "$prefix/$datadir/man/man1/$page.1.gz" ] || fail "manual page $page not installed"
  done
fi
if [ -f "$build/completion/tqx" ]; then
  for name in tqx tqx-boardsim; do
    [ -f "$prefix/$datadir/bash-completion/completions/$name" ] || fail "completion $name not installed"
  done
fi
chmod a-w "$prefix/$bindir"
shipped=$(cat "$prefix/$datadir/tqx/TQXGenerator.tqx")
tqx=$prefix/$bindir/tqx

# XDG_CONFIG_HOME unset: the user's folder is ~/.config/TQXGenerator. Looking makes nothing.
mkdir -p "$work/home"
paths=$(env -u XDG_CONFIG_HOME HOME="$work/home" "$tqx" paths --json)
grep -q '"layout": "installed"' <<<"$paths" || fail "not seen as installed: $paths"
user=$work/home/.config/TQXGenerator
grep -q "\"path\": \"$user/TQXGenerator.tqx\"" <<<"$paths" || fail "timing file not per user: $paths"
[ ! -e "$user" ] || fail "tqx paths made the user folder"

# First use copies the shipped default; a change goes into the user's copy only.
env -u XDG_CONFIG_HOME HOME="$work/home" "$tqx" timing show >/dev/null
[ "$(cat "$user/TQXGenerator.tqx")" = "$shipped" ] || fail "the user's copy differs from the shipped file"
[ -d "$user/scripts" ] || fail "no control scripts folder"
env -u XDG_CONFIG_HOME HOME="$work/home" "$tqx" timing set "$user/TQXGenerator.tqx" PicWidth=640 >/dev/null
env -u XDG_CONFIG_HOME HOME="$work/home" "$tqx" timing show --json | grep -q '"PicWidth": 640' ||
  fail "the default timing file is not the user's copy"
[ "$(cat "$prefix/$datadir/tqx/TQXGenerator.tqx")" = "$shipped" ] || fail "the shipped file changed"

# XDG_CONFIG_HOME set: the user's folder moves there.
XDG_CONFIG_HOME="$work/xdg" HOME="$work/home" "$tqx" timing show >/dev/null
[ -f "$work/xdg/TQXGenerator/TQXGenerator.tqx" ] || fail "XDG_CONFIG_HOME not followed"
echo "installed copy keeps the user's files in the user's folder"
