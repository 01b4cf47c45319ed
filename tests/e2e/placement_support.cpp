/*
 * Starts the note from a settings file and records what it and its editor receive, by replacing
 * both window procedures with ones that append to the shared static seen before passing each
 * message on. The fixture's setup and each start order things so that the focus is on the test's
 * own window before recording begins. Placement is read three ways: from the live window, from the
 * settings file, or from the file after forcing a save. pressAt drives the system's modal move or
 * size loop with a thread timer that walks the file-level drag script one step per tick.
 */
#include "placement_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell/slit.h"

// Static because the recording procedures are plain callbacks with no fixture pointer; it is
// cleared at each start, restart and teardown.
std::vector<SeenMessage> PlacedNoteTest::seen;

// A tick decides within one period; this many periods without one means the
// timer is not running.
static const int TICK_WAIT_PERIODS = 6;
static const POINT PARKED_POINTER = {900, 600};
// The focus window covers 700..740 by 480..520, so the parked pointer at 900,600 rests on neither
// it nor a note.
static const RECT ELSEWHERE_RECT = {700, 480, 740, 520};

// Tests compare these strings, so a failure prints both boxes; {300,300,120,80} becomes "(300,300
// 120x80)".
std::string describePlacement(const NoteBox& p)
{
    char text[80];
    snprintf(text, sizeof(text), "(%d,%d %dx%d)", p.x, p.y, p.width, p.height);
    return text;
}

bool operator==(const NoteBox& a, const NoteBox& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::vector<std::string> noteAt(int x, int y, const std::vector<std::string>& more)
{
    std::vector<std::string> lines = {"jotlet.x: " + std::to_string(x), "jotlet.y: " + std::to_string(y),
                                      "jotlet.width: 120", "jotlet.height: 80"};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// ---- recording what the windows receive ----

static WNDPROC noteOriginal;
static WNDPROC editorOriginal;

static LRESULT CALLBACK recordNote(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the original runs, so messages the note sends itself while handling this one
    // come after it in seen.
    PlacedNoteTest::seen.push_back({window, message, wParam});
    return CallWindowProcA(noteOriginal, window, message, wParam, lParam);
}

static LRESULT CALLBACK recordEditor(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PlacedNoteTest::seen.push_back({window, message, wParam});
    return CallWindowProcA(editorOriginal, window, message, wParam, lParam);
}

// Clearing first drops anything left from an earlier note. The originals live in the file-level
// variables, one pair for the note in use, and are replaced at each start.
void PlacedNoteTest::recordMessages()
{
    seen.clear();
    HWND n = note();
    HWND e = editor();
    ASSERT_NE(n, (HWND)NULL);
    ASSERT_NE(e, (HWND)NULL);
    noteOriginal = (WNDPROC)SetWindowLongA(n, GWL_WNDPROC, (LONG)recordNote);
    editorOriginal = (WNDPROC)SetWindowLongA(e, GWL_WNDPROC, (LONG)recordEditor);
    ASSERT_NE(noteOriginal, (WNDPROC)NULL);
    ASSERT_NE(editorOriginal, (WNDPROC)NULL);
}

int PlacedNoteTest::countSeen(HWND window, UINT message) const
{
    int count = 0;
    for (const SeenMessage& m : seen)
        if (m.window == window && m.message == message)
            count++;
    return count;
}

// Narrows by wParam, which for WM_TIMER is the timer id.
int PlacedNoteTest::countSeen(HWND window, UINT message, WPARAM wParam) const
{
    int count = 0;
    for (const SeenMessage& m : seen)
        if (m.window == window && m.message == message && m.wParam == wParam)
            count++;
    return count;
}

int PlacedNoteTest::autoHideTicks() const
{
    return countSeen(note(), WM_TIMER, NOTE_TIMER_AUTOHIDE);
}

bool PlacedNoteTest::waitForTicks(int n)
{
    // The target counts from the ticks already seen. Pumping goes in 20 ms slices for at most
    // TICK_WAIT_PERIODS periods, so with a period of P ms it gives up after 6P.
    int wanted = autoHideTicks() + n;
    for (int waited = 0; waited < TICK_WAIT_PERIODS * AUTOHIDE_PERIOD_MS && autoHideTicks() < wanted; waited += 20)
        pumpFor(20);
    return autoHideTicks() >= wanted;
}

bool PlacedNoteTest::autoHideTimerRuns()
{
    // KillTimer fails when the note has no such timer, which answers false with nothing changed.
    // Otherwise the timer is set again, and its period counts from now.
    if (!KillTimer(note(), NOTE_TIMER_AUTOHIDE))
        return false;
    SetTimer(note(), NOTE_TIMER_AUTOHIDE, AUTOHIDE_PERIOD_MS, NULL);
    return true;
}

// ---- fixture ----

void PlacedNoteTest::SetUp()
{
    NoteTest::SetUp();
    // After a fatal failure in the base setup, no focus window is made.
    if (HasFatalFailure())
        return;
    elsewhere_ = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "elsewhere", WS_POPUP | WS_VISIBLE, ELSEWHERE_RECT.left,
                                 ELSEWHERE_RECT.top, ELSEWHERE_RECT.right - ELSEWHERE_RECT.left,
                                 ELSEWHERE_RECT.bottom - ELSEWHERE_RECT.top, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(elsewhere_, (HWND)NULL);
    parkPointer();
    focusElsewhere();
}

void PlacedNoteTest::TearDown()
{
    // After the base teardown the keys are released and the pump lets the note see that, and seen
    // is emptied so the next test counts from nothing.
    NoteTest::TearDown();
    if (shellSlitWnd())
        shellDestroySlit();
    if (elsewhere_)
        DestroyWindow(elsewhere_);
    setKeys(false, false, false);
    pumpMessages();
    seen.clear();
}

void PlacedNoteTest::startWith(const std::vector<std::string>& lines)
{
    writeSettings(rcPath(), lines);
    start();
    ASSERT_NE(note(), (HWND)NULL) << "the note did not open";
    // Showing the note activated it; the tests give the focus where they mean it.
    focusElsewhere();
    // Recording starts after the focus has moved, so the focus changes of the start itself are not
    // counted.
    recordMessages();
}

void PlacedNoteTest::startInSlitWith(const std::vector<std::string>& lines)
{
    // The caller's lines are copied, and inSlit is added as the last line.
    std::vector<std::string> docked = lines;
    docked.push_back("jotlet.inSlit: true");
    writeSettings(rcPath(), docked);
    HWND slit = shellCreateSlit();
    ASSERT_NE(slit, (HWND)NULL);
    startInSlit(slit);
    ASSERT_NE(note(), (HWND)NULL) << "the note did not open";
    ASSERT_EQ(GetParent(note()), slit) << "the note is not in the slit";
    focusElsewhere();
    recordMessages();
}

void PlacedNoteTest::restart()
{
    if (running)
        stop();
    if (shellSlitWnd())
        shellDestroySlit();
    unload();
    setKeys(false, false, false);
    parkPointer();
    focusElsewhere();
    seen.clear();
}

NoteBox PlacedNoteTest::windowPlacement() const
{
    RECT r = {};
    EXPECT_TRUE(GetWindowRect(note(), &r));
    // GetWindowRect gives exclusive right and bottom edges, so {300,300,420,380} reads as 120 x
    // 80.
    return {(int)r.left, (int)r.top, (int)(r.right - r.left), (int)(r.bottom - r.top)};
}

NoteBox PlacedNoteTest::filePlacement() const
{
    // atoi yields 0 for a missing or non-numeric value, so an absent key reads as 0.
    return {atoi(settingsValue(rcPath(), "jotlet.x:").c_str()), atoi(settingsValue(rcPath(), "jotlet.y:").c_str()),
            atoi(settingsValue(rcPath(), "jotlet.width:").c_str()),
            atoi(settingsValue(rcPath(), "jotlet.height:").c_str())};
}

NoteBox PlacedNoteTest::recordedPlacement()
{
    // The old file is deleted first, so the file read afterwards can only be the one the save
    // wrote.
    DeleteFileA(rcPath().c_str());
    broadcast("@JotletSaveSettings");
    EXPECT_TRUE(fileExists(rcPath())) << "SaveSettings wrote no settings file";
    return filePlacement();
}

RECT PlacedNoteTest::editorInset() const
{
    RECT outer = {};
    RECT inner = {};
    EXPECT_TRUE(GetWindowRect(note(), &outer));
    EXPECT_TRUE(GetWindowRect(editor(), &inner));
    // Both rects are in screen coordinates. A note from 300 to 460 with an editor from 304 to 456
    // gives a left and right of 4.
    RECT inset = {inner.left - outer.left, inner.top - outer.top, outer.right - inner.right,
                  outer.bottom - inner.bottom};
    return inset;
}

bool PlacedNoteTest::farCornerInvalid() const
{
    RECT client;
    EXPECT_TRUE(GetClientRect(note(), &client));
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // FALSE leaves the region unerased. ERROR and NULLREGION both count as nothing waiting.
    int kind = GetUpdateRgn(note(), region, FALSE);
    bool invalid = kind != ERROR && kind != NULLREGION && PtInRegion(region, client.right - 1, client.bottom - 1);
    DeleteObject(region);
    return invalid;
}

UINT PlacedNoteTest::hitCodeAt(HWND window, POINT at)
{
    // WM_NCHITTEST takes screen coordinates packed into lParam.
    return (UINT)SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
}

void PlacedNoteTest::placeNote(int x, int y)
{
    EXPECT_TRUE(SetWindowPos(note(), NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
}

void PlacedNoteTest::placeNote(int x, int y, int width, int height)
{
    EXPECT_TRUE(SetWindowPos(note(), NULL, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE));
}

void PlacedNoteTest::parkPointer()
{
    ASSERT_TRUE(SetCursorPos(PARKED_POINTER.x, PARKED_POINTER.y));
    pumpMessages();
    POINT at;
    // The position is read back, because the system may clamp or refuse it.
    ASSERT_TRUE(GetCursorPos(&at));
    ASSERT_EQ(at.x, PARKED_POINTER.x);
    ASSERT_EQ(at.y, PARKED_POINTER.y);
}

void PlacedNoteTest::focusElsewhere()
{
    SetForegroundWindow(elsewhere_);
    SetFocus(elsewhere_);
    pumpMessages();
    ASSERT_EQ(GetFocus(), elsewhere_);
}

// ---- pressing and dragging ----

static const int DRAG_STEP_MS = 30;

// next counts timer steps. Indexes below the path size move the pointer, the size itself releases
// the button, and anything past it ends the timer.
struct DragScript {
    std::vector<POINT> path;
    size_t next;
};
static DragScript drag;

// Runs inside the system's loop, which dispatches timer messages.
static VOID CALLBACK stepDrag(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND captured = GetCapture();
    if (drag.next < drag.path.size()) {
        POINT to = drag.path[drag.next];
        SetCursorPos(to.x, to.y);
        // Posted now, the move carries the pointer position just set; the
        // loop reads that, not the slower report from the display.
        POINT client = to;
        if (captured)
            ScreenToClient(captured, &client);
        PostMessageA(captured, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    } else if (drag.next == drag.path.size()) {
        PostMessageA(captured, WM_LBUTTONUP, 0, 0);
    } else {
        // The timer goes first so no further step runs. The Escape is posted to the thread and
        // ends a loop that the release left running.
        KillTimer(NULL, timer);
        PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    }
    drag.next++;
}

LRESULT PlacedNoteTest::pressAt(HWND window, UINT hitCode, POINT at, const std::vector<POINT>& path)
{
    EXPECT_TRUE(SetCursorPos(at.x, at.y));
    drag.path = path;
    drag.next = 0;
    // A thread timer with a callback fires inside any loop that dispatches messages, including the
    // system's modal one.
    UINT_PTR timer = SetTimer(NULL, 0, DRAG_STEP_MS, stepDrag);
    EXPECT_NE(timer, (UINT_PTR)0);
    EXPECT_TRUE(PostMessageA(window, WM_NCLBUTTONDOWN, hitCode, MAKELPARAM(at.x, at.y)));
    MSG press;
    LRESULT answer = -1;
    // Dispatching blocks while a move or size loop runs, so the answer comes once the loop has
    // ended. With an empty path the first step releases the button and the second sends Escape.
    if (PeekMessageA(&press, window, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE))
        answer = DispatchMessageA(&press);
    else
        ADD_FAILURE() << "the posted press did not arrive";
    KillTimer(NULL, timer);
    // What the loop left unread must not reach a later one.
    MSG stale;
    // (HWND)-1 matches only messages posted to the thread, where an unread Escape would wait.
    while (PeekMessageA(&stale, (HWND)-1, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    return answer;
}
