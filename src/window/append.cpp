// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>
#include <string.h>

#include "window/append.h"

#include "storage/editortext.h"
#include "storage/keptcopy.h"
#include "storage/notename.h"
#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/textform.h"
#include "window/editordefault.h"
#include "window/undo.h"
#include "window/undorecord.h"

#define REPORT_SIZE 512

static bool isLineBreak(WCHAR unit)
{
    return unit == '\r' || unit == '\n';
}

// Puts the value after the editor's units in wideText, behind a line break
// where one is needed, with every CR, LF or CR LF made CR LF: the units of
// the whole, or -1 when they would pass what the note holds. The value is
// first decoded at the buffer's far end and moved forward from there; where
// the moving would overtake what it has still to read, the whole would pass
// the buffer anyway.
static int placeAfterText(const char* value, int units)
{
    int length = (int)strlen(value);
    int count = MultiByteToWideChar(CP_ACP, 0, value, length, NULL, 0);
    WCHAR* text = plugin.wideText;
    bool breakFirst = units > 0 && !isLineBreak(text[units - 1]);
    if (count <= 0 || units + (breakFirst ? 2 : 0) + count > TEXT_LIMIT)
        return -1;
    int source = TEXT_BUFFER_SIZE - count;
    MultiByteToWideChar(CP_ACP, 0, value, length, text + source, count);
    int out = units;
    if (breakFirst) {
        text[out++] = '\r';
        text[out++] = '\n';
    }
    for (int i = 0; i < count; i++) {
        WCHAR unit = text[source + i];
        bool lineBreak = isLineBreak(unit);
        if (lineBreak && unit == '\r' && i + 1 < count && text[source + i + 1] == '\n')
            i++;
        if (out + (lineBreak ? 2 : 1) > source + i + 1)
            return -1;
        if (lineBreak) {
            text[out++] = '\r';
            text[out++] = '\n';
        } else {
            text[out++] = unit;
        }
    }
    text[out] = 0;
    return out;
}

// Where the first line in view begins, across: negative by as far as the
// view is scrolled sideways.
static int horizontalPlace(HWND editor)
{
    int line = (int)passOn(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    int index = (int)passOn(editor, EM_LINEINDEX, line, 0);
    return (short)LOWORD(passOn(editor, EM_POSFROMCHAR, index, 0));
}

// The editor scrolls sideways by whole characters of its font's average
// width: the view comes back to within half of one.
static void scrollBackAcross(HWND editor, int before)
{
    int off = horizontalPlace(editor) - before;
    if (off == 0)
        return;
    TEXTMETRICW metrics;
    HDC dc = GetDC(editor);
    HGDIOBJ old = SelectObject(dc, (HGDIOBJ)passOn(editor, WM_GETFONT, 0, 0));
    bool measured = GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0;
    SelectObject(dc, old);
    ReleaseDC(editor, dc);
    if (!measured)
        return;
    int width = metrics.tmAveCharWidth;
    int characters = (off + (off > 0 ? width / 2 : -width / 2)) / width;
    passOn(editor, EM_LINESCROLL, characters, 0);
}

// The units go in at the end as the editor's one change, a step of its own
// in the undo log; then the user's selection and view come back. The editor
// draws nothing meanwhile, so the user never sees it scroll to the end and
// back.
static void insertAtEnd(const WCHAR* units, int count)
{
    HWND editor = plugin.editWnd;
    DWORD start = 0;
    DWORD end = 0;
    passOn(editor, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int firstLine = (int)passOn(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    int length = (int)passOn(editor, WM_GETTEXTLENGTH, 0, 0);
    int across = horizontalPlace(editor);
    passOn(editor, WM_SETREDRAW, FALSE, 0);
    endTypingStep();
    int outer = plugin.undoInput;
    plugin.undoInput = UNDO_OTHER;
    passOn(editor, EM_SETSEL, length, length);
    replaceEditorSelection(units, count);
    plugin.undoInput = outer;
    endTypingStep();
    passOn(editor, EM_SETSEL, start, end);
    int nowFirst = (int)passOn(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (nowFirst != firstLine)
        passOn(editor, EM_LINESCROLL, 0, firstLine - nowFirst);
    scrollBackAcross(editor, across);
    passOn(editor, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(editor, NULL, TRUE);
}

// The value as it came, whole, where the user finds it; only when that too
// fails does the user hear of it, since the sender has no other answer.
static void keepValue(const char* value)
{
    char kept[TEXT_PATH_SIZE];
    if (keepCopy(KEPT_UNSAVED, bytesFrom(value, (DWORD)strlen(value)), kept, sizeof(kept)))
        return;
    char report[REPORT_SIZE];
    snprintf(report, sizeof(report),
             "A line sent to the note was too long to add, and no copy of it could be kept beside the note:\n\n%.300s",
             value);
    MessageBoxA(NULL, report, noteName(), MB_OK | MB_ICONERROR | MB_TOPMOST);
}

void appendLine(const char* value)
{
    if (!value || !value[0] || !plugin.editWnd)
        return;
    int units = takeEditorText();
    int total = units < 0 ? -1 : placeAfterText(value, units);
    if (total < 0 || storedSize(plugin.wideText, total) > TEXT_BUFFER_SIZE) {
        keepValue(value);
        return;
    }
    insertAtEnd(plugin.wideText + units, total - units);
    saveText();
}
