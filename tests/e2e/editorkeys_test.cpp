// The editor's own keys through the X server: Find and Replace in the
// system's dialogs under the shell's message loop, F3 and Shift+F3, zoom by
// keys and wheel, Ctrl+click on web addresses, and pastes that do not fit.
#include "harness.h"
#include "imports.h"
#include "layering_support.h"
#include "note_support.h"
#include "realinput.h"

#include <dlgs.h>

#include <memory>

#include "shell/standin.h"

namespace {

// Where the note's top-left corner is put through the settings that `startWithText` writes.
const int NOTE_X = 200;
const int NOTE_Y = 200;
// The longest wait, in milliseconds, for the Find or Replace dialog to appear. `waitForDialog`
// stops sooner once the dialog is there.
const int WAIT_MS = 3000;

// The plugin's calls of the system's beep and of the system's handler for
// addresses, counted and recorded where the plugin makes them: no beep
// sounds and no browser starts.
int beeps;
// One entry for each call the plugin makes to `ShellExecuteW`, in call order. `SetUp` empties it
// before each test.
std::vector<std::wstring> opened;

// Put in place of the plugin's `MessageBeep` import. It counts calls in `beeps` and reports
// success, whatever sound type is asked for.
BOOL WINAPI countedBeep(UINT)
{
    beeps++;
    return TRUE;
}

HINSTANCE WINAPI recordedShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, INT)
{
    opened.push_back(std::wstring(verb ? verb : L"(null)") + L" " + (file ? file : L"(null)") +
                     (parameters ? L" +parameters" : L""));
    // `ShellExecute` reports success with a value greater than 32, so the plugin sees every open
    // as having worked.
    return (HINSTANCE)(INT_PTR)33;
}

// Joins `times` copies of `piece`. Zero copies give an empty string.
std::wstring repeated(const std::wstring& piece, size_t times)
{
    std::wstring text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

// The character offsets that `EM_GETSEL` reports. The equality operator and `operator<<` let gtest
// compare two selections and print them when an expectation fails.
struct Selection {
    DWORD start = 0;
    DWORD end = 0;
    bool operator==(const Selection& other) const { return start == other.start && end == other.end; }
};

std::ostream& operator<<(std::ostream& out, const Selection& s)
{
    return out << "(" << s.start << "," << s.end << ")";
}

Selection selectionOf(HWND editor)
{
    Selection s;
    // `EM_GETSEL` writes the start and end offsets through the two pointers. Offsets count each CR
    // and each LF as one unit.
    SendMessageW(editor, EM_GETSEL, (WPARAM)&s.start, (LPARAM)&s.end);
    return s;
}

Selection sel(DWORD start, DWORD end)
{
    Selection s;
    s.start = start;
    s.end = end;
    return s;
}

HWND foundDialog;

// Called for each top-level window of the thread. It keeps the first window that has the system
// dialog class "#32770" and is owned by the note, and returns FALSE to stop the enumeration there.
// A class name longer than the 16-character buffer comes back cut short and cannot match.
BOOL CALLBACK matchDialog(HWND window, LPARAM owner)
{
    char name[16];
    if (GetClassNameA(window, name, sizeof(name)) && strcmp(name, "#32770") == 0 &&
        GetWindow(window, GW_OWNER) == (HWND)owner) {
        foundDialog = window;
        return FALSE;
    }
    return TRUE;
}

// The dialog the note owns, or null.
HWND dialogOf(HWND note)
{
    // Reset before each search, so a handle from an earlier call is not returned when no dialog
    // matches.
    foundDialog = NULL;
    // Only the test thread's windows are searched, so a dialog must be created on this thread to
    // be found.
    EnumThreadWindows(GetCurrentThreadId(), matchDialog, (LPARAM)note);
    return foundDialog;
}

class EditorKeyTest : public NoteTest {
protected:
    // The counters are globals that outlive a test, so each test starts them from zero.
    void SetUp() override
    {
        NoteTest::SetUp();
        beeps = 0;
        opened.clear();
    }

    void TearDown() override
    {
        // The replacements are released before the base tear-down, which is the reverse of the
        // order `startWithText` made them in after `start()`.
        replacements_.clear();
        NoteTest::TearDown();
    }

    // Writes the settings before `start()` so the note reads them when it starts. The caller's
    // lines come first and the fixed lines are added after them. With `autoHide` false the note
    // does not tuck away during a test.
    void startWithText(const std::wstring& text, std::vector<std::string> lines = {})
    {
        lines.push_back("jotlet.x: " + std::to_string(NOTE_X));
        lines.push_back("jotlet.y: " + std::to_string(NOTE_Y));
        lines.push_back("jotlet.width: 400");
        lines.push_back("jotlet.height: 300");
        lines.push_back("jotlet.autoHide: false");
        writeSettings(rcPath(), lines);
        replacements_.clear();
        start();
        // The imports are patched only after `start()`, because `replace` patches
        // `shellPluginModule()`.
        replace("MessageBeep", (void*)countedBeep, "USER32.dll");
        replace("ShellExecuteW", (void*)recordedShellExecute, "SHELL32.dll");
        ASSERT_TRUE(SetWindowTextW(editor(), text.c_str()));
        focusEditorAtEnd();
        // A caret at offset 0, so Find Next and F3 search from the start of the text.
        SendMessageW(editor(), EM_SETSEL, 0, 0);
    }

    void keys(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            // Each key is a separate xdotool call, and empty output means xdotool succeeded. The
            // 100 ms pump lets the note handle each key before the next one is sent.
            ASSERT_EQ(xdotool({"key", name}), "") << name;
            pumpFor(100);
        }
    }

    void type(const std::string& text)
    {
        // Waits 20 ms between characters so that each one reaches the dialog's field.
        ASSERT_EQ(xdotool({"type", "--delay", "20", text}), "");
        pumpFor(100);
    }

    // xdotool waits long for a move that leaves the pointer where it is:
    // the move is made only where the pointer is elsewhere.
    void movePointer(POINT at, std::vector<std::string> before)
    {
        POINT now = {};
        GetCursorPos(&now);
        if (now.x != at.x || now.y != at.y) {
            std::vector<std::string> to = pointerTo(at);
            before.insert(before.end(), to.begin(), to.end());
        }
        if (!before.empty())
            ASSERT_EQ(xdotool(before), "");
        pumpFor(50);
    }

    HWND waitForDialog()
    {
        // Polls every 20 ms until the note owns a dialog or `WAIT_MS` has passed. The further 200
        // ms pump lets the dialog finish setting itself up before keys are sent to it. Null comes
        // back if no dialog appeared.
        for (int waited = 0; waited < WAIT_MS && !dialogOf(note()); waited += 20)
            pumpFor(20);
        pumpFor(200);
        return dialogOf(note());
    }

    void clickButton(HWND dialog, int id)
    {
        RECT button;
        ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, id), &button)) << id;
        // The button's centre in screen coordinates, which `GetWindowRect` gives. The click is
        // made with the real pointer, so it passes through the X server.
        POINT at = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        movePointer(at, {});
        ASSERT_EQ(xdotool({"click", "1"}), "");
        pumpFor(200);
    }

    void replace(const char* name, void* replacement, const char* dll)
    {
        replacements_.emplace_back(new ImportReplacement(shellPluginModule(), dll, name, replacement));
        // Fails the test when the plugin module has no such import to patch.
        ASSERT_TRUE(replacements_.back()->replaced()) << name;
    }

    std::vector<std::unique_ptr<ImportReplacement>> replacements_;
};

// ---- Find ----

class FindReplace : public EditorKeyTest { };

TEST_F(FindReplace, FindSelectsEachMatchAndF3WalksThemRoundTheText)
{
    // The offsets count CR LF as two units. Counted that way, "one" lies at 0–3, 9–12 and 19–22,
    // and "two" ends at 6 with CR at 7 and LF at 8.
    const std::wstring memo = L"One two\r\none three one";
    startWithText(memo);
    keys({"ctrl+f"});
    HWND dialog = waitForDialog();
    ASSERT_NE(dialog, (HWND)NULL) << "Ctrl+F opens the Find dialog";
    // Empties the find field (`edt1`) so the typed text is the whole search.
    SetDlgItemTextW(dialog, edt1, L"");
    type("one");
    keys({"Return"});
    EXPECT_EQ(selectionOf(editor()), sel(0, 3)) << "Enter is Find Next; without Match case \"One\" matches";
    keys({"Return"});
    EXPECT_EQ(selectionOf(editor()), sel(9, 12));
    // Tab moves within the dialog, as in any dialog.
    HWND field = GetFocus();
    keys({"Tab"});
    EXPECT_NE(GetFocus(), field);
    EXPECT_EQ(GetParent(GetFocus()), dialog);
    keys({"Escape"});
    EXPECT_FALSE(IsWindow(dialog)) << "Esc closes the dialog";
    EXPECT_EQ(GetFocus(), editor()) << "and the editor has the focus again";

    // The selection is still 9–12 from the dialog, so F3 goes on to 19–22.
    keys({"F3"});
    EXPECT_EQ(selectionOf(editor()), sel(19, 22));
    keys({"F3"});
    EXPECT_EQ(selectionOf(editor()), sel(0, 3)) << "past the end, round to the start";
    keys({"shift+F3"});
    EXPECT_EQ(selectionOf(editor()), sel(19, 22)) << "before the start, round to the end";
    keys({"shift+F3"});
    EXPECT_EQ(selectionOf(editor()), sel(9, 12));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(wideTextOf(editor()), memo) << "finding changes nothing";
}

TEST_F(FindReplace, MatchCaseAndASearchWithoutMatch)
{
    startWithText(L"One two one");
    keys({"ctrl+f"});
    HWND dialog = waitForDialog();
    ASSERT_NE(dialog, (HWND)NULL);
    // `chx2` is the Match case box of the system's Find dialog.
    CheckDlgButton(dialog, chx2, BST_CHECKED);
    SetDlgItemTextW(dialog, edt1, L"");
    type("One");
    // With Match case on, the second Enter finds no other "One". The selection stays at 0–3, and
    // the test expects no beep for this case.
    keys({"Return", "Return"});
    EXPECT_EQ(selectionOf(editor()), sel(0, 3)) << "with Match case only the first";
    EXPECT_EQ(beeps, 0);
    // The field is set directly, so no typing is needed for the search that cannot match.
    SetDlgItemTextW(dialog, edt1, L"zebra");
    keys({"Return"});
    EXPECT_EQ(beeps, 1) << "no match: a beep";
    EXPECT_EQ(selectionOf(editor()), sel(0, 3)) << "and the selection stays";
    keys({"Escape"});
}

TEST_F(FindReplace, ReplaceAndReplaceAllAreOneUndoStepEach)
{
    const std::wstring memo = L"cat dog cat dog cat";
    startWithText(memo);
    // The caret after the text, where a Backspace would take a letter.
    SendMessageW(editor(), EM_SETSEL, memo.size(), memo.size());
    keys({"ctrl+h"});
    HWND dialog = waitForDialog();
    ASSERT_NE(dialog, (HWND)NULL) << "Ctrl+H opens the Replace dialog";
    EXPECT_EQ(wideTextOf(editor()), memo) << "Ctrl+H is no Backspace";
    SetDlgItemTextW(dialog, edt1, L"");
    type("cat");
    keys({"Tab"});
    type("bird");
    // `psh1` is Replace and `psh2` is Replace All. The first Replace only selects the match at
    // 0–3. After the second, "bird" makes the text one unit longer, so the next "cat" is at 9–12.
    clickButton(dialog, psh1);
    EXPECT_EQ(selectionOf(editor()), sel(0, 3)) << "Replace first finds";
    clickButton(dialog, psh1);
    EXPECT_EQ(wideTextOf(editor()), L"bird dog cat dog cat");
    EXPECT_EQ(selectionOf(editor()), sel(9, 12)) << "then replaces and finds the next";
    clickButton(dialog, psh2);
    EXPECT_EQ(wideTextOf(editor()), L"bird dog bird dog bird") << "Replace All";
    keys({"Escape"});
    ASSERT_EQ(GetFocus(), editor());
    // The first undo takes back Replace All, which changed two places at once. The second undo
    // takes back the single Replace.
    keys({"ctrl+z"});
    EXPECT_EQ(wideTextOf(editor()), L"bird dog cat dog cat") << "Replace All is one step";
    keys({"ctrl+z"});
    EXPECT_EQ(wideTextOf(editor()), memo) << "each Replace is one step";
    keys({"ctrl+y", "ctrl+y"});
    EXPECT_EQ(wideTextOf(editor()), L"bird dog bird dog bird");
}

TEST_F(FindReplace, AReplaceAllPastTheByteLimitChangesNothing)
{
    // 16,000 "x " grow by 32,000 units with "xyz": past the limit.
    const std::wstring memo = repeated(L"x ", 16000);
    startWithText(memo);
    keys({"ctrl+h"});
    HWND dialog = waitForDialog();
    ASSERT_NE(dialog, (HWND)NULL);
    SetDlgItemTextW(dialog, edt1, L"x");
    SetDlgItemTextW(dialog, edt2, L"xyz");
    clickButton(dialog, psh2);
    // Compared with `EXPECT_TRUE` so that a failure does not print strings of tens of thousands of
    // units.
    EXPECT_TRUE(wideTextOf(editor()) == memo) << "nothing changed";
    EXPECT_EQ(beeps, 1);
    // Within the limit it is done.
    SetDlgItemTextW(dialog, edt2, L"y");
    clickButton(dialog, psh2);
    // Replacing "x" with "y" keeps the length at 32,000 units, and that replacement is done.
    EXPECT_TRUE(wideTextOf(editor()) == repeated(L"y ", 16000));
    keys({"Escape"});
}

TEST_F(FindReplace, TheDialogEndsWithTheNote)
{
    startWithText(L"some text");
    keys({"ctrl+f"});
    HWND dialog = waitForDialog();
    ASSERT_NE(dialog, (HWND)NULL);
    HWND noteWindow = note();
    // `stop()` ends the plugin while the dialog is open. The checks that follow expect the dialog
    // to have gone with the note.
    EXPECT_NE(stop(), 0);
    EXPECT_FALSE(IsWindow(dialog)) << "endPlugin closes the dialog";
    EXPECT_EQ(dialogOf(noteWindow), (HWND)NULL);
    pumpFor(100);
    // A new start opens a new one.
    start();
    focusEditorAtEnd();
    keys({"ctrl+f"});
    EXPECT_NE(waitForDialog(), (HWND)NULL);
}

// ---- zoom ----

class Zoom : public EditorKeyTest {
protected:
    // The editor font's `lfHeight`, read back from the font handle that `WM_GETFONT` returns.
    int fontHeight()
    {
        LOGFONTW font = {};
        GetObjectW((HFONT)SendMessageW(editor(), WM_GETFONT, 0, 0), sizeof(font), &font);
        return font.lfHeight;
    }

    void wheel(bool up)
    {
        RECT place;
        GetWindowRect(editor(), &place);
        POINT at = {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        // Ctrl is held down before the pointer reaches the editor's centre. It is let go in the
        // same xdotool call as the wheel click, so the wheel event arrives with Ctrl down.
        movePointer(at, {"keydown", "ctrl"});
        // X buttons 4 and 5 are the wheel turned up and down.
        ASSERT_EQ(xdotool({"click", up ? "4" : "5", "keyup", "ctrl"}), "");
        pumpFor(150);
    }
};

TEST_F(Zoom, KeysAndWheelStepTheFontHeightAndCtrl0GoesBack)
{
    startWithText(L"zoom", {"jotlet.fontHeight: 30"});
    ASSERT_EQ(fontHeight(), 30);
    keys({"ctrl+plus"});
    // Starting from the height of 30 set in the settings.
    EXPECT_EQ(fontHeight(), 33) << "a tenth";
    keys({"ctrl+minus"});
    EXPECT_EQ(fontHeight(), 30);
    wheel(true);
    EXPECT_EQ(fontHeight(), 33) << "Ctrl+wheel up";
    wheel(false);
    wheel(false);
    // From 33, two steps down give 30 and then 27.
    EXPECT_EQ(fontHeight(), 27) << "Ctrl+wheel down";
    EXPECT_EQ(layering::lastMenuEntry("Font Size").value, "27") << "the menu follows";
    keys({"ctrl+0"});
    // Ctrl+0 goes back to the height read from the settings at start, not to the last step.
    EXPECT_EQ(fontHeight(), 30) << "the height the note started with";
    keys({"ctrl+minus"});
    EXPECT_EQ(wideTextOf(editor()), L"zoom") << "the keys type nothing";
    EXPECT_NE(stop(), 0);
    // The last step took 30 down to 27, and `stop()` writes that height to the settings.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.fontHeight:"), "27") << "saved like any setting";
}

TEST_F(Zoom, TheStepsStayWithinTheFontSizeRange)
{
    // Each row starts a fresh note with its height and presses one key. The rows expect the height
    // to stay within 1 to 64, and a step from 5 or 2 still changes the height by at least one.
    struct Row {
        int startHeight;
        const char* key;
        int expected;
    } rows[] = {
        {64, "ctrl+plus", 64},
        {60, "ctrl+plus", 64},
        {5, "ctrl+plus", 6},
        {1, "ctrl+minus", 1},
        {2, "ctrl+minus", 1},
        {12, "ctrl+minus", 11},
        // A height set by hand past the range: Ctrl+Plus never makes it smaller.
        {100, "ctrl+plus", 100},
        {100, "ctrl+minus", 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.startHeight) + " " + row.key);
        // A fresh start for each row, so every row begins from its own height and not from the
        // result of the row before.
        startWithText(L"zoom", {"jotlet.fontHeight: " + std::to_string(row.startHeight)});
        keys({row.key});
        EXPECT_EQ(fontHeight(), row.expected);
        EXPECT_NE(stop(), 0);
    }
}

// ---- links ----

struct LinkRow {
    const char* label;
    std::wstring text;
    // A negative value means a point to the right of the first line's end.
    int pointAt; // the unit under the pointer
    bool ctrl;
    // The address the plugin is expected to open. When it is empty, the row expects no call at
    // all.
    std::wstring opened; // empty: nothing
};

const LinkRow LINK_ROWS[] = {
    {"address before a full stop", L"See http://example.com/a. Next", 8, true, L"http://example.com/a"},
    {"address in brackets", L"(https://example.org/x_(y))", 10, true, L"https://example.org/x_(y)"},
    {"www. in square brackets", L"[www.example.net]", 3, true, L"http://www.example.net"},
    {"mailto before a comma", L"mail mailto:me@example.com, thanks", 20, true, L"mailto:me@example.com"},
    {"address at the end of the text", L"end\r\nhttps://example.com/q?a=1", 12, true, L"https://example.com/q?a=1"},
    {"upper-case scheme", L"HTTPS://EXAMPLE.COM", 3, true, L"HTTPS://EXAMPLE.COM"},
    {"a file path", L"C:\\Windows\\notepad.exe", 5, true, L""},
    {"file:", L"file:///C:/Windows/notepad.exe", 5, true, L""},
    {"javascript:", L"javascript:alert(1)", 5, true, L""},
    {"another scheme", L"ftp://example.com", 5, true, L""},
    {"a scheme inside a word", L"xhttp://example.com", 5, true, L""},
    {"a scheme alone", L"http:// x", 2, true, L""},
    {"plain click on an address", L"http://example.com", 5, false, L""},
    {"beside the address, past the line's end", L"http://a.b\r\nsecond line is longer", -1, true, L""},
};

// gtest prints a parameter with this function, so failures name the row by its label.
void PrintTo(const LinkRow& row, std::ostream* out)
{
    *out << row.label;
}

class Links : public EditorKeyTest, public ::testing::WithParamInterface<LinkRow> {
protected:
    POINT screenPointOf(int unit)
    {
        POINT at;
        // `EM_POSFROMCHAR` packs the client x into the low word and y into the high word. They are
        // cast to `short` so negative positions keep their sign.
        if (unit < 0) {
            // Right of the first line's end, on the first line.
            LRESULT first = SendMessageW(editor(), EM_POSFROMCHAR, 0, 0);
            LRESULT last = SendMessageW(editor(), EM_POSFROMCHAR, 9, 0);
            at = {(short)LOWORD(last) + 60, (short)HIWORD(first) + 3};
        } else {
            LRESULT place = SendMessageW(editor(), EM_POSFROMCHAR, unit, 0);
            // Two pixels right and three pixels down of a character's corner, so the point lands
            // inside the character.
            at = {(short)LOWORD(place) + 2, (short)HIWORD(place) + 3};
        }
        // `pointerTo` is given screen coordinates.
        ClientToScreen(editor(), &at);
        return at;
    }
};

TEST_P(Links, CtrlClickOpensOnlyWebAddresses)
{
    const LinkRow& row = GetParam();
    startWithText(row.text);
    POINT at = screenPointOf(row.pointAt);
    std::vector<std::string> click;
    if (row.ctrl)
        click = {"keydown", "ctrl"};
    // Ctrl is pressed first and the pointer is moved after it. The note then sees the move with
    // Ctrl held, and the cursor is checked before any click.
    std::vector<std::string> move = pointerTo(at);
    click.insert(click.end(), move.begin(), move.end());
    ASSERT_EQ(xdotool(click), "");
    pumpFor(200);
    HCURSOR hand = LoadCursor(NULL, IDC_HAND);
    EXPECT_EQ(GetCursor() == hand, !row.opened.empty()) << "the hand shows over an address with Ctrl";
    click = {"click", "1"};
    if (row.ctrl)
        click.insert(click.end(), {"keyup", "ctrl"});
    ASSERT_EQ(xdotool(click), "");
    pumpFor(300);
    std::vector<std::wstring> expected;
    if (!row.opened.empty())
        expected.push_back(L"open " + row.opened);
    EXPECT_EQ(opened, expected);
    // Whatever opened, the click leaves the text as it was.
    EXPECT_EQ(wideTextOf(editor()), row.text);
}

INSTANTIATE_TEST_SUITE_P(Table, Links, ::testing::ValuesIn(LINK_ROWS));

// ---- pastes ----

class PasteLimit : public EditorKeyTest { };

TEST_F(PasteLimit, APasteThatDoesNotFitIsRefusedWholeWithABeep)
{
    struct Row {
        const char* label;
        std::wstring pasted;
        bool fits;
    } rows[] = {
        {"1 MB of ASCII", std::wstring(1000000, L'a'), false},
        {"100,000 Cyrillic letters", repeated(L"\x042F", 100000), false},
        {"one unit more than the editor holds", std::wstring(32767 - 6, L'b'), false},
        {"exactly what the file holds", std::wstring(32767 - 7, L'c'), true},
    };
    startWithText(L"start");
    // Both paste keys go through the same rows.
    for (const char* keyName : {"ctrl+v", "shift+Insert"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(keyName) + ": " + row.label);
            // Each row resets the text, the caret after the CR LF at offset 7, and the beep count,
            // so the rows do not depend on one another.
            ASSERT_TRUE(SetWindowTextW(editor(), L"start\r\n"));
            SendMessageW(editor(), EM_SETSEL, 7, 7);
            beeps = 0;
            ASSERT_TRUE(putWideTextOnClipboard(row.pasted));
            keys({keyName});
            pumpFor(200);
            // A paste that does not fit leaves the text exactly as it was, with none of the paste
            // added.
            std::wstring expected = row.fits ? L"start\r\n" + row.pasted : L"start\r\n";
            EXPECT_TRUE(wideTextOf(editor()) == expected) << wideTextOf(editor()).size() << " units";
            EXPECT_EQ(beeps, row.fits ? 0 : 1);
        }
    }
}

} // namespace
