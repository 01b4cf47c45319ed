// Find and Replace: the system's dialogs (the ones Notepad shows), owned by
// the note, and F3 / Shift+F3 without them. The dialog is one object, made
// here on Ctrl+F or Ctrl+H and destroyed by closeFindDialog or its Cancel.
#ifndef JOTLET_WINDOW_FIND_H
#define JOTLET_WINDOW_FIND_H

#include <windows.h>

void openFindDialog(bool replace);
// The next match down the text, or the one before (up); a beep where
// there is none. Without a search yet, the dialog opens.
void findNext(bool down);
// The note's answer to the dialog's message: false for any other message.
bool onFindMessage(UINT message, LPARAM lParam);
void closeFindDialog();

#endif
