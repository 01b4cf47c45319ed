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

bool bringRecordedPlacementOnScreen()
{
    if (settings.inSlit)
        return false;
    RECT refuge;
    if (!liesOnNoMonitor(placementRect(settings.x, settings.y, settings.width, settings.height), &refuge))
        return false;
    fitInside(refuge, &settings.x, &settings.y, &settings.width, &settings.height);
    return true;
}

// The move is snapped and recorded like any other placement.
void keepNoteOnScreen()
{
    if (settings.inSlit)
        return;
    bringRecordedPlacementOnScreen();
    RECT window;
    RECT refuge;
    GetWindowRect(plugin.noteWnd, &window);
    if (liesOnNoMonitor(window, &refuge))
        SetWindowPos(plugin.noteWnd, NULL, settings.x, settings.y, settings.width, settings.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}
