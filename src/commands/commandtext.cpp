/*
 * Parses the command texts that reach the note: each starts with "@" and a note's name, then a
 * command name and, for a prefix command, one separator and a value. Names compare with only ASCII
 * letters folded to upper case, and numbers parse as saturating 32-bit decimals.
 */
#include "commands/commandtext.h"

#include <limits.h>
#include <string.h>

static char foldCase(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

bool startsWithIgnoringCase(const char* text, const char* name)
{
    // A shorter text stops at its terminating zero, which differs from any remaining name
    // character, so nothing past either string is read.
    for (; *name; text++, name++) {
        if (foldCase(*text) != foldCase(*name))
            return false;
    }
    return true;
}

bool equalsIgnoringCase(const char* text, const char* name)
{
    // Reading text at strlen(name) is in bounds only because the whole name just matched.
    return startsWithIgnoringCase(text, name) && text[strlen(name)] == 0;
}

const char* commandAfterName(const char* text, const char* name)
{
    if (!text || text[0] != '@' || !startsWithIgnoringCase(text + 1, name))
        return 0;
    return text + 1 + strlen(name);
}

bool commandMatches(const char* command, const char* name, MatchKind kind)
{
    return kind == MATCH_WHOLE ? equalsIgnoringCase(command, name) : startsWithIgnoringCase(command, name);
}

const char* commandValue(const char* command, const char* name)
{
    size_t length = strlen(name);
    if (command[length] == 0)
        return 0;
    return command + length + 1;
}

static bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int readCommandInteger(const char* value)
{
    while (isSpace(*value))
        value++;
    bool negative = false;
    if (*value == '+' || *value == '-')
        negative = *value++ == '-';
    long long magnitude = 0;
    // A negative value may reach 2147483648, so "-99999999999" clamps there and negates to
    // INT_MIN; clamping after every digit keeps magnitude from overflowing.
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    for (; *value >= '0' && *value <= '9'; value++) {
        magnitude = magnitude * 10 + (*value - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    return (int)(negative ? -magnitude : magnitude);
}
