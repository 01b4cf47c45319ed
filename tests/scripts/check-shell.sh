#!/bin/bash
# Every shell script of the project parses (bash -n) and passes ShellCheck
# with the project's .shellcheckrc. Lists what it checked.
# Usage: check-shell.sh SOURCE_DIR
set -u
root=$1
# shellcheck source=tests/scripts/support.sh
. "$(dirname "$0")/support.sh"
command -v shellcheck >/dev/null || { echo "check-shell: shellcheck is missing (scripts/setup.sh installs it)"; exit 1; }

scripts=()
while IFS= read -r -d '' file; do
  scripts+=("$file")
done < <(cd "$root" && find . \( -name .git -o -name 'build*' -o -name corpus -o -name regressions \) -prune -o \
  -type f \( -name '*.sh' -o -name '*.sh.in' -o -path ./.ci/run \) -print0 | sort -z)
[ ${#scripts[@]} -ge 10 ] || fail "only ${#scripts[@]} scripts found under $root"

cd "$root" || exit 1
for script in "${scripts[@]}"; do
  if ! errors=$(bash -n "$script" 2>&1); then
    fail "bash -n $script: $errors"
  fi
done
pass "bash -n: ${#scripts[@]} scripts"
if ! findings=$(shellcheck -x -f gcc "${scripts[@]}" 2>&1); then
  fail "ShellCheck:"
  printf '%s\n' "$findings"
else
  pass "ShellCheck: ${#scripts[@]} scripts, nothing found"
fi
finish check-shell
