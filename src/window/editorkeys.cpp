/*
 * Decides which of the editor's key and wheel messages are commands for find, zoom or the link
 * pointer, and answers true for those so the subclass keeps them from the EDIT control. Key
 * commands need Ctrl without Alt, so AltGr characters still type.
 */
#include "window/editorkeys.h"

#include "window/find.h"
#include "window/links.h"
#include "window/zoom.h"

#define BACKSPACE_CHARACTER 0x08

static bool isDown(int key)
{
    return GetKeyState(key) < 0;
}

// Ctrl with Alt is AltGr on many keyboards: a character, not a command.
static bool ctrlAlone()
{
    return isDown(VK_CONTROL) && !isDown(VK_MENU);
}

static bool onCtrlKey(WPARAM key)
{
    switch (key) {
    case 'F':
        openFindDialog(false);
        return true;
    case 'H':
        openFindDialog(true);
        return true;
    case VK_OEM_PLUS:
    case VK_ADD:
        zoomFont(true);
        return true;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        zoomFont(false);
        return true;
    case '0':
    case VK_NUMPAD0:
        resetZoom();
        return true;
    default:
        return false;
    }
}

bool onEditorKey(HWND hwnd, UINT message, WPARAM key)
{
    // Ctrl itself is never kept: the EDIT control still sees its press and release.
    if (key == VK_CONTROL) {
        // The pointer changes at the key, without waiting for a move.
        if (message == WM_KEYDOWN)
            showLinkPointer(hwnd);
        else
            dropLinkPointer(hwnd);
        return false;
    }
    if (message != WM_KEYDOWN)
        return false;
    // F3 counts only without Ctrl or Alt; Shift turns the search upward.
    if (key == VK_F3 && !isDown(VK_CONTROL) && !isDown(VK_MENU)) {
        findNext(!isDown(VK_SHIFT));
        return true;
    }
    return ctrlAlone() && onCtrlKey(key);
}

bool isReplaceKeyCharacter(WPARAM character)
{
    return character == BACKSPACE_CHARACTER && ctrlAlone();
}

bool onEditorWheel(WPARAM wParam)
{
    // Only Ctrl is checked here, so Ctrl+Alt+wheel zooms too, unlike the keys.
    if (!(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL))
        return false;
    zoomFont(GET_WHEEL_DELTA_WPARAM(wParam) > 0);
    return true;
}
