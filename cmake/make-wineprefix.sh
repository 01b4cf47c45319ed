#!/bin/sh
# Creates a quiet Wine prefix once: no first-run prompts, and no window
# manager emulation, which otherwise stalls every hide or destroy of a
# top-level window for two seconds on a display without a window manager.
# Settings files (.rc) open in Wine's notepad, as a text file would on
# Windows, so that the shell can open the plugin's settings for editing.
# The usual Windows faces (Arial, Times New Roman, Courier New) are drawn with
# the Liberation fonts of the same metrics, which Wine does not take for them
# by itself.
# Each step runs once per prefix; a prefix made before a step existed gets it
# on the next call. Call it while no wineserver serves the prefix (the
# session script does): it waits for the server it starts to end.
set -e
prefix="$1"
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.jotlet-ready" ]; then
  rm -rf "$prefix"
  wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.jotlet-ready"
fi
if [ ! -f "$prefix/.jotlet-rc-opens" ]; then
  wine reg add 'HKCR\.rc' /ve /d jotletsettings /f >/dev/null 2>&1
  wine reg add 'HKCR\jotletsettings\shell\open\command' /ve /d 'notepad.exe "%1"' /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.jotlet-rc-opens"
fi
if [ ! -f "$prefix/.jotlet-font-replacements" ]; then
  for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$prefix/.jotlet-font-replacements"
fi
