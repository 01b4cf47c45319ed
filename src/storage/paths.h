// Bounded text and path helpers shared by the settings and text files.
#ifndef JOTLET_STORAGE_PATHS_H
#define JOTLET_STORAGE_PATHS_H

#include <windows.h>

#define PATH_WORK_SIZE 1024

// Copies as much of source as fits, always terminated.
void copyText(char* destination, int size, const char* source);
// folder + name into destination; false (and an empty destination) when the
// whole path does not fit.
bool joinPath(char* destination, int size, const char* folder, const char* name);
// The folder of a module's file, ending in a backslash; false when the
// module's name did not fit the buffer (a cut name would be another folder).
bool moduleFolder(HINSTANCE module, char* folder, int size);

#endif
