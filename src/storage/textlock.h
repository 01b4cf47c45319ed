// Two notes may keep one jotlet.txt (two shells on one shared folder). Each
// save compares, merges and replaces the file in several steps, and a load
// reads it while a save may have moved it aside: those steps run while the
// note holds a lock file beside jotlet.txt, so that the other note's steps
// never interleave with them and the text both last agreed on stays true.
#ifndef JOTLET_STORAGE_TEXTLOCK_H
#define JOTLET_STORAGE_TEXTLOCK_H

// Takes the lock (or, held already, counts one more hold). Where another
// note holds it, waits up to 3 s; a lock left by a note that died is older
// than 15 s and is taken over. A folder where no lock can be made
// (read-only, full) is one no other note writes either: the steps then run
// without it, as they do once the wait is over.
void lockTextFile();
void unlockTextFile();

#endif
