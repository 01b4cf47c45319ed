// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>

#include "commands/actions.h"

#include "storage/editortext.h"
#include "storage/identity.h"
#include "storage/notename.h"
#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/appearance.h"
#include "window/layering.h"
#include "window/onscreen.h"

#define ABOUT_TEXT_SIZE 160

void showAbout()
{
    SendMessageA(plugin.hostWnd, HOST_MSG_HIDE_MENU, 0, 0);
    char text[ABOUT_TEXT_SIZE];
    snprintf(text, sizeof(text), "%s\n%s", PLUGIN_NAME_AND_VERSION, PLUGIN_SUMMARY);
    MessageBoxA(plugin.hostWnd, text, noteName(), MB_TOPMOST);
}

void editSettingsFile()
{
    if (plugin.rcPath[0])
        BBExecute(GetDesktopWindow(), NULL, plugin.rcPath, NULL, NULL, SW_SHOWNORMAL, false);
}

void reloadSettings()
{
    EditorPlace place;
    rememberEditorPlace(&place);
    readSettings();
    // The font first: the editor then lays the text out once, in that font.
    applyStyle();
    // Typing since the last save is kept before the file's text replaces it;
    // where it cannot be kept, the editor keeps it.
    if (keepTypingBeforeReload())
        loadText();
    if (settings.inSlit && plugin.slitWnd) {
        applyTransparency();
        SendMessageA(plugin.slitWnd, SLIT_MSG_UPDATE, 0, 0);
    } else {
        SendMessageA(plugin.slitWnd, SLIT_MSG_REMOVE, 0, (LPARAM)plugin.noteWnd);
    }
    // As a fresh start would leave it: on a monitor, the editor laid out for
    // the edge size just read and the frame painted in the style just read.
    keepNoteOnScreen();
    SendMessageA(plugin.noteWnd, WM_SIZE, 0, 0);
    returnToEditorPlace(place);
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}

void saveSettings()
{
    writeSettings();
    saveText();
}

// The note's own windows, docked or floating, are never the window to go
// back to.
static bool isOwnWindow(HWND window)
{
    return GetAncestor(window, GA_ROOT) == GetAncestor(plugin.noteWnd, GA_ROOT);
}

void rememberReturnWindow(HWND window)
{
    if (window && !isOwnWindow(window))
        plugin.returnWnd = window;
}

void focusNote()
{
    rememberReturnWindow(GetForegroundWindow());
    keepNoteOnScreen();
    SetWindowPos(plugin.noteWnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(plugin.noteWnd);
    // The editor's focus handling brings back a tucked-away note.
    SetFocus(plugin.editWnd);
}

// Bound to one key: up to jot, then back to work. The editor's losing the
// focus lets auto-hide tuck the note away again.
void toggleNoteFocus()
{
    if (!plugin.editWnd || GetFocus() != plugin.editWnd) {
        focusNote();
        return;
    }
    HWND back = plugin.returnWnd;
    plugin.returnWnd = NULL;
    if (back && IsWindow(back) && SetForegroundWindow(back))
        return;
    SetFocus(NULL);
}

// The shell's own show and hide broadcasts, obeyed only when asked to.
void showPlugins(bool show)
{
    if (!settings.pluginToggle || settings.inSlit)
        return;
    if (show) {
        ShowWindow(plugin.noteWnd, SW_SHOW);
        InvalidateRect(plugin.noteWnd, NULL, TRUE);
    } else {
        ShowWindow(plugin.noteWnd, SW_HIDE);
    }
}
