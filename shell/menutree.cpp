// The menus a plugin builds: a pool of menus that plugins fill and free with
// the shell's Make...Menu functions and DelMenu, ShowMenu, which hands a copy
// of a tree to the menu windows, and the snapshot that describes a tree to the
// tests.
#include "shell/menu.h"
#include "shell/menutree.h"
#include "shell/menuwindow.h"
#include "shell/standin.h"

#include <stdio.h>
#include <string.h>

// Copies as much as fits and always terminates; false when the text was cut.
bool menuCopyText(char* dest, size_t size, const char* source)
{
    if (size == 0) {
        return false;
    }
    if (!source) {
        dest[0] = '\0';
        return true;
    }
    size_t length = strnlen(source, size);
    bool fits = length < size;
    if (!fits) {
        length = size - 1;
    }
    memcpy(dest, source, length);
    dest[length] = '\0';
    return fits;
}

void menuItemLabel(const MenuItem* item, char* out, size_t size)
{
    switch (item->kind) {
    case MENU_ITEM_INT:
        snprintf(out, size, "%s: %d", item->title, item->value);
        return;
    case MENU_ITEM_STRING:
        snprintf(out, size, "%s: %s", item->title, item->text);
        return;
    default:
        menuCopyText(out, size, item->title);
        return;
    }
}

static Menu menuPool[MENU_POOL_SIZE];
// The last tree given to ShowMenu, as the snapshot describes it.
static MenuCopy lastShown;

// Only handles of the pool that are not freed count; anything else (a freed
// handle, a stray pointer) is refused rather than written to.
static bool isLive(const Menu* menu)
{
    for (int i = 0; i < MENU_POOL_SIZE; i++) {
        if (&menuPool[i] == menu) {
            return menu->live;
        }
    }
    return false;
}

static void storeText(char* dest, size_t size, const char* source, const char* what)
{
    if (!menuCopyText(dest, size, source)) {
        shellLog("Menu %s cut to %d characters: %s", what, (int)size - 1, dest);
    }
}

Menu* MakeNamedMenu(const char* title, const char* id, bool popup)
{
    shellLog("MakeNamedMenu %s %d", id ? id : "", popup ? 1 : 0);
    for (int i = 0; i < MENU_POOL_SIZE; i++) {
        Menu* menu = &menuPool[i];
        if (!menu->live) {
            memset(menu, 0, sizeof(*menu));
            menu->live = true;
            menu->popup = popup;
            storeText(menu->title, sizeof(menu->title), title, "title");
            storeText(menu->id, sizeof(menu->id), id, "identifier");
            return menu;
        }
    }
    shellLog("MakeNamedMenu failed: all %d menus in use", MENU_POOL_SIZE);
    return NULL;
}

static MenuItem* addItem(Menu* menu, MenuItemKind kind, const char* title, const char* caller)
{
    if (!isLive(menu)) {
        shellLog("%s refused: not a live menu", caller);
        return NULL;
    }
    if (menu->itemCount == MENU_MAX_ITEMS) {
        shellLog("%s refused: %s has %d items", caller, menu->id, MENU_MAX_ITEMS);
        return NULL;
    }
    MenuItem* item = &menu->items[menu->itemCount++];
    memset(item, 0, sizeof(*item));
    item->kind = kind;
    storeText(item->title, sizeof(item->title), title, "title");
    return item;
}

MenuItem* MakeMenuItem(Menu* menu, const char* title, const char* command, bool checked)
{
    MenuItem* item = addItem(menu, MENU_ITEM_COMMAND, title, "MakeMenuItem");
    if (item) {
        storeText(item->command, sizeof(item->command), command, "command");
        item->checked = checked;
    }
    return item;
}

MenuItem* MakeMenuItemInt(Menu* menu, const char* title, const char* command, int value, int minimum, int maximum)
{
    MenuItem* item = addItem(menu, MENU_ITEM_INT, title, "MakeMenuItemInt");
    if (item) {
        storeText(item->command, sizeof(item->command), command, "command");
        item->value = value;
        item->minimum = minimum;
        item->maximum = maximum;
    }
    return item;
}

MenuItem* MakeMenuItemString(Menu* menu, const char* title, const char* command, const char* text)
{
    MenuItem* item = addItem(menu, MENU_ITEM_STRING, title, "MakeMenuItemString");
    if (item) {
        storeText(item->command, sizeof(item->command), command, "command");
        storeText(item->text, sizeof(item->text), text, "text");
    }
    return item;
}

// With a title the entry is an inert label, without one a separator line.
MenuItem* MakeMenuNOP(Menu* menu, const char* title)
{
    return addItem(menu, MENU_ITEM_SEPARATOR, title, "MakeMenuNOP");
}

// A menu hangs under one parent only and never under itself, so DelMenu of a
// root reaches every menu of its tree exactly once.
MenuItem* MakeSubmenu(Menu* parent, Menu* child, const char* title)
{
    if (!isLive(child) || child == parent || child->parent) {
        shellLog("MakeSubmenu refused: child not free to attach");
        return NULL;
    }
    for (const Menu* up = parent; up; up = up->parent) {
        if (up == child) {
            shellLog("MakeSubmenu refused: child %s is above its parent", child->id);
            return NULL;
        }
    }
    MenuItem* item = addItem(parent, MENU_ITEM_SUBMENU, title ? title : child->title, "MakeSubmenu");
    if (item) {
        item->submenu = child;
        child->parent = parent;
    }
    return item;
}

static void freeTree(Menu* menu)
{
    for (int i = 0; i < menu->itemCount; i++) {
        if (menu->items[i].submenu) {
            freeTree(menu->items[i].submenu);
        }
    }
    memset(menu, 0, sizeof(*menu));
}

void DelMenu(Menu* menu)
{
    if (!isLive(menu)) {
        shellLog("DelMenu refused: not a live menu");
        return;
    }
    shellLog("DelMenu %s", menu->id);
    // A submenu freed on its own leaves its parent's entry without a menu.
    if (menu->parent) {
        for (int i = 0; i < menu->parent->itemCount; i++) {
            if (menu->parent->items[i].submenu == menu) {
                menu->parent->items[i].submenu = NULL;
            }
        }
    }
    freeTree(menu);
}

bool ShowMenu(Menu* menu)
{
    if (!isLive(menu)) {
        shellLog("ShowMenu refused: not a live menu");
        return false;
    }
    shellLog("ShowMenu %s", menu->id);
    menuCopyTree(menu, &lastShown);
    if (menu->popup) {
        return menuWindowsPopup(menu);
    }
    return menuWindowsRefresh(menu);
}

static Menu* copyPage(const Menu* source, Menu* parent, MenuCopy* out)
{
    Menu* page = &out->pages[out->pageCount++];
    *page = *source;
    page->live = false;
    page->parent = parent;
    for (int i = 0; i < page->itemCount; i++) {
        MenuItem* item = &page->items[i];
        if (!item->submenu) {
            continue;
        }
        if (out->pageCount == MENU_COPY_PAGES) {
            shellLog("ShowMenu: more than %d menus, %s left out", MENU_COPY_PAGES, item->submenu->id);
            item->submenu = NULL;
            continue;
        }
        item->submenu = copyPage(item->submenu, page, out);
    }
    return page;
}

void menuCopyTree(const Menu* root, MenuCopy* out)
{
    out->pageCount = 0;
    copyPage(root, NULL, out);
}

// ---- the snapshot ----

static const char* kindName(MenuItemKind kind)
{
    static const char* const names[] = {"command", "int", "string", "separator", "submenu"};
    if ((int)kind < 0 || (int)kind >= (int)(sizeof(names) / sizeof(names[0]))) {
        return "?";
    }
    return names[kind];
}

// Appends the menu's lines at out + used; returns the new length, or -1 when
// they do not fit (out then keeps what it had).
int menuAppendSnapshot(const Menu* menu, char* out, int size, int used)
{
    char line[MENU_ID_SIZE * 2 + MENU_TITLE_SIZE + MENU_COMMAND_SIZE + MENU_TEXT_SIZE + 96];
    int length = snprintf(line, sizeof(line), "menu\t%s\t%s\t%d\n", menu->id, menu->title, menu->itemCount);
    if (length < 0 || length >= (int)sizeof(line) || used + length >= size) {
        return -1;
    }
    memcpy(out + used, line, (size_t)length + 1);
    int total = used + length;
    for (int i = 0; i < menu->itemCount; i++) {
        const MenuItem* item = &menu->items[i];
        length = snprintf(line, sizeof(line), "item\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", menu->id, i,
                          kindName(item->kind), item->title, item->command, item->checked ? 1 : 0, item->value,
                          item->minimum, item->maximum, item->text, item->submenu ? item->submenu->id : "");
        if (length < 0 || length >= (int)sizeof(line) || total + length >= size) {
            out[used] = '\0';
            return -1;
        }
        memcpy(out + total, line, (size_t)length + 1);
        total += length;
    }
    return total;
}

int shellMenuSnapshot(char* out, int size)
{
    if (!out || size <= 0) {
        return -1;
    }
    out[0] = '\0';
    int used = 0;
    for (int i = 0; i < lastShown.pageCount; i++) {
        used = menuAppendSnapshot(&lastShown.pages[i], out, size, used);
        if (used < 0) {
            return -1;
        }
    }
    return used;
}

int shellLiveMenuCount()
{
    int count = 0;
    for (int i = 0; i < MENU_POOL_SIZE; i++) {
        if (menuPool[i].live) {
            count++;
        }
    }
    return count;
}
