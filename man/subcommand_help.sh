#!/usr/bin/env bash
# Writes a help2man include file whose COMMANDS section holds the --help of every subcommand of a
# program, nested ones included, so that the manual page says exactly what the program says.
# Usage: subcommand_help.sh PROGRAM OUTPUT
set -euo pipefail
program_path=$1 out=$2
program=$(basename "$program_path")
export PATH="$(dirname "$program_path"):$PATH"

subcommands() {
  "$program" "$@" --help | awk '/^Subcommands:/ { inside = 1; next }
                               inside && /^  [a-z]/ { print $1 }
                               inside && /^$/ { inside = 0 }'
}

emit() {
  printf '.SS "%s %s"\n.nf\n' "$program" "$*"
  # Text lines only: backslashes and lines starting with a control character are escaped for roff.
  "$program" "$@" --help | sed -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  printf '.fi\n'
  local sub
  for sub in $(subcommands "$@"); do
    emit "$@" "$sub"
  done
}

{
  echo '[COMMANDS]'
  for sub in $(subcommands); do
    emit "$sub"
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
