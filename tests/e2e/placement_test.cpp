// Moving, sizing and snapping of the real note, driven as a user and the
// shell drive it: the size commands, hit testing under Alt, Ctrl and Lock
// Position, left presses and drags through the system's own loops, snapping
// of every placement, the recorded placement, and display changes.
#include "placement_support.h"
#include "pinned.h"

#include "shell/slit.h"

namespace {

using Placement = PlacedNoteTest;

// The snap rows derive the right and bottom edges from these two sizes. For example, "7 from the
// right" starts at x = 1280 - 120 - 7 = 1153 and is expected at 1160, where the note's right side
// meets x = 1280.
const int SCREEN_W = 1280;
const int SCREEN_H = 1024;

// Builds a POINT in one expression so that the point arrays and the pressAt arguments can be
// written inline.
POINT pointAt(int x, int y)
{
    POINT p = {x, y};
    return p;
}

// Renders the four sides as "left,top,right,bottom". A failed EXPECT_EQ then prints every side of
// both rectangles in one readable string.
std::string describeInset(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom);
}

// The editor must sit the same distance in from each side of the note. The label names the row or
// step in the failure message.
void expectEditorInset(const RECT& inset, int edge, const std::string& label)
{
    RECT expected = {edge, edge, edge, edge};
    EXPECT_EQ(describeInset(inset), describeInset(expected)) << label << ": editor not laid out";
}

// ---- the size commands ----

struct ResizeRow {
    // The command as broadcast and the size the note must end at. The other side keeps the default
    // that noteAt gives, 120 by 80.
    const char* command;
    int expectWidth, expectHeight;
};

// Any asked size below 10 (5, -3, 0) is raised to 10. The value 11 is kept, which pins the minimum
// at exactly 10. Width commands never touch the height of 80, and height commands never touch the
// width of 120.
const ResizeRow resizeRows[] = {
    {"@JotletWidthSize 10", 10, 80},   {"@JotletWidthSize 5", 10, 80},   {"@JotletWidthSize -3", 10, 80},
    {"@JotletWidthSize 11", 11, 80},   {"@JotletWidthSize 0", 10, 80},   {"@JotletWidthSize 200", 200, 80},
    {"@JotletHeightSize 10", 120, 10}, {"@JotletHeightSize 5", 120, 10}, {"@JotletHeightSize -3", 120, 10},
    {"@JotletHeightSize 11", 120, 11}, {"@JotletHeightSize 0", 120, 10}, {"@JotletHeightSize 200", 120, 200},
};

// Each row starts a fresh note at 100,200. It checks the window, the editor's inset and that
// WM_SIZE arrived, then stops and checks the settings file. restart() hands the next row a new
// run.
TEST_F(Placement, SizeCommandsKeepTheMinimumAndReachTheSettingsFile)
{
    for (const ResizeRow& row : resizeRows) {
        SCOPED_TRACE(row.command);
        startWith(noteAt(100, 200));
        broadcast(row.command);
        NoteBox expected = {100, 200, row.expectWidth, row.expectHeight};
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
        expectEditorInset(editorInset(), DEFAULT_EDGE_SIZE, row.command);
        // At least one WM_SIZE shows that the new size went through the note's own size handling
        // and was not only set from outside.
        EXPECT_GE(countSeen(note(), WM_SIZE), 1);
        stop();
        // filePlacement is read only after stop(), so it shows what the plugin wrote to the
        // settings file on the way out.
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(expected));
        restart();
    }
}

// Lock Position holds only the place. Both size commands still apply, and the asked height of 5 is
// raised to the minimum of 10, while x and y stay at 100,200.
TEST_F(Placement, SizeCommandsWorkWhileThePositionIsLocked)
{
    startWith(noteAt(100, 200, {"jotlet.lockPos: true"}));
    broadcast("@JotletWidthSize 150");
    broadcast("@JotletHeightSize 5");
    NoteBox expected = {100, 200, 150, 10};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
    stop();
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(expected));
}

// Before each command the note is painted and its editor put out of place
// without a redraw: the command must lay the editor out again in every case,
// and invalidate the whole note only when it applied a size.
struct RedrawRow {
    const char* label;
    int width, height;
    const char* command;
    // When false, the command changed nothing that SetWindowPos would be needed for, so no
    // WM_WINDOWPOSCHANGING arrives and the far corner stays valid.
    bool applied; // SetWindowPos ran and the note's whole window is invalidated
    int expectWidth, expectHeight;
};

// An asked size equal to the current one applies nothing. A request below the minimum on a note
// already at 10 still counts as applied, even though the result is 10 again.
const RedrawRow redrawRows[] = {
    {"same width", 120, 80, "@JotletWidthSize 120", false, 120, 80},
    {"same height", 120, 80, "@JotletHeightSize 80", false, 120, 80},
    {"width already 10, 5 asked", 10, 80, "@JotletWidthSize 5", true, 10, 80},
    {"height already 10, -1 asked", 120, 10, "@JotletHeightSize -1", true, 120, 10},
    {"a new width", 120, 80, "@JotletWidthSize 150", true, 150, 80},
};

TEST_F(Placement, SizeCommandsInvalidateOnlyWhenTheyApplyASize)
{
    for (const RedrawRow& row : redrawRows) {
        SCOPED_TRACE(row.label);
        startWith({"jotlet.x: 100", "jotlet.y: 200", "jotlet.width: " + std::to_string(row.width),
                   "jotlet.height: " + std::to_string(row.height)});
        // Any pending paint is done first so that the invalid region starts empty. The editor is
        // then squeezed to 1x1 with repaint FALSE, and ValidateRect clears whatever that left
        // behind.
        ASSERT_TRUE(UpdateWindow(note()));
        ASSERT_TRUE(MoveWindow(editor(), 0, 0, 1, 1, FALSE));
        ASSERT_TRUE(ValidateRect(note(), NULL));
        ASSERT_FALSE(farCornerInvalid());
        // The record of seen messages starts empty, so the counts below cover only the command.
        clearSeen();

        // Sent without pumping: a WM_PAINT would validate the note again.
        shellBroadcast(row.command);
        // In every row exactly one WM_SIZE must arrive, applied or not. The inset check then shows
        // that the 1x1 editor was laid out again even when no size was applied.
        EXPECT_EQ(farCornerInvalid(), row.applied);
        EXPECT_EQ(countSeen(note(), WM_WINDOWPOSCHANGING) > 0, row.applied);
        EXPECT_EQ(countSeen(note(), WM_SIZE), 1);
        expectEditorInset(editorInset(), DEFAULT_EDGE_SIZE, row.label);
        NoteBox expected = {100, 200, row.expectWidth, row.expectHeight};
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
        stop();
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(expected));
        restart();
    }
}

// The docked note's corners are compared in the slit's client coordinates, so a move inside the
// slit shows even if the slit itself moves on the screen.
TEST_F(Placement, DockedNoteGrowsInPlaceAndTellsTheSlit)
{
    startInSlitWith(noteAt(100, 200));
    HWND slit = GetParent(note());
    RECT before;
    ASSERT_TRUE(GetWindowRect(note(), &before));
    // The RECT is passed as its two corner POINTs, so both corners are mapped from screen
    // coordinates into the slit's client area.
    MapWindowPoints(NULL, slit, (POINT*)&before, 2);
    // The shell log is cleared so that SLIT_MSG_UPDATE can only be found if it came from the width
    // command.
    shellLogClear();
    broadcast("@JotletWidthSize 200");
    RECT after;
    ASSERT_TRUE(GetWindowRect(note(), &after));
    MapWindowPoints(NULL, slit, (POINT*)&after, 2);
    EXPECT_EQ(after.right - after.left, 200);
    EXPECT_EQ(after.bottom - after.top, 80);
    EXPECT_EQ(after.left, before.left) << "the note moved in the slit";
    EXPECT_EQ(after.top, before.top) << "the note moved in the slit";
    EXPECT_GE(shellLogFind("SLIT_MSG_UPDATE", 0), 0) << "the slit was not told";
    stop();
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "200");
    // The width reaches the file, but x stays at its starting 100 although the note sits in the
    // slit.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "100") << "a docked note records no position";
}

// ---- hit testing ----

struct KeysRow {
    bool alt, ctrl, locked;
    // A value of 0 means no override: the editor's own hit test must answer, as HTCLIENT over the
    // text or HTVSCROLL over the scroll bar.
    UINT expected; // 0: the editor's own answer
};

// Builds the failure label from the keys and the lock. For example, {true, false, true} gives
// "Alt, locked", and Alt+Ctrl is named before the lock.
std::string keysLabel(const KeysRow& row)
{
    std::string label = row.alt && row.ctrl ? "Alt+Ctrl" : row.alt ? "Alt" : row.ctrl ? "Ctrl" : "no keys";
    return label + (row.locked ? ", locked" : ", free");
}

// On a free note, Alt turns the whole note into the bottom-right size handle, and any other key
// state makes it a caption. Once the note is locked, every key state gives HTCAPTION.
const KeysRow noteHitRows[] = {
    {false, false, false, HTCAPTION},   {true, false, false, HTBOTTOMRIGHT}, {false, true, false, HTCAPTION},
    {true, true, false, HTBOTTOMRIGHT}, {false, false, true, HTCAPTION},     {true, false, true, HTCAPTION},
    {false, true, true, HTCAPTION},     {true, true, true, HTCAPTION},
};

TEST_F(Placement, TheNoteIsAHandleEverywhere)
{
    startWith(noteAt(300, 300));
    RECT editorRect;
    ASSERT_TRUE(GetWindowRect(editor(), &editorRect));
    // The note is asked about points on its frame, on its corner, over the editor and even outside
    // itself. Its answer depends only on the keys and the lock, never on the point.
    const POINT points[] = {
        pointAt(301, 301), // the frame
        pointAt(419, 379), // the bottom-right corner
        pointAt((editorRect.left + editorRect.right) / 2, (editorRect.top + editorRect.bottom) / 2), // over the editor
        pointAt(50, 50),                                                                             // outside the note
    };
    // The rows are ordered so that the lock only ever goes from free to locked once. The command
    // is broadcast only when a row's state differs from the current one.
    bool locked = false;
    for (const KeysRow& row : noteHitRows) {
        if (row.locked != locked) {
            broadcast("@JotletLockPosition");
            locked = row.locked;
        }
        setKeys(row.alt, row.ctrl);
        for (const POINT& p : points) {
            UINT hit = hitCodeAt(note(), p);
            EXPECT_EQ(hit, row.expected) << keysLabel(row) << " at " << p.x << "," << p.y;
            // HTCLIENT would hand presses to the note's client handling, so no key state may
            // return it.
            EXPECT_NE(hit, (UINT)HTCLIENT);
        }
    }
    // The keys are released before stop(), so no held key carries into the shutdown.
    setKeys(false, false);
    stop();
    // The single Lock Position command in the loop is recorded in the settings as true.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.lockPos:"), "true");
}

// Ctrl makes the editor a caption, even when the note is locked. Alt sizes only a free note, and
// with the lock Alt falls back to the editor's own answer, like pressing no key.
const KeysRow editorHitRows[] = {
    {false, false, false, 0},        {true, false, false, HTBOTTOMRIGHT},
    {false, true, false, HTCAPTION}, {true, true, false, HTBOTTOMRIGHT},
    {false, false, true, 0},         {true, false, true, 0},
    {false, true, true, HTCAPTION},  {true, true, true, HTCAPTION},
};

TEST_F(Placement, TheEditorAnswersForItselfUnlessAltOrCtrlIsHeld)
{
    // showScroll gives the editor a vertical scroll bar, so that a second point with its own
    // default hit code exists.
    startWith(noteAt(300, 300, {"jotlet.showScroll: true"}));
    RECT e;
    ASSERT_TRUE(GetWindowRect(editor(), &e));
    POINT text = pointAt(e.left + 10, e.top + 10);
    // Half the scroll bar's width in from the editor's right edge lands inside the vertical scroll
    // bar. Its default answer is HTVSCROLL.
    POINT scrollBar = pointAt(e.right - GetSystemMetrics(SM_CXVSCROLL) / 2, e.top + 10);
    bool locked = false;
    for (const KeysRow& row : editorHitRows) {
        if (row.locked != locked) {
            broadcast("@JotletLockPosition");
            locked = row.locked;
        }
        setKeys(row.alt, row.ctrl);
        EXPECT_EQ(hitCodeAt(editor(), text), row.expected ? row.expected : (UINT)HTCLIENT) << keysLabel(row);
        EXPECT_EQ(hitCodeAt(editor(), scrollBar), row.expected ? row.expected : (UINT)HTVSCROLL) << keysLabel(row);
    }
    setKeys(false, false);
}

// ---- left presses ----

const WPARAM LOOP_MOVE = SC_MOVE + HTCAPTION;
// Together with LOOP_MOVE, this is the WM_SYSCOMMAND wParam that starts the system's loops:
// SC_MOVE plus HTCAPTION for a move, SC_SIZE plus WMSZ_BOTTOMRIGHT for a size from the
// bottom-right corner.
const WPARAM LOOP_SIZE = SC_SIZE + WMSZ_BOTTOMRIGHT;

struct FramePressRow {
    const char* label;
    bool alt, locked, docked;
    WPARAM loop; // the system command the note runs; 0: none
};

// Only a free note runs a loop, a move without Alt and a size with it. A locked or docked note
// runs none, but every row still expects the editor to take the focus.
const FramePressRow framePressRows[] = {
    {"free", false, false, false, LOOP_MOVE}, {"free, Alt", true, false, false, LOOP_SIZE},
    {"locked", false, true, false, 0},        {"locked, Alt", true, true, false, 0},
    {"docked", false, false, true, 0},        {"docked, Alt", true, false, true, 0},
};

TEST_F(Placement, PressOnTheFrameFocusesTheEditorAndMovesOnlyAFreeNote)
{
    for (const FramePressRow& row : framePressRows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> lines =
            noteAt(300, 300, {row.locked ? "jotlet.lockPos: true" : "jotlet.lockPos: false"});
        if (row.docked)
            startInSlitWith(lines);
        else
            startWith(lines);
        // The editor must start without the focus, so that focus afterwards can only have come
        // from the press.
        ASSERT_NE(GetFocus(), editor());
        RECT frame;
        ASSERT_TRUE(GetWindowRect(note(), &frame));
        // One pixel inside the note's top-left corner is on the frame, outside the editor.
        POINT at = pointAt(frame.left + 1, frame.top + 1);
        NoteBox before = windowPlacement();

        setKeys(row.alt, false);
        // The hit code is taken while the keys are held and then handed to pressAt. This mirrors
        // the order in which the system hit tests before delivering a press.
        UINT hit = hitCodeAt(note(), at);
        clearSeen();
        LRESULT answer = pressAt(note(), hit, at);
        setKeys(false, false);

        EXPECT_EQ(GetFocus(), editor()) << "the press did not focus the editor";
        EXPECT_EQ(answer, 0);
        // loops counts across every window in the record, not just the note. A loop started
        // anywhere fails the no-loop rows.
        int loops = 0;
        for (const SeenMessage& m : seen)
            if (m.message == WM_SYSCOMMAND || m.message == WM_ENTERSIZEMOVE)
                loops++;
        if (row.loop) {
            EXPECT_EQ(countSeen(note(), WM_SYSCOMMAND, row.loop), 1);
            EXPECT_EQ(countSeen(note(), WM_ENTERSIZEMOVE), 1);
            EXPECT_EQ(countSeen(note(), WM_EXITSIZEMOVE), 1);
        } else {
            EXPECT_EQ(loops, 0) << "a move or size loop started";
        }
        // pressAt is given no pointer moves, so even a row that runs a loop must leave the
        // placement unchanged.
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(before));
        restart();
    }
}

// NOTE_LOOP means the note runs a system loop. SWALLOWED means the press is answered and goes
// nowhere. PASSED_ON means the editor's default handling gets it.
enum EditorPressOutcome { NOTE_LOOP, SWALLOWED, PASSED_ON };

struct EditorPressRow {
    const char* label;
    bool alt, ctrl, locked, docked;
    EditorPressOutcome outcome;
    WPARAM loop; // for NOTE_LOOP
};

// Ctrl moves a free note, and Alt sizes it even with Ctrl held. A locked or docked note swallows
// the press when a key is held. With no keys, the press reaches the editor whether or not the note
// is locked.
const EditorPressRow editorPressRows[] = {
    {"Ctrl", false, true, false, false, NOTE_LOOP, LOOP_MOVE},
    {"Alt", true, false, false, false, NOTE_LOOP, LOOP_SIZE},
    {"Alt+Ctrl", true, true, false, false, NOTE_LOOP, LOOP_SIZE},
    {"Ctrl, locked", false, true, true, false, SWALLOWED, 0},
    {"Alt, locked", true, false, true, false, SWALLOWED, 0},
    {"Ctrl, docked", false, true, false, true, SWALLOWED, 0},
    {"no keys", false, false, false, false, PASSED_ON, 0},
    {"no keys, locked", false, false, true, false, PASSED_ON, 0},
};

// Every press lands on the editor's vertical scroll bar, where the editor's
// own hit test answers HTVSCROLL and Alt or Ctrl make it the plugin's.
TEST_F(Placement, PressInTheEditorWithAltOrCtrlMovesTheNoteNotTheEditor)
{
    for (const EditorPressRow& row : editorPressRows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> lines = noteAt(
            300, 300, {"jotlet.showScroll: true", row.locked ? "jotlet.lockPos: true" : "jotlet.lockPos: false"});
        if (row.docked)
            startInSlitWith(lines);
        else
            startWith(lines);
        RECT e;
        ASSERT_TRUE(GetWindowRect(editor(), &e));
        // The press lands on the vertical scroll bar, the one place where the editor's own default
        // handling runs a WM_SYSCOMMAND of its own.
        POINT at = pointAt(e.right - GetSystemMetrics(SM_CXVSCROLL) / 2, e.top + 10);
        NoteBox before = windowPlacement();

        setKeys(row.alt, row.ctrl);
        UINT hit = hitCodeAt(editor(), at);
        clearSeen();
        LRESULT answer = pressAt(editor(), hit, at);
        setKeys(false, false);

        // Both windows are counted, so a press that started a command on the wrong window shows in
        // every outcome.
        int noteCommands = countSeen(note(), WM_SYSCOMMAND);
        int editorCommands = countSeen(editor(), WM_SYSCOMMAND);
        switch (row.outcome) {
        // The loop must run on the note and not on the editor. The editor must also not take the
        // focus, unlike a press on the frame.
        case NOTE_LOOP:
            EXPECT_EQ(countSeen(note(), WM_SYSCOMMAND, row.loop), 1);
            EXPECT_EQ(countSeen(note(), WM_ENTERSIZEMOVE), 1);
            EXPECT_EQ(editorCommands, 0);
            EXPECT_NE(GetFocus(), editor()) << "the press focused the editor";
            break;
        case SWALLOWED:
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(noteCommands + editorCommands, 0) << "the press was passed on";
            EXPECT_NE(GetFocus(), editor()) << "the press focused the editor";
            break;
        // A press on the scroll bar without keys reaches the editor's default procedure. That
        // procedure turns it into SC_VSCROLL plus HTVSCROLL, sent to the editor itself.
        case PASSED_ON:
            EXPECT_EQ(hit, (UINT)HTVSCROLL);
            EXPECT_EQ(countSeen(editor(), WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL), 1)
                << "the editor's own procedure did not get the press";
            EXPECT_EQ(noteCommands, 0);
            break;
        }
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(before));
        restart();
    }
}

// ---- dragging through the system's loops ----

TEST_F(Placement, DragByTheFrameLandsExactlyOnTheEdge)
{
    // The press lands 2 pixels inside the note at 40,300. The moves propose x = 32, 24, 16 and 8.
    startWith(noteAt(40, 300));
    shellLogClear();
    // Four steps of 8 pixels to the left: the last proposal, x = 8, snaps to 0.
    pressAt(note(), HTCAPTION, pointAt(42, 302),
            {pointAt(34, 302), pointAt(26, 302), pointAt(18, 302), pointAt(10, 302)});
    NoteBox expected = {0, 300, 120, 80};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
    EXPECT_EQ(countSeen(note(), WM_EXITSIZEMOVE), 1);
    // At least one SnapWindowToEdge call is logged with these arguments for each of the four
    // proposals.
    EXPECT_GE(shellLogCountOf("SnapWindowToEdge 10 1"), 4) << shellLogText();
    // The recorded placement must follow the window through the drag loop, not only through direct
    // placements.
    EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(expected));
    stop();
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(expected));
}

TEST_F(Placement, AltDragResizesFromTheBottomRightAndNeverBelowTheMinimum)
{
    startWith(noteAt(300, 300));
    setKeys(true, false, true);
    // The point 419,379 is the note's last pixel: 300 + 120 - 1 and 300 + 80 - 1.
    UINT hit = hitCodeAt(note(), pointAt(419, 379));
    ASSERT_EQ(hit, (UINT)HTBOTTOMRIGHT);
    // Dragging 40 right and 20 down from the corner grows the note from 120x80 to 160x100, while
    // the top-left stays at 300,300.
    pressAt(note(), hit, pointAt(419, 379), {pointAt(459, 399)});
    NoteBox grown = {300, 300, 160, 100};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(grown));
    EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(grown));
    expectEditorInset(editorInset(), DEFAULT_EDGE_SIZE, "grown");

    // The loop proposes 6 x 6; the note records 10 x 10 and takes it at once.
    clearSeen();
    // The second press starts where the first one left the pointer, at the grown note's corner.
    pressAt(note(), hit, pointAt(459, 399), {pointAt(305, 305)});
    setKeys(false, false);
    NoteBox smallest = {300, 300, 10, 10};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(smallest));
    // Messages were cleared before this press, so exactly one loop ended for it.
    EXPECT_EQ(countSeen(note(), WM_EXITSIZEMOVE), 1);
    stop();
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(smallest));
}

TEST_F(Placement, CtrlDragInTheEditorMovesTheNote)
{
    startWith(noteAt(300, 300));
    // Ctrl is held, so the editor answers HTCAPTION and the press moves the note instead of
    // placing the caret.
    setKeys(false, true, true);
    POINT at = pointAt(360, 340);
    UINT hit = hitCodeAt(editor(), at);
    ASSERT_EQ(hit, (UINT)HTCAPTION);
    // The total move is +50,+50 from 360,340 to 410,390, which takes the note from 300,300 to
    // 350,350.
    pressAt(editor(), hit, at, {pointAt(380, 350), pointAt(410, 390)});
    setKeys(false, false);
    NoteBox expected = {350, 350, 120, 80};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
    EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(expected));
    expectEditorInset(editorInset(), DEFAULT_EDGE_SIZE, "moved");
}

// ---- snapping ----

struct SnapRow {
    const char* label;
    int x, y, width, height;
    int expectX, expectY;
};

// A gap of 9 snaps and a gap of 11 does not, and overlaps past an edge snap back as well. A corner
// snaps on both axes. In the last row the right side reaches 100 + 1175 = 1275, 5 short of 1280,
// so x becomes 105.
const SnapRow snapRows[] = {
    {"far from every edge", 300, 300, 120, 80, 300, 300},
    {"5 from the left", 5, 300, 120, 80, 0, 300},
    {"9 from the left", 9, 300, 120, 80, 0, 300},
    {"11 from the left", 11, 300, 120, 80, 11, 300},
    {"8 over the left", -8, 300, 120, 80, 0, 300},
    {"7 from the right", SCREEN_W - 120 - 7, 300, 120, 80, SCREEN_W - 120, 300},
    {"7 over the right", SCREEN_W - 120 + 7, 300, 120, 80, SCREEN_W - 120, 300},
    {"9 from the right", SCREEN_W - 120 - 9, 300, 120, 80, SCREEN_W - 120, 300},
    {"11 from the right", SCREEN_W - 120 - 11, 300, 120, 80, SCREEN_W - 120 - 11, 300},
    {"4 from the top", 300, 4, 120, 80, 300, 0},
    {"11 from the top", 300, 11, 120, 80, 300, 11},
    {"9 over the top", 300, -9, 120, 80, 300, 0},
    {"7 from the bottom", 300, SCREEN_H - 80 - 7, 120, 80, 300, SCREEN_H - 80},
    {"11 from the bottom", 300, SCREEN_H - 80 - 11, 120, 80, 300, SCREEN_H - 80 - 11},
    {"near the top left corner", 4, 7, 120, 80, 0, 0},
    {"near the bottom right corner", SCREEN_W - 118, SCREEN_H - 76, 120, 80, SCREEN_W - 120, SCREEN_H - 80},
    {"resized to reach 5 from the right", 100, 300, 1175, 80, 105, 300},
};

TEST_F(Placement, PlacementsSnapToTheScreenEdgesAndAreRecorded)
{
    startWith(noteAt(300, 300));
    for (const SnapRow& row : snapRows) {
        SCOPED_TRACE(row.label);
        // Each row starts from the same far-off place and the default size, so a size change in
        // the row is always measured against 120x80.
        placeNote(500, 500, 120, 80);
        shellLogClear();
        placeNote(row.x, row.y, row.width, row.height);
        NoteBox expected = {row.expectX, row.expectY, row.width, row.height};
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
        // A new size makes resizeNote place the note once more.
        int placements = row.width != 120 || row.height != 80 ? 2 : 1;
        // The log was cleared after the reset placement, so only the row's own placements are
        // counted.
        EXPECT_EQ(shellLogCountOf("SnapWindowToEdge 10 1"), placements) << shellLogText();
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(expected));
    }
}

struct NoSnapRow {
    const char* label;
    std::vector<std::string> settings;
    // When non-null, the command is broadcast after the start, to switch snapping off or hide the
    // note.
    const char* command; // sent after the start, may be null
    bool visible;
    bool recorded; // the move reaches the recorded placement
};

TEST_F(Placement, NothingSnapsWhileHiddenDockedOrSwitchedOff)
{
    // The target sits 5 from the left and 3 from the bottom, within snapping distance of two
    // edges. Any snap would therefore show in x or y.
    const NoSnapRow rows[] = {
        {"snapping switched off by command", {}, "@JotletSnapToEdge", true, true},
        {"snapping off in the settings", {"jotlet.snapWindow: false"}, nullptr, true, true},
        {"hidden by the shell", {"jotlet.pluginToggle: true"}, "@BBHidePlugins", false, true},
        {"docked", {"jotlet.inSlit: true"}, nullptr, true, false},
    };
    for (const NoSnapRow& row : rows) {
        SCOPED_TRACE(row.label);
        startWith(noteAt(300, 300, row.settings));
        if (row.command)
            broadcast(row.command);
        // Only the hidden row must leave the note invisible. The other rows check that it is still
        // shown.
        EXPECT_EQ(IsWindowVisible(note()) != 0, row.visible);
        shellLogClear();
        placeNote(5, SCREEN_H - 80 - 3);
        NoteBox unsnapped = {5, SCREEN_H - 80 - 3, 120, 80};
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(unsnapped));
        EXPECT_EQ(shellLogFind("SnapWindowToEdge", 0), -1) << shellLogText();
        NoteBox home = {300, 300, 120, 80};
        // A docked note's recorded placement stays at its home of 300,300, while the other rows
        // record the unsnapped move.
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(row.recorded ? unsnapped : home));
        restart();
    }
}

// ---- the recorded placement ----

struct MoveRow {
    const char* label;
    int x, y, width, height;
    NoteBox expected;
};

// The row at -50 is far past any snap gap, so it stays partly off the screen. Each side below 10,
// negative ones included, is raised to 10 on its own, and the other side is kept.
const MoveRow moveRows[] = {
    {"moved", 200, 300, 120, 80, {200, 300, 120, 80}},
    {"moved and resized", 250, 350, 150, 90, {250, 350, 150, 90}},
    {"partly off the left", -50, 700, 300, 200, {-50, 700, 300, 200}},
    {"resized below the minimum", 400, 400, 5, 5, {400, 400, 10, 10}},
    {"width below the minimum", 400, 400, 3, 60, {400, 400, 10, 60}},
    {"just above the minimum", 400, 400, 11, 11, {400, 400, 11, 11}},
    {"negative size", 400, 400, -20, 40, {400, 400, 10, 40}},
};

TEST_F(Placement, RecordedPlacementEqualsTheWindowAfterEveryMove)
{
    startWith(noteAt(300, 300));
    for (const MoveRow& row : moveRows) {
        SCOPED_TRACE(row.label);
        placeNote(row.x, row.y, row.width, row.height);
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(row.expected));
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(row.expected));
        expectEditorInset(editorInset(), DEFAULT_EDGE_SIZE, row.label);
    }
    stop();
    // The settings file must hold the last row's placement, the final one the note was given.
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(moveRows[6].expected));
}

// ---- display changes ----

// The virtual screen of this display cannot change size, so the arithmetic
// is left to the unit tests; here the note keeps its place, is put there with
// a real (snapped) placement, and stays on the screen.
TEST_F(Placement, DisplayChangePutsAFreeNoteAtItsPlace)
{
    // The note is tried in the middle and exactly in the bottom-right and top-left corners, where
    // snapping must leave it in place.
    const NoteBox places[] = {{300, 300, 120, 80}, {SCREEN_W - 120, SCREEN_H - 80, 120, 80}, {0, 0, 120, 80}};
    for (const NoteBox& place : places) {
        SCOPED_TRACE(describePlacement(place));
        startWith(noteAt(place.x, place.y));
        shellLogClear();
        clearSeen();
        // wParam is the bit depth of the display. lParam packs the width and height of the
        // unchanged screen. The note must answer 0.
        EXPECT_EQ(SendMessageA(note(), WM_DISPLAYCHANGE, 24, MAKELPARAM(SCREEN_W, SCREEN_H)), 0);
        // Pumping lets any work posted from the display change run before the counts are taken.
        pumpMessages();
        EXPECT_EQ(countSeen(note(), WM_WINDOWPOSCHANGING), 1) << "the note was not placed again";
        EXPECT_EQ(shellLogCountOf("SnapWindowToEdge 10 1"), 1);
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(place));
        RECT window;
        RECT onScreen;
        // The screen rectangle starts at 0,0 and takes the virtual screen's size.
        RECT screen = {0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        ASSERT_TRUE(GetWindowRect(note(), &window));
        ASSERT_TRUE(IntersectRect(&onScreen, &window, &screen));
        // The intersection equals the window only when the whole note lies on the screen.
        EXPECT_TRUE(EqualRect(&onScreen, &window)) << "the note left the screen";
        stop();
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(place));
        restart();
    }
}

TEST_F(Placement, DisplayChangeLeavesADockedNoteAlone)
{
    startWith(noteAt(300, 300, {"jotlet.inSlit: true"}));
    // The docked note is moved to 600,500, a place that is never recorded.
    placeNote(600, 500);
    clearSeen();
    shellLogClear();
    EXPECT_EQ(SendMessageA(note(), WM_DISPLAYCHANGE, 24, MAKELPARAM(SCREEN_W, SCREEN_H)), 0);
    pumpMessages();
    EXPECT_EQ(countSeen(note(), WM_WINDOWPOSCHANGING), 0);
    NoteBox unmoved = {600, 500, 120, 80};
    EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(unmoved));
    stop();
    NoteBox home = {300, 300, 120, 80};
    // Neither the move nor the display change reached the file, which keeps the home position of
    // 300,300.
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(home));
}

} // namespace
