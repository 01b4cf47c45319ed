// The textual forms of a setting's value: reading and writing integers,
// booleans and colours. Like the line editing, no Windows header.
#include "shell/rcvalue.h"

#include <stdio.h>
#include <string.h>

// A name with its 0-255 channels, turned into an RcColor by rcRgb only when the name matches.
struct RcNamedColor {
    const char* name;
    unsigned red, green, blue;
};

// Searched only after every hex form has failed, letter case ignored; gray and grey give the same
// value.
static const RcNamedColor namedColors[] = {
    {"black", 0x00, 0x00, 0x00}, {"white", 0xFF, 0xFF, 0xFF},   {"red", 0xFF, 0x00, 0x00},
    {"green", 0x00, 0x80, 0x00}, {"blue", 0x00, 0x00, 0xFF},    {"yellow", 0xFF, 0xFF, 0x00},
    {"cyan", 0x00, 0xFF, 0xFF},  {"magenta", 0xFF, 0x00, 0xFF}, {"gray", 0x80, 0x80, 0x80},
    {"grey", 0x80, 0x80, 0x80},  {"silver", 0xC0, 0xC0, 0xC0},  {"maroon", 0x80, 0x00, 0x00},
    {"navy", 0x00, 0x00, 0x80},  {"olive", 0x80, 0x80, 0x00},   {"purple", 0x80, 0x00, 0x80},
    {"teal", 0x00, 0x80, 0x80},  {"orange", 0xFF, 0xA5, 0x00},
};

// ASCII only, so the result never depends on the process's locale.
static char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// Compares exactly length bytes of text, which needs no terminating zero, with the whole of word;
// a length that differs from word's gives false without reading text.
static bool sameTextIgnoringCase(const char* text, size_t length, const char* word)
{
    size_t wordLength = strlen(word);
    if (length != wordLength) {
        return false;
    }
    for (size_t i = 0; i < length; i++) {
        if (lowerAscii(text[i]) != lowerAscii(word[i])) {
            return false;
        }
    }
    return true;
}

static int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// At most eight digits, so the value never exceeds 0xFFFFFFFF; an empty text or any non-hex byte
// gives false and leaves *result untouched.
static bool parseHex(const char* text, size_t length, unsigned* result)
{
    if (length == 0 || length > 8) {
        return false;
    }
    unsigned value = 0;
    for (size_t i = 0; i < length; i++) {
        int digit = hexDigit(text[i]);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + (unsigned)digit;
    }
    *result = value;
    return true;
}

bool rcParseInt(const char* value, size_t length, int* result)
{
    if (!value || !result) {
        return false;
    }
    size_t i = 0;
    bool negative = false;
    // A lone sign is not a number: with "+" or "-" alone, i reaches length and the text is
    // refused.
    if (i < length && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        i++;
    }
    if (i >= length) {
        return false;
    }
    // The limit is 2^31, one past INT32_MAX, because a negative number may reach that magnitude;
    // an int64 holds even limit*10+9 without overflow.
    const int64_t limit = (int64_t)INT32_MAX + 1;
    int64_t magnitude = 0;
    for (; i < length; i++) {
        if (value[i] < '0' || value[i] > '9') {
            return false;
        }
        // Growth stops past the limit, so any number of digits stays in range.
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (value[i] - '0');
        }
    }
    // Example: "-2147483648" gives magnitude 2147483648, equal to limit, so INT32_MIN;
    // "2147483648" exceeds INT32_MAX and saturates to it.
    if (negative) {
        *result = magnitude >= limit ? INT32_MIN : (int)-magnitude;
    } else {
        *result = magnitude > INT32_MAX ? INT32_MAX : (int)magnitude;
    }
    return true;
}

bool rcParseBool(const char* value, size_t length, bool* result)
{
    if (!value || !result) {
        return false;
    }
    // Words are matched whole, so "tru" or "yes!" fails, and an empty text matches none.
    static const char* const trueWords[] = {"true", "yes", "on", "1"};
    static const char* const falseWords[] = {"false", "no", "off", "0"};
    for (const char* word : trueWords) {
        if (sameTextIgnoringCase(value, length, word)) {
            *result = true;
            return true;
        }
    }
    for (const char* word : falseWords) {
        if (sameTextIgnoringCase(value, length, word)) {
            *result = false;
            return true;
        }
    }
    return false;
}

// Reads three parts of digitsPerPart digits from text, which must hold 3*digitsPerPart bytes; a
// one-digit part times 17 repeats its digit, so f becomes 0xff and 8 becomes 0x88.
static bool parseHexTriple(const char* text, size_t digitsPerPart, RcColor* result)
{
    unsigned parts[3];
    for (int i = 0; i < 3; i++) {
        if (!parseHex(text + i * digitsPerPart, digitsPerPart, &parts[i])) {
            return false;
        }
        if (digitsPerPart == 1) {
            parts[i] *= 17;
        }
    }
    *result = rcRgb(parts[0], parts[1], parts[2]);
    return true;
}

// "rgb:R/G/B", each part one to four hex digits scaled to 0-255 with rounding.
static bool parseRgbForm(const char* text, size_t length, RcColor* result)
{
    unsigned parts[3];
    size_t pos = 0;
    for (int i = 0; i < 3; i++) {
        size_t end = pos;
        while (end < length && text[end] != '/') {
            end++;
        }
        size_t digits = end - pos;
        if (digits < 1 || digits > 4 || !parseHex(text + pos, digits, &parts[i])) {
            return false;
        }
        // Scales from the part's own full range to 255, rounding to nearest: "80" gives
        // (128*255+127)/255 = 128, "f" gives (15*255+7)/15 = 255, and "8000" gives 128 too.
        unsigned maximum = (1u << (4 * digits)) - 1;
        parts[i] = (parts[i] * 255 + maximum / 2) / maximum;
        bool last = i == 2;
        // Only the third part may end at the text's end, and the first two must end at a '/':
        // "ff/80" and "ff/80/00/11" both fail here.
        if (last != (end == length)) {
            return false;
        }
        pos = end + 1;
    }
    *result = rcRgb(parts[0], parts[1], parts[2]);
    return true;
}

bool rcParseColor(const char* value, size_t length, RcColor* result)
{
    if (!value || !result) {
        return false;
    }
    // A '#' with six or three digits is settled by the hex reading alone; its failure is final.
    if (length == 7 && value[0] == '#') {
        return parseHexTriple(value + 1, 2, result);
    }
    if (length == 4 && value[0] == '#') {
        return parseHexTriple(value + 1, 1, result);
    }
    // Six bytes that are not all hex fall through, which lets "orange", "maroon" or "yellow" reach
    // the names.
    if (length == 6 && parseHexTriple(value, 2, result)) {
        return true;
    }
    // length > 4 ensures the four compared bytes exist and something follows the prefix, which
    // matches in any case.
    if (length > 4 && sameTextIgnoringCase(value, 4, "rgb:")) {
        return parseRgbForm(value + 4, length - 4, result);
    }
    for (const RcNamedColor& named : namedColors) {
        if (sameTextIgnoringCase(value, length, named.name)) {
            *result = rcRgb(named.red, named.green, named.blue);
            return true;
        }
    }
    return false;
}

// snprintf returns the length it wanted, so a value at or past outSize means a cut text; out is
// then emptied rather than left with part of a form. Callers ensure outSize is at least 1.
static bool formatChecked(char* out, size_t outSize, int written)
{
    if (written < 0 || (size_t)written >= outSize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool rcFormatInt(int value, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return false;
    }
    return formatChecked(out, outSize, snprintf(out, outSize, "%d", value));
}

bool rcFormatBool(bool value, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return false;
    }
    return formatChecked(out, outSize, snprintf(out, outSize, "%s", value ? "true" : "false"));
}

bool rcFormatColor(RcColor value, char* out, size_t outSize)
{
    if (!out || outSize == 0) {
        return false;
    }
    // Red sits in the low byte: rcRgb(0xff, 0x88, 0x00) is 0x0088ff and is written "#ff8800".
    unsigned red = value & 0xFF;
    unsigned green = (value >> 8) & 0xFF;
    unsigned blue = (value >> 16) & 0xFF;
    return formatChecked(out, outSize, snprintf(out, outSize, "#%02x%02x%02x", red, green, blue));
}
