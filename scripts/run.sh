#!/bin/bash
# Builds everything and starts the note in the stand-in shell, blackbox.exe,
# under Wine in a Wine session of its own (prefix build/wineprefix-run).
#
#   scripts/run.sh [-plugin PATH] [-slit] [-home FOLDER]
#       With a usable $DISPLAY the shell runs there until it is quit.
#       Without one it runs on a virtual display just long enough to write
#       build/screenshot.png, then quits cleanly (the plugin saves its files).
#       Refused while a note already runs from the same plugin file.
#   scripts/run.sh --quit
#       ends the running shell; its plugin saves on the way out.
#   scripts/run.sh --broadcast TEXT
#       sends TEXT (for example "@JotletOnTop") to the running shell.
#
# JOTLET_BUILD_DIR chooses another build folder than build/; JOTLET_NO_BUILD=1
# uses it as it is (no setup, no build); JOTLET_SHOT_DELAY is the seconds to
# wait before the screenshot (default 5); JOTLET_DISPLAY the first number
# tried for the virtual display (default 190).
# Exit status: the stand-in's (see shell/README.md); 124 when a request got
# no answer within 90 s.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
shell_exe=$build/bin/blackbox.exe
prefix=$build/wineprefix-run
screenshot=$build/screenshot.png
shot_delay=${JOTLET_SHOT_DELAY:-5}
quit_wait=40 # seconds; the shell itself gives up waiting after 30
session=("$root/scripts/wine-session.sh" --prefix "$prefix")

usage() {
  sed -n '5,14s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit "$1"
}

# What the stand-in's exit codes mean to someone running this script.
explain() {
  case $1 in
    0) ;;
    1) echo "run: the shell or the plugin could not start, or no running shell took the request" >&2 ;;
    2) echo "run: the shell did not understand its arguments; see 'scripts/run.sh --help'" >&2 ;;
    3) echo "run: the shell did not end within its 30 s" >&2 ;;
    4) echo "run: a note already runs from $build/bin; end it with 'scripts/run.sh --quit'" \
      "(or send it commands with 'scripts/run.sh --broadcast TEXT')" >&2 ;;
    5) echo "run: busy: the note has a box open; answer it, then send the command again" >&2 ;;
    6) echo "run: the note did not answer within 60 s" >&2 ;;
    124) echo "run: no answer within 90 s" >&2 ;;
    129 | 130 | 143) echo "run: stopped" >&2 ;;
    *) echo "run: blackbox.exe ended with $1" >&2 ;;
  esac
}

# Hands one request to the running instance; the shell answers in its exit code.
sendRequest() {
  if ! "${session[@]}" --in-use; then
    echo "run: no note runs from $build (start one with scripts/run.sh)" >&2
    exit 1
  fi
  local status=0
  "${session[@]}" --display current --shared -- \
    timeout 90 wine "$shell_exe" "$@" </dev/null || status=$?
  explain $status
  exit $status
}

displayUsable() {
  [ -n "${DISPLAY:-}" ] &&
    timeout 10 import -silent -window root -crop 1x1+0+0 null: >/dev/null 2>&1
}

# Starts the shell in the session, in a process session of its own: an
# interrupt at the terminal must not reach the Wine program, which would end
# without saving. Stopped from outside (Ctrl-C on this script, a closed
# terminal), the caller asks the shell to quit instead, so that the plugin
# saves the memo and the settings before the Wine session ends.
startShell() {
  setsid wine "$shell_exe" "$@" </dev/null &
  shell_pid=$!
  trap 'timeout "$quit_wait" wine "$shell_exe" -quit </dev/null >/dev/null 2>&1' TERM
}

# The shell's exit status, once it has ended.
waitForShell() {
  local status=0
  wait $shell_pid || status=$?
  # A stop handled by the trap ends the wait early.
  while kill -0 $shell_pid 2>/dev/null; do
    status=0
    wait $shell_pid || status=$?
  done
  return $status
}

# On a display: the shell runs until it is quit.
runShell() {
  shell_exe=$1 quit_wait=$2
  shift 2
  startShell "$@"
  waitForShell
}

# Without a display: the shell runs a few seconds on a virtual one, a
# screenshot is taken, and the shell is quit cleanly.
runForScreenshot() {
  shell_exe=$1 quit_wait=$2
  local shot_delay=$3 screenshot=$4
  shift 4
  echo "run: no usable display; running on the virtual display $DISPLAY (1280x1024)"
  startShell "$@"
  local waited=0
  while [ $waited -lt $((shot_delay * 10)) ] && kill -0 $shell_pid 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! kill -0 $shell_pid 2>/dev/null; then
    local early=0
    waitForShell || early=$?
    echo "run: the shell ended early with $early" >&2
    return $early
  fi
  rm -f "$screenshot"
  import -window root "$screenshot"
  echo "run: screenshot: $screenshot"
  local status=0
  timeout "$quit_wait" wine "$shell_exe" -quit </dev/null || status=$?
  if [ $status -ne 0 ]; then
    echo "run: the shell did not quit cleanly ($status); stopping it" >&2
    kill $shell_pid 2>/dev/null || true
  fi
  local shell_status=0
  waitForShell || shell_status=$?
  [ $status -eq 0 ] || return $status
  return $shell_status
}
export -f startShell waitForShell runShell runForScreenshot

case "${1:-}" in
  -h | --help) usage 0 ;;
  --quit)
    [ $# -eq 1 ] || usage 2
    sendRequest -quit ;;
  --broadcast)
    [ $# -eq 2 ] || usage 2
    sendRequest -broadcast "$2" ;;
esac
for argument in "$@"; do
  case "$argument" in
    --quit | --broadcast) echo "run: $argument must come alone" >&2; usage 2 ;;
  esac
done

if [ "${JOTLET_NO_BUILD:-}" != 1 ]; then
  "$root/scripts/setup.sh"
  "$root/scripts/build.sh"
fi

# One key toggles the note: up to jot, then back to what the user was doing.
# JOTLET_TOGGLE_KEY names another key; set empty, it binds none.
toggle_key=${JOTLET_TOGGLE_KEY-Ctrl+Alt+J}
if [ -n "$toggle_key" ]; then
  echo "run: $toggle_key toggles the note (the shell binds it to @JotletToggle)"
  set -- -bind "$toggle_key=@JotletToggle" "$@"
fi

status=0
if displayUsable; then
  echo "run: starting the note in the stand-in shell on $DISPLAY"
  echo "run: to end it, run 'scripts/run.sh --quit' in another terminal"
  "${session[@]}" --display current --shared -- \
    bash -c 'runShell "$@"' runShell "$shell_exe" "$quit_wait" "$@" || status=$?
  [ $status -ne 0 ] || echo "run: the note has ended; its memo and settings are saved"
else
  [ -z "${DISPLAY:-}" ] || echo "run: DISPLAY=$DISPLAY does not answer"
  "${session[@]}" --display new --first-display "${JOTLET_DISPLAY:-190}" --shared -- \
    bash -c 'runForScreenshot "$@"' runForScreenshot "$shell_exe" "$quit_wait" "$shot_delay" \
    "$screenshot" "$@" || status=$?
  [ $status -ne 0 ] || echo "run: the shell ended; its memo and settings are saved"
fi
explain $status
exit $status
