#include "plugin/session.h"

#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/settings.h"

#define SESSION_CLASS_NAME "JotletSession"

static bool noteIsTopLevel()
{
    return GetAncestor(plugin.noteWnd, GA_PARENT) == GetDesktopWindow();
}

// Windows may end the process without endPlugin once the session ends: store
// everything as shutdown would, and leave the windows to whoever ends them.
LRESULT onEndSession(HWND heardBy, WPARAM ending)
{
    bool mine = heardBy == plugin.noteWnd ? noteIsTopLevel() : !noteIsTopLevel();
    if (ending && mine) {
        writeSettings();
        saveTextAtEnd();
    }
    return 0;
}

static LRESULT CALLBACK sessionWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENDSESSION)
        return onEndSession(hwnd, wParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Never shown: a message-only window would not hear the session end, which
// goes to the windows on the desktop.
void openSessionWindow()
{
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.lpfnWndProc = sessionWndProc;
    windowClass.hInstance = plugin.hInstance;
    windowClass.lpszClassName = SESSION_CLASS_NAME;
    if (!RegisterClassA(&windowClass))
        return;
    plugin.sessionWnd = CreateWindowExA(WS_EX_TOOLWINDOW, SESSION_CLASS_NAME, NULL, WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                        plugin.hInstance, NULL);
}

void closeSessionWindow()
{
    if (plugin.sessionWnd)
        DestroyWindow(plugin.sessionWnd);
    plugin.sessionWnd = NULL;
}

void forgetSessionClass(HINSTANCE hInstance)
{
    UnregisterClassA(SESSION_CLASS_NAME, hInstance);
}
