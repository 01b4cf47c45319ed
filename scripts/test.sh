#!/bin/bash
# Installs what is missing, builds, and runs every test under Wine on a
# virtual display, then fuzzes the command-text and settings-file readers for
# a bounded time. Extra arguments go to ctest (for example -R artifact).
# The tests run in a Wine session of their own (prefix build/wineprefix, a
# virtual display from JOTLET_DISPLAY, default 180, or the next free one), so
# a note started with scripts/run.sh runs on untouched.
# Exits non-zero when ctest or the fuzzing failed (75, before building:
# another test run uses this build folder); never waits for ever: every test
# has a time limit, the whole run has one, and the session's Wine and display
# are torn down on every path.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
test_timeout=300      # seconds, for a test that sets no limit of its own
run_timeout=2400      # seconds, for the whole ctest run

prefix=$build/wineprefix

# Wine names Unix files in the locale's character set; without one (a bare
# environment, a cron job) a test's file named with "ä" cannot be made.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then
  export LANG=C.UTF-8
fi

# A second run in the same build folder would rebuild the programs under the
# first one's feet and share its Wine session; it is refused instead, for the
# whole run, the fuzzing included. The lock is this script's alone: nothing
# it starts keeps it.
mkdir -p "$build"
exec {lock_fd}>"$build/test.lock"
if ! flock -n "$lock_fd"; then
  echo "test: another test run uses $build; run the tests when it has ended," \
    "or in another build folder (JOTLET_BUILD_DIR)" >&2
  exit 75
fi
if "$root/scripts/wine-session.sh" --prefix "$prefix" --in-use; then
  echo "test: another Wine session uses $prefix (a test run in this build folder?);" \
    "run the tests when it has ended, or in another build folder (JOTLET_BUILD_DIR)" >&2
  exit 75
fi

started=$SECONDS
"$root/scripts/setup.sh" {lock_fd}>&-
"$root/scripts/build.sh" {lock_fd}>&-
echo "test: setup and build took $((SECONDS - started)) s"

# Runs inside the tests' own Wine session and virtual display.
# shellcheck disable=SC2016 # expanded there, not here
run_ctest='
  build=$1
  shift
  # The suites run one at a time: they share one display, and the pointer,
  # the focus and the foreground window belong to the display, not to one
  # program.
  # timeout puts ctest and everything it starts in a process group of its
  # own, so that running out of time ends them all; a stop therefore has to
  # be passed on to that group by hand.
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
  "$root/scripts/wine-session.sh" --prefix "$prefix" --first-display "${JOTLET_DISPLAY:-180}" -- \
    bash -c "$run_ctest" run_ctest "$build" "$@" </dev/null {lock_fd}>&- || status=$?
echo "test: ctest took $((SECONDS - started)) s and exited with $status"
echo "test: the e2e suites CodePage932, DiskFull and ReadOnlyFolder run as the entries" \
  "code_page_932.CodePage932, disk_faults.DiskFull and disk_faults.ReadOnlyFolder, in their own locale and folders"

# ---- Fuzzing --------------------------------------------------------------
# The command-text reader and the settings-file text are also fuzzed,
# natively and for a bounded time (FUZZ_SECONDS per target, 60 by default).
# A crash fails the whole run even when every ctest test passed; the exit
# status stays ctest's when ctest failed.
started=$SECONDS
fuzz_status=0
"$root/fuzz/run.sh" --ci </dev/null {lock_fd}>&- || fuzz_status=$?
echo "test: fuzzing took $((SECONDS - started)) s and exited with $fuzz_status"
[ "$status" -ne 0 ] || status=$fuzz_status
exit $status
