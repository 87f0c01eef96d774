#!/usr/bin/env bash
# Writes the bash completion of tqx and tqx-boardsim: the subcommands and options are read from the
# programs' own --help, so the completion always knows what the programs accept; the value and file-type
# rules come from completion/tqx.bash.in.
# Usage: make_completion.sh TQX TQX_BOARDSIM TEMPLATE OUTPUT
set -euo pipefail
tqx=$1 boardsim=$2 template=$3 out=$4

subcommands() {
  "$tqx" "$@" --help | awk '/^Subcommands:/ { f = 1; next } f && /^  [a-z]/ { print $1 } f && /^$/ { f = 0 }'
}
# Long options of one help text; "V" marks those that take a value (CLI11 prints a type after them).
options() {
  awk '/^Options:/ { f = 1; next }
       f && /^$/ { f = 0 }
       f && match($0, /^  (-[a-zA-Z],)?--[a-z0-9-]+/) {
         head = substr($0, RSTART, RLENGTH); sub(/^  (-[a-zA-Z],)?/, "", head)
         rest = substr($0, RSTART + RLENGTH)
         print head (rest ~ /^ [A-Z]+([:= ]|$)/ ? " V" : "")
       }'
}
emit_command() { # words of the command path; the tables' keys start with "tqx" (bash has no empty key)
  local key="tqx${1:+ $*}" help all="" valued="" name flag sub
  help=$("$tqx" "$@" --help)
  while read -r name flag; do
    all+="$name "
    [ "$flag" = V ] && valued+="$name "
  done < <(options <<<"$help")
  printf '_tqx_options[%q]=%q\n_tqx_valued[%q]=%q\n' "$key" "${all% }" "$key" "${valued% }"
  local subs
  subs=$(subcommands "$@" | tr '\n' ' ')
  printf '_tqx_commands[%q]=%q\n' "$key" "${subs% }"
  for sub in $subs; do
    emit_command "$@" "$sub"
  done
}

{
  echo '# bash completion of tqx and tqx-boardsim (made by the build from the programs'"'"' --help).'
  echo 'declare -gA _tqx_commands=() _tqx_options=() _tqx_valued=()'
  emit_command
  sim_help=$("$boardsim" --help)
  printf '_tqx_boardsim_options=%q\n' "$(options <<<"$sim_help" | awk '{ print $1 }' | tr '\n' ' ')"
  printf '_tqx_boardsim_valued=%q\n' "$(options <<<"$sim_help" | awk '$2 == "V" { print $1 }' | tr '\n' ' ')"
  # The board kinds are the quoted names in the --kind help.
  printf '_tqx_board_kinds=('
  grep -- '--kind' <<<"$sim_help" | grep -o '"[^"]*"' | tr '\n' ' '
  printf ')\n'
  cat "$template"
} >"$out.tmp"
mv "$out.tmp" "$out"
