// The editor: a multi-line EDIT child of the note window, subclassed.
#ifndef JOTLET_WINDOW_EDITOR_H
#define JOTLET_WINDOW_EDITOR_H

#include <windows.h>

HWND createEditorWindow(HWND parent);
void applyScrollBarRule();
void subclassEditor();
// False, with the editor left as it was, when its text could not be moved whole.
bool recreateEditor();
void layoutEditor(HWND hwnd);
LRESULT CALLBACK editWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
