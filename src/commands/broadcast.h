// Dispatch of the command texts that reach the note as HOST_MSG_BROADCAST.
#ifndef JOTLET_COMMANDS_BROADCAST_H
#define JOTLET_COMMANDS_BROADCAST_H

// The text is the sender's and lasts only for the call; null is ignored.
void handleBroadcast(const char* text);

#endif
