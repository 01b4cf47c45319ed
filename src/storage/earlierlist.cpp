/*
 * Keeps plugin.earlier, a newest-first list of at most EARLIER_SHOWN copies from the history
 * folder and beside the text. refreshEarlierList gathers both folders into a local Found through
 * findCopies and placeNewest, titles what stays with giveTitle, then replaces the list.
 * addEarlierEntry fits one just-written copy into the list already kept. giveTitle reads the old
 * list, so it must run before that list is overwritten.
 */
#include "storage/earlierlist.h"

#include <string.h>

#include "storage/copynames.h"
#include "storage/earliertitle.h"
#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"

// One listing's newest entries, before they have titles.
struct Found {
    EarlierEntry entries[EARLIER_SHOWN];
    int count;
};

// Puts entry into its place among the newest, newest first; an entry older
// than a full list's last is left out.
static void placeNewest(EarlierEntry* entries, int* count, const EarlierEntry& entry)
{
    // Walks back past each entry with a smaller order; an equal order goes after the one already
    // placed. With a full list whose last is newer, at stays EARLIER_SHOWN and nothing changes.
    int at = *count;
    while (at > 0 && entries[at - 1].order < entry.order)
        at--;
    if (at >= EARLIER_SHOWN)
        return;
    // In a full list the shift stops at EARLIER_SHOWN - 1, so the oldest entry is overwritten and
    // dropped.
    int last = *count < EARLIER_SHOWN ? *count : EARLIER_SHOWN - 1;
    memmove(&entries[at + 1], &entries[at], (last - at) * sizeof(EarlierEntry));
    entries[at] = entry;
    if (*count < EARLIER_SHOWN)
        (*count)++;
}

static void findCopies(const char* folder, const char* pattern, bool snapshots, Found* found)
{
    char search[TEXT_PATH_SIZE];
    if (!joinPath(search, sizeof(search), folder, pattern))
        return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(search, &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        CopyName name;
        // Folders, and names readCopyName rejects, are skipped, so other files in either folder
        // never show.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !readCopyName(data.cFileName, snapshots, &name))
            continue;
        EarlierEntry entry = {};
        copyText(entry.name, sizeof(entry.name), data.cFileName);
        entry.order = name.order;
        // Only the low part of the size is kept.
        entry.size = data.nFileSizeLow;
        entry.snapshot = snapshots;
        placeNewest(found->entries, &found->count, entry);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// The title of an entry the list already has (same file, same size) is
// taken over; only new entries open their files.
static void giveTitle(EarlierEntry* entry)
{
    for (int i = 0; i < plugin.earlierCount; i++) {
        const EarlierEntry& known = plugin.earlier[i];
        // Kind, size and name must all match; a copy rewritten at another size opens its file
        // again.
        if (known.snapshot == entry->snapshot && known.size == entry->size && strcmp(known.name, entry->name) == 0) {
            copyText(entry->title, sizeof(entry->title), known.title);
            return;
        }
    }
    char folder[TEXT_PATH_SIZE];
    char path[TEXT_PATH_SIZE];
    CopyName name;
    bool located = entry->snapshot ? historyFolder(folder, sizeof(folder)) : textFolder(folder, sizeof(folder));
    // When the folder, path or name cannot be had, the file name itself becomes the title.
    if (!located || !joinPath(path, sizeof(path), folder, entry->name) ||
        !readCopyName(entry->name, entry->snapshot, &name)) {
        copyText(entry->title, sizeof(entry->title), entry->name);
        return;
    }
    earlierTitle(path, name, entry->size, entry->title, sizeof(entry->title));
}

void refreshEarlierList()
{
    Found found = {};
    char folder[TEXT_PATH_SIZE];
    if (historyFolder(folder, sizeof(folder)))
        findCopies(folder, "*.txt", true, &found);
    char pattern[DERIVED_NAME_SIZE];
    // Both folders feed one Found, so their entries interleave by order.
    if (textFolder(folder, sizeof(folder)) && stemName(pattern, sizeof(pattern), "-*.txt"))
        findCopies(folder, pattern, false, &found);
    // Titles come after the merge, so only entries that stay open their files.
    for (int i = 0; i < found.count; i++)
        giveTitle(&found.entries[i]);
    // The whole array is copied; slots past count are the zeroed ones of found.
    memcpy(plugin.earlier, found.entries, sizeof(plugin.earlier));
    plugin.earlierCount = found.count;
}

void addEarlierEntry(const char* folder, const char* name)
{
    EarlierEntry entry = {};
    CopyName read;
    char path[TEXT_PATH_SIZE];
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A name that reads as a snapshot's is taken as one; only otherwise is it tried as a kept
    // copy.
    entry.snapshot = readCopyName(name, true, &read);
    if ((!entry.snapshot && !readCopyName(name, false, &read)) || !joinPath(path, sizeof(path), folder, name) ||
        !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return;
    copyText(entry.name, sizeof(entry.name), name);
    entry.order = read.order;
    entry.size = data.nFileSizeLow;
    earlierTitle(path, read, entry.size, entry.title, sizeof(entry.title));
    // An entry of the same name is the same file written again.
    for (int i = 0; i < plugin.earlierCount; i++) {
        if (plugin.earlier[i].snapshot == entry.snapshot && strcmp(plugin.earlier[i].name, name) == 0) {
            // Removing first leaves room, so a rewritten copy never pushes out the oldest entry.
            memmove(&plugin.earlier[i], &plugin.earlier[i + 1], (plugin.earlierCount - i - 1) * sizeof(EarlierEntry));
            plugin.earlierCount--;
            break;
        }
    }
    placeNewest(plugin.earlier, &plugin.earlierCount, entry);
}

void clearEarlierList()
{
    // The next refresh then finds no entry to take a title over from, so every file opens again.
    plugin.earlierCount = 0;
}
