// The shell's settings-file functions over the text handling of rcfile.
// Every call reads the file afresh, so a change made by another program or by
// hand is seen at once; every write replaces the file atomically, so a crash
// or a full disk leaves the old file whole.
#include "shell/standin.h"
#include "shell/rcfile.h"

#include <stdio.h>
#include <string.h>

// One byte more than the limit, to tell a file of exactly the limit from a
// longer one.
static char fileText[RC_MAX_FILE_SIZE + 1];
static char stringValue[SETTINGS_STRING_SIZE];

enum FileLoad { LOAD_READ, LOAD_MISSING, LOAD_TOO_BIG, LOAD_FAILED };

static FileLoad loadFile(const char* path, size_t* length)
{
    *length = 0;
    if (!path || !path[0]) {
        return LOAD_FAILED;
    }
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? LOAD_MISSING : LOAD_FAILED;
    }
    FileLoad result = LOAD_READ;
    while (*length < sizeof(fileText)) {
        DWORD got = 0;
        if (!ReadFile(file, fileText + *length, (DWORD)(sizeof(fileText) - *length), &got, NULL)) {
            result = LOAD_FAILED;
            break;
        }
        if (got == 0) {
            break;
        }
        *length += got;
    }
    CloseHandle(file);
    if (result == LOAD_READ && *length > RC_MAX_FILE_SIZE) {
        *length = RC_MAX_FILE_SIZE;
        result = LOAD_TOO_BIG;
    }
    return result;
}

// The text a read looks at: the first RC_MAX_FILE_SIZE bytes, or nothing.
static size_t loadForReading(const char* path)
{
    size_t length = 0;
    FileLoad load = loadFile(path, &length);
    return (load == LOAD_READ || load == LOAD_TOO_BIG) ? length : 0;
}

static bool writeAll(HANDLE file, const char* text, size_t length)
{
    size_t done = 0;
    while (done < length) {
        DWORD wrote = 0;
        if (!WriteFile(file, text + done, (DWORD)(length - done), &wrote, NULL) || wrote == 0) {
            return false;
        }
        done += wrote;
    }
    return true;
}

// Whether the process with this id still runs. One that cannot be opened for
// lack of rights runs; one whose handle is signalled has ended.
static bool processRuns(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// The process id in name when name is exactly base + "." + digits + ".tmp".
static bool temporaryOwner(const char* name, const char* base, DWORD* processId)
{
    size_t baseLength = strlen(base);
    if (_strnicmp(name, base, baseLength) != 0 || name[baseLength] != '.') {
        return false;
    }
    const char* digits = name + baseLength + 1;
    unsigned long long id = 0;
    const char* p = digits;
    while (*p >= '0' && *p <= '9' && p - digits < 10) {
        id = id * 10 + (unsigned)(*p - '0');
        p++;
    }
    if (p == digits || _stricmp(p, ".tmp") != 0 || id > 0xFFFFFFFFull) {
        return false;
    }
    *processId = (DWORD)id;
    return true;
}

// A writer killed between its write and its move leaves its temporary file
// (see replaceFile) behind for good. Before a write, the ones of processes
// that no longer run go; a file of this process's own id can only be such a
// leftover too, since no write of this process is under way.
static void removeStaleTemporaries(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if (*p == '\\' || *p == '/') {
            name = p + 1;
        }
    }
    char pattern[MAX_PATH + 32];
    int needed = snprintf(pattern, sizeof(pattern), "%s.*.tmp", path);
    if (needed < 0 || (size_t)needed >= sizeof(pattern)) {
        return;
    }
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        DWORD owner = 0;
        if (!temporaryOwner(found.cFileName, name, &owner) || (owner != GetCurrentProcessId() && processRuns(owner))) {
            continue;
        }
        char stale[MAX_PATH + 32];
        needed = snprintf(stale, sizeof(stale), "%.*s%s", (int)(name - path), path, found.cFileName);
        if (needed > 0 && (size_t)needed < sizeof(stale)) {
            DeleteFileA(stale);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// Writes beside the target and moves over it, so the target is always either
// the old file or the whole new one.
static bool replaceFile(const char* path, const char* text, size_t length)
{
    // Windows refuses to move a file over a read-only one; Wine does not.
    // A file its owner protected stays as it is on both.
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        return false;
    }
    removeStaleTemporaries(path);
    char temporary[MAX_PATH + 32];
    int needed = snprintf(temporary, sizeof(temporary), "%s.%lu.tmp", path, (unsigned long)GetCurrentProcessId());
    if (needed < 0 || (size_t)needed >= sizeof(temporary)) {
        return false;
    }
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = writeAll(file, text, length) && FlushFileBuffers(file);
    CloseHandle(file);
    if (written && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileA(temporary);
    return false;
}

static void writeValue(const char* path, const char* key, const char* value)
{
    size_t length = 0;
    FileLoad load = loadFile(path, &length);
    // A file that could not be read whole is left alone rather than replaced
    // by what little was read of it.
    bool ok = (load == LOAD_READ || load == LOAD_MISSING) &&
        rcSetValue(fileText, &length, RC_MAX_FILE_SIZE, key, value) && replaceFile(path, fileText, length);
    if (!ok) {
        shellLog("WriteFailed %s", key ? key : "(null)");
    }
}

int ReadInt(const char* path, const char* key, int defaultValue)
{
    shellLog("ReadInt %s", key ? key : "(null)");
    size_t length = loadForReading(path);
    return rcReadInt(fileText, length, key, defaultValue);
}

bool ReadBool(const char* path, const char* key, bool defaultValue)
{
    shellLog("ReadBool %s", key ? key : "(null)");
    size_t length = loadForReading(path);
    return rcReadBool(fileText, length, key, defaultValue);
}

COLORREF ReadColor(const char* path, const char* key, const char* defaultColor)
{
    shellLog("ReadColor %s", key ? key : "(null)");
    size_t length = loadForReading(path);
    return (COLORREF)rcReadColor(fileText, length, key, defaultColor);
}

const char* ReadString(const char* path, const char* key, const char* defaultText)
{
    shellLog("ReadString %s", key ? key : "(null)");
    size_t length = loadForReading(path);
    rcReadString(fileText, length, key, defaultText, stringValue, sizeof(stringValue));
    return stringValue;
}

void WriteInt(const char* path, const char* key, int value)
{
    char form[RC_FORMAT_SIZE];
    rcFormatInt(value, form, sizeof(form));
    shellLog("WriteInt %s %s", key ? key : "(null)", form);
    writeValue(path, key, form);
}

void WriteBool(const char* path, const char* key, bool value)
{
    char form[RC_FORMAT_SIZE];
    rcFormatBool(value, form, sizeof(form));
    shellLog("WriteBool %s %s", key ? key : "(null)", form);
    writeValue(path, key, form);
}

void WriteColor(const char* path, const char* key, COLORREF value)
{
    char form[RC_FORMAT_SIZE];
    rcFormatColor((RcColor)value, form, sizeof(form));
    shellLog("WriteColor %s %s", key ? key : "(null)", form);
    writeValue(path, key, form);
}

void WriteString(const char* path, const char* key, const char* value)
{
    shellLog("WriteString %s %s", key ? key : "(null)", value ? value : "(null)");
    writeValue(path, key, value);
}
