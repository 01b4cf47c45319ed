#include "window/editordefault.h"

#include "storage/records.h"

// Called as wide as the editor is, so that text reaches it whole.
LRESULT passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (plugin.unicodeEditor)
        return CallWindowProcW(plugin.editDefaultProc, hwnd, message, wParam, lParam);
    return CallWindowProcA(plugin.editDefaultProc, hwnd, message, wParam, lParam);
}
