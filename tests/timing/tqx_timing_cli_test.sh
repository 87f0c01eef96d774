#!/usr/bin/env bash
# tqx timing show|set|clocks on the default timing file and on bad input: output, files and exit codes.
# Usage: tqx_timing_cli_test.sh TQX DEFAULT_TIMING_FILE
set -uo pipefail
tqx=$1
default=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_contains() { grep -qF -- "$2" <<<"$1" || fail "$3: expected '$2' in: $1"; }
# Runs tqx expecting failure: non-zero exit, exactly one line on stderr containing $1.
expect_error() {
  local wanted=$1; shift
  local err
  if err=$("$tqx" "$@" 2>&1 >/dev/null); then fail "tqx $* succeeded"; return; fi
  [ "$(wc -l <<<"$err")" -eq 1 ] || fail "tqx $*: more than one error line: $err"
  expect_contains "$err" "$wanted" "tqx $*"
}

out=$("$tqx" timing show "$default") || fail "show on the default file"
expect_contains "$out" "SysClock             148.5" "show"
expect_contains "$out" "MIPIDataRate         891." "show"
expect_contains "$out" "8BITOUTMODE          0" "show"
expect_contains "$out" "StructSize           4416" "show"
expect_contains "$out" "Frame rate (Hz)      60" "show"
expect_contains "$out" "  TQX-03             1920" "show"
[ "$(grep -c '^[A-Za-z0-9_]* *-\?[0-9]' <<<"$out")" -ge 70 ] || fail "show lists all 69 keys and StructSize"

json=$("$tqx" timing show --json "$default") || fail "show --json"
expect_contains "$json" '"SysClock": 148.5' "show --json"
expect_contains "$json" '"fps": 60.0' "show --json"
expect_contains "$json" '"LZK-01 DSI": 1920' "show --json"

cp "$default" "$work/t.tqx"
"$tqx" timing set "$work/t.tqx" sysclock=74.25 BlankCode=0xFFFF0000 VSPP=1234 MIPIDataRate=0.05 ||
  fail "set"
text=$(cat "$work/t.tqx")
expect_contains "$text" "SysClock=74.25" "set"
expect_contains "$text" "BlankCode=-65536" "set"
expect_contains "$text" "VSPP=1234" "set"
expect_contains "$text" "MIPIDataRate=5.e-002" "set"
expect_contains "$text" "VCLK1_VAL=57,2,53,60,20" "set keeps the clock tables"
[ "$(grep -c '' "$work/t.tqx")" -eq "$(grep -c '' "$default")" ] || fail "set changed the number of lines"

cp "$work/t.tqx" "$work/before.tqx"
expect_error "unknown timing key 'NoSuchKey'" timing set "$work/t.tqx" PicWidth=1 NoSuchKey=1
expect_error "not a 32-bit integer" timing set "$work/t.tqx" PicWidth=12abc
expect_error "not a 32-bit integer" timing set "$work/t.tqx" PicWidth=2147483648
expect_error "not a number" timing set "$work/t.tqx" SysClock=fast
expect_error "expected KEY=VALUE" timing set "$work/t.tqx" PicWidth
cmp -s "$work/t.tqx" "$work/before.tqx" || fail "a rejected set changed the file"

expect_error "cannot read timing file" timing show "$work/missing.tqx"
expect_error "cannot read timing file" timing set "$work/missing.tqx" PicWidth=1
expect_error "cannot read timing file" timing clocks "$work"
expect_error "cannot write timing file" timing set --create "$work/no/such/dir.tqx" PicWidth=1
"$tqx" timing set --create "$work/new.tqx" PicWidth=800 || fail "set --create"
expect_contains "$(cat "$work/new.tqx")" "SysClock=27." "set --create starts from the defaults"

clocks=$("$tqx" timing clocks "$default" --table TXCLK) || fail "clocks"
expect_contains "$clocks" "TXCLK (15 entries, Mbps)" "clocks"
expect_contains "$clocks" "TXCLK7     891            99,1,9,40,1 " "clocks"
expect_error "unknown clock table" timing clocks "$default" --table XCLK
all=$("$tqx" timing clocks --json "$default") || fail "clocks --json"
expect_contains "$all" '"VCLKM": [' "clocks --json"
# The document is indented; compare one entry without its layout.
expect_contains "$(printf '%s' "$all" | tr -d ' \n')" '"registers":[36,1,33,40,4],"modelFrequency":148.5,"locks":true' "clocks --json"

printf '[TQXGenerator]\nVCLK0=27\nVCLK0_VAL=7,8\n' >"$work/partial.tqx"
expect_contains "$("$tqx" timing clocks "$work/partial.tqx" --table VCLK)" "7,8,-,-,-" "clocks with a partial register text"

"$tqx" timing show --help >/dev/null || fail "show --help"
[ "$failures" -eq 0 ] && echo "all tqx timing checks passed"
exit "$failures"
