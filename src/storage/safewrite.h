#ifndef JOTLET_STORAGE_SAFEWRITE_H
#define JOTLET_STORAGE_SAFEWRITE_H

#include <windows.h>

// Where the bytes of a write come from: a buffer, or a whole file that is
// copied in pieces (it may be larger than any buffer of ours).
struct ByteSource {
    const void* data;
    DWORD size;
    const char* filePath;
};

ByteSource bytesFrom(const void* data, DWORD size);
ByteSource bytesOfFile(const char* path);

// Replaces the file at path with the source's bytes, or leaves it as it was:
// the bytes go to a file beside it first, are flushed to disk, and only then
// take the old file's place. With mayReplace false an existing file at path
// is never touched and the write fails. False when anything failed, with
// GetLastError telling why.
bool writeFileSafely(const char* path, const ByteSource& source, bool mayReplace);
bool replaceFileContents(const char* path, const void* data, DWORD size);

#endif
