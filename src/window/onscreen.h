// Keeping the note where it can be seen: a floating note whose placement
// shows on no monitor is brought onto the nearest one.
#ifndef JOTLET_WINDOW_ONSCREEN_H
#define JOTLET_WINDOW_ONSCREEN_H

#include <windows.h>

// Moves the recorded placement of a floating note that lies on no monitor
// wholly onto the work area of the monitor nearest to it, and tells whether
// it did, or cut a size larger than the screen to the screen's. A note that
// shows any part of itself keeps its place.
bool bringRecordedPlacementOnScreen();
// The same for the running note (at start, SetFocus and reload), whose window
// stays where it is unless it too lies on no monitor, judged where the system
// placed it; it then goes to its recorded place.
void keepNoteOnScreen();

#endif
