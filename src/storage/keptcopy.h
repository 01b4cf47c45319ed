// Copies the note keeps so that no text is ever replaced without a whole copy:
// new files beside jotlet.txt, named jotlet-<why>-YYYYMMDD-HHMMSS.txt, and
// the recovery file of unsaved typing, jotlet-recovery.txt.
#ifndef JOTLET_STORAGE_KEPTCOPY_H
#define JOTLET_STORAGE_KEPTCOPY_H

#include "storage/safewrite.h"

// The start of every name the note gives a file of its own beside jotlet.txt.
#define KEPT_STEM "jotlet"
#define KEPT_UNSAVED "unsaved"   // the editor's text, when jotlet.txt could not take it
#define KEPT_ORIGINAL "original" // a jotlet.txt the note could not load whole
#define KEPT_OUTSIDE "outside"   // a jotlet.txt another program wrote while the note was typed in
#define KEPT_RELOAD "reload"     // typing that a reload replaced

// Writes source to a new file for why (adding -2, -3, ... where the name is
// taken) and puts its path into keptPath. Never writes over an existing
// file. False when no copy could be written, with GetLastError telling why.
bool keepCopy(const char* why, const ByteSource& source, char* keptPath, int keptSize);
// The same, but the file at path is moved to the kept name, not copied.
bool keepByMoving(const char* why, const char* path, char* keptPath, int keptSize);
// Where the editor's unsaved typing is kept between saves.
bool recoveryPath(char* path, int size);

#endif
