// Editing a value: the edit box a click opens over an integer or text entry
// of an open menu, and the readings of what was typed into it.
#ifndef JOTLET_SHELL_MENUEDIT_H
#define JOTLET_SHELL_MENUEDIT_H

#include <windows.h>

// Decimal, optional sign, spaces around; numbers beyond int saturate, so
// that clamping to the range still gives the nearest end.
bool menuParseInt(const char* text, int* value);
// A reversed range is read the other way round rather than refused.
int menuClamp(int value, int minimum, int maximum);

// Opens the box over the entry (closing another); false when it cannot.
bool menuBeginEdit(int level, int item);
// Ends an edit without sending anything; backToMenu gives the keyboard and
// the mouse back to the root menu, which stays open.
void menuEndEdit(bool backToMenu);
// Keeps an edit going across a refresh when its entry is still there.
void menuFollowEdit();
int menuEditLevel(); // -1 when nothing is edited
int menuEditItem();  // -1 when nothing is edited
bool menuIsEditingItem(int level, int item);
HWND menuEditBox();
// How many edits have broadcast their value.
int menuCommitCount();

#endif
