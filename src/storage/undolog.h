// The editor's undo log: the steps a user takes back and does again, in a
// fixed buffer. Each step is one change of the text: at a position, the
// units removed and the units inserted. Nothing here touches a window.
#ifndef JOTLET_STORAGE_UNDOLOG_H
#define JOTLET_STORAGE_UNDOLOG_H

// The most steps the log keeps; the oldest goes first.
#define UNDO_STEPS 100
// The units of removed and inserted text the steps keep together; the
// oldest steps go first to make room. Any one change fits: it removes at
// most a whole text and inserts at most another (32,767 units each).
#define UNDO_TEXT_UNITS 65536

// What made a change, as the editor saw it.
enum UndoInput {
    UNDO_OTHER,  // paste, cut, clear, drop, a whole new text: a step of its own
    UNDO_TYPING, // a typed character, an input method's character
    UNDO_BACKSPACE,
    UNDO_DELETE,
};

// Where two texts differ: after position units in common, removed units of
// the old text gave way to inserted units of the new.
struct TextChange {
    int position;
    int removed;
    int inserted;
};

struct UndoStep {
    int position;
    int removed;
    int inserted;
    // Where the removed units lie in the log's text; the inserted follow them.
    int textStart;
    int input;
    // Further changes of the same kind may still join the step.
    bool open;
};

struct UndoLog {
    UndoStep steps[UNDO_STEPS];
    int count;
    // Steps before this one are done; from it on they can be done again.
    int applied;
    int textUsed;
    wchar_t text[UNDO_TEXT_UNITS];
};

// The change from before to after, found from the common head and tail.
// caret, the caret's place in after (or -1), says where the change ended
// where a repeated letter makes several places possible. A change never
// starts or ends between the two halves of a surrogate pair.
TextChange findChange(const wchar_t* before, int beforeUnits, const wchar_t* after, int afterUnits, int caret);

// Whether a change made by input, inserting these units, belongs to the
// step last: a typing run goes on at its end up to the first white space
// after other characters, or a line break; Backspace and Delete runs go
// on where they stopped.
bool joinsStep(const UndoStep& last, const wchar_t* lastInserted, const TextChange& change, int input,
               const wchar_t* inserted);

void clearUndoLog(UndoLog* log);
// Records a change whose removed and inserted units are given: what could
// be done again is dropped first. False when the change was too large for
// the log, which is then empty.
bool recordChange(UndoLog* log, const TextChange& change, int input, const wchar_t* removed, const wchar_t* inserted);
// No later change joins the last step.
void closeUndoStep(UndoLog* log);
// The step an undo or a redo would take, or null.
const UndoStep* stepToUndo(const UndoLog* log);
const UndoStep* stepToRedo(const UndoLog* log);
void markUndone(UndoLog* log);
void markRedone(UndoLog* log);
const wchar_t* removedText(const UndoLog* log, const UndoStep& step);
const wchar_t* insertedText(const UndoLog* log, const UndoStep& step);

#endif
