#!/bin/sh
# Runs a Windows test program with the Japanese ANSI code page (932), which
# Wine takes from the Unix locale of the process. The locale is compiled
# into a folder of the build, so the machine's own locales stay untouched,
# and the program runs in a Wine prefix used only for this locale. Uses the
# display given in DISPLAY, or a virtual one of its own when there is none,
# in a Wine session of its own.
# Usage: run-code-page-932.sh LOCALE_FOLDER PREFIX PROGRAM [ARGS...]
set -e
locales="$1"; prefix="$2"; shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -d "$locales/ja_JP.UTF-8" ]; then
  mkdir -p "$locales"
  # localedef warns about the source's own quirks and still writes the locale.
  localedef -i ja_JP -f UTF-8 "$locales/ja_JP.UTF-8" >/dev/null 2>&1 || true
  [ -d "$locales/ja_JP.UTF-8" ] || { echo "run-code-page-932: localedef made no ja_JP.UTF-8" >&2; exit 1; }
fi
export LOCPATH="$locales" LC_ALL=ja_JP.UTF-8
# The tests fail, rather than skip, should the code page not take.
export JOTLET_EXPECT_CODE_PAGE=932
exec "$here/../../scripts/wine-session.sh" --prefix "$prefix" --display auto \
  --first-display "${JOTLET_DISPLAY:-173}" -- wine "$@" </dev/null
