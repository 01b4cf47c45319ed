// How the menu names an earlier text: its day and time in the user's
// locale, its reason where it is a kept copy, its size and its first words,
// for example "Sat 13 Dec 14:05 · 1.2 KB · Shopping list: milk, eggs…".
#ifndef JOTLET_STORAGE_EARLIERTITLE_H
#define JOTLET_STORAGE_EARLIERTITLE_H

#include <windows.h>

#include "storage/copynames.h"

// The title of the copy at path, of size bytes, into title (ANSI, at most
// size - 1 bytes and its zero).
void earlierTitle(const char* path, const CopyName& name, DWORD fileSize, char* title, int size);

#endif
