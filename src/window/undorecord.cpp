#include "window/undorecord.h"

#include "storage/editortext.h"
#include "storage/records.h"
#include "storage/recovery.h"
#include "storage/textform.h"
#include "storage/undolog.h"

#define NO_CARET (-1)

const WCHAR* loggedText()
{
    return plugin.undoTexts[plugin.undoTextIndex];
}

WCHAR* spareText()
{
    return plugin.undoTexts[1 - plugin.undoTextIndex];
}

void takeEditorTextAsLogged()
{
    int units = readEditorText(spareText(), plugin.undoBytes);
    plugin.undoTextIndex = 1 - plugin.undoTextIndex;
    plugin.undoTextUnits = units < 0 ? 0 : units;
}

void startUndoLog()
{
    clearUndoLog(&plugin.undoLog);
    takeEditorTextAsLogged();
}

// Where the caret sits after the change tells where a letter typed into a
// run of the same letter went. An ANSI editor may count in bytes.
static int caretAfterChange()
{
    if (!plugin.unicodeEditor)
        return NO_CARET;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(plugin.editWnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return (int)end;
}

void noteEditorChange()
{
    if (!plugin.editWnd)
        return;
    // Every change, an undo's included, is typing the recovery file keeps.
    armRecovery();
    if (plugin.undoHeld)
        return;
    WCHAR* after = spareText();
    int units = readEditorText(after, plugin.undoBytes);
    if (units < 0)
        return;
    const WCHAR* before = loggedText();
    TextChange change = findChange(before, plugin.undoTextUnits, after, units, caretAfterChange());
    plugin.undoTextIndex = 1 - plugin.undoTextIndex;
    plugin.undoTextUnits = units;
    if (change.removed > 0 || change.inserted > 0)
        recordChange(&plugin.undoLog, change, plugin.undoInput, before + change.position, after + change.position);
}

void endTypingStep()
{
    closeUndoStep(&plugin.undoLog);
}

void holdUndoLog()
{
    plugin.undoHeld++;
}

void releaseUndoLog()
{
    plugin.undoHeld--;
}
