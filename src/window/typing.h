// Typed characters reach the Unicode editor whole, through the shell's ANSI
// message loop.
#ifndef JOTLET_WINDOW_TYPING_H
#define JOTLET_WINDOW_TYPING_H

#include <windows.h>

void watchTyping();
void stopWatchingTyping();
// The editor's answer to WM_UNICHAR: the character goes in as typed.
LRESULT onUnicodeCharacter(HWND hwnd, WPARAM wParam, LPARAM lParam);

#endif
