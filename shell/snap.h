// Snapping of a proposed window placement to the edges of its monitor.
#ifndef JOTLET_SHELL_SNAP_H
#define JOTLET_SHELL_SNAP_H

#include <windows.h>

// The one snapping flag the stand-in knows: snap to the edges of the monitor
// the window is on. Without it SnapWindowToEdge leaves the proposal alone.
#define SNAP_SCREEN_EDGES 1

// Moves *x and *y of a cx × cy window onto an edge of monitor when that edge
// lies within distance pixels (inclusive, from either side). Each axis is
// decided on its own; the left edge wins over the right, the top over the bottom.
void snapToEdges(const RECT& monitor, int* x, int* y, int cx, int cy, int distance);

#endif
