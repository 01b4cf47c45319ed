#!/bin/bash
# Two notes on one memo, as two machines on a synced folder would have: two
# stand-in shells, each in a Wine session of its own (its own prefix,
# wineserver and virtual display), load the same jotlet.dll, so both keep
# the one jotlet.txt beside it, with Auto Save every second. In each, a user
# types numbered words through the X server (xdotool) for SECONDS, a line
# break every few words, and then quits the shell, which saves. Afterwards
# every word either user typed must be in jotlet.txt or a kept copy beside
# it, whole, and there must be fewer than 10 kept copies.
#
# Usage: run-two-notes.sh SHELL DLL WORKDIR PREFIX [SECONDS]
#   SHELL is the stand-in blackbox.exe, PREFIX the stem of the two prefixes
#   (PREFIX-1, PREFIX-2), SECONDS the typing time (default 120).
# JOTLET_DISPLAY is the first display number tried (the second note's
# display is looked for 10 numbers above it).
set -uo pipefail

if [ "${1:-}" = --typist ]; then
  # One user at one note: runs inside that note's Wine session.
  shift
  shell=$1; dll=$2; tokens=$3; name=$4; seconds=$5
  wine "$shell" -plugin "$(winepath -w "$dll")" </dev/null >/dev/null 2>&1 &
  shell_pid=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --classname blackbox.exe >/dev/null 2>&1 && break
    sleep 0.2
  done
  sleep 1
  # Into the editor, after the memo's last line.
  xdotool mousemove 150 150 click 1
  sleep 0.3
  xdotool key ctrl+End Return
  end=$((SECONDS + seconds))
  i=0
  while [ $SECONDS -lt $end ]; do
    i=$((i + 1))
    word=$(printf '%s%04d' "$name" $i)
    xdotool type --delay 25 " $word "
    echo "$word" >>"$tokens"
    [ $((i % 6)) -ne 0 ] || xdotool key Return
  done
  # Quitting saves; the other note may still be typing.
  wine "$shell" -quit </dev/null >/dev/null 2>&1
  wait $shell_pid
  exit 0
fi

shell=$1; dll=$2; work=$3; prefix=$4; seconds=${5:-120}
here=$(cd "$(dirname "$0")" && pwd)
session=$here/../../scripts/wine-session.sh
first=${JOTLET_DISPLAY:-180}
notes=$work/notes
rm -rf "$work"
mkdir -p "$notes" || exit 2
cp "$shell" "$work/blackbox.exe" && cp "$dll" "$notes/jotlet.dll" || exit 2
printf '%s\r\n' 'jotlet.x: 100' 'jotlet.y: 100' 'jotlet.width: 400' 'jotlet.height: 300' \
  'jotlet.autoSave: true' 'jotlet.saveInterval(sec): 1' >"$notes/jotlet.rc"
printf 'shared memo\r\n' >"$notes/jotlet.txt"

pids=()
for n in 1 2; do
  "$session" --prefix "$prefix-$n" --display new --first-display $((first + 10 * (n - 1))) -- \
    bash "$0" --typist "$work/blackbox.exe" "$notes/jotlet.dll" "$work/tokens-$n.txt" "n${n}w" "$seconds" \
    </dev/null >"$work/session-$n.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=$?
done
for n in 1 2; do
  sed "s/^/note $n: /" "$work/session-$n.log"
done
[ $status -eq 0 ] || { echo "two-notes: a session ended with $status" >&2; exit 1; }

# jotlet.txt and the kept copies; a recovery file left after both quit
# (its typing never reached jotlet.txt) is neither.
stored=("$notes"/jotlet.txt)
mapfile -t copies < <(find "$notes" -maxdepth 1 -name 'jotlet-*-*.txt')
stored+=("${copies[@]}")
kept=${#copies[@]}
typed=$(cat "$work"/tokens-*.txt 2>/dev/null | wc -l)
lost=0
while read -r word; do
  if ! grep -qwF "$word" "${stored[@]}"; then
    [ $lost -ge 20 ] || echo "two-notes: lost: $word" >&2
    lost=$((lost + 1))
  fi
done < <(cat "$work"/tokens-*.txt 2>/dev/null)
echo "two-notes: $typed words typed, $lost lost, $kept kept copies"
ls "$notes"
[ "$typed" -gt 50 ] || { echo "two-notes: too few words were typed" >&2; exit 1; }
[ ! -e "$notes/jotlet-recovery.txt" ] || { echo "two-notes: a recovery file was left: typing that never reached jotlet.txt" >&2; exit 1; }
[ $lost -eq 0 ] && [ "$kept" -lt 10 ]
