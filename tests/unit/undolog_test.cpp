// The undo log on its own: where two texts differ, which changes join a
// step, and the fixed buffer that drops its oldest steps. Each table row is
// one case.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/undolog.h"

namespace {

// One findChange case: the two texts, the caret after the change (-1 in the rows labelled as
// having no caret), and the expected position, removed count and inserted count in wchar_t units.
struct ChangeRow {
    const char* label;
    std::wstring before;
    std::wstring after;
    int caret;
    int position, removed, inserted;
};

// Where a run of one letter makes the place ambiguous, the caret decides it. For L"hello" to
// L"helllo" the common head is "hell" and the common tail "llo", so the l could sit at 2, 3 or 4;
// caret 3 puts it at 3-1=2. The surrogate rows expect counts of 2 per pair, so they assume 16-bit
// wchar_t, and a change inside a pair is widened to the whole pair.
const ChangeRow changeRows[] = {
    {"typed at the end", L"abc", L"abcd", 4, 3, 0, 1},
    {"typed at the start", L"abc", L"xabc", 1, 0, 0, 1},
    {"typed into a run of the same letter, where the caret is", L"hello", L"helllo", 3, 2, 0, 1},
    {"the same without a caret: as early as can be", L"hello", L"helllo", -1, 2, 0, 1},
    {"Backspace in a run of the same letter", L"helllo", L"hello", 2, 2, 1, 0},
    {"Delete in a run of the same letter", L"helllo", L"hello", 3, 3, 1, 0},
    {"a replaced selection", L"one two three", L"one 2 three", 5, 4, 3, 1},
    {"a paste", L"ab", L"aXYZb", 4, 1, 0, 3},
    {"Enter", L"ab", L"a\r\nb", 3, 1, 0, 2},
    {"everything replaced", L"old", L"new!", 4, 0, 3, 4},
    {"everything removed", L"text", L"", 0, 0, 4, 0},
    {"from nothing", L"", L"text", 4, 0, 0, 4},
    {"no change", L"same", L"same", 2, 2, 0, 0},
    {"a long text changed in its middle", L"The quick brown fox jumps over the lazy dog",
     L"The quick brown cat jumps over the lazy dog", 19, 16, 3, 3},
    {"a letter typed near the start of a long text", L"abcdefghijklmnopqrstuvwxyz", L"abcXdefghijklmnopqrstuvwxyz", 4,
     3, 0, 1},
    {"a letter typed near the end of a long text, no caret", L"0123456789abcdef", L"0123456789abXcdef", -1, 12, 0, 1},
    {"a pair for a pair with the same first half", L"a\U0001F600b", L"a\U0001F601b", 3, 1, 2, 2},
    {"a pair for a pair with the same second half", L"a\U0001F600b", L"a\U0001F200b", 3, 1, 2, 2},
    {"the second half after a lone first half", L"a\xD83D", L"a\U0001F600", 3, 2, 0, 1},
    {"a pair typed before another pair", L"\U0001F600", L"\U0001F600\U0001F600", 2, 0, 0, 2},
    {"a pair removed between two pairs", L"\U0001F600\U0001F601\U0001F600", L"\U0001F600\U0001F600", 2, 2, 2, 0},
};

// Runs the body below once per row of changeRows.
class UndoChange : public ::testing::TestWithParam<ChangeRow> { };

TEST_P(UndoChange, IsFoundFromTheCommonHeadAndTail)
{
    const ChangeRow& row = GetParam();
    // The caret is passed through unchanged, so the -1 rows exercise the no-caret rule.
    TextChange change =
        findChange(row.before.data(), (int)row.before.size(), row.after.data(), (int)row.after.size(), row.caret);
    EXPECT_EQ(change.position, row.position);
    EXPECT_EQ(change.removed, row.removed);
    EXPECT_EQ(change.inserted, row.inserted);
    // Applying the change to the text before gives the text after.
    std::wstring made = row.before.substr(0, change.position) + row.after.substr(change.position, change.inserted) +
        row.before.substr(change.position + change.removed);
    EXPECT_EQ(made, row.after);
}

// Tests are named by row index; the labels hold spaces and punctuation that test names cannot
// carry.
INSTANTIATE_TEST_SUITE_P(Steps, UndoChange, ::testing::ValuesIn(changeRows),
                         [](const ::testing::TestParamInfo<ChangeRow>& info) { return std::to_string(info.index); });

// One joinsStep case: the last step's input kind, position, removed count, inserted text and open
// flag, then the new change and whether it should join that step.
struct JoinRow {
    const char* label;
    int lastInput;
    int lastPosition, lastRemoved;
    std::wstring lastInserted;
    bool lastOpen;
    int input;
    int position, removed;
    std::wstring inserted;
    bool joins;
};

// As the rows show, typing joins only at the end of the last open insert with nothing removed.
// Spaces and a line break join the word before them, but a letter after them, or a space after
// Enter, starts a new step. UNDO_OTHER never joins. Backspace joins one unit before the last
// position (5 then 4), Delete at the same position, and never with each other.
const JoinRow joinRows[] = {
    {"a letter after a letter", UNDO_TYPING, 0, 0, L"hel", true, UNDO_TYPING, 3, 0, L"l", true},
    {"the space after a word", UNDO_TYPING, 0, 0, L"hello", true, UNDO_TYPING, 5, 0, L" ", true},
    {"a second space", UNDO_TYPING, 0, 0, L"hello ", true, UNDO_TYPING, 6, 0, L" ", true},
    {"a letter after the space", UNDO_TYPING, 0, 0, L"hello ", true, UNDO_TYPING, 6, 0, L"w", false},
    {"Enter after a word", UNDO_TYPING, 0, 0, L"hello", true, UNDO_TYPING, 5, 0, L"\r\n", true},
    {"a letter after Enter", UNDO_TYPING, 0, 0, L"hello\r\n", true, UNDO_TYPING, 7, 0, L"w", false},
    {"a space after Enter", UNDO_TYPING, 0, 0, L"hello\r\n", true, UNDO_TYPING, 7, 0, L" ", false},
    {"a letter elsewhere", UNDO_TYPING, 0, 0, L"hel", true, UNDO_TYPING, 1, 0, L"l", false},
    {"a letter after the caret moved", UNDO_TYPING, 0, 0, L"hel", false, UNDO_TYPING, 3, 0, L"l", false},
    {"typing over a selection", UNDO_TYPING, 0, 0, L"hel", true, UNDO_TYPING, 3, 2, L"l", false},
    {"typing after typing over a selection", UNDO_TYPING, 4, 3, L"n", true, UNDO_TYPING, 5, 0, L"e", true},
    {"a pair's second half", UNDO_TYPING, 0, 0, L"a\xD83D", true, UNDO_TYPING, 2, 0, L"\xDE00", true},
    {"a paste after typing", UNDO_TYPING, 0, 0, L"hel", true, UNDO_OTHER, 3, 0, L"lo", false},
    {"a paste after a paste", UNDO_OTHER, 0, 0, L"hel", true, UNDO_OTHER, 3, 0, L"lo", false},
    {"Backspace after Backspace", UNDO_BACKSPACE, 5, 1, L"", true, UNDO_BACKSPACE, 4, 1, L"", true},
    {"Backspace elsewhere", UNDO_BACKSPACE, 5, 1, L"", true, UNDO_BACKSPACE, 2, 1, L"", false},
    {"Backspace after typing", UNDO_TYPING, 0, 0, L"hel", true, UNDO_BACKSPACE, 2, 1, L"", false},
    {"Delete after Delete", UNDO_DELETE, 5, 1, L"", true, UNDO_DELETE, 5, 1, L"", true},
    {"Delete after Backspace", UNDO_BACKSPACE, 5, 1, L"", true, UNDO_DELETE, 5, 1, L"", false},
    {"Delete elsewhere", UNDO_DELETE, 5, 1, L"", true, UNDO_DELETE, 4, 1, L"", false},
};

class UndoJoin : public ::testing::TestWithParam<JoinRow> { };

TEST_P(UndoJoin, FollowsTheStepsAUserTakes)
{
    const JoinRow& row = GetParam();
    // The step's inserted count is taken from the text's length, so it matches the pointer passed
    // below; the fourth field is left 0.
    UndoStep last = {row.lastPosition, row.lastRemoved, (int)row.lastInserted.size(), 0, row.lastInput, row.lastOpen};
    TextChange change = {row.position, row.removed, (int)row.inserted.size()};
    EXPECT_EQ(joinsStep(last, row.lastInserted.data(), change, row.input, row.inserted.data()), row.joins);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoJoin, ::testing::ValuesIn(joinRows),
                         [](const ::testing::TestParamInfo<JoinRow>& info) { return std::to_string(info.index); });

// A text and its log, changed as the editor would change it.
class Editing {
public:
    // The log lives on the heap and is cleared before any change is recorded into it.
    Editing()
        : log_(new UndoLog())
    {
        clearUndoLog(log_.get());
    }

    void change(const std::wstring& after, int caret, int input)
    {
        // Compares the current text with the new one, using the caret to place an ambiguous
        // change.
        TextChange found = findChange(text.data(), (int)text.size(), after.data(), (int)after.size(), caret);
        // An unchanged text records nothing, so no empty step reaches the log.
        if (found.removed == 0 && found.inserted == 0)
            return;
        // The removed units are read from the old text and the inserted from the new, both at the
        // change's position, so this must run before text is replaced.
        recordChange(log_.get(), found, input, text.data() + found.position, after.data() + found.position);
        text = after;
    }
    // Each unit as a key of its own, as the editor takes them, but Enter
    // adds its line break whole.
    void type(const std::wstring& units)
    {
        // Each unit is sent as its own change with the caret at the new end, so each half of a
        // surrogate pair arrives separately.
        for (size_t i = 0; i < units.size(); i++) {
            // A "\r\n" pair is taken as one key of two units; any other unit, a lone '\r'
            // included, is one.
            size_t length = units.compare(i, 2, L"\r\n") == 0 ? 2 : 1;
            change(text + units.substr(i, length), (int)(text.size() + length), UNDO_TYPING);
            // Skips the second unit of a line break; the loop's own increment adds the other one.
            i += length - 1;
        }
    }
    bool undo() { return take(true); }
    bool redo() { return take(false); }
    // Undo puts back the removed units in place of the inserted; redo the other way.
    bool take(bool undo)
    {
        // A null step means there is nothing left to undo or redo, and the text is left as it is.
        const UndoStep* step = undo ? stepToUndo(log_.get()) : stepToRedo(log_.get());
        if (!step)
            return false;
        const wchar_t* put = undo ? removedText(log_.get(), *step) : insertedText(log_.get(), *step);
        int putUnits = undo ? step->removed : step->inserted;
        int gone = undo ? step->inserted : step->removed;
        // Keeps the text up to the step's position, puts in putUnits units, then skips the gone
        // units of the current text.
        text = text.substr(0, step->position) + std::wstring(put, putUnits) + text.substr(step->position + gone);
        // The log is marked only after the text has been rebuilt from the step.
        if (undo)
            markUndone(log_.get());
        else
            markRedone(log_.get());
        return true;
    }
    UndoLog& log() { return *log_; }

    std::wstring text;

private:
    std::unique_ptr<UndoLog> log_;
};

struct SequenceRow {
    const char* label;
    std::wstring typed;
    // The text after each of four undos in turn; once nothing is left to undo, the text stays as
    // it was, so trailing entries repeat the last.
    std::wstring afterEachUndo[4];
};

const SequenceRow sequenceRows[] = {
    {"words", L"one two three", {L"one two ", L"one ", L"", L""}},
    {"lines", L"one\r\ntwo\r\n", {L"one\r\n", L"", L"", L""}},
    {"spaces after a word belong to it", L"one   two", {L"one   ", L"", L"", L""}},
    {"a surrogate pair is one character", L"a \U0001F600\U0001F600 b", {L"a \U0001F600\U0001F600 ", L"a ", L"", L""}},
};

class UndoSequence : public ::testing::TestWithParam<SequenceRow> { };

TEST_P(UndoSequence, UndoesAWordAtATimeAndRedoesThemAll)
{
    const SequenceRow& row = GetParam();
    Editing editing;
    // Typed one unit at a time, so the joining rules alone decide the steps.
    editing.type(row.typed);
    ASSERT_EQ(editing.text, row.typed);
    for (const std::wstring& expected : row.afterEachUndo) {
        editing.undo();
        EXPECT_EQ(editing.text, expected);
    }
    // Redo until the log has nothing more to redo.
    while (editing.redo()) {
    }
    EXPECT_EQ(editing.text, row.typed);
}

INSTANTIATE_TEST_SUITE_P(Steps, UndoSequence, ::testing::ValuesIn(sequenceRows),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) { return std::to_string(info.index); });

TEST(UndoLog, BackspaceAndDeleteRunsAreOneStepEach)
{
    Editing editing;
    // One UNDO_OTHER step, then two Backspaces at 5 and 4 that join, then two Deletes at 0 that
    // join.
    editing.change(L"abcdef", 6, UNDO_OTHER);
    editing.change(L"abcde", 5, UNDO_BACKSPACE);
    editing.change(L"abcd", 4, UNDO_BACKSPACE);
    editing.change(L"bcd", 0, UNDO_DELETE);
    editing.change(L"cd", 0, UNDO_DELETE);
    // The first undo puts back "ab", the second "ef", the third removes the whole first insert.
    EXPECT_TRUE(editing.undo());
    EXPECT_EQ(editing.text, L"abcd");
    EXPECT_TRUE(editing.undo());
    EXPECT_EQ(editing.text, L"abcdef");
    EXPECT_TRUE(editing.undo());
    EXPECT_EQ(editing.text, L"");
    EXPECT_FALSE(editing.undo());
}

TEST(UndoLog, ANewChangeDropsWhatCouldBeDoneAgain)
{
    Editing editing;
    editing.type(L"one two ");
    editing.undo();
    // Recording a step after an undo drops the undone "two " step, so redo finds nothing.
    editing.type(L"2");
    EXPECT_FALSE(editing.redo());
    EXPECT_EQ(editing.text, L"one 2");
    editing.undo();
    EXPECT_EQ(editing.text, L"one ");
    editing.undo();
    EXPECT_EQ(editing.text, L"");
}

TEST(UndoLog, KeepsTheLastStepsAndDropsTheOldest)
{
    Editing editing;
    // Each UNDO_OTHER change is its own step, so the log receives UNDO_STEPS + 50 steps.
    for (int i = 0; i < UNDO_STEPS + 50; i++)
        editing.change(editing.text + L"w" + std::to_wstring(i) + L" ", -1, UNDO_OTHER);
    EXPECT_EQ(editing.log().count, UNDO_STEPS);
    int undone = 0;
    while (editing.undo())
        undone++;
    EXPECT_EQ(undone, UNDO_STEPS);
    std::wstring first50;
    for (int i = 0; i < 50; i++)
        first50 += L"w" + std::to_wstring(i) + L" ";
    // The first 50 words were in the dropped steps, so undoing everything still leaves them.
    EXPECT_EQ(editing.text, first50);
}

TEST(UndoLog, LargeChangesDropOldStepsToMakeRoomAndNeverPassTheBuffer)
{
    Editing editing;
    const std::wstring block(20000, L'x');
    // Each round inserts then removes 20000 units, and textUsed must stay within the buffer after
    // every change.
    for (int i = 0; i < 8; i++) {
        editing.change(editing.text + block, -1, UNDO_OTHER);
        EXPECT_LE(editing.log().textUsed, UNDO_TEXT_UNITS);
        editing.change(L"", 0, UNDO_OTHER);
        EXPECT_LE(editing.log().textUsed, UNDO_TEXT_UNITS);
    }
    // A whole text removed and another inserted still fits on its own.
    editing.change(std::wstring(32767, L'a'), -1, UNDO_OTHER);
    // This step removes 32767 units and inserts 32767; a count of 1 means the earlier step that
    // inserted the 'a's was dropped to make room.
    editing.change(std::wstring(32767, L'b'), -1, UNDO_OTHER);
    EXPECT_EQ(editing.log().count, 1);
    EXPECT_TRUE(editing.undo());
    EXPECT_EQ(editing.text, std::wstring(32767, L'a'));
    EXPECT_FALSE(editing.undo());
    // Larger than the whole buffer: the log starts again.
    const std::wstring huge(UNDO_TEXT_UNITS + 1, L'h');
    // This step removes the 32767 'b's and inserts UNDO_TEXT_UNITS + 1 units, and a count of 0
    // means the log is emptied rather than left holding a partial step.
    editing.change(huge, -1, UNDO_OTHER);
    EXPECT_EQ(editing.log().count, 0);
}

} // namespace
