// Lines added to the memo from outside: a script, a launcher, a key of the
// shell's. The user's caret, selection and view stay where they were.
#ifndef JOTLET_WINDOW_APPEND_H
#define JOTLET_WINDOW_APPEND_H

// Adds the value as a line at the end of the memo (after a line break unless
// the memo is empty or ends in one), its line breaks as CR LF, as one undo
// step, and saves at once. A value that would pass what the note can store
// is not cut: it goes whole into a kept copy, and the memo stays as it was.
void appendLine(const char* value);

#endif
