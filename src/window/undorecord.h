// The undo log's record of the editor's text: each change, found against
// the text as the log last saw it, becomes a step.
#ifndef JOTLET_WINDOW_UNDORECORD_H
#define JOTLET_WINDOW_UNDORECORD_H

#include <windows.h>

// A new log for the editor's text as it stands (the note has just started).
void startUndoLog();
// The editor's text changed (EN_CHANGE, a whole new text): one change for the log.
void noteEditorChange();
// The caret moved or the editor lost the focus: typing starts a new step.
void endTypingStep();
// The log leaves the changes made meanwhile alone (balanced calls).
void holdUndoLog();
void releaseUndoLog();

// The text as the log last saw it, and the other buffer, which the next
// change is read into.
const WCHAR* loggedText();
WCHAR* spareText();
// The editor's text becomes the log's copy, without a step.
void takeEditorTextAsLogged();
// The log's copy is the editor's text (it may lag while the log is held).
void syncLoggedText();
// The stored size the log's text would have with the units from start to
// end replaced by put, of at most FIND_TEXT_SIZE units; -1 for more.
int loggedSizeAfter(int start, int end, const WCHAR* put, int putUnits);

#endif
