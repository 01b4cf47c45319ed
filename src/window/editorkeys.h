// The editor's own keys and wheel beyond the EDIT control's: find (Ctrl+F,
// F3, Shift+F3), replace (Ctrl+H), zoom (Ctrl+Plus, Ctrl+Minus, Ctrl+0,
// Ctrl+wheel) and the link pointer (Ctrl).
#ifndef JOTLET_WINDOW_EDITORKEYS_H
#define JOTLET_WINDOW_EDITORKEYS_H

#include <windows.h>

// Whether the key was one of these and is done with.
bool onEditorKey(HWND hwnd, UINT message, WPARAM key);
// Ctrl+H types a Backspace character too: it must not reach the editor.
bool isReplaceKeyCharacter(WPARAM character);
// Whether the wheel turned with Ctrl held, and zoomed.
bool onEditorWheel(WPARAM wParam);

#endif
