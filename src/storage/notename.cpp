// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>
#include <string.h>

#include "storage/notename.h"

#include "storage/records.h"

#define NOTE_CLASS_NAME DEFAULT_NOTE_NAME
#define NAMED_NOTE_CLASS_PREFIX "Jotlet:"

static bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

static char lowerCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
}

// The file's name without its folder and its extension, when it keeps to
// the rule; false otherwise.
static bool nameOfFile(const char* path, char* name, int size)
{
    const char* start = strrchr(path, '\\');
    start = start ? start + 1 : path;
    const char* slash = strrchr(start, '/');
    if (slash)
        start = slash + 1;
    const char* dot = strrchr(start, '.');
    int length = dot ? (int)(dot - start) : (int)strlen(start);
    if (length < 1 || length > MAX_NOTE_NAME || length >= size)
        return false;
    for (int i = 0; i < length; i++)
        if (!isNameCharacter(start[i]))
            return false;
    memcpy(name, start, length);
    name[length] = 0;
    return true;
}

void readNoteName(HINSTANCE module)
{
    char path[MAX_PATH + 1];
    char name[NOTE_NAME_SIZE];
    DWORD length = GetModuleFileNameA(module, path, sizeof(path));
    bool named = length > 0 && length < sizeof(path) && nameOfFile(path, name, sizeof(name)) &&
        _stricmp(name, DEFAULT_FILE_STEM) != 0;
    if (!named)
        strcpy(name, DEFAULT_NOTE_NAME);
    strcpy(plugin.noteName, name);
    for (int i = 0; name[i]; i++)
        plugin.fileStem[i] = lowerCase(name[i]);
    plugin.fileStem[strlen(name)] = 0;
}

// Before the start reads the name, the note is the default one.
const char* noteName()
{
    return plugin.noteName[0] ? plugin.noteName : DEFAULT_NOTE_NAME;
}

const char* noteFileStem()
{
    return plugin.fileStem[0] ? plugin.fileStem : DEFAULT_FILE_STEM;
}

bool hasDefaultName()
{
    return strcmp(noteFileStem(), DEFAULT_FILE_STEM) == 0;
}

// The parts one after another, cut where out ends, as snprintf would cut
// them; a menu refresh makes dozens of these names, where snprintf's cost
// would be most of the refresh. False when they were cut.
static bool joinParts(char* out, int size, const char* a, const char* b, const char* c = "", const char* d = "")
{
    const char* parts[] = {a, b, c, d};
    int at = 0;
    bool whole = true;
    for (const char* part : parts) {
        for (; *part; part++) {
            if (at + 1 >= size) {
                whole = false;
                break;
            }
            out[at++] = *part;
        }
    }
    if (size > 0)
        out[at] = 0;
    return whole && size > 0;
}

bool stemName(char* out, int size, const char* suffix)
{
    if (joinParts(out, size, noteFileStem(), suffix))
        return true;
    if (size > 0)
        out[0] = 0;
    return false;
}

void settingKeyOf(const char* key, char* out, int size)
{
    const char* dot = strchr(key, '.');
    joinParts(out, size, noteFileStem(), dot ? dot : key);
}

void commandOf(const char* command, char* out, int size)
{
    joinParts(out, size, "@", noteName(), command);
}

void menuIdOf(const char* part, char* out, int size)
{
    if (hasDefaultName())
        joinParts(out, size, "JTL_", part);
    else
        joinParts(out, size, "JTL_", noteName(), "_", part);
}

void noteClassOf(char* out, int size)
{
    if (hasDefaultName())
        snprintf(out, size, "%s", NOTE_CLASS_NAME);
    else
        snprintf(out, size, "%s%s", NAMED_NOTE_CLASS_PREFIX, noteName());
}

bool nameOfNoteClass(const char* className, char* name, int size)
{
    const size_t prefixLength = sizeof(NAMED_NOTE_CLASS_PREFIX) - 1;
    const char* found = NULL;
    if (strcmp(className, NOTE_CLASS_NAME) == 0)
        found = DEFAULT_NOTE_NAME;
    else if (strncmp(className, NAMED_NOTE_CLASS_PREFIX, prefixLength) == 0)
        found = className + prefixLength;
    if (!found || (int)strlen(found) >= size)
        return false;
    strcpy(name, found);
    return true;
}
