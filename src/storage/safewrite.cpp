#include "storage/safewrite.h"

#include "storage/paths.h"

#define TEMP_SUFFIX ".new"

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
    if (!joinPath(tempPath, sizeof(tempPath), path, TEMP_SUFFIX))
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
