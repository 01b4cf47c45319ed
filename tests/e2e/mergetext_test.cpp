// Two writers on one jotlet.txt: when the file and the editor both changed
// since they last agreed, the save merges the file's text into the editor's
// line by line. Changes on different lines come together with no copy;
// lines changed on both sides keep the editor's version and the file's text
// in one kept copy per run of conflicts.
#include "harness.h"
#include "pinned.h"

#include <algorithm>

namespace {

class MergeText : public NoteTest {
protected:
    void tick() { EXPECT_EQ(sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0); }

    void typeAt(int position, const std::string& keys)
    {
        if (position < 0)
            position = GetWindowTextLengthW(editor());
        SendMessageW(editor(), EM_SETSEL, position, position);
        for (char c : keys)
            SendMessageW(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    }

    std::pair<int, int> selection()
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return {(int)start, (int)end};
    }
};

struct CleanCase {
    const char* name;
    const char* stored;
    int typedAt; // -1: at the end
    const char* typed;
    const char* outside; // the file's bytes, as another note or editor wrote them
    bool outsideZero;    // and a zero after them, as the note writes
    const char* merged;
    int caret; // in the merged text: after the same typed characters
};

const CleanCase CLEAN_CASES[] = {
    {"typed at the end, a line changed above", "first\r\nsecond\r\nthird", -1, " typed",
     "FIRST\r\nsecond\r\nthird", false, "FIRST\r\nsecond\r\nthird typed", 26},
    {"typed at the start, a line added at the end", "first\r\nsecond", 0, "new ", "first\r\nsecond\r\nadded there",
     true, "new first\r\nsecond\r\nadded there", 4},
    {"both added lines at the end", "memo\r\n", -1, "ours", "memo\r\ntheirs\r\n", true, "memo\r\ntheirs\r\nours", 18},
    {"a line deleted there, one typed on here", "one\r\ntwo\r\nthree", 3, " more", "one\r\ntwo", false,
     "one more\r\ntwo", 8},
};

TEST_F(MergeText, ChangesOnDifferentLinesMergeWithNoCopy)
{
    for (const CleanCase& c : CLEAN_CASES) {
        SCOPED_TRACE(c.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), c.stored));
        start();
        typeAt(c.typedAt, c.typed);
        const std::string ours = textOf(editor());
        ASSERT_TRUE(writeFileBytes(textPath(), c.outsideZero ? withZero(c.outside) : std::string(c.outside)));
        tick();
        EXPECT_EQ(textOf(editor()), c.merged);
        EXPECT_EQ(readFileBytes(textPath()), withZero(c.merged));
        EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*-*.txt").empty()) << "nothing is kept";
        EXPECT_EQ(selection(), std::make_pair(c.caret, c.caret));

        // The merge is one step back: the editor's own text.
        SendMessageW(editor(), WM_UNDO, 0, 0);
        EXPECT_EQ(textOf(editor()), ours);
        EXPECT_NE(stop(), 0);
        unload();
    }
}

TEST_F(MergeText, ConflictsKeepOneCopyBroughtUpToDate)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "shared\r\nline\r\nend"));
    start();
    typeAt(12, " A1");
    ASSERT_TRUE(writeFileBytes(textPath(), withZero("top\r\nshared\r\nline B1\r\nend")));
    tick();
    std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), withZero("top\r\nshared\r\nline B1\r\nend"));
    // Where both changed a line the editor's stays; the rest is merged.
    EXPECT_EQ(textOf(editor()), "top\r\nshared\r\nline A1\r\nend");
    EXPECT_EQ(readFileBytes(textPath()), withZero("top\r\nshared\r\nline A1\r\nend"));

    // The other side types on in its line: the same copy, brought up to date.
    typeAt(20, " A2");
    ASSERT_TRUE(writeFileBytes(textPath(), withZero("top\r\nshared\r\nline B1 B2\r\nend")));
    tick();
    EXPECT_EQ(keptFiles(pluginFolder, "outside"), kept);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), withZero("top\r\nshared\r\nline B1 B2\r\nend"));
    EXPECT_EQ(readFileBytes(textPath()), withZero("top\r\nshared\r\nline A1 A2\r\nend"));

    // A text that no longer holds the copy's words gets a copy of its own:
    // the first is never written over with less.
    typeAt(23, " A3");
    ASSERT_TRUE(writeFileBytes(textPath(), withZero("top\r\nshared\r\nsomething else\r\nend")));
    tick();
    std::vector<std::string> both = keptFiles(pluginFolder, "outside");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), withZero("top\r\nshared\r\nline B1 B2\r\nend"));
    for (const std::string& name : both)
        if (name != kept[0])
            EXPECT_EQ(readFileBytes(pluginFolder + name), withZero("top\r\nshared\r\nsomething else\r\nend"));
    EXPECT_EQ(readFileBytes(textPath()), withZero("top\r\nshared\r\nline A1 A2 A3\r\nend"));
    EXPECT_EQ(filesMatching(pluginFolder, "jotlet-*-*.txt").size(), 2u) << "no other copy";
    EXPECT_NE(stop(), 0);
}

// A file the note could not take whole (a zero inside, invalid UTF-8) is
// not merged: it is kept as it is, and the editor's text is saved.
TEST_F(MergeText, AFileNotTakenWholeIsKeptNotMerged)
{
    const std::string outside[] = {std::string("memo\r\nzero\0inside\r\nmore", 24),
                                   "\xEF\xBB\xBF" "memo\r\nbad \xC3\x28 UTF-8\r\n"};
    for (const std::string& bytes : outside) {
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), "memo\r\nend"));
        start();
        typeAt(-1, " typed");
        ASSERT_TRUE(writeFileBytes(textPath(), bytes));
        tick();
        EXPECT_EQ(textOf(editor()), "memo\r\nend typed");
        EXPECT_EQ(readFileBytes(textPath()), withZero("memo\r\nend typed"));
        std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), bytes);
        EXPECT_NE(stop(), 0);
        unload();
    }
}

// The file's form stays: a UTF-8 file merged with typing is UTF-8 still.
TEST_F(MergeText, MergesTextInAnyScript)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "\xEF\xBB\xBF" "caf\xC3\xA9\r\nlist"));
    start();
    typeAt(-1, " ok");
    ASSERT_TRUE(writeFileBytes(textPath(), "\xEF\xBB\xBF" "caf\xC3\xA9 \xD0\xAF\r\nlist"));
    tick();
    EXPECT_EQ(wideTextOf(editor()), L"caf\x00e9 \x042f\r\nlist ok");
    EXPECT_EQ(readFileBytes(textPath()), withZero("\xEF\xBB\xBF" "caf\xC3\xA9 \xD0\xAF\r\nlist ok"));
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*-*.txt").empty());
    EXPECT_NE(stop(), 0);
}

} // namespace
