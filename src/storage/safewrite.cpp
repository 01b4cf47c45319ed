#include "storage/safewrite.h"

#include <string.h>

#include "storage/paths.h"

#define TEMP_SUFFIX ".new"
#define REPLACED_SUFFIX ".was"
#define COPY_CHUNK_SIZE 4096
#define LONG_PATH_PREFIX "\\\\?\\"
#define LONG_UNC_PREFIX "\\\\?\\UNC\\"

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

// A file beside path: path + suffix. The ANSI file calls stop at MAX_PATH,
// so where that name would pass it while path does not, a name as long as
// path's is used (its last character changed to one of two marks), which
// the calls reach wherever they reach path; otherwise no save could ever
// succeed there.
static bool chooseSidePath(char* sidePath, int size, const char* path, const char* suffix, const char* marks)
{
    size_t length = strlen(path);
    if (length + strlen(suffix) < MAX_PATH)
        return joinPath(sidePath, size, path, suffix);
    if (length + 1 > (size_t)size)
        return false;
    copyText(sidePath, size, path);
    sidePath[length - 1] = path[length - 1] == marks[0] ? marks[1] : marks[0];
    return true;
}

// The file the data goes to first.
static bool chooseTempPath(char* tempPath, int size, const char* path)
{
    return chooseSidePath(tempPath, size, path, TEMP_SUFFIX, "~_");
}

bool replacedPathOf(const char* target, char* oldPath, int size)
{
    return chooseSidePath(oldPath, size, target, REPLACED_SUFFIX, "!#");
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

// Windows refuses to move a file over a read-only one, Wine does not: a
// file its owner protected stays as it is on both.
static bool mayWriteAt(const char* path, bool mayReplace, bool* present)
{
    DWORD attributes = GetFileAttributesA(path);
    *present = attributes != INVALID_FILE_ATTRIBUTES;
    if (!*present)
        return true;
    if (!mayReplace) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    // A folder in the file's place is never moved aside.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

// The bytes into a new file beside path, flushed to disk, its stamp taken
// before anything else can write it: false (the file removed) on failure.
static bool writeTemp(const char* path, const ByteSource& source, char* tempPath, int size, FileStamp* stamp)
{
    if (!chooseTempPath(tempPath, size, path)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = fillAndFlush(file, source);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (written && stamp)
        *stamp = stampOf(tempPath);
    if (!written) {
        DeleteFileA(tempPath);
        SetLastError(error);
    }
    return written;
}

bool writeFileSafely(const char* path, const ByteSource& source, bool mayReplace)
{
    bool present = false;
    if (!mayWriteAt(path, mayReplace, &present))
        return false;
    char tempPath[PATH_WORK_SIZE + sizeof(TEMP_SUFFIX)];
    if (!writeTemp(path, source, tempPath, sizeof(tempPath), NULL))
        return false;
    // While another program holds the old file open the replace fails, and
    // the old file stays whole. Without MOVEFILE_REPLACE_EXISTING a file that
    // appeared meanwhile is not replaced either.
    DWORD flags = MOVEFILE_WRITE_THROUGH | (mayReplace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExA(tempPath, path, flags))
        return true;
    DWORD error = GetLastError();
    DeleteFileA(tempPath);
    SetLastError(error);
    return false;
}

bool replaceFileContents(const char* path, const void* data, DWORD size)
{
    return writeFileSafely(path, bytesFrom(data, size), true);
}

typedef DWORD(WINAPI* FinalPathFunction)(HANDLE file, LPSTR path, DWORD size, DWORD flags);

// A link is replaced by a plain file when a file is moved over it, and its
// target stops getting the text: the moves go to the target. Systems before
// Vista have no call that names it (nor links a program would make).
void linkTarget(const char* path, char* target, int size)
{
    copyText(target, size, path);
    FinalPathFunction finalPath =
        (FinalPathFunction)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA");
    if (!finalPath)
        return;
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return;
    char found[PATH_WORK_SIZE];
    DWORD length = finalPath(file, found, sizeof(found), 0);
    CloseHandle(file);
    if (length == 0 || length >= sizeof(found))
        return;
    // The name comes in its long form, which the ANSI calls do not all take.
    size_t uncPrefix = sizeof(LONG_UNC_PREFIX) - 1;
    size_t prefix = sizeof(LONG_PATH_PREFIX) - 1;
    if (strncmp(found, LONG_UNC_PREFIX, uncPrefix) == 0) {
        found[uncPrefix - 2] = '\\';
        copyText(target, size, found + uncPrefix - 2);
    } else if (strncmp(found, LONG_PATH_PREFIX, prefix) == 0) {
        copyText(target, size, found + prefix);
    }
}

bool replaceCapturing(const char* target, const void* data, DWORD size, Replaced* replaced)
{
    replaced->oldPath[0] = 0;
    ZeroMemory(&replaced->written, sizeof(replaced->written));
    bool present = false;
    if (!mayWriteAt(target, true, &present))
        return false;
    char tempPath[PATH_WORK_SIZE + sizeof(TEMP_SUFFIX)];
    char oldPath[PATH_WORK_SIZE];
    if (!replacedPathOf(target, oldPath, sizeof(oldPath))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    if (!writeTemp(target, bytesFrom(data, size), tempPath, sizeof(tempPath), &replaced->written))
        return false;
    // From the moment the old file is moved aside, whatever another
    // program wrote before is in it, and whatever it writes after finds no
    // file or the new one. While the old file is held open the move fails
    // and it stays whole.
    // Old bytes still lying aside from an earlier save are never replaced.
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    bool moved = !present || MoveFileExA(target, oldPath, flags);
    if (moved && present)
        copyText(replaced->oldPath, sizeof(replaced->oldPath), oldPath);
    if (moved && MoveFileExA(tempPath, target, flags))
        return true;
    DWORD error = GetLastError();
    DeleteFileA(tempPath);
    // The old file goes back where nothing took its place.
    if (replaced->oldPath[0] && MoveFileExA(oldPath, target, flags))
        replaced->oldPath[0] = 0;
    SetLastError(error);
    return false;
}
