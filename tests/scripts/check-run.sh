#!/bin/bash
# What a user of scripts/run.sh meets, checked through the scripts themselves
# in a build folder of their own (copies of the built programs):
#   - a note started by run.sh keeps running, and saves what was typed at its
#     quit, while bench/run.sh starts and ends its own Wine session in the
#     same build folder;
#   - a second run.sh is refused and points to --quit;
#   - an over-long broadcast and a broadcast while the note has a box open
#     each come back at once with their exit code and message;
#   - --quit with the box still open ends the note, which saves;
#   - an unknown option, once the note has ended, comes back with its exit
#     code and message.
# Runs on the display of the test run (DISPLAY); without one it is skipped
# (exit 77). Cleans up on every path: the note is asked to quit, and what is
# left of the sessions this script started is ended.
# Usage: check-run.sh SOURCE_DIR BUILD_DIR
set -u
root=$1
built=$2
skipped=77
# shellcheck source=tests/scripts/support.sh
. "$(dirname "$0")/support.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "check-run: SKIPPED: needs the display of a test run (DISPLAY is not set)"
  exit $skipped
fi
command -v xdotool >/dev/null || { echo "check-run: xdotool is missing (scripts/setup.sh installs it)"; exit 1; }

work=$built/tests/scripts/build
export JOTLET_BUILD_DIR=$work JOTLET_NO_BUILD=1
run=$root/scripts/run.sh
logs=$work/logs
mkdir -p "$work/bin" "$work/bench" "$logs"
rm -f "$work/bin/"jotlet* "$logs/"*
if ! cp "$built/bin/blackbox.exe" "$built/bin/jotlet.dll" "$work/bin/" ||
  ! cp "$built/bench/blackbox.exe" "$work/bench/"; then
  echo "check-run: the programs are not built"
  exit 1
fi

note_pid=
cleanUp() {
  if [ -n "$note_pid" ] && kill -0 "$note_pid" 2>/dev/null; then
    timeout 60 "$run" --quit >/dev/null 2>&1
    kill -0 "$note_pid" 2>/dev/null && kill -TERM "$note_pid" 2>/dev/null
    wait "$note_pid" 2>/dev/null
  fi
  # Whatever of this script's sessions is still up (a note that would not
  # quit, a server lingering after its last program) ends here.
  endSession "$work/wineprefix-run"
  endSession "$work/wineprefix-bench"
}
trap cleanUp EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- a note started by run.sh ----
"$run" >"$logs/note.log" 2>&1 &
note_pid=$!
# The first run in this folder makes its Wine prefix; later ones start at once.
if ! waitForNote "$note_pid"; then
  fail "the note did not start: $(cat "$logs/note.log")"
  exit 1
fi
pass "run.sh started the note"

# Typed as a user types: the pointer puts the caret in the note's editor (the
# note opens at 10,10 with 120 x 80 pixels), the keys go through the X server.
typed="typed before the benchmark"
if ! { xdotool mousemove 60 45 click 1 && sleep 0.5 && xdotool type --delay 30 "$typed"; }; then
  fail "xdotool could not type"
fi
within 30 "$run" --broadcast "@JotletWidthSize 157"
expectAnswer "a command to the note" 0 ""

# ---- another script's Wine session in the same build folder ----
within 240 "$root/bench/run.sh" --runs 1 --repeats 2 --saves 2 --idle-seconds 1
if [ "$status" -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^| Figure |'; then
  fail "bench/run.sh: exit $status: $(printf '%s\n' "$output" | tail -n 5)"
else
  pass "bench/run.sh ran in a session of its own and ended it"
fi
if "$root/scripts/wine-session.sh" --prefix "$work/wineprefix-bench" --in-use; then
  fail "the benchmark's Wine session is still up"
fi
kill -0 "$note_pid" 2>/dev/null || fail "the note ended with the benchmark's session"
within 30 "$run" --broadcast @JotletSetFocus
expectAnswer "the note still answers after the benchmark" 0 ""

# ---- a second run.sh ----
within 60 "$run"
expectAnswer "a second run.sh" 4 "a note already runs"
printf '%s\n' "$output" | grep -qF -- "scripts/run.sh --quit" || fail "the refusal does not point to --quit: $output"

# ---- errors come back at once ----
within 20 "$run" --broadcast "@JotletFontFace $(head -c 1100 /dev/zero | tr '\0' x)"
expectAnswer "an over-long broadcast" 2 "blackbox: the value of -broadcast is longer than 1023 characters"
within 20 "$run" --broadcast @JotletAbout
expectAnswer "a broadcast that opens a box" 0 ""
within 20 "$run" --broadcast @JotletOnTop
expectAnswer "a broadcast while the box is open" 5 "busy: the note has a box open"

# ---- the quit saves ----
within 60 "$run" --quit
expectAnswer "run.sh --quit with the box open" 0 ""
note_status=0
wait "$note_pid" || note_status=$?
note_pid=
[ $note_status -eq 0 ] || fail "the note's run.sh ended with $note_status: $(cat "$logs/note.log")"
grep -q "memo and settings are saved" "$logs/note.log" || fail "run.sh did not say the note saved: $(cat "$logs/note.log")"
memo=$(tr -d '\0' <"$work/bin/jotlet.txt" 2>/dev/null)
if [ "$memo" = "$typed" ]; then
  pass "the typed text was saved at the quit"
else
  fail "jotlet.txt holds '$memo', not '$typed'"
fi
settings=$(tr -d '\r' <"$work/bin/jotlet.rc" 2>/dev/null)
printf '%s\n' "$settings" | grep -qx 'jotlet.width: 157' || fail "the width sent was not saved"
printf '%s\n' "$settings" | grep -qx 'jotlet.alwaysontop: false' ||
  fail "the broadcast turned away while the box was open was run after all"

# ---- an unknown option, once no note runs (while one runs, run.sh refuses
# before the shell sees its options) ----
within 60 "$run" -bogus
expectAnswer "run.sh -bogus" 2 "blackbox: unknown argument: -bogus"

finish check-run
