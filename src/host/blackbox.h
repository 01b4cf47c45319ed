// The desktop shell as the plugin sees it: the functions that blackbox.exe
// exports and the messages it exchanges with plugin windows. Everything the
// plugin asks of the shell goes through this header, so whatever stands in for
// the shell only has to provide these names.
#ifndef JOTLET_HOST_BLACKBOX_H
#define JOTLET_HOST_BLACKBOX_H

#include <windows.h>

// Messages the plugin sends to the shell window.
#define HOST_MSG_REGISTER 10001   // wParam: window, lParam: zero-terminated UINT list
#define HOST_MSG_UNREGISTER 10002 // same parameters as HOST_MSG_REGISTER
#define HOST_MSG_HIDE_MENU 10302  // 0, 0: close every open shell menu

// Messages the shell sends to registered windows.
#define HOST_MSG_RECONFIGURE 10103 // the style changed
#define HOST_MSG_REDRAW 10881      // redraw with the current style
#define HOST_MSG_BROADCAST 10901   // lParam: zero-terminated command text

// Messages the plugin sends to the slit window.
#define SLIT_MSG_ADD 11001    // 0, plugin window: take the window in
#define SLIT_MSG_REMOVE 11002 // 0, plugin window: give the window back
#define SLIT_MSG_UPDATE 11003 // 0, 0: lay the windows out again

// Style item indices for GetSettingPtr.
#define STYLE_TOOLBAR 1
#define STYLE_BUTTON 2
#define STYLE_BUTTONP 3
#define STYLE_LABEL 4
#define STYLE_WINLABEL 5
#define STYLE_CLOCK 6

// A style item is opaque to the plugin: it is copied whole and handed back to
// MakeStyleGradient. The shell guarantees at least this many bytes.
#define STYLE_ITEM_SIZE 300
struct StyleItem {
    unsigned char bytes[STYLE_ITEM_SIZE];
};

// Menus belong to the shell; the plugin only holds handles.
struct Menu;
struct MenuItem;

#ifdef BLACKBOX_EXPORTS
#define BBAPI extern "C" __declspec(dllexport)
#else
#define BBAPI extern "C" __declspec(dllimport)
#endif

BBAPI HWND GetBBWnd();
BBAPI bool MakeSticky(HWND window);
BBAPI void RemoveSticky(HWND window);

BBAPI int ReadInt(const char* path, const char* key, int defaultValue);
BBAPI bool ReadBool(const char* path, const char* key, bool defaultValue);
BBAPI COLORREF ReadColor(const char* path, const char* key, const char* defaultColor);
// The returned text stays valid until the next Read call; copy it at once.
BBAPI const char* ReadString(const char* path, const char* key, const char* defaultText);
BBAPI void WriteInt(const char* path, const char* key, int value);
BBAPI void WriteBool(const char* path, const char* key, bool value);
BBAPI void WriteColor(const char* path, const char* key, COLORREF value);
BBAPI void WriteString(const char* path, const char* key, const char* value);

BBAPI bool FileExists(const char* path);
// Fills buffer with the shell's folder, ending in a backslash.
BBAPI char* GetBlackboxPath(char* buffer, int size);
BBAPI bool BBExecute(HWND owner, const char* verb, const char* file, const char* arguments, const char* folder,
                     int showCommand, bool suppressErrors);

// Moves the proposed placement in place onto a near screen edge.
BBAPI void SnapWindowToEdge(WINDOWPOS* proposed, int distance, int flags);
// SnapWindowToEdge's flag: snap to the edges of the monitor the window is on.
#define SNAP_SCREEN_EDGES 1

BBAPI void* GetSettingPtr(int styleIndex);
BBAPI void MakeStyleGradient(HDC dc, RECT* rect, StyleItem* style, bool withBorder);

BBAPI Menu* MakeNamedMenu(const char* title, const char* id, bool popup);
BBAPI MenuItem* MakeMenuItem(Menu* menu, const char* title, const char* command, bool checked);
BBAPI MenuItem* MakeMenuItemInt(Menu* menu, const char* title, const char* command, int value, int minimum,
                                int maximum);
BBAPI MenuItem* MakeMenuItemString(Menu* menu, const char* title, const char* command, const char* text);
BBAPI MenuItem* MakeMenuNOP(Menu* menu, const char* title);
BBAPI MenuItem* MakeSubmenu(Menu* parent, Menu* child, const char* title);
BBAPI bool ShowMenu(Menu* menu);
BBAPI void DelMenu(Menu* menu);

#endif
