// The open menu windows, shared by the files that lay them out, paint them,
// edit their values and drive them from tests.
#ifndef JOTLET_SHELL_MENUWINDOW_H
#define JOTLET_SHELL_MENUWINDOW_H

#include "shell/menu.h"
#include "shell/menutree.h"

// Layout in pixels; MENU_CHECK_COLUMN (menu.h) is the first column.
#define MENU_ARROW_COLUMN 18
#define MENU_TEXT_PADDING 6
#define MENU_SEPARATOR_HEIGHT 7
#define MENU_MIN_WIDTH 120
#define MENU_EDIT_MIN_WIDTH 80

// Open menus form one chain: the root, its open submenu, that one's, ...
#define MENU_MAX_LEVELS 8

struct MenuLevel {
    HWND window;
    const Menu* page; // a page of the displayed copy
    int hotItem;      // highlighted entry, -1 for none
    int openItem;     // entry whose submenu is the next level, -1 for none
};

// menuwindow.cpp
int menuLevelCount();
MenuLevel* menuLevel(int level); // null outside the chain
int menuLevelOfWindow(HWND window);
int menuLevelOfId(const char* id);
void menuRedraw(int level);
bool menuSelectable(const Menu* page, int item);
void menuOpenSubmenu(int level, int item, bool highlightFirst);
void menuCloseLevelsFrom(int level);
void menuCloseAll();

// menuinput.cpp
LRESULT menuOnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT menuOnKey(WPARAM key);
LRESULT menuOnActivate(HWND window, WPARAM wParam, LPARAM lParam);
void menuActivateItem(int level, int item, bool keepOpen);
void menuForgetPress();

// menulayout.cpp: sizes follow the shell's menu font.
HFONT menuFont();
int menuRowHeight();
int menuTitleHeight();
int menuItemTop(const Menu* page, int item);
int menuItemHeight(const Menu* page, int item);
int menuItemAt(const Menu* page, int y);
SIZE menuPageSize(const Menu* page);
RECT menuItemRect(const Menu* page, int item, int width);
RECT menuValueRect(const Menu* page, int item, int width);

// menupaint.cpp
void menuDrawLevel(HDC dc, int level);

// menuedit.cpp
bool menuBeginEdit(int level, int item);
// Ends an edit without sending anything; backToMenu gives the keyboard and
// the mouse back to the root menu, which stays open.
void menuEndEdit(bool backToMenu);
// Keeps an edit going across a refresh when its entry is still there.
void menuFollowEdit();
int menuEditLevel(); // -1 when nothing is edited
bool menuIsEditingItem(int level, int item);
HWND menuEditBox();
int menuCommitCount();

#endif
