// A three-way merge of lines: the text two writers last agreed on (base),
// the note's text (ours) and the file's (theirs). Each side's changes
// against the base are found line by line; where no base line was changed
// on both sides the changes are put together, and where the same lines
// were changed on both, ours wins those lines and the merge says so.
// Nothing here touches a window or a file, and nothing allocates: the work
// is done in a record the caller owns.
#ifndef JOTLET_STORAGE_LINEMERGE_H
#define JOTLET_STORAGE_LINEMERGE_H

#include <windows.h>

// The most lines one text may have for the merge to work through it; a text
// of short lines past that is reported as a conflict, not guessed at.
#define MERGE_LINES 8192
// The most separate changes one side may make, the most lines it may remove
// and add in all, and the trace of the search that finds them (d lines
// removed and added take about d * d / 2 entries): past any of them the
// merge reports a conflict.
#define MERGE_HUNKS 512
#define MERGE_EDITS 250
#define MERGE_TRACE 32768
// The most places (caret, selection's other end) a merge carries across.
#define MERGE_MARKS 4

enum MergeSide { MERGE_BASE, MERGE_OURS, MERGE_THEIRS, MERGE_SIDES };

// Base lines [baseStart, baseEnd) became the side's [sideStart, sideEnd).
struct MergeHunk {
    int baseStart;
    int baseEnd;
    int sideStart;
    int sideEnd;
};

struct LineMergeWork {
    const WCHAR* text[MERGE_SIDES];
    int lines[MERGE_SIDES];
    // Where each line starts; one past the last line, the text's end.
    int lineStart[MERGE_SIDES][MERGE_LINES + 1];
    // Per base line, the ours (0) and theirs (1) line it stayed as, or -1.
    int kept[2][MERGE_LINES];
    MergeHunk hunks[2][MERGE_HUNKS];
    int hunkCount[2];
    // The furthest reach on each diagonal, and every round of it kept for
    // the way back.
    int reach[2 * MERGE_EDITS + 3];
    unsigned short trace[MERGE_TRACE];
};

struct MergeResult {
    // The units written to out, its zero not counted.
    int units;
    // Some lines were changed on both sides (ours is in out for them), or
    // the texts passed what the work record can hold (all of ours is in out).
    bool conflict;
};

// Merges into out, which has room for room units and its zero (room must
// hold ours). marks are places in ours; they come back as the places of the
// same text in out, or where the text around them went.
MergeResult mergeLines(LineMergeWork* work, const WCHAR* base, int baseUnits, const WCHAR* ours, int oursUnits,
                       const WCHAR* theirs, int theirsUnits, WCHAR* out, int room, int* marks, int markCount);

// Whether every line of kept (empty ones aside) is, or is the start of, a
// line of a or of b: writing a over kept would lose no line of it that b
// does not hold. False where the comparison would take more work than
// MERGE_COVER_WORK line pairs. Uses the work record's line tables.
#define MERGE_COVER_WORK 4000000
bool linesKept(LineMergeWork* work, const WCHAR* kept, int keptUnits, const WCHAR* a, int aUnits, const WCHAR* b,
               int bUnits);

#endif
