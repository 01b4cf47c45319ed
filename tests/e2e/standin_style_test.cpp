// The stand-in's style items, painted into memory bitmaps and read back pixel
// by pixel.
#include <gtest/gtest.h>

#include "shell/standin.h"
#include "shell/style.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "note_support.h"

namespace {

// Paints style items with MakeStyleGradient into a small memory bitmap and reads the pixels back
// to check fills, gradients, border rings and what stays unpainted. Canvas fills an 80 x 60 bitmap
// with a sentinel colour, so any changed pixel outside AREA shows stray painting. Items come from
// GetSettingPtr and shellStyleColor, and tests that change them with shellSetStyle rely on the
// fixtures calling shellResetStyles in TearDown. Other tests pass copies, garbage items, null
// arguments or huge rectangles, and check clamping and logging.
const COLORREF SENTINEL = RGB(1, 2, 3);
const int CANVAS_WIDTH = 80;
const int CANVAS_HEIGHT = 60;
// Painted area inside the canvas; the margin around it must stay untouched.
const RECT AREA = {8, 10, 72, 50};

// A memory device context with a 32-bit bitmap selected, released with the object.
class Canvas {
public:
    // ready() is true only if the DC, the bitmap, its selection and the sentinel fill all
    // succeeded; tests assert it before painting.
    Canvas()
    {
        void* bits = NULL;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = createTopDownBitmap(NULL, CANVAS_WIDTH, CANVAS_HEIGHT, &bits);
        if (dc_ && bitmap_)
            old_ = SelectObject(dc_, bitmap_);
        RECT all = {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT};
        HBRUSH brush = CreateSolidBrush(SENTINEL);
        if (old_ && brush)
            filled_ = FillRect(dc_, &all, brush) != 0;
        if (brush)
            DeleteObject(brush);
    }
    ~Canvas()
    {
        // The previous object is selected back first, because GDI does not delete a bitmap that is
        // still selected into a DC.
        if (old_)
            SelectObject(dc_, old_);
        if (bitmap_)
            DeleteObject(bitmap_);
        if (dc_)
            DeleteDC(dc_);
    }
    bool ready() const { return filled_; }
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

private:
    HDC dc_ = NULL;
    HBITMAP bitmap_ = NULL;
    HGDIOBJ old_ = NULL;
    bool filled_ = false;
};

// Reinterprets the setting pointer as a ShellStyle so tests can read fill, colours and border
// width directly.
const ShellStyle& itemAt(int index)
{
    return *static_cast<const ShellStyle*>(GetSettingPtr(index));
}

// Half-open: right and bottom lie outside, as with RECT.
bool inside(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A pixel is on the ring when it lies within width pixels of any side. With AREA and width 2,
// columns 8, 9, 70 and 71 and rows 10, 11, 48 and 49 form the ring. A width of 0 or less puts no
// pixel on it.
bool onRing(const RECT& r, int width, int x, int y)
{
    return inside(r, x, y) &&
        (x < r.left + width || x >= r.right - width || y < r.top + width || y >= r.bottom - width);
}

// Sums the absolute channel differences, giving 0 to 765; black against RGB(20, 20, 20) gives 60.
int colourDistance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) + abs(GetBValue(a) - GetBValue(b));
}

// Each channel of b lies between those of a and c.
bool between(COLORREF a, COLORREF b, COLORREF c)
{
    // Accepts ascending and descending order alike, so each channel may rise or fall along a
    // gradient.
    auto mid = [](int x, int y, int z) { return (x <= y && y <= z) || (x >= y && y >= z); };
    return mid(GetRValue(a), GetRValue(b), GetRValue(c)) && mid(GetGValue(a), GetGValue(b), GetGValue(c)) &&
        mid(GetBValue(a), GetBValue(b), GetBValue(c));
}

void paint(const Canvas& canvas, const void* item, bool withBorder)
{
    // Paints into a copy of AREA; the casts only adapt to MakeStyleGradient's non-const
    // parameters.
    RECT r = AREA;
    MakeStyleGradient(canvas.dc(), &r, static_cast<StyleItem*>(const_cast<void*>(item)), withBorder);
}

// Everything outside AREA keeps the sentinel colour.
void expectOnlyAreaPainted(const Canvas& canvas)
{
    int stray = 0;
    for (int y = 0; y < CANVAS_HEIGHT; ++y)
        for (int x = 0; x < CANVAS_WIDTH; ++x)
            if (!inside(AREA, x, y) && canvas.at(x, y) != SENTINEL)
                ++stray;
    EXPECT_EQ(0, stray) << "pixels painted outside the rectangle";
}

class StyleItems : public ::testing::Test {
protected:
    void TearDown() override { shellResetStyles(); }
};

// The six styles in a fixed order. The parameterised suite runs once per value, and styleName
// names each run.
const int STYLE_INDICES[] = {STYLE_TOOLBAR, STYLE_BUTTON, STYLE_BUTTONP, STYLE_LABEL, STYLE_WINLABEL, STYLE_CLOCK};

TEST_F(StyleItems, EachIndexHasAnItemOfItsOwn)
{
    const void* fallback = GetSettingPtr(STYLE_DEFAULT_INDEX);
    ASSERT_NE(nullptr, fallback);
    for (int i : STYLE_INDICES) {
        const void* item = GetSettingPtr(i);
        ASSERT_NE(nullptr, item) << "index " << i;
        // Each style index must resolve to an item of its own, neither the shared default nor
        // another style's item.
        EXPECT_NE(fallback, item) << "index " << i;
        for (int j : STYLE_INDICES)
            if (j != i) {
                EXPECT_NE(GetSettingPtr(j), item) << i << " and " << j;
            }
    }
}

// A person tells the styles apart by colour, so each fill colour of each item
// is far from every fill colour of every other item, the default one included.
TEST_F(StyleItems, FillColoursAreClearlyDistinct)
{
    const int indices[] = {STYLE_DEFAULT_INDEX, STYLE_TOOLBAR,  STYLE_BUTTON, STYLE_BUTTONP,
                           STYLE_LABEL,         STYLE_WINLABEL, STYLE_CLOCK};
    // Under the channel-sum distance, 60 means for example 20 on every channel.
    const int minimumDistance = 60;
    for (int a : indices)
        for (int b : indices) {
            // a < b visits each pair once and never compares an item with itself; all four from/to
            // combinations are then checked.
            if (a >= b)
                continue;
            for (int wa : {STYLE_COLOR_FROM, STYLE_COLOR_TO})
                for (int wb : {STYLE_COLOR_FROM, STYLE_COLOR_TO})
                    EXPECT_GE(colourDistance(shellStyleColor(a, wa), shellStyleColor(b, wb)), minimumDistance)
                        << "items " << a << " and " << b << ", colours " << wa << " and " << wb;
        }
}

TEST_F(StyleItems, ColourQueriesFollowTheItem)
{
    for (int i : STYLE_INDICES) {
        const ShellStyle& item = itemAt(i);
        EXPECT_EQ(item.colorFrom, shellStyleColor(i, STYLE_COLOR_FROM)) << i;
        EXPECT_EQ(item.colorTo, shellStyleColor(i, STYLE_COLOR_TO)) << i;
        EXPECT_EQ(item.borderColor, shellStyleColor(i, STYLE_COLOR_BORDER)) << i;
        // A selector beyond the three colour kinds yields CLR_INVALID.
        EXPECT_EQ(CLR_INVALID, shellStyleColor(i, 3)) << i;
    }
}

class StylePaint : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { shellResetStyles(); }
};

TEST_P(StylePaint, FillWithoutBorder)
{
    const int index = GetParam();
    const ShellStyle& item = itemAt(index);
    const COLORREF from = shellStyleColor(index, STYLE_COLOR_FROM);
    const COLORREF to = shellStyleColor(index, STYLE_COLOR_TO);
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    paint(canvas, &item, false);
    expectOnlyAreaPainted(canvas);

    // A flat item must fill every pixel of the area with its from colour.
    if (item.fill == STYLE_FILL_FLAT) {
        for (int y = AREA.top; y < AREA.bottom; ++y)
            for (int x = AREA.left; x < AREA.right; ++x)
                ASSERT_EQ(from, canvas.at(x, y)) << "at " << x << "," << y;
        return;
    }
    ASSERT_TRUE(item.fill == STYLE_FILL_VERTICAL || item.fill == STYLE_FILL_HORIZONTAL);
    ASSERT_NE(from, to) << "a gradient item needs two colours";
    // A vertical gradient varies along y with uniform rows; a horizontal one varies along x with
    // uniform columns.
    const bool vertical = item.fill == STYLE_FILL_VERTICAL;
    // Walk the gradient's axis: every line is uniform, the first is `from`,
    // the last is `to`, and each lies between its neighbours.
    const int first = vertical ? AREA.top : AREA.left;
    const int last = (vertical ? AREA.bottom : AREA.right) - 1;
    COLORREF previous = from;
    for (int line = first; line <= last; ++line) {
        COLORREF lead = vertical ? canvas.at(AREA.left, line) : canvas.at(line, AREA.top);
        for (int across = vertical ? AREA.left : AREA.top; across < (vertical ? AREA.right : AREA.bottom); ++across) {
            COLORREF pixel = vertical ? canvas.at(across, line) : canvas.at(line, across);
            ASSERT_EQ(lead, pixel) << "line " << line << " not uniform at " << across;
        }
        if (line == first) {
            EXPECT_EQ(from, lead);
        }
        if (line == last) {
            EXPECT_EQ(to, lead);
        }
        // previous starts at from, so the check holds on the first line too. Each later line must
        // lie between the line before it and to, which keeps every channel monotonic.
        EXPECT_TRUE(between(previous, lead, to)) << "line " << line << " leaves the gradient";
        previous = lead;
    }
}

TEST_P(StylePaint, BorderRingOverTheSameFill)
{
    const int index = GetParam();
    const ShellStyle& item = itemAt(index);
    const COLORREF border = shellStyleColor(index, STYLE_COLOR_BORDER);
    const int width = item.borderWidth;
    ASSERT_GE(width, 1) << "every built-in item shows a border";
    ASSERT_LE(width, STYLE_BORDER_MAX);
    // The same item is painted without and with a border on separate canvases, so the inside of
    // the framed one can be compared pixel by pixel with the plain fill.
    Canvas plain;
    Canvas framed;
    ASSERT_TRUE(plain.ready());
    ASSERT_TRUE(framed.ready());
    paint(plain, &item, false);
    paint(framed, &item, true);
    expectOnlyAreaPainted(framed);
    int ringWrong = 0;
    int insideWrong = 0;
    for (int y = AREA.top; y < AREA.bottom; ++y)
        for (int x = AREA.left; x < AREA.right; ++x) {
            if (onRing(AREA, width, x, y))
                ringWrong += framed.at(x, y) != border;
            else
                insideWrong += framed.at(x, y) != plain.at(x, y);
        }
    EXPECT_EQ(0, ringWrong) << "border pixels not in the border colour";
    EXPECT_EQ(0, insideWrong) << "border changed the fill inside it";
    // The border is visible: it differs from the fill it covers.
    EXPECT_NE(plain.at(AREA.left, AREA.top), border);
    EXPECT_NE(plain.at(AREA.right - 1, AREA.bottom - 1), border);
}

std::string styleName(const ::testing::TestParamInfo<int>& info)
{
    // The parameter is used directly as an index into names, so each style index must lie between
    // 0 and 6.
    static const char* const names[] = {"Default", "Toolbar", "Button", "ButtonP", "Label", "WinLabel", "Clock"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(SixStyles, StylePaint, ::testing::ValuesIn(STYLE_INDICES), styleName);

TEST_F(StyleItems, IndicesOutsideTheStylesGiveTheDefaultItem)
{
    // Zero, seven, negatives and the int extremes all lie outside the styles.
    const int indices[] = {0, 7, -1, 1000000, INT_MIN, INT_MAX};
    const void* fallback = GetSettingPtr(STYLE_DEFAULT_INDEX);
    ASSERT_NE(nullptr, fallback);
    const ShellStyle& item = *static_cast<const ShellStyle*>(fallback);
    EXPECT_EQ(STYLE_FILL_FLAT, item.fill);
    for (int index : indices) {
        const void* got = GetSettingPtr(index);
        ASSERT_EQ(fallback, got) << "index " << index;
        // The plugin copies the whole item; reading it all must be safe.
        StyleItem copy;
        // The full StyleItem size is read from the returned pointer, as a plugin copy would read
        // it.
        memcpy(&copy, got, sizeof(copy));
        Canvas canvas;
        ASSERT_TRUE(canvas.ready());
        paint(canvas, &copy, true);
        expectOnlyAreaPainted(canvas);
        // The border shows at the area's corner and the fill at its centre, both in the default
        // item's colours.
        EXPECT_EQ(shellStyleColor(index, STYLE_COLOR_BORDER), canvas.at(AREA.left, AREA.top));
        EXPECT_EQ(shellStyleColor(index, STYLE_COLOR_FROM),
                  canvas.at((AREA.left + AREA.right) / 2, (AREA.top + AREA.bottom) / 2));
        EXPECT_EQ(shellStyleColor(STYLE_DEFAULT_INDEX, STYLE_COLOR_FROM), shellStyleColor(index, STYLE_COLOR_FROM));
    }
}

// The first five values are written into the item. The painted fields give the fill colour, border
// colour and ring width expected on the canvas.
struct GarbageCase {
    const char* label;
    int fill;
    COLORREF from;
    COLORREF to;
    COLORREF border;
    int borderWidth;
    COLORREF paintedFill;
    COLORREF paintedBorder;
    int paintedWidth;
};

// Copies handed back by a plugin may hold anything: unknown fill kinds paint
// flat, colours lose their top byte, border widths are clamped.
const GarbageCase GARBAGE_CASES[] = {
    {"unknown fill, huge border", 0x7FFFFFFF, RGB(10, 200, 30), RGB(0, 0, 0), RGB(250, 0, 250), 1000000,
     RGB(10, 200, 30), RGB(250, 0, 250), STYLE_BORDER_MAX},
    {"negative fill, negative border", -1, RGB(90, 90, 200), RGB(0, 0, 0), RGB(0, 0, 0), -7, RGB(90, 90, 200), 0, 0},
    {"top bytes set in colours", STYLE_FILL_FLAT, 0xFF00FF00, 0xFF00FF00, 0x010000FF, 2, RGB(0, 255, 0), RGB(255, 0, 0),
     2},
    {"border wider than the limit by one", STYLE_FILL_FLAT, RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 255, 0),
     STYLE_BORDER_MAX + 1, RGB(0, 0, 255), RGB(255, 255, 0), STYLE_BORDER_MAX},
};

// Each case traces a clamp. 0x7FFFFFFF and -1 are unknown fill kinds and paint flat in from.
// Widths of 1000000 and STYLE_BORDER_MAX + 1 become STYLE_BORDER_MAX, and -7 becomes 0, so there
// is no ring. 0xFF00FF00 keeps its low bytes 0x00FF00, green, and 0x010000FF keeps 0x0000FF, red.
TEST_F(StyleItems, GarbageItemsPaintClamped)
{
    for (const GarbageCase& c : GARBAGE_CASES) {
        SCOPED_TRACE(c.label);
        StyleItem raw;
        // Every byte a case does not set holds a non-zero filler, so fields beyond the five must
        // not change the painting.
        memset(&raw, 0xA5, sizeof(raw));
        ShellStyle* item = reinterpret_cast<ShellStyle*>(&raw);
        item->fill = c.fill;
        item->colorFrom = c.from;
        item->colorTo = c.to;
        item->borderColor = c.border;
        item->borderWidth = c.borderWidth;
        Canvas canvas;
        ASSERT_TRUE(canvas.ready());
        paint(canvas, &raw, true);
        expectOnlyAreaPainted(canvas);
        int wrong = 0;
        for (int y = AREA.top; y < AREA.bottom; ++y)
            for (int x = AREA.left; x < AREA.right; ++x) {
                // With a ring width of 0, onRing is false everywhere, so the whole area must be
                // the fill colour.
                bool ring = onRing(AREA, c.paintedWidth, x, y);
                wrong += canvas.at(x, y) != (ring ? c.paintedBorder : c.paintedFill);
            }
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(StyleItems, AllBytesSetPaintsWithoutCrash)
{
    StyleItem raw;
    memset(&raw, 0xFF, sizeof(raw));
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    paint(canvas, &raw, true);
    expectOnlyAreaPainted(canvas);
    // Fill kind -1 paints flat in 0xFFFFFF; width -1 draws no border.
    EXPECT_EQ(RGB(255, 255, 255), canvas.at(AREA.left, AREA.top));
    EXPECT_EQ(RGB(255, 255, 255), canvas.at(AREA.right - 1, AREA.bottom - 1));
}

TEST_F(StyleItems, MissingItemPaintsTheDefaultItem)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    RECT r = AREA;
    // A null item falls back to the default item.
    MakeStyleGradient(canvas.dc(), &r, NULL, true);
    expectOnlyAreaPainted(canvas);
    EXPECT_EQ(shellStyleColor(STYLE_DEFAULT_INDEX, STYLE_COLOR_BORDER), canvas.at(AREA.left, AREA.top));
    EXPECT_EQ(shellStyleColor(STYLE_DEFAULT_INDEX, STYLE_COLOR_FROM),
              canvas.at((AREA.left + AREA.right) / 2, (AREA.top + AREA.bottom) / 2));
}

TEST_F(StyleItems, NothingToPaintLeavesTheBitmapAlone)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    // inverted swaps the corners and empty has zero width. Neither of them, nor a null rectangle
    // or a null DC, may change a single pixel.
    RECT inverted = {AREA.right, AREA.bottom, AREA.left, AREA.top};
    RECT empty = {AREA.left, AREA.top, AREA.left, AREA.bottom};
    MakeStyleGradient(canvas.dc(), NULL, static_cast<StyleItem*>(GetSettingPtr(1)), true);
    MakeStyleGradient(canvas.dc(), &inverted, static_cast<StyleItem*>(GetSettingPtr(1)), true);
    MakeStyleGradient(canvas.dc(), &empty, static_cast<StyleItem*>(GetSettingPtr(1)), true);
    MakeStyleGradient(NULL, &empty, static_cast<StyleItem*>(GetSettingPtr(1)), true);
    int touched = 0;
    for (int y = 0; y < CANVAS_HEIGHT; ++y)
        for (int x = 0; x < CANVAS_WIDTH; ++x)
            touched += canvas.at(x, y) != SENTINEL;
    EXPECT_EQ(0, touched);
}

// A rectangle far larger than the bitmap costs only the visible lines and
// still ends on the item's colours where the bitmap shows it.
TEST_F(StyleItems, HugeRectangleIsClippedToTheBitmap)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    RECT r = {0, 0, CANVAS_WIDTH, 100000000};
    MakeStyleGradient(canvas.dc(), &r, static_cast<StyleItem*>(GetSettingPtr(STYLE_TOOLBAR)), false);
    EXPECT_EQ(shellStyleColor(STYLE_TOOLBAR, STYLE_COLOR_FROM), canvas.at(0, 0));
    // Only the first 60 of 100000000 rows are visible, so the bottom visible row has barely left
    // from, yet it still lies between from and to.
    EXPECT_TRUE(between(shellStyleColor(STYLE_TOOLBAR, STYLE_COLOR_FROM), canvas.at(0, CANVAS_HEIGHT - 1),
                        shellStyleColor(STYLE_TOOLBAR, STYLE_COLOR_TO)));
}

TEST_F(StyleItems, ChangedStyleIsWhatTheNextCopyPaints)
{
    const int index = STYLE_LABEL;
    const COLORREF builtInFrom = shellStyleColor(index, STYLE_COLOR_FROM);
    ShellStyle changed;
    // Starts from a copy of the built-in item, so the fields not set below keep valid values.
    memcpy(&changed, GetSettingPtr(index), sizeof(changed));
    changed.fill = STYLE_FILL_VERTICAL;
    changed.colorFrom = RGB(0, 255, 255);
    changed.colorTo = RGB(0, 0, 128);
    changed.borderColor = RGB(255, 0, 128);
    changed.borderWidth = 2;
    ASSERT_TRUE(shellSetStyle(index, changed));
    EXPECT_EQ(RGB(0, 255, 255), shellStyleColor(index, STYLE_COLOR_FROM));
    EXPECT_EQ(RGB(0, 0, 128), shellStyleColor(index, STYLE_COLOR_TO));
    EXPECT_EQ(RGB(255, 0, 128), shellStyleColor(index, STYLE_COLOR_BORDER));

    StyleItem copy;
    memcpy(&copy, GetSettingPtr(index), sizeof(copy));
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    paint(canvas, &copy, true);
    // With a 2-pixel border, the pixel one in from the corner is on the ring and the pixel two in
    // is not.
    EXPECT_EQ(RGB(255, 0, 128), canvas.at(AREA.left + 1, AREA.top + 1));
    EXPECT_NE(RGB(255, 0, 128), canvas.at(AREA.left + 2, AREA.top + 2));
    // Painting again without a border over the same canvas covers the ring, so the top row shows
    // from and the bottom row shows to of the vertical gradient.
    paint(canvas, &copy, false);
    EXPECT_EQ(RGB(0, 255, 255), canvas.at(AREA.left, AREA.top));
    EXPECT_EQ(RGB(0, 0, 128), canvas.at(AREA.left, AREA.bottom - 1));

    // Reset restores the built-in colours; TearDown does the same for tests that stop before this
    // point.
    shellResetStyles();
    EXPECT_EQ(builtInFrom, shellStyleColor(index, STYLE_COLOR_FROM));
}

TEST_F(StyleItems, OnlyTheSixStylesCanBeChanged)
{
    ShellStyle changed;
    memcpy(&changed, GetSettingPtr(STYLE_DEFAULT_INDEX), sizeof(changed));
    changed.colorFrom = RGB(1, 250, 1);
    // The default item and indices outside the six styles reject changes and keep their colour.
    for (int index : {STYLE_DEFAULT_INDEX, 7, -1, INT_MAX}) {
        EXPECT_FALSE(shellSetStyle(index, changed)) << index;
        EXPECT_NE(RGB(1, 250, 1), shellStyleColor(index, STYLE_COLOR_FROM)) << index;
    }
}

TEST_F(StyleItems, CallsAreLogged)
{
    shellLogClear();
    Canvas canvas;
    ASSERT_TRUE(canvas.ready());
    void* item = GetSettingPtr(STYLE_BUTTONP);
    paint(canvas, item, true);
    paint(canvas, item, false);
    char expected[SHELL_LOG_LINE_SIZE];
    int at = shellLogFind("GetSettingPtr ", 0);
    ASSERT_GE(at, 0);
    snprintf(expected, sizeof(expected), "GetSettingPtr %d", STYLE_BUTTONP);
    EXPECT_STREQ(expected, shellLogLine(at));
    // GetSettingPtr is logged with its index. The two paints must follow it in order, border flag
    // 1 then 0, each logged with AREA's edges.
    for (int border : {1, 0}) {
        at = shellLogFind("MakeStyleGradient", at + 1);
        ASSERT_GE(at, 0) << "border " << border;
        snprintf(expected, sizeof(expected), "MakeStyleGradient %ld,%ld,%ld,%ld %d", AREA.left, AREA.top, AREA.right,
                 AREA.bottom, border);
        EXPECT_STREQ(expected, shellLogLine(at));
    }
}

} // namespace
