// Web addresses in the text: Ctrl+click opens one with the system's
// handler, and the pointer shows the hand while Ctrl is held over one.
// Only http://, https://, www. and mailto: addresses are ever opened; file
// paths, file:, javascript: and every other scheme stay plain text.
#ifndef JOTLET_WINDOW_LINKS_H
#define JOTLET_WINDOW_LINKS_H

#include <windows.h>

// Whether Ctrl (without Alt) is held over an address; at is in the
// editor's client coordinates.
bool ctrlOverLink(HWND editor, POINT at);
// Opens the address under the point: false where there is none.
bool openLinkAt(HWND editor, POINT at);
// Shows the hand where Ctrl is held over an address: false elsewhere.
bool showLinkPointer(HWND editor);
// Ctrl is up: the editor's own pointer, where the pointer is over it.
void dropLinkPointer(HWND editor);

#endif
