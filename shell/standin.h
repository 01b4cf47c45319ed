// The stand-in shell: our own small implementation of the shell functions a
// plugin imports from blackbox.exe, plus what its program and the tests use
// to drive a plugin and to see what the plugin asked of the shell.
#ifndef JOTLET_SHELL_STANDIN_H
#define JOTLET_SHELL_STANDIN_H

#include "host/blackbox.h"

// ---- shell window and registrations (core.cpp) ----
// Creates the shell window that GetBBWnd returns; safe to call again.
HWND shellInit(HINSTANCE instance);
// Destroys the shell window, the slit and all registrations.
void shellShutdown();
// Makes GetBlackboxPath answer this folder (a trailing backslash is added when
// missing); null restores the program's own folder.
void shellSetHomeFolder(const char* folder);
// Sends text as HOST_MSG_BROADCAST to every window registered for it.
void shellBroadcast(const char* text);
bool shellIsRegistered(HWND window, UINT message);
bool shellIsSticky(HWND window);

// ---- record of what plugins asked (log.cpp) ----
// Every shell function call and every message that reaches the shell or slit
// window is appended as one line, for example "MakeSticky", "DelMenu",
// "HOST_MSG_REGISTER 10103,10881,10901", "SLIT_MSG_ADD", "WriteInt jotlet.x: 10".
#define SHELL_LOG_LINES 512
#define SHELL_LOG_LINE_SIZE 160
void shellLog(const char* format, ...);
void shellLogClear();
int shellLogCount();
const char* shellLogLine(int index);
// Index of the first line at or after start that begins with prefix, or -1.
int shellLogFind(const char* prefix, int start);

// ---- plugin loading (pluginhost.cpp) ----
bool shellLoadPlugin(const char* path);
// Starts the loaded plugin: beginPlugin, or beginSlitPlugin with slit (may be null).
int shellBeginPlugin();
int shellBeginSlitPlugin(HWND slit);
int shellEndPlugin();
const char* shellPluginInfo(int index);
void shellUnloadPlugin();
HMODULE shellPluginModule();

#endif
