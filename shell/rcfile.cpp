// The lines of a settings file: finding a key's line, reading its value,
// replacing or appending it; and the reads and writes that combine this with
// the value forms of rcvalue.cpp.
#include "shell/rcfile.h"

#include <string.h>

// Where a matching line lies: [start, contentEnd) is the line without its
// line ending, [valueStart, valueEnd) its trimmed value.
struct RcLine {
    size_t start;
    size_t contentEnd;
    size_t valueStart;
    size_t valueEnd;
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

// The trimmed value of key, or null when no line has it (no parser takes a
// null value, so a missing key reads as the default).
static const char* foundValue(const char* text, size_t length, const char* key, size_t* valueLength)
{
    RcLine line;
    if (!findLine(text, length, key, &line)) {
        return NULL;
    }
    *valueLength = line.valueEnd - line.valueStart;
    return text + line.valueStart;
}

int rcReadInt(const char* text, size_t length, const char* key, int defaultValue)
{
    size_t valueLength = 0;
    const char* value = foundValue(text, length, key, &valueLength);
    int result = defaultValue;
    return rcParseInt(value, valueLength, &result) ? result : defaultValue;
}

bool rcReadBool(const char* text, size_t length, const char* key, bool defaultValue)
{
    size_t valueLength = 0;
    const char* value = foundValue(text, length, key, &valueLength);
    bool result = defaultValue;
    return rcParseBool(value, valueLength, &result) ? result : defaultValue;
}

RcColor rcReadColor(const char* text, size_t length, const char* key, const char* defaultColor)
{
    size_t valueLength = 0;
    const char* found = foundValue(text, length, key, &valueLength);
    RcColor value = 0;
    if (rcParseColor(found, valueLength, &value)) {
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
    size_t valueLength = 0;
    const char* value = foundValue(text, length, key, &valueLength);
    if (value) {
        copyBounded(out, outSize, value, valueLength);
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
