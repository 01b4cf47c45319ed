#include "shell/snap.h"

#include "host/blackbox.h"
#include "shell/standin.h"

// Strictly nearer than the distance, so a note placed exactly that far from an
// edge (the default 10, 10) stays where it is.
static bool within(long long a, long long b, int distance)
{
    long long gap = a > b ? a - b : b - a;
    return gap < distance;
}

// One axis: low and high are the monitor's edges, size the window's extent.
static int snapAxis(int position, int size, long low, long high, int distance)
{
    if (within(position, low, distance))
        return (int)low;
    if (within((long long)position + size, high, distance))
        return (int)(high - size);
    return position;
}

void snapToEdges(const RECT& monitor, int* x, int* y, int cx, int cy, int distance)
{
    *x = snapAxis(*x, cx, monitor.left, monitor.right, distance);
    *y = snapAxis(*y, cy, monitor.top, monitor.bottom, distance);
}

static RECT monitorOf(const RECT& window)
{
    RECT bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST), &info))
        bounds = info.rcMonitor;
    return bounds;
}

void SnapWindowToEdge(WINDOWPOS* proposed, int distance, int flags)
{
    shellLog("SnapWindowToEdge %d %d", distance, flags);
    if (!proposed || (proposed->flags & SWP_NOMOVE) || !(flags & SNAP_SCREEN_EDGES))
        return;
    // A child's position is relative to its parent, not to any monitor.
    if (proposed->hwnd && (GetWindowLongA(proposed->hwnd, GWL_STYLE) & WS_CHILD))
        return;
    int cx = proposed->cx;
    int cy = proposed->cy;
    RECT current;
    // With SWP_NOSIZE the record's size is not the window's: take the real one.
    if ((proposed->flags & SWP_NOSIZE) && GetWindowRect(proposed->hwnd, &current)) {
        cx = current.right - current.left;
        cy = current.bottom - current.top;
    }
    RECT window = {proposed->x, proposed->y, proposed->x + cx, proposed->y + cy};
    snapToEdges(monitorOf(window), &proposed->x, &proposed->y, cx, cy, distance);
}
