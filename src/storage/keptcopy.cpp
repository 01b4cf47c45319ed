#include "storage/keptcopy.h"

#include <string.h>

#include "storage/copynames.h"
#include "storage/earlierlist.h"
#include "storage/paths.h"
#include "storage/records.h"

bool writeNewCopy(const char* folder, const char* why, const ByteSource& source, char* copyPath, int copySize)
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
        if (writeFileSafely(copyPath, source, false)) {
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

bool keepCopy(const char* why, const ByteSource& source, char* keptPath, int keptSize)
{
    keptPath[0] = 0;
    char folder[TEXT_PATH_SIZE];
    if (!textFolder(folder, sizeof(folder))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return writeNewCopy(folder, why, source, keptPath, keptSize);
}
