// The forms a text takes in jotlet.txt. A text that the ANSI code page holds
// exactly is stored as its ANSI bytes, as every earlier note stored it, so
// older readers see the same file; any other text as UTF-8 after its mark,
// and so is the rare ANSI text whose bytes begin like a mark ("ï»¿", "ÿþ" in
// code page 1252), which would otherwise be read back as another form. A
// file that was valid UTF-8 without a mark, with at least one character
// past ASCII, keeps that form (plugin.plainUtf8): its text as UTF-8 with no
// mark, unless it begins with the mark's own character. All end in one zero
// byte.
#ifndef JOTLET_STORAGE_TEXTFORM_H
#define JOTLET_STORAGE_TEXTFORM_H

#include <windows.h>

#define UTF8_MARK "\xEF\xBB\xBF"
#define UTF8_MARK_SIZE 3
#define UTF16LE_MARK "\xFF\xFE"
#define UTF16BE_MARK "\xFE\xFF"
#define UTF16_MARK_SIZE 2

// Whether length bytes are UTF-8 without a mark that hold at least one
// character past ASCII: such a file is read and written as UTF-8.
bool isPlainUtf8(const char* bytes, int length);

// Whether bytes begin with one of the three marks.
bool startsLikeAMark(const char* bytes, int length);

// Whether a text that begins with units of text (at least its first) is
// stored as UTF-8 without a mark: the file was in that form, and the text
// does not begin with the mark's character.
bool storesPlainUtf8(const WCHAR* text, int units);

// Writes the stored form of units of text into out: its size in bytes, the
// zero included, or -1 when that passes size.
int storedForm(const WCHAR* text, int units, char* out, int size);
// The size storedForm would write, without writing.
int storedSize(const WCHAR* text, int units);
// The longest start of text, at most units long and never half of a
// surrogate pair, whose stored form takes at most size bytes.
int fittingUnits(const WCHAR* text, int units, int size);

// Decodes length bytes of UTF-8 (utf8) or ANSI text into text, which has
// room for room units: the number of units. exact is false where a sequence
// was invalid (it becomes the replacement character) or where the ANSI
// bytes would not come back the same from the text.
int decodeBytes(bool utf8, const char* bytes, int length, WCHAR* text, int room, bool* exact);
// The ANSI bytes of a text, as many as fit out: their number. exact is false
// where a character is not in the code page (it becomes '?').
int ansiBytes(const WCHAR* text, int units, char* out, int size, bool* exact);

#endif
