// The end of the session. Windows tells only top-level windows that it ends,
// and a docked note is a child of the slit: a hidden top-level window of the
// note's own hears it for the note then.
#ifndef JOTLET_PLUGIN_SESSION_H
#define JOTLET_PLUGIN_SESSION_H

#include <windows.h>

// Made once the note window exists; without it only a floating note hears
// the session end.
void openSessionWindow();
// Its window goes with the note's at endPlugin; its class with the note's.
void closeSessionWindow();
void forgetSessionClass(HINSTANCE hInstance);
// What the note does at the session's end, whichever window heard it: each
// end is heard by exactly one, the note while it is top-level.
LRESULT onEndSession(HWND heardBy, WPARAM ending);

#endif
