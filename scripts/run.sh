#!/bin/bash
# Builds everything and starts the note in the stand-in shell, blackbox.exe,
# under Wine with the build tree's own prefix.
#
#   scripts/run.sh [-plugin PATH] [-slit] [-home FOLDER]
#       With a usable $DISPLAY the shell runs there until it is quit.
#       Without one it runs on a virtual display just long enough to write
#       build/screenshot.png, then quits cleanly (the plugin saves its files).
#   scripts/run.sh --quit
#       ends the running shell; its plugin saves on the way out.
#   scripts/run.sh --broadcast TEXT
#       sends TEXT (for example "@JotletOnTop") to the running shell.
#
# JOTLET_BUILD_DIR chooses another build folder than build/;
# JOTLET_SHOT_DELAY the seconds to wait before the screenshot (default 5).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
shell_exe=$build/bin/blackbox.exe
screenshot=$build/screenshot.png
shot_delay=${JOTLET_SHOT_DELAY:-5}
quit_wait=40   # seconds; the shell itself gives up waiting after 30

usage() {
  sed -n '4,13s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"
  exit "$1"
}

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Hands one request to the running instance; the shell answers in its exit code.
sendRequest() {
  if [ ! -f "$shell_exe" ]; then
    echo "run: $shell_exe is not built, so nothing can be running" >&2
    exit 1
  fi
  local status=0
  timeout 90 wine "$shell_exe" "$@" </dev/null || status=$?
  case $status in
    0) ;;
    1) echo "run: no running shell took the request (is it running on this DISPLAY and prefix?)" >&2 ;;
    3) echo "run: the shell did not end within its 30 s" >&2 ;;
    124) echo "run: no answer within 90 s" >&2 ;;
    *) echo "run: blackbox.exe $* ended with $status" >&2 ;;
  esac
  exit $status
}

displayUsable() {
  [ -n "${DISPLAY:-}" ] &&
    timeout 10 import -silent -window root -crop 1x1+0+0 null: >/dev/null 2>&1
}

runOnDisplay() {
  echo "run: the note runs in the stand-in shell on $DISPLAY"
  echo "run: to end it, run 'scripts/run.sh --quit' in another terminal"
  local status=0
  wine "$shell_exe" "$@" || status=$?
  echo "run: the shell ended with $status"
  exit $status
}

xvfb_pid=
cleanUpHeadless() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# Xvfb picks a free display number itself and writes it to fd 3 once it
# accepts connections, so there is neither a race for a number nor a guess
# at how long it takes to start.
startVirtualDisplay() {
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$numberfile" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  local tries=0
  until grep -qx '[0-9][0-9]*' "$numberfile"; do
    tries=$((tries + 1))
    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -gt 100 ]; then
      rm -f "$numberfile"
      echo "run: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$(cat "$numberfile")"
  rm -f "$numberfile"
}

runHeadless() {
  trap cleanUpHeadless EXIT
  startVirtualDisplay
  echo "run: no usable display; running on the virtual display $DISPLAY (1280x1024)"
  # Wine's background services start here, not inside the shell's process.
  wineserver -p >/dev/null 2>&1 </dev/null
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true

  wine "$shell_exe" "$@" </dev/null &
  local shell_pid=$!
  sleep "$shot_delay"
  if ! kill -0 "$shell_pid" 2>/dev/null; then
    local early=0
    wait "$shell_pid" || early=$?
    echo "run: the shell ended early with $early" >&2
    exit 1
  fi

  rm -f "$screenshot"
  import -window root "$screenshot"
  echo "run: screenshot: $screenshot"

  local status=0
  timeout "$quit_wait" wine "$shell_exe" -quit </dev/null || status=$?
  if [ $status -ne 0 ]; then
    echo "run: the shell did not quit cleanly ($status); stopping it" >&2
    kill "$shell_pid" 2>/dev/null || true
  fi
  local shell_status=0
  wait "$shell_pid" || shell_status=$?
  echo "run: the shell ended with $shell_status"
  [ $status -eq 0 ] && [ $shell_status -eq 0 ]
}

case "${1:-}" in
  -h|--help) usage 0 ;;
  --quit)
    [ $# -eq 1 ] || usage 2
    sendRequest -quit ;;
  --broadcast)
    [ $# -eq 2 ] || usage 2
    sendRequest -broadcast "$2" ;;
esac
for argument in "$@"; do
  case "$argument" in
    --quit|--broadcast) echo "run: $argument must come alone" >&2; usage 2 ;;
  esac
done

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

if displayUsable; then
  runOnDisplay "$@"
fi
[ -z "${DISPLAY:-}" ] || echo "run: DISPLAY=$DISPLAY does not answer"
runHeadless "$@"
