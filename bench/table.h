// The benchmark's one table. Each block of figures adds its rows here, in the
// order they are to be printed; main prints the table at the end. A new block
// is a function that measures and calls addTimed or addRow.
#ifndef JOTLET_BENCH_TABLE_H
#define JOTLET_BENCH_TABLE_H

#include <string>

#include "timing.h"

struct Row {
    std::string figure, note, baseline, ratio, goal, met;
};

void addRow(const Row& row);
// A timed figure against its baseline (medians); a goal as a limit on the
// ratio (ratioGoal > 0), or on the figure itself in microseconds
// (microsGoal > 0), or none.
void addTimed(const std::string& figure, const Samples& note, const Samples& baseline, double ratioGoal,
              double microsGoal);
void printTable();

std::string format(const char* pattern, double value);
std::string micros(double value);
std::string ratioOf(double note, double baseline);
const char* yesNo(bool met);

#endif
