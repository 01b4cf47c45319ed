// The text of a settings file, handled in memory: finding a key's value,
// replacing or appending a key's line, and reading or writing a value in one
// of the forms of rcvalue.h. No Windows header, so the same code is
// unit-tested under Wine and fuzzed natively.
//
// Syntax: one setting per line, "key: value". A line's key is matched from
// its first non-blank character, regardless of ASCII letter case; the caller's
// key includes its colon ("jotlet.x:"), and its own leading blanks are
// ignored. A caller's key without a trailing colon matches a line where the
// colon follows it, perhaps after blanks, and is written with the colon. The
// value is what follows the colon, with surrounding spaces, tabs and carriage
// returns trimmed. Lines end in LF or CR LF; any line that does not match
// (comments, garbage, lines without a colon) is kept as it is. When a key
// appears on several lines the first wins, for reading and for replacing. A
// UTF-8 byte-order mark before the first line is skipped.
//
// The text is `length` bytes in a buffer of `capacity` bytes and needs no
// terminating zero; nothing here reads or writes outside those bounds,
// whatever the lines hold.
#ifndef JOTLET_SHELL_RCFILE_H
#define JOTLET_SHELL_RCFILE_H

#include "shell/rcvalue.h"

#include <stddef.h>

// The largest settings file handled. A longer file is read up to this size
// and is never written (a write to it is refused), so it cannot come back
// shorter than it was.
#define RC_MAX_FILE_SIZE 65536

// Finds the first line whose key matches and gives the place of its trimmed
// value inside text. False when no line matches or key is null or empty.
bool rcFindValue(const char* text, size_t length, const char* key, size_t* valueStart, size_t* valueLength);

// Copies the trimmed value of key into value, zero-terminated; a value longer
// than valueSize - 1 bytes is cut there. False (value left empty) when the
// key is missing.
bool rcGetValue(const char* text, size_t length, const char* key, char* value, size_t valueSize);

// Replaces the first matching line with "key value", or appends that line
// (ending it in CR LF, or LF when the file's first line ends in LF) when the
// key is missing. Every other line keeps its bytes and its place. The value is
// written up to its first CR or LF, so it can never add lines. False, with text
// and length untouched, when the result would not fit capacity or the key is
// empty, holds a line break or begins with a byte-order mark.
bool rcSetValue(char* text, size_t* length, size_t capacity, const char* key, const char* value);

// Lookup and parsing in one: a missing key or an unreadable value gives the
// default. For colours the default is itself a colour text; an unreadable
// default gives black (0).
int rcReadInt(const char* text, size_t length, const char* key, int defaultValue);
bool rcReadBool(const char* text, size_t length, const char* key, bool defaultValue);
RcColor rcReadColor(const char* text, size_t length, const char* key, const char* defaultColor);
// Copies the value, or the default (a null default reads as empty), into out,
// cut at outSize - 1 bytes.
void rcReadString(const char* text, size_t length, const char* key, const char* defaultText, char* out, size_t outSize);

// Formatting and rcSetValue in one; same results as rcSetValue.
bool rcWriteInt(char* text, size_t* length, size_t capacity, const char* key, int value);
bool rcWriteBool(char* text, size_t* length, size_t capacity, const char* key, bool value);
bool rcWriteColor(char* text, size_t* length, size_t capacity, const char* key, RcColor value);

#endif
