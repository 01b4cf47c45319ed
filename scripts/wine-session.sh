#!/bin/bash
# Runs one command in a Wine session of its own: its own Wine prefix (made
# when missing), a wineserver started for that prefix and warmed up, and a
# display. Every script of the project that starts Wine goes through here, so
# that no script ends a session it did not start: a note that scripts/run.sh
# started keeps running while the tests or the benchmark come and go.
#
#   scripts/wine-session.sh --prefix DIR [options] -- COMMAND [ARGUMENT...]
#     --display new        a virtual display of its own (the default)
#     --display current    $DISPLAY as it is
#     --display auto       $DISPLAY when it is set, else a virtual one
#     --first-display N    the first number tried for a virtual display
#                          (default 100); the next free one is taken
#     --screen WxHxD       its screen (default 1280x1024x24)
#     --xvfb ARGUMENT      one more argument for Xvfb (may be repeated)
#     --shared             the session may be shared with other scripts: a
#                          wineserver that already serves the prefix is
#                          joined, and one started here is never ended from
#                          here; it ends by itself 10 s after the last Wine
#                          program of every script in it has ended. Without
#                          --shared the session is exclusive: it refuses to
#                          start while another one uses the prefix, and ends
#                          its own wineserver, and every program in it, when
#                          COMMAND ends.
#     --linger N           the seconds a shared session's wineserver started
#                          here outlives the last Wine program (default 10).
#                          With a display of its own, the session waits for
#                          that server to end before it ends the display, so
#                          that no Wine program is left on a display that goes.
#   scripts/wine-session.sh --prefix DIR --in-use
#     exits 0 when a wineserver serves the prefix, 1 when none does
#   scripts/wine-session.sh --prefix DIR --prepare
#     makes the prefix when it is missing (while no session uses it), no more
#
# COMMAND gets WINEPREFIX, WINEARCH, WINEDEBUG, WINEDLLOVERRIDES and DISPLAY.
# On every path, Ctrl-C included, the session ends what it started and only
# that: COMMAND (with TERM, which it may catch to end gracefully), the
# wineserver of an exclusive session (only while that same server still
# serves the prefix) and the virtual display.
# Exit status: COMMAND's; 70 when the display or Wine could not start; 75
# when another session uses the prefix (without --shared).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
EXIT_NO_START=70
EXIT_IN_USE=75

prefix=
display_mode=new
first_display=100
screen=1280x1024x24
xvfb_arguments=()
shared=false
linger=10 # seconds a shared session's server outlives its last program
in_use_only=false
prepare_only=false
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) prefix=$2; shift 2 ;;
    --display) display_mode=$2; shift 2 ;;
    --first-display) first_display=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --xvfb) xvfb_arguments+=("$2"); shift 2 ;;
    --shared) shared=true; shift ;;
    --linger) linger=$2; shift 2 ;;
    --in-use) in_use_only=true; shift ;;
    --prepare) prepare_only=true; shift ;;
    --) shift; break ;;
    *) echo "wine-session: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ -z "$prefix" ] || { ! $in_use_only && ! $prepare_only && [ $# -eq 0 ]; }; then
  echo "usage: wine-session.sh --prefix DIR [options] -- COMMAND [ARGUMENT...]" >&2
  exit 2
fi
case $display_mode in
  new | current) ;;
  auto) if [ -n "${DISPLAY:-}" ]; then display_mode=current; else display_mode=new; fi ;;
  *) echo "wine-session: --display takes new, current or auto" >&2; exit 2 ;;
esac
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")

export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The wineserver of a prefix works in a folder named after the prefix
# folder's device and inode ("server-fe00-5121ce"), wherever Wine keeps those
# folders; the wineserver process working there is that prefix's server.
serverPid() {
  [ -d "$prefix" ] || return 1
  local id process name target
  id=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
  for process in /proc/[0-9]*; do
    # Only the servers' working folders are read: the name costs no process.
    # A process may end between the listing and the read.
    { read -r name <"$process/comm"; } 2>/dev/null || continue
    case $name in wineserver*) ;; *) continue ;; esac
    target=$(readlink "$process/cwd" 2>/dev/null) || continue
    case $target in
      */"$id") echo "${process#/proc/}"; return 0 ;;
    esac
  done
  return 1
}

# A "none" is asked again twice: an answer of "no note runs" sends the user
# to start a second one, so a scan that raced a changing process table must
# not give it.
if $in_use_only; then
  for attempt in 1 2 3; do
    serverPid >/dev/null && exit 0
    [ $attempt -eq 3 ] || sleep 0.2
  done
  exit 1
fi

xvfb_pid=
owned_server=
started_server=
warm_up=false
command_pid=
cleanUp() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$command_pid" ] && kill -0 "$command_pid" 2>/dev/null; then
    # A command that ends gracefully (a note that saves) gets a minute.
    kill -TERM "$command_pid" 2>/dev/null
    local polls=0
    while kill -0 "$command_pid" 2>/dev/null && [ "$polls" -lt 600 ]; do
      sleep 0.1
      polls=$((polls + 1))
    done
    kill -KILL "$command_pid" 2>/dev/null
    wait "$command_pid" 2>/dev/null
  fi
  if [ -n "$owned_server" ] && [ "$(serverPid)" = "$owned_server" ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  if [ -n "$xvfb_pid" ] && [ -n "$started_server" ] && [ -z "$owned_server" ]; then
    # Wine's own background programs live as long as the server; ending the
    # display under them makes them print X errors where the user reads.
    local polls=0
    while [ "$(serverPid)" = "$started_server" ] && [ "$polls" -lt $(((linger + 10) * 10)) ]; do
      sleep 0.1
      polls=$((polls + 1))
    done
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  exit "$status"
}
trap cleanUp EXIT
# The command runs in the background, where an interrupt does not reach it:
# an interrupt or a stop ends this script, and cleanUp ends the command
# (with TERM, which it may catch to end gracefully) before the session.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Xvfb writes its display number to fd 3 once it takes connections, so there
# is no guess at how long it needs; a number in use makes it exit at once.
startDisplay() {
  local number=$first_display last=$((first_display + 40)) numberfile
  numberfile=$(mktemp)
  while [ "$number" -le "$last" ]; do
    : >"$numberfile"
    # In a process session of its own: Ctrl-C at the terminal must not end
    # the display under a note that is still saving.
    setsid Xvfb ":$number" -displayfd 3 -screen 0 "$screen" -nolisten tcp "${xvfb_arguments[@]}" \
      3>"$numberfile" </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    local polls=0
    while ! grep -qx '[0-9][0-9]*' "$numberfile" && kill -0 "$xvfb_pid" 2>/dev/null &&
      [ $polls -lt 200 ]; do
      sleep 0.05
      polls=$((polls + 1))
    done
    if grep -qx '[0-9][0-9]*' "$numberfile"; then
      DISPLAY=":$(cat "$numberfile")"
      export DISPLAY
      rm -f "$numberfile"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    number=$((number + 1))
  done
  rm -f "$numberfile"
  echo "wine-session: no virtual display could start on :$first_display to :$last" >&2
  return 1
}

# Making the prefix and starting its server happen under a lock, so that two
# sessions starting at once neither make the prefix twice nor both believe
# they started its server. Nothing started meanwhile may keep the lock's
# descriptor, or a lasting wineserver would hold the lock for good.
startWine() {
  local running
  running=$(serverPid || true)
  if [ -n "$running" ]; then
    # A prefix in use was made long ago.
    if $shared || $prepare_only; then
      return 0
    fi
    echo "wine-session: another Wine session uses $prefix (wineserver $running); it is left alone" >&2
    return $EXIT_IN_USE
  fi
  if ! sh "$here/../cmake/make-wineprefix.sh" "$prefix"; then
    echo "wine-session: could not make the Wine prefix $prefix" >&2
    return $EXIT_NO_START
  fi
  ! $prepare_only || return 0
  # A server that outlives every program until it is ended, or a short
  # while, with its output away from the command's.
  if $shared; then
    wineserver -p"$linger" >/dev/null 2>&1 </dev/null
  else
    wineserver -p >/dev/null 2>&1 </dev/null
  fi
  local polls=0 started=
  until started=$(serverPid) || [ $polls -ge 100 ]; do
    sleep 0.05
    polls=$((polls + 1))
  done
  if [ -z "$started" ]; then
    echo "wine-session: the wineserver for $prefix did not start" >&2
    return $EXIT_NO_START
  fi
  warm_up=true
  started_server=$started
  $shared || owned_server=$started
}

lock=$prefix.lock
status=0
{
  if flock -w 300 9; then
    startWine 9>&- || status=$?
  else
    echo "wine-session: $lock stayed locked for 300 s" >&2
    status=$EXIT_NO_START
  fi
} 9>"$lock"
[ $status -eq 0 ] || exit $status
! $prepare_only || exit 0
if [ "$display_mode" = new ] && ! startDisplay; then
  exit $EXIT_NO_START
fi
# One warm-up program in a new session: otherwise Wine's background services
# start inside the command's first program and hold its output open.
if $warm_up; then
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 ||
    echo "wine-session: warming up Wine failed; its first program may be slow" >&2
fi

"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit $status
