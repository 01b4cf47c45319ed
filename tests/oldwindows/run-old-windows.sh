#!/bin/sh
# Runs a Windows test program as if on Windows NT 4.0, which has no layered
# windows. The program's file must be named blackbox.exe (the plugin imports
# from it), so the older version is asked for that name in a Wine prefix used
# only for this, never in the one the other tests share. Uses the display
# given in DISPLAY, or a virtual one of its own when there is none.
# Usage: run-old-windows.sh PREFIX PROGRAM [ARGS...]
set -e
prefix="$1"; shift
here=$(cd "$(dirname "$0")" && pwd)
sh "$here/../../cmake/make-wineprefix.sh" "$prefix"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.jotlet-nt40" ]; then
  wine reg add 'HKCU\Software\Wine\AppDefaults\blackbox.exe' /v Version /t REG_SZ /d nt40 /f \
    >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$prefix/.jotlet-nt40"
fi
# The tests of that path fail, rather than skip, should the version not take.
export JOTLET_EXPECT_OLD_WINDOWS=1
# The warm-up keeps Wine's background services off the test's output.
run='
  wineserver -p >/dev/null 2>&1 </dev/null
  wine cmd /c exit </dev/null >/dev/null 2>&1
  status=0
  wine "$@" </dev/null || status=$?
  wineserver -k
  exit $status'
if [ -n "$DISPLAY" ]; then
  exec sh -c "$run" sh "$@"
fi
exec xvfb-run -n 172 -a -s "-screen 0 1280x1024x24" sh -c "$run" sh "$@"
