#include "storage/textlock.h"

#include <windows.h>

#include "storage/filestamp.h"
#include "storage/paths.h"
#include "storage/records.h"

#define TEXT_LOCK_SUFFIX ".lock"
// Milliseconds: the longest wait for another note's save, the age past which
// a lock was left by a note that died, and the step of the wait.
#define TEXT_LOCK_WAIT 3000
#define TEXT_LOCK_STALE 15000
#define TEXT_LOCK_RETRY 10

static bool lockPath(char* path, int size)
{
    return plugin.textTarget[0] && joinPath(path, size, plugin.textTarget, TEXT_LOCK_SUFFIX);
}

// Whether the lock at path was last written longer ago than any save takes.
static bool lockIsStale(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return false;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER written = {{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}};
    ULARGE_INTEGER current = {{now.dwLowDateTime, now.dwHighDateTime}};
    return current.QuadPart > written.QuadPart && current.QuadPart - written.QuadPart > TEXT_LOCK_STALE * 10000ULL;
}

// A system that does not delete a file when its handle closes (as Windows
// 95 may not) leaves this note's own last lock behind: known by its stamp,
// it is never waited for.
static bool isOwnLeftover(const char* path)
{
    return plugin.textLockStamp.present && sameStamp(stampOf(path), plugin.textLockStamp);
}

void lockTextFile()
{
    if (plugin.textLockDepth++ > 0)
        return;
    char path[PATH_WORK_SIZE];
    if (!lockPath(path, sizeof(path)))
        return;
    DWORD started = GetTickCount();
    for (;;) {
        // Made only where no file of the name exists, on every file system
        // and from every process, whichever system it runs on; gone with
        // its handle, also when the process dies holding it.
        HANDLE lock = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, NULL);
        if (lock != INVALID_HANDLE_VALUE) {
            plugin.textLock = lock;
            plugin.textLockStamp = stampOf(path);
            return;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return;
        // A folder of that name is no note's lock, and never goes away.
        DWORD attributes = GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return;
        if ((lockIsStale(path) || isOwnLeftover(path)) && DeleteFileA(path))
            continue;
        if (GetTickCount() - started >= TEXT_LOCK_WAIT)
            return;
        Sleep(TEXT_LOCK_RETRY);
    }
}

void unlockTextFile()
{
    if (plugin.textLockDepth == 0 || --plugin.textLockDepth > 0)
        return;
    if (!plugin.textLock)
        return;
    // Closing removes it; a delete by name could remove the lock another
    // note made the moment after.
    CloseHandle(plugin.textLock);
    plugin.textLock = NULL;
}
