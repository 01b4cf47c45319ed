// Moving, sizing and snapping of the note, and the recorded placement.
#ifndef JOTLET_WINDOW_PLACEMENT_H
#define JOTLET_WINDOW_PLACEMENT_H

#include <windows.h>

// The distance SnapWindowToEdge is given for snapping a proposed placement to screen edges.
#define SNAP_DISTANCE 10

// False when the size is already recorded; a side at or below MIN_NOTE_SIZE becomes that minimum.
bool resizeNote(int cx, int cy);
LRESULT noteHitTest();
LRESULT editHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT noteLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT editLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT editRightPress(HWND hwnd, WPARAM hitCode, LPARAM lParam);
LRESULT onPlacementChanging(WINDOWPOS* proposed);
// Does nothing in the slit or while auto-hidden.
LRESULT onPlacementChanged(HWND hwnd, const WINDOWPOS* placed);
LRESULT onDisplayChange();

void setNoteWidth(int width);
void setNoteHeight(int height);
void setEdgeSize(int edgeSize);
void toggleSnapToEdge();
void toggleLockPosition();

#endif
