#!/bin/sh
# Runs a Windows test program on a display that Wine sees as two monitors side
# by side: one wide Xvfb screen, and our own libXinerama.so.1 reporting the
# heads named in JOTLET_MONITORS. Uses a Wine session of its own (prefix and
# display), since a running wineserver keeps the monitor layout of the display
# it started on.
# JOTLET_SCREEN_SIZE is the size of the X screen that holds all the heads
# (3200x1080 by default); JOTLET_MONITORS_DISPLAY the display number to try
# first (JOTLET_DISPLAY, else 171). The heads are also written to a file that
# the library reads in their place (JOTLET_MONITORS_FILE, beside the prefix,
# which the session may make afresh), so that a test can change them.
# Usage: run-two-monitors.sh FAKE_XINERAMA_DIR PREFIX PROGRAM [ARGS...]
set -e
fakeDir="$1"; prefix="$2"; shift 2
here=$(cd "$(dirname "$0")" && pwd)
export LD_LIBRARY_PATH="$fakeDir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export JOTLET_MONITORS="${JOTLET_MONITORS:-1920x1080+0+0,1280x1024+1920+0}"
export JOTLET_MONITORS_FILE="$prefix.monitors"
echo "$JOTLET_MONITORS" > "$JOTLET_MONITORS_FILE"
exec "$here/../../scripts/wine-session.sh" --prefix "$prefix" \
  --first-display "${JOTLET_MONITORS_DISPLAY:-${JOTLET_DISPLAY:-171}}" \
  --screen "${JOTLET_SCREEN_SIZE:-3200x1080}x24" --xvfb -extension --xvfb RANDR -- wine "$@"
