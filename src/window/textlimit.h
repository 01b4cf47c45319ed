// Keeps the editor's text within what the text file can store, counted in
// bytes in every code page: the editor's own limit counts characters under
// Wine and bytes on Windows, so a double-byte text could pass it.
#ifndef JOTLET_WINDOW_TEXTLIMIT_H
#define JOTLET_WINDOW_TEXTLIMIT_H

#include <windows.h>

void limitEditorText(HWND editor);
// Passes the message on to the editor and refuses it, leaving the text as
// it was, where it would make the text longer than the note can store.
LRESULT passOnWithinLimit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

#endif
