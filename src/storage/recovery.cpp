#include "storage/recovery.h"

#include "storage/editortext.h"
#include "storage/filetext.h"
#include "storage/keptcopy.h"
#include "storage/records.h"
#include "storage/safewrite.h"
#include "storage/textlock.h"
#include "storage/timers.h"

// The timer belongs to the note window, which the editor lies in; the
// recovery at the start runs before the note window's handle is known.
static HWND timerWindow()
{
    return GetParent(plugin.editWnd);
}

static void disarmRecovery()
{
    if (!plugin.recoveryArmed)
        return;
    KillTimer(timerWindow(), TIMER_RECOVERY);
    plugin.recoveryArmed = false;
}

void armRecovery()
{
    if (plugin.recoveryArmed || !plugin.editWnd)
        return;
    plugin.recoveryArmed = SetTimer(timerWindow(), TIMER_RECOVERY, RECOVERY_PERIOD_MS, NULL) != 0;
}

// Two notes that keep one jotlet.txt (two shells on one folder) keep one
// recovery file: the one there is this note's only while it is as this note
// wrote it. Another note's unsaved typing is never removed or written over.
static bool recoveryIsOurs(const char* path)
{
    return plugin.recoveryStamp.present && sameStamp(stampOf(path), plugin.recoveryStamp);
}

void recoveryReached()
{
    disarmRecovery();
    if (!plugin.recoveryStamp.present)
        return;
    char path[TEXT_PATH_SIZE];
    lockTextFile();
    if (recoveryPath(path, sizeof(path)) && recoveryIsOurs(path))
        DeleteFileA(path);
    unlockTextFile();
    plugin.recoveryStamp.present = false;
}

// Writes the recovery file, keeping another note's first.
static bool writeRecovery(const char* path, int size)
{
    char kept[TEXT_PATH_SIZE];
    if (stampOf(path).present && !recoveryIsOurs(path) && !keepByMoving(KEPT_UNSAVED, path, kept, sizeof(kept)))
        return false;
    if (!replaceFileContents(path, plugin.textBuffer, size))
        return false;
    // Written, the file is this run's whatever its stamp says.
    plugin.recoveryStamp = stampOf(path);
    plugin.recoveryStamp.present = true;
    return true;
}

void keepRecovery()
{
    int units = 0;
    int size = storeEditorText(&units);
    if (size < 0) {
        disarmRecovery();
        return;
    }
    if (textHash(plugin.wideText, units) == plugin.syncedTextHash) {
        recoveryReached();
        return;
    }
    char path[TEXT_PATH_SIZE];
    if (!recoveryPath(path, sizeof(path))) {
        disarmRecovery();
        return;
    }
    // A write that failed is tried again at the next tick.
    lockTextFile();
    bool written = writeRecovery(path, size);
    unlockTextFile();
    if (written)
        disarmRecovery();
}

void takeInRecovery()
{
    char path[TEXT_PATH_SIZE];
    FileRead read;
    // Most starts have no recovery file: they open nothing.
    if (!plugin.editWnd || !recoveryPath(path, sizeof(path)) || !stampOf(path).present ||
        !readWholeFile(path, false, &read))
        return;
    bool whole = false;
    bool plainUtf8 = false;
    int units = textOfFile(read.got, read.fits, &whole, &plainUtf8);
    if (textHash(plugin.wideText, units) == plugin.syncedTextHash) {
        DeleteFileA(path);
        return;
    }
    // Moved to a kept copy, the file cannot be taken in twice; where it
    // cannot be kept it stays, and both texts are on disk all the same.
    char kept[TEXT_PATH_SIZE];
    keepByMoving(KEPT_UNSAVED, path, kept, sizeof(kept));
    // Set as a whole, the text is one step of the undo log.
    putEditorText(units);
    armRecovery();
}
