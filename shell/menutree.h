// The menu tree and its snapshot: the handles a plugin builds with the
// Make...Menu functions, the copies that open menu windows draw from, and the
// texts of their entries. No window is involved.
#ifndef JOTLET_SHELL_MENUTREE_H
#define JOTLET_SHELL_MENUTREE_H

#include "host/blackbox.h"

#include <stddef.h>

// Texts longer than these are cut to fit when the item is made, and the cut
// is logged. The edit box of a text item takes at most MENU_TEXT_SIZE - 1
// characters, so a command plus its value always fits MENU_BROADCAST_SIZE.
#define MENU_TITLE_SIZE 64
#define MENU_ID_SIZE 64
#define MENU_COMMAND_SIZE 128
#define MENU_TEXT_SIZE 128
// Command, one separator, the value or text, and the terminating zero.
#define MENU_BROADCAST_SIZE (MENU_COMMAND_SIZE + MENU_TEXT_SIZE)
// "Title: text" as an item draws it.
#define MENU_LABEL_SIZE (MENU_TITLE_SIZE + 2 + MENU_TEXT_SIZE)
#define MENU_MAX_ITEMS 40
// Menus allocated at once: a plugin's tree is six, rebuilt after DelMenu.
#define MENU_POOL_SIZE 64
// Menus of one tree that ShowMenu copies; deeper submenus are dropped.
#define MENU_COPY_PAGES 16

enum MenuItemKind {
    MENU_ITEM_COMMAND,
    MENU_ITEM_INT,
    MENU_ITEM_STRING,
    MENU_ITEM_SEPARATOR,
    MENU_ITEM_SUBMENU,
};

struct MenuItem {
    MenuItemKind kind;
    char title[MENU_TITLE_SIZE];
    char command[MENU_COMMAND_SIZE];
    char text[MENU_TEXT_SIZE];
    bool checked;
    int value;
    int minimum;
    int maximum;
    Menu* submenu;
};

struct Menu {
    bool live; // a handle of the pool that DelMenu has not freed yet
    bool popup;
    char title[MENU_TITLE_SIZE];
    char id[MENU_ID_SIZE];
    Menu* parent;
    int itemCount;
    MenuItem items[MENU_MAX_ITEMS];
};

// A tree copied when it is shown, so that DelMenu of the plugin's tree cannot
// pull it from under an open window. Pages are in tree order (a menu, then
// each of its submenus with theirs), page 0 the root; submenu pointers lead to
// pages of the same copy.
struct MenuCopy {
    int pageCount;
    Menu pages[MENU_COPY_PAGES];
};

// Copies as much as fits and always terminates; false when the text was cut.
bool menuCopyText(char* dest, size_t size, const char* source);
// What an entry shows: its title, and for an integer or text entry
// "Title: value".
void menuItemLabel(const MenuItem* item, char* out, size_t size);
// Copies the tree of root into out, as ShowMenu does.
void menuCopyTree(const Menu* root, MenuCopy* out);
// Appends the menu's snapshot lines (shell/menu.h) at out + used; returns the
// new length, or -1 when they do not fit (out then keeps what it had).
int menuAppendSnapshot(const Menu* menu, char* out, int size, int used);

#endif
