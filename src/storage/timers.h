// The note window's three timers: their identifiers and the fixed periods.
#ifndef JOTLET_STORAGE_TIMERS_H
#define JOTLET_STORAGE_TIMERS_H

// Polls the pointer while a note may tuck itself away at a monitor edge.
#define TIMER_AUTOHIDE 1
#define AUTOHIDE_POLL_MS 300
// Saves the text; its period comes from the settings (autoSavePeriod).
#define TIMER_AUTOSAVE 2
// Keeps unsaved typing in the recovery file; runs only while there is some.
#define TIMER_RECOVERY 3
#define RECOVERY_PERIOD_MS 5000

#endif
