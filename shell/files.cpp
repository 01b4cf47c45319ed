#include "shell/standin.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>

// Empty while the program's own folder is the shell's folder.
static char homeFolder[MAX_PATH];

static bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

void shellSetHomeFolder(const char* folder)
{
    homeFolder[0] = '\0';
    if (!folder || !folder[0]) {
        return;
    }
    size_t length = strlen(folder);
    bool addSeparator = !isSeparator(folder[length - 1]);
    // A folder that does not fit whole is not set: a cut path names another folder.
    if (length + (addSeparator ? 1 : 0) >= sizeof(homeFolder)) {
        shellLog("shellSetHomeFolder refused: too long");
        return;
    }
    snprintf(homeFolder, sizeof(homeFolder), "%s%s", folder, addSeparator ? "\\" : "");
}

bool shellProgramFolder(char* folder, size_t size)
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    if (length == 0 || length >= sizeof(path)) {
        return false;
    }
    char* lastSeparator = strrchr(path, '\\');
    if (!lastSeparator) {
        return false;
    }
    lastSeparator[1] = '\0';
    if (strlen(path) >= size) {
        return false;
    }
    memcpy(folder, path, strlen(path) + 1);
    return true;
}

char* GetBlackboxPath(char* buffer, int size)
{
    shellLog("GetBlackboxPath");
    if (!buffer || size <= 0) {
        return buffer;
    }
    buffer[0] = '\0';
    if (homeFolder[0]) {
        // Only a whole folder is given; the caller gets an empty text otherwise.
        if (strlen(homeFolder) < (size_t)size) {
            memcpy(buffer, homeFolder, strlen(homeFolder) + 1);
        }
        return buffer;
    }
    shellProgramFolder(buffer, (size_t)size);
    return buffer;
}

bool FileExists(const char* path)
{
    shellLog("FileExists %s", path ? path : "(null)");
    if (!path || !path[0]) {
        return false;
    }
    DWORD attributes = GetFileAttributesA(path);
    // Only files count: a folder of the same name cannot be read as settings.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool BBExecute(HWND owner, const char* verb, const char* file, const char* arguments, const char* folder,
               int showCommand, bool suppressErrors)
{
    shellLog("BBExecute %s", file ? file : "(null)");
    if (!file || !file[0]) {
        return false;
    }
    HINSTANCE result = ShellExecuteA(owner, verb, file, arguments, folder, showCommand);
    // ShellExecuteA reports success as a value greater than 32.
    if ((INT_PTR)result > 32) {
        return true;
    }
    if (!suppressErrors) {
        char message[MAX_PATH + 64];
        snprintf(message, sizeof(message), "Could not open the file:\n%s", file);
        MessageBoxA(owner, message, "blackbox", MB_OK | MB_ICONERROR | MB_TOPMOST);
    }
    return false;
}
