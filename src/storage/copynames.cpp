// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>
#include <string.h>

#include "storage/copynames.h"

#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"

// The eight date digits and the six time digits; with the dash between them a stamp is 15
// characters long, hence the + 1 where the rest is found.
#define STAMP_DIGITS 14
#define SUFFIX ".txt"
#define SUFFIX_LENGTH 4

// Both tables run in the same order: a kind's index is stored as CopyName::why and picks its menu
// text in keptReason.
static const char* const keptKinds[] = {KEPT_UNSAVED, KEPT_ORIGINAL, KEPT_OUTSIDE, KEPT_RELOAD};
static const char* const keptReasons[] = {"unsaved", "original file", "outside change", "before reload"};
#define KEPT_KIND_COUNT ((int)(sizeof(keptKinds) / sizeof(keptKinds[0])))

void copyClock(SYSTEMTIME* now)
{
    GetLocalTime(now);
}

static int keptKind(const char* why)
{
    for (int i = 0; i < KEPT_KIND_COUNT; i++)
        if (strcmp(why, keptKinds[i]) == 0)
            return i;
    return -1;
}

bool copyName(char* name, int size, const char* why, const SYSTEMTIME& made, int copy)
{
    char stamp[32];
    snprintf(stamp, sizeof(stamp), "%04u%02u%02u-%02u%02u%02u", made.wYear, made.wMonth, made.wDay, made.wHour,
             made.wMinute, made.wSecond);
    char count[8] = "";
    // The first copy carries no number: copy 1 adds nothing, copy 3 adds "-3".
    if (copy > 1)
        snprintf(count, sizeof(count), "-%d", copy);
    // A snapshot's name has no stem and no reason, only the stamp, the count and the suffix.
    if (!why) {
        snprintf(name, size, "%s%s" SUFFIX, stamp, count);
        return true;
    }
    // An unknown reason produces no name at all, so no file is ever written under it.
    if (keptKind(why) < 0)
        return false;
    snprintf(name, size, "%s-%s-%s%s" SUFFIX, noteFileStem(), why, stamp, count);
    return true;
}

// Takes exactly count digits. The terminating zero is no digit, so a short text fails instead of
// being read past its end; with at most eight digits the value stays within an unsigned.
static bool readDigits(const char* text, int count, unsigned* value)
{
    *value = 0;
    for (int i = 0; i < count; i++) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

// YYYYMMDD-HHMMSS, then -N (2 to the most copies, no leading zero), then
// the suffix and nothing more.
static bool readStamp(const char* text, CopyName* read)
{
    unsigned date = 0;
    unsigned time = 0;
    if (!readDigits(text, 8, &date) || text[8] != '-' || !readDigits(text + 9, 6, &time))
        return false;
    SYSTEMTIME made = {};
    made.wYear = (WORD)(date / 10000);
    made.wMonth = (WORD)(date / 100 % 100);
    made.wDay = (WORD)(date % 100);
    made.wHour = (WORD)(time / 10000);
    made.wMinute = (WORD)(time / 100 % 100);
    made.wSecond = (WORD)(time % 100);
    FILETIME check;
    // SystemTimeToFileTime fails on impossible fields, such as month 13 or minute 60, so only real
    // times are read.
    if (made.wYear < 1601 || !SystemTimeToFileTime(&made, &check))
        return false;
    const char* rest = text + STAMP_DIGITS + 1;
    unsigned copy = 1;
    if (rest[0] == '-') {
        int digits = 0;
        // At most three digits are read. A leading zero or a 1 is refused, so each copy has
        // exactly one spelling: "-7" passes, while "-07", "-1" and "-100" fail.
        while (digits < 3 && rest[1 + digits] >= '0' && rest[1 + digits] <= '9')
            digits++;
        if (digits == 0 || rest[1] == '0' || !readDigits(rest + 1, digits, &copy) || copy < 2 ||
            copy > MAX_SAME_SECOND_COPIES)
            return false;
        rest += 1 + digits;
    }
    if (strcmp(rest, SUFFIX) != 0)
        return false;
    read->made = made;
    // The order packs date, time and copy into one number, so that later copies sort higher. Copy
    // 2 and copy 3 of one second differ by 1 in the last three digits, and copies below 1000 never
    // carry into the seconds.
    read->order = ((unsigned long long)date * 1000000 + time) * 1000 + copy;
    return true;
}

bool readCopyName(const char* name, bool snapshot, CopyName* read)
{
    // A name longer than any these rules can write is refused before it is parsed.
    if (!name || strlen(name) >= COPY_NAME_SIZE)
        return false;
    if (snapshot) {
        read->why = -1;
        return readStamp(name, read);
    }
    char stemEnd[DERIVED_NAME_SIZE];
    // The stem must be followed by a dash, and the kind must come directly after it.
    if (!stemName(stemEnd, sizeof(stemEnd), "-") || strncmp(name, stemEnd, strlen(stemEnd)) != 0)
        return false;
    const char* kind = name + strlen(stemEnd);
    for (int i = 0; i < KEPT_KIND_COUNT; i++) {
        size_t length = strlen(keptKinds[i]);
        // The dash after the kind is required, so the stamp begins right after it.
        if (strncmp(kind, keptKinds[i], length) == 0 && kind[length] == '-') {
            read->why = i;
            return readStamp(kind + length + 1, read);
        }
    }
    return false;
}

const char* keptReason(int why)
{
    // Out-of-range values, a snapshot's -1 among them, give empty text.
    return why >= 0 && why < KEPT_KIND_COUNT ? keptReasons[why] : "";
}

bool textFolder(char* folder, int size)
{
    copyText(folder, size, plugin.textPath);
    char* lastSeparator = strrchr(folder, '\\');
    // An empty path, a path cut short by size or a path without a backslash gives no folder.
    // "C:\a\jotlet.txt" gives "C:\a\".
    if (!plugin.textPath[0] || strlen(plugin.textPath) >= (size_t)size || !lastSeparator) {
        folder[0] = 0;
        return false;
    }
    lastSeparator[1] = 0;
    return true;
}

bool historyFolder(char* folder, int size)
{
    char parent[TEXT_PATH_SIZE];
    char name[DERIVED_NAME_SIZE];
    // The text's folder, joined with the stem, "-history" and a backslash.
    return textFolder(parent, sizeof(parent)) && stemName(name, sizeof(name), HISTORY_SUFFIX "\\") &&
        joinPath(folder, size, parent, name);
}

bool makeHistoryFolder(char* folder, int size)
{
    if (!historyFolder(folder, size))
        return false;
    // Made without its last backslash, which some systems refuse.
    size_t length = strlen(folder);
    folder[length - 1] = 0;
    // A folder that already exists counts as made. The attribute check then makes sure it is a
    // folder and not a file of that name.
    bool made = CreateDirectoryA(folder, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
    folder[length - 1] = '\\';
    DWORD attributes = GetFileAttributesA(folder);
    return made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool earlierTextPath(const char* name, char* path, int size)
{
    CopyName read;
    char folder[TEXT_PATH_SIZE];
    path[0] = 0;
    // A name that matches neither rule is refused before any path is built, so only names the note
    // itself writes can be opened.
    bool snapshot = readCopyName(name, true, &read);
    if (!snapshot && !readCopyName(name, false, &read))
        return false;
    bool located = snapshot ? historyFolder(folder, sizeof(folder)) : textFolder(folder, sizeof(folder));
    // Paths longer than MAX_PATH are refused, since the ANSI file functions take no more.
    if (!located || !joinPath(path, size, folder, name) || strlen(path) >= MAX_PATH)
        return false;
    DWORD attributes = GetFileAttributesA(path);
    // Only an existing file counts; a folder of that name does not.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
