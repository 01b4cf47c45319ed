// What the memo's size costs: loading it, saving it, and one typed character
// with its repaint, at several sizes, each beside a bare EDIT that holds the
// same text (with the note's font, size and styles) doing the same work.
#ifndef JOTLET_BENCH_GROWTHFIGURES_H
#define JOTLET_BENCH_GROWTHFIGURES_H

#include <windows.h>

#include <string>

#include "timing.h"

struct GrowthFigures {
    // The note's reload of the text minus its reload of an empty text, against
    // ReadFile + SetWindowTextA into the bare EDIT.
    Samples load, loadFloor;
    // The autosave tick (WM_TIMER 2) after a change, against GetWindowTextA
    // of the bare EDIT + a write, flush and move over the old file.
    Samples save, saveFloor;
    // WM_CHAR at the end of the text + UpdateWindow, in the note's editor and
    // in the bare EDIT.
    Samples typing, typingFloor;
    bool intact;  // the note held the whole text after each reload
    int keyLimit; // the characters the note's editor takes from the keyboard
};

// textPath is the note's jotlet.txt; the floor's files lie beside it. With
// fileCount 0 only the typing is measured; a text of keyLimit characters or
// more takes no key, so then there is no typing figure.
GrowthFigures growthFigures(HWND note, const std::string& textPath, int textSize, int fileCount, int typingCount);

#endif
