// The command-text reader as the dispatcher uses it: the prefix, every row of
// the dispatch table, the value of a prefix row and its integer, each checked
// against a reading written here independently.
//
// The input up to its first zero is the command text. It is copied into a
// buffer that ends with that zero, so AddressSanitizer reports any read past
// it. What follows the zero, up to a further zero, is a second text for the
// comparison checks and, as a note's name, for the prefix of a renamed copy.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"
#include "commands/commandrows.h"
#include "commands/commandtext.h"

namespace {

struct NameRow {
    const char* name;
    MatchKind match;
};

// The rows of the dispatch table, in its order, from the very list the
// dispatcher is built from: every row is fuzzed, a new or renamed one too.
#define WHOLE_NAME(name, effect) {name, MATCH_WHOLE},
#define PREFIX_NAME(name, effect) {name, MATCH_PREFIX},
const NameRow nameRows[] = {JOTLET_COMMAND_ROWS(WHOLE_NAME, PREFIX_NAME, PREFIX_NAME)};
#undef WHOLE_NAME
#undef PREFIX_NAME

const char* const shellBroadcasts[] = {"@BBShowPlugins", "@BBHidePlugins"};

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

bool sameLetters(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    }
    return true;
}

bool referenceStartsWith(const char* text, size_t textLength, const char* name, size_t nameLength)
{
    return textLength >= nameLength && sameLetters(text, name, nameLength);
}

bool referenceEquals(const char* a, size_t aLength, const char* b, size_t bLength)
{
    return aLength == bLength && sameLetters(a, b, aLength);
}

bool isCommandSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer in 64 bits, kept far past 32 bits but never overflowing, and
// only then brought into the 32-bit range.
int referenceInteger(const char* value)
{
    const int64_t ceiling = (int64_t)1 << 40;
    while (isCommandSpace(*value))
        value++;
    int64_t sign = 1;
    if (*value == '+' || *value == '-') {
        if (*value == '-')
            sign = -1;
        value++;
    }
    int64_t magnitude = 0;
    for (; *value >= '0' && *value <= '9'; value++) {
        magnitude = magnitude * 10 + (*value - '0');
        if (magnitude > ceiling)
            magnitude = ceiling;
    }
    int64_t result = sign * magnitude;
    if (result > INT32_MAX)
        return INT32_MAX;
    if (result < INT32_MIN)
        return INT32_MIN;
    return (int)result;
}

// Both texts are zero-terminated at their lengths.
void checkComparison(const char* a, size_t aLength, const char* b, size_t bLength)
{
    bool equal = equalsIgnoringCase(a, b);
    FUZZ_CHECK(equal == equalsIgnoringCase(b, a));
    FUZZ_CHECK(equal == referenceEquals(a, aLength, b, bLength));
    bool aStarts = startsWithIgnoringCase(a, b);
    bool bStarts = startsWithIgnoringCase(b, a);
    FUZZ_CHECK(aStarts == referenceStartsWith(a, aLength, b, bLength));
    FUZZ_CHECK(bStarts == referenceStartsWith(b, bLength, a, aLength));
    FUZZ_CHECK(equal == (aStarts && bStarts));
}

// Names are tried in order and the first match decides, so no name may begin
// with the name of an earlier prefix row, or its row could never be reached.
void checkTableOnce()
{
    static bool checked = false;
    if (checked)
        return;
    checked = true;
    size_t count = sizeof(nameRows) / sizeof(nameRows[0]);
    for (size_t later = 0; later < count; later++) {
        for (size_t earlier = 0; earlier < later; earlier++) {
            if (nameRows[earlier].match == MATCH_PREFIX)
                FUZZ_CHECK(!startsWithIgnoringCase(nameRows[later].name, nameRows[earlier].name));
        }
    }
}

void checkRow(const char* text, size_t length, const char* command, const NameRow& row)
{
    size_t commandLength = length - (size_t)(command - text);
    size_t nameLength = strlen(row.name);
    checkComparison(command, commandLength, row.name, nameLength);

    bool matches = commandMatches(command, row.name, row.match);
    bool expected = row.match == MATCH_WHOLE ? referenceEquals(command, commandLength, row.name, nameLength)
                                             : referenceStartsWith(command, commandLength, row.name, nameLength);
    FUZZ_CHECK(matches == expected);
    // The dispatcher asks for a value only after its prefix row matched.
    if (!matches || row.match != MATCH_PREFIX)
        return;

    const char* value = commandValue(command, row.name);
    if (commandLength == nameLength) {
        FUZZ_CHECK(value == nullptr);
        return;
    }
    FUZZ_CHECK(value == command + nameLength + 1);
    FUZZ_CHECK(value > text && value <= text + length);
    // FontFace copies the value up to its zero: that zero is the text's own.
    FUZZ_CHECK(strlen(value) == length - (size_t)(value - text));
    FUZZ_CHECK(readCommandInteger(value) == referenceInteger(value));
}

// text is zero-terminated at length.
void checkText(const char* text, size_t length)
{
    FUZZ_CHECK(readCommandInteger(text) == referenceInteger(text));
    for (const char* broadcast : shellBroadcasts)
        checkComparison(text, length, broadcast, strlen(broadcast));

    const char* command = commandAfterName(text, COMMAND_NAME);
    const size_t prefixLength = sizeof(COMMAND_PREFIX) - 1;
    FUZZ_CHECK((command != nullptr) == referenceStartsWith(text, length, COMMAND_PREFIX, prefixLength));
    if (!command)
        return;
    FUZZ_CHECK(command == text + prefixLength);
    for (const NameRow& row : nameRows)
        checkRow(text, length, command, row);
}

// A copy that ends at its terminating zero, on the heap so that the byte
// after it is poisoned.
char* exactCopy(const uint8_t* data, size_t length)
{
    char* copy = (char*)malloc(length + 1);
    FUZZ_CHECK(copy != nullptr);
    memcpy(copy, data, length);
    copy[length] = 0;
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    checkTableOnce();
    size_t length = strnlen((const char*)data, size);
    char* text = exactCopy(data, length);
    checkText(text, length);

    if (length < size) {
        // The input holds its own zero: read it where libFuzzer put it too,
        // uncopied, in a buffer that ends with the input.
        checkText((const char*)data, length);

        const uint8_t* rest = data + length + 1;
        size_t restLength = strnlen((const char*)rest, size - length - 1);
        char* other = exactCopy(rest, restLength);
        checkComparison(text, length, other, restLength);
        // The second text as a note's name: the prefix of a renamed copy.
        const char* named = commandAfterName(text, other);
        bool namedExpected =
            length >= 1 && text[0] == '@' && referenceStartsWith(text + 1, length - 1, other, restLength);
        FUZZ_CHECK((named != nullptr) == namedExpected);
        if (named)
            FUZZ_CHECK(named == text + 1 + restLength);
        free(other);
    }
    free(text);
    return 0;
}
