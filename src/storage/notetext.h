// The note's text file and the autosave timer.
#ifndef JOTLET_STORAGE_NOTETEXT_H
#define JOTLET_STORAGE_NOTETEXT_H

#define TIMER_AUTOSAVE 2

void loadText();
void saveText();
void startAutoSave();
void stopAutoSave();

#endif
