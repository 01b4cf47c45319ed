// Dispatch of the command texts that reach the note as HOST_MSG_BROADCAST.
#ifndef JOTLET_COMMANDS_BROADCAST_H
#define JOTLET_COMMANDS_BROADCAST_H

#include <windows.h>

LRESULT handleBroadcast(WPARAM wParam, LPARAM lParam);

#endif
