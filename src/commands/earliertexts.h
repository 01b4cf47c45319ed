// The menu's Earlier Texts: a snapshot or kept copy brought back into the
// editor, and the history folder opened in the system's file browser.
#ifndef JOTLET_COMMANDS_EARLIERTEXTS_H
#define JOTLET_COMMANDS_EARLIERTEXTS_H

// Replaces the editor's text, as one step to undo, with the text of the
// snapshot or kept copy of this bare name, after a snapshot of the text it
// replaces. Any other name does nothing and opens no file.
void restoreEarlierText(const char* name);
void openHistoryFolder();

#endif
