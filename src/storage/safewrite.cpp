#include "storage/safewrite.h"

#include <string.h>

#include "storage/paths.h"

#define TEMP_SUFFIX ".new"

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
    return WriteFile(file, data, size, &written, NULL) && written == size && FlushFileBuffers(file);
}

bool replaceFileContents(const char* path, const void* data, DWORD size)
{
    // Windows refuses to move a file over a read-only one, Wine does not: a
    // file its owner protected stays as it is on both.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    char tempPath[PATH_WORK_SIZE + sizeof(TEMP_SUFFIX)];
    if (!chooseTempPath(tempPath, sizeof(tempPath), path))
        return false;
    HANDLE file = CreateFileA(tempPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = writeWhole(file, data, size);
    CloseHandle(file);
    // While another program holds the old file open the replace fails, and
    // the old file stays whole.
    if (written && MoveFileExA(tempPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(tempPath);
    return false;
}
