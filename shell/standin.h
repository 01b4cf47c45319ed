// The stand-in shell: our own small implementation of the shell functions a
// plugin imports from blackbox.exe, plus what its program and the tests use
// to drive a plugin and to see what the plugin asked of the shell.
#ifndef JOTLET_SHELL_STANDIN_H
#define JOTLET_SHELL_STANDIN_H

#include "host/blackbox.h"

// ---- shell window and registrations (core.cpp) ----
// The shell window's class: a second instance finds the running one by it.
#define SHELL_WINDOW_CLASS "JotletStandinShell"
// WM_COPYDATA to the shell window with this dwData carries a zero-terminated
// text of at most SHELL_BROADCAST_SIZE bytes (zero included) to broadcast.
#define SHELL_COPYDATA_BROADCAST 0x4A42
#define SHELL_BROADCAST_SIZE 1024
// What the shell window answers such a WM_COPYDATA.
#define SHELL_ANSWER_REFUSED 0    // not a broadcast text: nothing was sent
#define SHELL_ANSWER_DONE 1       // broadcast, and every receiver has handled it
#define SHELL_ANSWER_BUSY 2       // not sent: a box of the shell's thread is open
#define SHELL_ANSWER_BOX_OPENED 3 // broadcast; a receiver opened a box and is still in it
// Registrations beyond these are refused (and logged).
#define SHELL_MAX_REGISTRATIONS 64 // (window, message) pairs
#define SHELL_MAX_LIST_MESSAGES 32 // entries read from one HOST_MSG_REGISTER list
#define SHELL_MAX_STICKY 32
// Creates the shell window that GetBBWnd returns; safe to call again.
HWND shellInit(HINSTANCE instance);
// Destroys the shell window, the slit and all registrations.
void shellShutdown();
// Sends text as HOST_MSG_BROADCAST to every window registered for it.
// A longer text than SHELL_BROADCAST_SIZE - 1 is not sent (a cut command could
// mean another command).
void shellBroadcast(const char* text);
// Sends message to every window registered for it, in registration order; a
// window that unregisters meanwhile is skipped.
void shellSendToRegistered(UINT message, WPARAM wParam, LPARAM lParam);
bool shellIsRegistered(HWND window, UINT message);
bool shellIsSticky(HWND window);

// ---- record of what plugins asked (log.cpp) ----
// Every shell function call and every message that reaches the shell or slit
// window is appended as one line, for example "MakeSticky", "DelMenu",
// "HOST_MSG_REGISTER 10103,10881,10901", "SLIT_MSG_ADD", "WriteInt jotlet.x: 10".
#define SHELL_LOG_LINES 512
#define SHELL_LOG_LINE_SIZE 160
// A longer line is cut. When all lines are used the oldest is dropped, so
// index 0 is always the oldest line kept; clear the log before what a test
// looks at. An index out of range gives an empty text.
void shellLog(const char* format, ...);
void shellLogClear();
int shellLogCount();
const char* shellLogLine(int index);
// Index of the first line at or after start that begins with prefix, or -1.
int shellLogFind(const char* prefix, int start);

// ---- folders (files.cpp) ----
// Makes GetBlackboxPath answer this folder (a trailing backslash is added when
// missing); null restores the program's own folder. A folder that does not
// fit MAX_PATH whole is not set (the program's folder answers).
void shellSetHomeFolder(const char* folder);
// The running program's folder with its trailing backslash; false (folder
// untouched) when it does not fit size whole.
bool shellProgramFolder(char* folder, size_t size);

// ---- settings files (settings.cpp) ----
// ReadString's buffer; a longer value is cut to SETTINGS_STRING_SIZE - 1 bytes.
#define SETTINGS_STRING_SIZE 1024

// ---- plugin loading (pluginhost.cpp) ----
// Loads the library and finds its entries; false when a plugin is already
// loaded, the library does not load, or beginPlugin or endPlugin is missing.
bool shellLoadPlugin(const char* path);
// Starts the loaded plugin: beginPlugin, or beginSlitPlugin with slit (may be null).
// These and shellEndPlugin return the entry's result, or -1 when there is no
// plugin or no such entry.
int shellBeginPlugin();
int shellBeginSlitPlugin(HWND slit);
int shellEndPlugin();
// Null when there is no plugin or it has no pluginInfo.
const char* shellPluginInfo(int index);
void shellUnloadPlugin();
HMODULE shellPluginModule();
// The same for several plugins at once, each in a slot of its own: slot 0 is
// the plugin of the calls above. A slot outside 0..SHELL_MAX_PLUGINS-1 or
// without a plugin answers false, -1 or null.
#define SHELL_MAX_PLUGINS 8
bool shellLoadPluginAt(int slot, const char* path);
int shellBeginPluginAt(int slot);
int shellBeginSlitPluginAt(int slot, HWND slit);
int shellEndPluginAt(int slot);
void shellUnloadPluginAt(int slot);
HMODULE shellPluginModuleAt(int slot);

// ---- key bindings (hotkeys.cpp) ----
// A binding is "KEYS=TEXT": modifiers Ctrl, Alt, Shift and Win and one key
// (a letter, a digit, F1 to F24, Space, Enter, Tab, Escape, Insert, Delete,
// Home, End, PageUp, PageDown, Left, Right, Up, Down), joined by '+', any
// letter case ("Ctrl+Alt+J=@JotletToggle"). The key is registered with
// RegisterHotKey on the shell window; each press broadcasts TEXT.
#define SHELL_MAX_BINDINGS 16
enum BindResult { BIND_DONE, BIND_UNREADABLE, BIND_FULL, BIND_KEY_TAKEN };
// Reads the binding into its modifiers (MOD_ values), key (a VK_ value) and
// text, which has room for SHELL_BROADCAST_SIZE bytes; false when it is not
// of the form above or its text is empty or too long.
bool shellReadBinding(const char* binding, UINT* modifiers, UINT* key, char* text);
// Reads and registers a binding; the shell window must exist.
BindResult shellBindKey(const char* binding);
// Drops every binding and its registration (shellShutdown does too).
void shellUnbindKeys();
// The shell window's WM_HOTKEY: broadcasts the bound text.
void shellOnHotKey(WPARAM id);

#endif
