// Unsaved typing kept beside jotlet.txt in jotlet-recovery.txt, so that a
// crash costs at most the last few seconds: a timer (storage/timers.h) that
// runs only while the editor holds typing the file has not kept.
#ifndef JOTLET_STORAGE_RECOVERY_H
#define JOTLET_STORAGE_RECOVERY_H

// The editor's text changed: the timer runs, unless it does already.
void armRecovery();
// The timer's tick: the editor's text into the recovery file, through the
// safe write; the timer stops until the next change.
void keepRecovery();
// The editor's text is jotlet.txt's, or kept whole in a copy: the timer
// stops and the recovery file this run wrote goes.
void recoveryReached();
// At the start, after the load: a recovery file whose text differs from
// jotlet.txt's becomes the editor's text (jotlet.txt's one undo away), and
// is kept as a jotlet-unsaved copy; one with the same text goes.
void takeInRecovery();

#endif
