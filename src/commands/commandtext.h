// Reading command texts: prefix, name matching, separator and values. No
// Windows header here, so the reader also builds natively for fuzzing.
#ifndef JOTLET_COMMANDS_COMMANDTEXT_H
#define JOTLET_COMMANDS_COMMANDTEXT_H

// The default note's name in its commands (a named copy has its own).
#define COMMAND_NAME "Jotlet"
#define COMMAND_PREFIX "@" COMMAND_NAME

enum MatchKind { MATCH_WHOLE, MATCH_PREFIX };

// Letters A-Z and a-z compare equal; every other character must match.
bool equalsIgnoringCase(const char* text, const char* name);
bool startsWithIgnoringCase(const char* text, const char* name);

// The command after "@" + name (letter case aside), or null when the text
// does not begin with it: a note's own prefix.
const char* commandAfterName(const char* text, const char* name);

// Whether a command (the text after the prefix) selects the row of name.
bool commandMatches(const char* command, const char* name, MatchKind kind);

// Where a prefix row's value begins: after the name and exactly one separator
// character, whatever it is. Null when the text ends right after the name,
// so that nothing beyond the terminating zero is ever read.
const char* commandValue(const char* command, const char* name);

// Decimal integer: leading white space, an optional sign, digits up to the
// first non-digit. No digits give 0; values beyond 32 bits saturate at the
// nearest 32-bit limit.
int readCommandInteger(const char* value);

#endif
