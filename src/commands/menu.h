// The configuration menu, built anew for every showing and every refresh.
#ifndef JOTLET_COMMANDS_MENU_H
#define JOTLET_COMMANDS_MENU_H

bool buildMenu(bool popup);
// Releases the last built tree, if any.
void dropMenu();

#endif
