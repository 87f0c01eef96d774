#!/usr/bin/env bash
# Checks the desktop entries, the software-centre description and the file types with their validators
# (each check runs when its validator is installed), and that a .frm file opens in TQXGenerator.
# Usage: desktop_files_test.sh DESKTOP_SOURCE_DIR DESKTOP_BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
checked=0

if command -v desktop-file-validate >/dev/null; then
  for f in "$source_dir"/*.desktop; do
    out=$(desktop-file-validate "$f" 2>&1) || { echo "$out"; exit 1; }
    # Hints are advice; warnings and errors are not accepted.
    if grep -E "(error|warning):" <<<"$out"; then exit 1; fi
  done
  checked=$((checked + 1))
fi

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$build_dir/org.tqx.TQXGenerator.metainfo.xml"
  checked=$((checked + 1))
fi

if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$source_dir/tqx-mime.xml" "$work/mime/packages/tqx.xml"
  update-mime-database "$work/mime" >/dev/null 2>&1
  for pair in 'application/x-tqx-frame *.frm' 'application/x-tqx-frame-index *.frmt' \
              'application/x-tqx-frame-index *.avit' 'application/x-tqx-timing *.tqx'; do
    read -r type glob <<<"$pair"
    awk -F: -v t="$type" -v g="$glob" '$2 == t && $3 == g { found = 1 } END { exit !found }' \
      "$work/mime/globs2" || { echo "no glob $glob for $type"; exit 1; }
  done
  checked=$((checked + 1))
fi

# The menu entries claim the types they open, so a file manager offers the right program.
grep -q '^MimeType=.*application/x-tqx-frame;' "$source_dir/org.tqx.TQXGenerator.desktop"
grep -q '^Exec=TQXGenerator %f$' "$source_dir/org.tqx.TQXGenerator.desktop"
for editor in ParaTimer RwpTimer MipiTimer DsiTimer Tqx06Timer; do
  grep -q '^MimeType=application/x-tqx-timing;$' "$source_dir/org.tqx.$editor.desktop"
  grep -q "^Exec=$editor %f\$" "$source_dir/org.tqx.$editor.desktop"
done
# Each icon a menu entry names is shipped.
for icon in $(sed -n 's/^Icon=//p' "$source_dir"/*.desktop | sort -u); do
  [ -f "$source_dir/icons/$icon.svg" ] || { echo "no icon $icon"; exit 1; }
done
echo "desktop files checked ($checked validators ran)"
