// The note's name, taken from the library's file name, and every name
// derived from it: files, settings keys, commands, menus, window class.
// jotlet.dll is "Jotlet", with exactly the names every earlier note used; a
// copy renamed <name>.dll answers to <name> and keeps to files of its own, so
// that several copies in one shell never share a file, a key or a command.
#ifndef JOTLET_STORAGE_NOTENAME_H
#define JOTLET_STORAGE_NOTENAME_H

#include <windows.h>

#define DEFAULT_NOTE_NAME "Jotlet"
#define DEFAULT_FILE_STEM "jotlet"
// Room for any derived name: the longest name and the longest suffix.
#define DERIVED_NAME_SIZE 96

// Reads the name off the module's file, once, at start. A file name outside
// the rule gives the default name, as every earlier note had.
void readNoteName(HINSTANCE module);
// The name as the user wrote it in the file name ("Jotlet" by default):
// commands, menu title, window title.
const char* noteName();
// The name in lower case ("jotlet" by default): the beginning of every file
// name and settings key.
const char* noteFileStem();
bool hasDefaultName();

// The stem followed by suffix ("jotlet" + ".txt"); false, with an empty
// result, when it does not fit.
bool stemName(char* out, int size, const char* suffix);
// A settings key of the table ("jotlet.x:") with the note's own stem.
void settingKeyOf(const char* key, char* out, int size);
// "@" + name + command: the text that reaches this note alone.
void commandOf(const char* command, char* out, int size);
// A menu's identifier: "JTL_" + part by default, "JTL_" + name + "_" + part
// for a named copy, so that the shell tells the copies' open menus apart.
void menuIdOf(const char* part, char* out, int size);
// The note window's class: "Jotlet" by default, "Jotlet:" + name for a named
// copy, so that no name can take a class of the system's ("Edit").
void noteClassOf(char* out, int size);
// The name of the note whose window has this class; false for another class.
bool nameOfNoteClass(const char* className, char* name, int size);

#endif
