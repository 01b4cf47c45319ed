// The command-text reader on its own: prefix, name matching, where a value
// starts and how an integer is read. Each table row is one text.
#include <gtest/gtest.h>

#include <limits.h>
#include <string.h>

#include <string>

#include "commands/commandtext.h"

namespace {

struct CaseRow {
    const char* text;
    const char* name;
    bool equal;      // the whole text equals the name
    bool startsWith; // the text begins with the name
};

// Only A-Z and a-z fold; pairs that differ by the same bit elsewhere do not.
const CaseRow caseRows[] = {
    {"OnTop", "OnTop", true, true},
    {"ontop", "OnTop", true, true},
    {"ONTOP", "OnTop", true, true},
    {"oNtOp", "OnTop", true, true},
    {"OnTop ", "OnTop", false, true},
    {"OnTop1", "OnTop", false, true},
    {"OnTo", "OnTop", false, false},
    {"", "OnTop", false, false},
    {"", "", true, true},
    {"x", "", false, true},
    {"OnTip", "OnTop", false, false},
    {"`", "@", false, false}, // 0x60 and 0x40
    {"{", "[", false, false}, // 0x7B and 0x5B
    {"}", "]", false, false},
    {"~", "^", false, false},
    {"\x7f", "_", false, false},
    {"\xe4", "\xc4", false, false}, // a-umlaut and A-umlaut in Latin-1
    {"\xc4", "\xc4", true, true},
    {"1", "1", true, true},
    {"-", "\r", false, false},
    {"Font Face", "font face", true, true},
    {"FontSize14", "fontsize", false, true},
};

TEST(CommandTextCase, LettersFoldAndNothingElse)
{
    for (const CaseRow& row : caseRows) {
        EXPECT_EQ(equalsIgnoringCase(row.text, row.name), row.equal)
            << "\"" << row.text << "\" = \"" << row.name << "\"";
        EXPECT_EQ(startsWithIgnoringCase(row.text, row.name), row.startsWith)
            << "\"" << row.text << "\" starts with \"" << row.name << "\"";
    }
}

// Every pair of ASCII characters: equal under the reader's rule exactly when
// they are the same character or the same letter in the other case.
TEST(CommandTextCase, FoldingTableOfAllCharacters)
{
    for (int a = 1; a < 256; a++) {
        for (int b = 1; b < 256; b++) {
            char left[2] = {(char)a, 0};
            char right[2] = {(char)b, 0};
            bool letterPair = (a >= 'A' && a <= 'Z' && b == a + 32) || (a >= 'a' && a <= 'z' && b == a - 32);
            bool expected = a == b || letterPair;
            if (equalsIgnoringCase(left, right) != expected)
                ADD_FAILURE() << "characters " << a << " and " << b;
        }
    }
}

struct PrefixRow {
    const char* text;
    const char* command; // null: not a command text
};

const PrefixRow prefixRows[] = {
    {"@JotletOnTop", "OnTop"},
    {"@jotletontop", "ontop"},
    {"@JOTLETONTOP", "ONTOP"},
    {"@Jotlet", ""},
    {"@jotlet", ""},
    {"@Jotle", nullptr},
    {"@", nullptr},
    {"", nullptr},
    {"Jotlet", nullptr},
    {"JotletOnTop", nullptr},
    {"`JotletOnTop", nullptr},
    {"@JotIetOnTop", nullptr},
    {" @JotletOnTop", nullptr},
    {"@Jotlet OnTop", " OnTop"},
    {"@BBShowPlugins", nullptr},
};

TEST(CommandTextPrefix, StripsSevenCharactersOrRefuses)
{
    for (const PrefixRow& row : prefixRows) {
        const char* command = commandAfterName(row.text, COMMAND_NAME);
        if (!row.command) {
            EXPECT_EQ(command, nullptr) << row.text;
            continue;
        }
        ASSERT_NE(command, nullptr) << row.text;
        EXPECT_EQ(command, row.text + 7) << "points into the text: " << row.text;
        EXPECT_STREQ(command, row.command);
    }
}

TEST(CommandTextPrefix, NullTextIsNoCommand)
{
    EXPECT_EQ(commandAfterName(nullptr, COMMAND_NAME), nullptr);
}

struct MatchRow {
    const char* command;
    const char* name;
    MatchKind kind;
    bool matches;
};

const MatchRow matchRows[] = {
    {"OnTop", "OnTop", MATCH_WHOLE, true},
    {"ontop", "OnTop", MATCH_WHOLE, true},
    {"OnTop ", "OnTop", MATCH_WHOLE, false},
    {"OnTop 1", "OnTop", MATCH_WHOLE, false},
    {"OnTopX", "OnTop", MATCH_WHOLE, false},
    {"OnTo", "OnTop", MATCH_WHOLE, false},
    {"", "OnTop", MATCH_WHOLE, false},
    {"AboutX", "About", MATCH_WHOLE, false},
    {"StyleType 3", "StyleType", MATCH_PREFIX, true},
    {"StyleTypeX 3", "StyleType", MATCH_PREFIX, true},
    {"styletype", "StyleType", MATCH_PREFIX, true},
    {"FontSizes 9", "FontSize", MATCH_PREFIX, true},
    {"FontSiz", "FontSize", MATCH_PREFIX, false},
    {"Font Size 9", "FontSize", MATCH_PREFIX, false},
    {"WidthSize=200", "WidthSize", MATCH_PREFIX, true},
    {"Width 200", "WidthSize", MATCH_PREFIX, false},
    {"", "FontSize", MATCH_PREFIX, false},
};

TEST(CommandTextMatch, WholeAndPrefixRows)
{
    for (const MatchRow& row : matchRows)
        EXPECT_EQ(commandMatches(row.command, row.name, row.kind), row.matches)
            << "\"" << row.command << "\" against " << row.name << (row.kind == MATCH_WHOLE ? " (whole)" : " (prefix)");
}

struct ValueRow {
    const char* command;
    const char* name;
    int valueOffset; // -1: no value
};

// The value starts after the name and exactly one character, whatever it is.
const ValueRow valueRows[] = {
    {"FontSize 14", "FontSize", 9},
    {"FontSize14", "FontSize", 9},
    {"FontSize=14", "FontSize", 9},
    {"FontSize_14", "FontSize", 9},
    {"FontSize   14", "FontSize", 9},
    {"FontSize ", "FontSize", 9},
    {"FontSizes 9", "FontSize", 9},
    {"FontSize", "FontSize", -1},
    {"FontFace", "FontFace", -1},
    {"StyleTypeX 3", "StyleType", 10},
    {"SaveInterval 30", "SaveInterval", 13},
    {"HeightSize", "HeightSize", -1},
};

TEST(CommandTextValue, StartsAfterNameAndOneSeparator)
{
    for (const ValueRow& row : valueRows) {
        const char* value = commandValue(row.command, row.name);
        if (row.valueOffset < 0) {
            EXPECT_EQ(value, nullptr) << row.command;
            continue;
        }
        EXPECT_EQ(value, row.command + row.valueOffset) << row.command;
    }
}

// A value that ends right after the name must not be read past its zero:
// the text sits at the very end of a buffer whose next byte is not zero.
TEST(CommandTextValue, NameAtTheEndOfTheTextGivesNoValue)
{
    char buffer[16];
    memset(buffer, 'X', sizeof(buffer));
    memcpy(buffer, "FontSize", 9);
    EXPECT_EQ(commandValue(buffer, "FontSize"), nullptr);
    memcpy(buffer, "FontSize ", 10);
    ASSERT_EQ(commandValue(buffer, "FontSize"), buffer + 9);
    EXPECT_EQ(*commandValue(buffer, "FontSize"), 0);
}

struct IntegerRow {
    const char* text;
    int value;
};

const IntegerRow integerRows[] = {
    {"14", 14},
    {"0", 0},
    {"+7", 7},
    {"-3", -3},
    {"   14", 14},
    {"\t\n\v\f\r 5", 5},
    {"6px", 6},
    {"-12abc", -12},
    {"1 2", 1},
    {"12.9", 12},
    {"", 0},
    {" ", 0},
    {"x", 0},
    {"x12", 0},
    {"+", 0},
    {"-", 0},
    {"+-5", 0},
    {"-+5", 0},
    {"- 5", 0},
    {"--5", 0},
    {"007", 7},
    {"300", 300},
    {"2147483647", INT_MAX},
    {"2147483648", INT_MAX},
    {"99999999999", INT_MAX},
    {"99999999999999999999999999999999", INT_MAX},
    {"-2147483647", -INT_MAX},
    {"-2147483648", INT_MIN},
    {"-2147483649", INT_MIN},
    {"-99999999999999999999999999999999", INT_MIN},
    {"+2147483647", INT_MAX},
    {"0000000000000000000000000000042", 42},
    {"4294967296", INT_MAX},
    {"4294967301", INT_MAX},
};

TEST(CommandTextInteger, ReadsSignDigitsAndSaturates)
{
    for (const IntegerRow& row : integerRows)
        EXPECT_EQ(readCommandInteger(row.text), row.value) << "\"" << row.text << "\"";
}

} // namespace
