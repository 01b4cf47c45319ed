/*
 * Collects the benchmark's rows in file-level state and prints them as one Markdown table,
 * followed by numbered baseline descriptions and a summary of missed goals. addTimed turns sample
 * medians into text and decides each row's goal and whether it was met. printTable numbers each
 * distinct baseline description the first time it meets it, so rows that share a baseline share a
 * number.
 */
#include "table.h"

#include <stdio.h>
#include <windows.h>

#include <vector>

static std::vector<Row> rows;
static std::vector<std::string> baselines; // described once, numbered from 1
// Set during static initialization, before main runs, so beginBlock reports whole seconds since
// then.
static DWORD started = GetTickCount();

void beginBlock(const std::string& name)
{
    printf("bench: %3lu s  %s\n", (unsigned long)((GetTickCount() - started) / 1000), name.c_str());
    fflush(stdout);
}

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
    // A negative value means there is no figure. For example, 42.37 gives "42.4 us" and 1234.6
    // gives "1235 us".
    return value < 0 ? "failed" : format(value < 100 ? "%.1f us" : "%.0f us", value);
}

std::string ratioOf(double note, double baseline)
{
    // A note of 150 over a baseline of 100 gives "1.50x"; a baseline of zero or a negative note
    // gives "-".
    return baseline > 0 && note >= 0 ? format("%.2fx", note / baseline) : "-";
}

const char* yesNo(bool met)
{
    return met ? "yes" : "no";
}

void addTimed(const std::string& label, const Samples& note, const Samples& baseline, double ratioGoal,
              double microsGoal, const std::string& meaning)
{
    static const std::string marker = "; baseline: ";
    size_t split = label.find(marker);
    // The label "Paint; baseline: one brush" splits into the figure "Paint" and the description
    // "one brush". Without the marker, against stays empty and the row's baseline gets no number.
    Row row = {split == std::string::npos ? label : label.substr(0, split),
               micros(note.count() ? note.median() : -1),
               micros(baseline.count() ? baseline.median() : -1),
               ratioOf(note.median(), baseline.median()),
               "-",
               "-",
               split == std::string::npos ? "" : label.substr(split + marker.size()),
               meaning};
    // A ratio goal wins over a microseconds goal when both are given; a ratioGoal of 1.5 shows as
    // "<= 1.5x baseline".
    if (ratioGoal > 0)
        row.goal = format("<= %.3gx baseline", ratioGoal);
    else if (microsGoal > 0)
        row.goal = format("< %.0f us", microsGoal);
    // A goal with an empty sample set counts as missed, and no goal leaves "-". With a ratioGoal
    // of 2 and medians of 150 and 100, the goal is met because 150 <= 200.
    if (!note.count() || !baseline.count())
        row.met = ratioGoal > 0 || microsGoal > 0 ? "no" : "-";
    else if (ratioGoal > 0)
        row.met = yesNo(note.median() <= ratioGoal * baseline.median());
    else if (microsGoal > 0)
        row.met = yesNo(note.median() < microsGoal);
    rows.push_back(row);
}

// The baseline's number, the same for every row measured against it.
static size_t baselineNumber(const std::string& against)
{
    // Numbers are handed out in the order descriptions first appear while printing, so equal
    // descriptions get the same number.
    for (size_t i = 0; i < baselines.size(); i++)
        if (baselines[i] == against)
            return i + 1;
    baselines.push_back(against);
    return baselines.size();
}

void printTable()
{
    printf("\n| Figure | Jotlet | Baseline | Ratio | Goal | Met |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows) {
        std::string baseline = row.baseline;
        if (!row.against.empty())
            baseline += " [" + std::to_string(baselineNumber(row.against)) + "]";
        printf("| %s | %s | %s | %s | %s | %s |\n", row.figure.c_str(), row.note.c_str(), baseline.c_str(),
               row.ratio.c_str(), row.goal.c_str(), row.met.c_str());
    }
    printf("\nBaselines, each measured in the same run right beside the note's figure; the ratio is the note's "
           "median over the baseline's:\n\n");
    for (size_t i = 0; i < baselines.size(); i++)
        printf("- [%zu] %s\n", i + 1, baselines[i].c_str());

    int withGoal = 0, missed = 0;
    for (const Row& row : rows) {
        // Any met other than "-" counts as a row with a goal, so rows from addRow count by the met
        // text they set.
        withGoal += row.met != "-";
        missed += row.met == "no";
    }
    if (missed == 0) {
        printf("\nEvery one of the %d rows with a goal met it.\n", withGoal);
        return;
    }
    printf("\n%d of the %d rows with a goal missed it:\n\n", missed, withGoal);
    for (const Row& row : rows) {
        if (row.met != "no")
            continue;
        // When the ratio is "-", the comma and the ratio are dropped, leaving only the figure
        // before the goal.
        printf("- %s: %s%s%s, goal %s. %s\n", row.figure.c_str(), row.note.c_str(),
               row.ratio == "-" ? "" : ", ", row.ratio == "-" ? "" : row.ratio.c_str(), row.goal.c_str(),
               row.meaning.empty() ? "(No meaning given for this row.)" : row.meaning.c_str());
    }
}
