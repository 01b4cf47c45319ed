// A menu window's face: where its title and entries lie (rows under a title
// row, as wide as the widest entry, sized by the shell's menu font), and
// drawing it into any device context, so that a test can draw it into a
// bitmap and read the pixels.
#include "shell/menupaint.h"

#include <string.h>

// Lays out a menu page as a title row over one row per entry, and paints it into whatever device
// context it is given, such as a window's paint context or a bitmap. Row heights come once from
// the stock GUI font; an untitled separator gets a thin row instead. The width is set by the
// widest entry, and an integer or text entry also needs room for "Title: " plus a minimum edit
// box. menuItemTop, menuItemAt, menuItemRect and menuValueRect all add up the same row heights, so
// the rows they report are the rows menuDrawPage paints.
HFONT menuFont()
{
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

static int rowHeight()
{
    // Zero means not yet measured, so the screen is measured only on the first call. If the font
    // metrics can't be read, 19 is used; a font 13 pixels high also gives 13 + 6 = 19.
    static int height;
    if (height == 0) {
        HDC dc = GetDC(NULL);
        HGDIOBJ old = SelectObject(dc, menuFont());
        TEXTMETRICA metrics;
        height = GetTextMetricsA(dc, &metrics) ? metrics.tmHeight + 6 : 19;
        SelectObject(dc, old);
        ReleaseDC(NULL, dc);
    }
    return height;
}

int menuTitleHeight()
{
    // With 19-pixel rows the title row is 23 pixels high.
    return rowHeight() + 4;
}

static bool isSeparatorLine(const MenuItem* item)
{
    // A separator that has a title is an inert label: it takes a full row and is drawn grayed.
    return item->kind == MENU_ITEM_SEPARATOR && item->title[0] == '\0';
}

static int itemHeight(const Menu* page, int item)
{
    return isSeparatorLine(&page->items[item]) ? MENU_SEPARATOR_HEIGHT : rowHeight();
}

int menuItemTop(const Menu* page, int item)
{
    int top = menuTitleHeight();
    // Asking for item == itemCount gives the bottom of the last entry, which menuPageSize uses as
    // the height. With a 23-pixel title and three 19-pixel rows, item 2 starts at 23 + 19 + 19 =
    // 61.
    for (int i = 0; i < item && i < page->itemCount; i++) {
        top += itemHeight(page, i);
    }
    return top;
}

int menuItemAt(const Menu* page, int y)
{
    int top = menuTitleHeight();
    for (int i = 0; i < page->itemCount; i++) {
        int bottom = top + itemHeight(page, i);
        // Rows are half-open, so a y on a boundary belongs to the lower row. A y in the title row
        // or below the entries gives -1.
        if (y >= top && y < bottom) {
            return i;
        }
        top = bottom;
    }
    return -1;
}

static int textWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, (int)strlen(text), &size);
    return size.cx;
}

// "Title: " before an edit box.
static void valuePrefix(const MenuItem* item, char* out, size_t size)
{
    menuCopyText(out, size, item->title);
    size_t length = strlen(out);
    // With a buffer of MENU_TITLE_SIZE + 2 bytes, any stored title fits together with ": ". A
    // smaller buffer would get the title alone.
    if (length + 2 < size) {
        out[length] = ':';
        out[length + 1] = ' ';
        out[length + 2] = '\0';
    }
}

SIZE menuPageSize(const Menu* page)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, menuFont());
    int width = textWidth(dc, page->title) + 2 * MENU_TEXT_PADDING;
    for (int i = 0; i < page->itemCount; i++) {
        const MenuItem* item = &page->items[i];
        char label[MENU_LABEL_SIZE];
        menuItemLabel(item, label, sizeof(label));
        int needed = textWidth(dc, label);
        // An integer or text entry needs the wider of its full label and its prefix plus the
        // minimum edit box.
        if (item->kind == MENU_ITEM_INT || item->kind == MENU_ITEM_STRING) {
            char prefix[MENU_TITLE_SIZE + 2];
            valuePrefix(item, prefix, sizeof(prefix));
            int withEdit = textWidth(dc, prefix) + MENU_EDIT_MIN_WIDTH;
            needed = needed > withEdit ? needed : withEdit;
        }
        // Every entry reserves both side columns, whether or not it shows a check or an arrow.
        needed += MENU_CHECK_COLUMN + MENU_ARROW_COLUMN;
        width = needed > width ? needed : width;
    }
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    SIZE size;
    size.cx = width > MENU_MIN_WIDTH ? width : MENU_MIN_WIDTH;
    // The page height is the bottom of the last entry plus 2 pixels.
    size.cy = menuItemTop(page, page->itemCount) + 2;
    return size;
}

RECT menuItemRect(const Menu* page, int item, int width)
{
    RECT rect;
    rect.left = 0;
    rect.top = menuItemTop(page, item);
    rect.right = width;
    rect.bottom = rect.top + itemHeight(page, item);
    return rect;
}

// The part of an entry's row right of "Title: ", where its edit box lies.
RECT menuValueRect(const Menu* page, int item, int width)
{
    RECT rect = menuItemRect(page, item, width);
    char prefix[MENU_TITLE_SIZE + 2];
    valuePrefix(&page->items[item], prefix, sizeof(prefix));
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, menuFont());
    rect.left = MENU_CHECK_COLUMN + textWidth(dc, prefix);
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    rect.right = width - MENU_TEXT_PADDING;
    // A narrow page would leave too little room for the box, so it is pulled left over the prefix.
    // For example, width 120 gives right = 114; if the prefix ends at 100, the span is 14, which
    // is below 40, so left becomes 74.
    if (rect.right - rect.left < MENU_EDIT_MIN_WIDTH / 2) {
        rect.left = rect.right - MENU_EDIT_MIN_WIDTH / 2;
    }
    return rect;
}

// ---- painting ----

static void fillSolid(HDC dc, const RECT* rect, int sysColor)
{
    FillRect(dc, rect, GetSysColorBrush(sysColor));
}

// Two strokes, thick enough to read at a glance.
static void drawCheckMark(HDC dc, const RECT* row, COLORREF color)
{
    int middle = (row->top + row->bottom) / 2;
    POINT stroke[3] = {{5, middle}, {8, middle + 3}, {14, middle - 4}};
    // The pen is made on every call and is deleted only after the old object is selected back.
    HPEN pen = CreatePen(PS_SOLID, 2, color);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, stroke, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A small right-pointing triangle drawn column by column.
static void drawArrow(HDC dc, const RECT* row, COLORREF color)
{
    int middle = (row->top + row->bottom) / 2;
    int left = row->right - MENU_ARROW_COLUMN + 6;
    for (int i = 0; i < 5; i++) {
        // Column i covers 9 - 2i pixels, from 9 at the left down to 1, which forms the point.
        for (int y = middle - 4 + i; y <= middle + 4 - i; y++) {
            SetPixel(dc, left + i, y, color);
        }
    }
}

static void drawTitle(HDC dc, const Menu* page, int width)
{
    RECT bar = {0, 0, width, menuTitleHeight()};
    fillSolid(dc, &bar, COLOR_ACTIVECAPTION);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    bar.left += MENU_TEXT_PADDING;
    DrawTextA(dc, page->title, -1, &bar, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

static void drawItem(HDC dc, const Menu* page, int index, bool lit, bool editing, int width)
{
    const MenuItem* item = &page->items[index];
    RECT row = menuItemRect(page, index, width);
    // A separator line returns before the highlight, so it is never lit.
    if (isSeparatorLine(item)) {
        RECT line = {MENU_TEXT_PADDING, (row.top + row.bottom) / 2 - 1, width - MENU_TEXT_PADDING,
                     (row.top + row.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    COLORREF color = GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (item->kind == MENU_ITEM_SEPARATOR) {
        color = GetSysColor(COLOR_GRAYTEXT);
    }
    if (lit) {
        fillSolid(dc, &row, COLOR_HIGHLIGHT);
    }
    if (item->kind == MENU_ITEM_COMMAND && item->checked) {
        drawCheckMark(dc, &row, color);
    }
    if (item->kind == MENU_ITEM_SUBMENU) {
        drawArrow(dc, &row, color);
    }
    // An edit box covers the value; the title stays beside it.
    char label[MENU_LABEL_SIZE];
    // While editing, only the title is drawn, because the edit box covers the value.
    if (editing) {
        menuCopyText(label, sizeof(label), item->title);
    } else {
        menuItemLabel(item, label, sizeof(label));
    }
    RECT text = row;
    // The text sits between the check and arrow columns; DT_END_ELLIPSIS shortens labels that
    // don't fit.
    text.left = MENU_CHECK_COLUMN;
    text.right = width - MENU_ARROW_COLUMN;
    SetTextColor(dc, color);
    DrawTextA(dc, label, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void menuDrawPage(HDC dc, const Menu* page, const RECT* client, int hotItem, int openItem, int editedItem)
{
    // Rows fill only when lit, so the whole client area is filled first.
    fillSolid(dc, client, COLOR_MENU);
    HGDIOBJ oldFont = SelectObject(dc, menuFont());
    // A transparent background keeps the text from boxing over a lit row.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    drawTitle(dc, page, client->right);
    for (int i = 0; i < page->itemCount; i++) {
        // The open entry stays lit, so a parent's entry shows which submenu is open beside it.
        drawItem(dc, page, i, i == hotItem || i == openItem, i == editedItem, client->right);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
