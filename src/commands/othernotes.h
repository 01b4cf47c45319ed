// The other notes this shell runs: copies of the plugin under other names,
// on the shell's thread, floating or in the slit.
#ifndef JOTLET_COMMANDS_OTHERNOTES_H
#define JOTLET_COMMANDS_OTHERNOTES_H

#include "storage/records.h"

#define MAX_OTHER_NOTES 32

struct OtherNotes {
    int count;
    char names[MAX_OTHER_NOTES][NOTE_NAME_SIZE];
};

// The names of the notes whose names begin with this note's own name and
// are longer: the only ones a text for this note could be meant for.
void findLongerNamedNotes(OtherNotes* found);

#endif
