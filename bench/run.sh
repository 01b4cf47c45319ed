#!/bin/bash
# Builds what is missing and runs the benchmark under Wine in a Wine session
# of its own (prefix build/wineprefix-bench, a virtual display from
# JOTLET_DISPLAY, default 181, or the next free one). Prints a table of
# figures, each beside a baseline measured in the same run; it checks nothing
# and always shows what it measured. Extra arguments go to the benchmark
# program:
#   --runs N (start-ups, default 30), --repeats N (paints and commands,
#   default 2000), --saves N (saves and loads, default 50), --idle-seconds N
#   (default 10).
# JOTLET_BUILD_DIR chooses another build folder than build/; JOTLET_NO_BUILD=1
# uses it as it is (no setup, no build).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
run_timeout=900 # seconds; the default run takes well under a minute

if [ "${JOTLET_NO_BUILD:-}" != 1 ]; then
  "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target jotlet_bench
fi

echo "bench: running $build/bench/blackbox.exe $*"
"$root/scripts/wine-session.sh" --prefix "$build/wineprefix-bench" \
  --first-display "${JOTLET_DISPLAY:-181}" -- \
  timeout --kill-after=10 "$run_timeout" wine "$build/bench/blackbox.exe" "$@" </dev/null
