// Jotting from anywhere: a key of the shell's bound to "@JotletToggle",
// pressed through the X server as a user presses it, brings the note up and
// hands the focus back; "@JotletAppend" adds a line from a script.
#include "placement_support.h"
#include "pinned.h"
#include "realinput.h"


namespace {

// Used to place the note against the right edge, where auto-hide tucks it away.
const int SCREEN_W = 1280;
// The keys, then "=", then the text the shell broadcasts when they are pressed.
const char* const TOGGLE_BINDING = "Ctrl+Alt+J=@JotletToggle";
// Long enough for a key to be handled; what is seen sooner ends the wait.
const int KEY_WAIT_MS = 3000;
// The caret is put at offset 3, after "fir", so a typed "X" shows whether the caret stayed where
// it was.
const char* const MEMO = "first line\r\nsecond line";

class JotKey : public PlacedNoteTest {
protected:
    // Also cleans up when an `ASSERT` leaves the row loop before the cleanup at the end of each
    // row.
    void TearDown() override
    {
        shellUnbindKeys();
        if (cover)
            DestroyWindow(cover);
        PlacedNoteTest::TearDown();
    }

    // Presses the keys and pumps until the condition holds or the wait ends.
    template <typename Condition> bool pressUntil(const char* keys, Condition done)
    {
        // Any output from xdotool counts as failure, and the condition is then not waited for.
        if (xdotool({"key", keys}) != "")
            return false;
        for (int waited = 0; waited < KEY_WAIT_MS && !done(); waited += 20)
            pumpFor(20);
        // Checked once more after the loop, so a condition that holds only after the last pump
        // still counts.
        return done();
    }

    HWND cover = NULL;
};

enum StartState { HIDDEN, TUCKED, BEHIND };

struct KeyRow {
    const char* label;
    StartState state;
    // 300 leaves the note in the open. `SCREEN_W - 120` puts its home 120 pixels from the right
    // edge.
    int x; // the note's home; against the right edge it tucks away
};

const KeyRow keyRows[] = {
    {"hidden", HIDDEN, 300},
    {"tucked away", TUCKED, SCREEN_W - 120},
    {"behind another window", BEHIND, 300},
};

TEST_F(JotKey, TheBoundKeyBringsTheNoteUpAndHandsTheFocusBack)
{
    for (const KeyRow& row : keyRows) {
        SCOPED_TRACE(row.label);
        // `autoHide` is on, so the tucked row has something to tuck. The other rows run with it on
        // as well.
        startWith(noteAt(row.x, 300, {"jotlet.autoHide: true"}));
        ASSERT_EQ(shellBindKey(TOGGLE_BINDING), BIND_DONE);
        SetWindowTextA(editor(), MEMO);
        SendMessageA(editor(), EM_SETSEL, 3, 3);
        // The note's position before it is hidden, tucked or covered. After the first key press
        // the note must be back here.
        NoteBox home = windowPlacement();
        switch (row.state) {
        case HIDDEN:
            ShowWindow(note(), SW_HIDE);
            break;
        case TUCKED:
            // One auto-hide tick moves the note away from home.
            ASSERT_TRUE(waitForTicks(1));
            ASSERT_NE(windowPlacement(), home) << "the note did not tuck away";
            break;
        case BEHIND:
            // A popup at 250,250, 300 by 300, over a note placed at 300,300.
            cover = CreateWindowExA(0, "STATIC", "cover", WS_POPUP | WS_VISIBLE, 250, 250, 300, 300, NULL, NULL,
                                    GetModuleHandleA(NULL), NULL);
            ASSERT_NE(cover, (HWND)NULL);
            break;
        }
        focusElsewhere();
        ASSERT_NE(GetFocus(), editor());

        ASSERT_TRUE(pressUntil("ctrl+alt+j", [&] { return GetFocus() == editor(); })) << shellLogText();
        EXPECT_TRUE(IsWindowVisible(note()));
        EXPECT_EQ(GetForegroundWindow(), note());
        EXPECT_EQ(windowPlacement(), home) << "the note is not all out";
        POINT centre = {home.x + home.width / 2, home.y + home.height / 2};
        // The window under the note's centre must belong to the note, which shows the note is on
        // top of the cover.
        EXPECT_EQ(GetAncestor(WindowFromPoint(centre), GA_ROOT), note()) << "the note is not on top";
        DWORD start = 0, end = 0;
        SendMessageA(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        EXPECT_EQ(start, 3u);
        EXPECT_EQ(end, 3u);
        // While the editor has the focus the note stays out, ticks or not.
        if (row.state == TUCKED)
            pumpFor(AUTOHIDE_PERIOD_MS * 3);
        EXPECT_EQ(windowPlacement(), home);

        ASSERT_EQ(xdotool({"type", "X"}), "");
        for (int waited = 0; waited < KEY_WAIT_MS && editorText() == MEMO; waited += 20)
            pumpFor(20);
        EXPECT_EQ(editorText(), "firXst line\r\nsecond line");

        // The second press must give the foreground back to the window `focusElsewhere` made
        // active.
        ASSERT_TRUE(pressUntil("ctrl+alt+j", [&] { return GetForegroundWindow() == elsewhere(); }))
            << shellLogText();
        EXPECT_NE(GetFocus(), editor());
        if (row.state == TUCKED) {
            ASSERT_TRUE(waitForTicks(1));
            EXPECT_NE(windowPlacement(), home) << "auto-hide did not tuck the note away again";
        }
        shellUnbindKeys();
        if (cover)
            DestroyWindow(cover);
        // Cleared so that `TearDown` does not destroy the same window again.
        cover = NULL;
        // A fresh note for the next row.
        restart();
    }
}

// The window the focus came from is gone: the note gives the focus up.
TEST_F(JotKey, WithTheFormerWindowGoneTheNoteGivesUpTheFocus)
{
    startWith(noteAt(300, 300));
    HWND former = CreateWindowExA(0, "STATIC", "former", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, NULL, NULL,
                                  GetModuleHandleA(NULL), NULL);
    ASSERT_NE(former, (HWND)NULL);
    SetForegroundWindow(former);
    pumpMessages();
    // The toggle is broadcast directly, with no key binding involved. The first toggle takes the
    // focus from `former`.
    broadcast("@JotletToggle");
    ASSERT_EQ(GetFocus(), editor());
    DestroyWindow(former);
    // With `former` destroyed there is no window to give the focus back to, and the editor still
    // gives it up.
    broadcast("@JotletToggle");
    EXPECT_NE(GetFocus(), editor());
    broadcast("@JotletToggle");
    EXPECT_EQ(GetFocus(), editor()) << "a third toggle brings the note up again";
}

// ---- Append ----

using AppendCommand = NoteTest;

std::string repeated(char c, size_t count)
{
    return std::string(count, c);
}

// Appending CR LF and 5 letters brings this memo to exactly `NOTE_TEXT_LIMIT` bytes (L − 7 + 2 + 5
// = L). Six letters go one byte past it.
const std::string LONG_MEMO = repeated('x', NOTE_TEXT_LIMIT - 2 - 5);

struct AppendRow {
    const char* label;
    std::string memo;
    std::string command;
    std::string expected; // the memo after the command
    // A line that is refused is written to a `jotlet-unsaved-*.txt` file in the plugin folder.
    std::string kept;     // what a kept copy holds; empty: none
};

const AppendRow appendRows[] = {
    {"one line to an empty memo", "", "@JotletAppend milk", "milk", ""},
    {"one line after a line", "eggs", "@JotletAppend milk", "eggs\r\nmilk", ""},
    {"after a line break", "eggs\r\n", "@JotletAppend milk", "eggs\r\nmilk", ""},
    {"letter case aside", "eggs", "@jotletAPPEND milk", "eggs\r\nmilk", ""},
    {"several lines, each break made CR LF", "a", "@JotletAppend b\nc\rd\r\ne", "a\r\nb\r\nc\r\nd\r\ne", ""},
    {"empty value", "eggs", "@JotletAppend ", "eggs", ""},
    {"no value", "eggs", "@JotletAppend", "eggs", ""},
    {"up to the byte limit", LONG_MEMO, "@JotletAppend abcde", LONG_MEMO + "\r\nabcde", ""},
    {"past the byte limit", LONG_MEMO, "@JotletAppend abcdef", LONG_MEMO, "abcdef"},
};

TEST_F(AppendCommand, AddsALineSavesAtOnceAndLeavesTheSelectionAlone)
{
    for (const AppendRow& row : appendRows) {
        SCOPED_TRACE(row.label);
        // Each row starts from an empty plugin folder holding a copy of the built plugin, so no
        // kept file from an earlier row remains.
        removeTree(pluginFolder);
        CreateDirectoryA(pluginFolder.c_str(), NULL);
        ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), (pluginFolder + "jotlet.dll").c_str(), FALSE));
        ASSERT_TRUE(writeFileBytes(textPath(), row.memo));
        start();
        ASSERT_EQ(editorText(), row.memo);
        // The first character is selected, or only a caret when the memo is empty, so the test can
        // check that the append leaves the selection alone.
        int selected = row.memo.empty() ? 0 : 1;
        SendMessageA(editor(), EM_SETSEL, 0, selected);

        broadcast(row.command);
        // The memo is stored with its zero; a memo left alone is not written.
        std::string stored = row.expected == row.memo ? row.memo : row.expected + std::string(1, '\0');
        EXPECT_TRUE(editorText() == row.expected) << editorText().size() << " bytes in the editor";
        EXPECT_TRUE(readFileBytes(textPath()) == stored) << "not saved when the command returned";
        // Both offsets start at 9, so the test catches an `EM_GETSEL` that writes nothing.
        DWORD start = 9, end = 9;
        SendMessageA(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, (DWORD)selected);
        std::vector<std::string> kept = filesMatching(pluginFolder, "jotlet-unsaved-*.txt");
        if (row.kept.empty()) {
            EXPECT_TRUE(kept.empty());
        } else {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), row.kept);
        }
        if (row.expected != row.memo) {
            // `WM_CHAR` 0x1A is the Ctrl+Z character. The check expects one undo to give back the
            // memo as it was before the append.
            SendMessageW(editor(), WM_CHAR, 0x1A, 0); // Ctrl+Z
            EXPECT_TRUE(editorText() == row.memo) << "one undo does not take the line away";
        }
        stop();
        // Unloaded so that the next row's `start()` loads the new copy of the plugin.
        unload();
    }
}

// A long memo scrolled to its top stays there; the line goes in below.
TEST_F(AppendCommand, KeepsTheViewWhereTheUserHasIt)
{
    std::string memo;
    // One hundred lines, each ending in CR LF, so the appended line follows directly with no break
    // added before it.
    for (int i = 0; i < 100; i++)
        memo += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(writeFileBytes(textPath(), memo));
    start();
    SendMessageA(editor(), EM_SETSEL, 6, 6);
    SendMessageA(editor(), EM_SCROLLCARET, 0, 0);
    SendMessageA(editor(), EM_LINESCROLL, 0, 10);
    LRESULT first = SendMessageA(editor(), EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_EQ(first, 10);
    broadcast("@JotletAppend the end");
    EXPECT_EQ(editorText(), memo + "the end");
    EXPECT_EQ(SendMessageA(editor(), EM_GETFIRSTVISIBLELINE, 0, 0), first);
}

// Scrolled sideways along a long line, the view stays there too, whatever
// the editor did to show the end of the new line.
TEST_F(AppendCommand, KeepsTheViewAlongALongLine)
{
    std::string longLine(300, 'w');
    ASSERT_TRUE(writeFileBytes(textPath(), longLine + "\r\nshort"));
    start();
    // With the caret at the middle of the 300-character line scrolled into view, character 0 lies
    // left of the client area and its x is negative.
    SendMessageA(editor(), EM_SETSEL, 150, 150);
    SendMessageA(editor(), EM_SCROLLCARET, 0, 0);
    LRESULT before = SendMessageA(editor(), EM_POSFROMCHAR, 0, 0);
    ASSERT_LT((short)LOWORD(before), 0) << "the view did not scroll sideways";
    broadcast("@JotletAppend " + std::string(500, 'v'));
    // Both coordinates of character 0 are unchanged after appending a 500-character line.
    EXPECT_EQ((short)LOWORD(SendMessageA(editor(), EM_POSFROMCHAR, 0, 0)), (short)LOWORD(before));
    EXPECT_EQ(HIWORD(SendMessageA(editor(), EM_POSFROMCHAR, 0, 0)), HIWORD(before));
}

// ---- the shell's key bindings ----

struct BindingRow {
    const char* binding;
    bool readable;
    UINT modifiers;
    UINT key;
    const char* text;
};

const BindingRow bindingRows[] = {
    {"Ctrl+Alt+J=@JotletToggle", true, MOD_CONTROL | MOD_ALT, 'J', "@JotletToggle"},
    {"ctrl+shift+win+0=@JotletAppend a=b", true, MOD_CONTROL | MOD_SHIFT | MOD_WIN, '0', "@JotletAppend a=b"},
    {"Alt+F12=x", true, MOD_ALT, VK_F12, "x"},
    {"F1=x", true, 0, VK_F1, "x"},
    {"Ctrl+PageDown=x", true, MOD_CONTROL, VK_NEXT, "x"},
    {"Ctrl+j=x", true, MOD_CONTROL, 'J', "x"},
    {"Ctrl+Alt+J=", false, 0, 0, ""},
    {"Ctrl+Alt+J", false, 0, 0, ""},
    {"Ctrl+=x", false, 0, 0, ""},
    {"Ctrl+Alt=x", false, 0, 0, ""},
    {"Hyper+J=x", false, 0, 0, ""},
    {"Ctrl+F25=x", false, 0, 0, ""},
    {"Ctrl+F0=x", false, 0, 0, ""},
    {"Ctrl+JK=x", false, 0, 0, ""},
    {"=x", false, 0, 0, ""},
};

TEST(ShellKeys, BindingsReadAsTheyAreWritten)
{
    for (const BindingRow& row : bindingRows) {
        SCOPED_TRACE(row.binding);
        // Preset to 99 so the test can see the values being written.
        UINT modifiers = 99, key = 99;
        char text[SHELL_BROADCAST_SIZE] = "";
        bool readable = shellReadBinding(row.binding, &modifiers, &key, text);
        EXPECT_EQ(readable, row.readable);
        if (readable) {
            EXPECT_EQ(modifiers, row.modifiers);
            EXPECT_EQ(key, row.key);
            EXPECT_STREQ(text, row.text);
        }
    }
    // A text of `SHELL_BROADCAST_SIZE` characters leaves no room in a buffer of that size for the
    // terminating zero, and the call must return false.
    std::string tooLong = "Ctrl+J=" + std::string(SHELL_BROADCAST_SIZE, 'a');
    UINT modifiers = 0, key = 0;
    char text[SHELL_BROADCAST_SIZE];
    EXPECT_FALSE(shellReadBinding(tooLong.c_str(), &modifiers, &key, text));
}

} // namespace
