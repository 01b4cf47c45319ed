// The settings-file text handling over buffers of exactly the size handed
// over, so AddressSanitizer reports any read or write outside them: lookup
// of every key, replace-or-append, and the value forms.
//
// Input layout: FILE 0 KEY 0 VALUE, split at the last two zeros, so that the
// file text may hold zeros of its own. A missing key, or a key of one byte,
// stands for one of the plugin's real keys, so that mutations keep reaching
// real lines; a missing value is "42".
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "check.h"
#include "shell/rcfile.h"
#include "tests/support/settingkeys.h"

namespace {

static_assert(SETTING_KEY_COUNT == 23, "the settings file has 23 keys");

// Parse results start as this, so an untouched result can be told apart.
const int UNTOUCHED_INT = 0x5EED;
const RcColor UNTOUCHED_COLOR = 0xDEADBEEF;

// A heap buffer of exactly `size` bytes holding `length` bytes of `from`.
char* exactBuffer(const char* from, size_t length, size_t size)
{
    // Under AddressSanitizer even malloc(0) gives a pointer, to no bytes.
    char* buffer = (char*)malloc(size);
    FUZZ_CHECK(buffer != nullptr);
    memcpy(buffer, from, length);
    return buffer;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

char flipCase(char c)
{
    if (c >= 'A' && c <= 'Z')
        return (char)(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z')
        return (char)(c - 'a' + 'A');
    return c;
}

std::string trimmed(const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && isBlank(text[start]))
        start++;
    while (end > start && isBlank(text[end - 1]))
        end--;
    return text.substr(start, end - start);
}

bool referenceParseInt(const std::string& text, int* result)
{
    size_t i = 0;
    int64_t sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        i++;
    }
    if (i == text.size())
        return false;
    const int64_t ceiling = (int64_t)1 << 40;
    int64_t magnitude = 0;
    for (; i < text.size(); i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > ceiling)
            magnitude = ceiling;
    }
    int64_t value = sign * magnitude;
    *result = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int)value;
    return true;
}

bool referenceParseBool(const std::string& text, bool* result)
{
    std::string lower;
    for (char c : text)
        lower += lowerAscii(c);
    if (lower == "true" || lower == "yes" || lower == "on" || lower == "1") {
        *result = true;
        return true;
    }
    if (lower == "false" || lower == "no" || lower == "off" || lower == "0") {
        *result = false;
        return true;
    }
    return false;
}

// Formats into buffers of every size up to the form's own: exactly the ones
// with room for the form and its zero succeed, and none is overrun.
template <typename Value> void checkFormat(bool (*format)(Value, char*, size_t), Value value, const char* expected)
{
    size_t needed = strlen(expected) + 1;
    FUZZ_CHECK(needed <= RC_FORMAT_SIZE);
    for (size_t size = 1; size <= needed; size++) {
        char* out = exactBuffer("", 0, size);
        bool written = format(value, out, size);
        FUZZ_CHECK(written == (size == needed));
        FUZZ_CHECK(strcmp(out, written ? expected : "") == 0);
        free(out);
    }
}

RcColor parsedColor(const std::string& text)
{
    RcColor color = UNTOUCHED_COLOR;
    FUZZ_CHECK(rcParseColor(text.data(), text.size(), &color));
    return color;
}

// A colour read from "#RRGGBB" or "#RGB" is the same colour in the other
// forms that hold the same digits: scaled rgb: parts and the bare hex form.
void checkColorForms(const std::string& text, RcColor color)
{
    if (text.size() == 7) {
        std::string r = text.substr(1, 2), g = text.substr(3, 2), b = text.substr(5, 2);
        FUZZ_CHECK(parsedColor(r + g + b) == color);
        FUZZ_CHECK(parsedColor("rgb:" + r + "/" + g + "/" + b) == color);
        FUZZ_CHECK(parsedColor("RGB:" + r + r + "/" + g + g + "/" + b + b) == color);
    } else if (text.size() == 4) {
        std::string r = text.substr(1, 1), g = text.substr(2, 1), b = text.substr(3, 1);
        FUZZ_CHECK(parsedColor("#" + r + r + g + g + b + b) == color);
        FUZZ_CHECK(parsedColor("rgb:" + r + "/" + g + "/" + b) == color);
    }
}

// The three value forms read from bytes with no zero after them.
void checkParsers(const char* bytes, size_t length)
{
    char* value = exactBuffer(bytes, length, length);
    std::string text(bytes, length);
    std::string flipped;
    for (char c : text)
        flipped += flipCase(c);

    int number = UNTOUCHED_INT, expectedNumber = UNTOUCHED_INT;
    bool isNumber = rcParseInt(value, length, &number);
    FUZZ_CHECK(isNumber == referenceParseInt(text, &expectedNumber));
    FUZZ_CHECK(number == expectedNumber);
    if (isNumber) {
        char form[RC_FORMAT_SIZE];
        FUZZ_CHECK(rcFormatInt(number, form, sizeof(form)));
        int again = UNTOUCHED_INT;
        FUZZ_CHECK(rcParseInt(form, strlen(form), &again) && again == number);
        checkFormat(rcFormatInt, number, form);
    }

    bool flag = false, expectedFlag = false;
    bool isBool = rcParseBool(value, length, &flag);
    FUZZ_CHECK(isBool == referenceParseBool(text, &expectedFlag));
    if (isBool) {
        FUZZ_CHECK(flag == expectedFlag);
        checkFormat(rcFormatBool, flag, flag ? "true" : "false");
    }

    RcColor color = UNTOUCHED_COLOR;
    bool isColor = rcParseColor(value, length, &color);
    RcColor flippedColor = UNTOUCHED_COLOR;
    // Every colour form ignores letter case.
    FUZZ_CHECK(rcParseColor(flipped.data(), length, &flippedColor) == isColor);
    FUZZ_CHECK(flippedColor == color);
    if (isColor) {
        FUZZ_CHECK(color <= 0xFFFFFF);
        char form[RC_FORMAT_SIZE];
        FUZZ_CHECK(rcFormatColor(color, form, sizeof(form)));
        RcColor again = UNTOUCHED_COLOR;
        FUZZ_CHECK(rcParseColor(form, strlen(form), &again) && again == color);
        checkFormat(rcFormatColor, color, form);
        if (text[0] == '#')
            checkColorForms(text, color);
    } else {
        FUZZ_CHECK(color == UNTOUCHED_COLOR);
    }
    free(value);
}

struct Found {
    bool found;
    size_t start;
    std::string value;
};

Found lookup(const char* text, size_t length, const char* key)
{
    Found result = {false, 0, ""};
    size_t valueLength = 0;
    result.found = rcFindValue(text, length, key, &result.start, &valueLength);
    if (result.found) {
        FUZZ_CHECK(result.start <= length && valueLength <= length - result.start);
        result.value.assign(text + result.start, valueLength);
    }
    return result;
}

// A value as found: on one line, trimmed, and read by the parsers.
void checkFound(const Found& found)
{
    if (!found.found)
        return;
    FUZZ_CHECK(found.value.find('\n') == std::string::npos);
    FUZZ_CHECK(found.value == trimmed(found.value));
    checkParsers(found.value.data(), found.value.size());
}

// Every way of reading one key agrees with rcFindValue.
void checkRead(const char* text, size_t length, const char* key)
{
    Found found = lookup(text, length, key);
    checkFound(found);
    const std::string& value = found.value;

    // Cut to the room there is, and always terminated.
    for (size_t size : {(size_t)1, value.size() / 2 + 1, value.size() + 1}) {
        char* out = exactBuffer("", 0, size);
        memset(out, 'Q', size);
        FUZZ_CHECK(rcGetValue(text, length, key, out, size) == found.found);
        FUZZ_CHECK(strcmp(out, value.substr(0, size - 1).c_str()) == 0);
        rcReadString(text, length, key, "default", out, size);
        std::string expected = found.found ? value : std::string("default");
        FUZZ_CHECK(strcmp(out, expected.substr(0, size - 1).c_str()) == 0);
        free(out);
    }

    int number = UNTOUCHED_INT;
    bool isNumber = found.found && rcParseInt(value.data(), value.size(), &number);
    FUZZ_CHECK(rcReadInt(text, length, key, -7) == (isNumber ? number : -7));
    bool flag = false;
    bool isBool = found.found && rcParseBool(value.data(), value.size(), &flag);
    FUZZ_CHECK(rcReadBool(text, length, key, true) == (isBool ? flag : true));
    RcColor color = UNTOUCHED_COLOR;
    bool isColor = found.found && rcParseColor(value.data(), value.size(), &color);
    FUZZ_CHECK(rcReadColor(text, length, key, " #123456 ") == (isColor ? color : rcRgb(0x12, 0x34, 0x56)));
}

// What rcSetValue must refuse whatever the room.
bool usableKey(const char* key)
{
    while (*key == ' ' || *key == '\t')
        key++;
    return key[0] && !strpbrk(key, "\r\n") && strncmp(key, "\xEF\xBB\xBF", 3) != 0;
}

// The line rcSetValue writes for key and value.
std::string writtenLine(const char* key, const char* value)
{
    while (*key == ' ' || *key == '\t')
        key++;
    std::string line = key;
    if (line.back() != ':')
        line += ':';
    size_t valueLength = strcspn(value, "\r\n");
    if (valueLength > 0)
        line += ' ' + std::string(value, valueLength);
    return line;
}

// Where the line holding `at` lies in text: its start and the end of its
// content (before a CR LF or LF ending).
void lineAround(const std::string& text, size_t at, size_t* start, size_t* contentEnd)
{
    size_t newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    if (newline != std::string::npos)
        *start = newline + 1;
    else
        *start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t next = text.find('\n', at);
    if (next == std::string::npos) {
        *contentEnd = text.size();
        return;
    }
    *contentEnd = next > *start && text[next - 1] == '\r' ? next - 1 : next;
}

// After a successful rcSetValue: the key reads back the written value, the
// replaced line is the only change (or the new line is appended after every
// old byte), and the real keys read what they read before unless the write
// touched their line. beforeKeys holds what the real keys read in before.
void checkWritten(const std::string& before, const Found* beforeKeys, const std::string& after, const char* key,
                  const char* value)
{
    std::string line = writtenLine(key, value);
    Found written = lookup(after.data(), after.size(), key);
    FUZZ_CHECK(written.found);
    FUZZ_CHECK(written.value == trimmed(std::string(value, strcspn(value, "\r\n"))));

    Found old = lookup(before.data(), before.size(), key);
    size_t lineStart = before.size(), contentEnd = before.size();
    if (old.found) {
        lineAround(before, old.start, &lineStart, &contentEnd);
        FUZZ_CHECK(after == before.substr(0, lineStart) + line + before.substr(contentEnd));
    } else {
        FUZZ_CHECK(after.compare(0, before.size(), before) == 0);
        std::string added = after.substr(before.size());
        bool endsInCrLf = added.size() >= 2 && added.compare(added.size() - 2, 2, "\r\n") == 0;
        // New lines end as the file's first line does; CR LF when it has none.
        size_t firstNewline = before.find('\n');
        bool lfFile = firstNewline != std::string::npos && (firstNewline == 0 || before[firstNewline - 1] != '\r');
        FUZZ_CHECK(endsInCrLf == !lfFile);
        size_t endingLength = endsInCrLf ? 2 : 1;
        FUZZ_CHECK(added.size() >= line.size() + endingLength);
        FUZZ_CHECK(added.back() == '\n');
        size_t finishLength = added.size() - line.size() - endingLength;
        // An unfinished last line is finished first; a lone CR at the end is
        // already half of a CR LF.
        std::string ending = endsInCrLf ? "\r\n" : "\n";
        std::string finish = ending;
        if (before.empty() || before == "\xEF\xBB\xBF" || before.back() == '\n')
            finish = "";
        else if (before.back() == '\r' && endsInCrLf)
            finish = "\n";
        FUZZ_CHECK(added.compare(0, finishLength, finish) == 0 && finishLength == finish.size());
        FUZZ_CHECK(added.compare(finishLength, line.size(), line) == 0);
    }

    for (size_t i = 0; i < SETTING_KEY_COUNT; i++) {
        const char* other = SETTING_KEYS[i];
        const Found& was = beforeKeys[i];
        Found is = lookup(after.data(), after.size(), other);
        bool onNewLine = rcFindValue(line.data(), line.size(), other, nullptr, nullptr);
        bool onOldLine = old.found && was.found && was.start >= lineStart && was.start <= contentEnd;
        if (old.found ? (onNewLine || onOldLine) : (onNewLine && !was.found))
            continue;
        FUZZ_CHECK(is.found == was.found);
        FUZZ_CHECK(is.value == was.value);
    }
}

// One rcSetValue into a buffer of exactly `capacity` bytes. Returns whether
// it wrote.
bool checkSet(const std::string& file, const Found* fileKeys, size_t capacity, const char* key, const char* value)
{
    char* buffer = exactBuffer(file.data(), file.size(), capacity);
    size_t length = file.size();
    bool set = rcSetValue(buffer, &length, capacity, key, value);
    std::string after(buffer, set ? length : file.size());
    if (set) {
        FUZZ_CHECK(length <= capacity);
        checkWritten(file, fileKeys, after, key, value);
    } else {
        FUZZ_CHECK(length == file.size());
        FUZZ_CHECK(after == file);
    }
    free(buffer);
    return set;
}

// The typed writers read back as the value they were given.
void checkTypedWrites(const std::string& file, const char* key)
{
    if (!usableKey(key))
        return;
    size_t capacity = file.size() + strlen(key) + RC_FORMAT_SIZE + 8;
    // The file's first bytes give the number when they read as one, so the
    // limits of the range come up too.
    std::string valueText = trimmed(file.substr(0, 16));
    int number = (int)(file.size() % 65536) - 40000;
    rcParseInt(valueText.data(), valueText.size(), &number);
    RcColor color = (RcColor)file.size() * 2654435761u & 0xFFFFFF;

    char* buffer = exactBuffer(file.data(), file.size(), capacity);
    size_t length = file.size();
    FUZZ_CHECK(rcWriteInt(buffer, &length, capacity, key, number));
    FUZZ_CHECK(rcReadInt(buffer, length, key, number ^ 1) == number);
    memcpy(buffer, file.data(), file.size());
    length = file.size();
    bool flag = file.size() % 2 == 0;
    FUZZ_CHECK(rcWriteBool(buffer, &length, capacity, key, flag));
    FUZZ_CHECK(rcReadBool(buffer, length, key, !flag) == flag);
    memcpy(buffer, file.data(), file.size());
    length = file.size();
    FUZZ_CHECK(rcWriteColor(buffer, &length, capacity, key, color));
    FUZZ_CHECK(rcReadColor(buffer, length, key, "white") == color);
    free(buffer);
}

const size_t NO_ZERO = (size_t)-1;

// The offset of the last zero in [0, end).
size_t lastZero(const uint8_t* data, size_t end)
{
    while (end > 0) {
        if (data[end - 1] == 0)
            return end - 1;
        end--;
    }
    return NO_ZERO;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t fileLength = size;
    std::string key, value = "42";
    size_t valueZero = lastZero(data, size);
    if (valueZero != NO_ZERO) {
        value.assign((const char*)data + valueZero + 1, size - valueZero - 1);
        fileLength = valueZero;
        size_t keyZero = lastZero(data, valueZero);
        if (keyZero != NO_ZERO) {
            key.assign((const char*)data + keyZero + 1, valueZero - keyZero - 1);
            fileLength = keyZero;
        }
    }
    if (key.size() <= 1)
        key = SETTING_KEYS[(key.empty() ? size : (unsigned char)key[0]) % SETTING_KEY_COUNT];
    std::string file((const char*)data, fileLength);

    // Key and value on the heap, ending at their zeros.
    char* keyText = exactBuffer(key.c_str(), key.size() + 1, key.size() + 1);
    char* valueText = exactBuffer(value.c_str(), value.size() + 1, value.size() + 1);
    char* fileText = exactBuffer(file.data(), file.size(), file.size());

    // Every real key is looked up; all the ways of reading are tried on the
    // input's key and on one real key in turn, which keeps the runs fast.
    Found fileKeys[SETTING_KEY_COUNT];
    for (size_t i = 0; i < SETTING_KEY_COUNT; i++) {
        fileKeys[i] = lookup(fileText, file.size(), SETTING_KEYS[i]);
        checkFound(fileKeys[i]);
    }
    checkRead(fileText, file.size(), keyText);
    checkRead(fileText, file.size(), SETTING_KEYS[size % SETTING_KEY_COUNT]);
    checkParsers(valueText, value.size());
    std::string trimmedValue = trimmed(value);
    checkParsers(trimmedValue.data(), trimmedValue.size());

    // With room for any append or replacement the write must succeed exactly
    // for a usable key; with little room it may refuse, but cleanly.
    size_t ample = file.size() + key.size() + value.size() + 8;
    FUZZ_CHECK(checkSet(file, fileKeys, ample, keyText, valueText) == usableKey(keyText));
    checkSet(file, fileKeys, file.size() + value.size() % 8, keyText, valueText);
    if (!file.empty()) {
        size_t length = file.size();
        FUZZ_CHECK(!rcSetValue(fileText, &length, file.size() - 1, keyText, valueText));
        FUZZ_CHECK(length == file.size());
    }
    checkTypedWrites(file, keyText);

    free(keyText);
    free(valueText);
    free(fileText);
    return 0;
}
