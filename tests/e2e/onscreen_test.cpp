// The note is always on a monitor: where it opens for every stored place and
// size, on one monitor and on each two-monitor layout (monitor_support.h),
// and on a system without the monitor functions; where it goes when its
// monitor is taken away; and a reload that leaves it as a fresh start would.
#include "layering_support.h"
#include "monitor_support.h"
#include "note_support.h"
#include "placement_support.h"

namespace {

const int LAYOUTS = UNKNOWN_LAYOUT;

// One stored placement and where the note opens with it on each layout, in
// the order of Layout: one monitor, a monitor right of, left of and above the
// primary. Snapping is left on, as a user has it.
struct OpeningRow {
    const char* label;
    int x, y, width, height;
    NoteBox opens[LAYOUTS];
};

#define SAME(x, y, w, h)                                                                                               \
    {                                                                                                                  \
        {x, y, w, h}, {x, y, w, h}, {x, y, w, h},                                                                      \
        {                                                                                                              \
            x, y, w, h                                                                                                 \
        }                                                                                                              \
    }

const OpeningRow openingRows[] = {
    {"in the middle of the primary", 300, 300, 120, 80, SAME(300, 300, 120, 80)},
    {"-300, left of the primary",
     -300,
     300,
     120,
     80,
     {{0, 300, 120, 80}, {0, 300, 120, 80}, {-300, 300, 120, 80}, {0, 300, 120, 80}}},
    {"-800, left on a removed left monitor",
     -800,
     300,
     120,
     80,
     {{0, 300, 120, 80}, {0, 300, 120, 80}, {-800, 300, 120, 80}, {0, 300, 120, 80}}},
    {"-1500, beyond a left monitor too",
     -1500,
     300,
     120,
     80,
     {{0, 300, 120, 80}, {0, 300, 120, 80}, {-1280, 300, 120, 80}, {0, 300, 120, 80}}},
    {"y -500, above the primary",
     300,
     -500,
     120,
     80,
     {{300, 0, 120, 80}, {300, 0, 120, 80}, {300, 0, 120, 80}, {300, -500, 120, 80}}},
    {"y -1500, above a monitor above too",
     300,
     -1500,
     120,
     80,
     {{300, 0, 120, 80}, {300, 0, 120, 80}, {300, 0, 120, 80}, {300, -1024, 120, 80}}},
    // Below the virtual width beside a left monitor, so the position rule
    // keeps it; elsewhere the rule resets it to 10.
    {"2500, on a removed right monitor",
     2500,
     300,
     120,
     80,
     {{10, 300, 120, 80}, {2500, 300, 120, 80}, {1800, 300, 120, 80}, {10, 300, 120, 80}}},
    {"3080, on the far right of a removed right monitor",
     3080,
     300,
     120,
     80,
     {{10, 300, 120, 80}, {3080, 300, 120, 80}, {1800, 300, 120, 80}, {10, 300, 120, 80}}},
    {"y 1500, below the primary",
     300,
     1500,
     120,
     80,
     {{300, 10, 120, 80}, {300, 10, 120, 80}, {300, 10, 120, 80}, {300, 1000, 120, 80}}},
    {"far off to the top left",
     -3000,
     -3000,
     120,
     80,
     {{0, 0, 120, 80}, {0, 0, 120, 80}, {-1280, 0, 120, 80}, {0, -1024, 120, 80}}},
    {"partly past the left edge", -60, 300, 120, 80, SAME(-60, 300, 120, 80)},
    {"partly past the bottom of the screen", 300, 1000, 120, 80, SAME(300, 1000, 120, 80)},
    // Tucked away: one column or row of the note shows.
    {"tucked away at the left edge", -119, 300, 120, 80, SAME(-119, 300, 120, 80)},
    {"tucked away at the top edge", 300, -79, 120, 80, SAME(300, -79, 120, 80)},
    {"tucked away at the right edge of 1280", 1279, 300, 120, 80, SAME(1279, 300, 120, 80)},
    {"tucked away at the bottom edge of 1024", 300, 1023, 120, 80, SAME(300, 1023, 120, 80)},
    {"tucked away at the right edge of 1920",
     1919,
     300,
     120,
     80,
     {{10, 300, 120, 80}, {1919, 300, 120, 80}, {1919, 300, 120, 80}, {1919, 300, 120, 80}}},
    {"tucked away at the bottom edge of 1080",
     300,
     1079,
     120,
     80,
     {{300, 10, 120, 80}, {300, 1079, 120, 80}, {300, 1079, 120, 80}, {300, 1079, 120, 80}}},
    {"tucked away at a left monitor's left edge",
     -1399,
     300,
     120,
     80,
     {{0, 300, 120, 80}, {0, 300, 120, 80}, {-1399, 300, 120, 80}, {0, 300, 120, 80}}},
    {"tucked away at the top of a monitor above",
     300,
     -1103,
     120,
     80,
     {{300, 0, 120, 80}, {300, 0, 120, 80}, {300, 0, 120, 80}, {300, -1103, 120, 80}}},
    {"size 0 x 0", 300, 300, 0, 0, SAME(300, 300, 10, 10)},
    {"size 5 x 5", 300, 300, 5, 5, SAME(300, 300, 10, 10)},
    {"size -5 x -5", 300, 300, -5, -5, SAME(300, 300, 10, 10)},
    {"size 10 x 10", 300, 300, 10, 10, SAME(300, 300, 10, 10)},
    {"width 0, height 11", 300, 300, 0, 11, SAME(300, 300, 10, 11)},
    {"size 0 x 0, left of the primary",
     -300,
     300,
     0,
     0,
     {{0, 300, 10, 10}, {0, 300, 10, 10}, {-300, 300, 10, 10}, {0, 300, 10, 10}}},
    // A size beyond the virtual screen is read as the virtual screen's.
    {"larger than every screen, in view",
     100,
     100,
     4000,
     3000,
     {{100, 100, 1280, 1024}, {100, 100, 3200, 1080}, {100, 100, 3200, 1080}, {100, 100, 1920, 2104}}},
    {"larger than every screen, off every monitor",
     -6000,
     100,
     4000,
     3000,
     {{0, 0, 1280, 1024}, {0, 0, 1920, 1080}, {-1280, 0, 1280, 1024}, {0, 0, 1920, 1080}}},
};

#undef SAME

class OpeningPlace : public PlacedNoteTest {
protected:
    // Starts the note from each row's settings file, checks where it opened
    // and what it records, and ends it again. With refuse set, the plugin's
    // look-ups of the monitor functions find nothing, as on a system without
    // them.
    void runTable(Layout layout, bool refuse)
    {
        for (const OpeningRow& row : openingRows) {
            SCOPED_TRACE(std::string(row.label) + " with " + layoutName(layout));
            std::vector<std::string> lines = {
                "jotlet.x: " + std::to_string(row.x), "jotlet.y: " + std::to_string(row.y),
                "jotlet.width: " + std::to_string(row.width), "jotlet.height: " + std::to_string(row.height)};
            writeSettings(rcPath(), lines);
            ASSERT_TRUE(shellLoadPlugin((pluginFolder + "jotlet.dll").c_str()));
            loaded = true;
            ProcAddressRecorder lookUps(shellPluginModule());
            ASSERT_TRUE(lookUps.patched());
            if (refuse)
                lookUps.refuse({"MonitorFromRect", "MonitorFromWindow", "GetMonitorInfoA"});
            startWith(lines);

            const NoteBox& expected = row.opens[layout];
            EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected));
            EXPECT_NE(MonitorFromWindow(note(), MONITOR_DEFAULTTONULL), (HMONITOR)NULL) << "opened on no monitor";
            EXPECT_EQ(lookUps.count("MonitorFromRect"), 1) << lookUps.text();
            EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(expected));
            stop();
            EXPECT_EQ(describePlacement(filePlacement()), describePlacement(expected));
            restart();
        }
    }
};

TEST_F(OpeningPlace, EveryStoredPlaceOpensOnAMonitor)
{
    Layout layout = currentLayout();
    ASSERT_NE(layout, UNKNOWN_LAYOUT) << "monitors " << describeMonitors();
    if (twoMonitorsExpected())
        ASSERT_NE(layout, ONE_MONITOR) << "two monitors were expected";
    runTable(layout, false);
}

// Run for real in the Wine prefix that reports Windows NT 4.0; elsewhere
// skipped, as the other tests of that system are.
class OldWindowsOpeningPlace : public OpeningPlace {
protected:
    void SetUp() override
    {
        if (layering::systemHasLayeredWindows()) {
            if (layering::oldWindowsExpected())
                FAIL() << "an older Windows was expected, but this system reports layered windows";
            GTEST_SKIP() << "this system has layered windows";
        }
        OpeningPlace::SetUp();
    }
};

// Without the monitor functions the screen stands in for the monitors.
TEST_F(OldWindowsOpeningPlace, EveryStoredPlaceOpensOnTheScreen)
{
    ASSERT_EQ(currentLayout(), ONE_MONITOR) << "monitors " << describeMonitors();
    runTable(ONE_MONITOR, true);
}

// ---- a monitor taken away ----

struct RemovalRow {
    Layout layout;
    const char* label;
    NoteBox before;
    NoteBox after;
};

const RemovalRow removalRows[] = {
    // Past the middle of the old virtual screen, the note keeps its distance
    // from the right side, which brings it onto the primary by itself.
    {MONITOR_RIGHT, "on the right monitor", {2500, 300, 120, 80}, {1220, 300, 120, 80}},
    {MONITOR_RIGHT, "on the primary", {300, 300, 120, 80}, {300, 300, 120, 80}},
    {MONITOR_LEFT, "on the left monitor", {-800, 300, 120, 80}, {0, 300, 120, 80}},
    {MONITOR_LEFT, "filling the left monitor", {-1280, 0, 1280, 1024}, {0, 0, 1280, 1024}},
    // Wider than the primary; no taller than the virtual screen, which a
    // stored size is never read past.
    {MONITOR_LEFT, "larger than the primary", {-2500, 0, 2200, 1080}, {0, 0, 1920, 1080}},
    {MONITOR_LEFT, "on the primary", {300, 300, 120, 80}, {300, 300, 120, 80}},
    {MONITOR_ABOVE, "on the monitor above", {300, -500, 120, 80}, {300, 0, 120, 80}},
    {MONITOR_ABOVE, "on the primary", {300, 300, 120, 80}, {300, 300, 120, 80}},
};

class MonitorRemoved : public PlacedNoteTest {
protected:
    void SetUp() override
    {
        layout = currentLayout();
        if (layout == ONE_MONITOR || layout == UNKNOWN_LAYOUT) {
            if (twoMonitorsExpected())
                FAIL() << "two monitors were expected; the system shows " << describeMonitors();
            GTEST_SKIP() << "one monitor only; run-two-monitors.sh shows two";
        }
        PlacedNoteTest::SetUp();
    }

    // The next test finds the monitors as this one did.
    void TearDown() override
    {
        PlacedNoteTest::TearDown();
        if (changed) {
            EXPECT_EQ(showHeads(headsOf(layout)), "");
            EXPECT_EQ(currentLayout(), layout) << describeMonitors();
        }
    }

    Layout layout = UNKNOWN_LAYOUT;
    bool changed = false;
};

TEST_F(MonitorRemoved, TheNoteComesToTheNearestRemainingMonitor)
{
    const int edge = 4;
    for (const RemovalRow& row : removalRows) {
        if (row.layout != layout)
            continue;
        SCOPED_TRACE(row.label);
        startWith({"jotlet.x: " + std::to_string(row.before.x), "jotlet.y: " + std::to_string(row.before.y),
                   "jotlet.width: " + std::to_string(row.before.width),
                   "jotlet.height: " + std::to_string(row.before.height), "jotlet.edgeSize: 4"});
        ASSERT_EQ(describePlacement(windowPlacement()), describePlacement(row.before));

        changed = true;
        ASSERT_EQ(showHeads(primaryHeadOnly(layout)), "");
        ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), 1) << describeMonitors();
        EXPECT_GE(countSeen(note(), WM_DISPLAYCHANGE), 1) << "the note was not told";
        EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(row.after));
        EXPECT_NE(MonitorFromWindow(note(), MONITOR_DEFAULTTONULL), (HMONITOR)NULL);
        RECT inset = editorInset();
        EXPECT_EQ(inset.left, edge);
        EXPECT_EQ(inset.right, edge);
        EXPECT_EQ(inset.bottom, edge);
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(row.after));
        stop();
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(row.after));

        ASSERT_EQ(showHeads(headsOf(layout)), "");
        ASSERT_EQ(currentLayout(), layout) << describeMonitors();
        changed = false;
        restart();
    }
}

// ---- a reload after hand edits ----

// What a reload or a fresh start leaves: the editor's place in the note, the
// note's pixels, where its window is and what it records.
struct Look {
    RECT inset;
    Picture picture;
    NoteBox window;
    NoteBox recorded;
};

struct ReloadRow {
    const char* label;
    std::vector<std::string> commands; // sent before the hand edit
    bool loseTheWindow;                // the window moved off every monitor as well
    std::vector<std::string> edited;   // the settings file after the hand edit
    bool windowMoves;                  // the reload puts the window where a fresh start opens it
};

const std::vector<std::string> beforeEdit = {"jotlet.x: 300",      "jotlet.y: 200",      "jotlet.width: 160",
                                             "jotlet.height: 100", "jotlet.edgeSize: 4", "jotlet.styleType: 1"};

std::vector<std::string> editedTo(int x, int edgeSize, int styleType)
{
    return {"jotlet.x: " + std::to_string(x),
            "jotlet.y: 200",
            "jotlet.width: 160",
            "jotlet.height: 100",
            "jotlet.edgeSize: " + std::to_string(edgeSize),
            "jotlet.styleType: " + std::to_string(styleType)};
}

const ReloadRow reloadRows[] = {
    {"edge size, after the editor was squeezed to nothing", {"@JotletEdgeSize 60"}, false, editedTo(300, 7, 1), false},
    {"style", {}, false, editedTo(300, 4, 3), false},
    {"style, after a style command", {"@JotletStyleType 5"}, false, editedTo(300, 4, 2), false},
    {"position off every monitor", {}, false, editedTo(-1500, 4, 1), false},
    {"position, with the window off every monitor too", {}, true, editedTo(-1500, 4, 1), true},
    {"all three", {"@JotletEdgeSize 60"}, false, editedTo(-1500, 9, 4), false},
};

// Pixels outside the editor that differ between the two pictures.
int frameDifferences(const Look& a, const Look& b)
{
    if (a.picture.width != b.picture.width || a.picture.height != b.picture.height)
        return -1;
    int differences = 0;
    for (int y = 0; y < a.picture.height; y++)
        for (int x = 0; x < a.picture.width; x++) {
            bool inEditor = x >= a.inset.left && x < a.picture.width - a.inset.right && y >= a.inset.top &&
                y < a.picture.height - a.inset.bottom;
            if (!inEditor && a.picture.at(x, y) != b.picture.at(x, y))
                differences++;
        }
    return differences;
}

std::string describeInset(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom);
}

bool onAMonitor(const NoteBox& box)
{
    RECT r = {box.x, box.y, box.x + box.width, box.y + box.height};
    return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != NULL;
}

class Reload : public PlacedNoteTest {
protected:
    Look look()
    {
        Look seen;
        seen.inset = editorInset();
        EXPECT_TRUE(captureWindow(note(), &seen.picture));
        seen.window = windowPlacement();
        seen.recorded = recordedPlacement();
        return seen;
    }
};

TEST_F(Reload, LeavesTheNoteAsAFreshStartWould)
{
    for (const ReloadRow& row : reloadRows) {
        SCOPED_TRACE(row.label);
        startWith(beforeEdit);
        for (const std::string& command : row.commands)
            broadcast(command);
        if (row.loseTheWindow)
            placeNote(-3000, 200);
        NoteBox windowBefore = windowPlacement();
        writeSettings(rcPath(), row.edited);
        broadcast("@JotletReloadSettings");
        Look reloaded = look();
        restart();

        startWith(row.edited);
        Look fresh = look();
        restart();

        EXPECT_EQ(describeInset(reloaded.inset), describeInset(fresh.inset));
        EXPECT_EQ(frameDifferences(reloaded, fresh), 0) << "the frame is not painted as after a fresh start";
        EXPECT_EQ(describePlacement(reloaded.recorded), describePlacement(fresh.recorded));
        EXPECT_EQ(describePlacement(reloaded.window), describePlacement(row.windowMoves ? fresh.window : windowBefore));
        EXPECT_TRUE(onAMonitor(reloaded.window)) << "the window is left on no monitor";
        EXPECT_TRUE(onAMonitor(reloaded.recorded)) << "the recorded place is on no monitor";
    }
}

// ---- absurd places and sizes ----

// The system keeps a window's coordinates and sizes within its own range, so
// a stored place can reach a monitor on paper while the window the system
// shows lies on none. Each row is tried at start, and on a running note
// whose window was put there, by SetFocus and by a reload of such a file.
struct AbsurdRow {
    const char* label;
    int x, y, width, height;
};

const AbsurdRow absurdRows[] = {
    {"far left, wider than any screen", -100000, 300, 200000, 80},
    {"far up, taller than any screen", 300, -100000, 120, 200000},
    {"far up and left, larger both ways", -100000, -100000, 200000, 200000},
    {"just past the system's left limit, reaching the screen", -40000, 300, 40100, 80},
    {"far right and down", 100000, 100000, 120, 80},
    {"at the 32-bit ends", -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
    {"on screen, larger than it", 0, 0, 40000, 40000},
};

enum AbsurdWay { AT_START, BY_SET_FOCUS, BY_RELOAD };
const char* const absurdWayNames[] = {"at start", "by SetFocus", "by reload"};

std::vector<std::string> absurdLines(const AbsurdRow& row)
{
    return {"jotlet.x: " + std::to_string(row.x), "jotlet.y: " + std::to_string(row.y),
            "jotlet.width: " + std::to_string(row.width), "jotlet.height: " + std::to_string(row.height)};
}

using AbsurdPlace = PlacedNoteTest;

TEST_F(AbsurdPlace, TheWindowAsPlacedComesOntoAMonitor)
{
    for (AbsurdWay way : {AT_START, BY_SET_FOCUS, BY_RELOAD}) {
        for (const AbsurdRow& row : absurdRows) {
            SCOPED_TRACE(std::string(row.label) + ", " + absurdWayNames[way]);
            if (way == AT_START) {
                startWith(absurdLines(row));
            } else {
                startWith(noteAt(300, 300));
                // The window goes where the system puts such a place, and the
                // note records what it was given.
                SetWindowPos(note(), NULL, row.x, row.y, row.width, row.height, SWP_NOZORDER | SWP_NOACTIVATE);
                if (way == BY_SET_FOCUS) {
                    broadcast("@JotletSetFocus");
                } else {
                    writeSettings(rcPath(), absurdLines(row));
                    broadcast("@JotletReloadSettings");
                }
            }
            pumpMessages();
            NoteBox placed = windowPlacement();
            EXPECT_NE(MonitorFromWindow(note(), MONITOR_DEFAULTTONULL), (HMONITOR)NULL)
                << "the window lies on no monitor at " << describePlacement(placed);
            EXPECT_LE(placed.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
            EXPECT_LE(placed.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
            EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(placed));
            restart();
        }
    }
}

} // namespace
