#include "commands/othernotes.h"

#include <string.h>

#include "commands/commandtext.h"
#include "storage/notename.h"

#define CLASS_NAME_SIZE 64

static BOOL CALLBACK collectNote(HWND window, LPARAM context)
{
    OtherNotes* found = (OtherNotes*)context;
    char className[CLASS_NAME_SIZE];
    char name[NOTE_NAME_SIZE];
    if (window == plugin.noteWnd || !GetClassNameA(window, className, sizeof(className)) ||
        !nameOfNoteClass(className, name, sizeof(name)))
        return TRUE;
    if (strlen(name) <= strlen(noteName()) || !startsWithIgnoringCase(name, noteName()))
        return TRUE;
    if (found->count < MAX_OTHER_NOTES)
        strcpy(found->names[found->count++], name);
    return TRUE;
}

// Every copy runs on the shell's thread: its note is a top-level window of
// that thread, or a child of the slit.
void findLongerNamedNotes(OtherNotes* found)
{
    found->count = 0;
    EnumThreadWindows(GetCurrentThreadId(), collectNote, (LPARAM)found);
    if (plugin.slitWnd)
        EnumChildWindows(plugin.slitWnd, collectNote, (LPARAM)found);
}
