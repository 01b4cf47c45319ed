#include "window/undo.h"

#include <string.h>

#include "storage/editortext.h"
#include "storage/records.h"
#include "storage/textform.h"
#include "storage/undolog.h"
#include "window/editordefault.h"
#include "window/textlimit.h"
#include "window/undorecord.h"

// The control characters the editor gets for Ctrl+Z (with or without
// Shift) and Ctrl+Y, and for Backspace and Ctrl+Backspace.
#define CTRL_Y 0x19
#define CTRL_Z 0x1A
#define BACKSPACE 0x08
#define DELETE_CHARACTER 0x7F

// The text a step would leave, built in wideText: false where it would
// pass the byte limit of the stored file.
static bool stepFits(int position, int gone, const WCHAR* put, int putUnits)
{
    int units = plugin.undoTextUnits - gone + putUnits;
    if (units > TEXT_LIMIT)
        return false;
    const WCHAR* before = loggedText();
    WCHAR* text = plugin.wideText;
    memcpy(text, before, position * sizeof(WCHAR));
    memcpy(text + position, put, putUnits * sizeof(WCHAR));
    memcpy(text + position + putUnits, before + position + gone,
           (plugin.undoTextUnits - position - gone) * sizeof(WCHAR));
    return storedSize(text, units) <= TEXT_BUFFER_SIZE;
}

// The editor replaces its selection with the units; its own undo keeps
// something, so that its context menu offers Undo.
static void replaceSelection(const WCHAR* units, int count)
{
    WCHAR* text = spareText();
    memmove(text, units, count * sizeof(WCHAR));
    text[count] = 0;
    if (plugin.unicodeEditor) {
        passOn(plugin.editWnd, EM_REPLACESEL, TRUE, (LPARAM)text);
        return;
    }
    bool exact = true;
    int bytes = ansiBytes(text, count, plugin.undoBytes, TEXT_LIMIT, &exact);
    plugin.undoBytes[bytes] = 0;
    passOn(plugin.editWnd, EM_REPLACESEL, TRUE, (LPARAM)plugin.undoBytes);
}

// Takes a step back (undo) or again: the text it took away comes back in
// place of the text it put, and ends up selected, as in Notepad, unless it
// is the whole text.
static bool applyStep(bool undo)
{
    UndoLog* log = &plugin.undoLog;
    const UndoStep* step = undo ? stepToUndo(log) : stepToRedo(log);
    if (!step)
        return false;
    int position = step->position;
    int gone = undo ? step->inserted : step->removed;
    const WCHAR* goneText = undo ? insertedText(log, *step) : removedText(log, *step);
    int putUnits = undo ? step->removed : step->inserted;
    const WCHAR* put = undo ? removedText(log, *step) : insertedText(log, *step);
    // A log that does not match the text any more is of no use.
    if (position + gone > plugin.undoTextUnits ||
        memcmp(loggedText() + position, goneText, gone * sizeof(WCHAR)) != 0) {
        startUndoLog();
        return false;
    }
    if (!stepFits(position, gone, put, putUnits)) {
        refuseEditorChange(plugin.editWnd);
        return false;
    }
    int units = plugin.undoTextUnits - gone + putUnits;
    closeUndoStep(log);
    holdUndoLog();
    passOn(plugin.editWnd, EM_SETSEL, position, position + gone);
    replaceSelection(put, putUnits);
    releaseUndoLog();
    if (undo)
        markUndone(log);
    else
        markRedone(log);
    // The first step after a take-in of another program's text is that
    // take-in: taken back, the text goes on disk as any typing would, and the
    // other program's text is kept.
    if (plugin.outsidePending)
        plugin.takeInUndone = log->applied == 0;
    takeEditorTextAsLogged();
    // An ANSI editor may count its places in bytes (Windows 9x in a
    // double-byte code page): where it did not make the text the step
    // makes, it gets that text whole.
    if (!plugin.unicodeEditor &&
        (plugin.undoTextUnits != units || memcmp(loggedText(), plugin.wideText, units * sizeof(WCHAR)) != 0)) {
        holdUndoLog();
        putEditorText(units);
        releaseUndoLog();
        takeEditorTextAsLogged();
    }
    // A step that put the whole text back leaves the caret at its end, not
    // the whole memo selected for the next key to replace.
    int end = position + putUnits;
    bool wholeText = position == 0 && putUnits == units && units > 0;
    passOn(plugin.editWnd, EM_SETSEL, wholeText ? end : position, end);
    passOn(plugin.editWnd, EM_SCROLLCARET, 0, 0);
    return true;
}

// Enter, Tab and the printing characters are typing; Ctrl+Backspace and
// the other control characters make the editor do something else.
static int inputOfCharacter(WPARAM character)
{
    if (character == '\r' || character == '\n' || character == '\t' ||
        (character >= ' ' && character != DELETE_CHARACTER))
        return UNDO_TYPING;
    return UNDO_OTHER;
}

// Backspace or Delete on a selection clears it: a step of its own, which
// no later Backspace or Delete joins.
static int inputOfRemoval(HWND hwnd, int input)
{
    DWORD start = 0;
    DWORD end = 0;
    passOn(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    return start == end ? input : UNDO_OTHER;
}

// The change the message makes is recorded as made by input.
static LRESULT passOnAs(int input, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    int outer = plugin.undoInput;
    plugin.undoInput = input;
    LRESULT result = passOnWithinLimit(hwnd, message, wParam, lParam);
    plugin.undoInput = outer;
    return result;
}

static bool movesTheCaret(WPARAM key)
{
    return key >= VK_PRIOR && key <= VK_DOWN;
}

bool handleUndoMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_CHAR:
        if (wParam == CTRL_Z || wParam == CTRL_Y) {
            applyStep(wParam == CTRL_Z && GetKeyState(VK_SHIFT) >= 0);
            *result = 0;
            return true;
        }
        *result = passOnAs(wParam == BACKSPACE ? inputOfRemoval(hwnd, UNDO_BACKSPACE) : inputOfCharacter(wParam), hwnd,
                           message, wParam, lParam);
        return true;
    case WM_IME_CHAR:
        *result = passOnAs(UNDO_TYPING, hwnd, message, wParam, lParam);
        return true;
    case WM_KEYDOWN:
        if (movesTheCaret(wParam))
            endTypingStep();
        if (wParam != VK_DELETE || GetKeyState(VK_SHIFT) < 0)
            return false;
        *result = passOnAs(inputOfRemoval(hwnd, UNDO_DELETE), hwnd, message, wParam, lParam);
        return true;
    case WM_SYSKEYDOWN:
        // Alt+Backspace, the older undo key.
        if (wParam != VK_BACK)
            return false;
        applyStep(true);
        *result = 0;
        return true;
    case WM_UNDO:
    case EM_UNDO:
        *result = applyStep(true);
        return true;
    case EM_CANUNDO:
        *result = stepToUndo(&plugin.undoLog) != NULL;
        return true;
    case EM_EMPTYUNDOBUFFER:
        clearUndoLog(&plugin.undoLog);
        return false;
    case WM_SETTEXT:
        // A multi-line editor sends no EN_CHANGE for a whole new text.
        *result = passOnAs(UNDO_OTHER, hwnd, message, wParam, lParam);
        noteEditorChange();
        return true;
    default:
        return false;
    }
}
