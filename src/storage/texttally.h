// A running count of a text's stored size: the counts that decide its
// stored form and size (textform.h), kept up to date from each change, so
// that the size of a long text is known without encoding it again.
// Counts of pieces add up as long as no piece boundary splits a surrogate pair.
#ifndef JOTLET_STORAGE_TEXTTALLY_H
#define JOTLET_STORAGE_TEXTTALLY_H

#include <windows.h>

#include "storage/tallyrecord.h"

TextTally tallyText(const WCHAR* text, int units);
void addTally(TextTally* total, const TextTally& piece, int sign);
// The stored size, zero included, of a text with this tally; head is the
// text itself, of which only its first units are read (a head that begins
// like a mark is stored as UTF-8).
int talliedSize(const TextTally& tally, const WCHAR* head, int units);

#endif
