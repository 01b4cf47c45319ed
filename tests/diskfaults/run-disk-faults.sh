#!/bin/sh
# Runs the e2e program's disk-fault suites against a small file system of
# their own, the only honest way to get a full disk or a read-only folder:
# under Wine a read-only attribute on a folder stops nothing, and root ignores
# Unix permissions.
#
#   full      a 256 KiB tmpfs holding jotlet.dll; the DiskFull tests store
#             their files there and fill the rest themselves.
#   readonly  a tmpfs holding stored/ (jotlet.dll, jotlet.rc, jotlet.txt) and
#             bare/ (jotlet.dll alone), remounted read-only.
#
# The folder goes to the tests in JOTLET_DISK_FULL_FOLDER or
# JOTLET_READ_ONLY_FOLDER (a Linux path). It is unmounted on every path.
# When no file system can be mounted here (not root, no permission), the
# reason is printed and the exit status is 77, which ctest reports as skipped.
# A run in which the suite was skipped or ran no test fails.
#
# Usage: run-disk-faults.sh full|readonly WORKDIR DLL PREFIX PROGRAM [ARGS...]
#   PREFIX is the Wine prefix to run in (the tests' own).
set -u
mode="$1"; work="$2"; dll="$3"; prefix="$4"; shift 4
skipped=77

case "$mode" in
  full) variable=JOTLET_DISK_FULL_FOLDER ;;
  readonly) variable=JOTLET_READ_ONLY_FOLDER ;;
  *) echo "run-disk-faults: unknown mode '$mode'" >&2; exit 2 ;;
esac
[ -f "$dll" ] || { echo "run-disk-faults: no library at $dll" >&2; exit 2; }

mkdir -p "$work" || exit 2
# A run killed from outside (a time limit) could not unmount its folder.
for stale in "$work/$mode".*; do
  [ -d "$stale" ] || continue
  if mountpoint -q "$stale"; then
    umount "$stale" 2>/dev/null || umount -l "$stale"
  fi
  rmdir "$stale" 2>/dev/null
done
mnt=$(mktemp -d "$work/$mode.XXXXXX") || exit 2
log="$mnt.log"
mounted=no
history_mount=
cleanup() {
  if [ -n "$history_mount" ]; then
    umount "$history_mount" 2>/dev/null || umount -l "$history_mount" ||
      echo "run-disk-faults: could not unmount $history_mount" >&2
  fi
  if [ "$mounted" = yes ]; then
    # A process that still holds a file there must not keep the mount alive.
    umount "$mnt" 2>/dev/null || umount -l "$mnt" ||
      echo "run-disk-faults: could not unmount $mnt" >&2
  fi
  rmdir "$mnt" 2>/dev/null
  rm -f "$log"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

if ! out=$(mount -t tmpfs -o size=256k,mode=0755 tmpfs "$mnt" 2>&1); then
  echo "run-disk-faults: SKIPPED: cannot mount a tmpfs here (user $(id -un)): $out" >&2
  exit $skipped
fi
mounted=yes

crlf() { printf '%s\r\n' "$@"; }
case "$mode" in
  full)
    cp "$dll" "$mnt/jotlet.dll" || exit 2
    # A second note whose history folder is read-only, even for root: a
    # read-only bind mount of the folder over itself.
    mkdir -p "$mnt/readonlyhistory/jotlet-history" || exit 2
    cp "$dll" "$mnt/readonlyhistory/jotlet.dll" || exit 2
    if ! out=$(mount --bind "$mnt/readonlyhistory/jotlet-history" "$mnt/readonlyhistory/jotlet-history" 2>&1); then
      echo "run-disk-faults: SKIPPED: cannot bind-mount the history folder: $out" >&2
      exit $skipped
    fi
    history_mount=$mnt/readonlyhistory/jotlet-history
    if ! out=$(mount -o remount,bind,ro "$history_mount" 2>&1); then
      echo "run-disk-faults: SKIPPED: cannot make the history folder read-only: $out" >&2
      exit $skipped
    fi
    if touch "$history_mount/probe" 2>/dev/null; then
      echo "run-disk-faults: the read-only history folder still takes new files" >&2
      exit 1
    fi
    ;;
  readonly)
    mkdir "$mnt/stored" "$mnt/bare" || exit 2
    cp "$dll" "$mnt/stored/jotlet.dll" && cp "$dll" "$mnt/bare/jotlet.dll" || exit 2
    # Values unlike the defaults, so that a note started on its defaults
    # cannot pass for one that read them.
    crlf '! stored before the folder became read-only' 'jotlet.x: 140' 'jotlet.y: 90' \
         'jotlet.width: 210' 'jotlet.height: 130' 'jotlet.edgeSize: 7' \
         'jotlet.autoSave: true' 'jotlet.saveInterval(sec): 1' 'jotlet.font: Courier New' \
         > "$mnt/stored/jotlet.rc" || exit 2
    { crlf 'stored memo, first line' '	second line, indented'; printf 'no zero at the end'; } \
      > "$mnt/stored/jotlet.txt" || exit 2
    if ! out=$(mount -o remount,ro "$mnt" 2>&1); then
      echo "run-disk-faults: SKIPPED: cannot remount the tmpfs read-only: $out" >&2
      exit $skipped
    fi
    if touch "$mnt/stored/probe" 2>/dev/null; then
      echo "run-disk-faults: the remounted folder still takes new files" >&2
      exit 1
    fi
    ;;
esac

export "$variable=$mnt"
status=0
# Inside a test run this joins the run's Wine session and display; run by
# itself it gets a session and a display of its own, and leaves any other
# session alone.
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/wine-session.sh" --prefix "$prefix" --display auto --first-display "${JOTLET_DISPLAY:-173}" --shared -- \
  wine "$@" </dev/null >"$log" 2>&1 || status=$?
cat "$log"
if [ $status -eq 0 ]; then
  if grep -q '^\[  SKIPPED \]' "$log"; then
    echo "run-disk-faults: a test was skipped although its folder was prepared" >&2
    status=1
  elif ! grep -q '^\[  PASSED  \] [1-9]' "$log"; then
    echo "run-disk-faults: no test ran" >&2
    status=1
  fi
fi
exit $status
