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

// Below the floor a note is lost from sight (and on Windows clicks pass
// through it), with nothing left on screen to bring it back by.
static BYTE shownAlpha(int alpha)
{
    if (alpha < ALPHA_FLOOR)
        return ALPHA_FLOOR;
    return alpha > ALPHA_MOST ? ALPHA_MOST : (BYTE)alpha;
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
            BYTE opacity = settings.transparency ? shownAlpha(settings.alpha) : ALPHA_MOST;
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

// Out of range is clamped, never wrapped: 256 is the most opaque, not clear.
// What the user chose within the range is kept as chosen, below the floor too.
void setAlphaValue(int alpha)
{
    settings.alpha = alpha < 0 ? 0 : alpha > ALPHA_MOST ? ALPHA_MOST : alpha;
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
