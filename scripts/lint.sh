#!/usr/bin/env bash
# lint.sh BUILD_DIR: layout check (clang-format) and static checks (clang-tidy) of the whole tree.
#
# Checked: the cores (platform/, boardlib/, boardsim/), the main program (generator/), the tool (tools/),
# the shared Qt layer (qtshared/) and the timing editors (timing_editors/); the layout check also covers
# the tests, benchmarks and fuzz targets.
# BUILD_DIR is a configured build tree with the Qt programs (it holds compile_commands.json and the
# generated Qt sources), e.g. from scripts/build.sh build-dev -DCMAKE_BUILD_TYPE=Debug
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
sources=(platform boardlib boardsim generator tools qtshared timing_editors)
tests=(tests bench fuzz)
status=0

echo "== clang-format"
mapfile -t files < <(git ls-files -- "${sources[@]}" "${tests[@]}" | grep -E '\.(cpp|h)$')
if ! "$format" --dry-run -Werror "${files[@]}"; then
  echo "lint: layout differs; run $format -i on the files above" >&2
  status=1
fi

echo "== clang-tidy"
# Sources as the build compiles them; their headers come in through HeaderFilterRegex.
rootPattern=$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The build's flags are GCC's; clang does not know some of its warning options.
"$runner" -p "$build" -j "$jobs" -quiet -clang-tidy-binary "$(command -v "$tidy")" \
  -extra-arg=-Wno-unknown-warning-option "^$rootPattern/(platform|boardlib|boardsim|generator|tools|qtshared|timing_editors)/" >"$log" 2>&1 || {
  tail -n 20 "$log" >&2
  status=1
}
sed -i 's/\x1b\[[0-9;]*m//g' "$log" # clang-tidy colours its output
# Findings count only in the project's own files: not in system headers (Qt's), not in headers that the
# build generates.
buildPattern=$(printf '%s' "$build" | sed 's/[][\.*^$+?(){}|]/\\&/g')
if grep -E "^$rootPattern/.*(warning|error):" "$log" | grep -vE "^$buildPattern/" >/dev/null; then
  grep -E -A3 "^$rootPattern/.*(warning|error):" "$log" | grep -vE "^$buildPattern/" >&2
  status=1
fi
if [ "$status" -eq 0 ]; then
  echo "lint: clean"
fi
exit "$status"
