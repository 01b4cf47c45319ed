#include "window/undorecord.h"

#include "storage/records.h"
#include "storage/textform.h"
#include "storage/undolog.h"

#define NO_CARET (-1)

// The editor's text into text, which has room for TEXT_BUFFER_SIZE units:
// the number of units, or -1 when it is longer than the note holds.
static int readEditorText(WCHAR* text)
{
    if (plugin.unicodeEditor) {
        int length = GetWindowTextLengthW(plugin.editWnd);
        if (length > TEXT_LIMIT)
            return -1;
        int units = GetWindowTextW(plugin.editWnd, text, length + 1);
        text[units] = 0;
        return units;
    }
    int length = GetWindowTextA(plugin.editWnd, plugin.undoBytes, sizeof(plugin.undoBytes));
    bool exact = true;
    int units = decodeBytes(false, plugin.undoBytes, length, text, TEXT_BUFFER_SIZE, &exact);
    text[units] = 0;
    return units;
}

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
    int units = readEditorText(spareText());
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
    if (plugin.undoHeld || !plugin.editWnd)
        return;
    WCHAR* after = spareText();
    int units = readEditorText(after);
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
