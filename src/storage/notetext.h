// The note's text file and the autosave timer.
#ifndef JOTLET_STORAGE_NOTETEXT_H
#define JOTLET_STORAGE_NOTETEXT_H

#define TIMER_AUTOSAVE 2

void loadText();
void saveText();
void startAutoSave();
void stopAutoSave();
// Timer period for an interval in seconds, kept to a sane range.
int autoSavePeriod(int seconds);

#endif
