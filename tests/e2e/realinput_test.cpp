// The note under a real hand: right clicks and keys made through the X server
// (realinput.h), so that they pass the hit tests, the default procedures and
// the key state as a user's do.
#include "placement_support.h"
#include "realinput.h"

#include <stdio.h>
#include <string.h>

#include "shell/menu.h"

namespace {

const int NOTE_X = 300;
const int NOTE_Y = 300;
const int EDGE = 8;
// Long enough for a click to be handled; what is seen sooner ends the wait.
const int INPUT_WAIT_MS = 3000;

std::vector<std::string> clickedNote(bool locked)
{
    return {"jotlet.x: " + std::to_string(NOTE_X),
            "jotlet.y: " + std::to_string(NOTE_Y),
            "jotlet.width: 200",
            "jotlet.height: 150",
            "jotlet.edgeSize: " + std::to_string(EDGE),
            locked ? "jotlet.lockPos: true" : "jotlet.lockPos: false"};
}

// ---- the editor's own context menu ----

// A popup menu of the system runs its own loop inside the click's handling,
// which a thread timer still reaches: there the menu is seen and closed.
struct PopupSeen {
    bool seen = false;
    RECT rect = {};
};
PopupSeen popup;

BOOL CALLBACK findPopupMenu(HWND window, LPARAM)
{
    char name[16];
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof(name)) && strcmp(name, "#32768") == 0) {
        popup.seen = true;
        GetWindowRect(window, &popup.rect);
        return FALSE;
    }
    return TRUE;
}

VOID CALLBACK watchForPopupMenu(HWND, UINT, UINT_PTR, DWORD)
{
    if (popup.seen)
        return;
    EnumThreadWindows(GetCurrentThreadId(), findPopupMenu, 0);
    if (popup.seen)
        EndMenu();
}

std::string describeCorner(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top);
}

// ---- right clicks ----

enum MenuOpened { NOTE_MENU, EDITOR_MENU };

struct ClickRow {
    const char* label;
    bool overEditor;
    const char* key; // held through the click, as xdotool names it; null: none
    bool locked;
    MenuOpened opens;
};

const ClickRow clickRows[] = {
    {"frame", false, nullptr, false, NOTE_MENU},
    {"frame, Ctrl", false, "ctrl", false, NOTE_MENU},
    {"frame, Alt", false, "alt", false, NOTE_MENU},
    {"editor", true, nullptr, false, EDITOR_MENU},
    {"editor, Ctrl", true, "ctrl", false, NOTE_MENU},
    {"editor, Alt", true, "alt", false, NOTE_MENU},
    {"editor, Ctrl, position locked", true, "ctrl", true, NOTE_MENU},
    {"editor, Alt, position locked", true, "alt", true, EDITOR_MENU},
};

class RealInput : public PlacedNoteTest {
protected:
    // The click gives the editor the focus before any key is made: keys go
    // where the focus is when the system takes them.
    void clickIntoText()
    {
        POINT inText = {NOTE_X + 40, NOTE_Y + 20};
        std::vector<std::string> click = pointerTo(inText);
        click.insert(click.end(), {"click", "1"});
        ASSERT_EQ(xdotool(click), "");
        for (int waited = 0; waited < INPUT_WAIT_MS && GetFocus() != editor(); waited += 20)
            pumpFor(20);
        ASSERT_EQ(GetFocus(), editor()) << "the click did not reach the editor";
    }

    void TearDown() override
    {
        shellHideMenus();
        PlacedNoteTest::TearDown();
    }
};

TEST_F(RealInput, RightClickOpensTheMenuWhereItShould)
{
    for (const ClickRow& row : clickRows) {
        SCOPED_TRACE(row.label);
        startWith(clickedNote(row.locked));
        POINT at = {row.overEditor ? NOTE_X + 100 : NOTE_X + EDGE / 2, NOTE_Y + 75};
        ASSERT_EQ(WindowFromPoint(at), row.overEditor ? editor() : note());
        shellLogClear();
        popup = PopupSeen();

        std::vector<std::string> click;
        if (row.key)
            click = {"keydown", row.key};
        std::vector<std::string> move = pointerTo(at);
        click.insert(click.end(), move.begin(), move.end());
        click.insert(click.end(), {"click", "3"});
        if (row.key)
            click.insert(click.end(), {"keyup", row.key});
        UINT_PTR watch = SetTimer(NULL, 0, 20, watchForPopupMenu);
        ASSERT_NE(watch, (UINT_PTR)0);
        ASSERT_EQ(xdotool(click), "");
        for (int waited = 0; waited < INPUT_WAIT_MS && !popup.seen && !shellMenuIsOpen("JTL_Main"); waited += 20)
            pumpFor(20);
        // Whatever else the click would still do has its time to show.
        pumpFor(200);
        KillTimer(NULL, watch);

        if (row.opens == NOTE_MENU) {
            ASSERT_TRUE(shellMenuIsOpen("JTL_Main")) << "the note's menu did not open; " << shellLogText();
            RECT menu;
            ASSERT_TRUE(GetWindowRect(shellMenuWindow("JTL_Main"), &menu));
            EXPECT_EQ(describeCorner(menu), std::to_string(at.x) + "," + std::to_string(at.y));
            EXPECT_FALSE(popup.seen) << "the editor's menu opened as well";
        } else {
            ASSERT_TRUE(popup.seen) << "the editor's own menu did not open";
            EXPECT_EQ(describeCorner(popup.rect), std::to_string(at.x) + "," + std::to_string(at.y));
            EXPECT_EQ(shellLogCountOf("ShowMenu"), 0) << "the note's menu opened as well";
        }
        shellHideMenus();
        restart();
    }
}

// ---- keys ----

TEST_F(RealInput, CtrlAThenTypingReplacesTheWholeText)
{
    ASSERT_TRUE(writeFileBytes(textPath(), std::string("first line\r\nsecond line\r\nthird") + '\0'));
    startWith(clickedNote(false));
    ASSERT_EQ(editorText(), "first line\r\nsecond line\r\nthird");

    clickIntoText();
    ASSERT_EQ(xdotool({"key", "ctrl+a", "type", "replaced"}), "");
    for (int waited = 0; waited < INPUT_WAIT_MS && editorText() != "replaced"; waited += 20)
        pumpFor(20);
    EXPECT_EQ(editorText(), "replaced");
}

// ---- the user's place across a new editor and a reload ----

std::string numberedLines(const char* word, int count)
{
    std::string text;
    for (int i = 0; i < count; i++) {
        char line[32];
        snprintf(line, sizeof(line), "%s%s %02d abcdefghij", i ? "\r\n" : "", word, i);
        text += line;
    }
    return text;
}

struct PlaceStep {
    const char* label;
    const char* command;
    bool leftward;           // the selection made with Shift+Left: the caret at its start
    const char* newFileWord; // null: the file keeps the editor's text
    const char* typed;       // one character, as xdotool types it
};

const PlaceStep placeSteps[] = {
    {"Word Wrap on", "@JotletWordWrap", false, nullptr, "a"},
    {"Word Wrap off, selected leftward", "@JotletWordWrap", true, nullptr, "b"},
    {"a reload, the text unchanged", "@JotletReloadSettings", false, nullptr, "c"},
    {"a reload, the text unchanged, selected leftward", "@JotletReloadSettings", true, nullptr, "d"},
    {"a reload that brings a new text", "@JotletReloadSettings", false, "other", "e"},
    // Nothing typed since the last save: the save takes the outside text in.
    {"an outside change taken in", "@JotletSaveSettings", false, "outside", "f"},
};

// Forty short lines in a note that shows about ten: the caret and the
// selection are put mid-memo with keys, the first line shown is not the
// first, and the next typed key shows where the caret really is.
TEST_F(RealInput, TheCaretAndTheFirstLineShownSurviveANewEditorAndAReload)
{
    ASSERT_TRUE(writeFileBytes(textPath(), numberedLines("line", 40) + '\0'));
    startWith(clickedNote(false));
    clickIntoText();
    for (const PlaceStep& step : placeSteps) {
        SCOPED_TRACE(step.label);
        broadcast("@JotletSaveSettings");
        ASSERT_EQ(xdotool({"key", "ctrl+End", "key", "--repeat", "15", "Up", "key", "--repeat", "3", "Down", "key",
                           "Home", "key", "--repeat", "3", "Right", "key", "--repeat", "2",
                           step.leftward ? "shift+Left" : "shift+Right"}),
                  "");
        pumpFor(200);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        int firstShown = (int)SendMessageW(editor(), EM_GETFIRSTVISIBLELINE, 0, 0);
        ASSERT_GT(end, start) << "the keys made no selection";
        ASSERT_GT(firstShown, 0) << "the keys did not scroll";
        const std::string before = editorText();
        // One more Shift+Right moves the end the caret is at: the selection
        // grows by one at its end, or shrinks by one at its start.
        DWORD replacedStart = step.leftward ? start + 1 : start;
        DWORD replacedEnd = step.leftward ? end : end + 1;
        std::string expected = before.substr(0, replacedStart) + step.typed + before.substr(replacedEnd);
        if (step.newFileWord) {
            const std::string other = numberedLines(step.newFileWord, 30);
            ASSERT_TRUE(writeFileBytes(textPath(), other + '\0'));
            expected = other + step.typed;
        }

        broadcast(step.command);
        pumpMessages();
        ASSERT_EQ(GetFocus(), editor());
        if (!step.newFileWord) {
            DWORD nowStart = 0;
            DWORD nowEnd = 0;
            SendMessageW(editor(), EM_GETSEL, (WPARAM)&nowStart, (LPARAM)&nowEnd);
            EXPECT_EQ(nowStart, start);
            EXPECT_EQ(nowEnd, end);
            EXPECT_EQ(SendMessageW(editor(), EM_GETFIRSTVISIBLELINE, 0, 0), firstShown);
        } else {
            EXPECT_GT(SendMessageW(editor(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the end is not in view";
        }
        const std::string reloaded = editorText();
        ASSERT_EQ(xdotool({"key", "shift+Right", "type", step.typed}), "");
        for (int waited = 0; waited < INPUT_WAIT_MS && editorText() == reloaded; waited += 20)
            pumpFor(20);
        EXPECT_EQ(editorText(), expected);
    }
}

} // namespace
