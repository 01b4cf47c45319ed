#include "window/monitors.h"

#include "window/lookup.h"

// The record's size tells the system which form of it is asked for; the
// smaller one, without a device name, is enough here.
static_assert(sizeof(MONITORINFO) == 40, "MONITORINFO without the device name");

typedef HMONITOR(WINAPI* MonitorFromWindowFn)(HWND, DWORD);
typedef HMONITOR(WINAPI* MonitorFromRectFn)(LPCRECT, DWORD);
typedef BOOL(WINAPI* GetMonitorInfoFn)(HMONITOR, LPMONITORINFO);

static LookupState monitorApiState;
static MonitorFromWindowFn monitorFromWindowFn;
static MonitorFromRectFn monitorFromRectFn;
static GetMonitorInfoFn getMonitorInfoFn;

// The three came into Windows together. A system that has some of them but
// not all counts as having none: a monitor handle is of no use without its
// rectangle, and the note's rules must not judge by two kinds of screen.
bool monitorFunctionsFound()
{
    if (monitorApiState == NOT_LOOKED_UP) {
        HMODULE user32 = GetModuleHandleA("USER32");
        monitorFromWindowFn = (MonitorFromWindowFn)(void*)GetProcAddress(user32, "MonitorFromWindow");
        monitorFromRectFn = (MonitorFromRectFn)(void*)GetProcAddress(user32, "MonitorFromRect");
        getMonitorInfoFn = (GetMonitorInfoFn)(void*)GetProcAddress(user32, "GetMonitorInfoA");
        monitorApiState = monitorFromWindowFn && monitorFromRectFn && getMonitorInfoFn ? AVAILABLE : UNAVAILABLE;
    }
    return monitorApiState == AVAILABLE;
}

HMONITOR monitorOfNote(HWND window)
{
    return monitorFunctionsFound() ? monitorFromWindowFn(window, MONITOR_DEFAULTTOPRIMARY) : NULL;
}

HMONITOR monitorOfRect(const RECT& rect, DWORD flags)
{
    return monitorFunctionsFound() ? monitorFromRectFn(&rect, flags) : NULL;
}

static bool monitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    if (!monitor || !monitorFunctionsFound())
        return false;
    ZeroMemory(info, sizeof(*info));
    info->cbSize = sizeof(MONITORINFO);
    return getMonitorInfoFn(monitor, info) != FALSE;
}

// The whole monitor, not its work area, so a task bar does not move the edges.
void monitorBounds(HMONITOR monitor, RECT* bounds)
{
    MONITORINFO info;
    if (monitorInfo(monitor, &info))
        *bounds = info.rcMonitor;
    else
        SetRect(bounds, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool monitorWorkArea(HMONITOR monitor, RECT* workArea)
{
    MONITORINFO info;
    if (!monitorInfo(monitor, &info))
        return false;
    *workArea = info.rcWork;
    return true;
}
