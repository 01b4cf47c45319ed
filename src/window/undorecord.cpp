#include "window/undorecord.h"

#include "storage/editortext.h"
#include "storage/records.h"
#include "storage/recovery.h"
#include "storage/textform.h"
#include "storage/texttally.h"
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
    plugin.loggedTally = tallyText(loggedText(), plugin.undoTextUnits);
}

void syncLoggedText()
{
    int length = plugin.unicodeEditor ? GetWindowTextLengthW(plugin.editWnd) : GetWindowTextLengthA(plugin.editWnd);
    if (plugin.undoHeld || length != plugin.undoTextUnits)
        takeEditorTextAsLogged();
}

// Where units from start to end of a text give way to others, the part
// whose count changes: widened so that it splits no surrogate pair.
static void widen(const WCHAR* text, int units, int* start, int* end)
{
    if (*start > 0 && IS_HIGH_SURROGATE(text[*start - 1]))
        (*start)--;
    if (*end < units && IS_LOW_SURROGATE(text[*end]))
        (*end)++;
}

// Only the changed part is counted again: the counts of a long text follow
// each key without encoding the whole text.
static void tallyChange(const WCHAR* before, int beforeUnits, const WCHAR* after, const TextChange& change)
{
    int start = change.position;
    int end = change.position + change.removed;
    widen(before, beforeUnits, &start, &end);
    int widenedLeft = change.position - start;
    int widenedRight = end - (change.position + change.removed);
    addTally(&plugin.loggedTally, tallyText(before + start, end - start), -1);
    addTally(&plugin.loggedTally, tallyText(after + start, widenedLeft + change.inserted + widenedRight), 1);
}

// The log's text with [start, end) replaced by put, within FIND_TEXT_SIZE
// units: the stored size it would have, from the running count.
int loggedSizeAfter(int start, int end, const WCHAR* put, int putUnits)
{
    const WCHAR* text = loggedText();
    int units = plugin.undoTextUnits;
    int from = start;
    int to = end;
    widen(text, units, &from, &to);
    WCHAR changed[FIND_TEXT_SIZE + 2];
    if (putUnits > FIND_TEXT_SIZE)
        return -1;
    int count = 0;
    for (int i = from; i < start; i++)
        changed[count++] = text[i];
    for (int i = 0; i < putUnits; i++)
        changed[count++] = put[i];
    for (int i = end; i < to; i++)
        changed[count++] = text[i];
    TextTally tally = plugin.loggedTally;
    addTally(&tally, tallyText(text + from, to - from), -1);
    addTally(&tally, tallyText(changed, count), 1);
    // The head decides on a mark only in its first units.
    WCHAR head[UTF8_MARK_SIZE];
    int headUnits = 0;
    for (int i = 0; i < start && headUnits < UTF8_MARK_SIZE; i++)
        head[headUnits++] = text[i];
    for (int i = 0; i < putUnits && headUnits < UTF8_MARK_SIZE; i++)
        head[headUnits++] = put[i];
    for (int i = end; i < units && headUnits < UTF8_MARK_SIZE; i++)
        head[headUnits++] = text[i];
    return talliedSize(tally, head, headUnits);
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
    tallyChange(before, plugin.undoTextUnits, after, change);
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
