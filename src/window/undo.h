// Undo and redo of the editor's text through the plugin's own log, whatever
// way a change came: typed, pasted, cut, dropped, set as a whole.
#ifndef JOTLET_WINDOW_UNDO_H
#define JOTLET_WINDOW_UNDO_H

#include <windows.h>

// A new log for the editor's text as it stands (the note has just started).
void startUndoLog();
// A load is about to replace the text: the log starts again, and the
// replacement is its first step.
void beginUndoLogForLoad();
// The editor's text changed (EN_CHANGE, a whole new text): one change for the log.
void noteEditorChange();
// The caret moved or the editor lost the focus: typing starts a new step.
void endTypingStep();
// The log's answer to the editor's messages that undo, redo or say what
// would be undone, and to those whose changes it must tell apart (typed
// characters, Delete): true where it took the message, with its result.
bool handleUndoMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// The log leaves the changes made meanwhile alone (balanced calls).
void holdUndoLog();
void releaseUndoLog();

#endif
