// Auto-hide of the real note on the one monitor of this display (1280 x
// 1024): which placements tuck away and where to, what keeps the note out,
// what brings it back, and that the hidden position never becomes its home.
// The pointer is parked away from every note and the focus is on a window
// of the test unless a test says otherwise.
#include "placement_support.h"

#include "shell/slit.h"

namespace {

using AutoHide = PlacedNoteTest;

const int SCREEN_W = 1280;
const int SCREEN_H = 1024;

std::vector<std::string> tucking(int x, int y, const std::vector<std::string>& more = {})
{
    std::vector<std::string> lines = {"jotlet.autoHide: true"};
    lines.insert(lines.end(), more.begin(), more.end());
    return noteAt(x, y, lines);
}

NoteBox box(int x, int y, int width = 120, int height = 80)
{
    NoteBox b = {x, y, width, height};
    return b;
}

#define EXPECT_PLACED(expected) EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected))

struct EdgeRow {
    const char* label;
    int x, y;
    NoteBox expected; // after the first tick
};

const EdgeRow edgeRows[] = {
    {"left edge", 0, 300, {-119, 300, 120, 80}},
    {"right edge", SCREEN_W - 120, 300, {SCREEN_W - 1, 300, 120, 80}},
    {"top edge", 500, 0, {500, -79, 120, 80}},
    {"bottom edge", 500, SCREEN_H - 80, {500, SCREEN_H - 1, 120, 80}},
    {"top left corner goes left", 0, 0, {-119, 0, 120, 80}},
    {"bottom right corner goes right", SCREEN_W - 120, SCREEN_H - 80, {SCREEN_W - 1, SCREEN_H - 80, 120, 80}},
    {"one pixel off the left edge", 1, 300, {1, 300, 120, 80}},
    {"one pixel off the right edge", SCREEN_W - 121, 300, {SCREEN_W - 121, 300, 120, 80}},
    {"one pixel off the top edge", 500, 1, {500, 1, 120, 80}},
    {"one pixel off the bottom edge", 500, SCREEN_H - 81, {500, SCREEN_H - 81, 120, 80}},
    {"overlapping the left edge", -10, 300, {-10, 300, 120, 80}},
};

TEST_F(AutoHide, ANoteExactlyAtAnEdgeTucksBehindIt)
{
    for (const EdgeRow& row : edgeRows) {
        SCOPED_TRACE(row.label);
        startWith(tucking(row.x, row.y));
        shellLogClear();
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(row.expected);
        EXPECT_FALSE(autoHideTimerRuns()) << "the first tick decides and stops the timer";
        EXPECT_EQ(shellLogFind("SnapWindowToEdge", 0), -1) << "auto-hide's placement was snapped";
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(box(row.x, row.y)));
        stop();
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(box(row.x, row.y)))
            << "the hidden position reached the settings file";
        restart();
    }
}

TEST_F(AutoHide, ATuckedNoteStaysTuckedWithTheTimerStopped)
{
    startWith(tucking(0, 300));
    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(box(-119, 300));
    int ticks = autoHideTicks();
    pumpFor(1000);
    EXPECT_EQ(autoHideTicks(), ticks) << "the timer still runs";
    EXPECT_PLACED(box(-119, 300));
}

struct HeldRow {
    const char* label;
    bool pointerInside;
    bool buttonHeld;
};

const HeldRow heldRows[] = {
    {"pointer inside the note", true, false},
    {"left button held", false, true},
    {"both", true, true},
};

TEST_F(AutoHide, APointerOverTheNoteOrAHeldButtonKeepsItOut)
{
    for (const HeldRow& row : heldRows) {
        SCOPED_TRACE(row.label);
        startWith(tucking(0, 300));
        if (row.pointerInside)
            ASSERT_TRUE(SetCursorPos(60, 340));
        setKeys(false, false, row.buttonHeld);
        ASSERT_TRUE(waitForTicks(2));
        EXPECT_PLACED(box(0, 300));
        EXPECT_TRUE(autoHideTimerRuns()) << "a tick that finds the note held must leave the timer running";

        setKeys(false, false, false);
        parkPointer();
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(box(-119, 300));
        EXPECT_FALSE(autoHideTimerRuns());
        restart();
    }
}

TEST_F(AutoHide, TheEditorsFocusKeepsTheNoteOutAndBringsItBack)
{
    startWith(tucking(0, 300));
    SetFocus(editor());
    ASSERT_EQ(GetFocus(), editor());
    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(box(0, 300));
    EXPECT_FALSE(autoHideTimerRuns()) << "a note that is not eligible settles at the first tick";

    // Losing the focus makes a tuck pending; the next tick carries it out.
    focusElsewhere();
    EXPECT_PLACED(box(0, 300));
    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(box(-119, 300));

    // Gaining it brings the note back at once, without a tick.
    SetFocus(editor());
    EXPECT_PLACED(box(0, 300));
    EXPECT_FALSE(autoHideTimerRuns());
    EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(box(0, 300)));
}

TEST_F(AutoHide, TheSetFocusCommandBringsATuckedNoteBack)
{
    startWith(tucking(SCREEN_W - 120, 300));
    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(box(SCREEN_W - 1, 300));
    broadcast("@JotletSetFocus");
    EXPECT_EQ(GetFocus(), editor());
    EXPECT_PLACED(box(SCREEN_W - 120, 300));
}

struct StripRow {
    const char* label;
    int x, y;
    NoteBox tucked;
    POINT strip; // a point of the one pixel left on the screen
};

const StripRow stripRows[] = {
    {"left", 0, 300, {-119, 300, 120, 80}, {0, 340}},
    {"right", SCREEN_W - 120, 300, {SCREEN_W - 1, 300, 120, 80}, {SCREEN_W - 1, 340}},
    {"top", 500, 0, {500, -79, 120, 80}, {560, 0}},
    {"bottom", 500, SCREEN_H - 80, {500, SCREEN_H - 1, 120, 80}, {560, SCREEN_H - 1}},
};

TEST_F(AutoHide, ThePointerOnTheStripBringsTheNoteBack)
{
    for (const StripRow& row : stripRows) {
        SCOPED_TRACE(row.label);
        startWith(tucking(row.x, row.y));
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(row.tucked);

        // The pointer reaches the strip as a user's would; the note sees it
        // as a move over its frame.
        clearSeen();
        ASSERT_TRUE(SetCursorPos(row.strip.x, row.strip.y));
        for (int waited = 0; waited < 2000 && countSeen(note(), WM_NCMOUSEMOVE) == 0; waited += 20)
            pumpFor(20);
        ASSERT_GT(countSeen(note(), WM_NCMOUSEMOVE), 0) << "no pointer move reached the strip";
        EXPECT_PLACED(box(row.x, row.y));
        EXPECT_TRUE(autoHideTimerRuns());

        // It stays while the pointer is over it and goes once the pointer left.
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(box(row.x, row.y));
        parkPointer();
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(row.tucked);
        restart();
    }
}

TEST_F(AutoHide, AMoveOverTheFrameOfAShownNoteChangesNothing)
{
    startWith(tucking(0, 300));
    SetFocus(editor());
    ASSERT_TRUE(waitForTicks(1));
    ASSERT_FALSE(autoHideTimerRuns());
    clearSeen();
    EXPECT_EQ(SendMessageA(note(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(1, 301)), 0);
    EXPECT_FALSE(autoHideTimerRuns());
    EXPECT_EQ(countSeen(note(), WM_WINDOWPOSCHANGING) + countSeen(note(), WM_WINDOWPOSCHANGED), 0);
    EXPECT_PLACED(box(0, 300));
}

struct CommandRow {
    const char* label;
    bool editorFocused;
    bool tucks;
};

const CommandRow commandRows[] = {
    {"focus elsewhere: tucks at once, even under the pointer", false, true},
    {"editor focused: stays", true, false},
};

TEST_F(AutoHide, TheAutoHideCommandTucksAtOnceAndBringsBack)
{
    for (const CommandRow& row : commandRows) {
        SCOPED_TRACE(row.label);
        startWith(noteAt(0, 300, {"jotlet.autoHide: false"}));
        ASSERT_TRUE(waitForTicks(1));
        ASSERT_FALSE(autoHideTimerRuns());
        if (row.editorFocused) {
            SetFocus(editor());
            ASSERT_EQ(GetFocus(), editor());
        }
        ASSERT_TRUE(SetCursorPos(60, 340));
        shellBroadcast("@JotletAutoHide");
        EXPECT_PLACED(row.tucks ? box(-119, 300) : box(0, 300));
        EXPECT_FALSE(autoHideTimerRuns()) << "the command started the timer";

        shellBroadcast("@JotletAutoHide");
        EXPECT_PLACED(box(0, 300));
        parkPointer();
        stop();
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.autoHide:"), "false");
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(box(0, 300)));
        restart();
    }
}

struct DockedRow {
    const char* label;
    bool realSlit;
    bool pointerOver;
};

// A docked note is never eligible, so even a pointer over it does not keep
// the timer running: the first tick settles.
TEST_F(AutoHide, ADockedNoteNeverTucks)
{
    const DockedRow rows[] = {
        {"docked in the slit", true, false},
        {"docked in the slit, pointer over it", true, true},
        {"docked without a slit", false, false},
        {"docked without a slit, pointer over it", false, true},
    };
    for (const DockedRow& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.realSlit)
            startInSlitWith(tucking(0, 300));
        else
            startWith(tucking(0, 300, {"jotlet.inSlit: true"}));
        NoteBox before = windowPlacement();
        if (row.pointerOver)
            ASSERT_TRUE(SetCursorPos(before.x + before.width / 2, before.y + before.height / 2));
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(before);
        EXPECT_FALSE(autoHideTimerRuns()) << "a docked note settles at the first tick";
        restart();
    }
}

// With Auto Hide off, losing the focus still makes a tuck pending: until the
// first tick moves are not recorded, and that tick puts the note back home.
TEST_F(AutoHide, LosingTheFocusMakesATuckPendingUntilTheNextTick)
{
    startWith(noteAt(300, 300, {"jotlet.autoHide: false"}));
    SetFocus(editor());
    ASSERT_TRUE(waitForTicks(1));
    ASSERT_FALSE(autoHideTimerRuns());

    focusElsewhere();
    EXPECT_TRUE(autoHideTimerRuns()) << "losing the focus did not start the timer";
    placeNote(400, 420);
    EXPECT_PLACED(box(400, 420));
    // Written without pumping, so that no tick comes in between.
    DeleteFileA(rcPath().c_str());
    shellBroadcast("@JotletSaveSettings");
    EXPECT_EQ(describePlacement(filePlacement()), describePlacement(box(300, 300))) << "a pending tuck recorded a move";

    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(box(300, 300));
    EXPECT_FALSE(autoHideTimerRuns());
    placeNote(500, 520);
    EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(box(500, 520)));
}

struct DragRow {
    const char* label;
    bool ctrlInEditor; // else a plain drag by the frame, which focuses the editor
};

// The end of the system's loop arms auto-hide. A frame drag gives the editor
// the focus, so that note waits for the focus to leave; a Ctrl drag in the
// editor does not, so that note goes once the pointer is off it.
TEST_F(AutoHide, ANoteDraggedOntoAnEdgeTucksOnceLeftAlone)
{
    const DragRow rows[] = {{"by the frame", false}, {"with Ctrl in the editor", true}};
    for (const DragRow& row : rows) {
        SCOPED_TRACE(row.label);
        startWith(tucking(40, 300));
        ASSERT_TRUE(waitForTicks(1));
        ASSERT_FALSE(autoHideTimerRuns());
        POINT from = {42, 302};
        if (row.ctrlInEditor)
            from.x = 60, from.y = 340;
        const std::vector<POINT> path = {
            {from.x - 8, from.y}, {from.x - 16, from.y}, {from.x - 24, from.y}, {from.x - 32, from.y}};
        setKeys(false, row.ctrlInEditor, true);
        HWND pressed = row.ctrlInEditor ? editor() : note();
        pressAt(pressed, hitCodeAt(pressed, from), from, path);
        setKeys(false, false, false);
        EXPECT_PLACED(box(0, 300));
        EXPECT_EQ(countSeen(note(), WM_EXITSIZEMOVE), 1);
        EXPECT_TRUE(autoHideTimerRuns()) << "the end of the loop did not arm auto-hide";
        EXPECT_EQ(GetFocus() == editor(), !row.ctrlInEditor);

        parkPointer();
        ASSERT_TRUE(waitForTicks(1));
        if (!row.ctrlInEditor) {
            EXPECT_PLACED(box(0, 300));
            focusElsewhere();
            ASSERT_TRUE(waitForTicks(1));
        }
        EXPECT_PLACED(box(-119, 300));
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(box(0, 300)));
        restart();
    }
}

struct ShownWholeRow {
    const char* label;
    const char* command; // null: a display change
    NoteBox shown;
    NoteBox tuckedAgain;
};

// Three events put a tucked note at its place without clearing the tuck:
// moves stay unrecorded until the pointer crosses the frame.
TEST_F(AutoHide, ADisplayChangeOrANewSizeShowsATuckedNoteWhole)
{
    const ShownWholeRow rows[] = {
        {"display change", nullptr, box(0, 300), box(-119, 300)},
        {"new width", "@JotletWidthSize 150", box(0, 300, 150, 80), box(-149, 300, 150, 80)},
        {"new height", "@JotletHeightSize 90", box(0, 300, 120, 90), box(-119, 300, 120, 90)},
    };
    for (const ShownWholeRow& row : rows) {
        SCOPED_TRACE(row.label);
        startWith(tucking(0, 300));
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(box(-119, 300));
        if (row.command)
            shellBroadcast(row.command);
        else
            EXPECT_EQ(SendMessageA(note(), WM_DISPLAYCHANGE, 24, MAKELPARAM(SCREEN_W, SCREEN_H)), 0);
        EXPECT_PLACED(row.shown);

        placeNote(600, 600);
        DeleteFileA(rcPath().c_str());
        shellBroadcast("@JotletSaveSettings");
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(row.shown)) << "the tuck was cleared";

        EXPECT_EQ(SendMessageA(note(), WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(601, 601)), 0);
        EXPECT_PLACED(row.shown);
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(row.tuckedAgain);
        restart();
    }
}

} // namespace
