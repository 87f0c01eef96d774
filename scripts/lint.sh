#!/usr/bin/env bash
# lint.sh BUILD_DIR: layout check (clang-format) and static checks (clang-tidy) of the cores.
#
# The cores are platform/, boardlib/ and boardsim/; the layout check also covers their tests.
# BUILD_DIR is a configured build tree (it holds compile_commands.json), e.g. from
#   scripts/build.sh build-dev -DCMAKE_BUILD_TYPE=Debug -DTQX_BUILD_GUI=OFF
# Exits non-zero on any layout difference or clang-tidy finding.
# Environment: CLANG_FORMAT, CLANG_TIDY, RUN_CLANG_TIDY (tool names), LINT_JOBS (parallel clang-tidy runs).
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: scripts/lint.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
format=${CLANG_FORMAT:-clang-format-14}
tidy=${CLANG_TIDY:-clang-tidy-14}
runner=${RUN_CLANG_TIDY:-run-clang-tidy-14}
jobs=${LINT_JOBS:-2}

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no compile_commands.json in $build; configure the build tree first" >&2
  exit 2
fi

cd "$root"
cores=(platform boardlib boardsim)
tests=(tests/platform tests/timing tests/board tests/boardsim)
status=0

echo "== clang-format"
mapfile -t files < <(git ls-files -- "${cores[@]}" "${tests[@]}" | grep -E '\.(cpp|h)$')
if ! "$format" --dry-run -Werror "${files[@]}"; then
  echo "lint: layout differs; run $format -i on the files above" >&2
  status=1
fi

echo "== clang-tidy"
# Sources of the cores as the build compiles them; their headers come in through HeaderFilterRegex.
rootPattern=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build's flags are GCC's; clang does not know some of its warning options.
"$runner" -p "$build" -j "$jobs" -quiet -clang-tidy-binary "$(command -v "$tidy")" \
  -extra-arg=-Wno-unknown-warning-option "^$rootPattern/(platform|boardlib|boardsim)/" >"$log" 2>&1 || {
  tail -n 20 "$log" >&2
  status=1
}
sed -i 's/\x1b\[[0-9;]*m//g' "$log" # clang-tidy colours its output
if grep -E '(warning|error):' "$log" >/dev/null; then
  grep -E -A3 '(warning|error):' "$log" >&2
  status=1
fi
if [ "$status" -eq 0 ]; then
  echo "lint: clean"
fi
exit "$status"
