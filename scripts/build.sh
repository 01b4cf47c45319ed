#!/bin/bash
# Configures and builds everything (the cross toolchain is picked by
# CMakeLists.txt) and makes the tests' Wine prefix, build/wineprefix, so
# that ctest may also be run by hand. The other scripts make their own
# prefixes when they first need them.
# JOTLET_BUILD_DIR chooses another build folder than build/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build"
cmake --build "$build" -j2
# Made once; later runs return at once.
"$root/scripts/wine-session.sh" --prefix "$build/wineprefix" --prepare
echo "build: $build/bin"
