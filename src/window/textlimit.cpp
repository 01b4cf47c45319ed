#include "window/textlimit.h"

#include <string.h>

#include "storage/editortext.h"
#include "storage/records.h"
#include "storage/textform.h"
#include "window/editordefault.h"
#include "window/undorecord.h"

// Enter adds CR LF; an ANSI double-byte character is added with its second byte.
#define MOST_UNITS_PER_KEY 2
#define NO_GROWTH 0
// The second half of a surrogate pair turns the first, stored alone as the
// replacement character in three bytes, into a character of four.
#define PAIR_RESERVE 1
// Ctrl+Backspace: the editor inserts nothing for it.
#define DELETE_CHARACTER 0x7F
// The key the editor takes as a command that may add any amount of text.
#define PASTE_CHARACTER 0x16 // Ctrl+V

void limitEditorText(HWND editor)
{
    SendMessageA(editor, EM_SETLIMITTEXT, TEXT_LIMIT, 0);
}

static bool charactersMayTakeTwoBytes()
{
    CPINFO codePage;
    return GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize > 1;
}

// The clipboard's text as a paste would insert it, in the editor's units;
// its memory block is at least as long as the text.
static int clipboardTextLength(HWND hwnd)
{
    if (!OpenClipboard(hwnd))
        return TEXT_BUFFER_SIZE;
    HANDLE data = GetClipboardData(plugin.unicodeEditor ? CF_UNICODETEXT : CF_TEXT);
    int bytes = data ? (int)GlobalSize(data) : 0;
    CloseClipboard();
    return plugin.unicodeEditor ? bytes / (int)sizeof(WCHAR) : bytes;
}

// The most units (bytes in an ANSI editor) a message can add to the text.
// The editor pastes for Ctrl+V and Shift+Insert within the key's own
// message. Its undo keys never reach it: the undo log takes them, and keeps
// the limit itself.
static int mostGrowth(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
        return wParam == PASTE_CHARACTER ? clipboardTextLength(hwnd) : MOST_UNITS_PER_KEY;
    case WM_IME_CHAR:
        return MOST_UNITS_PER_KEY;
    case WM_KEYDOWN:
        return wParam == VK_INSERT ? clipboardTextLength(hwnd) : NO_GROWTH;
    case WM_PASTE:
        return clipboardTextLength(hwnd);
    case EM_REPLACESEL:
        if (!lParam)
            return NO_GROWTH;
        return plugin.unicodeEditor ? (int)wcslen((const WCHAR*)lParam) : (int)strlen((const char*)lParam);
    default:
        return NO_GROWTH;
    }
}

// Whether the message may take the text past the limit, judged from the
// length alone; only then is the stored form worked out.
static bool mayPassTheLimit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    int growth = mostGrowth(hwnd, message, wParam, lParam);
    if (growth == NO_GROWTH)
        return false;
    if (plugin.unicodeEditor)
        return mostStoredSize(GetWindowTextLengthW(hwnd) + growth) > TEXT_BUFFER_SIZE;
    // Where every ANSI character is one byte, the editor's own limit is exact.
    return charactersMayTakeTwoBytes() && GetWindowTextLengthA(hwnd) + growth > TEXT_LIMIT;
}

// A whole new text; it may lie in wideText or textBuffer itself.
static bool newTextFits(LPARAM lParam)
{
    if (!lParam)
        return true;
    if (!plugin.unicodeEditor)
        return strlen((const char*)lParam) <= TEXT_LIMIT;
    const WCHAR* text = (const WCHAR*)lParam;
    int units = (int)wcslen(text);
    return units <= TEXT_LIMIT && storedSize(text, units) <= TEXT_BUFFER_SIZE;
}

// The units a typed character adds, as the editor inserts it: Enter (and
// Ctrl+Enter) a line break, CR LF. 0 for the control characters, which
// make the editor copy, paste, cut, undo or delete.
static int typedUnits(WPARAM typed)
{
    if (typed == '\r' || typed == '\n')
        return 2;
    return typed == '\t' || (typed >= ' ' && typed != DELETE_CHARACTER) ? 1 : 0;
}

// A character beyond the Basic Multilingual Plane is typed as two WM_CHAR
// messages, one for each half of its surrogate pair: the first is taken only
// where the whole character fits, and a second half without its first (which
// was refused) is refused too, so the text never holds half a character.
// The stored size comes from the undo log's running count, which holds the
// editor's text: only the few units around the caret are encoded.
static bool typedCharacterFits(HWND hwnd, WPARAM typed, int added)
{
    syncLoggedText();
    int units = plugin.undoTextUnits;
    const WCHAR* text = loggedText();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    if (end > (DWORD)units || start > end)
        return false;
    if (units - (int)(end - start) + added > TEXT_LIMIT)
        return false;
    if (IS_LOW_SURROGATE(typed) && (start == 0 || !IS_HIGH_SURROGATE(text[start - 1])))
        return false;
    WCHAR put[2] = {(WCHAR)typed, 0};
    if (added == 2) {
        put[0] = '\r';
        put[1] = '\n';
    }
    int reserve = IS_HIGH_SURROGATE(typed) ? PAIR_RESERVE : 0;
    int size = loggedSizeAfter((int)start, (int)end, put, added);
    return size >= 0 && size + reserve <= TEXT_BUFFER_SIZE;
}

// Whether the message pastes: Ctrl+V, Shift+Insert, WM_PASTE.
static bool isPaste(UINT message, WPARAM wParam)
{
    if (message == WM_CHAR)
        return wParam == PASTE_CHARACTER;
    if (message == WM_KEYDOWN)
        return wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0;
    return message == WM_PASTE;
}

// The clipboard's text, in the editor's units, up to its zero.
static int clipboardUnits(HWND hwnd)
{
    if (!OpenClipboard(hwnd))
        return 0;
    HANDLE data = GetClipboardData(plugin.unicodeEditor ? CF_UNICODETEXT : CF_TEXT);
    int units = 0;
    const void* block = data ? GlobalLock(data) : NULL;
    if (block) {
        int room = (int)GlobalSize(data) / (plugin.unicodeEditor ? (int)sizeof(WCHAR) : 1);
        if (plugin.unicodeEditor)
            while (units < room && ((const WCHAR*)block)[units])
                units++;
        else
            while (units < room && ((const char*)block)[units])
                units++;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return units;
}

// The editor would cut a paste at its own limit and keep the start: the
// user's paste is refused whole instead.
static bool pasteIsTooLong(HWND hwnd)
{
    DWORD start = 0;
    DWORD end = 0;
    passOn(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int length = plugin.unicodeEditor ? GetWindowTextLengthW(hwnd) : GetWindowTextLengthA(hwnd);
    return length - (int)(end - start) + clipboardUnits(hwnd) > TEXT_LIMIT;
}

LRESULT refuseEditorChange(HWND hwnd)
{
    MessageBeep(MB_OK);
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_MAXTEXT), (LPARAM)hwnd);
    return 0;
}

// Sent to the editor, the text is put back as it was, with its selection
// and the line at the top of the view.
static LRESULT putBack(HWND hwnd, DWORD start, DWORD end, int firstLine)
{
    restoreEditorText();
    SendMessageA(hwnd, EM_SETSEL, start, end);
    SendMessageA(hwnd, EM_LINESCROLL, 0, firstLine);
    return refuseEditorChange(hwnd);
}

LRESULT passOnWithinLimit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        return newTextFits(lParam) ? passOn(hwnd, message, wParam, lParam) : FALSE;
    if (isPaste(message, wParam) && pasteIsTooLong(hwnd))
        return refuseEditorChange(hwnd);
    if (!mayPassTheLimit(hwnd, message, wParam, lParam))
        return passOn(hwnd, message, wParam, lParam);
    int added = message == WM_CHAR && plugin.unicodeEditor ? typedUnits(wParam) : 0;
    if (added)
        return typedCharacterFits(hwnd, wParam, added) ? passOn(hwnd, message, wParam, lParam)
                                                       : refuseEditorChange(hwnd);
    // Near the limit, any other change: keep the text as it is stored, let
    // the editor make the change, and undo it if it went too far.
    int units = 0;
    if (storeEditorText(&units) < 0)
        return passOn(hwnd, message, wParam, lParam);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int firstLine = (int)SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    // The undo log sees the change only once it is kept.
    holdUndoLog();
    LRESULT result = passOn(hwnd, message, wParam, lParam);
    releaseUndoLog();
    int stored = editorStoredSize();
    if (stored < 0 || stored > TEXT_BUFFER_SIZE)
        return putBack(hwnd, start, end, firstLine);
    noteEditorChange();
    return result;
}
