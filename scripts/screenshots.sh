#!/bin/bash
# Makes docs/using.md's pictures of the note: floating, translucent and docked in
# the stand-in's slit. Translucency needs a compositing manager on the virtual
# display (xcompmgr); a checkerboard window behind the note shows it.
# Works in a folder of its own (build/screenshots/, with copies of the shell
# and the plugin and their own settings and memo) and in a Wine session of
# its own, so that a note running from build/bin and its files stay as they
# are. JOTLET_BUILD_DIR chooses another build folder than build/;
# JOTLET_DISPLAY the first number tried for the virtual display (default 97).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${JOTLET_BUILD_DIR:-$root/build}
work=$build/screenshots
out=$root/docs

"$root/scripts/setup.sh"
if ! command -v xcompmgr >/dev/null; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xcompmgr >/dev/null
fi
"$root/scripts/build.sh"

rm -rf "$work"
mkdir -p "$work"
cp "$build/bin/blackbox.exe" "$build/bin/jotlet.dll" "$work/"
printf 'Buy milk\r\nCall Anna at 5\r\nJotlet: a note that never loses a byte\r\n\0' >"$work/jotlet.txt"
convert -size 340x200 pattern:checkerboard "$work/behind.png"

# Runs inside the session, on its virtual display.
# shellcheck disable=SC2016 # expanded there, not here
shoot='
  work=$1 out=$2
  xcompmgr >/dev/null 2>&1 &
  compositor=$!
  display -geometry +0+0 "$work/behind.png" &
  behind=$!
  trap "kill $compositor $behind 2>/dev/null" EXIT
  sleep 1
  wine "$work/blackbox.exe" -slit &
  sleep 3
  send() { wine "$work/blackbox.exe" -broadcast "$1"; }
  send "@JotletWidthSize 260"; send "@JotletHeightSize 120"; send "@JotletFontSize 16"
  send "@JotletFontFace DejaVu Sans"
  sleep 1
  import -window root -crop 320x180+0+0 +repage "$out/floating.png"
  send "@JotletAlphaValue 150"; send "@JotletTransparent"
  sleep 1
  import -window root -crop 320x180+0+0 +repage "$out/translucent.png"
  send "@JotletTransparent"; send "@JotletStyleType 5"; send "@JotletInSlit"
  sleep 1
  import -window root -crop 310x170+970+430 +repage "$out/docked.png"
  wine "$work/blackbox.exe" -quit
'
"$root/scripts/wine-session.sh" --prefix "$build/wineprefix-screenshots" \
  --first-display "${JOTLET_DISPLAY:-97}" --xvfb +extension --xvfb Composite -- \
  bash -ec "$shoot" shoot "$work" "$out"
echo "pictures written to $out/"
