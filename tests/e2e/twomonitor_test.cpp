// Auto-hide with two monitors side by side: a primary of 1920 x 1080 at the
// origin and a second of 1280 x 1024 to its right, as run-two-monitors.sh
// shows them. On a display with one monitor these tests skip, unless
// JOTLET_EXPECT_MONITORS asks for two: then a missing monitor is a failure.
#include "placement_support.h"

#include <stdlib.h>

namespace {

const RECT PRIMARY = {0, 0, 1920, 1080};
const RECT SECOND = {1920, 0, 3200, 1024};

struct MonitorList {
    std::vector<RECT> rects;
    std::vector<bool> primary;
};

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context)
{
    MonitorList* list = (MonitorList*)context;
    MONITORINFO info;
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info)) {
        list->rects.push_back(info.rcMonitor);
        list->primary.push_back((info.dwFlags & MONITORINFOF_PRIMARY) != 0);
    }
    return TRUE;
}

std::string describeRect(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

class TwoMonitors : public PlacedNoteTest {
protected:
    void SetUp() override
    {
        char wanted[16] = "";
        GetEnvironmentVariableA("JOTLET_EXPECT_MONITORS", wanted, sizeof(wanted));
        int monitors = GetSystemMetrics(SM_CMONITORS);
        if (monitors < 2) {
            if (atoi(wanted) >= 2)
                FAIL() << "JOTLET_EXPECT_MONITORS=" << wanted << " but the system shows " << monitors << " monitor(s)";
            GTEST_SKIP() << "one monitor only; run-two-monitors.sh shows two";
        }
        MonitorList list;
        ASSERT_TRUE(EnumDisplayMonitors(NULL, NULL, collectMonitor, (LPARAM)&list));
        ASSERT_EQ(list.rects.size(), 2u);
        for (size_t i = 0; i < list.rects.size(); i++) {
            const RECT& expected = list.primary[i] ? PRIMARY : SECOND;
            ASSERT_TRUE(EqualRect(&list.rects[i], &expected))
                << "monitor " << describeRect(list.rects[i]) << ", expected " << describeRect(expected);
        }
        ASSERT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
        PlacedNoteTest::SetUp();
    }

    // Whether most of the note lies on the monitor with this rectangle.
    bool noteMostlyOn(const RECT& monitor)
    {
        MONITORINFO info;
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetMonitorInfoA(MonitorFromWindow(note(), MONITOR_DEFAULTTONULL), &info));
        return EqualRect(&info.rcMonitor, &monitor) != 0;
    }
};

#define EXPECT_PLACED(expected) EXPECT_EQ(describePlacement(windowPlacement()), describePlacement(expected))

struct EdgeRow {
    const char* label;
    int x, y;
    NoteBox expected; // after the first tick
    const RECT* mostlyOn;
};

const EdgeRow edgeRows[] = {
    {"primary's right edge, shared with the second", 1800, 300, {1919, 300, 120, 80}, &SECOND},
    {"second's left edge, shared with the primary", 1920, 300, {1801, 300, 120, 80}, &PRIMARY},
    {"second's right edge", 3200 - 120, 300, {3199, 300, 120, 80}, &SECOND},
    {"second's bottom edge", 2000, 1024 - 80, {2000, 1023, 120, 80}, &SECOND},
    {"second's top edge", 2000, 0, {2000, -79, 120, 80}, &SECOND},
    {"primary's bottom edge", 500, 1080 - 80, {500, 1079, 120, 80}, &PRIMARY},
    {"one pixel off the primary's right edge", 1799, 300, {1799, 300, 120, 80}, &PRIMARY},
    {"the primary's bottom on the second", 2000, 1080 - 80, {2000, 1000, 120, 80}, &SECOND},
};

TEST_F(TwoMonitors, NotesTuckAtTheEdgesOfTheirOwnMonitor)
{
    for (const EdgeRow& row : edgeRows) {
        SCOPED_TRACE(row.label);
        startWith(noteAt(row.x, row.y, {"jotlet.autoHide: true"}));
        ASSERT_TRUE(waitForTicks(1));
        EXPECT_PLACED(row.expected);
        EXPECT_TRUE(noteMostlyOn(*row.mostlyOn));
        EXPECT_FALSE(autoHideTimerRuns());
        stop();
        NoteBox home = {row.x, row.y, 120, 80};
        EXPECT_EQ(describePlacement(filePlacement()), describePlacement(home));
        restart();
    }
}

// The note tucked behind the primary's right edge lies on the second
// monitor; its strip is the primary's last column.
TEST_F(TwoMonitors, TheStripAtASharedEdgeBringsTheNoteBack)
{
    startWith(noteAt(1800, 300, {"jotlet.autoHide: true"}));
    ASSERT_TRUE(waitForTicks(1));
    NoteBox tucked = {1919, 300, 120, 80};
    NoteBox home = {1800, 300, 120, 80};
    EXPECT_PLACED(tucked);

    clearSeen();
    ASSERT_TRUE(SetCursorPos(1919, 340));
    for (int waited = 0; waited < 2000 && countSeen(note(), WM_NCMOUSEMOVE) == 0; waited += 20)
        pumpFor(20);
    ASSERT_GT(countSeen(note(), WM_NCMOUSEMOVE), 0) << "no pointer move reached the strip";
    EXPECT_PLACED(home);
    parkPointer();
    ASSERT_TRUE(waitForTicks(1));
    EXPECT_PLACED(tucked);
}

TEST_F(TwoMonitors, ANoteSnapsToTheEdgesOfTheMonitorItIsOn)
{
    startWith(noteAt(2500, 300));
    const struct {
        int x, y;
        NoteBox expected;
    } moves[] = {
        {1925, 300, {1920, 300, 120, 80}}, // the second's left edge
        {3075, 300, {3080, 300, 120, 80}}, // the second's right edge
        {2500, 940, {2500, 944, 120, 80}}, // the second's bottom, not the primary's
        {1795, 300, {1800, 300, 120, 80}}, // the primary's right edge
    };
    for (const auto& move : moves) {
        placeNote(move.x, move.y);
        EXPECT_PLACED(move.expected);
        EXPECT_EQ(describePlacement(recordedPlacement()), describePlacement(move.expected));
    }
}

} // namespace
