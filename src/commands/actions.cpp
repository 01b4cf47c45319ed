#include "commands/actions.h"

#include <stdio.h>

#include "storage/identity.h"
#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/settings.h"
#include "window/appearance.h"
#include "window/layering.h"
#include "window/onscreen.h"

#define ABOUT_TEXT_SIZE 64

void showAbout()
{
    SendMessageA(plugin.hostWnd, HOST_MSG_HIDE_MENU, 0, 0);
    char text[ABOUT_TEXT_SIZE];
    snprintf(text, sizeof(text), "%s", PLUGIN_NAME_AND_VERSION);
    MessageBoxA(plugin.hostWnd, text, PLUGIN_NAME, MB_TOPMOST);
}

void editSettingsFile()
{
    if (plugin.rcPath[0])
        BBExecute(GetDesktopWindow(), NULL, plugin.rcPath, NULL, NULL, SW_SHOWNORMAL, false);
}

void reloadSettings()
{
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
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}

void saveSettings()
{
    writeSettings();
    saveText();
}

void focusNote()
{
    SetWindowPos(plugin.noteWnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(plugin.noteWnd);
    // The editor's focus handling brings back a tucked-away note.
    SetFocus(plugin.editWnd);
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
