#include "shell/style.h"

#include "shell/standin.h"

#include <string.h>

#define STYLE_SLOTS (STYLE_CLOCK + 1)

// Slot 0 is the default item. Each look differs in hue from the others so a
// person, and a test reading pixels, can tell them apart.
static const ShellStyle builtInStyles[STYLE_SLOTS] = {
    // default: flat mid grey, black border
    {STYLE_FILL_FLAT, RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0), 1, {}},
    // Toolbar: navy to light blue, top to bottom
    {STYLE_FILL_VERTICAL, RGB(30, 50, 140), RGB(120, 170, 240), RGB(10, 20, 60), 1, {}},
    // Button: dark green to pale green, left to right
    {STYLE_FILL_HORIZONTAL, RGB(30, 120, 50), RGB(170, 230, 150), RGB(0, 60, 20), 1, {}},
    // ButtonP: the pressed button, orange sinking into brown
    {STYLE_FILL_VERTICAL, RGB(240, 140, 30), RGB(120, 50, 0), RGB(60, 20, 0), 2, {}},
    // Label: flat yellow
    {STYLE_FILL_FLAT, RGB(240, 220, 40), RGB(240, 220, 40), RGB(120, 100, 0), 1, {}},
    // WinLabel: purple to pink, left to right
    {STYLE_FILL_HORIZONTAL, RGB(110, 30, 150), RGB(240, 150, 220), RGB(50, 0, 70), 2, {}},
    // Clock: flat red with a wide white border
    {STYLE_FILL_FLAT, RGB(200, 30, 30), RGB(200, 30, 30), RGB(255, 255, 255), 3, {}},
};

static ShellStyle styles[STYLE_SLOTS];
static bool stylesReady;

static ShellStyle* styleTable()
{
    if (!stylesReady) {
        memcpy(styles, builtInStyles, sizeof(styles));
        stylesReady = true;
    }
    return styles;
}

static int slotOf(int index)
{
    return index >= STYLE_TOOLBAR && index <= STYLE_CLOCK ? index : STYLE_DEFAULT_INDEX;
}

void* GetSettingPtr(int styleIndex)
{
    shellLog("GetSettingPtr %d", styleIndex);
    return &styleTable()[slotOf(styleIndex)];
}

COLORREF shellStyleColor(int index, int which)
{
    const ShellStyle& style = styleTable()[slotOf(index)];
    switch (which) {
    case STYLE_COLOR_FROM:
        return style.colorFrom;
    case STYLE_COLOR_TO:
        return style.colorTo;
    case STYLE_COLOR_BORDER:
        return style.borderColor;
    }
    return CLR_INVALID;
}

bool shellSetStyle(int index, const ShellStyle& style)
{
    if (slotOf(index) != index || index == STYLE_DEFAULT_INDEX)
        return false;
    styleTable()[index] = style;
    return true;
}

void shellResetStyles()
{
    memcpy(styles, builtInStyles, sizeof(styles));
    stylesReady = true;
}

// A colour from a copy that may hold garbage: the top byte would make GDI
// read it as a palette index.
static COLORREF plainColor(COLORREF color)
{
    return color & 0x00FFFFFF;
}

static int clampBorder(int width)
{
    if (width < 0)
        return 0;
    return width > STYLE_BORDER_MAX ? STYLE_BORDER_MAX : width;
}

// An opaque empty text output fills a rectangle without creating a brush.
static void fillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    if (right <= left || bottom <= top)
        return;
    RECT r = {left, top, right, bottom};
    SetBkColor(dc, color);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, "", 0, NULL);
}

// Step `step` of `steps` between the two channel values, exact at both ends.
static int blendChannel(int from, int to, long long step, long long steps)
{
    return steps <= 0 ? from : (int)(from + (to - from) * step / steps);
}

static COLORREF blendColor(COLORREF from, COLORREF to, long long step, long long steps)
{
    return RGB(blendChannel(GetRValue(from), GetRValue(to), step, steps),
               blendChannel(GetGValue(from), GetGValue(to), step, steps),
               blendChannel(GetBValue(from), GetBValue(to), step, steps));
}

// Line by line rather than with GradientFill, so the first and last lines
// carry exactly the item's two colours. Only the lines inside the clip box
// are drawn, so a huge rectangle costs no more than the visible part.
static void fillGradient(HDC dc, const RECT& r, COLORREF from, COLORREF to, bool vertical)
{
    RECT clip;
    if (GetClipBox(dc, &clip) == ERROR)
        clip = r;
    long long start = vertical ? r.top : r.left;
    long long end = vertical ? r.bottom : r.right;
    long long first = vertical ? clip.top : clip.left;
    long long last = vertical ? clip.bottom : clip.right;
    if (first < start)
        first = start;
    if (last > end)
        last = end;
    for (long long line = first; line < last; ++line) {
        COLORREF color = blendColor(from, to, line - start, end - start - 1);
        int at = (int)line;
        if (vertical)
            fillSolid(dc, r.left, at, r.right, at + 1, color);
        else
            fillSolid(dc, at, r.top, at + 1, r.bottom, color);
    }
}

static void drawBorder(HDC dc, const RECT& r, COLORREF color, int width)
{
    fillSolid(dc, r.left, r.top, r.right, r.top + width, color);
    fillSolid(dc, r.left, r.bottom - width, r.right, r.bottom, color);
    fillSolid(dc, r.left, r.top + width, r.left + width, r.bottom - width, color);
    fillSolid(dc, r.right - width, r.top + width, r.right, r.bottom - width, color);
}

void paintStyle(HDC dc, const RECT& rect, const ShellStyle& style, bool withBorder)
{
    if (!dc || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    COLORREF from = plainColor(style.colorFrom);
    COLORREF oldBack = GetBkColor(dc);
    if (style.fill == STYLE_FILL_VERTICAL || style.fill == STYLE_FILL_HORIZONTAL)
        fillGradient(dc, rect, from, plainColor(style.colorTo), style.fill == STYLE_FILL_VERTICAL);
    else
        fillSolid(dc, rect.left, rect.top, rect.right, rect.bottom, from);
    if (withBorder)
        drawBorder(dc, rect, plainColor(style.borderColor), clampBorder(style.borderWidth));
    SetBkColor(dc, oldBack);
}

void MakeStyleGradient(HDC dc, RECT* rect, StyleItem* style, bool withBorder)
{
    if (!rect) {
        shellLog("MakeStyleGradient no rectangle");
        return;
    }
    shellLog("MakeStyleGradient %ld,%ld,%ld,%ld %d", rect->left, rect->top, rect->right, rect->bottom,
             withBorder ? 1 : 0);
    // A missing item paints as the default one rather than leaving the area unpainted.
    ShellStyle item = styleTable()[STYLE_DEFAULT_INDEX];
    if (style)
        memcpy(&item, style, sizeof(item));
    paintStyle(dc, *rect, item, withBorder);
}
