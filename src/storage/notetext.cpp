#include "storage/notetext.h"

#include <stdio.h>
#include <string.h>

#include "plugin/state.h"
#include "storage/paths.h"
#include "storage/safewrite.h"
#include "storage/settings.h"

#define TEXT_FILE_NAME "jotlet.txt"
#define MAX_TEXT_LENGTH (TEXT_BUFFER_SIZE - 1)
// The longest interval whose milliseconds still fit a signed 32-bit period.
#define MAX_SAVE_INTERVAL 2147483

// Set when the last load could not take the whole file into the editor (the
// file was held by another program, unreadable, or too long). Until a later
// load succeeds, saves leave that file alone and keep the editor's text in a
// file of its own beside it, so that nothing the file held is replaced by less.
static bool storedTextNotLoaded;
static char asidePath[TEXT_PATH_SIZE + 32];

static void chooseAsidePath()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[64];
    snprintf(name, sizeof(name), "jotlet-unsaved-%04u%02u%02u-%02u%02u%02u.txt", now.wYear, now.wMonth,
             now.wDay, now.wHour, now.wMinute, now.wSecond);
    char folder[PATH_WORK_SIZE];
    copyText(folder, sizeof(folder), plugin.textPath);
    char* lastSeparator = strrchr(folder, '\\');
    if (lastSeparator)
        lastSeparator[1] = 0;
    if (!joinPath(asidePath, sizeof(asidePath), folder, name))
        asidePath[0] = 0;
}

static void markNotLoaded()
{
    if (!storedTextNotLoaded)
        chooseAsidePath();
    storedTextNotLoaded = true;
}

void loadText()
{
    char folder[PATH_WORK_SIZE];
    if (!moduleFolder(plugin.hInstance, folder, sizeof(folder)) ||
        !joinPath(plugin.textPath, sizeof(plugin.textPath), folder, TEXT_FILE_NAME))
        return;

    HANDLE file = CreateFileA(plugin.textPath, GENERIC_READ, 0, NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        // An existing file we cannot open still holds the user's text; a
        // missing one that cannot be created holds nothing to protect.
        if (GetFileAttributesA(plugin.textPath) != INVALID_FILE_ATTRIBUTES)
            markNotLoaded();
        return;
    }
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    DWORD sizeHigh = 0;
    DWORD size = GetFileSize(file, &sizeHigh);
    DWORD wanted = (sizeHigh != 0 || size > sizeof(plugin.textBuffer)) ? sizeof(plugin.textBuffer) : size;
    DWORD got = 0;
    if (!ReadFile(file, plugin.textBuffer, wanted, &got, NULL) || got != wanted) {
        CloseHandle(file);
        markNotLoaded();
        return;
    }
    // The text ends at the first zero byte; whatever follows it is not text.
    // Without a zero in a full buffer the text is longer than the note holds.
    bool complete = got < sizeof(plugin.textBuffer) || memchr(plugin.textBuffer, 0, got) != NULL;
    plugin.textBuffer[complete && got < sizeof(plugin.textBuffer) ? got : MAX_TEXT_LENGTH] = 0;
    SetWindowTextA(plugin.editWnd, plugin.textBuffer);
    CloseHandle(file);
    if (complete)
        storedTextNotLoaded = false;
    else
        markNotLoaded();
}

void saveText()
{
    if (!plugin.editWnd || !plugin.textPath[0])
        return;
    memset(plugin.textBuffer, 0, sizeof(plugin.textBuffer));
    int length = GetWindowTextLengthA(plugin.editWnd);
    // A text the buffer cannot hold whole is not saved at all: a cut copy
    // would replace the file with less than the editor holds.
    if (length > MAX_TEXT_LENGTH)
        return;
    GetWindowTextA(plugin.editWnd, plugin.textBuffer, length + 1);
    DWORD size = (DWORD)strlen(plugin.textBuffer) + 1;

    if (!storedTextNotLoaded) {
        replaceFileContents(plugin.textPath, plugin.textBuffer, size);
        return;
    }
    // An empty editor has nothing that needs keeping aside.
    if (size > 1 && asidePath[0])
        replaceFileContents(asidePath, plugin.textBuffer, size);
}

int autoSavePeriod(int seconds)
{
    // Out-of-range intervals come only from a hand-edited file or a command;
    // they neither spin nor silently stop the timer.
    if (seconds < 1)
        seconds = 1;
    if (seconds > MAX_SAVE_INTERVAL)
        seconds = MAX_SAVE_INTERVAL;
    return seconds * 1000;
}

void startAutoSave()
{
    SetTimer(plugin.noteWnd, TIMER_AUTOSAVE, autoSavePeriod(settings.saveInterval), NULL);
}

void stopAutoSave()
{
    KillTimer(plugin.noteWnd, TIMER_AUTOSAVE);
}
