#include "storage/safewrite.h"

#include <string.h>

#include "storage/paths.h"

#define TEMP_SUFFIX ".new"
#define COPY_CHUNK_SIZE 4096

ByteSource bytesFrom(const void* data, DWORD size)
{
    ByteSource source = {data, size, NULL};
    return source;
}

ByteSource bytesOfFile(const char* path)
{
    ByteSource source = {NULL, 0, path};
    return source;
}

// The file the data goes to first: path + ".new". The ANSI file calls stop
// at MAX_PATH, so where that name would pass it while path does not, a name
// as long as path's is used (its last character changed), which the calls
// reach wherever they reach path; otherwise no save could ever succeed there.
static bool chooseTempPath(char* tempPath, int size, const char* path)
{
    size_t length = strlen(path);
    if (length + sizeof(TEMP_SUFFIX) - 1 < MAX_PATH)
        return joinPath(tempPath, size, path, TEMP_SUFFIX);
    if (length + 1 > (size_t)size)
        return false;
    copyText(tempPath, size, path);
    tempPath[length - 1] = path[length - 1] == '~' ? '_' : '~';
    return true;
}

static bool writeWhole(HANDLE file, const void* data, DWORD size)
{
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, NULL))
        return false;
    if (written == size)
        return true;
    SetLastError(ERROR_DISK_FULL);
    return false;
}

// Reads while the source has bytes; a file that cannot be read whole fails
// the copy, so a kept copy is never shorter than what it keeps.
static bool copyWhole(HANDLE file, const char* sourcePath)
{
    HANDLE source = CreateFileA(sourcePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, NULL);
    if (source == INVALID_HANDLE_VALUE)
        return false;
    char chunk[COPY_CHUNK_SIZE];
    bool copied = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source, chunk, sizeof(chunk), &got, NULL)) {
            copied = false;
            break;
        }
        if (got == 0)
            break;
        if (!writeWhole(file, chunk, got)) {
            copied = false;
            break;
        }
    }
    DWORD error = GetLastError();
    CloseHandle(source);
    SetLastError(error);
    return copied;
}

static bool fillAndFlush(HANDLE file, const ByteSource& source)
{
    bool filled = source.filePath ? copyWhole(file, source.filePath) : writeWhole(file, source.data, source.size);
    return filled && FlushFileBuffers(file);
}

bool writeFileSafely(const char* path, const ByteSource& source, bool mayReplace)
{
    // Windows refuses to move a file over a read-only one, Wine does not: a
    // file its owner protected stays as it is on both.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!mayReplace) {
            SetLastError(ERROR_FILE_EXISTS);
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    char tempPath[PATH_WORK_SIZE + sizeof(TEMP_SUFFIX)];
    if (!chooseTempPath(tempPath, sizeof(tempPath), path)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = fillAndFlush(file, source);
    DWORD error = GetLastError();
    CloseHandle(file);
    // While another program holds the old file open the replace fails, and
    // the old file stays whole. Without MOVEFILE_REPLACE_EXISTING a file that
    // appeared meanwhile is not replaced either.
    DWORD flags = MOVEFILE_WRITE_THROUGH | (mayReplace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (written) {
        if (MoveFileExA(tempPath, path, flags))
            return true;
        error = GetLastError();
    }
    DeleteFileA(tempPath);
    SetLastError(error);
    return false;
}

bool replaceFileContents(const char* path, const void* data, DWORD size)
{
    return writeFileSafely(path, bytesFrom(data, size), true);
}
