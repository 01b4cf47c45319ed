#!/bin/sh
# Builds the release archive and checks that it holds what a user unpacks
# into the shell's plugin folder, and nothing else.
# Usage: check-release.sh CMAKE BUILD_DIR
set -e
cmake="$1"; build="$2"
"$cmake" --build "$build" --target release >/dev/null
zip="$build/jotlet-0.0.5.zip"
[ -f "$zip" ] || { echo "no archive at $zip"; exit 1; }
listing=$(cd "$build" && "$cmake" -E tar tf "$zip" | sort)
echo "$listing"
expected=$(printf '%s\n' jotlet/ jotlet/README.md jotlet/jotlet.dll jotlet/jotlet.rc | sort)
[ "$listing" = "$expected" ] || { echo "archive holds other files than expected"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$cmake" -E tar xf "$zip")
cmp "$scratch/jotlet/jotlet.dll" "$build/bin/jotlet.dll" || { echo "archived jotlet.dll differs from the build"; exit 1; }
[ "$(grep -c '^jotlet\.' "$scratch/jotlet/jotlet.rc")" -eq 23 ] || { echo "sample settings file lacks keys"; exit 1; }
echo "release archive ok"
