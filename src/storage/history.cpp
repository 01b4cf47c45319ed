#include "storage/history.h"

#include <string.h>

#include "storage/copynames.h"
#include "storage/filetext.h"
#include "storage/keptcopy.h"
#include "storage/paths.h"
#include "storage/records.h"

#define TICKS_PER_MINUTE 600000000ULL
#define TICKS_PER_DAY (TICKS_PER_MINUTE * 60 * 24)
#define SNAPSHOT_SPACING_MINUTES 10
// A save that stores less than half the text, or this many bytes less,
// has its snapshot whatever the time: it is most likely a mistake.
#define LARGE_DROP_BYTES 1000
#define KEEP_NEWEST 50
#define KEEP_DAYS 30
// Room a snapshot leaves on the disk beyond what the save itself needs.
#define SPARE_DISK_BYTES 65536

static unsigned long long ticksOf(const SYSTEMTIME& time)
{
    FILETIME file;
    if (!SystemTimeToFileTime(&time, &file))
        return 0;
    return ((unsigned long long)file.dwHighDateTime << 32) | file.dwLowDateTime;
}

static unsigned long long clockTicks()
{
    SYSTEMTIME now;
    copyClock(&now);
    return ticksOf(now);
}

void startHistoryRun()
{
    plugin.lastSnapshotAt = 0;
}

// The newest snapshots, and the newest of each of the last days, stay;
// every older file named like a snapshot goes. Nothing else is touched.
static void rotate(const char* folder, unsigned long long now)
{
    char search[TEXT_PATH_SIZE];
    if (!joinPath(search, sizeof(search), folder, "*.txt"))
        return;
    long long today = (long long)(now / TICKS_PER_DAY);
    // Newest first.
    unsigned long long newest[KEEP_NEWEST];
    unsigned long long dayNewest[KEEP_DAYS] = {};
    int newestCount = 0;
    int total = 0;
    WIN32_FIND_DATAA data;
    for (int pass = 0; pass < 2; pass++) {
        HANDLE find = FindFirstFileA(search, &data);
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            CopyName name;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !readCopyName(data.cFileName, true, &name))
                continue;
            long long age = today - (long long)(ticksOf(name.made) / TICKS_PER_DAY);
            bool recentDay = age >= 0 && age < KEEP_DAYS;
            if (pass == 0) {
                total++;
                int at = newestCount;
                while (at > 0 && newest[at - 1] < name.order)
                    at--;
                if (at < KEEP_NEWEST) {
                    int last = newestCount < KEEP_NEWEST ? newestCount : KEEP_NEWEST - 1;
                    memmove(&newest[at + 1], &newest[at], (last - at) * sizeof(newest[0]));
                    newest[at] = name.order;
                    if (newestCount < KEEP_NEWEST)
                        newestCount++;
                }
                if (recentDay && dayNewest[age] < name.order)
                    dayNewest[age] = name.order;
                continue;
            }
            bool kept = name.order >= newest[newestCount - 1] || (recentDay && dayNewest[age] == name.order);
            char path[TEXT_PATH_SIZE];
            if (!kept && joinPath(path, sizeof(path), folder, data.cFileName))
                DeleteFileA(path);
        } while (FindNextFileA(find, &data));
        FindClose(find);
        if (total <= KEEP_NEWEST)
            return;
    }
}

// Whether the disk keeps room for the save after a snapshot of this size.
static bool roomFor(const char* folder, DWORD snapshotSize, DWORD saveSize)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExA(folder, &available, NULL, NULL))
        return true;
    return available.QuadPart >= (unsigned long long)snapshotSize + saveSize + SPARE_DISK_BYTES;
}

static bool takeSnapshot(const ByteSource& source, DWORD snapshotSize, DWORD saveSize)
{
    char folder[TEXT_PATH_SIZE];
    char path[TEXT_PATH_SIZE];
    // The room is looked at before anything is made on the disk.
    if (!textFolder(folder, sizeof(folder)) || !roomFor(folder, snapshotSize, saveSize) ||
        !makeHistoryFolder(folder, sizeof(folder)) || !writeNewCopy(folder, NULL, source, path, sizeof(path)))
        return false;
    unsigned long long now = clockTicks();
    plugin.lastSnapshotAt = now;
    rotate(folder, now);
    return true;
}

void snapshotText(const char* bytes, DWORD size)
{
    // An empty text (at most its zero) has nothing to keep.
    if (size > 1)
        takeSnapshot(bytesFrom(bytes, size), size, 0);
}

void snapshotBeforeSave(const char* bytes, DWORD size)
{
    WIN32_FILE_ATTRIBUTE_DATA file;
    if (!GetFileAttributesExA(plugin.textPath, GetFileExInfoStandard, &file) || file.nFileSizeHigh ||
        (file.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    DWORD stored = file.nFileSizeLow;
    bool largeDrop = stored > size && (stored - size >= LARGE_DROP_BYTES || size < stored / 2);
    // The run's first changing save (none taken: 0) is always spaced.
    bool spaced = clockTicks() - plugin.lastSnapshotAt >= SNAPSHOT_SPACING_MINUTES * TICKS_PER_MINUTE;
    bool due = largeDrop || spaced;
    if (!due || (stored == size && fileHolds(plugin.textPath, bytes, size)))
        return;
    if (stored <= 1) {
        plugin.lastSnapshotAt = clockTicks();
        return;
    }
    takeSnapshot(bytesOfFile(plugin.textPath), stored, size);
}
