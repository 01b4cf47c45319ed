#!/bin/bash
# Configures and builds everything (the cross toolchain is picked by
# CMakeLists.txt) and makes the build tree's own Wine prefix.
# JOTLET_BUILD_DIR chooses another build folder than build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build"
cmake --build "$build" -j2
# Made once; later runs return at once.
sh "$root/cmake/make-wineprefix.sh" "$build/wineprefix"
echo "build: $build/bin"
