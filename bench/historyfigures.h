// Earlier texts: what the snapshots and the menu's list cost the note.
#ifndef JOTLET_BENCH_HISTORYFIGURES_H
#define JOTLET_BENCH_HISTORYFIGURES_H

#include <windows.h>

#include <string>

#include "timing.h"

struct HistoryFigures {
    Samples snapshotTick;    // the run's first changing autosave tick: a snapshot, then the save
    Samples plainTick;       // the next changing tick of the same run: the save alone
    Samples refreshNone;     // "@JotletSnapToEdge", menu closed, no earlier texts
    Samples refreshMany;     // the same with the history folder holding many
    Samples popupNone;       // the menu popped up, no earlier texts
    Samples popupMany;       // the same with the history folder holding many
};

// Files named like snapshots, count of them spread over as many hours back.
void fillHistory(const std::string& historyFolder, int count);
void emptyHistory(const std::string& historyFolder);

// The menu figures with none and then count files in the history folder; the
// running note is given and stays running.
void menuHistoryFigures(HWND note, const std::string& historyFolder, int files, int count, HistoryFigures* figures);
// The tick figures of a text of textSize bytes: the note is stopped and
// started for each sample, so that each run's first changing save takes its
// snapshot. Returns the note that runs at the end (null when it did not).
HWND tickHistoryFigures(HWND note, int textSize, int count, HistoryFigures* figures);

#endif
