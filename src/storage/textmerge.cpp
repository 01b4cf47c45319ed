#include "storage/textmerge.h"

#include <string.h>

#include "storage/editortext.h"
#include "storage/filetext.h"
#include "storage/keptcopy.h"
#include "storage/linemerge.h"
#include "storage/records.h"
#include "storage/textform.h"
#include "storage/undolog.h"

// The text of bytes as a load would take it, into text: its units, or -1
// where the load would not take it whole. Decoded in wideText, as loads are.
static int textOfBytes(const char* bytes, int size, WCHAR* text, bool* plainUtf8)
{
    if (size < 0 || size > (int)sizeof(plugin.wideText))
        return -1;
    if ((const void*)bytes != plugin.wideText)
        memcpy(plugin.wideText, bytes, size);
    bool whole = false;
    int units = textOfFile(size, true, &whole, plainUtf8);
    if (!whole)
        return -1;
    memcpy(text, plugin.wideText, (units + 1) * sizeof(WCHAR));
    return units;
}

// Whether the run of conflicts' kept copy may be brought up to date with the
// file's text: everything in it is still in that text or in the merge.
static bool keptCopyCovered(const WCHAR* theirs, int theirsUnits, const WCHAR* merged, int mergedUnits)
{
    TextMerge& merge = plugin.merge;
    if (!merge.outsidePath[0])
        return false;
    FileRead read;
    if (!readWholeFile(merge.outsidePath, false, &read) || !read.fits)
        return false;
    // The base is no longer needed: the old copy's text goes there.
    bool plain = false;
    int units = textOfBytes((const char*)plugin.wideText, read.got, merge.base, &plain);
    return units >= 0 && linesKept(&merge.work, merge.base, units, theirs, theirsUnits, merged, mergedUnits);
}

// The file's text kept for this run of conflicts: the run's copy brought up
// to date where that loses nothing of it, a new copy otherwise.
static bool keepConflict(int theirsUnits, int mergedUnits)
{
    TextMerge& merge = plugin.merge;
    if (keptCopyCovered(merge.theirs, theirsUnits, merge.merged, mergedUnits) &&
        replaceFileContents(merge.outsidePath, merge.file, merge.fileSize))
        return true;
    return keepCopy(KEPT_OUTSIDE, bytesFrom(merge.file, merge.fileSize), merge.outsidePath,
                    sizeof(merge.outsidePath));
}

// The merged text into the editor as one change (one undo step): the part
// that differs from the editor's text is replaced, and the selection put
// back on the same text.
static void putMerged(int oursUnits, int mergedUnits, const int* marks)
{
    TextMerge& merge = plugin.merge;
    TextChange change = findChange(plugin.wideText, oursUnits, merge.merged, mergedUnits, -1);
    if (change.removed == 0 && change.inserted == 0)
        return;
    WCHAR* inserted = merge.merged + change.position;
    WCHAR after = inserted[change.inserted];
    inserted[change.inserted] = 0;
    SendMessageW(plugin.editWnd, EM_SETSEL, change.position, change.position + change.removed);
    SendMessageW(plugin.editWnd, EM_REPLACESEL, TRUE, (LPARAM)inserted);
    inserted[change.inserted] = after;
    SendMessageW(plugin.editWnd, EM_SETSEL, marks[0], marks[1]);
    SendMessageW(plugin.editWnd, EM_SCROLLCARET, 0, 0);
}

bool mergeOutsideText(const char* path, FileStamp* stamp)
{
    TextMerge& merge = plugin.merge;
    // Only a Unicode editor takes any text the file may hold, and only a
    // text the note took whole is one both sides agreed on.
    if (!plugin.unicodeEditor || plugin.syncedSize <= 0 || plugin.originalPending || plugin.textNotLoaded)
        return false;
    FileRead read;
    if (!readWholeFile(path, false, &read) || !read.fits || read.got > sizeof(merge.file))
        return false;
    memcpy(merge.file, plugin.wideText, read.got);
    merge.fileSize = read.got;
    *stamp = read.stamp;

    bool theirsPlain = false;
    bool basePlain = false;
    int theirsUnits = textOfBytes(merge.file, merge.fileSize, merge.theirs, &theirsPlain);
    int baseUnits = textOfBytes(plugin.syncedText, plugin.syncedSize, merge.base, &basePlain);
    int oursUnits = takeEditorText();
    if (theirsUnits < 0 || baseUnits < 0 || oursUnits < 0)
        return false;
    merge.theirsUnits = theirsUnits;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(plugin.editWnd, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    int marks[2] = {(int)start, (int)end};
    MergeResult result = mergeLines(&merge.work, merge.base, baseUnits, plugin.wideText, oursUnits, merge.theirs,
                                    theirsUnits, merge.merged, TEXT_LIMIT, marks, 2);
    // The merge is stored in the file's form; one the file cannot take is
    // no merge, and the editor's text stays.
    bool plainBefore = plugin.plainUtf8;
    plugin.plainUtf8 = theirsPlain;
    if (storedSize(merge.merged, result.units) > TEXT_BUFFER_SIZE) {
        if (storedSize(plugin.wideText, oursUnits) > TEXT_BUFFER_SIZE) {
            plugin.plainUtf8 = plainBefore;
            return false;
        }
        memcpy(merge.merged, plugin.wideText, (oursUnits + 1) * sizeof(WCHAR));
        result.units = oursUnits;
        result.conflict = true;
        marks[0] = (int)start;
        marks[1] = (int)end;
    }
    if (result.conflict) {
        if (!keepConflict(theirsUnits, result.units)) {
            plugin.plainUtf8 = plainBefore;
            return false;
        }
        // The copy's check used wideText.
        takeEditorText();
    } else {
        merge.outsidePath[0] = 0;
    }
    putMerged(oursUnits, result.units, marks);
    return true;
}
