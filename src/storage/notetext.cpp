#include "storage/notetext.h"

#include <stdio.h>
#include <string.h>

#include "storage/editortext.h"
#include "storage/filetext.h"
#include "storage/history.h"
#include "storage/identity.h"
#include "storage/keptcopy.h"
#include "storage/menurequest.h"
#include "storage/paths.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "storage/timers.h"

#define TEXT_FILE_NAME "jotlet.txt"
// The longest interval whose milliseconds still fit a signed 32-bit period.
#define MAX_SAVE_INTERVAL 2147483
#define REASON_SIZE 256
#define REPORT_SIZE 3072

// FNV-1a over two UTF-16 units at a time: tells the editor's text from the
// text last loaded or saved without keeping a second copy of it, at a cost
// that stays small beside the save itself.
static unsigned long long textHash(const WCHAR* text, int units)
{
    unsigned long long hash = 14695981039346656037ULL ^ (unsigned)units;
    int i = 0;
    for (; i + 2 <= units; i += 2)
        hash = (hash ^ (text[i] | ((unsigned)text[i + 1] << 16))) * 1099511628211ULL;
    if (i < units)
        hash = (hash ^ text[i]) * 1099511628211ULL;
    return hash;
}

static unsigned long long editorTextHash()
{
    int units = takeEditorText();
    return units < 0 ? 0 : textHash(plugin.wideText, units);
}

static bool typedSinceSync()
{
    return editorTextHash() != plugin.syncedTextHash;
}

// Until a later load succeeds, saves leave the unread file alone and keep
// the editor's text in a file of its own beside it.
static void markNotLoaded()
{
    plugin.textNotLoaded = true;
    plugin.originalPending = false;
    ZeroMemory(&plugin.textStamp, sizeof(plugin.textStamp));
    plugin.syncedTextHash = editorTextHash();
}

static void markLoaded(bool whole)
{
    plugin.textNotLoaded = false;
    plugin.originalPending = !whole;
    plugin.unsavedPath[0] = 0;
    plugin.textStamp = stampOf(plugin.textPath);
    plugin.syncedTextHash = editorTextHash();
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
    bool whole = false;
    int units = textOfOpenFile(file, &whole);
    CloseHandle(file);
    if (units < 0) {
        markNotLoaded();
        return;
    }
    // The log starts again, and the text the load replaces is one step back.
    clearUndoLog(&plugin.undoLog);
    if (!putEditorText(units))
        whole = false;
    markLoaded(whole);
}

static void describeError(DWORD error, char* reason, int size)
{
    reason[0] = 0;
    if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, error, 0, reason, size, NULL))
        snprintf(reason, size, "error %lu", error);
    // The system's texts end in a line break.
    for (int end = (int)strlen(reason); end > 0 && (reason[end - 1] == '\r' || reason[end - 1] == '\n'); end--)
        reason[end - 1] = 0;
}

// The one box the note shows for its text: nothing could store it, and the
// note is about to go. Without an owner the box leaves the note usable, so
// the text can still be copied out of it.
static void reportTextNotStored(DWORD textError, DWORD keptError)
{
    char textReason[REASON_SIZE];
    char keptReason[REASON_SIZE];
    describeError(keptError, keptReason, sizeof(keptReason));
    if (textError)
        describeError(textError, textReason, sizeof(textReason));
    else
        copyText(textReason, sizeof(textReason), "it could not be read when the note started, so it is left alone");
    char report[REPORT_SIZE];
    snprintf(report, sizeof(report),
             "Your note could not be saved.\n\n%s\n%s\n\nNor could a copy be kept beside it:\n%s\n%s\n\n"
             "Copy the text out of the note before you close this box: it is stored nowhere else.",
             plugin.textPath[0] ? plugin.textPath : "jotlet.txt beside the plugin", textReason,
             plugin.unsavedPath[0] ? plugin.unsavedPath : "jotlet-unsaved-....txt", keptReason);
    MessageBoxA(NULL, report, PLUGIN_NAME, MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND);
}

// The stored form in textBuffer into this run of failures' kept copy: one
// file for the run, brought up to date by every failed save until one
// succeeds. An empty text (one zero byte) has nothing that needs keeping.
static void keepUnsaved(int size, bool atEnd, DWORD textError)
{
    if (size <= 1)
        return;
    bool kept = plugin.unsavedPath[0]
        ? replaceFileContents(plugin.unsavedPath, plugin.textBuffer, size)
        : keepCopy(KEPT_UNSAVED, bytesFrom(plugin.textBuffer, size), plugin.unsavedPath, sizeof(plugin.unsavedPath));
    if (!kept && atEnd)
        reportTextNotStored(textError, GetLastError());
}

static void saveTextNow(bool atEnd)
{
    if (!plugin.editWnd)
        return;
    int units = 0;
    int size = storeEditorText(&units);
    // The editor's limit keeps its text within the buffer.
    if (size < 0)
        return;
    // A folder too deep for the text's path has no place for a copy either.
    if (!plugin.textPath[0]) {
        keepUnsaved(size, atEnd, ERROR_FILENAME_EXCED_RANGE);
        return;
    }
    unsigned long long hash = textHash(plugin.wideText, units);
    bool typed = hash != plugin.syncedTextHash;
    if (plugin.textNotLoaded) {
        if (typed)
            keepUnsaved(size, atEnd, 0);
        else if (!atEnd)
            loadText();
        return;
    }

    FileStamp now = stampOf(plugin.textPath);
    bool outside = now.present && !sameStamp(now, plugin.textStamp);
    if (outside && !typed) {
        // The other program's text is the newer one: show it, write nothing.
        if (!atEnd)
            loadText();
        return;
    }
    if (outside || plugin.originalPending) {
        char kept[TEXT_PATH_SIZE];
        if (!keepCopy(outside ? KEPT_OUTSIDE : KEPT_ORIGINAL, bytesOfFile(plugin.textPath), kept, sizeof(kept))) {
            keepUnsaved(size, atEnd, GetLastError());
            return;
        }
        // That version is kept: should the replace fail, later saves keep no
        // second copy of it.
        plugin.originalPending = false;
        plugin.textStamp = now;
    }
    snapshotBeforeSave(plugin.textBuffer, size);
    if (replaceFileContents(plugin.textPath, plugin.textBuffer, size)) {
        plugin.textStamp = stampOf(plugin.textPath);
        plugin.syncedTextHash = hash;
        plugin.unsavedPath[0] = 0;
        return;
    }
    // Where nothing was typed and nothing else wrote the file, it still holds
    // this very text.
    if (typed || outside)
        keepUnsaved(size, atEnd, GetLastError());
}

void saveText()
{
    saveTextNow(false);
}

void saveTextAtEnd()
{
    saveTextNow(true);
}

void checkTextFile()
{
    if (!plugin.editWnd || !plugin.textPath[0])
        return;
    if (plugin.textNotLoaded) {
        if (!typedSinceSync())
            loadText();
        return;
    }
    FileStamp now = stampOf(plugin.textPath);
    if (now.present && !sameStamp(now, plugin.textStamp))
        saveText();
}

bool keepTypingBeforeReload()
{
    int units = 0;
    int size = storeEditorText(&units);
    if (size < 0)
        return false;
    if (units == 0 || textHash(plugin.wideText, units) == plugin.syncedTextHash)
        return true;
    char kept[TEXT_PATH_SIZE];
    return keepCopy(KEPT_RELOAD, bytesFrom(plugin.textBuffer, size), kept, sizeof(kept));
}

// Timer period for an interval in seconds, kept to a sane range.
static int autoSavePeriod(int seconds)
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

void setSaveInterval(int seconds)
{
    settings.saveInterval = seconds;
    if (!settings.autoSave)
        return;
    stopAutoSave();
    startAutoSave();
}

void toggleAutoSave()
{
    settings.autoSave = !settings.autoSave;
    if (settings.autoSave)
        startAutoSave();
    else
        stopAutoSave();
    refreshMenu();
}
