// Jotting from anywhere: the toggle key's command and a line sent from a
// script, each beside the plainest code that does the same, and what a
// command meant for another copy of the plugin costs a copy it does not name.
#ifndef JOTLET_BENCH_JOTFIGURES_H
#define JOTLET_BENCH_JOTFIGURES_H

#include <windows.h>

#include <string>

#include "commandfigures.h"

// "@JotletToggle" from a hidden note (tucked: from a note tucked away by
// auto-hide against the left edge), the focus on another window of the
// process, against ShowWindow + SetForegroundWindow + SetFocus of a bare
// popup with an EDIT, hidden the same way.
CommandFigures toggleFigures(HWND note, bool tucked, int count);
// "@JotletAppend" of one line to a memo of memoBytes, saved at once, against
// EM_SETSEL + EM_REPLACESEL at the end of a bare Unicode EDIT in the note's
// font holding the same text, and the same save (its text in the ANSI code
// page written, flushed and moved over a file).
CommandFigures appendFigures(HWND note, int memoBytes, const std::string& floorPath, int count);
// A command for another copy ("@ShoppingOnTop") sent to the note, against
// the same message to a window that passes it to DefWindowProcA.
CommandFigures otherCopyFigures(HWND note, int count);

#endif
