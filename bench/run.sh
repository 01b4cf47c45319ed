#!/bin/bash
# Builds what is missing and runs the benchmark under Wine on a virtual
# display, with the build's own Wine prefix. Prints a table of figures, each
# beside a baseline measured in the same run; it checks nothing and always
# shows what it measured. Extra arguments go to the benchmark program:
#   --runs N (start-ups, default 30), --repeats N (paints and commands,
#   default 2000), --idle-seconds N (default 10).
# JOTLET_BUILD_DIR chooses another build folder than build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
run_timeout=900 # seconds; the default run takes well under a minute

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target jotlet_bench
sh "$root/cmake/make-wineprefix.sh" "$build/wineprefix"

export WINEPREFIX="$build/wineprefix" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

session='
  trap "wineserver -k >/dev/null 2>&1" EXIT
  # A persistent wineserver and one warm-up program first, so that neither
  # Wine'"'"'s start nor its background services fall into a measurement.
  wineserver -p >/dev/null 2>&1 </dev/null
  timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  program=$1
  shift
  timeout --kill-after=10 "$RUN_TIMEOUT" wine "$program" "$@" </dev/null
'
echo "bench: running $build/bench/blackbox.exe $*"
RUN_TIMEOUT=$run_timeout \
  xvfb-run -n "${JOTLET_DISPLAY:-181}" -a -s "-screen 0 1280x1024x24" \
    bash -c "$session" session "$build/bench/blackbox.exe" "$@" </dev/null
