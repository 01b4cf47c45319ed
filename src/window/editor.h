// The editor: a multi-line EDIT child of the note window, subclassed.
#ifndef JOTLET_WINDOW_EDITOR_H
#define JOTLET_WINDOW_EDITOR_H

#include <windows.h>

HWND createEditorWindow(HWND parent);
void applyScrollBarRule();
void subclassEditor();
void layoutEditor(HWND hwnd);
void toggleShowScroll();
void toggleWordWrap();

#endif
