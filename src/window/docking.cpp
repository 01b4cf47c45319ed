#include "window/docking.h"

#include "storage/menurequest.h"
#include "storage/records.h"
#include "window/autohide.h"
#include "window/layering.h"

void toggleOnTop()
{
    settings.alwaysontop = !settings.alwaysontop;
    if (!settings.inSlit)
        SetWindowPos(plugin.noteWnd, settings.alwaysontop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    refreshMenu();
}

static void enterSlit()
{
    settings.inSlit = true;
    applyTransparency();
    SendMessageA(plugin.slitWnd, SLIT_MSG_ADD, 0, (LPARAM)plugin.noteWnd);
}

// inSlit stays set while the note is put back, so its own placement
// handlers neither snap nor record that move.
static void leaveSlit()
{
    SendMessageA(plugin.slitWnd, SLIT_MSG_REMOVE, 0, (LPARAM)plugin.noteWnd);
    SetWindowPos(plugin.noteWnd, NULL, settings.x, settings.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    settings.inSlit = false;
    applyTransparency();
    armAutoHide();
}

void toggleInSlit()
{
    if (!plugin.slitWnd)
        return;
    if (settings.inSlit)
        leaveSlit();
    else
        enterSlit();
}
