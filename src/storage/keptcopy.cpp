// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>
#include <string.h>

#include "storage/keptcopy.h"

#include "storage/paths.h"
#include "storage/records.h"

#define KEPT_NAME_SIZE 64
// Copies of one kind made within one second; past that something is wrong.
#define MAX_SAME_SECOND_COPIES 99

static bool keptFolder(char* folder, int size)
{
    copyText(folder, size, plugin.textPath);
    char* lastSeparator = strrchr(folder, '\\');
    if (!lastSeparator)
        return false;
    lastSeparator[1] = 0;
    return true;
}

bool recoveryPath(char* path, int size)
{
    char folder[TEXT_PATH_SIZE];
    return keptFolder(folder, sizeof(folder)) && joinPath(path, size, folder, KEPT_STEM "-recovery.txt");
}

// The bytes go to the new name by a copy from source, or by moving the file
// at fromPath.
static bool placeCopy(const char* why, const ByteSource& source, const char* fromPath, char* keptPath, int keptSize)
{
    keptPath[0] = 0;
    char folder[TEXT_PATH_SIZE];
    if (!keptFolder(folder, sizeof(folder))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    for (int copy = 1; copy <= MAX_SAME_SECOND_COPIES; copy++) {
        char name[KEPT_NAME_SIZE];
        if (copy == 1)
            snprintf(name, sizeof(name), KEPT_STEM "-%s-%s.txt", why, stamp);
        else
            snprintf(name, sizeof(name), KEPT_STEM "-%s-%s-%d.txt", why, stamp, copy);
        // The ANSI file calls reach no further than MAX_PATH: a longer name
        // would be refused by them anyway, so say why here.
        if (!joinPath(keptPath, keptSize, folder, name) || strlen(keptPath) >= MAX_PATH) {
            keptPath[0] = 0;
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        bool placed = fromPath ? MoveFileExA(fromPath, keptPath, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0
                               : writeFileSafely(keptPath, source, false);
        if (placed)
            return true;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    DWORD error = GetLastError();
    keptPath[0] = 0;
    SetLastError(error);
    return false;
}

bool keepCopy(const char* why, const ByteSource& source, char* keptPath, int keptSize)
{
    return placeCopy(why, source, NULL, keptPath, keptSize);
}

bool keepByMoving(const char* why, const char* path, char* keptPath, int keptSize)
{
    return placeCopy(why, bytesOfFile(path), path, keptPath, keptSize);
}
