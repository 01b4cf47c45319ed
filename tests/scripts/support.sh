# shellcheck shell=bash
# Shared by the checks of the scripts: counting problems, and running a
# script with a bound while keeping what it printed. Sourced, not run; the
# script that sources it sets root (the source folder) and run (run.sh).
# shellcheck disable=SC2154

problems=0
fail() {
  echo "FAIL: $*"
  problems=$((problems + 1))
}
pass() {
  echo "ok: $*"
}

# Runs "$@" with a bound; sets status and output (stdout and stderr).
within() {
  local seconds=$1
  shift
  status=0
  output=$(timeout "$seconds" "$@" 2>&1 </dev/null) || status=$?
}

expectAnswer() {
  local what=$1 code=$2 says=$3
  if [ "$status" -ne "$code" ]; then
    fail "$what: exit $status, not $code: $output"
  elif ! printf '%s\n' "$output" | grep -qF -- "$says"; then
    fail "$what: no '$says' in: $output"
  else
    pass "$what: exit $code, '$says'"
  fi
}

# Waits until the note of run.sh ($run) answers a command, while the run.sh
# of pid $1 lives; returns 1 when it never did.
waitForNote() {
  local note=$1
  for _ in $(seq 120); do
    within 30 "$run" --broadcast @JotletSetFocus
    [ "$status" -ne 0 ] || return 0
    kill -0 "$note" 2>/dev/null || return 1
    sleep 1
  done
  return 1
}

# Ends what is left of a Wine session in PREFIX that the check started.
endSession() {
  if "$root/scripts/wine-session.sh" --prefix "$1" --in-use; then
    WINEPREFIX=$1 timeout 30 wineserver -k 2>/dev/null
  fi
}

# The check's verdict, from the problems counted.
finish() {
  if [ "$problems" -ne 0 ]; then
    echo "$1: $problems problem(s)"
    exit 1
  fi
  echo "$1: all ok"
  exit 0
}
