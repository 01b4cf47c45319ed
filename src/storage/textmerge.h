// Two writers on one jotlet.txt (two notes on a synced folder, an editor):
// when the file and the editor both changed since they last agreed, the
// file's text is merged into the editor's line by line (storage/linemerge.h)
// before the save writes it.
#ifndef JOTLET_STORAGE_TEXTMERGE_H
#define JOTLET_STORAGE_TEXTMERGE_H

#include <windows.h>

#include "storage/filestamp.h"

// Reads jotlet.txt (at path, or the bytes a save moved aside from it) and
// merges its text into the editor's against the text both last agreed on
// (syncedText). stamp gets the file's stamp as read. True: the file's text
// is in the editor, and what it was is in merge.file, which the note and the
// file now agree on; where lines changed on both sides, the editor's version
// stayed and the file's text is in the run of conflicts' kept copy
// (outsidePath). False: nothing was merged, and the save goes on as if no
// merge were made (it keeps the file's text as a copy of its own).
bool mergeOutsideText(const char* path, FileStamp* stamp);

#endif
