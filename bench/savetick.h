// The autosave tick against the save the note made before it looked for
// outside changes: the editor's text taken with GetWindowTextA and written
// with the flushed replace (baseline.h), of the same text in the same run.
#ifndef JOTLET_BENCH_SAVETICK_H
#define JOTLET_BENCH_SAVETICK_H

#include <windows.h>

#include <string>

#include "timing.h"

struct SaveTickFigures {
    Samples unchanged;         // WM_TIMER 2 with nothing typed since the last save
    Samples unchangedBaseline; // GetWindowTextA + flushedReplace of that text
    Samples typed;             // WM_TIMER 2 after a key was typed
    Samples typedBaseline;     // the same baseline, of the text with that key
    Samples typedCapture;      // WM_TIMER 2 after a key, against:
    Samples typedLastTick;     // the tick before saves moved the old file aside and compared it
};

// The note's text is set to textSize bytes first; the baseline writes a
// file of its own beside jotlet.txt's folder.
SaveTickFigures saveTickFigures(HWND note, const std::string& textPath, int textSize, int count);

#endif
