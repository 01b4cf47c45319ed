#!/bin/sh
# Makes the README's pictures of the note: floating, translucent and docked in
# the stand-in's slit. Translucency needs a compositing manager on the virtual
# display (xcompmgr); a checkerboard window behind the note shows it.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
command -v xcompmgr >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xcompmgr >/dev/null
sh scripts/build.sh
build=${JOTLET_BUILD_DIR:-build}
bin="$build/bin"
out=docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$(cd "$build" && pwd)/wineprefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -f "$bin/jotlet.rc"
printf 'Buy milk\r\nCall Anna at 5\r\nJotlet: a note that never loses a byte\r\n\0' > "$bin/jotlet.txt"
convert -size 340x200 pattern:checkerboard "$work/behind.png"

Xvfb :97 -screen 0 1280x1024x24 +extension Composite >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=:97
xcompmgr >/dev/null 2>&1 &
compositor=$!
display -geometry +0+0 "$work/behind.png" &
behind=$!
sleep 1
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
wine "$bin/blackbox.exe" -slit &
sleep 3
send() { wine "$bin/blackbox.exe" -broadcast "$1"; }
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
wine "$bin/blackbox.exe" -quit
wineserver -k
kill $behind $compositor $xvfb
echo "pictures written to $out/"
