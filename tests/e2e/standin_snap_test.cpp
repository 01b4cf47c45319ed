// Snapping of proposed placements to monitor edges: the geometry as a table,
// then the shell function on a real window of the virtual display.
#include <gtest/gtest.h>

#include "shell/snap.h"
#include "shell/standin.h"

#include <stdio.h>

namespace {

// Checks snapToEdges against a table of proposed placements on fixed monitor rectangles. It then
// checks SnapWindowToEdge on a real popup whose window procedure passes every WM_WINDOWPOSCHANGING
// proposal to it. The table pins the rule: an edge closer than the distance pulls the window flush
// against it, from inside or from over the edge, with each axis handled separately, and left or
// top wins when both sides of an axis are in reach. The window tests move or resize the popup on
// the monitor under it, so the snapped rectangle is the one the system applies. Other tests fill
// WINDOWPOS records directly to check flag handling and logging.
const RECT SCREEN = {0, 0, 1280, 1024};
const RECT LEFT_OF_PRIMARY = {-1920, 0, 0, 1080};

struct SnapCase {
    const char* label;
    RECT monitor;
    // x and y are the proposed top-left corner and cx and cy the size. distance is the reach
    // within which an edge attracts.
    int x, y, cx, cy, distance;
    int expectX, expectY;
};

// An edge snaps when the gap to the window's matching side is strictly below distance, measured
// either way: x = 9 snaps to 0 and x = 10 stays. On the right, 1155 + 120 = 1275 leaves a gap of
// 5, so x becomes 1280 - 120 = 1160, while 1150 + 120 = 1270 leaves exactly 10 and stays.
const SnapCase SNAP_CASES[] = {
    {"far from every edge", SCREEN, 300, 400, 120, 80, 10, 300, 400},
    {"near the left edge", SCREEN, 6, 400, 120, 80, 10, 0, 400},
    {"left edge one short of the distance", SCREEN, 9, 400, 120, 80, 10, 0, 400},
    {"left edge exactly at distance stays", SCREEN, 10, 400, 120, 80, 10, 10, 400},
    {"left edge one beyond", SCREEN, 11, 400, 120, 80, 10, 11, 400},
    {"over the left edge", SCREEN, -9, 400, 120, 80, 10, 0, 400},
    {"over the left edge at the distance", SCREEN, -10, 400, 120, 80, 10, -10, 400},
    {"near the right edge", SCREEN, 1155, 400, 120, 80, 10, 1160, 400},
    {"right edge one short of the distance", SCREEN, 1151, 400, 120, 80, 10, 1160, 400},
    {"right edge exactly at distance stays", SCREEN, 1150, 400, 120, 80, 10, 1150, 400},
    {"right edge one beyond", SCREEN, 1149, 400, 120, 80, 10, 1149, 400},
    {"over the right edge", SCREEN, 1169, 400, 120, 80, 10, 1160, 400},
    {"near the top edge", SCREEN, 300, 3, 120, 80, 10, 300, 0},
    {"top edge exactly at distance stays", SCREEN, 300, 10, 120, 80, 10, 300, 10},
    {"top edge one beyond", SCREEN, 300, 11, 120, 80, 10, 300, 11},
    {"near the bottom edge", SCREEN, 300, 940, 120, 80, 10, 300, 944},
    {"bottom edge exactly at distance stays", SCREEN, 300, 934, 120, 80, 10, 300, 934},
    {"bottom edge one beyond", SCREEN, 300, 933, 120, 80, 10, 300, 933},
    {"top left corner, both axes", SCREEN, 4, 7, 120, 80, 10, 0, 0},
    {"bottom right corner, both axes", SCREEN, 1162, 950, 120, 80, 10, 1160, 944},
    {"left and top, right and bottom out of reach", SCREEN, 9, 1, 120, 80, 10, 0, 0},
    {"as wide as the screen: left wins", SCREEN, 5, 400, 1275, 80, 10, 0, 400},
    {"as tall as the screen: top wins", SCREEN, 300, 4, 120, 1030, 10, 300, 0},
    {"distance zero never snaps", SCREEN, 1, 0, 120, 80, 0, 1, 0},
    {"negative distance never snaps", SCREEN, 2, 3, 120, 80, -1, 2, 3},
    {"monitor left of the primary, its left edge", LEFT_OF_PRIMARY, -1912, 500, 120, 80, 10, -1920, 500},
    {"monitor left of the primary, its right edge", LEFT_OF_PRIMARY, -125, 500, 120, 80, 10, -120, 500},
};

TEST(SnapGeometry, TableOfCases)
{
    // x and y are copied because snapToEdges writes the result through the pointers.
    for (const SnapCase& c : SNAP_CASES) {
        int x = c.x;
        int y = c.y;
        snapToEdges(c.monitor, &x, &y, c.cx, c.cy, c.distance);
        EXPECT_EQ(c.expectX, x) << c.label;
        EXPECT_EQ(c.expectY, y) << c.label;
    }
}

// Returns an all-zero rectangle if GetMonitorInfoA fails; the width check in SetUp turns that into
// a failure.
RECT monitorOfPoint(int x, int y)
{
    POINT p = {x, y};
    MONITORINFO info;
    info.cbSize = sizeof(info);
    RECT none = {0, 0, 0, 0};
    return GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info) ? info.rcMonitor : none;
}

// The proposal is changed in place before DefWindowProcA sees it, so the system applies the
// snapped position.
LRESULT CALLBACK snappingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING)
        SnapWindowToEdge(reinterpret_cast<WINDOWPOS*>(lParam), 10, SNAP_SCREEN_EDGES);
    return DefWindowProcA(window, message, wParam, lParam);
}

// A popup that snaps every placement, as the plugin's note does.
class SnapWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance = GetModuleHandleA(NULL);
        WNDCLASSA wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.lpfnWndProc = snappingProc;
        wc.hInstance = instance;
        wc.lpszClassName = "SnapTestWindow";
        ASSERT_NE(0, RegisterClassA(&wc));
        window = CreateWindowExA(WS_EX_TOOLWINDOW, "SnapTestWindow", "", WS_POPUP | WS_VISIBLE, 300, 300, 120, 80, NULL,
                                 NULL, instance, NULL);
        ASSERT_NE(nullptr, window);
        monitor = monitorOfPoint(300, 300);
        // The popup sits at 300, 300, so the nearest monitor must be wider than 400 for the later
        // offsets to stay on it.
        ASSERT_GT(monitor.right - monitor.left, 400) << "no monitor found";
        shellLogClear();
    }
    void TearDown() override
    {
        if (window)
            DestroyWindow(window);
        UnregisterClassA("SnapTestWindow", instance);
    }
    RECT placed()
    {
        RECT r = {0, 0, 0, 0};
        EXPECT_TRUE(GetWindowRect(window, &r));
        return r;
    }

    HINSTANCE instance = NULL;
    HWND window = NULL;
    RECT monitor = {0, 0, 0, 0};
};

TEST_F(SnapWindow, MoveNearTheRightEdgeLandsOnIt)
{
    // The right edge is 6 pixels away and the top 7, both under the distance of 10, so both snap.
    ASSERT_TRUE(SetWindowPos(window, NULL, monitor.right - 120 - 6, monitor.top + 7, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r = placed();
    EXPECT_EQ(monitor.right, r.right);
    EXPECT_EQ(monitor.top, r.top);
    EXPECT_EQ(120, r.right - r.left);
    EXPECT_EQ(80, r.bottom - r.top);
    char expected[SHELL_LOG_LINE_SIZE];
    // The log line carries the distance and the flag value that snappingProc passes.
    snprintf(expected, sizeof(expected), "SnapWindowToEdge 10 %d", SNAP_SCREEN_EDGES);
    int at = shellLogFind("SnapWindowToEdge", 0);
    ASSERT_GE(at, 0);
    EXPECT_STREQ(expected, shellLogLine(at));
}

TEST_F(SnapWindow, MoveAndResizeNearTheBottomLeftCorner)
{
    // The record's new size of 200 x 150 is what counts. The bottom is 2 short of the edge and the
    // left 9 in, so both snap while the size stays.
    ASSERT_TRUE(SetWindowPos(window, NULL, monitor.left + 9, monitor.bottom - 150 - 2, 200, 150,
                             SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r = placed();
    EXPECT_EQ(monitor.left, r.left);
    EXPECT_EQ(monitor.bottom, r.bottom);
    EXPECT_EQ(200, r.right - r.left);
    EXPECT_EQ(150, r.bottom - r.top);
}

TEST_F(SnapWindow, MoveOutOfReachStaysWhereAsked)
{
    // At 11 pixels each axis is one beyond the reach of 10.
    ASSERT_TRUE(SetWindowPos(window, NULL, monitor.left + 11, monitor.top + 11, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    RECT r = placed();
    EXPECT_EQ(monitor.left + 11, r.left);
    EXPECT_EQ(monitor.top + 11, r.top);
}

// moves says whether x is expected to be pulled to the monitor's left edge.
struct ProposalCase {
    const char* label;
    UINT flags;
    int snapFlags;
    bool moves;
};

// The record's x and y mean nothing with SWP_NOMOVE; without the screen-edge
// flag nothing is selected to snap to.
const ProposalCase PROPOSAL_CASES[] = {
    {"plain move", 0, SNAP_SCREEN_EDGES, true},
    {"size kept", SWP_NOSIZE, SNAP_SCREEN_EDGES, true},
    {"no move", SWP_NOMOVE, SNAP_SCREEN_EDGES, false},
    {"no move, no size", SWP_NOMOVE | SWP_NOSIZE, SNAP_SCREEN_EDGES, false},
    {"no snapping flag", 0, 0, false},
};

TEST_F(SnapWindow, ProposalFlagsAreRespected)
{
    for (const ProposalCase& c : PROPOSAL_CASES) {
        SCOPED_TRACE(c.label);
        // With SWP_NOSIZE the size in the record is stale; the window's own counts.
        WINDOWPOS proposed = {window, NULL, monitor.left + 4, monitor.top + 300, 5, 5, c.flags};
        SnapWindowToEdge(&proposed, 10, c.snapFlags);
        EXPECT_EQ(c.moves ? monitor.left : monitor.left + 4, proposed.x);
        EXPECT_EQ(monitor.top + 300, proposed.y);
        EXPECT_EQ(5, proposed.cx);
        EXPECT_EQ(5, proposed.cy);
    }
}

TEST_F(SnapWindow, SizeOfTheWindowCountsWhenTheRecordHasNone)
{
    // The record's size is zero and SWP_NOSIZE is set, so the right and bottom sides come from the
    // window's 120 x 80. Both gaps are 3, which gives monitor.right - 120 and monitor.bottom - 80.
    WINDOWPOS proposed = {window, NULL, monitor.right - 120 - 3, monitor.bottom - 80 - 3, 0, 0, SWP_NOSIZE};
    SnapWindowToEdge(&proposed, 10, SNAP_SCREEN_EDGES);
    EXPECT_EQ(monitor.right - 120, proposed.x);
    EXPECT_EQ(monitor.bottom - 80, proposed.y);
}

TEST_F(SnapWindow, NullProposalIsLoggedAndIgnored)
{
    // Even a null record is logged before it is ignored.
    SnapWindowToEdge(NULL, 10, SNAP_SCREEN_EDGES);
    EXPECT_GE(shellLogFind("SnapWindowToEdge", 0), 0);
}

} // namespace
