// The three-way merge of lines that two notes on one file go through: two
// texts of 32 KB, each changed at both ends against the text they started
// from, merged as the autosave tick merges them.
#ifndef JOTLET_BENCH_MERGEFIGURES_H
#define JOTLET_BENCH_MERGEFIGURES_H

#include "timing.h"

struct MergeFigures {
    Samples merge;
    // Less than any merge does: each of the three texts read once (copied).
    Samples baseline;
    // The merge took both sides' changes without a conflict, as it should.
    bool clean;
    int units; // of each text
};
MergeFigures mergeFigures(int count);

#endif
