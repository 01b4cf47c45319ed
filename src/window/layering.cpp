#include "window/layering.h"

#include "storage/menurequest.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/autohide.h"

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);

enum LayeredApiState { LAYERED_NOT_LOOKED_UP, LAYERED_UNAVAILABLE, LAYERED_AVAILABLE };

// Kept for the life of the library, across endPlugin and a new start.
static LayeredApiState layeredApiState;
static SetLayeredWindowAttributesFn setLayeredWindowAttributesFn;

BOOL setLayeredAlpha(HWND hwnd, COLORREF colourKey, BYTE alpha, DWORD flags)
{
    if (layeredApiState == LAYERED_NOT_LOOKED_UP) {
        setLayeredWindowAttributesFn = (SetLayeredWindowAttributesFn)(void*)GetProcAddress(
            GetModuleHandleA("USER32"), "SetLayeredWindowAttributes");
        layeredApiState = setLayeredWindowAttributesFn ? LAYERED_AVAILABLE : LAYERED_UNAVAILABLE;
    }
    if (layeredApiState == LAYERED_UNAVAILABLE)
        return TRUE;
    return setLayeredWindowAttributesFn(hwnd, colourKey, alpha, flags);
}

// A docked note is a child of the slit and must not be layered; turning
// transparency off keeps the style and makes the note opaque.
void applyTransparency()
{
    if (plugin.layeredCapable) {
        LONG exStyle = GetWindowLongA(plugin.noteWnd, GWL_EXSTYLE);
        if (settings.inSlit) {
            SetWindowLongA(plugin.noteWnd, GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
        } else {
            SetWindowLongA(plugin.noteWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
            BYTE opacity = settings.transparency ? (BYTE)(settings.alpha & 0xFF) : 255;
            setLayeredAlpha(plugin.noteWnd, 0, opacity, LWA_ALPHA);
        }
    }
    InvalidateRect(plugin.noteWnd, NULL, FALSE);
    refreshMenu();
}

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

void toggleTransparency()
{
    settings.transparency = !settings.transparency;
    applyTransparency();
}

void setAlphaValue(int alpha)
{
    settings.alpha = alpha;
    applyTransparency();
}

void togglePluginToggle()
{
    settings.pluginToggle = !settings.pluginToggle;
    applyTransparency();
}
