// The stand-in shell's slit: a small top-level tool window at the right edge
// of the primary monitor that takes plugin windows in as children and stacks
// them in a column (SLIT_MSG_ADD, SLIT_MSG_REMOVE, SLIT_MSG_UPDATE).
#ifndef JOTLET_SHELL_SLIT_H
#define JOTLET_SHELL_SLIT_H

#include <windows.h>

#define SLIT_MAX_WINDOWS 16 // an SLIT_MSG_ADD beyond this is ignored
#define SLIT_MARGIN 4       // around the column and between the windows in it
#define SLIT_EMPTY_SIZE 16  // inner width and height of a slit that holds nothing

// Creates and shows the slit without activating it; when it exists already,
// returns it as it is.
HWND shellCreateSlit();
// The slit window, or null.
HWND shellSlitWnd();
// Gives every held window back as a top-level popup, then destroys the slit.
void shellDestroySlit();

// The windows held, in column order from the top.
int shellSlitCount();
HWND shellSlitWindow(int index);

#endif
