/*
 * Pairs each note command with a floor: the same kind of change done directly on a window placed
 * FLOOR_OFFSET pixels to the right of the note. Each loop round sends the command through
 * timedCommand, times the floor's work with nowMicros, and then pumps messages. Values alternate
 * from round to round, so every command really changes something. makeFloor and dropFloor bracket
 * each size run, and the menu run rebuilds the tree last recorded by the replay.
 */
#include "commandfigures.h"

#include <stdio.h>

#include "baseline.h"
#include "shell/menu.h"
#include "menureplay.h"
#include "notefigures.h"
#include "shell/standin.h"

// Somewhere on the screen away from the note, where menus may open.
#define POINTER_X 600
#define POINTER_Y 400
// The floor's windows lie beside the note, never over it.
#define FLOOR_OFFSET 400
#define NOTE_EDGE 4

// For example, width 200, height 100 and edge 4 give {4, 4, 196, 96}.
static RECT insetRect(int width, int height, int edge)
{
    RECT inside = {edge, edge, width - edge, height - edge};
    return inside;
}

// TRUE asks MoveWindow to repaint what moved.
static bool moveTo(HWND window, const RECT& rect)
{
    return MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE) != 0;
}

// A layered, opaque popup beside the note with an EDIT child in the note's
// font, inset by the note's edge.
struct Floor {
    HWND window;
    HWND editor;
};

// placed receives the note's screen rectangle shifted right by 400 pixels. The floor's EDIT
// borrows the note editor's font through WM_GETFONT. Messages are pumped so that creation settles
// before any timing.
static Floor makeFloor(HWND note, RECT* placed)
{
    GetWindowRect(note, placed);
    OffsetRect(placed, FLOOR_OFFSET, 0);
    Floor floor;
    floor.window = createFillWindow(*placed, true);
    floor.editor = createBareEditor(floor.window,
                                    insetRect(placed->right - placed->left, placed->bottom - placed->top, NOTE_EDGE));
    SendMessageA(floor.editor, WM_SETFONT, SendMessageA(editorOf(note), WM_GETFONT, 0, 0), FALSE);
    pumpMessages();
    return floor;
}

// The EDIT is destroyed before its popup, which also unregisters the fill class.
static void dropFloor(const Floor& floor)
{
    DestroyWindow(floor.editor);
    destroyFillWindow(floor.window);
}

CommandFigures edgeSizeFigures(HWND note, int count)
{
    CommandFigures figures;
    RECT placed;
    Floor floor = makeFloor(note, &placed);
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    for (int i = 0; i < count; i++) {
        // Even rounds use edge 5 and odd rounds use 4, so the first command moves away from the
        // default, and an even count ends back at 4.
        int edge = i % 2 ? NOTE_EDGE : NOTE_EDGE + 1;
        char text[32];
        snprintf(text, sizeof(text), "@JotletEdgeSize %d", edge);
        figures.note.add(timedCommand(note, text));
        double started = nowMicros();
        moveTo(floor.editor, insetRect(width, height, edge));
        figures.floor.add(nowMicros() - started);
        pumpMessages();
    }
    dropFloor(floor);
    return figures;
}

CommandFigures sizeCommandFigures(HWND note, bool width, int count)
{
    CommandFigures figures;
    RECT placed;
    Floor floor = makeFloor(note, &placed);
    const int noteWidth = placed.right - placed.left, noteHeight = placed.bottom - placed.top;
    for (int i = 0; i < count; i++) {
        // Even rounds add one pixel and odd rounds return, so a width of 300 goes 301, 300, 301,
        // and so on.
        int more = i % 2 ? 0 : 1;
        int w = noteWidth + (width ? more : 0), h = noteHeight + (width ? 0 : more);
        char text[48];
        snprintf(text, sizeof(text), width ? "@JotletWidthSize %d" : "@JotletHeightSize %d", width ? w : h);
        figures.note.add(timedCommand(note, text));
        double started = nowMicros();
        MoveWindow(floor.window, placed.left, placed.top, w, h, TRUE);
        // The whole popup is marked for repaint with erase, on top of what MoveWindow repaints.
        InvalidateRect(floor.window, NULL, TRUE);
        moveTo(floor.editor, insetRect(w, h, NOTE_EDGE));
        figures.floor.add(nowMicros() - started);
        pumpMessages();
    }
    dropFloor(floor);
    return figures;
}

// This acts like a right-click on the caption at a point away from the note. It reports true only
// if the shell then shows "JTL_Main".
static bool openNoteMenu(HWND note)
{
    SetCursorPos(POINTER_X, POINTER_Y);
    SendMessageA(note, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(POINTER_X, POINTER_Y));
    pumpMessages();
    return shellMenuIsOpen("JTL_Main");
}

CommandFigures menuRefreshFigures(HWND note, bool menuOpen, int count)
{
    CommandFigures figures;
    // The note describes its tree to the shell at start and at every refresh.
    ReplayTree tree = lastShownTree();
    // The figures come back empty if no tree has been recorded yet or the menu failed to open.
    if (tree.menus.empty() || (menuOpen && !openNoteMenu(note)))
        return figures;
    Menu* floorRoot = NULL;
    for (int i = 0; i < count; i++) {
        figures.note.add(timedCommand(note, "@JotletSnapToEdge"));
        double started = nowMicros();
        // Each rebuild receives the previous root, which is NULL on the first round.
        floorRoot = rebuildTree(tree, floorRoot);
        figures.floor.add(nowMicros() - started);
        pumpMessages();
    }
    // Only the final root is still held here, and it is freed once.
    if (floorRoot)
        DelMenu(floorRoot);
    if (menuOpen)
        shellHideMenus();
    pumpMessages();
    return figures;
}
