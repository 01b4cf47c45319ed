// Moving, sizing and snapping of the note, and the recorded placement.
#ifndef JOTLET_WINDOW_PLACEMENT_H
#define JOTLET_WINDOW_PLACEMENT_H

#include <windows.h>

#define SNAP_DISTANCE 10
#define SNAP_FLAGS 1

bool isKeyDown(int virtualKey);
bool resizeNote(int cx, int cy);
LRESULT noteHitTest();
LRESULT editHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT noteLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT editLeftPress(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT editRightPress(HWND hwnd, WPARAM hitCode, LPARAM lParam);
LRESULT onPlacementChanging(WINDOWPOS* proposed);
LRESULT onPlacementChanged(HWND hwnd, const WINDOWPOS* placed, WPARAM wParam, LPARAM lParam);
LRESULT onDisplayChange();

void setNoteWidth(int width, WPARAM wParam, LPARAM lParam);
void setNoteHeight(int height, WPARAM wParam, LPARAM lParam);
void setEdgeSize(int edgeSize, WPARAM wParam, LPARAM lParam);
void toggleSnapToEdge();
void toggleLockPosition();

#endif
