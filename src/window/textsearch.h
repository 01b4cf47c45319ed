// Finding a text in the editor's text, as Notepad's Find does: with or
// without case, down from a place or up before it, round past either end.
#ifndef JOTLET_WINDOW_TEXTSEARCH_H
#define JOTLET_WINDOW_TEXTSEARCH_H

#include <windows.h>

// Whether what lies in text at at.
bool foundAt(const WCHAR* text, int units, int at, const WCHAR* what, int whatUnits, bool matchCase);
// Where what starts: the first place from from on (down), or the last one
// before from (up), else round past the end; -1 where it is nowhere.
int findText(const WCHAR* text, int units, int from, const WCHAR* what, int whatUnits, bool down, bool matchCase);

#endif
