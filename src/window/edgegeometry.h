// Placement arithmetic that needs no window: where a note hides at a monitor
// edge, and where it goes when the virtual screen changes size. Kept apart so
// it can be tested as tables.
#ifndef JOTLET_WINDOW_EDGEGEOMETRY_H
#define JOTLET_WINDOW_EDGEGEOMETRY_H

#include <windows.h>

// Where a note of the given placement hides on a monitor: false when it lies
// against none of the monitor's edges.
bool hiddenPlacement(const RECT& monitor, int x, int y, int width, int height, POINT* hidden);

// One coordinate after the virtual screen went from oldSize to newSize: a note
// past the old middle keeps its distance from the far side, any other stays.
int keepDistance(int position, int oldSize, int newSize);

#endif
