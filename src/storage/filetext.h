// The text of jotlet.txt as the note takes it: UTF-8 after its mark, UTF-16
// after either of its marks, and ANSI otherwise. Each ends at its first zero
// character.
#ifndef JOTLET_STORAGE_FILETEXT_H
#define JOTLET_STORAGE_FILETEXT_H

#include <windows.h>

// Takes the file's first got bytes, which lie at the start of wideText
// (fitted when they are the whole file), and leaves the text there, with its
// zero: the number of units. whole is false when the note could not take
// the file as it is: invalid sequences, more than zeros after the text, or
// a text longer than the note holds, which is cut.
int textOfFile(DWORD got, bool fitted, bool* whole);

// Reads an open file from its start into wideText and takes its text as
// textOfFile does: the number of units, or -1 when it could not be read.
int textOfOpenFile(HANDLE file, bool* whole);

#endif
