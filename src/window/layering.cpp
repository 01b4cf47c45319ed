#include "window/layering.h"

#include "storage/menurequest.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/lookup.h"

typedef BOOL(WINAPI* SetLayeredWindowAttributesFn)(HWND, COLORREF, BYTE, DWORD);

static LookupState layeredApiState;
static SetLayeredWindowAttributesFn setLayeredWindowAttributesFn;

static BOOL setLayeredAlpha(HWND hwnd, COLORREF colourKey, BYTE alpha, DWORD flags)
{
    if (layeredApiState == NOT_LOOKED_UP) {
        setLayeredWindowAttributesFn = (SetLayeredWindowAttributesFn)(void*)GetProcAddress(
            GetModuleHandleA("USER32"), "SetLayeredWindowAttributes");
        layeredApiState = setLayeredWindowAttributesFn ? AVAILABLE : UNAVAILABLE;
    }
    if (layeredApiState == UNAVAILABLE)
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

// Re-applies the layered state as the other opacity commands do: after a
// reload that took the note out of the slit, any of them brings the layered
// style back.
void togglePluginToggle()
{
    settings.pluginToggle = !settings.pluginToggle;
    applyTransparency();
}
