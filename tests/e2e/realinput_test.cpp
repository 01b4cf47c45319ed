// The note under a real hand: right clicks and keys made through the X server
// (realinput.h), so that they pass the hit tests, the default procedures and
// the key state as a user's do.
#include "placement_support.h"
#include "realinput.h"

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

    // The click gives the editor the focus before any key is made: keys go
    // where the focus is when the system takes them.
    POINT inText = {NOTE_X + 40, NOTE_Y + 20};
    std::vector<std::string> click = pointerTo(inText);
    click.insert(click.end(), {"click", "1"});
    ASSERT_EQ(xdotool(click), "");
    for (int waited = 0; waited < INPUT_WAIT_MS && GetFocus() != editor(); waited += 20)
        pumpFor(20);
    ASSERT_EQ(GetFocus(), editor()) << "the click did not reach the editor";

    ASSERT_EQ(xdotool({"key", "ctrl+a", "type", "replaced"}), "");
    for (int waited = 0; waited < INPUT_WAIT_MS && editorText() != "replaced"; waited += 20)
        pumpFor(20);
    EXPECT_EQ(editorText(), "replaced");
}

} // namespace
