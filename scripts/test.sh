#!/bin/bash
# Installs what is missing, builds, and runs every test under Wine on a
# virtual display, then fuzzes the command-text and settings-file readers for
# a bounded time. Extra arguments go to ctest (for example -R artifact).
# Exits non-zero when ctest or the fuzzing failed; never waits for ever: every test has a time
# limit, the whole run has one, and Wine and the display are torn down on
# every path.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
test_timeout=300      # seconds, for a test that sets no limit of its own
run_timeout=2400      # seconds, for the whole ctest run

started=$SECONDS
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
echo "test: setup and build took $((SECONDS - started)) s"

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Also stops a wineserver that the display's session left behind when it
# was killed from outside.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

session='
  trap "wineserver -k >/dev/null 2>&1" EXIT
  # A persistent wineserver started here, with its output away from ctest,
  # and one warm-up program: otherwise Wine'"'"'s background services start
  # inside the first test, inherit its output pipe and hold it open until
  # that test'"'"'s time limit.
  wineserver -p >/dev/null 2>&1 </dev/null
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 ||
    echo "test: warming up Wine failed; the tests may be slow" >&2
  build=$1
  shift
  # The suites run one at a time: they share one display, and the pointer,
  # the focus and the foreground window belong to the display, not to one
  # program.
  # timeout puts ctest and everything it starts in a process group of its
  # own, so that running out of time ends them all; an interrupt therefore
  # has to be passed on to that group by hand.
  timeout --kill-after=30 "$RUN_TIMEOUT" \
    ctest --test-dir "$build" --output-on-failure --no-tests=error \
          --timeout "$TEST_TIMEOUT" "$@" &
  run=$!
  trap "kill -TERM -- -$run 2>/dev/null" INT TERM HUP
  status=0
  wait $run || status=$?
  while kill -0 $run 2>/dev/null; do
    status=0
    wait $run || status=$?
  done
  [ $status -ne 124 ] || echo "test: ctest ran out of its $RUN_TIMEOUT s and was stopped" >&2
  exit $status
'
started=$SECONDS
status=0
RUN_TIMEOUT=$run_timeout TEST_TIMEOUT=$test_timeout \
  xvfb-run -n "${JOTLET_DISPLAY:-180}" -a -s "-screen 0 1280x1024x24" \
    bash -c "$session" session "$build" "$@" </dev/null || status=$?
echo "test: ctest took $((SECONDS - started)) s and exited with $status"

# ---- Fuzzing --------------------------------------------------------------
# The command-text reader and the settings-file text are also fuzzed,
# natively and for a bounded time (FUZZ_SECONDS per target, 60 by default).
# A crash fails the whole run even when every ctest test passed; the exit
# status stays ctest's when ctest failed.
started=$SECONDS
fuzz_status=0
"$root/fuzz/run.sh" --ci </dev/null || fuzz_status=$?
echo "test: fuzzing took $((SECONDS - started)) s and exited with $fuzz_status"
[ "$status" -ne 0 ] || status=$fuzz_status
exit $status
