// A menu window's face: where the title and the entries of a menu lie, and
// drawing it. Sizes follow the shell's menu font; nothing here keeps state
// beyond the font's row height.
#ifndef JOTLET_SHELL_MENUPAINT_H
#define JOTLET_SHELL_MENUPAINT_H

#include "shell/menu.h"
#include "shell/menutree.h"

#include <windows.h>

// Layout in pixels; MENU_CHECK_COLUMN (shell/menu.h) is the first column.
#define MENU_ARROW_COLUMN 18
#define MENU_TEXT_PADDING 6
#define MENU_SEPARATOR_HEIGHT 7
#define MENU_MIN_WIDTH 120
#define MENU_EDIT_MIN_WIDTH 80

HFONT menuFont();
int menuTitleHeight();
// The client area a menu needs, and where its entries lie in it.
SIZE menuPageSize(const Menu* page);
int menuItemTop(const Menu* page, int item);
int menuItemAt(const Menu* page, int y); // -1 for the title or below the entries
RECT menuItemRect(const Menu* page, int item, int width);
// The part of an entry's row right of "Title: ", where its edit box lies.
RECT menuValueRect(const Menu* page, int item, int width);

// Draws the menu into client; the hot and open entries are lit, and the
// edited one shows only its title (its edit box covers the value). -1 for none.
void menuDrawPage(HDC dc, const Menu* page, const RECT* client, int hotItem, int openItem, int editedItem);

#endif
