// The textual forms of a setting's value: integers, booleans and colours,
// read from a value of `length` bytes (no terminating zero needed) and
// written as the settings file holds them. No Windows header, so the same code
// is unit-tested under Wine and fuzzed natively.
#ifndef JOTLET_SHELL_RCVALUE_H
#define JOTLET_SHELL_RCVALUE_H

#include <stddef.h>
#include <stdint.h>

// Room for the written form of any integer, boolean or colour, with its zero.
#define RC_FORMAT_SIZE 16

// A Windows colour value, 0x00BBGGRR.
typedef uint32_t RcColor;

inline RcColor rcRgb(unsigned red, unsigned green, unsigned blue)
{
    return (RcColor)((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// Each parser returns false, leaving *result untouched, when the text is not
// of its form; a null value is of none.
//
// Integers: decimal digits with an optional leading '+' or '-', nothing else.
// A number beyond the 32-bit range saturates to INT32_MIN or INT32_MAX.
bool rcParseInt(const char* value, size_t length, int* result);
// Booleans, regardless of letter case: "true", "yes", "on", "1" and
// "false", "no", "off", "0".
bool rcParseBool(const char* value, size_t length, bool* result);
// Colours, hex digits in either letter case: "#RRGGBB"; "#RGB" (each digit
// doubled: "#f80" is "#ff8800"); "RRGGBB" without '#'; "rgb:R/G/B" with one to
// four hex digits per part, scaled to 0-255 ("rgb:ff/80/00"); and the names
// black, white, red, green (#008000), blue, yellow, cyan, magenta, gray and
// grey (#808080), silver (#c0c0c0), maroon, navy, olive, purple, teal and
// orange (#ffa500), regardless of letter case.
bool rcParseColor(const char* value, size_t length, RcColor* result);

// Written forms: decimal; "true"/"false"; "#rrggbb" in lower case. False when
// out is smaller than the form (out then holds an empty text if it has room).
bool rcFormatInt(int value, char* out, size_t outSize);
bool rcFormatBool(bool value, char* out, size_t outSize);
bool rcFormatColor(RcColor value, char* out, size_t outSize);

#endif
