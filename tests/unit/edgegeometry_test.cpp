// The placement arithmetic on its own: where a note hides at a monitor edge,
// where a display change moves it, and where a note that lies on no monitor
// goes. Each table row is one placement.
#include <gtest/gtest.h>

#include <limits.h>

#include "window/edgegeometry.h"

namespace {

// The monitors are RECTs given as left, top, right, bottom, with right and bottom one past the
// last pixel. SCREEN_1280 spans x 0 to 1279, and the neighbours of PRIMARY_1920 sit at negative or
// large coordinates, so the rows cover edges that do not start at zero.
const RECT PRIMARY_1920 = {0, 0, 1920, 1080};
const RECT SCREEN_1280 = {0, 0, 1280, 1024};
const RECT LEFT_OF_PRIMARY = {-1920, 0, 0, 1080};
const RECT RIGHT_OF_PRIMARY = {1920, 0, 3200, 1024};
const RECT ABOVE_PRIMARY = {0, -1024, 1280, 0};

// Each row gives a monitor, a note's top-left corner and size, and what hiddenPlacement must
// return and write for them.
struct HideRow {
    const char* label;
    RECT monitor;
    int x, y, width, height;
    bool hides;
    int hiddenX, hiddenY; // when it does not hide: the placement as given
};

// A note hides only when it lies inside the monitor and touches an edge exactly. Left gives left -
// width + 1 (0 - 120 + 1 = -119), right gives right - 1 (1919), top gives -79 and bottom gives
// 1079. At a corner the rows expect a sideways move. Off by one pixel, overlapping an edge, or
// pushed past one (1801 + 120 = 1921 > 1920), the note does not hide.
const HideRow hideRows[] = {
    {"left edge", PRIMARY_1920, 0, 300, 120, 80, true, -119, 300},
    {"right edge", PRIMARY_1920, 1800, 300, 120, 80, true, 1919, 300},
    {"top edge", PRIMARY_1920, 500, 0, 120, 80, true, 500, -79},
    {"bottom edge", PRIMARY_1920, 500, 1000, 120, 80, true, 500, 1079},
    {"one pixel off the left edge", PRIMARY_1920, 1, 300, 120, 80, false, 1, 300},
    {"one pixel off the right edge", PRIMARY_1920, 1799, 300, 120, 80, false, 1799, 300},
    {"one pixel past the right edge", PRIMARY_1920, 1801, 300, 120, 80, false, 1801, 300},
    {"one pixel off the top edge", PRIMARY_1920, 500, 1, 120, 80, false, 500, 1},
    {"one pixel off the bottom edge", PRIMARY_1920, 500, 999, 120, 80, false, 500, 999},
    {"overlapping the left edge", PRIMARY_1920, -10, 300, 120, 80, false, -10, 300},
    {"top left corner goes left", PRIMARY_1920, 0, 0, 120, 80, true, -119, 0},
    {"bottom left corner goes left", PRIMARY_1920, 0, 1000, 120, 80, true, -119, 1000},
    {"top right corner goes right", PRIMARY_1920, 1800, 0, 120, 80, true, 1919, 0},
    {"bottom right corner goes right", PRIMARY_1920, 1800, 1000, 120, 80, true, 1919, 1000},
    {"as wide as the monitor goes left", PRIMARY_1920, 0, 300, 1920, 80, true, -1919, 300},
    {"as tall as the monitor goes up", PRIMARY_1920, 500, 0, 120, 1080, true, 500, -1079},
    {"the smallest note at the right edge", SCREEN_1280, 1270, 300, 10, 10, true, 1279, 300},
    {"the smallest note at the left edge", SCREEN_1280, 0, 300, 10, 10, true, -9, 300},
    {"1280 screen, left", SCREEN_1280, 0, 300, 120, 80, true, -119, 300},
    {"1280 screen, right", SCREEN_1280, 1160, 300, 120, 80, true, 1279, 300},
    {"1280 screen, top", SCREEN_1280, 500, 0, 120, 80, true, 500, -79},
    {"1280 screen, bottom", SCREEN_1280, 500, 944, 120, 80, true, 500, 1023},
    {"monitor to the left, its left edge", LEFT_OF_PRIMARY, -1920, 300, 120, 80, true, -2039, 300},
    {"monitor to the left, its right edge", LEFT_OF_PRIMARY, -120, 300, 120, 80, true, -1, 300},
    {"monitor to the left, on the primary's edge", LEFT_OF_PRIMARY, 0, 300, 120, 80, false, 0, 300},
    {"monitor to the right, its left edge", RIGHT_OF_PRIMARY, 1920, 300, 120, 80, true, 1801, 300},
    {"monitor to the right, its right edge", RIGHT_OF_PRIMARY, 3080, 300, 120, 80, true, 3199, 300},
    {"monitor to the right, its bottom edge", RIGHT_OF_PRIMARY, 2000, 944, 120, 80, true, 2000, 1023},
    {"monitor to the right, the primary's bottom", RIGHT_OF_PRIMARY, 2000, 1000, 120, 80, false, 2000, 1000},
    {"monitor above, its top edge", ABOVE_PRIMARY, 500, -1024, 120, 80, true, 500, -1103},
    {"monitor above, its bottom edge", ABOVE_PRIMARY, 500, -80, 120, 80, true, 500, -1},
};

TEST(EdgeGeometryHide, TableOfPlacements)
{
    for (const HideRow& row : hideRows) {
        // The point starts at values no row expects. The rows that do not hide therefore check
        // that the given placement is written back, not that the point is left alone.
        POINT hidden = {12345, 67890};
        EXPECT_EQ(hiddenPlacement(row.monitor, row.x, row.y, row.width, row.height, &hidden), row.hides) << row.label;
        EXPECT_EQ(hidden.x, row.hiddenX) << row.label;
        EXPECT_EQ(hidden.y, row.hiddenY) << row.label;
    }
}

// The strip left on the monitor is exactly one pixel of the hidden note.
TEST(EdgeGeometryHide, OnePixelStaysOnTheMonitor)
{
    for (const HideRow& row : hideRows) {
        if (!row.hides)
            continue;
        POINT hidden;
        ASSERT_TRUE(hiddenPlacement(row.monitor, row.x, row.y, row.width, row.height, &hidden)) << row.label;
        // The note is rebuilt at its hidden place and clipped to the monitor. Left edge: -119 +
        // 120 = 1, so the overlap is x 0 to 1, one column of full height.
        RECT note = {hidden.x, hidden.y, hidden.x + row.width, hidden.y + row.height};
        RECT onMonitor;
        ASSERT_TRUE(IntersectRect(&onMonitor, &note, &row.monitor)) << row.label;
        // A column comes from a left or right hide, and a line from a top or bottom hide.
        bool column = onMonitor.right - onMonitor.left == 1 && onMonitor.bottom - onMonitor.top == row.height;
        bool line = onMonitor.bottom - onMonitor.top == 1 && onMonitor.right - onMonitor.left == row.width;
        EXPECT_TRUE(column || line) << row.label;
    }
}

// One coordinate on one axis before a display change, with the monitor's extent on that axis
// before and after the change.
struct ShiftRow {
    const char* label;
    int position, oldSize, newSize;
    int expected;
};

// The rows expect a position above oldSize / 2 (integer division) to keep its distance from the
// far edge: newSize - (oldSize - position). For 1700, 1920 to 1280: 1280 - 220 = 1060. For 961:
// 1280 - 959 = 321, while 960 stays. With old size 1281 the half is 640, so 641 becomes 1280 - 640
// = 640. With old size 0 the half is 0, so 5 becomes 1285. Negative positions never move.
const ShiftRow shiftRows[] = {
    {"right half keeps its distance from the right", 1700, 1920, 1280, 1060},
    {"exactly at the half stays", 960, 1920, 1280, 960},
    {"one past the half moves", 961, 1920, 1280, 321},
    {"left half stays", 100, 1920, 1280, 100},
    {"odd old size: the half rounds down, 640 stays", 640, 1281, 1280, 640},
    {"odd old size: 641 moves", 641, 1281, 1280, 640},
    {"odd old size growing: 641 moves out", 641, 1281, 3200, 2560},
    {"negative never moves", -50, 1920, 1280, -50},
    {"far negative never moves", -3000, 1920, 3200, -3000},
    {"growing screen, right half", 1160, 1280, 3200, 3080},
    {"growing screen, left half", 600, 1280, 3200, 600},
    {"same size leaves everything", 1160, 1280, 1280, 1160},
    {"bottom half, 1080 to 1024", 1000, 1080, 1024, 944},
    {"top half, 1080 to 1024", 540, 1080, 1024, 540},
    {"zero old size: any positive moves", 5, 0, 1280, 1285},
    {"zero old size: zero stays", 0, 0, 1280, 0},
};

TEST(EdgeGeometryDisplayChange, TableOfPositions)
{
    for (const ShiftRow& row : shiftRows)
        EXPECT_EQ(keepDistance(row.position, row.oldSize, row.newSize), row.expected) << row.label;
}

// Each row gives an area, a placement, and the placement fitInside must leave after moving the
// note in and cutting its size.
struct FitRow {
    const char* label;
    RECT area;
    int x, y, width, height;
    int expectX, expectY, expectWidth, expectHeight;
};

// A work area that starts at y 30, so a note above it must land at 30, not at 0.
const RECT WORK_AREA_BELOW_A_BAR = {0, 30, 1280, 1024};

// A note is moved to the nearest edge of the area. For x 2500 and width 120 in 1280, that is 1280
// - 120 = 1160. A size larger than the area is cut to the area's size and placed at its left or
// top. The last two rows expect the far and near corners even at INT_MAX - 5 and INT_MIN, where x
// + width does not fit in an int.
const FitRow fitRows[] = {
    {"left of the area: to its left edge", SCREEN_1280, -300, 300, 120, 80, 0, 300, 120, 80},
    {"right of the area: to its right edge", SCREEN_1280, 2500, 300, 120, 80, 1160, 300, 120, 80},
    {"above the area: to its top", SCREEN_1280, 300, -500, 120, 80, 300, 0, 120, 80},
    {"below the area: to its bottom", SCREEN_1280, 300, 1500, 120, 80, 300, 944, 120, 80},
    {"off a corner: to that corner", SCREEN_1280, -3000, -3000, 120, 80, 0, 0, 120, 80},
    {"off the far corner: to that corner", SCREEN_1280, 5000, 5000, 120, 80, 1160, 944, 120, 80},
    {"inside already: stays", SCREEN_1280, 300, 300, 120, 80, 300, 300, 120, 80},
    {"exactly the area: stays", SCREEN_1280, 0, 0, 1280, 1024, 0, 0, 1280, 1024},
    {"partly outside: pulled in whole", SCREEN_1280, -60, 1000, 120, 80, 0, 944, 120, 80},
    {"wider than the area: cut to its width", SCREEN_1280, -5000, 100, 4000, 80, 0, 100, 1280, 80},
    {"taller than the area: cut to its height", SCREEN_1280, 300, -5000, 120, 3000, 300, 0, 120, 1024},
    {"larger both ways: the whole area", SCREEN_1280, -5000, 100, 4000, 3000, 0, 0, 1280, 1024},
    {"a monitor left of the primary", LEFT_OF_PRIMARY, -2500, 300, 120, 80, -1920, 300, 120, 80},
    {"a monitor left of the primary, from its right", LEFT_OF_PRIMARY, 100, 300, 120, 80, -120, 300, 120, 80},
    {"a monitor above the primary", ABOVE_PRIMARY, 300, -1500, 120, 80, 300, -1024, 120, 80},
    {"a work area below a bar: under the bar", WORK_AREA_BELOW_A_BAR, 300, -200, 120, 80, 300, 30, 120, 80},
    {"the smallest note", SCREEN_1280, -300, -300, 10, 10, 0, 0, 10, 10},
    {"the far edge of the 32-bit range", SCREEN_1280, INT_MAX - 5, INT_MAX - 5, 120, 80, 1160, 944, 120, 80},
    {"the near edge of the 32-bit range", SCREEN_1280, INT_MIN, INT_MIN, 120, 80, 0, 0, 120, 80},
};

TEST(EdgeGeometryFit, TableOfPlacements)
{
    for (const FitRow& row : fitRows) {
        // fitInside writes through pointers, so the row's values are copied first and the const
        // table is left alone.
        int x = row.x, y = row.y, width = row.width, height = row.height;
        fitInside(row.area, &x, &y, &width, &height);
        EXPECT_EQ(x, row.expectX) << row.label;
        EXPECT_EQ(y, row.expectY) << row.label;
        EXPECT_EQ(width, row.expectWidth) << row.label;
        EXPECT_EQ(height, row.expectHeight) << row.label;
    }
}

// Each row gives a position and size and the RECT placementRect must return, with right = x +
// width and bottom = y + height.
struct RectRow {
    const char* label;
    int x, y, width, height;
    RECT expected;
};

// For example, 300 + 120 = 420 and 200 + 80 = 280. When the sum would pass INT_MAX, as in 100 +
// INT_MAX, the rows expect the edge held at INT_MAX.
const RectRow rectRows[] = {
    {"an ordinary note", 300, 200, 120, 80, {300, 200, 420, 280}},
    {"left of the origin", -300, -50, 120, 80, {-300, -50, -180, 30}},
    {"a far edge past the 32-bit range is held at its end", 100, 100, INT_MAX, INT_MAX, {100, 100, INT_MAX, INT_MAX}},
    {"the far edge right at the end", INT_MAX - 120, 0, 120, 80, {INT_MAX - 120, 0, INT_MAX, 80}},
    {"from the near end of the range", INT_MIN, INT_MIN, 120, 80, {INT_MIN, INT_MIN, INT_MIN + 120, INT_MIN + 80}},
};

TEST(EdgeGeometryFit, RectangleOfAPlacement)
{
    for (const RectRow& row : rectRows) {
        RECT r = placementRect(row.x, row.y, row.width, row.height);
        EXPECT_EQ(r.left, row.expected.left) << row.label;
        EXPECT_EQ(r.top, row.expected.top) << row.label;
        EXPECT_EQ(r.right, row.expected.right) << row.label;
        EXPECT_EQ(r.bottom, row.expected.bottom) << row.label;
    }
}

} // namespace
