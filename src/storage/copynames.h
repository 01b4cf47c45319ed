// The names of the copies the note keeps of its text, all made from one stem:
// kept copies beside jotlet.txt (jotlet-<why>-YYYYMMDD-HHMMSS.txt) and the
// snapshots in the history folder beside it (YYYYMMDD-HHMMSS.txt), each with
// -2, -3, ... where the name was taken. Only names read back by these rules
// are ever listed, restored or deleted.
#ifndef JOTLET_STORAGE_COPYNAMES_H
#define JOTLET_STORAGE_COPYNAMES_H

#include <windows.h>

// Every name begins with the note's own stem (storage/notename.h), "jotlet"
// for jotlet.dll; the history folder is the stem + HISTORY_SUFFIX.
#define HISTORY_SUFFIX "-history"
// Room for the longest name these rules read or write, and its zero: the
// longest stem, the longest reason, a stamp and a copy's number.
#define COPY_NAME_SIZE 96
#define KEPT_UNSAVED "unsaved"   // the editor's text, when jotlet.txt could not take it
#define KEPT_ORIGINAL "original" // a jotlet.txt the note could not load whole
#define KEPT_OUTSIDE "outside"   // a jotlet.txt another program wrote while the note was typed in
#define KEPT_RELOAD "reload"     // typing that a reload replaced
// Copies of one kind made within one second; past that something is wrong.
#define MAX_SAME_SECOND_COPIES 99

// What a copy's name tells: when it was made, in an order that sorts copies
// newest last, and why it was kept (-1 for a snapshot).
struct CopyName {
    unsigned long long order;
    SYSTEMTIME made;
    int why;
};

// The clock every copy's name is read from.
void copyClock(SYSTEMTIME* now);

// The name of the copy-th copy (1 for the first) for why, or of a snapshot
// where why is null. False when why is not a kept copy's reason.
bool copyName(char* name, int size, const char* why, const SYSTEMTIME& made, int copy);
// Reads a bare file name as a snapshot's (snapshot) or a kept copy's; false
// for anything else, a path, a wildcard or a device's name included.
bool readCopyName(const char* name, bool snapshot, CopyName* read);
// How the menu names a kept copy's reason.
const char* keptReason(int why);

// The folder of jotlet.txt, and the history folder beside it, each ending in
// a backslash. False when the note has no text path or the path passes size.
bool textFolder(char* folder, int size);
bool historyFolder(char* folder, int size);
// The path of an earlier text named by a command: an existing snapshot in the
// history folder or an existing kept copy beside jotlet.txt, named exactly
// as the note names them. False for any other name, and where no such file
// is there.
bool earlierTextPath(const char* name, char* path, int size);
// The history folder, made where it is missing; false when it cannot be.
bool makeHistoryFolder(char* folder, int size);

#endif
