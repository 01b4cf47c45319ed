#include "shell/rcfile.h"

#include <stdio.h>
#include <string.h>

// Where a matching line lies: [start, contentEnd) is the line without its
// line ending, [valueStart, valueEnd) its trimmed value.
struct RcLine {
    size_t start;
    size_t contentEnd;
    size_t valueStart;
    size_t valueEnd;
};

struct RcNamedColor {
    const char* name;
    unsigned red, green, blue;
};

static const RcNamedColor namedColors[] = {
    {"black", 0x00, 0x00, 0x00}, {"white", 0xFF, 0xFF, 0xFF},   {"red", 0xFF, 0x00, 0x00},
    {"green", 0x00, 0x80, 0x00}, {"blue", 0x00, 0x00, 0xFF},    {"yellow", 0xFF, 0xFF, 0x00},
    {"cyan", 0x00, 0xFF, 0xFF},  {"magenta", 0xFF, 0x00, 0xFF}, {"gray", 0x80, 0x80, 0x80},
    {"grey", 0x80, 0x80, 0x80},  {"silver", 0xC0, 0xC0, 0xC0},  {"maroon", 0x80, 0x00, 0x00},
    {"navy", 0x00, 0x00, 0x80},  {"olive", 0x80, 0x80, 0x00},   {"purple", 0x80, 0x00, 0x80},
    {"teal", 0x00, 0x80, 0x80},  {"orange", 0xFF, 0xA5, 0x00},
};

static bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// A carriage return counts as blank too: it is what is left of a CR LF ending
// when a line is cut at its LF.
static bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// ASCII only, so the result never depends on the process's locale.
static char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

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

static size_t firstLineStart(const char* text, size_t length)
{
    if (length >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF) {
        return 3;
    }
    return 0;
}

// Matches key at the start of the line [pos, lineEnd) and gives the offset
// just after the key's colon.
static bool matchKey(const char* text, size_t pos, size_t lineEnd, const char* key, size_t keyLength, size_t* afterKey)
{
    while (pos < lineEnd && isSpaceOrTab(text[pos])) {
        pos++;
    }
    if (lineEnd - pos < keyLength) {
        return false;
    }
    for (size_t i = 0; i < keyLength; i++) {
        if (lowerAscii(text[pos + i]) != lowerAscii(key[i])) {
            return false;
        }
    }
    pos += keyLength;
    if (key[keyLength - 1] != ':') {
        while (pos < lineEnd && isSpaceOrTab(text[pos])) {
            pos++;
        }
        if (pos >= lineEnd || text[pos] != ':') {
            return false;
        }
        pos++;
    }
    *afterKey = pos;
    return true;
}

// Lines are matched from their first non-blank character, so the caller's
// key is too; otherwise a key written with leading blanks could not be found.
static const char* keyStart(const char* key)
{
    while (isSpaceOrTab(*key)) {
        key++;
    }
    return key;
}

static bool findLine(const char* text, size_t length, const char* key, RcLine* line)
{
    if (!text || !key) {
        return false;
    }
    key = keyStart(key);
    if (!key[0]) {
        return false;
    }
    size_t keyLength = strlen(key);
    size_t pos = firstLineStart(text, length);
    while (pos < length) {
        const char* newline = (const char*)memchr(text + pos, '\n', length - pos);
        size_t lineEnd = newline ? (size_t)(newline - text) : length;
        size_t afterKey = 0;
        if (matchKey(text, pos, lineEnd, key, keyLength, &afterKey)) {
            size_t valueStart = afterKey;
            size_t valueEnd = lineEnd;
            while (valueStart < valueEnd && isBlank(text[valueStart])) {
                valueStart++;
            }
            while (valueEnd > valueStart && isBlank(text[valueEnd - 1])) {
                valueEnd--;
            }
            size_t contentEnd = lineEnd;
            if (newline && contentEnd > pos && text[contentEnd - 1] == '\r') {
                contentEnd--;
            }
            line->start = pos;
            line->contentEnd = contentEnd;
            line->valueStart = valueStart;
            line->valueEnd = valueEnd;
            return true;
        }
        pos = lineEnd + 1;
    }
    return false;
}

// New lines follow the file's own habit, judged by its first line ending.
static const char* lineEndingOf(const char* text, size_t length)
{
    const char* newline = (const char*)memchr(text, '\n', length);
    if (newline && (newline == text || newline[-1] != '\r')) {
        return "\n";
    }
    return "\r\n";
}

static bool copyBounded(char* out, size_t outSize, const char* from, size_t fromLength)
{
    if (!out || outSize == 0) {
        return false;
    }
    size_t count = fromLength < outSize - 1 ? fromLength : outSize - 1;
    memcpy(out, from, count);
    out[count] = '\0';
    return count == fromLength;
}

bool rcFindValue(const char* text, size_t length, const char* key, size_t* valueStart, size_t* valueLength)
{
    RcLine line;
    if (!findLine(text, length, key, &line)) {
        return false;
    }
    if (valueStart) {
        *valueStart = line.valueStart;
    }
    if (valueLength) {
        *valueLength = line.valueEnd - line.valueStart;
    }
    return true;
}

bool rcGetValue(const char* text, size_t length, const char* key, char* value, size_t valueSize)
{
    if (value && valueSize > 0) {
        value[0] = '\0';
    }
    RcLine line;
    if (!findLine(text, length, key, &line)) {
        return false;
    }
    copyBounded(value, valueSize, text + line.valueStart, line.valueEnd - line.valueStart);
    return true;
}

// Writes "key value" (a colon added to a key without one) to out, which has
// room for exactly the length that rcSetValue computed.
static void putLine(char* out, const char* key, size_t keyLength, bool addColon, const char* value, size_t valueLength)
{
    memcpy(out, key, keyLength);
    out += keyLength;
    if (addColon) {
        *out++ = ':';
    }
    if (valueLength > 0) {
        *out++ = ' ';
        memcpy(out, value, valueLength);
    }
}

bool rcSetValue(char* text, size_t* length, size_t capacity, const char* key, const char* value)
{
    if (!text || !length || !key || !value || *length > capacity) {
        return false;
    }
    key = keyStart(key);
    // A key that began with a byte-order mark could not be found again on
    // the first line, where the mark is skipped.
    if (!key[0] || strpbrk(key, "\r\n") || firstLineStart(key, strlen(key)) > 0) {
        return false;
    }
    size_t keyLength = strlen(key);
    bool addColon = key[keyLength - 1] != ':';
    size_t valueLength = strcspn(value, "\r\n");
    if (keyLength > capacity || valueLength > capacity) {
        return false;
    }
    size_t lineLength = keyLength + (addColon ? 1 : 0) + (valueLength > 0 ? 1 + valueLength : 0);

    RcLine line;
    if (findLine(text, *length, key, &line)) {
        size_t kept = *length - (line.contentEnd - line.start);
        if (lineLength > capacity - kept) {
            return false;
        }
        memmove(text + line.start + lineLength, text + line.contentEnd, *length - line.contentEnd);
        putLine(text + line.start, key, keyLength, addColon, value, valueLength);
        *length = kept + lineLength;
        return true;
    }

    const char* ending = lineEndingOf(text, *length);
    size_t endingLength = strlen(ending);
    // An unfinished last line is finished first; a lone CR at the very end
    // already is half of a CR LF.
    const char* finish = "";
    if (*length > firstLineStart(text, *length) && text[*length - 1] != '\n') {
        finish = (text[*length - 1] == '\r' && endingLength == 2) ? "\n" : ending;
    }
    size_t finishLength = strlen(finish);
    size_t added = finishLength + lineLength + endingLength;
    if (added > capacity - *length) {
        return false;
    }
    char* out = text + *length;
    memcpy(out, finish, finishLength);
    out += finishLength;
    putLine(out, key, keyLength, addColon, value, valueLength);
    out += lineLength;
    memcpy(out, ending, endingLength);
    *length += added;
    return true;
}

bool rcParseInt(const char* value, size_t length, int* result)
{
    if (!value || !result) {
        return false;
    }
    size_t i = 0;
    bool negative = false;
    if (i < length && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        i++;
    }
    if (i >= length) {
        return false;
    }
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
        unsigned maximum = (1u << (4 * digits)) - 1;
        parts[i] = (parts[i] * 255 + maximum / 2) / maximum;
        bool last = i == 2;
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
    if (length == 7 && value[0] == '#') {
        return parseHexTriple(value + 1, 2, result);
    }
    if (length == 4 && value[0] == '#') {
        return parseHexTriple(value + 1, 1, result);
    }
    if (length == 6 && parseHexTriple(value, 2, result)) {
        return true;
    }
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
    unsigned red = value & 0xFF;
    unsigned green = (value >> 8) & 0xFF;
    unsigned blue = (value >> 16) & 0xFF;
    return formatChecked(out, outSize, snprintf(out, outSize, "#%02x%02x%02x", red, green, blue));
}

int rcReadInt(const char* text, size_t length, const char* key, int defaultValue)
{
    size_t start = 0, valueLength = 0;
    int value = defaultValue;
    if (rcFindValue(text, length, key, &start, &valueLength) && rcParseInt(text + start, valueLength, &value)) {
        return value;
    }
    return defaultValue;
}

bool rcReadBool(const char* text, size_t length, const char* key, bool defaultValue)
{
    size_t start = 0, valueLength = 0;
    bool value = defaultValue;
    if (rcFindValue(text, length, key, &start, &valueLength) && rcParseBool(text + start, valueLength, &value)) {
        return value;
    }
    return defaultValue;
}

RcColor rcReadColor(const char* text, size_t length, const char* key, const char* defaultColor)
{
    size_t start = 0, valueLength = 0;
    RcColor value = 0;
    if (rcFindValue(text, length, key, &start, &valueLength) && rcParseColor(text + start, valueLength, &value)) {
        return value;
    }
    if (defaultColor) {
        size_t defaultLength = strlen(defaultColor);
        while (defaultLength > 0 && isBlank(defaultColor[defaultLength - 1])) {
            defaultLength--;
        }
        while (defaultLength > 0 && isBlank(*defaultColor)) {
            defaultColor++;
            defaultLength--;
        }
        if (rcParseColor(defaultColor, defaultLength, &value)) {
            return value;
        }
    }
    return 0;
}

void rcReadString(const char* text, size_t length, const char* key, const char* defaultText, char* out, size_t outSize)
{
    size_t start = 0, valueLength = 0;
    if (rcFindValue(text, length, key, &start, &valueLength)) {
        copyBounded(out, outSize, text + start, valueLength);
        return;
    }
    const char* fallback = defaultText ? defaultText : "";
    copyBounded(out, outSize, fallback, strlen(fallback));
}

bool rcWriteInt(char* text, size_t* length, size_t capacity, const char* key, int value)
{
    char form[RC_FORMAT_SIZE];
    return rcFormatInt(value, form, sizeof(form)) && rcSetValue(text, length, capacity, key, form);
}

bool rcWriteBool(char* text, size_t* length, size_t capacity, const char* key, bool value)
{
    char form[RC_FORMAT_SIZE];
    return rcFormatBool(value, form, sizeof(form)) && rcSetValue(text, length, capacity, key, form);
}

bool rcWriteColor(char* text, size_t* length, size_t capacity, const char* key, RcColor value)
{
    char form[RC_FORMAT_SIZE];
    return rcFormatColor(value, form, sizeof(form)) && rcSetValue(text, length, capacity, key, form);
}
