#!/bin/sh
# Checks what the shell and the Windows loader see of the shipped library:
# the five entry points under their plain names, beginPluginEx as a second
# name of beginSlitPlugin, and imports from system DLLs and the shell only,
# so that the DLL runs on a machine with no compiler runtime installed.
# Usage: check-tables.sh OBJDUMP DLL
set -u

if [ $# -ne 2 ]; then
  echo "usage: $0 OBJDUMP DLL" >&2
  exit 2
fi
objdump="$1"
dll="$2"

expected_exports="beginPlugin beginPluginEx beginSlitPlugin endPlugin pluginInfo"
allowed_imports="kernel32.dll user32.dll gdi32.dll comdlg32.dll msvcrt.dll advapi32.dll shell32.dll blackbox.exe"

if [ ! -f "$dll" ]; then
  echo "FAIL: $dll does not exist"
  exit 1
fi
dump=$("$objdump" -p "$dll" 2>&1) || {
  echo "FAIL: $objdump -p $dll failed:"
  echo "$dump"
  exit 1
}

problems=0
fail() {
  echo "FAIL: $*"
  problems=$((problems + 1))
}

format=$(printf '%s\n' "$dump" | sed -n 's/.*file format \(.*\)$/\1/p' | head -n 1)
echo "file format: ${format:-unknown}"
[ "$format" = "pei-i386" ] || fail "not a 32-bit x86 PE image (file format '${format:-unknown}', want pei-i386)"

# The DLL flag is one indented word in the list under "Characteristics".
if printf '%s\n' "$dump" | awk '/^Characteristics/ { inlist = 1; next }
                                 inlist && !/^\t/ { exit }
                                 inlist && $1 == "DLL" { found = 1 }
                                 END { exit !found }'; then
  echo "image kind: DLL"
else
  fail "the image is not flagged as a DLL"
fi

# Name table rows are "[index] name"; the index points into the export
# address table, whose rows are "[index] +base[ordinal] rva Export RVA".
exports=$(printf '%s\n' "$dump" | awk '
  /^Export Address Table --/ { part = "eat"; next }
  /^\[Ordinal\/Name Pointer\] Table/ { part = "names"; next }
  /^[^\t]/ { part = "" }
  part == "eat" && /\+base\[/ {
    line = $0
    sub(/^[\t ]*\[ */, "", line); index_ = line; sub(/\].*/, "", index_)
    sub(/^[^]]*\] *\+base\[ *[0-9]+\] */, "", line)
    split(line, words, " ")
    rva[index_ + 0] = words[1]
    next
  }
  part == "names" && /^\t\[/ {
    line = $0
    sub(/^[\t ]*\[ */, "", line); index_ = line; sub(/\].*/, "", index_)
    sub(/^[^]]*\] */, "", line)
    names[++count] = line; nameindex[count] = index_ + 0
    next
  }
  END {
    for (i = 1; i <= count; i++) {
      address = (nameindex[i] in rva) ? rva[nameindex[i]] : "?"
      print names[i], address
    }
  }')

echo "exports:"
if [ -z "$exports" ]; then
  echo "  (none)"
  fail "no export table"
else
  printf '%s\n' "$exports" | sed 's/^/  /'
fi

names=$(printf '%s\n' "$exports" | awk 'NF { print $1 }' | sort)
for name in $names; do
  case "$name" in
    *@*|_*) fail "export '$name' is decorated (want the plain C name)"; continue ;;
  esac
  case " $expected_exports " in
    *" $name "*) ;;
    *) fail "unexpected export '$name'" ;;
  esac
done
for name in $expected_exports; do
  count=$(printf '%s\n' "$names" | grep -cx "$name")
  if [ "$count" -eq 0 ]; then
    fail "missing export '$name'"
  elif [ "$count" -ne 1 ]; then
    fail "export '$name' appears $count times (want exactly once)"
  fi
done

addressOf() {
  printf '%s\n' "$exports" | awk -v n="$1" '$1 == n { print $2; exit }'
}
slit=$(addressOf beginSlitPlugin)
ex=$(addressOf beginPluginEx)
if [ -n "$slit" ] && [ -n "$ex" ]; then
  if [ "$slit" = "$ex" ] && [ "$slit" != "?" ]; then
    echo "beginPluginEx = beginSlitPlugin at RVA $slit"
  else
    fail "beginPluginEx (RVA $ex) is not the same function as beginSlitPlugin (RVA $slit)"
  fi
fi

imports=$(printf '%s\n' "$dump" | sed -n 's/^[\t ]*DLL Name: *//p')
echo "imported DLLs:"
if [ -z "$imports" ]; then
  echo "  (none)"
else
  printf '%s\n' "$imports" | sed 's/^/  /'
fi

imports_lower=$(printf '%s\n' "$imports" | tr '[:upper:]' '[:lower:]')
for lib in $imports_lower; do
  case "$lib" in
    libgcc*|libstdc++*|libwinpthread*)
      fail "imports the compiler runtime '$lib' (link it statically)" ;;
  esac
  case " $allowed_imports " in
    *" $lib "*) ;;
    *) fail "imports '$lib', which is not on the allowed list ($allowed_imports)" ;;
  esac
done
printf '%s\n' "$imports_lower" | grep -qx 'blackbox.exe' ||
  fail "does not import from blackbox.exe (the shell's functions must come from the running shell)"

if [ "$problems" -ne 0 ]; then
  echo "$dll: $problems problem(s) found"
  exit 1
fi
echo "$dll: export and import tables are as required"
