// What a file looked like when the note last read or wrote it: enough to tell
// with one query whether something else has written it since.
#ifndef JOTLET_STORAGE_FILESTAMP_H
#define JOTLET_STORAGE_FILESTAMP_H

#include <windows.h>

struct FileStamp {
    bool present; // a file, not a folder, is at the path
    FILETIME written;
    DWORD sizeHigh;
    DWORD sizeLow;
};

FileStamp stampOf(const char* path);
bool sameStamp(const FileStamp& a, const FileStamp& b);

#endif
