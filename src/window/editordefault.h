// The editor's own procedure, behind the subclass: every concern of the
// editor (placement, typing, the text limit, undo) passes on through it.
#ifndef JOTLET_WINDOW_EDITORDEFAULT_H
#define JOTLET_WINDOW_EDITORDEFAULT_H

#include <windows.h>

// The editor's own procedure, for messages the subclass does not keep.
LRESULT passOn(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
