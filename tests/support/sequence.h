// Orders checked against a table, as Wine's message-sequence tests do: the
// observed steps and the expected ones side by side, and on a difference the
// whole diff in the failure message rather than the first index that was off.
#ifndef JOTLET_TESTS_SEQUENCE_H
#define JOTLET_TESTS_SEQUENCE_H

#include <string>
#include <vector>

// Fails the running test, naming label, unless observed is table step for
// step; the message lists both as a diff ("  " both, "- " expected only,
// "+ " observed only).
void expectSequence(const std::vector<std::string>& observed, const std::vector<std::string>& table,
                    const std::string& label);
// The same for the shell's log. The table's steps are log lines or their
// beginnings; the calls they name (their first words) are watched: each log
// line of a watched call is one observed step, cut to the longest step of the
// table it begins with, or whole when it begins with none (so a call the
// table does not expect shows in full).
void expectSequence(const std::vector<std::string>& table, const std::string& label);

// The lines of the shell's log that begin with one of prefixes, each cut to
// the longest prefix it begins with.
std::vector<std::string> shellLogSteps(const std::vector<std::string>& prefixes);

// The diff expectSequence prints ("" when the two are equal).
std::string sequenceDiff(const std::vector<std::string>& observed, const std::vector<std::string>& table);

#endif
