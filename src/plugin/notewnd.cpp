/*
 * Routes each message the note window gets to the module that answers it, and keeps no state of
 * its own. Creation runs in a fixed order: editor, style, scroll bars, subclassing, text, undo
 * log, recovery. Timers are told apart by their ids. The shell's restyle, redraw and broadcast
 * messages arrive here because the note is registered for them at start. Closing and the right
 * press are swallowed, so the note ends only through endPlugin and its menu opens on the release.
 */
#include "plugin/notewnd.h"

#include "commands/broadcast.h"
#include "commands/menu.h"
#include "storage/notetext.h"
#include "storage/records.h"
#include "storage/recovery.h"
#include "storage/settings.h"
#include "storage/timers.h"
#include "window/appearance.h"
#include "window/autohide.h"
#include "window/editor.h"
#include "window/placement.h"
#include "window/undorecord.h"

// The shell's style changed: the menu it showed belongs to the old style.
static void onReconfigure()
{
    // The menu is rebuilt for every showing, so dropping it here lets the next showing build it
    // with the new style.
    dropMenu();
    applyStyle();
    InvalidateRect(plugin.noteWnd, NULL, TRUE);
}

// Runs inside CreateWindowExA, before noteWnd is set: everything uses hwnd.
static LRESULT onCreate(HWND hwnd)
{
    // The editor must exist before it is styled, subclassed or filled; the text is loaded before
    // the undo log starts and before recovered text is taken in.
    createEditorWindow(hwnd);
    applyStyle();
    applyScrollBarRule();
    subclassEditor();
    loadText();
    startUndoLog();
    takeInRecovery();
    return 0;
}

static LRESULT onTimer(WPARAM timer)
{
    // The auto-hide tick returns its own result; any other timer, known or not, answers 0.
    if (timer == TIMER_AUTOHIDE)
        return onAutoHideTick();
    if (timer == TIMER_AUTOSAVE)
        saveText();
    if (timer == TIMER_RECOVERY)
        keepRecovery();
    return 0;
}

// Windows may end the process without endPlugin once the session ends: store
// everything as shutdown would, and leave the windows to whoever ends them.
static LRESULT onEndSession(WPARAM ending)
{
    // A zero wParam means the session end was cancelled, and nothing is stored.
    if (ending) {
        writeSettings();
        saveTextAtEnd();
    }
    return 0;
}

LRESULT CALLBACK noteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return onCreate(hwnd);
    case WM_SIZE:
        layoutEditor(hwnd);
        return 0;
    case WM_PAINT:
        paintFrame(hwnd);
        return 0;
    // DefWindowProcA would destroy the window on WM_CLOSE; only endPlugin destroys the note.
    case WM_CLOSE:
        return 0;
    case WM_WINDOWPOSCHANGING:
        return onPlacementChanging((WINDOWPOS*)lParam);
    case WM_WINDOWPOSCHANGED:
        return onPlacementChanged(hwnd, (const WINDOWPOS*)lParam);
    case WM_DISPLAYCHANGE:
        return onDisplayChange();
    case WM_NCHITTEST:
        return noteHitTest();
    case WM_NCMOUSEMOVE:
        return onFramePointerMove();
    case WM_NCLBUTTONDOWN:
        return noteLeftPress(hwnd, wParam, lParam);
    case WM_NCRBUTTONDOWN:
        return 0;
    case WM_NCRBUTTONUP:
        buildMenu(true);
        return 0;
    case WM_TIMER:
        return onTimer(wParam);
    case WM_COMMAND:
        // EN_CHANGE also comes from other child controls; only the editor's marks the text as
        // changed.
        if (HIWORD(wParam) == EN_CHANGE && (HWND)lParam == plugin.editWnd)
            noteEditorChange();
        return 0;
    case WM_ENDSESSION:
        return onEndSession(wParam);
    case WM_CTLCOLOREDIT:
        return editorColors((HDC)wParam);
    case WM_EXITSIZEMOVE:
        // Re-armed once a move or resize ends, because the note may now lie somewhere else.
        armAutoHide();
        return 0;
    case HOST_MSG_RECONFIGURE:
        onReconfigure();
        return 0;
    case HOST_MSG_REDRAW:
        onRedraw();
        return 0;
    case HOST_MSG_BROADCAST:
        handleBroadcast((const char*)lParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
