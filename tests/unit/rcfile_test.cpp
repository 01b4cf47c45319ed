// The settings-file text of the stand-in shell: lookup, replace-or-append,
// and the value forms, all over plain memory buffers.
#include "shell/rcfile.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A buffer with guard bytes past its capacity, so a write beyond the given
// capacity shows up as a changed guard.
const size_t GUARD_SIZE = 64;
const char GUARD_BYTE = 0x5A;

// A text buffer of capacity bytes followed by GUARD_SIZE guard bytes, for calls that write through
// a pointer, a length and a capacity. The text must be no longer than the capacity given, or the
// copy runs into the guard.
struct GuardedText {
    // The whole allocation, capacity plus guard. It starts filled with GUARD_BYTE, and the text is
    // copied over the front.
    std::vector<char> bytes;
    // The capacity handed to the code under test. Refusal tests lower it after construction, so it
    // can be below length.
    size_t capacity;
    // Passed by pointer to the writers, which update it when the text grows or shrinks.
    size_t length;

    GuardedText(const std::string& text, size_t capacityGiven)
        : bytes(capacityGiven + GUARD_SIZE, GUARD_BYTE)
        , capacity(capacityGiven)
        , length(text.size())
    {
        memcpy(bytes.data(), text.data(), text.size());
    }
    std::string text() const { return std::string(bytes.data(), length); }
    bool guardIntact() const
    {
        // Only bytes from capacity onward are checked. Bytes between length and capacity may
        // change freely.
        for (size_t i = capacity; i < bytes.size(); i++) {
            if (bytes[i] != GUARD_BYTE) {
                return false;
            }
        }
        return true;
    }
};

// Shows CR and LF as visible \r and \n, so a failed comparison shows which line ends differ.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// ---- lookup ----

struct FindCase {
    const char* label;
    std::string text;
    const char* key;
    bool found;
    const char* value;
};

// Keys match without regard to case. A key counts only at the start of a line, after blanks, or
// after a leading byte-order mark. Comment lines and longer keys are skipped. The first match
// wins, and blanks around the value are trimmed while inner ones are kept. A caller's key without
// a colon also matches a stored key followed by blanks and a colon.
const FindCase findCases[] = {
    {"plain line", "jotlet.x: 10\n", "jotlet.x:", true, "10"},
    {"stored key in capitals", "JOTLET.X: 10\n", "jotlet.x:", true, "10"},
    {"asked key in other case", "jotlet.snapWindow: false\r\n", "jotlet.snapwindow:", true, "false"},
    {"blanks around the value", "  jotlet.x: \t 42  \t\r\n", "jotlet.x:", true, "42"},
    {"no blank after the colon", "jotlet.x:42\n", "jotlet.x:", true, "42"},
    {"longer key is another key", "jotlet.xy: 5\njotlet.x: 7\n", "jotlet.x:", true, "7"},
    {"key without its colon in file", "jotlet.x 10\n", "jotlet.x:", false, ""},
    {"comment line skipped", "# jotlet.x: 1\njotlet.x: 2", "jotlet.x:", true, "2"},
    {"first of two lines wins", "jotlet.x: 1\njotlet.x: 2\n", "jotlet.x:", true, "1"},
    {"empty value", "jotlet.x:\n", "jotlet.x:", true, ""},
    {"blank-only value", "jotlet.x:   \r\n", "jotlet.x:", true, ""},
    {"caller key without colon", "jotlet.x : 3\n", "jotlet.x", true, "3"},
    {"caller key without colon, longer key", "jotlet.xy: 3\n", "jotlet.x", false, ""},
    {"empty text", "", "jotlet.x:", false, ""},
    {"empty key", "jotlet.x: 1\n", "", false, ""},
    {"caller key with leading blanks", "a: 1\n", " \ta:", true, "1"},
    {"byte-order mark", "\xEF\xBB\xBFjotlet.x: 9\n", "jotlet.x:", true, "9"},
    {"key with unit", "jotlet.saveInterval(sec): 120\n", "jotlet.saveinterval(SEC):", true, "120"},
    {"inner blanks kept", "jotlet.font:  Courier New \r\n", "jotlet.font:", true, "Courier New"},
    {"colon inside the value", "a: b: c\n", "a:", true, "b: c"},
    {"key in the middle of a line", "x jotlet.x: 1\n", "jotlet.x:", false, ""},
    {"last line without line end", "a: 1\r\nb: 2", "b:", true, "2"},
    {"line of only a colon", ":\n:\njotlet.x: 4", "jotlet.x:", true, "4"},
    {"zero byte in an earlier line", std::string("a\0b: 1\njotlet.x: 6\n", 19), "jotlet.x:", true, "6"},
};

TEST(RcFileFind, TableOfLookups)
{
    for (const FindCase& c : findCases) {
        SCOPED_TRACE(c.label);
        char value[64];
        // The value buffer is filled with 'Q' first, so a missing terminator or an untouched
        // buffer on "not found" fails the STREQ against the row's value, which is empty for
        // not-found rows.
        memset(value, 'Q', sizeof(value));
        bool found = rcGetValue(c.text.data(), c.text.size(), c.key, value, sizeof(value));
        EXPECT_EQ(c.found, found);
        EXPECT_STREQ(c.value, value);

        size_t start = 0, length = 0;
        // rcFindValue gives the trimmed value as an offset and length into the text. The substring
        // must match what rcGetValue copied out.
        EXPECT_EQ(c.found, rcFindValue(c.text.data(), c.text.size(), c.key, &start, &length));
        if (c.found) {
            ASSERT_LE(start + length, c.text.size());
            EXPECT_EQ(std::string(c.value), c.text.substr(start, length));
        }
    }
}

TEST(RcFileFind, TextIsNotReadPastItsLength)
{
    // The key's line lies beyond the length handed over.
    const char text[] = "a: 1\njotlet.x: 5\n";
    // The length stops just before the colon of "jotlet.x:", so the second line cannot match,
    // though the full text does.
    size_t cut = strlen("a: 1\njotlet.x");
    EXPECT_FALSE(rcFindValue(text, cut, "jotlet.x:", nullptr, nullptr));
    EXPECT_TRUE(rcFindValue(text, strlen(text), "jotlet.x:", nullptr, nullptr));
    // A value cut by the length ends there.
    char value[16];
    // The length ends right after "jotlet.x: ", so the value is empty instead of running on to
    // "5".
    ASSERT_TRUE(rcGetValue(text, strlen("a: 1\njotlet.x: "), "jotlet.x:", value, sizeof(value)));
    EXPECT_STREQ("", value);
}

// ---- replace or append ----

struct SetCase {
    const char* label;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
};

// A replace rewrites the whole line as the caller's key, one space and the value. Indentation and
// trailing blanks go, and the line end stays. An append uses LF when the last finished line ends
// in LF, and CR LF otherwise. An unfinished last line gets that line end first. A value is cut at
// its first CR or LF.
const SetCase setCases[] = {
    {"replace keeps the other lines", "a: 1\r\nb: 2\r\nc: 3\r\n", "b:", "20", "a: 1\r\nb: 20\r\nc: 3\r\n"},
    {"replace writes the caller's key", "B: 2\n", "b:", "5", "b: 5\n"},
    {"replace a shorter value", "a: 12345\nb: 1\n", "a:", "1", "a: 1\nb: 1\n"},
    {"replace an indented line", "  a:  1  \r\nb: 2\r\n", "a:", "3", "a: 3\r\nb: 2\r\n"},
    {"replace the last unfinished line", "a: 1\nb: 2", "b:", "30", "a: 1\nb: 30"},
    {"replace only the first of two", "a: 1\na: 2\n", "a:", "9", "a: 9\na: 2\n"},
    {"garbage and comments kept", "garbage\n# comment\na: 1\n!x\n\n", "a:", "2", "garbage\n# comment\na: 2\n!x\n\n"},
    {"append with CR LF", "a: 1\r\n", "b:", "2", "a: 1\r\nb: 2\r\n"},
    {"append with LF like the file", "a: 1\n", "b:", "2", "a: 1\nb: 2\n"},
    {"append after an unfinished line", "a: 1", "b:", "2", "a: 1\r\nb: 2\r\n"},
    {"append after an unfinished LF file", "a: 1\nc: 3", "b:", "2", "a: 1\nc: 3\nb: 2\n"},
    {"append after a lone CR", "a: 1\r", "b:", "2", "a: 1\r\nb: 2\r\n"},
    {"append to an empty text", "", "a:", "1", "a: 1\r\n"},
    {"append after a byte-order mark", "\xEF\xBB\xBF", "a:", "1",
     "\xEF\xBB\xBF"
     "a: 1\r\n"},
    {"value cut at its line break", "", "a:", "1\r\nb: 2", "a: 1\r\n"},
    {"value cut at a bare LF", "a: 0\n", "a:", "7\nc: 8", "a: 7\n"},
    {"empty value", "a: 1\n", "a:", "", "a:\n"},
    {"caller key without colon gets one", "", "a", "1", "a: 1\r\n"},
    {"caller key's leading blanks dropped", "b: 2\r\n", "  a:", "1", "b: 2\r\na: 1\r\n"},
    {"caller key without colon replaces", "a : 1\n", "a", "2", "a: 2\n"},
    {"same value rewritten", "a: 1\n", "a:", "1", "a: 1\n"},
};

TEST(RcFileSet, TableOfReplacesAndAppends)
{
    for (const SetCase& c : setCases) {
        SCOPED_TRACE(c.label);
        GuardedText buffer(c.before, 256);
        // A capacity of 256 leaves room for every row, so each call must succeed. The guard check
        // shows nothing was written past the capacity.
        ASSERT_TRUE(rcSetValue(buffer.bytes.data(), &buffer.length, buffer.capacity, c.key, c.value));
        EXPECT_EQ(escaped(c.after), escaped(buffer.text()));
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(RcFileSet, WrittenValueReadsBack)
{
    const char* values[] = {"1", "Courier New", "#ff8800", "-2147483648", "a:b:c", ""};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // The stored key is lower case and the write uses "KEY:". The value must read back under
        // "key:", and the lines around it must stay readable.
        GuardedText buffer("x: 0\r\nkey: old\r\ny: 1\r\n", 128);
        ASSERT_TRUE(rcSetValue(buffer.bytes.data(), &buffer.length, buffer.capacity, "KEY:", value));
        char read[64];
        ASSERT_TRUE(rcGetValue(buffer.bytes.data(), buffer.length, "key:", read, sizeof(read)));
        EXPECT_STREQ(value, read);
        EXPECT_EQ(0, rcReadInt(buffer.bytes.data(), buffer.length, "x:", 99));
        EXPECT_EQ(1, rcReadInt(buffer.bytes.data(), buffer.length, "y:", 99));
    }
}

struct RefusalCase {
    const char* label;
    std::string before;
    size_t capacity;
    const char* key;
    const char* value;
};

// Byte counts behind the size rows: "a: 1\r\nb: 2\r\n" is 12 > 11. "b:\r\n" is 4 with no room left
// at 6. "a: 12\n" is 6 > 5. "a: 1" + "\r\n" + "b: 2\r\n" is 12 > 9. "a: 12345678\r\n" is 13 > 8.
// The other rows are keys or values refused whatever the room.
const RefusalCase refusalCases[] = {
    {"append one byte too many", "a: 1\r\n", 11, "b:", "2"},
    {"append to a full buffer", "a: 1\r\n", 6, "b:", ""},
    {"replace grows past capacity", "a: 1\n", 5, "a:", "12"},
    {"finishing the last line does not fit", "a: 1", 9, "b:", "2"},
    {"value as long as the buffer", "", 8, "a:", "12345678"},
    {"key with a line break", "", 64, "a:\nb:", "1"},
    {"key with a carriage return", "", 64, "a\r:", "1"},
    {"empty key", "", 64, "", "1"},
    {"key of blanks only", "", 64, " \t ", "1"},
    {"key beginning with a byte-order mark", "", 64,
     "\xEF\xBB\xBF"
     "a:",
     "1"},
    {"null value", "", 64, "a:", nullptr},
    {"null key", "", 64, nullptr, "1"},
    {"length beyond capacity", "a: 1\nb: 2\n", 4, "a:", "1"},
};

TEST(RcFileSet, RefusedWritesLeaveTextUntouched)
{
    for (const RefusalCase& c : refusalCases) {
        SCOPED_TRACE(c.label);
        // The vector must hold the whole text even when the row's capacity is smaller, as in the
        // last row (10 bytes, capacity 4). Only after that is the capacity lowered.
        GuardedText buffer(c.before, c.capacity > c.before.size() ? c.capacity : c.before.size());
        buffer.capacity = c.capacity;
        // The copy includes the guard bytes. The equality check then shows a refused call changed
        // no byte anywhere in the buffer, not just within the text.
        std::vector<char> original = buffer.bytes;
        size_t originalLength = buffer.length;
        EXPECT_FALSE(rcSetValue(buffer.bytes.data(), &buffer.length, c.capacity, c.key, c.value));
        EXPECT_EQ(originalLength, buffer.length);
        EXPECT_TRUE(original == buffer.bytes);
    }
}

TEST(RcFileSet, ResultThatExactlyFitsIsAccepted)
{
    // "a: 1\r\n" + "b: 2\r\n" is 12 bytes.
    GuardedText append("a: 1\r\n", 12);
    ASSERT_TRUE(rcSetValue(append.bytes.data(), &append.length, append.capacity, "b:", "2"));
    EXPECT_EQ("a: 1\r\nb: 2\r\n", append.text());
    EXPECT_TRUE(append.guardIntact());

    // Capacity equals the 10-byte text. Replacing 1 with 9 keeps the length and fits, while 10
    // would need 11 bytes and is refused, leaving the text as it was.
    GuardedText full("a: 1\nb: 2\n", 10);
    ASSERT_TRUE(rcSetValue(full.bytes.data(), &full.length, full.capacity, "a:", "9"));
    EXPECT_EQ("a: 9\nb: 2\n", full.text());
    EXPECT_FALSE(rcSetValue(full.bytes.data(), &full.length, full.capacity, "a:", "10"));
    EXPECT_EQ("a: 9\nb: 2\n", full.text());
    EXPECT_TRUE(full.guardIntact());
}

TEST(RcFileSet, FullSizeFileRefusesGrowth)
{
    std::string text;
    // Filler lines of 11 bytes are added while at least 12 bytes remain. A run of '#' then pads
    // the text, so it ends with "\na: 1\n" exactly at RC_MAX_FILE_SIZE.
    while (text.size() + 12 <= RC_MAX_FILE_SIZE) {
        text += "# filler..\n";
    }
    text += std::string(RC_MAX_FILE_SIZE - text.size() - 6, '#') + "\na: 1\n";
    ASSERT_EQ((size_t)RC_MAX_FILE_SIZE, text.size());
    GuardedText buffer(text, RC_MAX_FILE_SIZE);
    // Writing 10 would lengthen the text by one byte, and appending "b:" adds a line, so both must
    // be refused at the limit. Writing 7 keeps the length and succeeds.
    EXPECT_FALSE(rcWriteInt(buffer.bytes.data(), &buffer.length, buffer.capacity, "a:", 10));
    EXPECT_FALSE(rcWriteInt(buffer.bytes.data(), &buffer.length, buffer.capacity, "b:", 1));
    EXPECT_EQ(text, buffer.text());
    ASSERT_TRUE(rcWriteInt(buffer.bytes.data(), &buffer.length, buffer.capacity, "a:", 7));
    EXPECT_EQ(7, rcReadInt(buffer.bytes.data(), buffer.length, "a:", 0));
    EXPECT_EQ((size_t)RC_MAX_FILE_SIZE, buffer.length);
    EXPECT_TRUE(buffer.guardIntact());
}

// ---- long lines and garbage ----

TEST(RcFileLongLines, LineLongerThanEveryBufferIsSteppedOver)
{
    // A 200000-byte first line with a colon in it must be stepped over to reach jotlet.x. The
    // 5000-byte font value is longer than either output buffer below.
    std::string text =
        std::string(200000, 'x') + ": junk\njotlet.x: 5\n" + "jotlet.font: " + std::string(5000, 'a') + "\r\n";
    EXPECT_EQ(5, rcReadInt(text.data(), text.size(), "jotlet.x:", 0));

    // A long value is cut to the room given, and the room is not left.
    char small[16 + GUARD_SIZE];
    memset(small, GUARD_BYTE, sizeof(small));
    // With room 16, the value is cut to 15 characters plus the terminator. The bytes after the
    // room were set to GUARD_BYTE and must stay so.
    ASSERT_TRUE(rcGetValue(text.data(), text.size(), "jotlet.font:", small, 16));
    EXPECT_EQ(std::string(15, 'a'), std::string(small));
    for (size_t i = 16; i < sizeof(small); i++) {
        ASSERT_EQ(GUARD_BYTE, small[i]) << "byte " << i;
    }
    char large[1024];
    // rcReadString fills the 1024-byte buffer with 1023 characters and a terminator, and does not
    // fall back to the default.
    rcReadString(text.data(), text.size(), "jotlet.font:", "Tahoma", large, sizeof(large));
    EXPECT_EQ(std::string(1023, 'a'), std::string(large));
}

TEST(RcFileLongLines, KeyLongerThanTheText)
{
    // A 5001-byte key against a 7-byte text must neither match nor read past the text. rcReadInt
    // then gives its default, 3.
    std::string key(5000, 'k');
    key += ":";
    const char text[] = "kkk: 1\n";
    EXPECT_FALSE(rcFindValue(text, strlen(text), key.c_str(), nullptr, nullptr));
    EXPECT_EQ(3, rcReadInt(text, strlen(text), key.c_str(), 3));
}

TEST(RcFileLongLines, ReplacingAfterAVeryLongLineKeepsIt)
{
    std::string longLine(30000, 'z');
    std::string before = longLine + "\r\na: 1\r\n";
    // The 30000-byte line ahead of the key must come through unchanged while the line after it is
    // replaced with a longer value.
    GuardedText buffer(before, RC_MAX_FILE_SIZE);
    ASSERT_TRUE(rcWriteInt(buffer.bytes.data(), &buffer.length, buffer.capacity, "a:", 123456));
    EXPECT_EQ(longLine + "\r\na: 123456\r\n", buffer.text());
    EXPECT_TRUE(buffer.guardIntact());
}

// Deterministic garbage: bytes of every value, many line breaks and colons.
std::string garbage(uint32_t seed, size_t length)
{
    std::string out(length, '\0');
    // Each step advances the state by a multiply and add and takes its upper 16 bits. An odd pick
    // stores bits above the lowest eight as a raw byte. An even pick stores one of the characters
    // in common, so line breaks, colons, blanks, comment signs and key-like letters come often.
    uint32_t state = seed * 2654435761u + 1;
    const char common[] = "\r\n: \t#ax";
    for (size_t i = 0; i < length; i++) {
        state = state * 1103515245u + 12345u;
        uint32_t pick = state >> 16;
        out[i] = (pick & 1) ? (char)(pick >> 8) : common[(pick >> 8) % (sizeof(common) - 1)];
    }
    return out;
}

TEST(RcFileLongLines, GarbageTextTakesAKeyAndKeepsTheRest)
{
    for (uint32_t seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE(seed);
        // Lengths run from 0 to 899, as seed * 7 % 900 gives, for example 7 for seed 1 and 300 for
        // seed 300. The 2048 capacity always leaves room for the new line.
        std::string text = garbage(seed, seed * 7 % 900);
        GuardedText buffer(text, 2048);
        ASSERT_TRUE(rcSetValue(buffer.bytes.data(), &buffer.length, buffer.capacity, "jotlet.check:", "4711"));
        EXPECT_EQ(4711, rcReadInt(buffer.bytes.data(), buffer.length, "jotlet.check:", -1));
        // The garbage stays in front, byte for byte.
        ASSERT_GE(buffer.length, text.size());
        // The expectation is that the garbage is kept at the front byte for byte, with the new key
        // line after it.
        EXPECT_EQ(0, memcmp(buffer.bytes.data(), text.data(), text.size()));
        EXPECT_TRUE(buffer.guardIntact());
    }
}

// ---- integers ----

struct IntCase {
    const char* text;
    bool ok;
    int value;
};

// The forms accepted are an optional single sign, then decimal digits, with leading zeros allowed.
// Values past the 32-bit range are held at INT32_MAX or INT32_MIN, not refused. Hex, decimals,
// inner blanks, a bare sign or a doubled sign are refused.
const IntCase intCases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"-42", true, -42},
    {"+7", true, 7},
    {"007", true, 7},
    {"-0", true, 0},
    {"2147483647", true, INT32_MAX},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", true, INT32_MAX},
    {"-2147483649", true, INT32_MIN},
    {"99999999999999999999999999", true, INT32_MAX},
    {"-99999999999999999999999999", true, INT32_MIN},
    {"", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {"12abc", false, 0},
    {"1 2", false, 0},
    {"0x10", false, 0},
    {"abc", false, 0},
    {"--1", false, 0},
    {"1.5", false, 0},
};

TEST(RcFileValues, IntegerForms)
{
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.text);
        // 12345 is no row's value, so a refusal must leave the output untouched. In the file form,
        // a refused text must give rcReadInt's default of -77.
        int value = 12345;
        EXPECT_EQ(c.ok, rcParseInt(c.text, strlen(c.text), &value));
        EXPECT_EQ(c.ok ? c.value : 12345, value);

        std::string file = std::string("n: ") + c.text + "\r\n";
        EXPECT_EQ(c.ok ? c.value : -77, rcReadInt(file.data(), file.size(), "n:", -77));
    }
}

TEST(RcFileValues, IntegerBlanksAreTrimmedByTheLookupOnly)
{
    int value = 0;
    // rcParseInt refuses a leading blank. Blanks are accepted only because the lookup trims them
    // before parsing, as the file line shows.
    EXPECT_FALSE(rcParseInt(" 1", 2, &value));
    const char text[] = "n: \t 1 \t\r\n";
    EXPECT_EQ(1, rcReadInt(text, strlen(text), "n:", -77));
}

TEST(RcFileValues, IntegerMissingKeyGivesDefault)
{
    const char text[] = "m: 5\n";
    EXPECT_EQ(-77, rcReadInt(text, strlen(text), "n:", -77));
    // The key lookup ignores case, so "M:" finds "m: 5".
    EXPECT_EQ(5, rcReadInt(text, strlen(text), "M:", -77));
}

TEST(RcFileValues, IntegerWrittenFormsRoundTrip)
{
    const int values[] = {0, 1, -1, 10, 120, -300, INT32_MAX, INT32_MIN};
    for (int value : values) {
        SCOPED_TRACE(value);
        char form[RC_FORMAT_SIZE];
        ASSERT_TRUE(rcFormatInt(value, form, sizeof(form)));
        EXPECT_EQ(std::to_string(value), form);
        GuardedText buffer("", 64);
        ASSERT_TRUE(rcWriteInt(buffer.bytes.data(), &buffer.length, buffer.capacity, "n:", value));
        EXPECT_EQ("n: " + std::to_string(value) + "\r\n", buffer.text());
        // The default passed is always different from the value written, so a read that falls back
        // to its default cannot pass.
        EXPECT_EQ(value, rcReadInt(buffer.bytes.data(), buffer.length, "n:", value == 0 ? 1 : 0));
    }
}

// ---- booleans ----

struct BoolCase {
    const char* text;
    bool ok;
    bool value;
};

// Accepted words match without regard to case. A longer or shorter word, a digit other than 0 or
// 1, or extra words are refused.
const BoolCase boolCases[] = {
    {"true", true, true},         {"TRUE", true, true}, {"True", true, true},   {"yes", true, true},
    {"On", true, true},           {"1", true, true},    {"false", true, false}, {"FALSE", true, false},
    {"no", true, false},          {"OFF", true, false}, {"0", true, false},     {"", false, false},
    {"truex", false, false},      {"t", false, false},  {"2", false, false},    {"tru", false, false},
    {"yes please", false, false},
};

TEST(RcFileValues, BooleanForms)
{
    for (const BoolCase& c : boolCases) {
        SCOPED_TRACE(c.text);
        // Both starting values, so a parser that leaves the result alone
        // cannot pass by accident.
        for (bool start : {false, true}) {
            bool value = start;
            EXPECT_EQ(c.ok, rcParseBool(c.text, strlen(c.text), &value));
            EXPECT_EQ(c.ok ? c.value : start, value);
        }
        // The value has two blanks on each side. The lookup trims them before rcParseBool sees it.
        std::string file = std::string("b:  ") + c.text + "  \n";
        for (bool fallback : {false, true}) {
            EXPECT_EQ(c.ok ? c.value : fallback, rcReadBool(file.data(), file.size(), "b:", fallback));
        }
    }
}

TEST(RcFileValues, BooleanWrittenForms)
{
    char form[RC_FORMAT_SIZE];
    ASSERT_TRUE(rcFormatBool(true, form, sizeof(form)));
    EXPECT_STREQ("true", form);
    ASSERT_TRUE(rcFormatBool(false, form, sizeof(form)));
    EXPECT_STREQ("false", form);
    for (bool value : {false, true}) {
        GuardedText buffer("b: maybe\n", 64);
        // "B:" replaces "b: maybe", keeps the file's LF ending, and writes the caller's key and
        // the form "true" or "false".
        ASSERT_TRUE(rcWriteBool(buffer.bytes.data(), &buffer.length, buffer.capacity, "B:", value));
        EXPECT_EQ(std::string("B: ") + (value ? "true" : "false") + "\n", buffer.text());
        EXPECT_EQ(value, rcReadBool(buffer.bytes.data(), buffer.length, "b:", !value));
    }
}

// ---- colours ----

struct ColorCase {
    const char* text;
    bool ok;
    uint32_t value; // 0x00BBGGRR
};

// For example, "#FF8000" is red FF, green 80, blue 00, giving 0x000080FF. Three digits double each
// one ("#f80" gives ff, 88, 00). In rgb: each part has one to four digits. The rows expect the top
// two digits of a longer part ("ffff" gives ff, "800" gives 80), and a single digit doubled ("8"
// gives 88).
const ColorCase colorCases[] = {
    {"#FF8000", true, 0x000080FF},
    {"#ff8000", true, 0x000080FF},
    {"#123456", true, 0x00563412},
    {"#f80", true, 0x000088FF},
    {"#ABC", true, 0x00CCBBAA},
    {"ff8000", true, 0x000080FF},
    {"123456", true, 0x00563412},
    {"rgb:ff/80/00", true, 0x000080FF},
    {"RGB:12/34/56", true, 0x00563412},
    {"rgb:f/8/0", true, 0x000088FF},
    {"rgb:ffff/8080/0000", true, 0x000080FF},
    {"rgb:fff/800/000", true, 0x000080FF},
    {"black", true, 0x00000000},
    {"White", true, 0x00FFFFFF},
    {"RED", true, 0x000000FF},
    {"green", true, 0x00008000},
    {"blue", true, 0x00FF0000},
    {"yellow", true, 0x0000FFFF},
    {"cyan", true, 0x00FFFF00},
    {"magenta", true, 0x00FF00FF},
    {"gray", true, 0x00808080},
    {"grey", true, 0x00808080},
    {"silver", true, 0x00C0C0C0},
    {"maroon", true, 0x00000080},
    {"navy", true, 0x00800000},
    {"olive", true, 0x00008080},
    {"purple", true, 0x00800080},
    {"teal", true, 0x00808000},
    {"orange", true, 0x0000A5FF},
    {"", false, 0},
    {"#", false, 0},
    {"#12", false, 0},
    {"#12345", false, 0},
    {"#1234567", false, 0},
    {"#ggg", false, 0},
    {"#12345g", false, 0},
    {"12345", false, 0},
    {"1234567", false, 0},
    {"12345x", false, 0},
    {"# ff8000", false, 0},
    {"rgb:", false, 0},
    {"rgb:1/2", false, 0},
    {"rgb:1/2/3/4", false, 0},
    {"rgb:1/2/3/", false, 0},
    {"rgb:12345/0/0", false, 0},
    {"rgb://", false, 0},
    {"rgb:1//3", false, 0},
    {"rgb:g/0/0", false, 0},
    {"blackx", false, 0},
    {"bla", false, 0},
    {"light blue", false, 0},
};

TEST(RcFileValues, ColourForms)
{
    for (const ColorCase& c : colorCases) {
        SCOPED_TRACE(c.text);
        // 0x01020304 has a nonzero top byte and no row expects it, so a refusal must leave the
        // output untouched.
        RcColor value = 0x01020304;
        EXPECT_EQ(c.ok, rcParseColor(c.text, strlen(c.text), &value));
        EXPECT_EQ(c.ok ? c.value : 0x01020304u, value);

        std::string file = std::string("c: ") + c.text + "\r\n";
        // The default "#ccddee" parses to 0x00EEDDCC. Every refused form in the file must give
        // that value.
        EXPECT_EQ(c.ok ? c.value : 0x00EEDDCCu, rcReadColor(file.data(), file.size(), "c:", "#ccddee"));
    }
}

TEST(RcFileValues, ColourDefaults)
{
    const char text[] = "c: nonsense\n";
    size_t length = strlen(text);
    EXPECT_EQ(0x00FFFFFFu, rcReadColor(text, length, "missing:", "#FFFFFF"));
    // The default is parsed as text too. Blanks around it are accepted, and a named colour works
    // as well.
    EXPECT_EQ(0x00FFFFFFu, rcReadColor(text, length, "c:", " #FFFFFF "));
    EXPECT_EQ(0x00008000u, rcReadColor(text, length, "c:", "green"));
    // An unreadable or absent default is black.
    EXPECT_EQ(0u, rcReadColor(text, length, "c:", "not a colour"));
    EXPECT_EQ(0u, rcReadColor(text, length, "c:", nullptr));
}

TEST(RcFileValues, ColourWrittenFormsRoundTrip)
{
    struct {
        uint32_t value;
        const char* form;
    } const cases[] = {
        {0x00000000, "#000000"}, {0x00FFFFFF, "#ffffff"}, {0x00563412, "#123456"},
        {0x000080FF, "#ff8000"}, {0xFF0080FF, "#ff8000"}, // the top byte is no part of the colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        char form[RC_FORMAT_SIZE];
        ASSERT_TRUE(rcFormatColor(c.value, form, sizeof(form)));
        EXPECT_STREQ(c.form, form);
        GuardedText buffer("c: red\n", 64);
        ASSERT_TRUE(rcWriteColor(buffer.bytes.data(), &buffer.length, buffer.capacity, "c:", c.value));
        EXPECT_EQ(std::string("c: ") + c.form + "\n", buffer.text());
        // The written form keeps only the low 24 bits, so the read-back is compared with the value
        // masked to them.
        EXPECT_EQ(c.value & 0x00FFFFFF, rcReadColor(buffer.bytes.data(), buffer.length, "c:", "red"));
    }
    // rcRgb takes red, green and blue and puts red in the lowest byte: 0x12, 0x34, 0x56 give
    // 0x00563412.
    EXPECT_EQ(0x00563412u, rcRgb(0x12, 0x34, 0x56));
}

TEST(RcFileValues, FormsRefuseASmallBuffer)
{
    // Each form gets one byte too few; the byte after the room stays.
    struct {
        const char* label;
        size_t room;
        bool (*format)(char*, size_t);
    } const cases[] = {
        {"int", 11, [](char* out, size_t size) { return rcFormatInt(INT32_MIN, out, size); }},
        {"bool", 5, [](char* out, size_t size) { return rcFormatBool(false, out, size); }},
        {"colour", 7, [](char* out, size_t size) { return rcFormatColor(0x123456, out, size); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        char out[32];
        memset(out, GUARD_BYTE, sizeof(out));
        EXPECT_FALSE(c.format(out, c.room));
        // On refusal the output holds an empty string, and the bytes from the room onward keep
        // GUARD_BYTE.
        EXPECT_STREQ("", out);
        for (size_t i = c.room; i < sizeof(out); i++) {
            ASSERT_EQ(GUARD_BYTE, out[i]) << "byte " << i;
        }
        // One more byte holds the form and its terminator, so the length written equals the room
        // that was refused.
        EXPECT_TRUE(c.format(out, c.room + 1));
        EXPECT_EQ(c.room, strlen(out));
    }
}

// ---- strings ----

TEST(RcFileValues, StringDefaultsAndCuts)
{
    const char text[] = "jotlet.font:   Lucida Console  \r\n";
    size_t length = strlen(text);
    char out[8];
    // The trimmed value "Lucida Console" is cut to 7 characters in an 8-byte buffer, keeping its
    // inner blank.
    rcReadString(text, length, "jotlet.font:", "Tahoma", out, sizeof(out));
    EXPECT_STREQ("Lucida ", out);
    rcReadString(text, length, "jotlet.face:", "Tahoma", out, sizeof(out));
    EXPECT_STREQ("Tahoma", out);
    // A default that is too long is cut the same way. A null default gives an empty string.
    rcReadString(text, length, "jotlet.face:", "A default too long", out, sizeof(out));
    EXPECT_STREQ("A defau", out);
    rcReadString(text, length, "jotlet.face:", nullptr, out, sizeof(out));
    EXPECT_STREQ("", out);
}

} // namespace
