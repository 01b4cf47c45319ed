#include "storage/keptcopy.h"

#include <string.h>

#include "storage/copynames.h"
#include "storage/earlierlist.h"
#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"

// The bytes go to the new name by a copy from source, or by moving the file
// at fromPath; the menu's list of earlier texts learns of the new name.
static bool placeNewCopy(const char* folder, const char* why, const ByteSource& source, const char* fromPath,
                         char* copyPath, int copySize)
{
    copyPath[0] = 0;
    SYSTEMTIME now;
    copyClock(&now);
    for (int copy = 1; copy <= MAX_SAME_SECOND_COPIES; copy++) {
        char name[COPY_NAME_SIZE];
        copyName(name, sizeof(name), why, now, copy);
        // The ANSI file calls reach no further than MAX_PATH: a longer name
        // would be refused by them anyway, so say why here.
        if (!joinPath(copyPath, copySize, folder, name) || strlen(copyPath) >= MAX_PATH) {
            copyPath[0] = 0;
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        bool placed = fromPath ? MoveFileExA(fromPath, copyPath, MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0
                               : writeFileSafely(copyPath, source, false);
        if (placed) {
            addEarlierEntry(folder, name);
            return true;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    DWORD error = GetLastError();
    copyPath[0] = 0;
    SetLastError(error);
    return false;
}

bool writeNewCopy(const char* folder, const char* why, const ByteSource& source, char* copyPath, int copySize)
{
    return placeNewCopy(folder, why, source, NULL, copyPath, copySize);
}

bool recoveryPath(char* path, int size)
{
    char folder[TEXT_PATH_SIZE];
    char name[DERIVED_NAME_SIZE];
    return textFolder(folder, sizeof(folder)) && stemName(name, sizeof(name), "-recovery.txt") &&
        joinPath(path, size, folder, name);
}

static bool placeKeptCopy(const char* why, const ByteSource& source, const char* fromPath, char* keptPath, int keptSize)
{
    keptPath[0] = 0;
    char folder[TEXT_PATH_SIZE];
    if (!textFolder(folder, sizeof(folder))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return placeNewCopy(folder, why, source, fromPath, keptPath, keptSize);
}

bool keepCopy(const char* why, const ByteSource& source, char* keptPath, int keptSize)
{
    return placeKeptCopy(why, source, NULL, keptPath, keptSize);
}

bool keepByMoving(const char* why, const char* path, char* keptPath, int keptSize)
{
    return placeKeptCopy(why, bytesOfFile(path), path, keptPath, keptSize);
}
