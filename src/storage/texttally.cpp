#include "storage/texttally.h"

#include "storage/textform.h"

#define PIECE_UNITS 256
// An ANSI character takes at most two bytes.
#define PIECE_BYTES (2 * PIECE_UNITS)
// What the code page gives for a character it lacks; no byte of another
// character is one, not even the second of a double-byte character.
#define MISSING_MARK '?'

// A character the code page lacks comes out as the mark; any other mark
// in the bytes was a mark in the text.
static void tallyPiece(const WCHAR* text, int units, TextTally* tally)
{
    char bytes[PIECE_BYTES];
    int got = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, bytes, sizeof(bytes), "?", NULL);
    if (!got && GetLastError() == ERROR_INVALID_FLAGS)
        got = WideCharToMultiByte(CP_ACP, 0, text, units, bytes, sizeof(bytes), "?", NULL);
    int marks = 0;
    for (int i = 0; i < got; i++)
        marks += bytes[i] == MISSING_MARK;
    for (int i = 0; i < units; i++)
        marks -= text[i] == MISSING_MARK;
    tally->ansiBytes += got;
    tally->missing += marks;
    tally->utf8Bytes += WideCharToMultiByte(CP_UTF8, 0, text, units, NULL, 0, NULL, NULL);
}

TextTally tallyText(const WCHAR* text, int units)
{
    TextTally tally = {0, 0, 0};
    for (int done = 0; done < units;) {
        int step = units - done < PIECE_UNITS ? units - done : PIECE_UNITS;
        // A piece never ends between the halves of a pair.
        if (done + step < units && IS_HIGH_SURROGATE(text[done + step - 1]) && IS_LOW_SURROGATE(text[done + step]))
            step--;
        tallyPiece(text + done, step, &tally);
        done += step;
    }
    return tally;
}

void addTally(TextTally* total, const TextTally& piece, int sign)
{
    total->ansiBytes += sign * piece.ansiBytes;
    total->missing += sign * piece.missing;
    total->utf8Bytes += sign * piece.utf8Bytes;
}

int talliedSize(const TextTally& tally, const WCHAR* head, int units)
{
    if (storesPlainUtf8(head, units))
        return tally.utf8Bytes + 1;
    if (tally.missing == 0) {
        char bytes[2 * UTF8_MARK_SIZE];
        bool exact = true;
        int headBytes = ansiBytes(head, units < UTF8_MARK_SIZE ? units : UTF8_MARK_SIZE, bytes, sizeof(bytes), &exact);
        if (!startsLikeAMark(bytes, headBytes))
            return tally.ansiBytes + 1;
    }
    return UTF8_MARK_SIZE + tally.utf8Bytes + 1;
}
