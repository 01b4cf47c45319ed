#include "window/textlimit.h"

#include <string.h>

#include "plugin/state.h"
#include "storage/notetext.h"
#include "window/editor.h"

// Enter adds CR LF; a double-byte character is added with its second byte.
#define MOST_BYTES_PER_KEY 2
#define NO_GROWTH 0

void limitEditorText(HWND editor)
{
    SendMessageA(editor, EM_SETLIMITTEXT, TEXT_LIMIT, 0);
}

static bool charactersMayTakeTwoBytes()
{
    CPINFO codePage;
    return GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize > 1;
}

// The clipboard's text as a paste would insert it; its memory block is at
// least as long as the text.
static int clipboardTextBytes(HWND hwnd)
{
    if (!OpenClipboard(hwnd))
        return TEXT_LIMIT;
    HANDLE data = GetClipboardData(CF_TEXT);
    int bytes = data ? (int)GlobalSize(data) : 0;
    CloseClipboard();
    return bytes;
}

// The most bytes a message can add to the text.
static int mostGrowth(HWND hwnd, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        return MOST_BYTES_PER_KEY;
    case WM_PASTE:
        return clipboardTextBytes(hwnd);
    case EM_REPLACESEL:
        return lParam ? (int)strlen((const char*)lParam) : NO_GROWTH;
    case WM_UNDO:
    case EM_UNDO:
        return TEXT_LIMIT;
    default:
        return NO_GROWTH;
    }
}

// Sent to the editor, the text is put back: as it was, with its selection
// and the line at the top of the view, and the parent hears of the limit as
// it would from the editor itself.
static void putBack(HWND hwnd, DWORD start, DWORD end, int firstLine)
{
    SetWindowTextA(hwnd, plugin.textBuffer);
    SendMessageA(hwnd, EM_SETSEL, start, end);
    SendMessageA(hwnd, EM_LINESCROLL, 0, firstLine);
    SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), EN_MAXTEXT), (LPARAM)hwnd);
}

LRESULT passOnWithinLimit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A whole new text is refused outright; it may lie in textBuffer itself.
    if (message == WM_SETTEXT)
        return lParam && strlen((const char*)lParam) > TEXT_LIMIT ? FALSE : passOn(hwnd, message, wParam, lParam);
    // Where every character is one byte, the editor's own limit is exact.
    if (!charactersMayTakeTwoBytes())
        return passOn(hwnd, message, wParam, lParam);
    int growth = mostGrowth(hwnd, message, lParam);
    if (growth == NO_GROWTH || GetWindowTextLengthA(hwnd) + growth <= TEXT_LIMIT)
        return passOn(hwnd, message, wParam, lParam);
    // Near the limit: keep the text as it is, let the editor make the change,
    // and undo it if it went too far.
    if (takeEditorText() < 0)
        return passOn(hwnd, message, wParam, lParam);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(hwnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int firstLine = (int)SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    LRESULT result = passOn(hwnd, message, wParam, lParam);
    if (GetWindowTextLengthA(hwnd) <= TEXT_LIMIT)
        return result;
    putBack(hwnd, start, end, firstLine);
    return 0;
}
