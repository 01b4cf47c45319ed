#ifndef JOTLET_STORAGE_SAFEWRITE_H
#define JOTLET_STORAGE_SAFEWRITE_H

#include <windows.h>

// Replaces the file at path with data, or leaves it as it was: the data goes
// to a file beside it first, is flushed to disk, and only then takes the old
// file's place. False when anything failed.
bool replaceFileContents(const char* path, const void* data, DWORD size);

#endif
