#include "window/placement.h"

#include "storage/menurequest.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/edgegeometry.h"
#include "window/editordefault.h"
#include "window/onscreen.h"

#define HIT_MOVE HTCAPTION
#define HIT_SIZE HTBOTTOMRIGHT

// Alt and Ctrl, read afresh for every message. Only bits 4 to 7 of the key
// state count, the rule the note has always held for these two keys. The
// system hands a held key's state as a negative number whose low byte is
// 0x80 or 0x81, so the rule agrees with the sign test that the mouse button
// and Shift are read with elsewhere.
static bool isKeyDown(int virtualKey)
{
    return (GetKeyState(virtualKey) & 0xF0) != 0;
}

static bool wantsSizing()
{
    return isKeyDown(VK_MENU) && !settings.lockPos;
}

static bool mayMoveByMouse()
{
    return !settings.inSlit && !settings.lockPos;
}

// The size is recorded before SetWindowPos: its nested WM_WINDOWPOSCHANGED
// calls back here, finds the size already recorded, and stops.
bool resizeNote(int cx, int cy)
{
    if (cx == settings.width && cy == settings.height)
        return false;
    settings.width = cx;
    settings.height = cy;
    if (cx <= MIN_NOTE_SIZE)
        cx = settings.width = MIN_NOTE_SIZE;
    if (cy <= MIN_NOTE_SIZE)
        cy = settings.height = MIN_NOTE_SIZE;
    if (settings.inSlit) {
        SetWindowPos(plugin.noteWnd, NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(plugin.slitWnd, SLIT_MSG_UPDATE, 0, 0);
    } else {
        SetWindowPos(plugin.noteWnd, NULL, settings.x, settings.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

LRESULT noteHitTest()
{
    return wantsSizing() ? HIT_SIZE : HIT_MOVE;
}

LRESULT editHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (wantsSizing())
        return HIT_SIZE;
    if (isKeyDown(VK_CONTROL))
        return HIT_MOVE;
    return passOn(hwnd, WM_NCHITTEST, wParam, lParam);
}

LRESULT noteLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    SetFocus(plugin.editWnd);
    if (!mayMoveByMouse())
        return 0;
    return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
}

// With Alt or Ctrl the press moves or sizes the note, not the editor.
LRESULT editLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    if (!isKeyDown(VK_MENU) && !isKeyDown(VK_CONTROL))
        return passOn(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
    if (!mayMoveByMouse())
        return 0;
    return DefWindowProcA(plugin.noteWnd, WM_NCLBUTTONDOWN, wParam, lParam);
}

// Where the editor answered as the frame, a right press starts the click that
// opens the menu at its release. Passed on, it would reach the default
// procedure, which under Wine waits for that release itself and swallows it.
LRESULT editRightPress(HWND hwnd, WPARAM hitCode, LPARAM lParam)
{
    if (hitCode == HIT_MOVE || hitCode == HIT_SIZE)
        return 0;
    return passOn(hwnd, WM_NCRBUTTONDOWN, hitCode, lParam);
}

LRESULT onPlacementChanging(WINDOWPOS* proposed)
{
    if (!settings.inSlit && settings.snapWindow && IsWindowVisible(plugin.noteWnd))
        SnapWindowToEdge(proposed, SNAP_DISTANCE, SNAP_SCREEN_EDGES);
    return 0;
}

// x and y come first: resizeNote places a free note at them.
LRESULT onPlacementChanged(HWND hwnd, const WINDOWPOS* placed)
{
    if (settings.inSlit || plugin.autoHidden)
        return 0;
    settings.x = placed->x;
    settings.y = placed->y;
    if (resizeNote(placed->cx, placed->cy)) {
        InvalidateRect(hwnd, NULL, TRUE);
        SendMessageA(hwnd, WM_SIZE, 0, 0);
    }
    return 0;
}

// A note keeps its distance from the nearer side of the virtual screen.
LRESULT onDisplayChange()
{
    if (settings.inSlit)
        return 0;
    int oldWidth = plugin.screenWidth;
    int oldHeight = plugin.screenHeight;
    plugin.screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    plugin.screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    settings.x = keepDistance(settings.x, oldWidth, plugin.screenWidth);
    settings.y = keepDistance(settings.y, oldHeight, plugin.screenHeight);
    bool broughtBack = bringRecordedPlacementOnScreen();
    MoveWindow(plugin.noteWnd, settings.x, settings.y, settings.width, settings.height, TRUE);
    // A size cut to fit a smaller monitor is recorded already, so the move's
    // own handler sees no new size and would lay nothing out.
    if (broughtBack) {
        InvalidateRect(plugin.noteWnd, NULL, TRUE);
        SendMessageA(plugin.noteWnd, WM_SIZE, 0, 0);
    }
    return 0;
}

// The note sends itself WM_SIZE to lay the editor out again; its handler
// takes the sizes from the client rectangle, not from the message.
static void afterResizeCommand(bool resized)
{
    if (resized)
        InvalidateRect(plugin.noteWnd, NULL, TRUE);
    SendMessageA(plugin.noteWnd, WM_SIZE, 0, 0);
}

void setNoteWidth(int width)
{
    afterResizeCommand(resizeNote(width, settings.height));
}

void setNoteHeight(int height)
{
    afterResizeCommand(resizeNote(settings.width, height));
}

void setEdgeSize(int edgeSize)
{
    settings.edgeSize = edgeSize;
    SendMessageA(plugin.noteWnd, WM_SIZE, 0, 0);
}

void toggleSnapToEdge()
{
    settings.snapWindow = !settings.snapWindow;
    refreshMenu();
}

void toggleLockPosition()
{
    settings.lockPos = !settings.lockPos;
    refreshMenu();
}
