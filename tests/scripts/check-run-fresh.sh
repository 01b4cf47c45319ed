#!/bin/bash
# A newcomer's first scripts/run.sh, in a build folder of its own made from
# nothing:
#   - it says before building that a first run takes about a minute, and
#     builds the plugin and the stand-in, nothing else (no test program, no
#     benchmark);
#   - a second run.sh while that note runs is refused at once, before any
#     setup or build, in one line that points to --quit;
#   - --quit ends the note, which saves.
# Runs on the display of the test run (DISPLAY); without one it is skipped
# (exit 77). Cleans up on every path.
# Usage: check-run-fresh.sh SOURCE_DIR BUILD_DIR
set -u
root=$1
built=$2
# shellcheck source=tests/scripts/support.sh
. "$(dirname "$0")/support.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "check-run-fresh: SKIPPED: needs the display of a test run (DISPLAY is not set)"
  exit 77
fi

work=$built/tests/scripts/fresh
export JOTLET_BUILD_DIR=$work
unset JOTLET_NO_BUILD
run=$root/scripts/run.sh
log=$built/tests/scripts/fresh.log
if [ -d "$work" ]; then
  endSession "$work/wineprefix-run"
  rm -rf "$work"
fi

note_pid=
cleanUp() {
  if [ -n "$note_pid" ] && kill -0 "$note_pid" 2>/dev/null; then
    timeout 60 "$run" --quit >/dev/null 2>&1
    # A run.sh still building: its whole process group goes.
    kill -0 "$note_pid" 2>/dev/null && kill -TERM -- "-$note_pid" 2>/dev/null
    wait "$note_pid" 2>/dev/null
  fi
  endSession "$work/wineprefix-run"
}
trap cleanUp EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- the first run ----
# In a process group of its own, so that a failed check ends its build too.
setsid "$run" >"$log" 2>&1 </dev/null &
note_pid=$!
if ! waitForNote "$note_pid"; then
  fail "the note did not start: $(tail -n 20 "$log")"
  exit 1
fi
pass "the first run.sh in a fresh build folder started the note"

said=$(grep -n 'a first run .* about a minute' "$log" | head -n 1 | cut -d: -f1)
built_at=$(grep -n '^build: ' "$log" | head -n 1 | cut -d: -f1)
if [ -z "$said" ] || [ -z "$built_at" ] || [ "$said" -gt "$built_at" ]; then
  fail "run.sh did not say before building that a first run takes about a minute: $(head -n 5 "$log")"
else
  pass "run.sh said before building that a first run takes about a minute"
fi
for program in bin/jotlet.dll bin/blackbox.exe; do
  [ -f "$work/$program" ] || fail "run.sh did not build $program"
done
# Every other program the project builds (the tests, the benchmark); CMake's
# own probes of the compilers do not count.
others=$(cd "$work" && find . -type f \( -name '*.exe' -o -name '*.dll' \) ! -path './bin/*' ! -path './wineprefix*' ! -path './CMakeFiles/*' |
  sort | tr '\n' ' ')
if [ -n "$others" ]; then
  fail "run.sh built more than the plugin and the stand-in: $others"
else
  pass "run.sh built only bin/jotlet.dll and bin/blackbox.exe"
fi

# ---- a second run.sh ----
within 60 "$run"
expectAnswer "a second run.sh" 4 "a note already runs"
lines=$(printf '%s\n' "$output" | grep -c .)
[ "$lines" -eq 1 ] || fail "the refusal is $lines lines, not one: $output"
printf '%s\n' "$output" | grep -qF -- "scripts/run.sh --quit" || fail "the refusal does not point to --quit: $output"

# ---- --quit ----
within 60 "$run" --quit
expectAnswer "run.sh --quit" 0 ""
note_status=0
wait "$note_pid" || note_status=$?
note_pid=
[ $note_status -eq 0 ] || fail "the note's run.sh ended with $note_status: $(tail -n 5 "$log")"
grep -q "memo and settings are saved" "$log" || fail "run.sh did not say the note saved: $(tail -n 5 "$log")"
[ -f "$work/bin/jotlet.rc" ] || fail "the note wrote no jotlet.rc at its quit"

finish check-run-fresh
