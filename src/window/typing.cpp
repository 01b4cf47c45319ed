#include "window/typing.h"

#include "storage/records.h"
#include "window/editordefault.h"

#define FIRST_NON_ASCII 0x80
#define FIRST_SUPPLEMENTARY 0x10000
#define SURROGATE_OFFSET 0x10000
#define HIGH_SURROGATE_BASE 0xD800
#define LOW_SURROGATE_BASE 0xDC00
#define SURROGATE_BITS 10
#define LOW_SURROGATE_MASK 0x3FF

// The shell's message loop is an ANSI one: GetMessageA hands the WM_CHAR of
// a character outside the code page on as '?', before any window sees it.
// A hook on the thread's message retrieval sees the message in Unicode,
// before that conversion, and turns the editor's non-ASCII characters into
// WM_UNICHAR, which the conversion leaves alone. A character beyond the
// Basic Multilingual Plane comes as two messages, one for each half of its
// surrogate pair, and goes on so.
//
// The same hook hands the Find dialog's messages to IsDialogMessage, which
// the shell's loop knows nothing of: Tab, Enter and Esc work in the dialog.
// The message is then done with, and the loop gets WM_NULL in its place.
static LRESULT CALLBACK keepTypedCharacter(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* message = (MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && plugin.findDialog &&
        (plugin.unicodeEditor ? IsDialogMessageW(plugin.findDialog, message)
                              : IsDialogMessageA(plugin.findDialog, message))) {
        message->message = WM_NULL;
        message->wParam = 0;
        message->lParam = 0;
    } else if (code == HC_ACTION && plugin.unicodeEditor && message->hwnd == plugin.editWnd &&
               message->message == WM_CHAR && message->wParam >= FIRST_NON_ASCII)
        message->message = WM_UNICHAR;
    return CallNextHookEx(plugin.typingHook, code, wParam, lParam);
}

// An ANSI editor takes no character outside the code page anyway; the
// hook still serves the Find dialog.
void watchTyping()
{
    if (plugin.typingHook)
        return;
    if (plugin.unicodeEditor)
        plugin.typingHook = SetWindowsHookExW(WH_GETMESSAGE, keepTypedCharacter, NULL, GetCurrentThreadId());
    else
        plugin.typingHook = SetWindowsHookExA(WH_GETMESSAGE, keepTypedCharacter, NULL, GetCurrentThreadId());
}

void stopWatchingTyping()
{
    if (plugin.typingHook)
        UnhookWindowsHookEx(plugin.typingHook);
    plugin.typingHook = NULL;
}

// Each unit goes in as a WM_CHAR of its own, so that the byte limit sees it.
LRESULT onUnicodeCharacter(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (!plugin.unicodeEditor)
        return passOn(hwnd, WM_UNICHAR, wParam, lParam);
    if (wParam == UNICODE_NOCHAR)
        return TRUE;
    if (wParam < FIRST_SUPPLEMENTARY) {
        SendMessageW(hwnd, WM_CHAR, wParam, lParam);
        return FALSE;
    }
    WPARAM offset = wParam - SURROGATE_OFFSET;
    SendMessageW(hwnd, WM_CHAR, HIGH_SURROGATE_BASE + (offset >> SURROGATE_BITS), lParam);
    SendMessageW(hwnd, WM_CHAR, LOW_SURROGATE_BASE + (offset & LOW_SURROGATE_MASK), lParam);
    return FALSE;
}
