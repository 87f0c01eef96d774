#!/usr/bin/env bash
# The manual pages: one for each program, each rendering without roff warnings, each naming its
# program's options as its --help does, and tqx's page holding every subcommand tqx lists.
# Usage: man_pages_test.sh MAN_DIR BIN_DIR PROGRAM...
set -euo pipefail
man_dir=$1 bin_dir=$2
shift 2
fail() { echo "$*"; exit 1; }
export PATH="$bin_dir:$PATH" QT_QPA_PLATFORM=offscreen

for program in "$@"; do
  page=$man_dir/$program.1.gz
  [ -f "$page" ] || fail "no manual page for $program"
  text=$(zcat "$page")
  if command -v groff >/dev/null; then
    warnings=$(groff -man -ww -z <<<"$text" 2>&1)
    [ -z "$warnings" ] || fail "$program: $warnings"
  fi
  grep -qi "^\\.TH \"\\?$program\"\\? " <<<"$text" || fail "$program: no title line"
  # Every long option the program's --help lists appears in the page (roff writes - as \-).
  for option in $("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" <<<"$text" || grep -qF -- "$option" <<<"$text" ||
      fail "$program: $option missing from the page"
  done
  version=$("$program" --version | head -1 | awk '{ print $2 }')
  grep -qF "$version" <<<"$text" || fail "$program: version $version missing"
done

if [[ " $* " == *" tqx "* ]]; then
  text=$(zcat "$man_dir/tqx.1.gz")
  for sub in $(tqx --help | awk '/^Subcommands:/ { f = 1; next } f && /^  [a-z]/ { print $1 } f && /^$/ { f = 0 }'); do
    grep -q "^\\.SS \"tqx $sub\"" <<<"$text" || fail "tqx $sub has no section"
    for nested in $(tqx "$sub" --help | awk '/^Subcommands:/ { f = 1; next } f && /^  [a-z]/ { print $1 } f && /^$/ { f = 0 }'); do
      grep -q "^\\.SS \"tqx $sub $nested\"" <<<"$text" || fail "tqx $sub $nested has no section"
    done
  done
fi
echo "manual pages of $# programs checked"
