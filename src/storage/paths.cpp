/*
 * Bounded string helpers that never write past size bytes; on failure joinPath and moduleFolder
 * leave an empty destination, so no caller gets a cut path.
 */
#include "storage/paths.h"

#include <string.h>

void copyText(char* destination, int size, const char* source)
{
    if (size <= 0)
        return;
    int length = source ? (int)strlen(source) : 0;
    if (length > size - 1)
        length = size - 1;
    memcpy(destination, source, length);
    destination[length] = 0;
}

bool joinPath(char* destination, int size, const char* folder, const char* name)
{
    size_t folderLength = strlen(folder);
    size_t nameLength = strlen(name);
    // The +1 leaves room for the zero: a 1020-byte folder and a 4-byte name need 1025 bytes.
    if (folderLength + nameLength + 1 > (size_t)size) {
        destination[0] = 0;
        return false;
    }
    memcpy(destination, folder, folderLength);
    memcpy(destination + folderLength, name, nameLength + 1);
    return true;
}

bool moduleFolder(HINSTANCE module, char* folder, int size)
{
    DWORD length = GetModuleFileNameA(module, folder, size);
    // A result equal to size means the name was cut, so it counts as a failure.
    if (length == 0 || length >= (DWORD)size) {
        folder[0] = 0;
        return false;
    }
    folder[length] = 0;
    char* lastSeparator = strrchr(folder, '\\');
    if (!lastSeparator) {
        folder[0] = 0;
        return false;
    }
    // Cutting after the last backslash keeps it: C:\a\note.dll becomes C:\a\.
    lastSeparator[1] = 0;
    return true;
}
