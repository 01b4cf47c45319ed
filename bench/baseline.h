// What each figure of the note is measured against: the same work done by the
// plainest code that could do it, in the same process and run.
#ifndef JOTLET_BENCH_BASELINE_H
#define JOTLET_BENCH_BASELINE_H

#include <windows.h>

// Registers a class, creates a popup of this size with an EDIT child covering
// `editor` (client coordinates), shows it and paints it. Returns the
// microseconds that took; the window and class are gone again afterwards.
// A layered one is made opaque before it is shown, as the note is.
double bareStartupOnce(const RECT& window, const RECT& editor, bool layered = false);
// The same, where the EDIT first gets a font and then the text of a file:
// ReadFile and SetWindowTextA, before the popup is shown.
double bareStartupWithTextOnce(const RECT& window, const RECT& editor, const char* textPath, HFONT font);

// A shown popup whose WM_PAINT fills its client area with one brush. Its
// procedure answers every other message with DefWindowProcA, so a message to
// it measures what a window message costs by itself.
// A layered one is made opaque, as the note is while not translucent.
HWND createFillWindow(const RECT& window, bool layered = false);
void destroyFillWindow(HWND window);

// One CreateFile, one WriteFile or ReadFile, one CloseHandle.
double plainWrite(const char* path, const void* data, DWORD size);
double plainRead(const char* path, void* buffer, DWORD size);
// The careful way: a file beside the target, written, flushed to disk, and
// moved over the target.
double flushedReplace(const char* path, const void* data, DWORD size);

// The 23 settings keys read or written through the stand-in shell's
// functions, as any plugin keeping these settings in the shell's files must.
double shellSettingsReads(const char* rcPath);
double shellSettingsWrites(const char* rcPath);
// The shell's painter alone: MakeStyleGradient of a style item onto a memory
// bitmap of this size, as the note's frame is drawn.
double painterOnce(int width, int height, int styleIndex);
// A bare EDIT control with the same size and style as the note's editor; an
// ANSI one unless asked for a Unicode one.
HWND createBareEditor(HWND parent, const RECT& editor, bool unicode = false);

#endif
