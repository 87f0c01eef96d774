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

# The achieved clock: exact for the default timing; a clock no table lists is warned about on stderr.
out=$("$tqx" timing show "$default" 2>"$work/err") || fail "show (achieved clock)"
expect_contains "$out" "achieved 148.5 MHz (60 Hz) from VCLKM entry 297,2,1,1,20" "show: achieved clock"
[ ! -s "$work/err" ] || fail "show warned about the default timing: $(cat "$work/err")"
cp "$default" "$work/off.tqx"
"$tqx" timing set "$work/off.tqx" SysClock=173 || fail "set SysClock=173"
"$tqx" timing show "$work/off.tqx" >/dev/null 2>"$work/err" || fail "show of an unlisted clock"
expect_contains "$(cat "$work/err")" "warning: TQX-03 (VCLK table, not listed, fallback values) for the requested 173 MHz: makes 5.520833333 MHz" "show: fallback warning"
expect_contains "$(cat "$work/err")" "warning: other boards (VCLKM table, not listed, fallback values) for the requested 173 MHz: makes no clock" "show: no clock"
json=$("$tqx" timing show --json "$work/off.tqx" 2>/dev/null) || fail "show --json (achieved clock)"
expect_contains "$json" '"achievedMHz": null' "show --json: no clock"

# tqx timing new and modes.
"$tqx" timing new "$work/rb.tqx" --mode 1920x1080@60 --standard cvt-rb >/dev/null 2>&1 || fail "new"
expect_contains "$(cat "$work/rb.tqx")" "VCLKM19=138.5" "new adds the clock"
expect_contains "$(cat "$work/rb.tqx")" "TXCLK7_VAL=99,1,9,40,1" "new keeps the clock tables"
expect_error "exists; --force replaces it" timing new "$work/rb.tqx" --mode 1280x720@60
expect_error "is interlaced" timing new "$work/i.tqx" --mode 1920x1080@50 --interlaced
expect_error "not in the DMT table" timing new "$work/x.tqx" --mode 2560x1440@60 --standard dmt
expect_error "multiples of 60 Hz" timing new "$work/x.tqx" --mode 1920x1080@50 --standard cvt-rb
expect_error "is not a mode" timing new "$work/x.tqx" --mode 1920by1080
[ ! -e "$work/x.tqx" ] || fail "a refused new wrote a file"
modes=$("$tqx" timing modes --standard cta) || fail "modes"
expect_contains "$modes" "3840x2160@60       CTA-861 VIC 97" "modes"
expect_contains "$("$tqx" timing modes --json)" '"mode": "1920x1080i@50"' "modes --json"
# The document is indented; compare one entry without its layout.
expect_contains "$(printf '%s' "$all" | tr -d ' \n')" '"registers":[36,1,33,40,4],"modelFrequency":148.5,"locks":true' "clocks --json"

printf '[TQXGenerator]\nVCLK0=27\nVCLK0_VAL=7,8\n' >"$work/partial.tqx"
expect_contains "$("$tqx" timing clocks "$work/partial.tqx" --table VCLK)" "7,8,-,-,-" "clocks with a partial register text"

"$tqx" timing show --help >/dev/null || fail "show --help"
[ "$failures" -eq 0 ] && echo "all tqx timing checks passed"
exit "$failures"
