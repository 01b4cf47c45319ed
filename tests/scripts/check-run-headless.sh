#!/bin/bash
# scripts/run.sh where there is no screen:
#   - --vnc serves the note's display on localhost only: a VNC client's
#     connection reads the RFB greeting ("RFB 003.00x"); the note there takes
#     commands; --quit ends it and the VNC server with it, with nothing on
#     the way out but run.sh's own lines (no X error);
#   - without a display, run.sh writes a screenshot cropped to the note and
#     its open menu, with the sample text in a folder of its own: the note's
#     own jotlet.txt in bin/ is left as it was.
# Copies of the built programs in a build folder of its own; no display is
# needed. Cleans up on every path.
# Usage: check-run-headless.sh SOURCE_DIR BUILD_DIR
set -u
root=$1
built=$2
# shellcheck source=tests/scripts/support.sh
. "$(dirname "$0")/support.sh"

work=$built/tests/scripts/headless
export JOTLET_BUILD_DIR=$work JOTLET_NO_BUILD=1
unset DISPLAY
run=$root/scripts/run.sh
logs=$work/logs
mkdir -p "$work/bin" "$logs"
rm -f "$work/bin/"jotlet* "$logs/"* "$work/screenshot.png"
if ! cp "$built/bin/blackbox.exe" "$built/bin/jotlet.dll" "$work/bin/"; then
  echo "check-run-headless: the programs are not built"
  exit 1
fi
own="the user's own memo"
printf '%s\0' "$own" >"$work/bin/jotlet.txt"

note_pid=
cleanUp() {
  if [ -n "$note_pid" ] && kill -0 "$note_pid" 2>/dev/null; then
    timeout 60 "$run" --quit >/dev/null 2>&1
    kill -0 "$note_pid" 2>/dev/null && kill -TERM "$note_pid" 2>/dev/null
    wait "$note_pid" 2>/dev/null
  fi
  endSession "$work/wineprefix-run"
}
trap cleanUp EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- --vnc ----
"$run" --vnc >"$logs/vnc.log" 2>&1 </dev/null &
note_pid=$!
if ! waitForNote "$note_pid"; then
  fail "the note did not start with --vnc: $(cat "$logs/vnc.log")"
  exit 1
fi
pass "run.sh --vnc started the note"
port=$(sed -n 's/^run: connect any VNC viewer to localhost:\([0-9][0-9]*\) .*/\1/p' "$logs/vnc.log")
if [ -z "$port" ]; then
  fail "run.sh --vnc printed no line to connect: $(cat "$logs/vnc.log")"
else
  # shellcheck disable=SC2016 # expanded by that bash
  greeting=$(timeout 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" && head -c 12 <&3' greeting "$port" 2>&1)
  if printf '%s\n' "$greeting" | grep -qx 'RFB 003\.00[0-9]'; then
    pass "a VNC client on localhost:$port reads '$greeting'"
  else
    fail "localhost:$port answered '$greeting', not an RFB greeting"
  fi
  # Listening on loopback addresses only.
  listeners=$(ss -Hltn "sport = :$port" | awk '{print $4}')
  if [ -z "$listeners" ] || printf '%s\n' "$listeners" | grep -qv '^\(127\.0\.0\.1\|\[::1\]\):'; then
    fail "port $port listens beyond localhost: $(echo "$listeners" | tr '\n' ' ')"
  else
    pass "port $port listens on localhost only"
  fi
fi
within 30 "$run" --broadcast "@JotletWidthSize 161"
expectAnswer "a command to the note on the VNC display" 0 ""
within 60 "$run" --quit
expectAnswer "run.sh --quit" 0 ""
note_status=0
wait "$note_pid" || note_status=$?
note_pid=
[ $note_status -eq 0 ] || fail "run.sh --vnc ended with $note_status: $(cat "$logs/vnc.log")"
stray=$(grep -v '^run: ' "$logs/vnc.log")
[ -z "$stray" ] || fail "run.sh --vnc printed more than its own lines: $stray"
[ -n "$port" ] && ss -Hltn "sport = :$port" | grep -q . && fail "the VNC server still listens on $port after --quit"
tr -d '\r' <"$work/bin/jotlet.rc" | grep -qx 'jotlet.width: 161' || fail "the note on the VNC display did not save"

# ---- the screenshot without a display ----
within 120 "$run"
expectAnswer "run.sh without a display" 0 "screenshot of the note with a sample text and its menu open"
stray=$(printf '%s\n' "$output" | grep -v '^run: ')
[ -z "$stray" ] || fail "run.sh without a display printed more than its own lines: $stray"
size=$(identify -format '%w %h' "$work/screenshot.png" 2>/dev/null)
read -r width height <<<"${size:-0 0}"
# The note is 120 x 80; its menu opens below it and is wider than tall.
if [ "$width" -ge 120 ] && [ "$width" -le 400 ] && [ "$height" -ge 160 ] && [ "$height" -le 400 ]; then
  pass "the screenshot is cropped to the note and its menu (${width}x$height)"
else
  fail "the screenshot is ${width}x$height, not the note with its menu"
fi
# Its colours: the menu's title bar brings a colour the bare note lacks.
colours=$(convert "$work/screenshot.png" -unique-colors -format '%w' info: 2>/dev/null)
[ "${colours:-0}" -ge 8 ] || fail "the screenshot holds only ${colours:-0} colours: no text and menu"
grep -q 'Call Anna' "$work/screenshot/jotlet.txt" 2>/dev/null || fail "the sample text is not in the screenshot's folder"
[ "$(tr -d '\0' <"$work/bin/jotlet.txt")" = "$own" ] || fail "the screenshot run changed the note's own jotlet.txt"

finish check-run-headless
