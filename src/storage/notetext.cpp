#include "storage/notetext.h"

#include <stdio.h>
#include <string.h>

#include "storage/editortext.h"
#include "storage/filetext.h"
#include "storage/history.h"
#include "storage/identity.h"
#include "storage/keptcopy.h"
#include "storage/menurequest.h"
#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"
#include "storage/recovery.h"
#include "storage/safewrite.h"
#include "storage/settings.h"
#include "storage/textlock.h"
#include "storage/textmerge.h"
#include "storage/timers.h"

// After the note's stem: jotlet.txt.
#define TEXT_FILE_SUFFIX ".txt"
// The longest interval whose milliseconds still fit a signed 32-bit period.
#define MAX_SAVE_INTERVAL 2147483
#define REASON_SIZE 256
#define REPORT_SIZE 3072

static unsigned long long editorTextHash()
{
    int units = takeEditorText();
    return units < 0 ? 0 : textHash(plugin.wideText, units);
}

void rememberEditorPlace(EditorPlace* place)
{
    takeEditorPlace(place);
    place->textHash = editorTextHash();
}

void returnToEditorPlace(const EditorPlace& place)
{
    if (editorTextHash() == place.textHash)
        putEditorPlace(place);
    else
        putCaretAtEnd();
}

static void reloadText()
{
    EditorPlace place;
    rememberEditorPlace(&place);
    loadText();
    returnToEditorPlace(place);
}

static bool typedSinceSync()
{
    return editorTextHash() != plugin.syncedTextHash;
}

// The bytes jotlet.txt held when the note last read or wrote them; the
// bytes of a file larger than the record are not kept (its original is).
static void setSynced(const void* bytes, DWORD size, bool fits)
{
    plugin.syncedSize = fits && size <= sizeof(plugin.syncedText) ? (int)size : -1;
    if (plugin.syncedSize > 0)
        memcpy(plugin.syncedText, bytes, size);
}

static void forgetTakeIn()
{
    plugin.outsidePending = false;
    plugin.takeInUndone = false;
}

// Until a later load succeeds, saves leave the unread file alone and keep
// the editor's text in a file of its own beside it.
static void markNotLoaded()
{
    plugin.textNotLoaded = true;
    plugin.originalPending = false;
    ZeroMemory(&plugin.textStamp, sizeof(plugin.textStamp));
    plugin.syncedSize = 0;
    plugin.syncedTextHash = editorTextHash();
    forgetTakeIn();
}

static void markLoaded(bool whole, const FileStamp& stamp)
{
    plugin.textNotLoaded = false;
    plugin.originalPending = !whole || plugin.syncedSize < 0;
    plugin.unsavedPath[0] = 0;
    plugin.textStamp = stamp;
    plugin.syncedTextHash = editorTextHash();
    forgetTakeIn();
    recoveryReached();
}

// A save that ended between moving the old jotlet.txt aside and settling it
// left it beside the file: it goes back where jotlet.txt is missing, and is
// kept otherwise.
static void settleInterruptedSave()
{
    const char* target = plugin.textTarget;
    char oldPath[PATH_WORK_SIZE];
    if (!replacedPathOf(target, oldPath, sizeof(oldPath)) || GetFileAttributesA(oldPath) == INVALID_FILE_ATTRIBUTES)
        return;
    if (MoveFileExA(oldPath, target, MOVEFILE_WRITE_THROUGH))
        return;
    char kept[TEXT_PATH_SIZE];
    keepByMoving(KEPT_OUTSIDE, oldPath, kept, sizeof(kept));
}

static void readTextFile()
{
    settleInterruptedSave();
    FileRead read;
    if (!readWholeFile(plugin.textPath, true, &read)) {
        // An existing file we cannot open still holds the user's text; a
        // missing one that cannot be created holds nothing to protect.
        if (GetFileAttributesA(plugin.textPath) != INVALID_FILE_ATTRIBUTES)
            markNotLoaded();
        return;
    }
    setSynced(plugin.wideText, read.got, read.fits);
    bool whole = false;
    int units = textOfFile(read.got, read.fits, &whole, &plugin.plainUtf8);
    // The log starts again, and the text the load replaces is one step back.
    clearUndoLog(&plugin.undoLog);
    if (!putEditorText(units))
        whole = false;
    markLoaded(whole, read.stamp);
}

void loadText()
{
    char folder[PATH_WORK_SIZE];
    char name[DERIVED_NAME_SIZE];
    if (!moduleFolder(plugin.hInstance, folder, sizeof(folder)) || !stemName(name, sizeof(name), TEXT_FILE_SUFFIX) ||
        !joinPath(plugin.textPath, sizeof(plugin.textPath), folder, name))
        return;
    // Saves write where the link leads; found at each load, not at each save.
    linkTarget(plugin.textPath, plugin.textTarget, sizeof(plugin.textTarget));
    lockTextFile();
    readTextFile();
    unlockTextFile();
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
    // Kept whole, the text needs no recovery file, which would bring back
    // an older text at the next start.
    if (kept)
        recoveryReached();
    // Told once the save has let go of the lock: the box waits for the user,
    // and another note's saves must not wait with it.
    if (!kept && atEnd) {
        plugin.notStored.pending = true;
        plugin.notStored.textError = textError;
        plugin.notStored.keptError = GetLastError();
    }
}

// Who changed the text since the note and jotlet.txt last agreed on it: the
// one place that tells "both" from the rest.
enum TextChanges { NEITHER_CHANGED, EDITOR_CHANGED, FILE_CHANGED, BOTH_CHANGED };

static TextChanges whoChanged(bool fileChanged, bool editorChanged)
{
    if (fileChanged)
        return editorChanged ? BOTH_CHANGED : FILE_CHANGED;
    return editorChanged ? EDITOR_CHANGED : NEITHER_CHANGED;
}

// Whether the file holds the bytes the note last read or wrote. Where those
// were too many to keep, it cannot tell, and the file is kept as the
// original instead (originalPending).
static bool holdsSyncedBytes(const char* path)
{
    return plugin.syncedSize < 0 || fileHolds(path, plugin.syncedText, plugin.syncedSize);
}

// Another program's text replaces the editor's, which held no typing (any
// would be kept first). Should the editor take the change back, the next
// save keeps that text (undo.cpp sets takeInUndone).
static void takeInOutsideText()
{
    if (!keepTypingBeforeReload())
        return;
    reloadText();
    plugin.outsidePending = !plugin.textNotLoaded;
}

// The bytes a save replaced: removed where they are what the note last read
// or wrote, put back where only the file changed (true: the note then takes
// them in), and kept beside jotlet.txt where both changed, where they were
// never taken whole, or where the editor took back their take-in.
static bool settleReplaced(const Replaced& replaced, bool fileChanged, bool typed)
{
    const char* why = NULL;
    switch (whoChanged(fileChanged, typed)) {
    case FILE_CHANGED:
        // The write landed after the look before the save.
        if (MoveFileExA(replaced.oldPath, plugin.textTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        why = KEPT_OUTSIDE;
        break;
    case BOTH_CHANGED:
        why = KEPT_OUTSIDE;
        break;
    default:
        if (plugin.originalPending)
            why = KEPT_ORIGINAL;
        else if (plugin.takeInUndone && typed)
            why = KEPT_OUTSIDE;
        break;
    }
    char kept[TEXT_PATH_SIZE];
    if (!why)
        DeleteFileA(replaced.oldPath);
    else if (keepByMoving(why, replaced.oldPath, kept, sizeof(kept)))
        plugin.originalPending = false;
    // A copy that could not be made leaves the bytes beside jotlet.txt,
    // where the next load or save keeps them.
    return false;
}

// Both changed: the file's text is merged into the editor's, and the note
// and the file now agree on the file's text, which the save replaces with
// the merge. False where no merge was made: the save goes on as before and
// keeps the file's text. Either way the merge's reading used textBuffer and
// wideText, so the editor's text is stored again.
static bool mergeBeforeSave(int* units, int* size, unsigned long long* hash)
{
    FileStamp stamp;
    bool merged = mergeOutsideText(plugin.textPath, &stamp);
    if (merged) {
        const TextMerge& merge = plugin.merge;
        setSynced(merge.file, merge.fileSize, true);
        plugin.textStamp = stamp;
        plugin.syncedTextHash = textHash(merge.theirs, merge.theirsUnits);
    }
    *size = storeEditorText(units);
    *hash = textHash(plugin.wideText, *units);
    return merged;
}

// Another program wrote jotlet.txt between the look before the save and the
// replace, and the editor had typing: the bytes the replace moved aside are
// merged in as a look would have merged them, and the save goes round again
// with the merge. The note and the file now agree on what this save wrote
// (still in textBuffer). False where no merge was made: the bytes are then
// settled as before, kept as a copy.
static bool mergeReplaced(const Replaced& replaced, int size, unsigned long long hash)
{
    TextMerge& merge = plugin.merge;
    memcpy(merge.written, plugin.textBuffer, size);
    FileStamp stamp;
    if (!mergeOutsideText(replaced.oldPath, &stamp))
        return false;
    // A conflict kept them as the run's copy; otherwise they are in the text.
    DeleteFileA(replaced.oldPath);
    plugin.textStamp = replaced.written;
    setSynced(merge.written, size, true);
    plugin.syncedTextHash = hash;
    return true;
}

// One round of a save: true where another round should write a merge made
// after the replace (mayMerge allows one).
static bool saveTextOnce(bool atEnd, bool mayMerge)
{
    if (!plugin.editWnd)
        return false;
    int units = 0;
    int size = storeEditorText(&units);
    // The editor's limit keeps its text within the buffer.
    if (size < 0)
        return false;
    // A folder too deep for the text's path has no place for a copy either.
    if (!plugin.textPath[0]) {
        keepUnsaved(size, atEnd, ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    unsigned long long hash = textHash(plugin.wideText, units);
    bool typed = hash != plugin.syncedTextHash;
    if (plugin.textNotLoaded) {
        if (typed)
            keepUnsaved(size, atEnd, 0);
        else if (!atEnd)
            reloadText();
        return false;
    }

    FileStamp now = stampOf(plugin.textPath);
    bool outside = now.present && !sameStamp(now, plugin.textStamp);
    if (whoChanged(outside, typed) == FILE_CHANGED) {
        // The other program's text is the newer one: show it, write nothing.
        if (!atEnd)
            takeInOutsideText();
        return false;
    }
    if (whoChanged(outside, typed) == BOTH_CHANGED) {
        bool merged = mergeBeforeSave(&units, &size, &hash);
        // A merge was checked to fit the stored form.
        if (size < 0)
            return false;
        if (merged) {
            typed = hash != plugin.syncedTextHash;
            outside = false;
        }
    }
    snapshotBeforeSave(plugin.textBuffer, size);
    // Whatever stands in jotlet.txt when it is replaced, another program's
    // write of a moment ago included, is compared and kept if need be.
    Replaced replaced;
    bool saved = replaceCapturing(plugin.textTarget, plugin.textBuffer, size, &replaced);
    DWORD error = GetLastError();
    // Bytes an earlier save could not keep lie aside still: kept first.
    if (!saved && !replaced.oldPath[0] && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
        settleInterruptedSave();
        saved = replaceCapturing(plugin.textTarget, plugin.textBuffer, size, &replaced);
        error = GetLastError();
    }
    if (replaced.oldPath[0]) {
        bool fileChanged = !holdsSyncedBytes(replaced.oldPath);
        if (saved && fileChanged && typed && mayMerge && mergeReplaced(replaced, size, hash))
            return true;
        if (settleReplaced(replaced, fileChanged, typed)) {
            if (!atEnd)
                takeInOutsideText();
            return false;
        }
    }
    if (saved) {
        plugin.textStamp = replaced.written;
        plugin.syncedTextHash = hash;
        setSynced(plugin.textBuffer, size, true);
        plugin.unsavedPath[0] = 0;
        forgetTakeIn();
        recoveryReached();
        return false;
    }
    // Where nothing was typed and nothing else wrote the file, it still holds
    // this very text.
    if (typed || outside)
        keepUnsaved(size, atEnd, error);
    return false;
}

// A few rounds at most: each is another program's write landing within
// the save, and the last keeps what it found instead of merging it.
#define SAVE_ROUNDS 3

static void saveTextNow(bool atEnd)
{
    lockTextFile();
    int round = 1;
    while (saveTextOnce(atEnd, round < SAVE_ROUNDS))
        round++;
    unlockTextFile();
    if (plugin.notStored.pending) {
        plugin.notStored.pending = false;
        reportTextNotStored(plugin.notStored.textError, plugin.notStored.keptError);
    }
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
            reloadText();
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
