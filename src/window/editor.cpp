#include "window/editor.h"

#include "storage/editortext.h"
#include "storage/menurequest.h"
#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/autohide.h"
#include "window/editordefault.h"
#include "window/editorkeys.h"
#include "window/links.h"
#include "window/placement.h"
#include "window/textlimit.h"
#include "window/typing.h"
#include "window/undo.h"
#include "window/undorecord.h"

// Without ES_AUTOHSCROLL a multi-line editor wraps its lines at its width.
#define EDITOR_STYLE_WRAPPING (WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE)
#define EDITOR_STYLE_SCROLLING (EDITOR_STYLE_WRAPPING | ES_AUTOHSCROLL)
// The tests read the editor's style off the window: the values are fixed.
static_assert(EDITOR_STYLE_WRAPPING == 0x50001044, "wrapping editor");
static_assert(EDITOR_STYLE_SCROLLING == 0x500010C4, "scrolling editor");
// The character the editor gets for Ctrl+A.
#define CTRL_A 0x01

// A Unicode editor takes every character the user types, pastes or drops
// whole; an ANSI one would turn those outside the code page into '?' before
// the user even sees them. Windows 9x has no Unicode windows: the wide call
// fails there, and the editor is an ANSI one.
HWND createEditorWindow(HWND parent)
{
    RECT client;
    GetClientRect(parent, &client);
    int edge = settings.edgeSize;
    DWORD style = settings.wordWrap ? EDITOR_STYLE_WRAPPING : EDITOR_STYLE_SCROLLING;
    int width = client.right - 2 * edge;
    int height = client.bottom - 2 * edge;
    plugin.editWnd =
        CreateWindowExW(0, L"EDIT", NULL, style, edge, edge, width, height, parent, NULL, plugin.hInstance, NULL);
    plugin.unicodeEditor = plugin.editWnd != NULL;
    if (!plugin.unicodeEditor)
        plugin.editWnd =
            CreateWindowExA(0, "EDIT", NULL, style, edge, edge, width, height, parent, NULL, plugin.hInstance, NULL);
    limitEditorText(plugin.editWnd);
    return plugin.editWnd;
}

// A wrapping editor never needs a horizontal bar.
void applyScrollBarRule()
{
    ShowScrollBar(plugin.editWnd, settings.wordWrap ? SB_VERT : SB_BOTH, settings.showScroll);
}

static LRESULT CALLBACK editWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The subclass is as wide as the editor, so that text reaches it whole.
void subclassEditor()
{
    if (plugin.unicodeEditor)
        plugin.editDefaultProc = (WNDPROC)SetWindowLongW(plugin.editWnd, GWL_WNDPROC, (LONG)editWndProc);
    else
        plugin.editDefaultProc = (WNDPROC)SetWindowLongA(plugin.editWnd, GWL_WNDPROC, (LONG)editWndProc);
}

// False, with the editor left as it was, when its text could not be moved whole.
static bool recreateEditor()
{
    EditorPlace place;
    rememberEditorPlace(&place);
    // The new editor gets the old one's text whole, or there is no new editor.
    int units = takeEditorText();
    if (units < 0)
        return false;
    // The old editor's last messages still pass through editWndProc.
    DestroyWindow(plugin.editWnd);
    createEditorWindow(plugin.noteWnd);
    applyScrollBarRule();
    subclassEditor();
    SendMessageA(plugin.editWnd, WM_SETFONT, (WPARAM)plugin.noteFont, FALSE);
    putEditorText(units);
    // Runs the new editor's focus handling, which may bring a tucked note back.
    SetFocus(plugin.editWnd);
    returnToEditorPlace(place);
    refreshMenu();
    return true;
}

void toggleShowScroll()
{
    settings.showScroll = !settings.showScroll;
    applyScrollBarRule();
    refreshMenu();
}

void toggleWordWrap()
{
    settings.wordWrap = !settings.wordWrap;
    if (!recreateEditor())
        settings.wordWrap = !settings.wordWrap;
}

// The note sends itself WM_SIZE with parameters that are not sizes, so the
// editor's place always comes from the client rectangle.
void layoutEditor(HWND hwnd)
{
    RECT client;
    GetClientRect(hwnd, &client);
    int edge = settings.edgeSize;
    MoveWindow(plugin.editWnd, client.left + edge, client.top + edge, client.right - 2 * edge, client.bottom - 2 * edge,
               TRUE);
}

static LRESULT CALLBACK editWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        onEditorFocus();
        checkTextFile();
        return passOn(hwnd, message, wParam, lParam);
    case WM_KILLFOCUS:
        endTypingStep();
        onEditorFocusLost();
        return passOn(hwnd, message, wParam, lParam);
    case WM_CLOSE:
        return 0;
    case WM_NCHITTEST: {
        // Over an address, Ctrl clicks it instead of moving the note.
        POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ScreenToClient(hwnd, &at);
        if (ctrlOverLink(hwnd, at))
            return passOn(hwnd, message, wParam, lParam);
        return editHitTest(hwnd, wParam, lParam);
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && showLinkPointer(hwnd))
            return TRUE;
        return passOn(hwnd, message, wParam, lParam);
    case WM_MOUSEWHEEL:
        if (onEditorWheel(wParam))
            return 0;
        return passOn(hwnd, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return editLeftPress(hwnd, wParam, lParam);
    case WM_NCRBUTTONDOWN:
        return editRightPress(hwnd, wParam, lParam);
    case WM_NCRBUTTONUP:
        popUpMenu();
        return passOn(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        if ((wParam & MK_CONTROL) && ctrlOverLink(hwnd, at) && openLinkAt(hwnd, at))
            return 0;
        endTypingStep();
        SetFocus(hwnd);
        return passOn(hwnd, message, wParam, lParam);
    }
    case WM_UNICHAR:
        return onUnicodeCharacter(hwnd, wParam, lParam);
    default: {
        // Ctrl+A selects the whole text, as in every editor; the multi-line
        // EDIT ignores it.
        if (message == WM_CHAR && wParam == CTRL_A) {
            endTypingStep();
            return passOn(hwnd, EM_SETSEL, 0, -1);
        }
        if ((message == WM_KEYDOWN || message == WM_KEYUP) && onEditorKey(hwnd, message, wParam))
            return 0;
        if (message == WM_CHAR && isReplaceKeyCharacter(wParam))
            return 0;
        LRESULT result = 0;
        if (handleUndoMessage(hwnd, message, wParam, lParam, &result))
            return result;
        return passOnWithinLimit(hwnd, message, wParam, lParam);
    }
    }
}
