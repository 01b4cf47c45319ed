#!/bin/sh
# Builds the release archive and checks that it holds what a Windows user
# needs and nothing else: the plugin as the build made it, marked as a
# Windows GUI image and carrying its version resource (read back from the
# DLL's own resource table), a sample settings file, install notes that name
# that version and every command of the dispatcher's rows
# (src/commands/commandrows.h), and the licence, the text files as plain
# text with Windows line ends.
# Usage: check-release.sh CMAKE BUILD_DIR OBJDUMP WINDRES VERSION SOURCE_DIR
set -u
if [ $# -ne 6 ]; then
  echo "usage: $0 CMAKE BUILD_DIR OBJDUMP WINDRES VERSION SOURCE_DIR" >&2
  exit 2
fi
cmake="$1"; build="$2"; objdump="$3"; windres="$4"; version="$5"; source="$6"

problems=0
fail() {
  echo "FAIL: $*"
  problems=$((problems + 1))
}

"$cmake" --build "$build" --target release >/dev/null || { echo "FAIL: the release target did not build"; exit 1; }
zip="$build/jotlet-$version.zip"
[ -f "$zip" ] || { echo "FAIL: no archive at $zip"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

listing=$(cd "$build" && "$cmake" -E tar tf "$zip" | sort)
echo "archive $zip:"
echo "$listing" | sed 's/^/  /'
expected=$(printf '%s\n' jotlet/ jotlet/INSTALL.txt jotlet/LICENSE.txt jotlet/jotlet.dll jotlet/jotlet.rc | sort)
[ "$listing" = "$expected" ] || fail "the archive holds other files than: $(printf '%s ' "$expected" | tr '\n' ' ')"
(cd "$scratch" && "$cmake" -E tar xf "$zip") || { echo "FAIL: the archive does not unpack"; exit 1; }
unpacked="$scratch/jotlet"

# ---- the plugin ----
dll="$unpacked/jotlet.dll"
cmp -s "$dll" "$build/bin/jotlet.dll" || fail "the archived jotlet.dll differs from the build's"
headers=$("$objdump" -p "$dll" 2>&1) || fail "$objdump cannot read jotlet.dll"
subsystem=$(printf '%s\n' "$headers" | sed -n 's/^Subsystem[[:space:]]*//p')
echo "subsystem: $subsystem"
case $subsystem in
  *"(Windows GUI)") ;;
  *) fail "jotlet.dll is not marked as a Windows GUI image" ;;
esac

# windres reads the resources back out of the DLL's resource table.
resources=$("$windres" -i "$dll" -O rc 2>&1) || fail "$windres cannot read the resources of jotlet.dll: $resources"
echo "version resource:"
printf '%s\n' "$resources" | grep -E 'VERSIONINFO|FILEVERSION|VALUE' | sed 's/^ */  /'
printf '%s\n' "$resources" | grep -q '^1 VERSIONINFO' || fail "no version resource"
numbers=$(echo "$version" | sed 's/\./, /g')
printf '%s\n' "$resources" | grep -qx " FILEVERSION $numbers, 0" || fail "FILEVERSION is not $numbers, 0"
printf '%s\n' "$resources" | grep -qx " PRODUCTVERSION $numbers, 0" || fail "PRODUCTVERSION is not $numbers, 0"
value() {
  printf '%s\n' "$resources" | sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\$/\1/p"
}
[ "$(value ProductName)" = "Jotlet" ] || fail "ProductName is '$(value ProductName)', not Jotlet"
[ "$(value ProductVersion)" = "$version" ] || fail "ProductVersion is '$(value ProductVersion)', not $version"
[ "$(value FileVersion)" = "$version" ] || fail "FileVersion is '$(value FileVersion)', not $version"
[ -n "$(value FileDescription)" ] || fail "no FileDescription"
[ "$(value OriginalFilename)" = "jotlet.dll" ] || fail "OriginalFilename is '$(value OriginalFilename)'"

# ---- the text files ----
# Plain text for Notepad: printable ASCII, every line ending in CR LF.
windowsText() {
  file=$1
  [ -s "$file" ] || { fail "$(basename "$file") is empty"; return; }
  if LC_ALL=C grep -q '[^[:print:][:space:]]' "$file" || LC_ALL=C grep -q "$(printf '\t')" "$file"; then
    fail "$(basename "$file") holds other than printable ASCII"
  fi
  lines=$(wc -l <"$file")
  crlf=$(grep -c "$(printf '\r')\$" "$file")
  if [ "$lines" -ne "$crlf" ] || [ "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" != '\r\n' ]; then
    fail "$(basename "$file"): not every line ends in CR LF ($crlf of $lines lines, or no line end at the end)"
  fi
}

rc="$unpacked/jotlet.rc"
windowsText "$rc"
[ "$(grep -c '^jotlet\.[A-Za-z()]*: ' "$rc")" -eq 23 ] || fail "the sample settings file does not hold the 23 keys"
[ "$(tr -d '\r' <"$rc")" = "$(tr -d '\r' <"$source/dist/jotlet.rc")" ] || fail "jotlet.rc differs from dist/jotlet.rc"

license="$unpacked/LICENSE.txt"
windowsText "$license"
[ "$(tr -d '\r' <"$license")" = "$(tr -d '\r' <"$source/LICENSE")" ] || fail "LICENSE.txt differs from the repository's LICENSE"
grep -q '^MIT License' "$license" || fail "LICENSE.txt is not the MIT licence"
grep -q '^Copyright (c) 2026 the Jotlet developers' "$license" || fail "LICENSE.txt lacks the copyright line"

install="$unpacked/INSTALL.txt"
windowsText "$install"
long=$(tr -d '\r' <"$install" | awk 'length > 78' | head -n 1)
[ -z "$long" ] || fail "INSTALL.txt has a line over 78 characters: $long"
# Markdown would show as its marks in Notepad.
if grep -qE '`|\*\*|^#|\]\(' "$install"; then
  fail "INSTALL.txt holds Markdown"
fi
size=$(tr -d '\r' <"$install" | wc -l)
[ "$size" -le 220 ] || fail "INSTALL.txt is $size lines; keep it short"
# The version, as the DLL's own resource gives it.
shipped=$(value ProductVersion)
grep -qF "version $shipped" "$install" || fail "INSTALL.txt does not name the version $shipped"
! grep -q '@JOTLET_VERSION@' "$install" || fail "INSTALL.txt holds an unreplaced @JOTLET_VERSION@"
# Every command of the dispatcher's rows, each at the start of a line of its
# own, for whoever binds it to a key.
commands=$(sed -n 's/^ *\(PLAIN\|NUMBER\|TEXT\)("\([A-Za-z]*\)".*/\2/p' "$source/src/commands/commandrows.h")
[ "$(printf '%s\n' "$commands" | grep -c .)" -ge 20 ] || fail "no command rows read from commandrows.h: $commands"
for command in $commands; do
  tr -d '\r' <"$install" | grep -qE "^@Jotlet$command( |\$)" || fail "INSTALL.txt has no line for @Jotlet$command"
done
# What it must tell, each as a text it has to hold.
while IFS='|' read -r topic text; do
  grep -qF -- "$text" "$install" || fail "INSTALL.txt does not tell $topic (no '$text')"
done <<'EOF'
the requirement of a 32-bit shell|A 32-bit build of the shell
that 64-bit Windows works|32-bit or 64-bit Windows
how to install|INSTALL
how to remove|REMOVE
where the memo is|jotlet.txt
where the settings are|jotlet.rc
where kept copies are|jotlet-WHY-YYYYMMDD-HHMMSS.txt
the kept copies of unsaved text|unsaved
the kept copies of the original|original
the kept copies from outside|outside
the kept copies at a reload|reload
folders that cannot be written|Program Files
binding commands to the shell's menu|[exec] (
binding commands to keys|key
bringing back a note|@JotletSetFocus
moving with the mouse|Drag the frame to move
sizing with the mouse and a key|Hold Alt and drag
the menu from inside the text|Ctrl + right-click
the editor's keys|Ctrl+Z
hand edits of the settings file|Your edits stay
where to report a fault|REPORTING A FAULT
moving an off-screen note|jotlet.x
the licence|LICENSE.txt
EOF

if [ "$problems" -ne 0 ]; then
  echo "release archive: $problems problem(s)"
  exit 1
fi
echo "release archive ok"
