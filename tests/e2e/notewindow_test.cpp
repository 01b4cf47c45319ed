// The note window and its editor as the system and the shell drive them: hit
// testing, timers, the right button, word wrap re-creating the editor, and
// the shell's reconfigure message.
#include "harness.h"
#include "pinned.h"
#include "sequence.h"
#include "shell/menu.h"
#include "note_support.h"

namespace {

const LONG EDITOR_WRAPPING = WS_CHILD | WS_VISIBLE | ES_WANTRETURN | ES_AUTOVSCROLL | ES_MULTILINE;
const LONG EDITOR_SCROLLING = EDITOR_WRAPPING | ES_AUTOHSCROLL;

RECT windowRect(HWND window)
{
    RECT placed = {};
    EXPECT_TRUE(GetWindowRect(window, &placed));
    return placed;
}

HBRUSH editorBrush()
{
    HDC dc = GetDC(noteEditor());
    HBRUSH brush = (HBRUSH)SendMessageA(findOwnNote(), WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)noteEditor());
    ReleaseDC(noteEditor(), dc);
    return brush;
}

HFONT editorFont()
{
    return (HFONT)SendMessageA(noteEditor(), WM_GETFONT, 0, 0);
}

using NoteWindow = NoteTest;

TEST_F(NoteWindow, HitTestAnswersSizingCornerOrCaptionNeverClient)
{
    start();
    HWND note = findOwnNote();
    ASSERT_NE(note, (HWND)NULL);
    RECT r = windowRect(note);
    const POINT points[] = {
        {r.left, r.top},          {r.right - 1, r.bottom - 1},   {(r.left + r.right) / 2, (r.top + r.bottom) / 2},
        {r.left + 1, r.top + 20}, {r.right + 40, r.bottom + 40},
    };
    struct Keys {
        const char* name;
        bool alt, ctrl, leftButton;
    } keys[] = {
        {"no key", false, false, false}, {"Alt", true, false, false},         {"Ctrl", false, true, false},
        {"Alt+Ctrl", true, true, false}, {"left button", false, false, true}, {"Alt+left button", true, false, true},
    };
    for (bool locked : {false, true}) {
        if (locked)
            broadcast("@JotletLockPosition");
        for (const Keys& k : keys) {
            setKeys(k.alt, k.ctrl, k.leftButton);
            for (const POINT& p : points) {
                LRESULT hit = SendMessageA(note, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
                LRESULT expected = k.alt && !locked ? HTBOTTOMRIGHT : HTCAPTION;
                EXPECT_EQ(hit, expected) << k.name << (locked ? ", locked" : ", not locked") << " at " << p.x << ","
                                         << p.y;
            }
        }
    }
    setKeys(false, false, false);
}

// The note lies against the left edge with auto-hide on: the auto-hide tick
// would tuck it away, and the autosave tick would write the file, so any
// effect of an unknown timer would show.
TEST_F(NoteWindow, TimerWithAnUnknownIdentifierDoesNothing)
{
    writeSettings(rcPath(), {"jotlet.x: 0", "jotlet.y: 200", "jotlet.autoHide: true", "jotlet.snapWindow: false"});
    ASSERT_TRUE(writeFileBytes(textPath(), "stored"));
    start();
    HWND note = findOwnNote();
    ASSERT_NE(note, (HWND)NULL);
    ASSERT_TRUE(SetCursorPos(1200, 1000));
    // Focus in and out of the editor brings the note home and leaves a tuck
    // pending; the real tick is stopped so only the sent ones count.
    SetFocus(noteEditor());
    SetFocus(note);
    ASSERT_TRUE(KillTimer(note, NOTE_TIMER_AUTOHIDE));
    ASSERT_EQ(windowRect(note).left, 0);
    ASSERT_TRUE(SetWindowTextA(noteEditor(), "changed in the editor"));
    FILETIME before = {};
    ASSERT_TRUE(lastWriteTime(textPath(), &before));

    for (WPARAM unknown : {(WPARAM)0, (WPARAM)3, (WPARAM)7, (WPARAM)0x4A07, (WPARAM)0xFFFFFFFF}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(SendMessageA(note, WM_TIMER, unknown, 0), 0);
        EXPECT_EQ(windowRect(note).left, 0);
        EXPECT_EQ(readFileBytes(textPath()), "stored");
        FILETIME after = {};
        ASSERT_TRUE(lastWriteTime(textPath(), &after));
        EXPECT_EQ(CompareFileTime(&before, &after), 0);
    }

    EXPECT_EQ(SendMessageA(note, WM_TIMER, NOTE_TIMER_AUTOHIDE, 0), 0);
    EXPECT_LT(windowRect(note).left, 0) << "the known tick tucks the note away";
    EXPECT_EQ(SendMessageA(note, WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0);
    EXPECT_EQ(readFileBytes(textPath()), std::string("changed in the editor") + '\0');
}

TEST_F(NoteWindow, RightButtonDownIsSwallowedAndOnlyTheReleaseOpensTheMenu)
{
    start();
    HWND note = findOwnNote();
    RECT r = windowRect(note);
    shellLogClear();
    // The default handler would wait for the button's release: one is queued
    // for it, away from the note, and must still be queued afterwards.
    ASSERT_TRUE(SetCursorPos(r.right + 100, r.bottom + 100));
    ASSERT_TRUE(PostMessageA(note, WM_RBUTTONUP, 0, MAKELPARAM(2, 2)));
    EXPECT_EQ(SendMessageA(note, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(r.left + 2, r.top + 2)), 0);
    MSG release;
    EXPECT_TRUE(PeekMessageA(&release, note, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE))
        << "the press went to the default procedure";
    pumpMessages();
    EXPECT_EQ(shellLogFind("MakeNamedMenu", 0), -1);
    EXPECT_EQ(shellLogFind("ShowMenu", 0), -1);
    EXPECT_EQ(shellOpenMenuCount(), 0);
    EXPECT_TRUE(IsWindowVisible(note));

    EXPECT_EQ(SendMessageA(note, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.left + 2, r.top + 2)), 0);
    pumpMessages();
    EXPECT_NE(shellLogFind("ShowMenu JTL_Main", 0), -1);
    EXPECT_TRUE(shellMenuIsOpen("JTL_Main"));
    shellHideMenus();
    pumpMessages();
}

// Text with every kind of byte the editor keeps: CR LF, empty lines, tabs,
// and characters above 127 of the ANSI code page.
const char* const MEMO = "first line\r\n\tindented\t\ttabs\r\n\xE4\xF6\xFC\xDF \xE9\xE8\xEA \x80 \xA9\r\n\r\nlast line";

struct WrapCase {
    const char* name;
    const char* showScrollSetting;
    bool switchScrollOn; // by the ShowScroll command after start
    bool scrollBars;
};

void expectEditorAfterFlip(const WrapCase& c, bool wrapping, HWND oldEditor, HFONT font, HBRUSH brush, int edge)
{
    SCOPED_TRACE(wrapping ? "now wrapping" : "now scrolling sideways");
    HWND edit = noteEditor();
    ASSERT_NE(edit, (HWND)NULL);
    EXPECT_FALSE(IsWindow(oldEditor));
    EXPECT_EQ(noteEditorCount(), 1);
    EXPECT_EQ(textOf(edit), MEMO);

    LONG style = GetWindowLongA(edit, GWL_STYLE);
    EXPECT_EQ(style & ~(WS_VSCROLL | WS_HSCROLL), wrapping ? EDITOR_WRAPPING : EDITOR_SCROLLING);
    EXPECT_EQ((style & ES_AUTOHSCROLL) != 0, !wrapping);
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.scrollBars);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.scrollBars && !wrapping);
    SCROLLBARINFO bar;
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(edit, OBJID_VSCROLL, &bar));
    EXPECT_EQ((bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0, c.scrollBars);
    bar.cbSize = sizeof(bar);
    ASSERT_TRUE(GetScrollBarInfo(edit, OBJID_HSCROLL, &bar));
    EXPECT_EQ((bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0, c.scrollBars && !wrapping);

    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(editorFont(), font);
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    EXPECT_EQ(editorBrush(), brush);
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);

    RECT client = {};
    ASSERT_TRUE(GetClientRect(findOwnNote(), &client));
    RECT placed = windowRect(edit);
    MapWindowPoints(NULL, findOwnNote(), (POINT*)&placed, 2);
    EXPECT_EQ(placed.left, edge);
    EXPECT_EQ(placed.top, edge);
    EXPECT_EQ(placed.right, client.right - edge);
    EXPECT_EQ(placed.bottom, client.bottom - edge);

    // The new editor is subclassed like the first one.
    EXPECT_EQ(SendMessageA(edit, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(edit));
}

TEST_F(NoteWindow, WordWrapRecreatesTheEditorKeepingTextFontBrushAndFocus)
{
    const WrapCase cases[] = {
        {"scroll bars on in the settings file", "true", false, true},
        {"scroll bars switched on by command", "false", true, true},
        {"scroll bars off", "false", false, false},
    };
    const int edge = 7;
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(rcPath(),
                      {"jotlet.edgeSize: " + std::to_string(edge), "jotlet.width: 260", "jotlet.height: 140",
                       "jotlet.wordWrap: false", std::string("jotlet.showScroll: ") + c.showScrollSetting});
        start();
        if (c.switchScrollOn)
            broadcast("@JotletShowScroll");
        LONG style = GetWindowLongA(noteEditor(), GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.scrollBars);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.scrollBars);
        ASSERT_TRUE(SetWindowTextA(noteEditor(), MEMO));
        ASSERT_EQ(textOf(noteEditor()), MEMO);
        HFONT font = editorFont();
        HBRUSH brush = editorBrush();
        ASSERT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);

        for (bool wrapping : {true, false}) {
            HWND old = noteEditor();
            SetFocus(findOwnNote());
            ASSERT_NE(GetFocus(), old);
            broadcast("@JotletWordWrap");
            expectEditorAfterFlip(c, wrapping, old, font, brush, edge);
        }
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(readFileBytes(textPath()), std::string(MEMO) + '\0');
        unload();
    }
}

TEST_F(NoteWindow, ReconfigureReleasesTheMenuBeforeBuildingANewOne)
{
    start();
    int liveMenus = shellLiveMenuCount();
    ASSERT_GT(liveMenus, 0) << "start-up builds the menu";
    shellLogClear();
    shellSendToRegistered(HOST_MSG_RECONFIGURE, 0, 0);
    pumpMessages();

    // The old menu goes, once, before the style is applied again and before
    // the new one is made; the submenus are made before the menu that holds
    // them, and the new tree is handed to the shell whole.
    expectSequence(
        {
            "DelMenu JTL_Main",
            "GetSettingPtr",
            "MakeNamedMenu JTL_Config",
            "MakeNamedMenu JTL_Format",
            "MakeNamedMenu JTL_Font",
            "MakeNamedMenu JTL_StyleType",
            "MakeNamedMenu JTL_Settings",
            "MakeNamedMenu JTL_Earlier",
            "MakeNamedMenu JTL_Main",
            "ShowMenu JTL_Main",
        },
        "reconfigure");
    EXPECT_EQ(shellLiveMenuCount(), liveMenus) << "one whole tree, the new one";
}

} // namespace
