// What tests see of the open menus, and a hand for them: every action is the
// mouse or key messages a person would produce, sent where the system would
// deliver them.
#include "shell/menu.h"
#include "shell/menuedit.h"
#include "shell/menupaint.h"
#include "shell/menuwindow.h"

#include <string.h>

static bool findItem(const char* menuId, const char* title, int* level, int* item)
{
    *level = menuLevelOfId(menuId);
    const MenuLevel* open = menuLevel(*level);
    if (!open || !title) {
        return false;
    }
    for (int i = 0; i < open->page->itemCount; i++) {
        const MenuItem* entry = &open->page->items[i];
        if (entry->kind != MENU_ITEM_SEPARATOR && strcmp(entry->title, title) == 0) {
            *item = i;
            return true;
        }
    }
    return false;
}

bool shellMenuIsOpen(const char* menuId)
{
    return menuLevelOfId(menuId) >= 0;
}

int shellOpenMenuCount()
{
    return menuLevelCount();
}

HWND shellMenuWindow(const char* menuId)
{
    const MenuLevel* open = menuLevel(menuLevelOfId(menuId));
    return open ? open->window : NULL;
}

int shellOpenMenuSnapshot(const char* menuId, char* out, int size)
{
    if (!out || size <= 0) {
        return -1;
    }
    out[0] = '\0';
    const MenuLevel* open = menuLevel(menuLevelOfId(menuId));
    return open ? menuAppendSnapshot(open->page, out, size, 0) : -1;
}

bool shellMenuItemRect(const char* menuId, const char* title, RECT* rect)
{
    int level = -1;
    int item = -1;
    if (!rect || !findItem(menuId, title, &level, &item)) {
        return false;
    }
    const MenuLevel* open = menuLevel(level);
    RECT client;
    GetClientRect(open->window, &client);
    *rect = menuItemRect(open->page, item, client.right);
    return true;
}

// Pointer onto the middle of the entry, left button down and up. While the
// root holds the capture the system hands it every mouse message, in its
// own client coordinates.
static void clickItem(const char* menuId, const char* title, WPARAM keys)
{
    RECT row;
    if (!shellMenuItemRect(menuId, title, &row)) {
        return;
    }
    HWND window = shellMenuWindow(menuId);
    POINT point = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    HWND target = GetCapture();
    if (menuLevelOfWindow(target) < 0) {
        target = window;
    }
    MapWindowPoints(window, target, &point, 1);
    LPARAM at = MAKELPARAM(point.x, point.y);
    SendMessageA(target, WM_MOUSEMOVE, keys, at);
    SendMessageA(target, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    SendMessageA(target, WM_LBUTTONUP, keys, at);
}

// Clicks the entry when it is of one of the two kinds; false when no open
// menu has such an entry.
static bool clickItemOf(const char* menuId, const char* title, MenuItemKind kind, MenuItemKind orKind, WPARAM keys,
                        int* level, int* item)
{
    if (!findItem(menuId, title, level, item)) {
        return false;
    }
    MenuItemKind found = menuLevel(*level)->page->items[*item].kind;
    if (found != kind && found != orKind) {
        return false;
    }
    clickItem(menuId, title, keys);
    return true;
}

static bool pick(const char* menuId, const char* title, WPARAM keys)
{
    int level = -1;
    int item = -1;
    return clickItemOf(menuId, title, MENU_ITEM_COMMAND, MENU_ITEM_SUBMENU, keys, &level, &item);
}

bool shellMenuPick(const char* menuId, const char* title)
{
    return pick(menuId, title, 0);
}

bool shellMenuPickKeepOpen(const char* menuId, const char* title)
{
    return pick(menuId, title, MK_CONTROL);
}

HWND shellMenuBeginEdit(const char* menuId, const char* title)
{
    int level = -1;
    int item = -1;
    if (!clickItemOf(menuId, title, MENU_ITEM_INT, MENU_ITEM_STRING, 0, &level, &item)) {
        return NULL;
    }
    return menuIsEditingItem(level, item) ? menuEditBox() : NULL;
}

HWND shellMenuEditBox()
{
    return menuEditBox();
}

// The box opens with its text selected: Backspace clears it, then the value
// is typed one character at a time, then Enter.
bool shellMenuEnter(const char* menuId, const char* title, const char* value)
{
    HWND box = shellMenuBeginEdit(menuId, title);
    if (!box || !value) {
        return false;
    }
    int commitsBefore = menuCommitCount();
    SendMessageA(box, EM_SETSEL, 0, -1);
    SendMessageA(box, WM_CHAR, VK_BACK, 1);
    for (const char* p = value; *p; p++) {
        SendMessageA(box, WM_CHAR, (unsigned char)*p, 1);
    }
    SendMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
    if (IsWindow(box)) {
        SendMessageA(box, WM_CHAR, '\r', 1);
        SendMessageA(box, WM_KEYUP, VK_RETURN, 0xC0000001);
    }
    return menuCommitCount() != commitsBefore;
}
