#include "window/autohide.h"

#include "storage/menurequest.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "storage/timers.h"
#include "window/edgegeometry.h"
#include "window/monitors.h"

#define PLACE_FREE (SWP_NOSENDCHANGING | SWP_NOACTIVATE | SWP_NOZORDER)

static bool autoHideTarget(POINT* position)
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

// Puts the note where it now belongs: at its hidden position while it is
// tucked away (autoHidden) and may hide, at home otherwise. Callers set
// autoHidden first: the WM_WINDOWPOSCHANGED this causes is not recorded
// while it is set, so the hidden position never becomes home.
static void placeHomeOrHidden()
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
    // The sign of the key state is set while the button is held.
    return PtInRect(&note, pointer) || GetKeyState(VK_LBUTTON) < 0;
}

LRESULT onAutoHideTick()
{
    bool eligible = autoHideTarget(NULL);
    if (eligible && noteIsHeld())
        return 0;
    plugin.autoHidden = eligible;
    KillTimer(plugin.noteWnd, TIMER_AUTOHIDE);
    placeHomeOrHidden();
    return 0;
}

LRESULT onFramePointerMove()
{
    if (!plugin.autoHidden)
        return 0;
    plugin.autoHidden = false;
    if (settings.inSlit)
        return 0;
    placeHomeOrHidden();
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
        placeHomeOrHidden();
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
    placeHomeOrHidden();
    refreshMenu();
}
