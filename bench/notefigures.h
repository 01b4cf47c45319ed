// The figures of the running note, each with its baseline measured in the
// same way right beside it.
#ifndef JOTLET_BENCH_NOTEFIGURES_H
#define JOTLET_BENCH_NOTEFIGURES_H

#include <windows.h>

#include <string>

#include "timing.h"

// Starts the loaded plugin and returns its note, or null when it did not start.
HWND startNote();
// endPlugin, then delivers what it left queued.
void stopNote();
HWND editorOf(HWND note);
// The editor's rectangle in the note's client coordinates.
RECT editorWithin(HWND note);

struct Pair {
    Samples note;
    Samples baseline;
    Samples second; // a second baseline closer to what the note must do
};

// beginPlugin until the note is visible and painted; runs times, the note is
// stopped between runs and after the last. Second baseline: the bare window
// layered and opaque, as the note is, plus the 23 settings reads through the
// shell.
Pair startupFigures(int runs, const std::string& rcPath);
// The same start with a memo of textSize bytes in jotlet.txt, against the
// bare window whose EDIT takes the note's font and then the same file's
// text; jotlet.txt is left empty.
Pair memoStartupFigures(int runs, const std::string& textPath, int textSize);
// InvalidateRect + UpdateWindow of the running note, against a window that
// fills the same rectangle with one brush; second baseline: the same window
// layered and opaque, as the note is.
Pair paintFigures(HWND note, int count);
// The shell's painter drawing the note's frame into a memory bitmap.
Samples painterFigure(HWND note, int count);
// One command text sent as the shell sends it (SendMessageA, no pumping in
// the span); what it leaves queued is delivered between samples.
Samples commandFigure(HWND note, const char* text, int count);
// One command text sent as the shell broadcasts it; the messages it leaves
// are delivered after the clock stops.
double timedCommand(HWND note, const char* text);

// A memo of exactly size bytes: lines of 78 characters ending in CR LF.
std::string benchText(int size);

// The text file figures with a text of textSize bytes (plus its zero).
struct FileFigures {
    Samples autosave;     // WM_TIMER 2 to the note: saveText alone
    Samples saveSettings; // "@JotletSaveSettings": settings and text
    Samples reloadFull;   // "@JotletReloadSettings" with the text on disk
    Samples reloadEmpty;  // the same with an empty text file
    Samples plainWrite;
    Samples flushedReplace;
    Samples plainRead;
    Samples shellWrites;    // the 23 settings writes through the shell + plainWrite
    Samples bareEditorLoad; // plainRead + SetWindowTextA into a bare EDIT, same font
    bool textIntact;        // the editor held the whole text after each reload
};
FileFigures fileFigures(HWND note, const std::string& textPath, const std::string& rcPath, int textSize, int count);

struct IdleFigures {
    int timerMessages; // WM_TIMER taken from the queue for the watched windows
    int otherMessages; // anything else taken from the queue for them
    double threadCpu;  // microseconds of this thread
    double processCpu; // microseconds of the whole process
};
// Pumps messages normally for ms milliseconds and counts what reaches
// windows (a window and its children).
IdleFigures idleFigures(HWND watched, int ms);

#endif
