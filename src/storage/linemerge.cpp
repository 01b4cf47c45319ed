#include "storage/linemerge.h"

#include <string.h>

// A line is its characters and its line end (CR LF, LF or CR); a text that
// ends in a line end has no empty line after it, so that a line typed after
// the last line end is an added line, not a change of an empty one. Lines
// compare by their characters alone: a line end changed in form, or the last
// line end added or taken away, is no change of the line, and the merge
// takes whichever side changed the line end.

static int lineEnd(const LineMergeWork* work, int side, int line)
{
    return work->lineStart[side][line + 1];
}

static int endLength(const LineMergeWork* work, int side, int line)
{
    const WCHAR* text = work->text[side];
    int start = work->lineStart[side][line];
    int end = lineEnd(work, side, line);
    if (end > start && text[end - 1] == '\n')
        return end - 1 > start && text[end - 2] == '\r' ? 2 : 1;
    return end > start && text[end - 1] == '\r' ? 1 : 0;
}

static int contentLength(const LineMergeWork* work, int side, int line)
{
    return lineEnd(work, side, line) - work->lineStart[side][line] - endLength(work, side, line);
}

static bool splitLines(LineMergeWork* work, int side, const WCHAR* text, int units)
{
    work->text[side] = text;
    int* start = work->lineStart[side];
    int lines = 0;
    start[0] = 0;
    for (int i = 0; i < units; i++) {
        if (text[i] == '\r' && i + 1 < units && text[i + 1] == '\n')
            i++;
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        if (lines == MERGE_LINES)
            return false;
        start[++lines] = i + 1;
    }
    if (start[lines] < units) {
        if (lines == MERGE_LINES)
            return false;
        start[++lines] = units;
    }
    work->lines[side] = lines;
    return true;
}

static bool sameLine(const LineMergeWork* work, int sideA, int lineA, int sideB, int lineB)
{
    int length = contentLength(work, sideA, lineA);
    return length == contentLength(work, sideB, lineB) &&
           memcmp(work->text[sideA] + work->lineStart[sideA][lineA], work->text[sideB] + work->lineStart[sideB][lineB],
                  length * sizeof(WCHAR)) == 0;
}

static int traceStart(int round)
{
    return round * (round + 1) / 2;
}

// The shortest edit from base lines [from, from + n) to side lines
// [from, from + m), by the greedy forward search over diagonals; each round's
// reach is kept, so the way back reads which lines stayed. False when the
// edit needs more rounds than the trace holds.
static bool keptLinesBetween(LineMergeWork* work, int side, int from, int n, int m)
{
    int* kept = work->kept[side - 1];
    int* reach = work->reach + MERGE_EDITS + 1;
    int rounds = -1;
    for (int d = 0; d <= n + m; d++) {
        if (d > MERGE_EDITS || traceStart(d) + d + 1 > MERGE_TRACE)
            return false;
        for (int k = -d; k <= d; k += 2) {
            int x = d == 0 ? 0
                    : k == -d || (k != d && reach[k - 1] < reach[k + 1]) ? reach[k + 1]
                                                                         : reach[k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && sameLine(work, MERGE_BASE, from + x, side, from + y)) {
                x++;
                y++;
            }
            reach[k] = x;
            work->trace[traceStart(d) + (k + d) / 2] = (unsigned short)x;
            if (x >= n && y >= m)
                rounds = d;
        }
        if (rounds >= 0)
            break;
    }
    int x = n;
    int y = m;
    for (int d = rounds; d >= 0; d--) {
        int k = x - y;
        int startX = 0;
        int previousX = 0;
        int previousY = 0;
        if (d > 0) {
            const unsigned short* previous = work->trace + traceStart(d - 1);
            bool down = k == -d || (k != d && previous[(k - 1 + d - 1) / 2] < previous[(k + 1 + d - 1) / 2]);
            int previousK = down ? k + 1 : k - 1;
            previousX = previous[(previousK + d - 1) / 2];
            previousY = previousX - previousK;
            startX = down ? previousX : previousX + 1;
        }
        for (int i = startX; i < x; i++)
            kept[from + i] = from + i - k;
        x = previousX;
        y = previousY;
    }
    return true;
}

// One side's changes against the base, as hunks in base order. False when
// they pass the work record.
static bool findHunks(LineMergeWork* work, int side)
{
    int* kept = work->kept[side - 1];
    int n = work->lines[MERGE_BASE];
    int m = work->lines[side];
    int head = 0;
    while (head < n && head < m && sameLine(work, MERGE_BASE, head, side, head))
        head++;
    int tail = 0;
    while (tail < n - head && tail < m - head && sameLine(work, MERGE_BASE, n - 1 - tail, side, m - 1 - tail))
        tail++;
    for (int i = 0; i < n; i++)
        kept[i] = i < head ? i : i >= n - tail ? i - n + m : -1;
    int middleN = n - head - tail;
    int middleM = m - head - tail;
    if (middleN > 0 && middleM > 0 && !keptLinesBetween(work, side, head, middleN, middleM))
        return false;
    MergeHunk* hunks = work->hunks[side - 1];
    int count = 0;
    int i = 0;
    int j = 0;
    while (i < n || j < m) {
        if (i < n && kept[i] == j) {
            i++;
            j++;
            continue;
        }
        if (count == MERGE_HUNKS)
            return false;
        MergeHunk& hunk = hunks[count++];
        hunk.baseStart = i;
        hunk.sideStart = j;
        while (i < n && kept[i] < 0)
            i++;
        hunk.baseEnd = i;
        hunk.sideEnd = i < n ? kept[i] : m;
        j = hunk.sideEnd;
    }
    work->hunkCount[side - 1] = count;
    return true;
}

// The merged text as it is written, and the marks carried into it.
struct MergeOutput {
    const LineMergeWork* work;
    WCHAR* out;
    int room;
    int used;
    bool full;
    // The last line written had no line end: one goes in before the next.
    bool endPending;
    // Where the characters of the last line written end.
    int contentEnd;
    // Just past the last ours line written, or the text that replaced it.
    int afterOurs;
    int count;
    int line[MERGE_MARKS];
    int offset[MERGE_MARKS];
    int mapped[MERGE_MARKS];
};

static void putUnits(MergeOutput* output, const WCHAR* units, int count)
{
    if (output->full || output->used + count > output->room) {
        output->full = true;
        return;
    }
    memcpy(output->out + output->used, units, count * sizeof(WCHAR));
    output->used += count;
}

// Writes a line with the line end of another (the same line on another
// side): where the line starts in the output.
static int putLine(MergeOutput* output, int side, int line, int endSide, int endLine)
{
    const LineMergeWork* work = output->work;
    if (output->endPending)
        putUnits(output, L"\r\n", 2);
    int start = output->used;
    putUnits(output, work->text[side] + work->lineStart[side][line], contentLength(work, side, line));
    output->contentEnd = output->used;
    int end = endLength(work, endSide, endLine);
    putUnits(output, work->text[endSide] + lineEnd(work, endSide, endLine) - end, end);
    output->endPending = end == 0;
    return start;
}

static void putOursLine(MergeOutput* output, int line, int endSide, int endLine)
{
    int start = putLine(output, MERGE_OURS, line, endSide, endLine);
    int length = contentLength(output->work, MERGE_OURS, line);
    for (int i = 0; i < output->count; i++) {
        if (output->line[i] == line)
            output->mapped[i] = output->offset[i] <= length ? start + output->offset[i] : output->used;
    }
    output->afterOurs = output->used;
}

static void putOursLines(MergeOutput* output, int from, int to)
{
    for (int line = from; line < to; line++)
        putOursLine(output, line, MERGE_OURS, line);
}

// Theirs lines in place of ours lines that only theirs changed: a mark in
// those goes before the new lines when it was at their start, else after.
static void putReplacement(MergeOutput* output, int theirsFrom, int theirsTo, int oursFrom, int oursTo)
{
    int start = -1;
    for (int line = theirsFrom; line < theirsTo; line++) {
        int at = putLine(output, MERGE_THEIRS, line, MERGE_THEIRS, line);
        if (start < 0)
            start = at;
    }
    for (int i = 0; i < output->count; i++) {
        if (output->line[i] < oursFrom || output->line[i] >= oursTo)
            continue;
        bool atStart = output->line[i] == oursFrom && output->offset[i] == 0;
        output->mapped[i] = start < 0 ? output->used : atStart ? start : output->contentEnd;
    }
    if (oursTo > oursFrom)
        output->afterOurs = output->used;
}

static bool sameEnd(const LineMergeWork* work, int sideA, int lineA, int sideB, int lineB)
{
    int length = endLength(work, sideA, lineA);
    return length == endLength(work, sideB, lineB) &&
           memcmp(work->text[sideA] + lineEnd(work, sideA, lineA) - length,
                  work->text[sideB] + lineEnd(work, sideB, lineB) - length, length * sizeof(WCHAR)) == 0;
}

// Base lines [from, to) that neither side changed: ours' characters, and the
// line end of whichever side changed it.
static void putCommonLines(MergeOutput* output, int from, int to, int oursShift, int theirsShift)
{
    for (int line = from; line < to; line++) {
        int ours = line + oursShift;
        int theirs = line + theirsShift;
        bool oursKept = sameEnd(output->work, MERGE_BASE, line, MERGE_OURS, ours);
        putOursLine(output, ours, oursKept ? MERGE_THEIRS : MERGE_OURS, oursKept ? theirs : ours);
    }
}

static bool sameLines(const LineMergeWork* work, int oursFrom, int oursTo, int theirsFrom, int theirsTo)
{
    if (oursTo - oursFrom != theirsTo - theirsFrom)
        return false;
    for (int i = 0; i < oursTo - oursFrom; i++) {
        if (!sameLine(work, MERGE_OURS, oursFrom + i, MERGE_THEIRS, theirsFrom + i))
            return false;
    }
    return true;
}

// Whether a hunk touches the base lines [start, end) of a group: lines
// changed on both sides, or two additions at one place. Changes that only
// meet (one ends where the other starts) do not touch.
static bool touches(int start, int end, const MergeHunk& hunk)
{
    bool added = hunk.baseStart == hunk.baseEnd;
    if (start == end)
        return added ? hunk.baseStart == start : hunk.baseStart < start && start < hunk.baseEnd;
    if (added)
        return start < hunk.baseStart && hunk.baseStart < end;
    return hunk.baseStart < end && start < hunk.baseEnd;
}

static bool comesFirst(const MergeHunk& a, const MergeHunk& b)
{
    return a.baseStart < b.baseStart || (a.baseStart == b.baseStart && a.baseEnd <= b.baseEnd);
}

// The side lines that a group of base lines [start, end) became, given the
// side's first and last hunk in the group (or none, and the side's shift).
static void sideRange(const MergeHunk* hunks, int first, int last, int start, int end, int shift, int* from, int* to)
{
    if (first < 0) {
        *from = start + shift;
        *to = end + shift;
        return;
    }
    *from = hunks[first].sideStart - (hunks[first].baseStart - start);
    *to = hunks[last].sideEnd + (end - hunks[last].baseEnd);
}

// Walks both sides' hunks in base order, a group of touching hunks at a
// time: true when no group had lines changed on both sides.
static bool putMerge(MergeOutput* output)
{
    const LineMergeWork* work = output->work;
    const MergeHunk* ours = work->hunks[0];
    const MergeHunk* theirs = work->hunks[1];
    int oursCount = work->hunkCount[0];
    int theirsCount = work->hunkCount[1];
    int nextOurs = 0;
    int nextTheirs = 0;
    int done = 0;
    int oursShift = 0;
    int theirsShift = 0;
    bool clean = true;
    while (nextOurs < oursCount || nextTheirs < theirsCount) {
        int start = 0;
        int end = 0;
        int firstOurs = -1;
        int lastOurs = -1;
        int firstTheirs = -1;
        int lastTheirs = -1;
        for (bool grouped = false; nextOurs < oursCount || nextTheirs < theirsCount; grouped = true) {
            bool takeOurs = nextTheirs >= theirsCount ||
                            (nextOurs < oursCount && comesFirst(ours[nextOurs], theirs[nextTheirs]));
            const MergeHunk& hunk = takeOurs ? ours[nextOurs] : theirs[nextTheirs];
            if (grouped && !touches(start, end, hunk))
                break;
            if (!grouped)
                start = hunk.baseStart;
            if (!grouped || hunk.baseEnd > end)
                end = hunk.baseEnd;
            if (takeOurs) {
                firstOurs = firstOurs < 0 ? nextOurs : firstOurs;
                lastOurs = nextOurs++;
            } else {
                firstTheirs = firstTheirs < 0 ? nextTheirs : firstTheirs;
                lastTheirs = nextTheirs++;
            }
        }
        putCommonLines(output, done, start, oursShift, theirsShift);
        int oursFrom, oursTo, theirsFrom, theirsTo;
        sideRange(ours, firstOurs, lastOurs, start, end, oursShift, &oursFrom, &oursTo);
        sideRange(theirs, firstTheirs, lastTheirs, start, end, theirsShift, &theirsFrom, &theirsTo);
        if (firstTheirs < 0) {
            putOursLines(output, oursFrom, oursTo);
        } else if (firstOurs < 0) {
            putReplacement(output, theirsFrom, theirsTo, oursFrom, oursTo);
        } else if (sameLines(work, oursFrom, oursTo, theirsFrom, theirsTo)) {
            putOursLines(output, oursFrom, oursTo);
        } else if (start == end) {
            // Both added lines at one place: the file's first, as they were
            // written first, then the note's, which go on being typed.
            putReplacement(output, theirsFrom, theirsTo, oursFrom, oursFrom);
            putOursLines(output, oursFrom, oursTo);
        } else {
            clean = false;
            putOursLines(output, oursFrom, oursTo);
        }
        oursShift = oursTo - end;
        theirsShift = theirsTo - end;
        done = end;
    }
    putCommonLines(output, done, work->lines[MERGE_BASE], oursShift, theirsShift);
    return clean;
}

// A mark's line in ours and its place in it; a mark after a last line end
// belongs to the line after the last.
static void placeMark(const LineMergeWork* work, MergeOutput* output, int mark)
{
    const int* start = work->lineStart[MERGE_OURS];
    int lines = work->lines[MERGE_OURS];
    int low = 0;
    int high = lines;
    while (low < high) {
        int middle = (low + high + 1) / 2;
        if (start[middle] <= mark)
            low = middle;
        else
            high = middle - 1;
    }
    if (low == lines && lines > 0 && endLength(work, MERGE_OURS, lines - 1) == 0)
        low = lines - 1;
    int i = output->count++;
    output->line[i] = low;
    output->offset[i] = mark - start[low];
    output->mapped[i] = mark;
}

MergeResult mergeLines(LineMergeWork* work, const WCHAR* base, int baseUnits, const WCHAR* ours, int oursUnits,
                       const WCHAR* theirs, int theirsUnits, WCHAR* out, int room, int* marks, int markCount)
{
    MergeResult result = {0, true};
    MergeOutput output;
    ZeroMemory(&output, sizeof(output));
    output.work = work;
    output.out = out;
    output.room = room;
    bool worked = markCount <= MERGE_MARKS && splitLines(work, MERGE_BASE, base, baseUnits) &&
                  splitLines(work, MERGE_OURS, ours, oursUnits) && splitLines(work, MERGE_THEIRS, theirs, theirsUnits) &&
                  findHunks(work, MERGE_OURS) && findHunks(work, MERGE_THEIRS);
    if (worked) {
        for (int i = 0; i < markCount; i++)
            placeMark(work, &output, marks[i] < 0 ? 0 : marks[i] > oursUnits ? oursUnits : marks[i]);
        bool clean = putMerge(&output);
        for (int i = 0; i < output.count; i++) {
            if (output.line[i] == work->lines[MERGE_OURS])
                output.mapped[i] = output.afterOurs;
        }
        worked = !output.full;
        result.conflict = !clean;
    }
    if (!worked) {
        // Ours whole, and the marks where they were.
        result.conflict = true;
        output.used = oursUnits < room ? oursUnits : room;
        memmove(out, ours, output.used * sizeof(WCHAR));
        output.count = 0;
    }
    out[output.used] = 0;
    result.units = output.used;
    for (int i = 0; i < output.count; i++)
        marks[i] = output.mapped[i] > output.used ? output.used : output.mapped[i];
    return result;
}

static bool startsLine(const LineMergeWork* work, int keptLine, int side, int line)
{
    int length = contentLength(work, MERGE_BASE, keptLine);
    return length <= contentLength(work, side, line) &&
           memcmp(work->text[MERGE_BASE] + work->lineStart[MERGE_BASE][keptLine],
                  work->text[side] + work->lineStart[side][line], length * sizeof(WCHAR)) == 0;
}

bool linesKept(LineMergeWork* work, const WCHAR* kept, int keptUnits, const WCHAR* a, int aUnits, const WCHAR* b,
               int bUnits)
{
    if (!splitLines(work, MERGE_BASE, kept, keptUnits) || !splitLines(work, MERGE_OURS, a, aUnits) ||
        !splitLines(work, MERGE_THEIRS, b, bUnits))
        return false;
    int keptLines = work->lines[MERGE_BASE];
    int others = work->lines[MERGE_OURS] + work->lines[MERGE_THEIRS];
    if ((long long)keptLines * others > MERGE_COVER_WORK)
        return false;
    for (int line = 0; line < keptLines; line++) {
        bool found = contentLength(work, MERGE_BASE, line) == 0;
        for (int side = MERGE_OURS; side <= MERGE_THEIRS && !found; side++) {
            for (int other = 0; other < work->lines[side] && !found; other++)
                found = startsLine(work, line, side, other);
        }
        if (!found)
            return false;
    }
    return true;
}
