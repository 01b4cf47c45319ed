// Placement arithmetic that needs no window: where a note hides at a monitor
// edge, where it goes when the virtual screen changes size, and where a note
// that lies on no monitor is brought. Kept apart so it can be tested as tables.
#ifndef JOTLET_WINDOW_EDGEGEOMETRY_H
#define JOTLET_WINDOW_EDGEGEOMETRY_H

#include <windows.h>

// Where a note of the given placement hides on a monitor: false when it lies
// against none of the monitor's edges.
bool hiddenPlacement(const RECT& monitor, int x, int y, int width, int height, POINT* hidden);

// One coordinate after the virtual screen went from oldSize to newSize: a note
// past the old middle keeps its distance from the far side, any other stays.
int keepDistance(int position, int oldSize, int newSize);

// The rectangle of a placement. A far edge beyond the 32-bit range (a size
// read from the settings file can be anything) is held at that range's end.
RECT placementRect(int x, int y, int width, int height);

// Brings a placement wholly inside area, as near to where it was as it can
// be: its size is kept where it fits and cut to the area's where it does not.
void fitInside(const RECT& area, int* x, int* y, int* width, int* height);

#endif
