/*
 * Finds a needle in UTF-16 text from a start place, down or up, wrapping round once, with or
 * without case. findText clamps from and picks the ranges, scan tries each start place by its
 * first unit, and foundAt checks the rest.
 */
#include "window/textsearch.h"

#define FIRST_NON_ASCII 0x80

// ASCII is folded here; other letters by the system, as the dialog's own
// language would.
static WCHAR folded(WCHAR unit)
{
    if (unit < FIRST_NON_ASCII)
        return unit >= 'A' && unit <= 'Z' ? (WCHAR)(unit + ('a' - 'A')) : unit;
    return (WCHAR)(UINT_PTR)CharLowerW((LPWSTR)(UINT_PTR)unit);
}

bool foundAt(const WCHAR* text, int units, int at, const WCHAR* what, int whatUnits, bool matchCase)
{
    if (at < 0 || whatUnits <= 0 || at + whatUnits > units)
        return false;
    for (int i = 0; i < whatUnits; i++) {
        WCHAR unit = text[at + i];
        if (unit != what[i] && (matchCase || folded(unit) != folded(what[i])))
            return false;
    }
    return true;
}

// The places from first to last, in that order (last may lie before first).
static int scan(const WCHAR* text, int units, int first, int last, const WCHAR* what, int whatUnits, bool matchCase)
{
    int step = first <= last ? 1 : -1;
    WCHAR lead = matchCase ? what[0] : folded(what[0]);
    // Stepping on to last + step lets one loop go either way; first and last are both tried.
    for (int at = first; at != last + step; at += step) {
        WCHAR unit = text[at];
        if (unit != lead && (matchCase || folded(unit) != lead))
            continue;
        if (foundAt(text, units, at, what, whatUnits, matchCase))
            return at;
    }
    return -1;
}

int findText(const WCHAR* text, int units, int from, const WCHAR* what, int whatUnits, bool down, bool matchCase)
{
    // The last start where the whole needle still fits; e.g. units 10, whatUnits 3 give 7.
    int lastStart = units - whatUnits;
    if (whatUnits <= 0 || lastStart < 0)
        return -1;
    if (from < 0)
        from = 0;
    if (from > units)
        from = units;
    int found = -1;
    if (down) {
        if (from <= lastStart)
            found = scan(text, units, from, lastStart, what, whatUnits, matchCase);
        if (found < 0 && from > 0)
            found = scan(text, units, 0, from - 1 < lastStart ? from - 1 : lastStart, what, whatUnits, matchCase);
        return found;
    }
    int before = from - 1 < lastStart ? from - 1 : lastStart;
    if (before >= 0)
        found = scan(text, units, before, 0, what, whatUnits, matchCase);
    // Up scans before down to 0, then wraps from lastStart down to before + 1.
    if (found < 0 && before < lastStart)
        found = scan(text, units, lastStart, before + 1, what, whatUnits, matchCase);
    return found;
}
