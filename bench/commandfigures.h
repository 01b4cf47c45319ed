// The note's commands, each beside the same kind of work done by the plainest
// code that could do it: a size command moves windows, so its floor moves a
// window of the same size; a menu refresh rebuilds the menu, so its floor
// rebuilds the same tree through the shell. Note and floor samples are taken
// in turn, each sent or called as the shell would, with the queue emptied
// between samples.
#ifndef JOTLET_BENCH_COMMANDFIGURES_H
#define JOTLET_BENCH_COMMANDFIGURES_H

#include <windows.h>

#include "timing.h"

struct CommandFigures {
    Samples note;
    Samples floor;
};

// "@JotletEdgeSize 5" and "@JotletEdgeSize 4" in turn (the note's default
// edge is 4), against MoveWindow of an EDIT child of the editor's size with
// the note's font, inset 5 and 4 in turn, in a layered, opaque popup of the
// note's size.
CommandFigures edgeSizeFigures(HWND note, int count);
// "@JotletWidthSize" (width true) or "@JotletHeightSize" one pixel more than
// the note and back, in turn, against MoveWindow of a layered, opaque popup
// of the same sizes and of its EDIT child, laid out as the note lays out its
// editor.
CommandFigures sizeCommandFigures(HWND note, bool width, int count);
// "@JotletSnapToEdge" (a flip and a refresh of the menu), against the same
// tree rebuilt through the shell's menu functions. With menuOpen the note's
// menu is open meanwhile, so both redraw it.
CommandFigures menuRefreshFigures(HWND note, bool menuOpen, int count);

#endif
