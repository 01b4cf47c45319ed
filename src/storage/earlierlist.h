// The menu's list of earlier texts (plugin.earlier): the newest snapshots of
// the history folder and kept copies beside jotlet.txt together, newest
// first, each with its title. Kept in the runtime record so that building
// the menu reads no folder.
#ifndef JOTLET_STORAGE_EARLIERLIST_H
#define JOTLET_STORAGE_EARLIERLIST_H

// Reads both folders again: when the menu pops up.
void refreshEarlierList();
// A copy the note has just written into folder (ending in a backslash).
void addEarlierEntry(const char* folder, const char* name);
// Forgets the list: a new run reads it again.
void clearEarlierList();

#endif
