#include "window/autohide.h"

#include "commands/menu.h"
#include "plugin/state.h"
#include "storage/settings.h"
#include "window/edgegeometry.h"
#include "window/notewnd.h"

#define MONITOR_INFO_SIZE 40
#define PLACE_FREE (SWP_NOSENDCHANGING | SWP_NOACTIVATE | SWP_NOZORDER)

typedef HMONITOR(WINAPI* MonitorFromWindowFn)(HWND, DWORD);
typedef BOOL(WINAPI* GetMonitorInfoFn)(HMONITOR, LPMONITORINFO);

enum ApiState { API_NOT_LOOKED_UP, API_UNAVAILABLE, API_AVAILABLE };

static ApiState monitorApiState;
static MonitorFromWindowFn monitorFromWindowFn;
static GetMonitorInfoFn getMonitorInfoFn;

// Looked up once per loaded library. A system that has MonitorFromWindow but
// not GetMonitorInfoA counts as having neither: a monitor handle is of no use
// without its rectangle.
static void lookUpMonitorApi()
{
    HMODULE user32 = GetModuleHandleA("USER32");
    monitorFromWindowFn = (MonitorFromWindowFn)(void*)GetProcAddress(user32, "MonitorFromWindow");
    getMonitorInfoFn = (GetMonitorInfoFn)(void*)GetProcAddress(user32, "GetMonitorInfoA");
    monitorApiState = monitorFromWindowFn && getMonitorInfoFn ? API_AVAILABLE : API_UNAVAILABLE;
}

HMONITOR monitorOfNote(HWND window)
{
    if (monitorApiState == API_NOT_LOOKED_UP)
        lookUpMonitorApi();
    if (monitorApiState != API_AVAILABLE)
        return NULL;
    return monitorFromWindowFn(window, MONITOR_DEFAULTTOPRIMARY);
}

// The whole monitor, not its work area, so a task bar does not move the edges.
void monitorBounds(HMONITOR monitor, RECT* bounds)
{
    if (monitor) {
        MONITORINFO info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = MONITOR_INFO_SIZE;
        if (getMonitorInfoFn(monitor, &info)) {
            *bounds = info.rcMonitor;
            return;
        }
    }
    SetRect(bounds, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

bool autoHideTarget(POINT* position)
{
    if (!settings.autoHide || settings.inSlit || plugin.editorFocused)
        return false;
    RECT monitor;
    monitorBounds(monitorOfNote(plugin.noteWnd), &monitor);
    POINT hidden;
    if (!hiddenPlacement(monitor, settings.x, settings.y, settings.width, settings.height, &hidden))
        return false;
    if (position && plugin.autoHidden)
        *position = hidden;
    return true;
}

// Callers set autoHidden first: the WM_WINDOWPOSCHANGED this causes is not
// recorded while it is set, so the hidden position never becomes home.
void showAtHome()
{
    POINT position = {settings.x, settings.y};
    autoHideTarget(&position);
    SetWindowPos(plugin.noteWnd, NULL, position.x, position.y, settings.width, settings.height,
                 settings.inSlit ? PLACE_FREE | SWP_NOMOVE : PLACE_FREE);
}

static void startPolling()
{
    SetTimer(plugin.noteWnd, TIMER_AUTOHIDE, AUTOHIDE_POLL_MS, NULL);
}

void armAutoHide()
{
    plugin.autoHidden = autoHideTarget(NULL);
    startPolling();
}

static bool noteIsHeld()
{
    POINT pointer;
    RECT note;
    GetCursorPos(&pointer);
    GetWindowRect(plugin.noteWnd, &note);
    return PtInRect(&note, pointer) || GetKeyState(VK_LBUTTON) < 0;
}

LRESULT onAutoHideTick()
{
    bool eligible = autoHideTarget(NULL);
    if (eligible && noteIsHeld())
        return 0;
    plugin.autoHidden = eligible;
    KillTimer(plugin.noteWnd, TIMER_AUTOHIDE);
    showAtHome();
    return 0;
}

LRESULT onFramePointerMove()
{
    if (!plugin.autoHidden)
        return 0;
    plugin.autoHidden = false;
    if (settings.inSlit)
        return 0;
    showAtHome();
    startPolling();
    return 0;
}

void onEditorFocus()
{
    plugin.editorFocused = true;
    if (!plugin.autoHidden)
        return;
    plugin.autoHidden = false;
    if (!settings.inSlit)
        showAtHome();
}

void onEditorFocusLost()
{
    plugin.editorFocused = false;
    plugin.autoHidden = true;
    startPolling();
}

void toggleAutoHide()
{
    settings.autoHide = !settings.autoHide;
    plugin.autoHidden = autoHideTarget(NULL);
    showAtHome();
    buildMenu(false);
}
