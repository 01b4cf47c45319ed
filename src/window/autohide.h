// Tucking the note away at a monitor edge, and bringing it back.
#ifndef JOTLET_WINDOW_AUTOHIDE_H
#define JOTLET_WINDOW_AUTOHIDE_H

#include <windows.h>

void armAutoHide();
LRESULT onAutoHideTick();
LRESULT onFramePointerMove();
void onEditorFocus();
void onEditorFocusLost();
void toggleAutoHide();

#endif
