// Undo and redo in the editor as a user makes them: keys, typing and
// pastes through the X server, the steps they take back one at a time, the
// log's fixed size, Word Wrap, Reload, the editor's context menu, and text
// in every script. Runs in code page 1252 here, and in 932 in
// tests/codepage/run-code-page-932.sh.
#include "harness.h"
#include "pinned.h"
#include "note_support.h"
#include "realinput.h"

#include <string>
#include <vector>

namespace {

// The log's size, as the plugin names it.

bool hasLoneSurrogate(const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); i++) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]))
            i++;
        else if (IS_HIGH_SURROGATE(text[i]) || IS_LOW_SURROGATE(text[i]))
            return true;
    }
    return false;
}

class Undo : public NoteTest {
protected:
    void startWith(const std::wstring& text)
    {
        ASSERT_TRUE(writeFileBytes(textPath(), utf8Stored(text)));
        start();
        ASSERT_EQ(wideTextOf(editor()), text);
        SetForegroundWindow(note());
        SetFocus(editor());
        select((int)text.size(), (int)text.size());
    }

    static std::string utf8Stored(const std::wstring& text)
    {
        std::string utf8(text.size() * 4 + 3, '\0');
        int bytes =
            WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &utf8[3], (int)utf8.size() - 3, NULL, NULL);
        utf8.resize(3 + (bytes > 0 ? bytes : 0));
        utf8.replace(0, 3, "\xEF\xBB\xBF");
        return utf8 + std::string(1, '\0');
    }

    void select(int start, int end)
    {
        SendMessageW(editor(), EM_SETSEL, start, end);
        pumpMessages();
    }

    std::pair<int, int> selection()
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        return {(int)start, (int)end};
    }

    // Keys and typing through the X server, then what they left queued.
    void keys(const std::vector<std::string>& args)
    {
        ASSERT_EQ(xdotool(args), "");
        pumpFor(150);
    }

    std::wstring text() { return wideTextOf(editor()); }
};

// ---- edit sequences made as a user makes them ----

// One action: "type:TEXT", "key:KEYS" (xdotool's names), "select:A,B",
// "clip:TEXT" (the clipboard, as another program's copy leaves it).
struct SequenceRow {
    const char* name;
    std::wstring initial;
    std::vector<std::string> actions;
    std::wstring made;
    // After each Ctrl+Z, then the selection after the first.
    std::vector<std::wstring> afterUndo;
    std::pair<int, int> firstUndoSelection;
    // After each redo key, which is Ctrl+Y or Ctrl+Shift+Z.
    const char* redoKey;
    std::vector<std::wstring> afterRedo;
};

const SequenceRow SEQUENCES[] = {
    {"words typed in one go undo a word at a time",
     L"",
     {"type:one two three"},
     L"one two three",
     {L"one two ", L"one ", L"", L""},
     {8, 8},
     "ctrl+y",
     {L"one ", L"one two ", L"one two three", L"one two three"}},
    {"a word with its spaces, and Enter, end a step",
     L"",
     {"type:all  well", "key:Return", "type:next"},
     L"all  well\r\nnext",
     {L"all  well\r\n", L"all  ", L""},
     {11, 11},
     "ctrl+shift+z",
     {L"all  ", L"all  well\r\n", L"all  well\r\nnext"}},
    {"the caret moving ends a step",
     L"",
     {"type:abc", "key:Left", "key:Right", "type:def"},
     L"abcdef",
     {L"abc", L""},
     {3, 3},
     "ctrl+y",
     {L"abc", L"abcdef"}},
    {"a paste is one step",
     L"ab ",
     {"type:word ", "clip:X Y Z", "key:ctrl+v"},
     L"ab word X Y Z",
     {L"ab word ", L"ab ", L"ab "},
     {8, 8},
     "ctrl+y",
     {L"ab word ", L"ab word X Y Z"}},
    {"a cut is one step",
     L"one two three",
     {"select:4,8", "key:ctrl+x"},
     L"one three",
     {L"one two three"},
     {4, 8},
     "ctrl+shift+z",
     {L"one three"}},
    {"a replaced selection is one step",
     L"one two three",
     {"select:4,7", "type:2"},
     L"one 2 three",
     {L"one two three"},
     {4, 7},
     "ctrl+y",
     {L"one 2 three"}},
    {"Ctrl+A then typing replaces the whole text in one step",
     L"old text",
     {"key:ctrl+a", "type:new"},
     L"new",
     {L"old text"},
     // The whole memo back: the caret at its end, nothing selected.
     {8, 8},
     "ctrl+y",
     {L"new"}},
    {"a run of Backspace is one step",
     L"one two",
     {"key:BackSpace BackSpace BackSpace"},
     L"one ",
     {L"one two"},
     {4, 7},
     "ctrl+y",
     {L"one "}},
    {"a run of Delete is one step",
     L"one two",
     {"select:0,0", "key:Delete Delete Delete Delete"},
     L"two",
     {L"one two"},
     {0, 4},
     "ctrl+y",
     {L"two"}},
    {"Delete on a selection is a step of its own",
     L"one two three",
     {"select:4,8", "key:Delete", "key:Delete Delete"},
     L"one ree",
     {L"one three", L"one two three"},
     {4, 6},
     "ctrl+y",
     {L"one three", L"one ree"}},
    {"Alt+Backspace takes a step back as Ctrl+Z does",
     L"",
     {"type:one two", "key:alt+BackSpace"},
     L"one ",
     {L""},
     {0, 0},
     "ctrl+y",
     {L"one ", L"one two"}},
    {"a new change after an undo drops what could be redone",
     L"",
     {"type:one two", "key:ctrl+z", "type:X"},
     L"one X",
     {L"one ", L""},
     {4, 4},
     "ctrl+y",
     {L"one ", L"one X", L"one X"}},
};

class UndoSequence : public Undo, public ::testing::WithParamInterface<SequenceRow> {
protected:
    void act(const std::string& action)
    {
        size_t colon = action.find(':');
        std::string kind = action.substr(0, colon);
        std::string value = action.substr(colon + 1);
        if (kind == "type") {
            keys({"type", value});
        } else if (kind == "key") {
            std::vector<std::string> args = {"key"};
            for (size_t at = 0; at < value.size();) {
                size_t space = value.find(' ', at);
                if (space == std::string::npos)
                    space = value.size();
                args.push_back(value.substr(at, space - at));
                at = space + 1;
            }
            keys(args);
        } else if (kind == "select") {
            select(std::stoi(value), std::stoi(value.substr(value.find(',') + 1)));
        } else if (kind == "clip") {
            ASSERT_TRUE(putTextOnClipboard(value));
        } else {
            FAIL() << "unknown action " << action;
        }
    }
};

TEST_P(UndoSequence, TakesBackAndRedoesTheStepsAUserTakes)
{
    const SequenceRow& row = GetParam();
    startWith(row.initial);
    for (const std::string& action : row.actions)
        act(action);
    ASSERT_EQ(text(), row.made);
    for (size_t k = 0; k < row.afterUndo.size(); k++) {
        keys({"key", "ctrl+z"});
        EXPECT_EQ(text(), row.afterUndo[k]) << "after " << k + 1 << " undo(s)";
        if (k == 0)
            EXPECT_EQ(selection(), row.firstUndoSelection) << "the undone text is selected, unless it is all of it";
    }
    for (size_t k = 0; k < row.afterRedo.size(); k++) {
        keys({"key", row.redoKey});
        EXPECT_EQ(text(), row.afterRedo[k]) << "after " << k + 1 << " redo(s)";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, UndoSequence, ::testing::ValuesIn(SEQUENCES),
                         [](const ::testing::TestParamInfo<SequenceRow>& info) { return std::to_string(info.index); });

// ---- the log's size ----

TEST_F(Undo, ManyStepsKeepTheLastHundredAndTheTextStaysWhole)
{
    startWith(L"");
    std::vector<std::wstring> texts = {L""};
    for (int i = 0; i < UNDO_STEPS + 50; i++) {
        std::wstring word = L"w" + std::to_wstring(i) + L" ";
        SendMessageW(editor(), EM_REPLACESEL, TRUE, (LPARAM)word.c_str());
        texts.push_back(text());
    }
    int undone = 0;
    while (SendMessageW(editor(), EM_CANUNDO, 0, 0)) {
        ASSERT_TRUE(SendMessageW(editor(), EM_UNDO, 0, 0));
        undone++;
        ASSERT_EQ(text(), texts[texts.size() - 1 - undone]) << "after " << undone << " undo(s)";
    }
    EXPECT_EQ(undone, UNDO_STEPS);
    EXPECT_FALSE(SendMessageW(editor(), EM_UNDO, 0, 0)) << "nothing left to undo";
    EXPECT_EQ(text(), texts[50]);
    keys({"key", "--repeat", std::to_string(UNDO_STEPS + 5), "--delay", "1", "ctrl+y"});
    EXPECT_EQ(text(), texts.back());
}

TEST_F(Undo, FortyKilobytesOfPastingAndCuttingStepBackThroughEveryText)
{
    // A thousand units in every script, a surrogate pair among them.
    std::wstring chunk;
    while (chunk.size() < 1000)
        chunk += L"Fünf 日本語 Привет 😀 ";
    chunk.resize(1000);
    if (IS_HIGH_SURROGATE(chunk.back()))
        chunk.back() = L'.';
    startWith(L"");
    ASSERT_TRUE(putWideTextOnClipboard(chunk));
    std::vector<std::wstring> texts = {text()};
    size_t pasted = 0;
    for (int i = 0; pasted < 40 * 1024; i++) {
        int end = GetWindowTextLengthW(editor());
        select(end, end);
        SendMessageW(editor(), WM_PASTE, 0, 0);
        pasted += chunk.size();
        texts.push_back(text());
        if (i % 4 == 3) {
            select(1000, 4000);
            SendMessageW(editor(), WM_CUT, 0, 0);
            texts.push_back(text());
            ASSERT_TRUE(putWideTextOnClipboard(chunk));
        }
    }
    ASSERT_GT(texts.back().size(), 5000u);
    int undone = 0;
    while (SendMessageW(editor(), EM_UNDO, 0, 0)) {
        undone++;
        const std::wstring& expected = texts[texts.size() - 1 - undone];
        ASSERT_TRUE(text() == expected) << "after " << undone << " undo(s): " << text().size() << " units, expected "
                                        << expected.size();
        ASSERT_FALSE(hasLoneSurrogate(text()));
    }
    // The oldest steps made room for the later ones: 65,536 units of
    // removed and inserted text hold fewer than all of them.
    EXPECT_GT(undone, 10);
    EXPECT_LT(undone, (int)texts.size() - 1);
    // Ctrl+Y as the editor receives it.
    for (int i = 0; i < undone; i++)
        SendMessageW(editor(), WM_CHAR, 0x19, 0);
    EXPECT_TRUE(text() == texts.back());
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), utf8Stored(texts.back()));
}

// ---- the log outlives the editor and begins again at a load ----

TEST_F(Undo, WordWrapKeepsTheLog)
{
    startWith(L"");
    keys({"type", "one two three"});
    HWND before = editor();
    broadcast("@JotletWordWrap");
    pumpMessages();
    ASSERT_NE(editor(), before) << "Word Wrap makes a new editor";
    SetForegroundWindow(note());
    SetFocus(editor());
    keys({"key", "ctrl+z"});
    EXPECT_EQ(text(), L"one two ");
    keys({"key", "ctrl+z"});
    EXPECT_EQ(text(), L"one ");
    keys({"key", "ctrl+y"});
    EXPECT_EQ(text(), L"one two ");
}

struct LoadRow {
    const char* name;
    bool reload; // else an outside change the autosave takes in
};

const LoadRow LOADS[] = {{"Reload", true}, {"an outside change", false}};

class UndoLoad : public Undo, public ::testing::WithParamInterface<LoadRow> { };

TEST_P(UndoLoad, TheReplacedTextIsOneStepBack)
{
    startWith(L"file text");
    keys({"type", " more"});
    if (!GetParam().reload) {
        broadcast("@JotletSaveSettings");
        // Another program writes the file later, with a newer time.
        Sleep(1100);
    }
    ASSERT_TRUE(writeFileBytes(textPath(), "outside text"));
    if (GetParam().reload)
        broadcast("@JotletReloadSettings");
    else
        sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE);
    pumpMessages();
    ASSERT_EQ(text(), L"outside text");
    SetForegroundWindow(note());
    SetFocus(editor());
    keys({"key", "ctrl+z"});
    EXPECT_EQ(text(), L"file text more");
    keys({"key", "ctrl+z"});
    EXPECT_EQ(text(), L"file text more") << "the load began the log";
    keys({"key", "ctrl+y"});
    EXPECT_EQ(text(), L"outside text");
}

INSTANTIATE_TEST_SUITE_P(Loads, UndoLoad, ::testing::ValuesIn(LOADS),
                         [](const ::testing::TestParamInfo<LoadRow>& info) { return std::to_string(info.index); });

// ---- the editor's own ways to undo ----

TEST_F(Undo, TheContextMenusUndoTakesTheSameStepsAsCtrlZ)
{
    startWith(L"");
    keys({"type", "one two three"});
    RECT area;
    GetWindowRect(editor(), &area);
    POINT middle = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    const std::wstring expected[] = {L"one two ", L"one ", L""};
    for (const std::wstring& after : expected) {
        // A pointer already in place would keep mousemove --sync waiting.
        middle.x += 5;
        std::vector<std::string> args = pointerTo(middle);
        args.insert(args.end(), {"click", "3", "sleep", "0.5", "key", "u"});
        // The menu's own loop receives the key while this thread waits in it.
        ASSERT_EQ(xdotool(args, false), "");
        pumpFor(1500);
        EXPECT_EQ(text(), after);
    }
    SetFocus(editor());
    keys({"key", "ctrl+y"});
    EXPECT_EQ(text(), L"one ");
}

// ---- text in every script ----

TEST_F(Undo, StepsNeverSplitASurrogatePair)
{
    startWith(L"メモ ");
    // The typing hook's path for characters outside the code page.
    for (UINT32 character : {0x65E5u, 0x672Cu, 0x20u, 0x1F600u, 0x1F600u, 0x20u, 0x78u})
        SendMessageW(editor(), WM_UNICHAR, character, 0);
    ASSERT_EQ(text(), L"メモ 日本 😀😀 x");
    // A pair in place of another with the same first half.
    select(6, 8);
    ASSERT_TRUE(putWideTextOnClipboard(L"😁"));
    keys({"key", "ctrl+v"});
    ASSERT_EQ(text(), L"メモ 日本 😁😀 x");
    const std::wstring afterUndo[] = {L"メモ 日本 😀😀 x", L"メモ 日本 😀😀 ", L"メモ 日本 ", L"メモ "};
    for (const std::wstring& after : afterUndo) {
        keys({"key", "ctrl+z"});
        EXPECT_EQ(text(), after);
        if (after == afterUndo[0])
            EXPECT_EQ(selection(), std::make_pair(6, 8)) << "the whole pair comes back selected";
    }
    for (int i = 0; i < 4; i++) {
        keys({"key", "ctrl+y"});
        EXPECT_FALSE(hasLoneSurrogate(text()));
    }
    EXPECT_EQ(text(), L"メモ 日本 😁😀 x");
}

} // namespace
