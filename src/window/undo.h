// Undo and redo of the editor's text through the plugin's own log, whatever
// way a change came: typed, pasted, cut, dropped, set as a whole.
#ifndef JOTLET_WINDOW_UNDO_H
#define JOTLET_WINDOW_UNDO_H

#include <windows.h>

// The log's answer to the editor's messages that undo, redo or say what
// would be undone, and to those whose changes it must tell apart (typed
// characters, Delete): true where it took the message, with its result.
bool handleUndoMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The editor replaces its selection with the units (which may lie in
// wideText), past the subclass and its byte limit: the caller has made sure
// the text fits.
void replaceEditorSelection(const WCHAR* units, int count);

// Whether the log's text, with gone units at position giving way to put,
// stays within the byte limit; the new text is left in wideText.
bool stepFits(int position, int gone, const WCHAR* put, int putUnits);

#endif
