#!/bin/bash
# Configures and builds (the cross toolchain is picked by CMakeLists.txt).
#
#   scripts/build.sh             builds everything and makes the tests' Wine
#                                prefix, build/wineprefix, so that ctest may
#                                also be run by hand
#   scripts/build.sh TARGET...   builds only those targets (scripts/run.sh
#                                builds jotlet and blackbox)
#
# The other scripts make their own prefixes when they first need them.
# JOTLET_BUILD_DIR chooses another build folder than build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build"
if [ $# -gt 0 ]; then
  targets=()
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$build" -j2 "${targets[@]}"
  echo "build: $* in $build"
  exit 0
fi
cmake --build "$build" -j2
# Made once; later runs return at once.
"$root/scripts/wine-session.sh" --prefix "$build/wineprefix" --prepare
echo "build: $build/bin"
