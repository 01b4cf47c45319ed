// Keeps the editor's text within what the text file can store: its stored
// form, counted in bytes, never passes TEXT_BUFFER_SIZE. The editor's own
// limit counts UTF-16 units (and, under Wine, ANSI characters), so a text of
// characters that take several bytes each could pass it.
#ifndef JOTLET_WINDOW_TEXTLIMIT_H
#define JOTLET_WINDOW_TEXTLIMIT_H

#include <windows.h>

void limitEditorText(HWND editor);
// Passes the message on to the editor and refuses it, leaving the text as
// it was, where it would make the text longer than the note can store.
LRESULT passOnWithinLimit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The parent hears of the limit as it would from the editor itself.
LRESULT refuseEditorChange(HWND hwnd);

#endif
