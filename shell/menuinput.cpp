// What the mouse and the keyboard do to the open menus.
//
// Menus are not modal: the root holds the mouse capture, so that a click
// anywhere in this thread (on a plugin's window too) reaches it and one
// outside the menus closes them. An edit box takes the mouse back for its own
// clicks; then another window of this process becoming active closes the
// menus. Every mouse message is read in screen coordinates and handed to the
// menu under the pointer, whichever window received it.
#include "shell/menuwindow.h"
#include "shell/standin.h"

#include <windowsx.h>

// A release acts only after a press on a menu, not after a press elsewhere
// that opened the menu.
static bool pressedInside;

void menuForgetPress()
{
    pressedInside = false;
}

static void hoverItem(int level, int item)
{
    MenuLevel* open = menuLevel(level);
    if (!menuSelectable(open->page, item)) {
        return;
    }
    if (open->hotItem != item) {
        open->hotItem = item;
        menuRedraw(level);
    }
    MenuLevel* below = menuLevel(level + 1);
    if (below && below->hotItem >= 0) {
        below->hotItem = -1;
        menuRedraw(level + 1);
    }
    if (open->openItem == item) {
        return;
    }
    menuCloseLevelsFrom(level + 1);
    if (open->page->items[item].kind == MENU_ITEM_SUBMENU) {
        menuOpenSubmenu(level, item, false);
    }
}

static void pickCommand(const char* command, bool keepOpen)
{
    // The text lives in the displayed copy, which a refresh during the
    // broadcast rewrites. The menu closes first, as a person expects, so a
    // refresh that the command causes finds nothing open.
    char text[MENU_COMMAND_SIZE];
    menuCopyText(text, sizeof(text), command);
    if (!keepOpen) {
        menuCloseAll();
    }
    shellBroadcast(text);
}

void menuActivateItem(int level, int item, bool keepOpen)
{
    MenuLevel* open = menuLevel(level);
    if (!open || !menuSelectable(open->page, item)) {
        return;
    }
    const MenuItem* entry = &open->page->items[item];
    switch (entry->kind) {
    case MENU_ITEM_COMMAND:
        pickCommand(entry->command, keepOpen);
        return;
    case MENU_ITEM_INT:
    case MENU_ITEM_STRING:
        menuBeginEdit(level, item);
        return;
    case MENU_ITEM_SUBMENU:
        if (open->openItem != item) {
            menuOpenSubmenu(level, item, false);
        }
        return;
    default:
        return;
    }
}

// The deepest menu under the point; a submenu lies above its parent.
static int levelAtPoint(POINT point)
{
    for (int i = menuLevelCount() - 1; i >= 0; i--) {
        RECT frame;
        if (GetWindowRect(menuLevel(i)->window, &frame) && PtInRect(&frame, point)) {
            return i;
        }
    }
    return -1;
}

LRESULT menuOnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    int level = levelAtPoint(point);
    int item = -1;
    if (level >= 0) {
        POINT local = point;
        ScreenToClient(menuLevel(level)->window, &local);
        item = menuItemAt(menuLevel(level)->page, local.y);
    }
    if (message == WM_MOUSEMOVE) {
        if (level >= 0 && menuEditLevel() < 0) {
            hoverItem(level, item);
        }
        return 0;
    }
    if (message != WM_LBUTTONUP) {
        if (level < 0) {
            menuCloseAll();
            return 0;
        }
        pressedInside = true;
        if (menuEditLevel() >= 0 && !menuIsEditingItem(level, item)) {
            menuEndEdit(true);
        }
        return 0;
    }
    if (level >= 0 && pressedInside) {
        pressedInside = false;
        menuActivateItem(level, item, (wParam & MK_CONTROL) != 0);
    }
    return 0;
}

// Keys act on the deepest menu that has a highlighted entry: a submenu
// opened by the mouse leaves the keyboard on its parent.
static int keyLevel()
{
    for (int i = menuLevelCount() - 1; i > 0; i--) {
        if (menuLevel(i)->hotItem >= 0) {
            return i;
        }
    }
    return 0;
}

static void moveHot(int level, int step)
{
    MenuLevel* open = menuLevel(level);
    int count = open->page->itemCount;
    int item = open->hotItem >= 0 ? open->hotItem : (step > 0 ? -1 : count);
    for (int tries = 0; tries < count; tries++) {
        item = (item + step + count) % count;
        if (menuSelectable(open->page, item)) {
            open->hotItem = item;
            if (open->openItem >= 0 && open->openItem != item) {
                menuCloseLevelsFrom(level + 1);
            }
            menuRedraw(level);
            return;
        }
    }
}

static void enterHot(int level, bool keepOpen)
{
    MenuLevel* open = menuLevel(level);
    int item = open->hotItem;
    if (!menuSelectable(open->page, item)) {
        return;
    }
    if (open->page->items[item].kind == MENU_ITEM_SUBMENU) {
        menuOpenSubmenu(level, item, true);
        return;
    }
    menuActivateItem(level, item, keepOpen);
}

LRESULT menuOnKey(WPARAM key)
{
    if (menuLevelCount() == 0) {
        return 0;
    }
    int level = keyLevel();
    MenuLevel* open = menuLevel(level);
    switch (key) {
    case VK_ESCAPE:
        menuCloseAll();
        return 0;
    case VK_UP:
        moveHot(level, -1);
        return 0;
    case VK_DOWN:
        moveHot(level, 1);
        return 0;
    case VK_RIGHT:
        if (menuSelectable(open->page, open->hotItem) && open->page->items[open->hotItem].kind == MENU_ITEM_SUBMENU) {
            menuOpenSubmenu(level, open->hotItem, true);
        }
        return 0;
    case VK_LEFT:
        menuCloseLevelsFrom(level > 0 ? level : 1);
        return 0;
    case VK_RETURN:
        enterHot(level, GetKeyState(VK_CONTROL) < 0);
        return 0;
    }
    return 0;
}

// While an edit box has the mouse, a click elsewhere shows only as another
// window of this process becoming active. Otherwise the capture reports every
// click, and activation alone closes nothing: the window system also moves it
// by itself when programs sharing the display come and go.
LRESULT menuOnActivate(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND next = (HWND)lParam;
    DWORD process = 0;
    if (next) {
        GetWindowThreadProcessId(next, &process);
    }
    if (LOWORD(wParam) == WA_INACTIVE && menuEditLevel() >= 0 && menuLevelOfWindow(window) >= 0 &&
        menuLevelOfWindow(next) < 0 && process == GetCurrentProcessId()) {
        menuCloseAll();
    }
    return 0;
}
