// Snapshots of jotlet.txt in the history folder beside it: taken before a
// save replaces the file with other bytes (the run's first such save, then
// at most one per ten minutes, and before any save that drops much of the
// text) and before a Restore replaces the editor's text. The folder keeps
// the newest snapshots and one a day before them. A snapshot that cannot be
// written never stops or delays the save, and is owed to the next one.
#ifndef JOTLET_STORAGE_HISTORY_H
#define JOTLET_STORAGE_HISTORY_H

#include <windows.h>

// Right before jotlet.txt is replaced by size bytes of bytes.
void snapshotBeforeSave(const char* bytes, DWORD size);
// A snapshot of this text (in its stored form) whatever the time.
void snapshotText(const char* bytes, DWORD size);
// A new run: its first changing save takes a snapshot again.
void startHistoryRun();

#endif
