// The stand-in shell's menus as the tests see them: what was last shown, what
// is open, and a way to use an open menu as a person would.
//
// A menu opens at the pointer when its root was made with popup true and
// given to ShowMenu, and takes the keyboard when the shell's program has the
// foreground. It is drawn by windows of our own, one per open menu: a submenu
// opens when the pointer rests on its entry, or on a click, or with the Right
// key.
//  - A click on a command entry broadcasts its command text and closes the
//    menus; a Ctrl+click broadcasts and leaves them open.
//  - A click on an integer or text entry opens an edit box over its value.
//    For an integer the user types a number, or changes it with the Up and
//    Down keys or the mouse wheel; Enter broadcasts "COMMAND VALUE" with the
//    value clamped to the entry's range (text that is not a number beeps and
//    stays). For a text Enter broadcasts "COMMAND TEXT".
//  - Up and Down move the highlight, Right and Left open and close a
//    submenu, Enter acts as a click on the highlighted entry.
//  - Escape, or a click outside the menus, closes every open menu. The root
//    menu holds the mouse capture, so that a click anywhere in the shell's
//    thread (on a plugin's window too) reaches it; while an edit box is open
//    it has the mouse, and another window of the shell's process becoming
//    active stands for the click. Clicks on other programs' windows are not
//    seen, and their taking the foreground leaves the menus open, so that
//    programs sharing a display cannot close each other's menus.
// ShowMenu of a root made with popup false opens nothing; when a menu whose
// root has the same identifier is open, it shows the new tree in place, and so
// do its open submenus, each matched by identifier.
//
// This is the menus' face to the rest of the shell and to the tests: the
// snapshot and the count of live menus come from the tree (menutree.cpp),
// shellHideMenus from the windows (menuwindow.cpp), the rest from the test
// driver (menudrive.cpp).
#ifndef JOTLET_SHELL_MENU_H
#define JOTLET_SHELL_MENU_H

#include <windows.h>

// Check marks are drawn in the first MENU_CHECK_COLUMN pixels of an entry.
#define MENU_CHECK_COLUMN 20

// Closes every open menu; the shell window calls it on HOST_MSG_HIDE_MENU.
void shellHideMenus();

// The last tree given to ShowMenu, one line per menu and per entry, fields
// separated by tabs, each line ending in "\n", menus in tree order (a menu,
// then each of its submenus with theirs):
//   menu <id> <title> <item count>
//   item <menu id> <index> <kind> <title> <command> <checked 0|1> <value>
//        <minimum> <maximum> <text> <submenu id>
// kind is command, int, string, separator or submenu; fields that do not
// belong to the kind are empty or 0. Returns the length written, or -1 when
// out is too small (out then holds the whole menus that fit).
int shellMenuSnapshot(char* out, int size);
// The same lines for the menu that the open window of this identifier draws.
int shellOpenMenuSnapshot(const char* menuId, char* out, int size);

bool shellMenuIsOpen(const char* menuId);
int shellOpenMenuCount();
HWND shellMenuWindow(const char* menuId);
// The entry's rectangle in the client coordinates of its menu window.
bool shellMenuItemRect(const char* menuId, const char* title, RECT* rect);

// These send the window the mouse and key messages a person's hand would.
// Pick: pointer onto the entry, press and release the left button (with
// Ctrl held for the KeepOpen form). False when no open menu has the entry or
// it is neither a command nor a submenu.
bool shellMenuPick(const char* menuId, const char* title);
bool shellMenuPickKeepOpen(const char* menuId, const char* title);
// Clicks an integer or text entry and returns its edit box, or null.
HWND shellMenuBeginEdit(const char* menuId, const char* title);
// The edit box open on an entry, or null.
HWND shellMenuEditBox();
// Clicks the entry, replaces the edit box's text by typing value, presses
// Enter. True when the entry took the value and broadcast it.
bool shellMenuEnter(const char* menuId, const char* title, const char* value);

// Menus made and not yet freed with DelMenu.
int shellLiveMenuCount();

#endif
