#include "table.h"

#include <stdio.h>

#include <vector>

static std::vector<Row> rows;

void addRow(const Row& row)
{
    rows.push_back(row);
}

std::string format(const char* pattern, double value)
{
    char text[64];
    snprintf(text, sizeof(text), pattern, value);
    return text;
}

std::string micros(double value)
{
    return value < 0 ? "failed" : format(value < 100 ? "%.1f us" : "%.0f us", value);
}

std::string ratioOf(double note, double baseline)
{
    return baseline > 0 && note >= 0 ? format("%.2fx", note / baseline) : "-";
}

const char* yesNo(bool met)
{
    return met ? "yes" : "no";
}

void addTimed(const std::string& figure, const Samples& note, const Samples& baseline, double ratioGoal,
              double microsGoal)
{
    Row row = {figure,
               micros(note.count() ? note.median() : -1),
               micros(baseline.count() ? baseline.median() : -1),
               ratioOf(note.median(), baseline.median()),
               "-",
               "-"};
    if (ratioGoal > 0)
        row.goal = format("<= %.3gx baseline", ratioGoal);
    else if (microsGoal > 0)
        row.goal = format("< %.0f us", microsGoal);
    if (!note.count() || !baseline.count())
        row.met = ratioGoal > 0 || microsGoal > 0 ? "no" : "-";
    else if (ratioGoal > 0)
        row.met = yesNo(note.median() <= ratioGoal * baseline.median());
    else if (microsGoal > 0)
        row.met = yesNo(note.median() < microsGoal);
    rows.push_back(row);
}

void printTable()
{
    printf("\n| Figure | Jotlet | Baseline | Ratio | Goal | Met |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows)
        printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.note.c_str(), row.baseline.c_str(),
               row.ratio.c_str(), row.goal.c_str(), row.met.c_str());
}
