#include "storage/undolog.h"

#include <string.h>

#define IDEOGRAPHIC_SPACE 0x3000
#define NO_BREAK_SPACE 0x00A0

static bool isHighSurrogate(wchar_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

static bool isLowSurrogate(wchar_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

static bool isLineBreak(wchar_t unit)
{
    return unit == '\r' || unit == '\n';
}

static bool isWhiteSpace(wchar_t unit)
{
    return unit == ' ' || unit == '\t' || unit == IDEOGRAPHIC_SPACE || unit == NO_BREAK_SPACE || isLineBreak(unit);
}

// Texts are compared a block of units at a time where they can be: the
// whole text is compared on every key, and this keeps typing in a long
// memo as quick as in a short one.
#define BLOCK_UNITS 4

static bool sameBlock(const wchar_t* a, const wchar_t* b)
{
    unsigned long long first;
    unsigned long long second;
    memcpy(&first, a, sizeof(first));
    memcpy(&second, b, sizeof(second));
    return first == second;
}

// The tail is found first, and never reaches before the caret: a letter
// typed into a run of the same letter is then found where it was typed,
// so that the typing run it belongs to goes on.
TextChange findChange(const wchar_t* before, int beforeUnits, const wchar_t* after, int afterUnits, int caret)
{
    int shorter = beforeUnits < afterUnits ? beforeUnits : afterUnits;
    int tailLimit = shorter;
    if (caret >= 0 && caret <= afterUnits && afterUnits - caret < tailLimit)
        tailLimit = afterUnits - caret;
    int tail = 0;
    while (tail + BLOCK_UNITS <= tailLimit &&
           sameBlock(before + beforeUnits - tail - BLOCK_UNITS, after + afterUnits - tail - BLOCK_UNITS))
        tail += BLOCK_UNITS;
    while (tail < tailLimit && before[beforeUnits - 1 - tail] == after[afterUnits - 1 - tail])
        tail++;
    int head = 0;
    while (head + BLOCK_UNITS <= shorter - tail && sameBlock(before + head, after + head))
        head += BLOCK_UNITS;
    while (head < shorter - tail && before[head] == after[head])
        head++;
    TextChange change = {head, beforeUnits - head - tail, afterUnits - head - tail};
    if (change.removed == 0 && change.inserted == 0)
        return change;
    // A pair the old text holds, or that replaced text makes, is never cut
    // at the change's start or end. The second half typed after a lone
    // first one cuts nothing: the typing run keeps the two together.
    if (head > 0 && isHighSurrogate(before[head - 1]) &&
        ((head < beforeUnits && isLowSurrogate(before[head])) ||
         (change.removed > 0 && head < afterUnits && isLowSurrogate(after[head])))) {
        change.position--;
        change.removed++;
        change.inserted++;
    }
    int beforeEnd = change.position + change.removed;
    int afterEnd = change.position + change.inserted;
    if (tail > 0 && change.removed > 0 && isLowSurrogate(before[beforeEnd]) &&
        (isHighSurrogate(before[beforeEnd - 1]) || (change.inserted > 0 && isHighSurrogate(after[afterEnd - 1])))) {
        change.removed++;
        change.inserted++;
    }
    return change;
}

bool joinsStep(const UndoStep& last, const wchar_t* lastInserted, const TextChange& change, int input,
               const wchar_t* inserted)
{
    if (!last.open || last.input != input)
        return false;
    switch (input) {
    case UNDO_TYPING: {
        if (change.removed != 0 || change.inserted == 0 || last.inserted == 0 ||
            change.position != last.position + last.inserted)
            return false;
        wchar_t end = lastInserted[last.inserted - 1];
        return !isLineBreak(end) && !(isWhiteSpace(end) && !isWhiteSpace(inserted[0]));
    }
    case UNDO_BACKSPACE:
        return change.inserted == 0 && last.inserted == 0 && change.position + change.removed == last.position;
    case UNDO_DELETE:
        return change.inserted == 0 && last.inserted == 0 && change.position == last.position;
    default:
        return false;
    }
}

void clearUndoLog(UndoLog* log)
{
    log->count = 0;
    log->applied = 0;
    log->textUsed = 0;
}

static int stepUnits(const UndoStep& step)
{
    return step.removed + step.inserted;
}

static void dropOldestStep(UndoLog* log)
{
    int units = stepUnits(log->steps[0]);
    memmove(log->text, log->text + units, (log->textUsed - units) * sizeof(wchar_t));
    log->textUsed -= units;
    memmove(log->steps, log->steps + 1, (log->count - 1) * sizeof(UndoStep));
    log->count--;
    log->applied--;
    for (int i = 0; i < log->count; i++)
        log->steps[i].textStart -= units;
}

// Drops the oldest steps until units more fit, keeping the last step where
// asked: false when they do not fit even so.
static bool makeRoom(UndoLog* log, int units, bool keepLast)
{
    int least = keepLast ? 1 : 0;
    while ((!keepLast && log->count >= UNDO_STEPS) || log->textUsed + units > UNDO_TEXT_UNITS) {
        if (log->count <= least)
            return false;
        dropOldestStep(log);
    }
    return true;
}

static void appendText(UndoLog* log, const wchar_t* units, int count)
{
    memcpy(log->text + log->textUsed, units, count * sizeof(wchar_t));
    log->textUsed += count;
}

// The last step lies at the end of the log's text, with what can be done
// again dropped.
static void joinLastStep(UndoLog* log, const TextChange& change, const wchar_t* removed, const wchar_t* inserted)
{
    UndoStep& last = log->steps[log->count - 1];
    if (change.inserted > 0) {
        appendText(log, inserted, change.inserted);
        last.inserted += change.inserted;
        return;
    }
    if (change.position == last.position) {
        appendText(log, removed, change.removed);
        last.removed += change.removed;
        return;
    }
    // Backspace: the new units come before those already removed.
    wchar_t* start = log->text + last.textStart;
    memmove(start + change.removed, start, last.removed * sizeof(wchar_t));
    memcpy(start, removed, change.removed * sizeof(wchar_t));
    log->textUsed += change.removed;
    last.removed += change.removed;
    last.position = change.position;
}

bool recordChange(UndoLog* log, const TextChange& change, int input, const wchar_t* removed, const wchar_t* inserted)
{
    log->count = log->applied;
    log->textUsed = log->count > 0 ? log->steps[log->count - 1].textStart + stepUnits(log->steps[log->count - 1]) : 0;
    int units = change.removed + change.inserted;
    if (log->count > 0) {
        const UndoStep& last = log->steps[log->count - 1];
        if (joinsStep(last, insertedText(log, last), change, input, inserted) && makeRoom(log, units, true)) {
            joinLastStep(log, change, removed, inserted);
            return true;
        }
    }
    closeUndoStep(log);
    if (units > UNDO_TEXT_UNITS || !makeRoom(log, units, false)) {
        clearUndoLog(log);
        return false;
    }
    UndoStep& step = log->steps[log->count];
    step.position = change.position;
    step.removed = change.removed;
    step.inserted = change.inserted;
    step.textStart = log->textUsed;
    step.input = input;
    // A paste, a cut and the like stand alone.
    step.open = input != UNDO_OTHER;
    appendText(log, removed, change.removed);
    appendText(log, inserted, change.inserted);
    log->count++;
    log->applied = log->count;
    return true;
}

void closeUndoStep(UndoLog* log)
{
    if (log->applied > 0)
        log->steps[log->applied - 1].open = false;
}

const UndoStep* stepToUndo(const UndoLog* log)
{
    return log->applied > 0 ? &log->steps[log->applied - 1] : 0;
}

const UndoStep* stepToRedo(const UndoLog* log)
{
    return log->applied < log->count ? &log->steps[log->applied] : 0;
}

void markUndone(UndoLog* log)
{
    if (log->applied > 0)
        log->applied--;
}

void markRedone(UndoLog* log)
{
    if (log->applied < log->count)
        log->applied++;
}

const wchar_t* removedText(const UndoLog* log, const UndoStep& step)
{
    return log->text + step.textStart;
}

const wchar_t* insertedText(const UndoLog* log, const UndoStep& step)
{
    return log->text + step.textStart + step.removed;
}
