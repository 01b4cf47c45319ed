#!/bin/bash
# Builds the plugin and the stand-in shell, blackbox.exe, and starts the note
# there under Wine, in a Wine session of its own (prefix build/wineprefix-run).
#
#   scripts/run.sh [--vnc] [-plugin PATH] [-slit] [-home FOLDER]
#       With a usable $DISPLAY the shell runs there until it is quit.
#       With --vnc it runs on a virtual display served by VNC on localhost
#       until it is quit; the line to connect a viewer is printed at start.
#       Without either it runs on a virtual display in a folder of its own
#       (build/screenshot/, with a short sample text) just long enough to
#       write build/screenshot.png of the note with its menu open.
#       Refused at once while a note from this build folder runs.
#   scripts/run.sh --quit
#       ends the running note; the plugin saves on the way out.
#   scripts/run.sh --broadcast TEXT
#       sends TEXT (for example "@JotletOnTop") to the running note.
#
# JOTLET_BUILD_DIR chooses another build folder than build/; JOTLET_NO_BUILD=1
# uses it as it is (no setup, no build); JOTLET_SHOT_DELAY is the seconds to
# wait before the screenshot (default 5); JOTLET_DISPLAY the first number
# tried for the virtual display (default 190).
# Exit status: the stand-in's (see shell/README.md); 4 when a note from this
# build folder runs; 124 when a request got no answer within 90 s.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
shell_exe=$build/bin/blackbox.exe
prefix=$build/wineprefix-run
# The note's display, written once its session has started: requests go
# there, and none is sent before (a Wine program without a display that
# comes first would leave the session without one).
display_file=$build/run-display
lock_file=$build/run.lock
shot_folder=$build/screenshot
screenshot=$build/screenshot.png
shot_delay=${JOTLET_SHOT_DELAY:-5}
quit_wait=40 # seconds; the shell itself gives up waiting after 30
# A session's wineserver ends 1 s after the note, so that the display can go
# with nothing left on it.
session=("$root/scripts/wine-session.sh" --prefix "$prefix" --linger 1)

usage() {
  sed -n '5,17s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit "$1"
}

# What the stand-in's exit codes mean to someone running this script.
explain() {
  case $1 in
    0) ;;
    1) echo "run: the shell or the plugin could not start, or no running shell took the request" >&2 ;;
    2) echo "run: the shell did not understand its arguments; see 'scripts/run.sh --help'" >&2 ;;
    3) echo "run: the shell did not end within its 30 s" >&2 ;;
    4) refuseSecondNote ;;
    5) echo "run: busy: the note has a box open; answer it, then send the command again" >&2 ;;
    6) echo "run: the note did not answer within 60 s" >&2 ;;
    124) echo "run: no answer within 90 s" >&2 ;;
    # The note's own session has said what was saved.
    129 | 130 | 143) ;;
    *) echo "run: blackbox.exe ended with $1" >&2 ;;
  esac
}

refuseSecondNote() {
  echo "run: a note already runs from $build/bin; end it with 'scripts/run.sh --quit'" \
    "(or send it commands with 'scripts/run.sh --broadcast TEXT')" >&2
}

# Hands one request to the running instance; the shell answers in its exit code.
sendRequest() {
  if [ ! -e "$lock_file" ] || flock -n "$lock_file" true || ! "${session[@]}" --in-use; then
    echo "run: no note runs from $build (start one with scripts/run.sh)" >&2
    exit 1
  fi
  if [ ! -s "$display_file" ]; then
    echo "run: the note from $build is still starting; send the request again in a moment" >&2
    exit 1
  fi
  DISPLAY=$(cat "$display_file")
  export DISPLAY
  local status=0
  "${session[@]}" --display current --shared -- \
    timeout 90 wine "$shell_exe" "$@" </dev/null || status=$?
  explain "$status"
  exit "$status"
}

displayUsable() {
  [ -n "${DISPLAY:-}" ] &&
    timeout 10 import -silent -window root -crop 1x1+0+0 null: >/dev/null 2>&1
}

# ---- Run inside the Wine session (exported to its bash) ----

# Starts the shell in the session, in a process session of its own: an
# interrupt at the terminal must not reach the Wine program, which would end
# without saving. Stopped from outside (Ctrl-C on this script, a closed
# terminal), the caller asks the shell to quit instead, so that the plugin
# saves the memo and the settings before the Wine session ends.
# Its output goes through pipes: on a terminal Wine would add a console
# host, which outlives the note and then reports the display's end.
startShell() {
  setsid wine "$shell_exe" "$@" </dev/null > >(trap '' INT; exec cat) 2> >(trap '' INT; exec cat >&2) &
  shell_pid=$!
  stopped=false
  trap 'stopped=true; timeout "$quit_wait" wine "$shell_exe" -quit </dev/null >/dev/null 2>&1' TERM
}

# The shell's exit status, once it has ended; a stop says what was saved.
waitForShell() {
  local status=0
  wait "$shell_pid" || status=$?
  if $stopped; then
    # The stop cut the wait short; the trap has asked the shell to quit, and
    # its own status follows (127 once it was already taken).
    local again=0
    wait "$shell_pid" || again=$?
    [ "$again" -eq 127 ] || status=$again
    if [ "$status" -eq 0 ]; then
      echo "run: stopped; the note saved its memo and settings as it ended"
    else
      echo "run: stopped, but the note ended with $status: what was typed since its last save" \
        "may not be saved" >&2
    fi
    stopped=false
  fi
  return "$status"
}

# Asks the running shell to quit and waits for it.
quitShell() {
  local status=0
  timeout "$quit_wait" wine "$shell_exe" -quit </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "run: the shell did not quit cleanly ($status); stopping it" >&2
    kill "$shell_pid" 2>/dev/null || true
  fi
  local shell_status=0
  waitForShell || shell_status=$?
  [ "$status" -eq 0 ] || return "$status"
  return "$shell_status"
}

# On a display: the shell runs until it is quit.
runShell() {
  shell_exe=$1 quit_wait=$2
  echo "$DISPLAY" >"$3"
  shift 3
  startShell "$@"
  waitForShell
}

# On a virtual display served by VNC on localhost: the shell runs until it
# is quit, and the server goes with it.
runWithVnc() {
  shell_exe=$1 quit_wait=$2
  echo "$DISPLAY" >"$3"
  local log=$4
  shift 4
  setsid x11vnc -display "$DISPLAY" -localhost -autoport 5900 -forever -shared -nopw -quiet \
    </dev/null >"$log" 2>&1 &
  local vnc_pid=$! port="" polls=0
  while [ -z "$port" ] && [ "$polls" -lt 100 ] && kill -0 "$vnc_pid" 2>/dev/null; do
    sleep 0.1
    polls=$((polls + 1))
    port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$log")
  done
  if [ -z "$port" ]; then
    echo "run: x11vnc did not start (see $log)" >&2
    kill "$vnc_pid" 2>/dev/null
    return 1
  fi
  echo "run: connect any VNC viewer to localhost:$port (from another machine:" \
    "ssh -L $port:localhost:$port THIS-HOST, then the same)"
  echo "run: to end the note, run 'scripts/run.sh --quit' in another terminal"
  startShell "$@"
  local status=0
  waitForShell || status=$?
  kill "$vnc_pid" 2>/dev/null
  wait "$vnc_pid" 2>/dev/null
  return "$status"
}

# Without a display: the shell runs a few seconds on a virtual one from a
# folder of its own, the menu is opened with a right click on the frame as a
# user opens it, a screenshot of the note and its menu is taken, and the
# shell is quit cleanly.
runForScreenshot() {
  shell_exe=$1 quit_wait=$2
  echo "$DISPLAY" >"$3"
  local shot_delay=$4 screenshot=$5
  shift 5
  echo "run: no usable display; running on the virtual display $DISPLAY (1280x1024)"
  startShell "$@"
  local waited=0
  while [ "$waited" -lt $((shot_delay * 10)) ] && kill -0 "$shell_pid" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! kill -0 "$shell_pid" 2>/dev/null; then
    local early=0
    waitForShell || early=$?
    echo "run: the shell ended early with $early" >&2
    return "$early"
  fi
  # The note opens at 10,10 with 120 x 80 pixels; its frame is the 4-pixel
  # margin around the editor. The menu opens below the bottom edge.
  xdotool mousemove 60 88 click 3 && sleep 1 && xdotool mousemove 600 800
  sleep 0.5
  rm -f "$screenshot"
  # The screen is black where nothing is drawn: trimmed to the note and its menu.
  import -window root png:- | convert - -trim +repage -bordercolor black -border 8 "$screenshot"
  echo "run: screenshot of the note with a sample text and its menu open: $screenshot"
  quitShell
}
export -f startShell waitForShell quitShell runShell runWithVnc runForScreenshot

# ---- Requests to the running note ----
vnc=false
case "${1:-}" in
  -h | --help) usage 0 ;;
  --quit)
    [ $# -eq 1 ] || usage 2
    sendRequest -quit ;;
  --broadcast)
    [ $# -eq 2 ] || usage 2
    sendRequest -broadcast "$2" ;;
  --vnc) vnc=true; shift ;;
esac
for argument in "$@"; do
  case "$argument" in
    --quit | --broadcast | --vnc) echo "run: $argument must come first (--quit and --broadcast TEXT come alone)" >&2; usage 2 ;;
  esac
done

# ---- One note per build folder, refused before anything is built ----
mkdir -p "$build"
exec {lock_fd}>"$lock_file"
if ! flock -n "$lock_fd"; then
  refuseSecondNote
  exit 4
fi
rm -f "$display_file"

# ---- Setup and build: the plugin and the stand-in, no more ----
if [ "${JOTLET_NO_BUILD:-}" != 1 ]; then
  if [ ! -f "$shell_exe" ] || [ ! -f "$build/bin/jotlet.dll" ]; then
    echo "run: a first run installs any missing packages, builds the plugin and the stand-in" \
      "and makes a Wine prefix: about a minute once the packages are there"
  fi
  "$root/scripts/setup.sh" {lock_fd}>&-
  # A first run makes the Wine prefix while the build runs; the session
  # below waits for it under the prefix's own lock.
  "${session[@]}" --prepare </dev/null {lock_fd}>&- &
  prepare_pid=$!
  "$root/scripts/build.sh" jotlet blackbox {lock_fd}>&-
  wait "$prepare_pid" || true
fi

# One key toggles the note: up to jot, then back to what the user was doing.
# JOTLET_TOGGLE_KEY names another key; set empty, it binds none.
toggle_key=${JOTLET_TOGGLE_KEY-Ctrl+Alt+J}
if [ -n "$toggle_key" ]; then
  echo "run: $toggle_key toggles the note (the shell binds it to @JotletToggle)"
  set -- -bind "$toggle_key=@JotletToggle" "$@"
fi

# ---- The note ----
# Nothing the session starts may hold the lock: a lingering wineserver would
# refuse the next run after this one has ended.
status=0
if $vnc; then
  echo "run: starting the note on a virtual display served by VNC"
  "${session[@]}" --display new --first-display "${JOTLET_DISPLAY:-190}" --shared -- \
    bash -c 'runWithVnc "$@"' runWithVnc "$shell_exe" "$quit_wait" "$display_file" \
    "$build/x11vnc.log" "$@" {lock_fd}>&- || status=$?
  [ "$status" -ne 0 ] || echo "run: the note has ended; its memo and settings are saved"
elif displayUsable; then
  echo "run: starting the note in the stand-in shell on $DISPLAY"
  echo "run: to end it, run 'scripts/run.sh --quit' in another terminal"
  "${session[@]}" --display current --shared -- \
    bash -c 'runShell "$@"' runShell "$shell_exe" "$quit_wait" "$display_file" "$@" {lock_fd}>&- || status=$?
  [ "$status" -ne 0 ] || echo "run: the note has ended; its memo and settings are saved"
else
  [ -z "${DISPLAY:-}" ] || echo "run: DISPLAY=$DISPLAY does not answer"
  # The sample text goes into a folder of the screenshot's own, never into
  # the note's jotlet.txt in bin/.
  rm -rf "$shot_folder"
  mkdir -p "$shot_folder"
  cp "$shell_exe" "$build/bin/jotlet.dll" "$shot_folder/"
  printf 'Buy milk\r\nCall Anna at 5\r\n\0' >"$shot_folder/jotlet.txt"
  "${session[@]}" --display new --first-display "${JOTLET_DISPLAY:-190}" --shared -- \
    bash -c 'runForScreenshot "$@"' runForScreenshot "$shot_folder/blackbox.exe" "$quit_wait" \
    "$display_file" "$shot_delay" "$screenshot" "$@" {lock_fd}>&- || status=$?
  [ "$status" -ne 0 ] || echo "run: the note has ended; the sample's files are in $shot_folder"
fi
rm -f "$display_file"
explain "$status"
exit "$status"
