// The editor's text in the note's two forms: UTF-16 in wideText, and the form
// jotlet.txt stores in textBuffer. The editor is a Unicode window, or an ANSI
// one where the system has none; these calls work with either.
#ifndef JOTLET_STORAGE_EDITORTEXT_H
#define JOTLET_STORAGE_EDITORTEXT_H

#include <windows.h>

// The editor's text into text, which has room for TEXT_BUFFER_SIZE units,
// with its zero: the number of units, or -1 when the note could not hold it
// whole. An ANSI editor's bytes pass through bytes, of TEXT_BUFFER_SIZE.
int readEditorText(WCHAR* text, char* bytes);
// The editor's text into wideText, with its zero: the number of units, or
// -1 when the note could not hold it whole. May use textBuffer on the way.
int takeEditorText();
// Gives the editor the first units of wideText. False when the editor is an
// ANSI one and the code page lacks some of the characters.
bool putEditorText(int units);
// The editor's text into textBuffer in its stored form, and into wideText:
// the stored size, zero included, or -1 when it passes the buffer. units
// gets the length of the wide text.
int storeEditorText(int* units);
// The stored size of the editor's text, without keeping the stored form.
// May use wideText and textBuffer on the way.
int editorStoredSize();
// The most bytes a text of this many UTF-16 units can take stored.
int mostStoredSize(int units);
// FNV-1a over two UTF-16 units at a time: tells the editor's text from the
// text last loaded or saved without keeping a second copy of it, at a cost
// that stays small beside the save itself.
unsigned long long textHash(const WCHAR* text, int units);
// Gives the editor the text whose stored form lies in textBuffer.
void restoreEditorText();

#endif
