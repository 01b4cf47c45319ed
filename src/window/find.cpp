#include "window/find.h"

#include <string.h>

#include "storage/records.h"
#include "storage/textform.h"
#include "window/editordefault.h"
#include "window/textlimit.h"
#include "window/textsearch.h"
#include "window/undo.h"
#include "window/undorecord.h"

// Whether the dialog is the Replace one: only that one has the second text.
static bool isReplaceDialog()
{
    return plugin.findRecord.lpstrReplaceWith != NULL;
}

static int unitsOf(const WCHAR* text)
{
    return lstrlenW(text);
}

static void selection(DWORD* start, DWORD* end)
{
    *start = 0;
    *end = 0;
    passOn(plugin.editWnd, EM_GETSEL, (WPARAM)start, (LPARAM)end);
}

// A selection on one line, short enough, becomes the search; any other
// leaves the last search as it was.
static void seedWithSelection()
{
    syncLoggedText();
    DWORD start = 0;
    DWORD end = 0;
    selection(&start, &end);
    if (end <= start || end > (DWORD)plugin.undoTextUnits || end - start >= FIND_TEXT_SIZE)
        return;
    const WCHAR* text = loggedText();
    for (DWORD i = start; i < end; i++)
        if (text[i] == '\r' || text[i] == '\n')
            return;
    memcpy(plugin.findWhat, text + start, (end - start) * sizeof(WCHAR));
    plugin.findWhat[end - start] = 0;
}

void openFindDialog(bool replace)
{
    if (plugin.findDialog && isReplaceDialog() == replace) {
        SetFocus(plugin.findDialog);
        return;
    }
    closeFindDialog();
    if (!plugin.findMessage)
        plugin.findMessage = RegisterWindowMessageW(FINDMSGSTRINGW);
    seedWithSelection();
    FINDREPLACEW* record = &plugin.findRecord;
    // Down and Match case stay as the user left them.
    DWORD kept = record->lStructSize ? record->Flags & (FR_DOWN | FR_MATCHCASE) : FR_DOWN;
    ZeroMemory(record, sizeof(*record));
    record->lStructSize = sizeof(*record);
    record->hwndOwner = plugin.noteWnd;
    record->Flags = kept | FR_HIDEWHOLEWORD;
    record->lpstrFindWhat = plugin.findWhat;
    // Counted in units: where the system counts bytes, the dialog takes half.
    record->wFindWhatLen = FIND_TEXT_SIZE;
    if (replace) {
        record->lpstrReplaceWith = plugin.replaceWith;
        record->wReplaceWithLen = FIND_TEXT_SIZE;
    }
    plugin.findDialog = replace ? ReplaceTextW(record) : FindTextW(record);
    if (!plugin.findDialog)
        record->lpstrReplaceWith = NULL;
}

void closeFindDialog()
{
    HWND dialog = plugin.findDialog;
    plugin.findDialog = NULL;
    if (dialog)
        DestroyWindow(dialog);
}

static bool matchCase()
{
    return (plugin.findRecord.Flags & FR_MATCHCASE) != 0;
}

// The match is selected and scrolled into view, as a caret move: typing
// after it starts a new undo step.
static bool findFrom(bool down)
{
    int what = unitsOf(plugin.findWhat);
    syncLoggedText();
    DWORD start = 0;
    DWORD end = 0;
    selection(&start, &end);
    int at = findText(loggedText(), plugin.undoTextUnits, (int)(down ? end : start), plugin.findWhat, what, down,
                      matchCase());
    if (at < 0) {
        MessageBeep(MB_OK);
        return false;
    }
    endTypingStep();
    passOn(plugin.editWnd, EM_SETSEL, at, at + what);
    passOn(plugin.editWnd, EM_SCROLLCARET, 0, 0);
    return true;
}

void findNext(bool down)
{
    if (!plugin.findWhat[0]) {
        openFindDialog(false);
        return;
    }
    findFrom(down);
}

// One undo step of its own, within the byte limit.
static bool replaceRange(int start, int end, const WCHAR* put, int putUnits)
{
    if (!stepFits(start, end - start, put, putUnits)) {
        refuseEditorChange(plugin.editWnd);
        return false;
    }
    endTypingStep();
    passOn(plugin.editWnd, EM_SETSEL, start, end);
    replaceEditorSelection(put, putUnits);
    endTypingStep();
    return true;
}

// The selection is replaced where it is the search; then the next match
// is selected.
static void replaceOnce()
{
    syncLoggedText();
    DWORD start = 0;
    DWORD end = 0;
    selection(&start, &end);
    int what = unitsOf(plugin.findWhat);
    if ((int)(end - start) == what &&
        foundAt(loggedText(), plugin.undoTextUnits, (int)start, plugin.findWhat, what, matchCase()) &&
        !replaceRange((int)start, (int)end, plugin.replaceWith, unitsOf(plugin.replaceWith)))
        return;
    findFrom((plugin.findRecord.Flags & FR_DOWN) != 0);
}

// The new text is built in wideText and checked whole before the editor
// changes; the editor then replaces the part from the first match to the
// end of the last one: one change, one undo step.
static void replaceAll()
{
    syncLoggedText();
    const WCHAR* text = loggedText();
    int units = plugin.undoTextUnits;
    int what = unitsOf(plugin.findWhat);
    int put = unitsOf(plugin.replaceWith);
    WCHAR* out = plugin.wideText;
    int count = 0;
    int first = -1;
    int lastEnd = -1;
    for (int at = 0; at < units;) {
        bool found = foundAt(text, units, at, plugin.findWhat, what, matchCase());
        int adds = found ? put : 1;
        if (count + adds > TEXT_LIMIT) {
            refuseEditorChange(plugin.editWnd);
            return;
        }
        if (found) {
            memcpy(out + count, plugin.replaceWith, put * sizeof(WCHAR));
            if (first < 0)
                first = at;
            at += what;
            lastEnd = at;
        } else {
            out[count] = text[at++];
        }
        count += adds;
    }
    if (first < 0) {
        MessageBeep(MB_OK);
        return;
    }
    if (storedSize(out, count) > TEXT_BUFFER_SIZE) {
        refuseEditorChange(plugin.editWnd);
        return;
    }
    int middle = count - (units - lastEnd) - first;
    endTypingStep();
    passOn(plugin.editWnd, EM_SETSEL, first, lastEnd);
    replaceEditorSelection(out + first, middle);
    endTypingStep();
    passOn(plugin.editWnd, EM_SCROLLCARET, 0, 0);
}

bool onFindMessage(UINT message, LPARAM lParam)
{
    if (!message || message != plugin.findMessage)
        return false;
    const FINDREPLACEW* record = (const FINDREPLACEW*)lParam;
    if (record->Flags & FR_DIALOGTERM) {
        plugin.findDialog = NULL;
        plugin.findRecord.lpstrReplaceWith = NULL;
        SetFocus(plugin.editWnd);
    } else if (record->Flags & FR_REPLACEALL) {
        replaceAll();
    } else if (record->Flags & FR_REPLACE) {
        replaceOnce();
    } else if (record->Flags & FR_FINDNEXT) {
        findFrom((record->Flags & FR_DOWN) != 0);
    }
    return true;
}
