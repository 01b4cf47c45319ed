#ifndef JOTLET_STORAGE_SAFEWRITE_H
#define JOTLET_STORAGE_SAFEWRITE_H

#include <windows.h>

#include "storage/filestamp.h"
#include "storage/paths.h"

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

// What a capturing replace did: where the bytes it replaced now lie (""
// when there was no file), and the stamp of the new file.
struct Replaced {
    char oldPath[PATH_WORK_SIZE];
    FileStamp written;
};

// Replaces the file at target (a link's target, never the link: see
// linkTarget) as writeFileSafely does, but first moves the file it replaces
// aside, so that whatever stood there at that moment
// (another program's write included) is still on disk for the caller to
// compare and keep or remove. The new file never replaces one that appeared
// after the old one was moved aside, nor does the old file replace bytes an
// earlier replace left aside: the replace fails instead (ERROR_ALREADY_EXISTS
// or ERROR_FILE_EXISTS). oldPath may be set on failure too.
bool replaceCapturing(const char* target, const void* data, DWORD size, Replaced* replaced);
// The file a path leads to: a symbolic link's target, or path itself.
void linkTarget(const char* path, char* target, int size);
// Where a capturing replace of target moves the old file aside.
bool replacedPathOf(const char* target, char* oldPath, int size);

#endif
