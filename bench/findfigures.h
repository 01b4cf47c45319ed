// Find Next over a long memo, against the plainest search of the same text.
#ifndef JOTLET_BENCH_FINDFIGURES_H
#define JOTLET_BENCH_FINDFIGURES_H

#include <windows.h>

#include "timing.h"

struct FindFigures {
    Samples note;     // F3 to the editor (WM_KEYDOWN VK_F3), the caret at the start
    Samples baseline; // wcsstr over the same text, then EM_SETSEL + EM_SCROLLCARET
    bool found;       // every F3 selected the match
};

// The memo is size bytes of the bench text with one word, found nowhere
// else, at its end; the note's text is left empty.
FindFigures findFigures(HWND note, int size, int count);

#endif
