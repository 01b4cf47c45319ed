// The benchmark's one table. Each block of figures announces itself with
// beginBlock (a line of progress) and adds its rows here, in the order they
// are to be printed; main prints the table at the end, with each baseline
// explained once under it and a summary of the goals missed. A new block is
// a function that calls beginBlock, measures, and calls addTimed or addRow.
#ifndef JOTLET_BENCH_TABLE_H
#define JOTLET_BENCH_TABLE_H

#include <string>

#include "timing.h"

// A row: a short label, the note's figure, the baseline's figure, their
// ratio, the goal and whether it was met ("yes", "no" or "-"); against
// describes the baseline (told once under the table, the row shows its
// number) and meaning says in one line what a missed goal means for a user.
struct Row {
    std::string figure, note, baseline, ratio, goal, met;
    std::string against = "", meaning = "";
};

void beginBlock(const std::string& name);
void addRow(const Row& row);
// A timed figure against its baseline (medians); a goal as a limit on the
// ratio (ratioGoal > 0), or on the figure itself in microseconds
// (microsGoal > 0), or none. A label of the form "figure; baseline: what"
// gives the baseline's description after "; baseline: ".
void addTimed(const std::string& label, const Samples& note, const Samples& baseline, double ratioGoal,
              double microsGoal, const std::string& meaning = "");
void printTable();

std::string format(const char* pattern, double value);
std::string micros(double value);
std::string ratioOf(double note, double baseline);
const char* yesNo(bool met);

#endif
