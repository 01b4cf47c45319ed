#!/bin/sh
# Creates a quiet Wine prefix once: no first-run prompts, and no window
# manager emulation, which otherwise stalls every hide or destroy of a
# top-level window for two seconds on a display without a window manager.
set -e
prefix="$1"
[ -f "$prefix/.jotlet-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.jotlet-ready"
