#!/bin/sh
# Runs a Windows test program as if on Windows NT 4.0, which has no layered
# windows. The program's file must be named blackbox.exe (the plugin imports
# from it), so the older version is asked for that name in a Wine prefix used
# only for this, never in the one the other tests share. Runs in a Wine
# session of its own, on the display given in DISPLAY, or on a virtual one of
# its own when there is none.
# Usage: run-old-windows.sh PREFIX PROGRAM [ARGS...]
set -e
prefix="$1"; shift
session="$(cd "$(dirname "$0")" && pwd)/../../scripts/wine-session.sh"
if [ ! -f "$prefix/.jotlet-nt40" ]; then
  # The session's end stops its wineserver, which writes the registry out.
  "$session" --prefix "$prefix" --display current -- \
    wine reg add 'HKCU\Software\Wine\AppDefaults\blackbox.exe' /v Version /t REG_SZ /d nt40 /f \
    >/dev/null 2>&1 </dev/null
  touch "$prefix/.jotlet-nt40"
fi
# The tests of that path fail, rather than skip, should the version not take.
export JOTLET_EXPECT_OLD_WINDOWS=1
exec "$session" --prefix "$prefix" --display auto --first-display "${JOTLET_DISPLAY:-172}" -- wine "$@" </dev/null
