// Drawing one menu window into any device context, so that a test can draw
// it into a bitmap and read the pixels.
#include "shell/menuwindow.h"

#include <string.h>

static void fillSolid(HDC dc, const RECT* rect, int sysColor)
{
    FillRect(dc, rect, GetSysColorBrush(sysColor));
}

// Two strokes, thick enough to read at a glance.
static void drawCheckMark(HDC dc, const RECT* row, COLORREF color)
{
    int middle = (row->top + row->bottom) / 2;
    POINT stroke[3] = {{5, middle}, {8, middle + 3}, {14, middle - 4}};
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

static void drawItem(HDC dc, const MenuLevel* open, int index, bool editing, int width)
{
    const MenuItem* item = &open->page->items[index];
    RECT row = menuItemRect(open->page, index, width);
    if (item->kind == MENU_ITEM_SEPARATOR && item->title[0] == '\0') {
        RECT line = {MENU_TEXT_PADDING, (row.top + row.bottom) / 2 - 1, width - MENU_TEXT_PADDING,
                     (row.top + row.bottom) / 2 + 1};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    bool lit = index == open->hotItem || index == open->openItem;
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
    if (editing) {
        menuCopyText(label, sizeof(label), item->title);
    } else {
        menuItemLabel(item, label, sizeof(label));
    }
    RECT text = row;
    text.left = MENU_CHECK_COLUMN;
    text.right = width - MENU_ARROW_COLUMN;
    SetTextColor(dc, color);
    DrawTextA(dc, label, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void menuDrawLevel(HDC dc, int level)
{
    const MenuLevel* open = menuLevel(level);
    if (!open) {
        return;
    }
    RECT client;
    GetClientRect(open->window, &client);
    fillSolid(dc, &client, COLOR_MENU);
    HGDIOBJ oldFont = SelectObject(dc, menuFont());
    int oldMode = SetBkMode(dc, TRANSPARENT);
    drawTitle(dc, open->page, client.right);
    for (int i = 0; i < open->page->itemCount; i++) {
        drawItem(dc, open, i, menuIsEditingItem(level, i), client.right);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
