// The note's text file and the autosave timer (storage/timers.h).
#ifndef JOTLET_STORAGE_NOTETEXT_H
#define JOTLET_STORAGE_NOTETEXT_H

// Declared in storage/editortext.h. Not included here: a Windows header
// ahead of <stdio.h> in notetext.cpp would switch its snprintf to MinGW's
// own, which adds some 28 KB to the library.
struct EditorPlace;

// The first load, at start: later loads of a running note keep the user's
// place where the text stays the same.
void loadText();
// Saves at a timer tick or on request. Text that jotlet.txt cannot take goes
// to a kept copy; a jotlet.txt written by another program since the note
// last read or wrote it is taken in (nothing typed) or kept (both changed).
void saveText();
// The last save before the note goes away (shutdown, the session's end):
// when the text can be stored nowhere, the user is told while the note and
// its text are still on the screen.
void saveTextAtEnd();
// One look at jotlet.txt: an outside change is taken in or kept as saveText
// would, and a file that could not be loaded is loaded when it can be.
void checkTextFile();
// Before a reload replaces the editor's text: keeps what was typed since the
// last load or save. False when that could not be kept, so the editor's text
// must stay.
bool keepTypingBeforeReload();
// Around whatever may give the editor its text anew (a reload, a new editor):
// the same text keeps the user's selection and first line shown; a changed
// one puts the caret at its end, so the next key cannot land in the middle
// of a text the user has not seen.
void rememberEditorPlace(EditorPlace* place);
void returnToEditorPlace(const EditorPlace& place);

void startAutoSave();
void stopAutoSave();
void setSaveInterval(int seconds);
void toggleAutoSave();

#endif
