#!/usr/bin/env bash
# The bash completion of tqx: command lines and what a tab offers after them, as a table.
# Usage: completion_test.sh COMPLETION_FILE
set -euo pipefail
completion=$1
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "bash-completion is not installed: nothing checked"; exit 0; }
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch clip.frm index.frmt movie.avi notes.txt timing.tqx picture.png options.ini

offered() { # the words of a command line, the last one being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local fn=_tqx
    [ "$1" = tqx-boardsim ] && fn=_tqx_boardsim
    "$fn" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
check() { # expected, then the command line
    local expected=$1
    shift
    local got
    got=$(offered "$@")
    if [ "$got" != "$expected" ]; then
        echo "after '$*': expected '$expected', got '$got'"
        failures=$((failures + 1))
    fi
}

check "board demo-clip info paths play remote render timing" tqx ""
check "clocks edit modes new set show" tqx timing ""
check "i2c-read i2c-write info" tqx board i
check "--help --version" tqx --
check "--timing" tqx play --t
check "--json" tqx paths --j
check "TXCLK VCLK VCLKM" tqx timing clocks --table ""
check "VCLKM" tqx timing clocks --table VCLKM
check "cvt cvt-rb cvt-rb2" tqx timing new --standard cvt
check "clip.frm index.frmt movie.avi" tqx info ""
check "clip.frm index.frmt movie.avi" tqx play --loop ""
check "timing.tqx" tqx timing show ""
check "timing.tqx" tqx play clip.frm --timing ""
check "options.ini" tqx render clip.frm --options ""
check "picture.png" tqx render clip.frm --png ""
check "clip.frm" tqx demo-clip ""
check "frame-info frame-mem-read0 frame-mem-read1 fx3" tqx board dump f
check "1 10 11 12 13 14 15 16" tqx render --picture-type 1
check "TQX-06 TQX-06\\ DSI" tqx-boardsim --kind TQX-06
check "--kind" tqx-boardsim --ki
[ "$failures" -eq 0 ] || exit 1
echo "completion offers what each command line takes"
