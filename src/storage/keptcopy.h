// Copies the note keeps so that no text is ever replaced without a whole copy:
// new files beside jotlet.txt, named jotlet-<why>-YYYYMMDD-HHMMSS.txt
// (storage/copynames.h), and the recovery file of unsaved typing,
// jotlet-recovery.txt (the note's own stem in place of "jotlet",
// storage/notename.h).
#ifndef JOTLET_STORAGE_KEPTCOPY_H
#define JOTLET_STORAGE_KEPTCOPY_H

#include "storage/copynames.h"
#include "storage/safewrite.h"

// Writes source to a new file in folder (ending in a backslash), named for
// why, or as a snapshot where why is null (adding -2, -3, ... where the name
// is taken), and puts its path into copyPath; the menu's list of earlier
// texts learns of it. Never writes over an existing file. False when no
// copy could be written, with GetLastError telling why.
bool writeNewCopy(const char* folder, const char* why, const ByteSource& source, char* copyPath, int copySize);
// The same for a copy beside jotlet.txt, its path into keptPath.
bool keepCopy(const char* why, const ByteSource& source, char* keptPath, int keptSize);
// The same, but the file at path is moved to the kept name, not copied.
bool keepByMoving(const char* why, const char* path, char* keptPath, int keptSize);
// Where the editor's unsaved typing is kept between saves.
bool recoveryPath(char* path, int size);

#endif
