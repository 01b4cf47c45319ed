// The three-way merge of lines on its own: the text both writers last agreed
// on, the note's text and the file's, against the merged text and whether
// any lines were changed on both sides. Each table row is one case.
#include <gtest/gtest.h>

#include <string>

#include "storage/linemerge.h"

namespace {

LineMergeWork work;
WCHAR out[40000];

struct Merged {
    std::wstring text;
    bool conflict;
};

Merged merge(const std::wstring& base, const std::wstring& ours, const std::wstring& theirs, int* marks = NULL,
             int markCount = 0, int room = 32767)
{
    MergeResult result = mergeLines(&work, base.c_str(), (int)base.size(), ours.c_str(), (int)ours.size(),
                                    theirs.c_str(), (int)theirs.size(), out, room, marks, markCount);
    return {std::wstring(out, result.units), result.conflict};
}

struct MergeRow {
    const char* label;
    const wchar_t* base;
    const wchar_t* ours;
    const wchar_t* theirs;
    const wchar_t* merged;
    bool conflict;
};

const MergeRow mergeRows[] = {
    // One side unchanged: the other side's text, whatever it did.
    {"ours unchanged", L"a\r\nb\r\nc", L"a\r\nb\r\nc", L"a\r\nB\r\nc\r\nd", L"a\r\nB\r\nc\r\nd", false},
    {"theirs unchanged", L"a\r\nb\r\nc", L"x\r\na\r\nc", L"a\r\nb\r\nc", L"x\r\na\r\nc", false},
    {"nothing changed", L"a\r\nb", L"a\r\nb", L"a\r\nb", L"a\r\nb", false},
    {"theirs emptied the text", L"a\r\nb\r\n", L"a\r\nb\r\n", L"", L"", false},
    // Both sides add lines at different places.
    {"added at both ends", L"b\r\nc\r\n", L"a\r\nb\r\nc\r\n", L"b\r\nc\r\nd\r\n", L"a\r\nb\r\nc\r\nd\r\n", false},
    {"added in the middle and at the end", L"a\r\nb\r\nc", L"a\r\nours\r\nb\r\nc", L"a\r\nb\r\nc\r\ntheirs",
     L"a\r\nours\r\nb\r\nc\r\ntheirs", false},
    {"both added at one place: the file's first", L"a\r\n", L"a\r\nours", L"a\r\ntheirs", L"a\r\ntheirs\r\nours",
     false},
    {"both added after a last line without an end", L"a", L"a\r\nours 1", L"a\r\ntheirs 1",
     L"a\r\ntheirs 1\r\nours 1", false},
    {"changed lines next to each other", L"a\r\nb\r\nc", L"A\r\nb\r\nc", L"a\r\nB\r\nc", L"A\r\nB\r\nc", false},
    {"a line typed on while the other side adds after it", L"x\r\nb1", L"x\r\nb1 b2", L"x\r\nb1\r\na1 a2",
     L"x\r\nb1 b2\r\na1 a2", false},
    {"changes far apart", L"1\r\n2\r\n3\r\n4\r\n5\r\n6", L"one\r\n2\r\n3\r\n4\r\n5\r\n6",
     L"1\r\n2\r\n3\r\n4\r\n5\r\nsix", L"one\r\n2\r\n3\r\n4\r\n5\r\nsix", false},
    // The same lines changed on both: ours stays, and it is a conflict.
    {"the same line changed on both", L"a\r\nb\r\nc", L"a\r\nours\r\nc", L"a\r\ntheirs\r\nc", L"a\r\nours\r\nc",
     true},
    {"the same last line typed on by both", L"x", L"x ours", L"x theirs", L"x ours", true},
    {"a conflict beside a clean change", L"a\r\nb\r\nc\r\nd", L"a\r\nours\r\nc\r\nd", L"a\r\ntheirs\r\nc\r\nD",
     L"a\r\nours\r\nc\r\nD", true},
    {"an addition inside a changed run", L"a\r\nb\r\nc\r\nd", L"a\r\nB\r\nC\r\nd", L"a\r\nb\r\nnew\r\nc\r\nd",
     L"a\r\nB\r\nC\r\nd", true},
    // Deletes against edits.
    {"ours deleted the line theirs changed", L"a\r\nb\r\nc", L"a\r\nc", L"a\r\nB\r\nc", L"a\r\nc", true},
    {"theirs deleted the line ours changed", L"a\r\nb\r\nc", L"a\r\nB\r\nc", L"a\r\nc", L"a\r\nB\r\nc", true},
    {"a delete and an edit elsewhere", L"a\r\nb\r\nc\r\nd", L"a\r\nc\r\nd", L"a\r\nb\r\nc\r\nD", L"a\r\nc\r\nD",
     false},
    {"both deleted the same line", L"a\r\nb\r\nc", L"a\r\nc", L"a\r\nc", L"a\r\nc", false},
    // An empty base: two new texts.
    {"empty base, only ours", L"", L"ours", L"", L"ours", false},
    {"empty base, both wrote", L"", L"ours\r\n", L"theirs\r\n", L"theirs\r\nours\r\n", false},
    {"empty base, both wrote without line ends", L"", L"ours", L"theirs", L"theirs\r\nours", false},
    {"empty base, the same text on both", L"", L"same\r\ntext", L"same\r\ntext", L"same\r\ntext", false},
    // Identical changes on both sides.
    {"the same change on both", L"a\r\nb\r\nc", L"a\r\nB\r\nc\r\nd", L"a\r\nB\r\nc\r\nd", L"a\r\nB\r\nc\r\nd", false},
    {"the same change on both, and one more of ours", L"a\r\nb\r\nc\r\nd", L"a\r\nB\r\nc\r\nD",
     L"a\r\nB\r\nc\r\nd", L"a\r\nB\r\nc\r\nD", false},
    // Line ends: their form is no change of a line, and the side that
    // changed one is taken; a last line with or without an end.
    {"theirs wrote LF, ours added a line", L"a\r\nb\r\nc", L"a\r\nb\r\nc\r\nours", L"a\nb\ntheirs\nc",
     L"a\nb\ntheirs\nc\r\nours", false},
    {"theirs added the last line end", L"a\r\nb", L"A\r\nb", L"a\r\nb\r\n", L"A\r\nb\r\n", false},
    {"theirs took the last line end away", L"a\r\nb\r\n", L"A\r\nb\r\n", L"a\r\nb", L"A\r\nb", false},
    {"CR alone ends a line", L"a\rb\rc", L"A\rb\rc", L"a\rb\rC", L"A\rb\rC", false},
    {"a line that differs only in its end is no conflict", L"a\r\nb\r\n", L"a\nB\r\n", L"a\r\nb\n", L"a\nB\r\n",
     false},
    // UTF-16 beyond one unit per character.
    {"accents and an emoji", L"caf\x00e9\r\n\xd83d\xde00\r\n", L"Caf\x00e9\r\n\xd83d\xde00\r\n",
     L"caf\x00e9\r\n\xd83d\xde00 \x044f\r\n", L"Caf\x00e9\r\n\xd83d\xde00 \x044f\r\n", false},
};

TEST(LineMergeCases, TableOfThreeWayMerges)
{
    for (const MergeRow& row : mergeRows) {
        Merged merged = merge(row.base, row.ours, row.theirs);
        EXPECT_EQ(merged.text, std::wstring(row.merged)) << row.label;
        EXPECT_EQ(merged.conflict, row.conflict) << row.label;
    }
}

// Each side's text merged with itself unchanged is each side's text: the
// table again, with the sides swapped where ours is unchanged.
TEST(LineMergeCases, EitherSideAloneComesThroughWhole)
{
    for (const MergeRow& row : mergeRows) {
        EXPECT_EQ(merge(row.base, row.base, row.theirs).text, std::wstring(row.theirs)) << row.label;
        EXPECT_EQ(merge(row.base, row.ours, row.base).text, std::wstring(row.ours)) << row.label;
        EXPECT_FALSE(merge(row.base, row.base, row.theirs).conflict) << row.label;
    }
}

struct MarkRow {
    const char* label;
    const wchar_t* base;
    const wchar_t* ours;
    const wchar_t* theirs;
    int mark;       // in ours
    int mappedMark; // in the merged text
};

const MarkRow markRows[] = {
    {"caret after lines theirs added above", L"a\r\nb", L"a\r\nbc", L"x\r\na\r\nb", 6, 8},
    {"caret on a line of ours below a change of theirs", L"a\r\nb\r\nc", L"a\r\nb\r\ncd", L"A long\r\nb\r\nc", 8, 13},
    {"caret at the end, theirs added below", L"a", L"a b", L"a\r\nt", 3, 3},
    {"caret after the last line end stays after it", L"a\r\n", L"a\r\n", L"a\r\nt", 3, 3},
    {"caret at the start of a line theirs changed", L"a\r\nb\r\nc", L"a\r\nb\r\nc!", L"a\r\nbbb\r\nc", 3, 3},
    {"caret inside a line theirs changed goes after it", L"a\r\nbc\r\nd", L"a\r\nbc\r\nd!", L"a\r\nbXc\r\nd", 4, 6},
    {"caret on a line theirs deleted", L"a\r\nb\r\nc", L"a\r\nb\r\nc!", L"a\r\nc", 4, 3},
    {"caret after both added at one place", L"a\r\n", L"a\r\nours", L"a\r\ntheirs", 7, 15},
    {"caret before a line theirs added lines above", L"a\r\nb", L"a\r\nb!", L"x\r\na\r\nb", 0, 3},
};

TEST(LineMergeMarks, TableOfCaretPlaces)
{
    for (const MarkRow& row : markRows) {
        // A selection's two ends, both at the caret.
        int marks[2] = {row.mark, row.mark};
        Merged merged = merge(row.base, row.ours, row.theirs, marks, 2);
        EXPECT_FALSE(merged.conflict) << row.label;
        EXPECT_EQ(marks[0], row.mappedMark) << row.label;
        EXPECT_EQ(marks[1], row.mappedMark) << row.label;
    }
}

std::wstring numberedLines(int from, int count, int width)
{
    std::wstring text;
    for (int i = from; i < from + count; i++) {
        std::wstring line = std::to_wstring(i);
        line.resize(width, L'.');
        text += line + L"\r\n";
    }
    return text;
}

// More work than the record holds is a conflict with ours whole, never a
// guess: too many lines, too many changes, a merge that would not fit.
TEST(LineMergeLimits, PastTheWorkRecordOursComesBackWhole)
{
    std::wstring shortLines;
    for (int i = 0; i < MERGE_LINES + 1; i++)
        shortLines += L"x\n";
    std::wstring interleaved;
    std::wstring otherInterleaved;
    for (int i = 0; i < 2 * MERGE_EDITS; i++) {
        interleaved += std::to_wstring(i) + L"a\r\n";
        otherInterleaved += std::to_wstring(i) + L"b\r\n";
    }
    std::wstring base = numberedLines(0, 40, 20);
    struct {
        const char* label;
        std::wstring base, ours, theirs;
        int room;
    } rows[] = {
        {"more lines than the record holds", L"", shortLines, L"t", 32767},
        {"more changes than the search may take, against a base", otherInterleaved, interleaved, otherInterleaved + L"z",
         32767},
        {"a merge longer than the room", base, L"ours\r\n" + base, base + L"theirs\r\n", (int)base.size() + 10},
    };
    for (auto& row : rows) {
        int marks[1] = {3};
        Merged merged = merge(row.base, row.ours, row.theirs, marks, 1, row.room);
        EXPECT_TRUE(merged.conflict) << row.label;
        EXPECT_EQ(merged.text, row.ours) << row.label;
        EXPECT_EQ(marks[0], 3) << row.label;
    }
}

// The size the note holds, changed at both ends on both sides.
TEST(LineMergeLimits, LongTextsChangedAtBothEnds)
{
    std::wstring base = numberedLines(0, 780, 40);
    std::wstring ours = L"ours first\r\n" + base.substr(0, base.size() - 42) + L"ours last\r\n";
    std::wstring theirs = base.substr(42) + L"theirs last\r\n";
    Merged merged = merge(base, ours, theirs);
    EXPECT_FALSE(merged.conflict);
    std::wstring expected =
        L"ours first\r\n" + base.substr(42, base.size() - 84) + L"ours last\r\n" + L"theirs last\r\n";
    EXPECT_EQ(merged.text, expected);
}

struct KeptRow {
    const char* label;
    const wchar_t* kept;
    const wchar_t* a;
    const wchar_t* b;
    bool covered;
};

const KeptRow keptRows[] = {
    {"the same text", L"x\r\ny", L"x\r\ny", L"", true},
    {"lines typed on further", L"x b1\r\ny", L"x b1 b2\r\ny b3", L"", true},
    {"a line only in the other text", L"x\r\ny", L"x", L"z\r\ny", true},
    {"empty lines need nothing", L"x\r\n\r\n\r\ny", L"y\r\nx", L"", true},
    {"an empty kept text", L"", L"", L"", true},
    {"a line in neither", L"x\r\nlost words\r\ny", L"x\r\ny", L"x\r\ny\r\nother", false},
    {"a line typed into in its middle", L"abc", L"aXbc", L"", false},
    {"a line cut short", L"x b1 b2", L"x b1", L"x", false},
};

TEST(LineMergeKept, TableOfCopiesBroughtUpToDate)
{
    for (const KeptRow& row : keptRows) {
        std::wstring kept = row.kept, a = row.a, b = row.b;
        EXPECT_EQ(linesKept(&work, kept.c_str(), (int)kept.size(), a.c_str(), (int)a.size(), b.c_str(), (int)b.size()),
                  row.covered)
            << row.label;
    }
}

} // namespace
