// The open menus: one popup window per menu of the open chain, and what the
// mouse and the keyboard do to them. The tree's ShowMenu opens or refreshes
// them; the edit box and the test driver find their way through the chain.
#ifndef JOTLET_SHELL_MENUWINDOW_H
#define JOTLET_SHELL_MENUWINDOW_H

#include "shell/menutree.h"

#include <windows.h>

// Open menus form one chain: the root, its open submenu, that one's, ...
#define MENU_MAX_LEVELS 8

struct MenuLevel {
    HWND window;
    const Menu* page; // a page of the displayed copy
    int hotItem;      // highlighted entry, -1 for none
    int openItem;     // entry whose submenu is the next level, -1 for none
};

// Opens the root's copy at the pointer, closing what was open.
bool menuWindowsPopup(const Menu* root);
// Shows the new tree in the open windows when the root has the same
// identifier; false when no such menu is open.
bool menuWindowsRefresh(const Menu* root);
void menuCloseAll();

int menuLevelCount();
MenuLevel* menuLevel(int level); // null outside the chain
int menuLevelOfWindow(HWND window);
int menuLevelOfId(const char* id);

#endif
