/*
 * Compares observed steps with an expected table and shows differences as a line diff built from a
 * longest common subsequence. The log overload keeps the shell log lines whose first word is a
 * table row's first word, cuts each one to the longest row it begins with, and passes the two
 * lists to the list overload, which fails the running test with the diff.
 */
#include "sequence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

std::string sequenceDiff(const std::vector<std::string>& observed, const std::vector<std::string>& table)
{
    if (observed == table)
        return "";
    // Longest common subsequence, so that one step missing or added shows as
    // that one line and not as every line after it.
    size_t rows = table.size();
    size_t columns = observed.size();
    // common[t][o] is the length of the longest common subsequence of table[t..] and
    // observed[o..]. The last row and column stay 0.
    std::vector<std::vector<size_t>> common(rows + 1, std::vector<size_t>(columns + 1, 0));
    // Counting down with t-- > 0 visits rows-1 through 0 without the unsigned value wrapping.
    for (size_t t = rows; t-- > 0;)
        for (size_t o = columns; o-- > 0;)
            common[t][o] =
                table[t] == observed[o] ? common[t + 1][o + 1] + 1 : std::max(common[t + 1][o], common[t][o + 1]);
    std::string diff;
    size_t t = 0;
    size_t o = 0;
    while (t < rows || o < columns) {
        if (t < rows && o < columns && table[t] == observed[o]) {
            diff += "  " + table[t++] + "\n";
            o++;
        } else if (t < rows && (o == columns || common[t + 1][o] >= common[t][o + 1])) {
            diff += "- " + table[t++] + "\n";
        } else {
            diff += "+ " + observed[o++] + "\n";
        }
    }
    return diff;
}

void expectSequence(const std::vector<std::string>& observed, const std::vector<std::string>& table,
                    const std::string& label)
{
    std::string diff = sequenceDiff(observed, table);
    if (!diff.empty())
        ADD_FAILURE() << label << ": the order differs from the table (- expected only, + observed only):\n" << diff;
}

// Cuts line to the longest of prefixes it begins with; false when none.
static bool cutToPrefix(const std::string& line, const std::vector<std::string>& prefixes, std::string* step)
{
    size_t matched = 0;
    bool found = false;
    for (const std::string& prefix : prefixes) {
        // An empty prefix matches any line, and of two prefixes of equal length the later one is
        // kept.
        if (prefix.size() >= matched && line.compare(0, prefix.size(), prefix) == 0) {
            *step = prefix;
            matched = prefix.size();
            found = true;
        }
    }
    return found;
}

std::vector<std::string> shellLogSteps(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> steps;
    std::string step;
    for (int i = 0; i < shellLogCount(); i++)
        if (cutToPrefix(shellLogLine(i), prefixes, &step))
            steps.push_back(step);
    return steps;
}

static std::string firstWord(const std::string& text)
{
    // Text without a space is one word, the whole text.
    return text.substr(0, text.find(' '));
}

void expectSequence(const std::vector<std::string>& table, const std::string& label)
{
    std::vector<std::string> observed;
    for (int i = 0; i < shellLogCount(); i++) {
        std::string line = shellLogLine(i);
        bool watched = false;
        for (const std::string& row : table)
            watched = watched || firstWord(row) == firstWord(line);
        std::string step = line;
        // When no row is a prefix, step keeps the whole line, so an unexpected call shows in full.
        cutToPrefix(line, table, &step);
        if (watched)
            observed.push_back(step);
    }
    expectSequence(observed, table, label);
}
