// Where the parts of a menu window lie: rows of entries under a title row,
// as wide as the widest entry.
#include "shell/menuwindow.h"

#include <string.h>

HFONT menuFont()
{
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

int menuRowHeight()
{
    // The row height is measured once and kept in this static; zero means not yet measured. It is
    // the font's text height plus 6, or 19 when the metrics cannot be read; a 13-pixel font gives
    // 19-pixel rows.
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
    return menuRowHeight() + 4;
}

static bool isSeparatorLine(const MenuItem* item)
{
    // A separator with a title keeps a full row; only an untitled one shrinks to the separator
    // line's height.
    return item->kind == MENU_ITEM_SEPARATOR && item->title[0] == '\0';
}

int menuItemHeight(const Menu* page, int item)
{
    return isSeparatorLine(&page->items[item]) ? MENU_SEPARATOR_HEIGHT : menuRowHeight();
}

int menuItemTop(const Menu* page, int item)
{
    // Rows stack below the title row. An item equal to itemCount gives the bottom of the last row,
    // which menuPageSize uses for the window height. With 19-pixel rows, item 2 after two ordinary
    // rows starts at 23 + 19 + 19 = 61.
    int top = menuTitleHeight();
    for (int i = 0; i < item && i < page->itemCount; i++) {
        top += menuItemHeight(page, i);
    }
    return top;
}

int menuItemAt(const Menu* page, int y)
{
    int top = menuTitleHeight();
    for (int i = 0; i < page->itemCount; i++) {
        int bottom = top + menuItemHeight(page, i);
        // Each row covers top up to but not including bottom. Points in the title row or past the
        // last row give -1.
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
    // The colon and space are added only when both fit with the terminator; otherwise the prefix
    // is the bare title.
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
    // The width is the widest of the title with padding on both sides and each entry. An entry
    // needs its label, or for value entries at least the prefix plus the minimum edit width, plus
    // the check and arrow columns.
    int width = textWidth(dc, page->title) + 2 * MENU_TEXT_PADDING;
    for (int i = 0; i < page->itemCount; i++) {
        const MenuItem* item = &page->items[i];
        char label[MENU_LABEL_SIZE];
        menuItemLabel(item, label, sizeof(label));
        int needed = textWidth(dc, label);
        if (item->kind == MENU_ITEM_INT || item->kind == MENU_ITEM_STRING) {
            char prefix[MENU_TITLE_SIZE + 2];
            valuePrefix(item, prefix, sizeof(prefix));
            int withEdit = textWidth(dc, prefix) + MENU_EDIT_MIN_WIDTH;
            needed = needed > withEdit ? needed : withEdit;
        }
        needed += MENU_CHECK_COLUMN + MENU_ARROW_COLUMN;
        width = needed > width ? needed : width;
    }
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    SIZE size;
    size.cx = width > MENU_MIN_WIDTH ? width : MENU_MIN_WIDTH;
    size.cy = menuItemTop(page, page->itemCount) + 2;
    return size;
}

RECT menuItemRect(const Menu* page, int item, int width)
{
    RECT rect;
    rect.left = 0;
    rect.top = menuItemTop(page, item);
    rect.right = width;
    rect.bottom = rect.top + menuItemHeight(page, item);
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
    // When the prefix leaves too little room, the left edge is pulled back over it, so the box is
    // never narrower than half the minimum edit width.
    if (rect.right - rect.left < MENU_EDIT_MIN_WIDTH / 2) {
        rect.left = rect.right - MENU_EDIT_MIN_WIDTH / 2;
    }
    return rect;
}
