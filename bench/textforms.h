// Load and save of a memo in each of the forms jotlet.txt takes: a text the
// ANSI code page holds (stored as its ANSI bytes, as before) and one in
// several scripts (stored as UTF-8). Each sample of the note is taken right
// beside one of each baseline, so that a busy machine slows all alike.
#ifndef JOTLET_BENCH_TEXTFORMS_H
#define JOTLET_BENCH_TEXTFORMS_H

#include <windows.h>

#include <string>

#include "timing.h"

struct TextFormFigures {
    Samples load; // a tick that takes in the file another program wrote
    Samples save; // the autosave tick (WM_TIMER 2)
    // A bare ANSI EDIT with the note's font and place, doing what the ANSI
    // note did with the ASCII text: ReadFile + SetWindowTextA, and
    // GetWindowTextA + write, flush, move over.
    Samples ansiLoad;
    Samples ansiSave;
    // A bare Unicode EDIT doing the plainest same work with this text:
    // ReadFile + UTF-8 to UTF-16 + SetWindowTextW, and GetWindowTextW +
    // UTF-16 to UTF-8 + write, flush, move over.
    Samples unicodeLoad;
    Samples unicodeSave;
    int storedBytes; // the size of jotlet.txt after a save, its zero included
    bool intact;     // every editor held the whole text after every load
};
TextFormFigures textFormFigures(HWND note, const std::string& textPath, const std::wstring& text,
                                const std::wstring& asciiText, int count);

// Lines of the kind a memo holds, cut to at most bytes of UTF-8 without
// cutting a character: plain English, or English among Cyrillic, Greek,
// Japanese and emoji.
std::wstring asciiMemo(int bytes);
std::wstring mixedMemo(int bytes);

#endif
