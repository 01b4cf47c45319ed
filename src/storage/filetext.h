// The text of jotlet.txt as the note takes it: UTF-8 after its mark, UTF-16
// after either of its marks, UTF-8 where the bytes are that with no mark
// (and hold a character past ASCII), and ANSI otherwise. Each ends at its
// first zero character.
#ifndef JOTLET_STORAGE_FILETEXT_H
#define JOTLET_STORAGE_FILETEXT_H

#include <windows.h>

#include "storage/filestamp.h"

// A whole file's bytes as read into the start of wideText.
struct FileRead {
    DWORD got;
    // The bytes are the whole file.
    bool fits;
    // The file as it stood before it was read: a write that lands while it
    // is read or after counts as not seen.
    FileStamp stamp;
};

// Reads the file at path (creating an empty one where create asks and none
// is there), again when it changed while it was read. False when it could
// not be opened or read, with GetLastError telling why.
bool readWholeFile(const char* path, bool create, FileRead* read);
// Whether the file at path holds exactly size bytes of bytes.
bool fileHolds(const char* path, const char* bytes, DWORD size);

// Takes the file's first got bytes, which lie at the start of wideText
// (fitted when they are the whole file), and leaves the text there, with its
// zero: the number of units. whole is false when the note could not take
// the file as it is: invalid sequences, more than zeros after the text, or
// a text longer than the note holds, which is cut.
// plainUtf8 tells whether the bytes were UTF-8 without a mark.
int textOfFile(DWORD got, bool fitted, bool* whole, bool* plainUtf8);

#endif
