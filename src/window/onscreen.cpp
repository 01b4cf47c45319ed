#include "window/onscreen.h"

#include "storage/records.h"
#include "storage/settings.h"
#include "window/edgegeometry.h"
#include "window/monitors.h"

// Where the system cannot name its monitors, the virtual screen stands in for
// them, or the primary screen on a system that has no virtual screen.
static void standInScreen(RECT* screen)
{
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width > 0 && height > 0) {
        int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
        int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
        SetRect(screen, left, top, left + width, top + height);
    } else {
        SetRect(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
}

// True when the rectangle shares no pixel with any monitor; refuge is then
// the work area it is to go to.
static bool liesOnNoMonitor(const RECT& rect, RECT* refuge)
{
    if (monitorFunctionsFound()) {
        if (monitorOfRect(rect, MONITOR_DEFAULTTONULL))
            return false;
        if (!monitorWorkArea(monitorOfRect(rect, MONITOR_DEFAULTTONEAREST), refuge))
            standInScreen(refuge);
        return true;
    }
    standInScreen(refuge);
    RECT shown;
    return !IntersectRect(&shown, &rect, refuge);
}

// No window is larger than the whole screen: a stored size beyond it is
// read as the screen's, so the rule below judges the note the system shows
// (which keeps coordinates and sizes within its own range) and not a
// rectangle that reaches the monitors only on paper.
static bool limitToScreen(int* width, int* height)
{
    RECT screen;
    standInScreen(&screen);
    bool cut = false;
    if (*width > screen.right - screen.left) {
        *width = screen.right - screen.left;
        cut = true;
    }
    if (*height > screen.bottom - screen.top) {
        *height = screen.bottom - screen.top;
        cut = true;
    }
    return cut;
}

bool bringRecordedPlacementOnScreen()
{
    if (settings.inSlit)
        return false;
    bool cut = limitToScreen(&settings.width, &settings.height);
    RECT refuge;
    if (!liesOnNoMonitor(placementRect(settings.x, settings.y, settings.width, settings.height), &refuge))
        return cut;
    fitInside(refuge, &settings.x, &settings.y, &settings.width, &settings.height);
    return true;
}

// The window as placed is judged, not the record: one larger than the screen
// takes the record's size, and should the system have put it elsewhere than
// asked, it is brought onto a monitor from where it lies.
// The move is snapped and recorded like any other placement.
void keepNoteOnScreen()
{
    if (settings.inSlit)
        return;
    bringRecordedPlacementOnScreen();
    RECT window;
    RECT refuge;
    GetWindowRect(plugin.noteWnd, &window);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    bool tooLarge = limitToScreen(&width, &height);
    if (!liesOnNoMonitor(window, &refuge) && !tooLarge)
        return;
    SetWindowPos(plugin.noteWnd, NULL, settings.x, settings.y, settings.width, settings.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(plugin.noteWnd, &window);
    if (!liesOnNoMonitor(window, &refuge))
        return;
    int x = window.left;
    int y = window.top;
    width = window.right - window.left;
    height = window.bottom - window.top;
    fitInside(refuge, &x, &y, &width, &height);
    SetWindowPos(plugin.noteWnd, NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}
