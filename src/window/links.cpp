#include "window/links.h"

#include <shellapi.h>
#include <string.h>

#include "storage/records.h"
#include "window/editordefault.h"
#include "window/undorecord.h"

#define NO_LINK 0

struct Scheme {
    const WCHAR* prefix;
    int units;
    // What goes before the address when it is opened: a www. address is a
    // web address, never a file of that name.
    const WCHAR* opened;
};

static const Scheme schemes[] = {
    {L"http://", 7, L""},
    {L"https://", 8, L""},
    {L"www.", 4, L"http://"},
    {L"mailto:", 7, L""},
};

#define SCHEME_COUNT ((int)(sizeof(schemes) / sizeof(schemes[0])))

static WCHAR lowerAscii(WCHAR unit)
{
    return unit >= 'A' && unit <= 'Z' ? (WCHAR)(unit + ('a' - 'A')) : unit;
}

// White space, control characters and the quote marks and angle brackets
// that set an address off never belong to it.
static bool endsAddress(WCHAR unit)
{
    return unit <= ' ' || unit == '"' || unit == '<' || unit == '>' || unit == 0x7F || unit == 0xA0 || unit == 0x3000;
}

// Where an address may begin: at the start or after one of these.
static bool opensAddress(WCHAR unit)
{
    return endsAddress(unit) || unit == '(' || unit == '[' || unit == '{' || unit == '\'';
}

static bool isTrailingPunctuation(WCHAR unit)
{
    return unit == '.' || unit == ',' || unit == ';' || unit == ':' || unit == '!' || unit == '?' || unit == '\'' ||
        unit == ')' || unit == ']' || unit == '}';
}

static int schemeAt(const WCHAR* text, int units, int at)
{
    for (int s = 0; s < SCHEME_COUNT; s++) {
        if (at + schemes[s].units > units)
            continue;
        int i = 0;
        while (i < schemes[s].units && lowerAscii(text[at + i]) == schemes[s].prefix[i])
            i++;
        if (i == schemes[s].units)
            return s;
    }
    return -1;
}

static int countOf(const WCHAR* text, int from, int to, WCHAR unit)
{
    int count = 0;
    for (int i = from; i < to; i++)
        count += text[i] == unit;
    return count;
}

// The address that holds the unit at at: its length (NO_LINK where there is
// none), its start and its scheme. It ends before white space and before
// the punctuation that ends a sentence; a closing bracket stays where the
// address opened one.
static int linkAround(const WCHAR* text, int units, int at, int* start, int* scheme)
{
    if (at < 0 || at >= units || endsAddress(text[at]))
        return NO_LINK;
    int begin = at;
    while (begin > 0 && !endsAddress(text[begin - 1]))
        begin--;
    int end = at;
    while (end < units && !endsAddress(text[end]))
        end++;
    // The address begins at a scheme that follows the start of the word or
    // an opening bracket: "xhttp://" is no address.
    for (int from = begin; from < end; from++) {
        if (from > begin && !opensAddress(text[from - 1]))
            continue;
        int found = schemeAt(text, units, from);
        if (found < 0)
            continue;
        int last = end;
        while (last > from && isTrailingPunctuation(text[last - 1])) {
            WCHAR unit = text[last - 1];
            bool paired = (unit == ')' && countOf(text, from, last, '(') >= countOf(text, from, last, ')')) ||
                (unit == ']' && countOf(text, from, last, '[') >= countOf(text, from, last, ']'));
            if (paired)
                break;
            last--;
        }
        // Something must follow the scheme, and the unit pointed at must lie
        // within the address.
        if (last - from <= schemes[found].units || at < from || at >= last)
            return NO_LINK;
        *start = from;
        *scheme = found;
        return last - from;
    }
    return NO_LINK;
}

// The unit under the point, where the point lies on one: -1 elsewhere
// (past a line's end, below the text).
static int unitAt(HWND editor, POINT at, const WCHAR* text, int units)
{
    LRESULT nearest = passOn(editor, EM_CHARFROMPOS, 0, MAKELPARAM(at.x, at.y));
    int index = LOWORD(nearest);
    HDC dc = GetDC(editor);
    HGDIOBJ previous = SelectObject(dc, (HGDIOBJ)passOn(editor, WM_GETFONT, 0, 0));
    int found = -1;
    for (int candidate = index; candidate >= index - 1 && found < 0; candidate--) {
        if (candidate < 0 || candidate >= units || text[candidate] == '\r' || text[candidate] == '\n')
            continue;
        LRESULT place = passOn(editor, EM_POSFROMCHAR, candidate, 0);
        SIZE size = {0, 0};
        GetTextExtentPoint32W(dc, text + candidate, 1, &size);
        int x = (short)LOWORD(place);
        int y = (short)HIWORD(place);
        if (place != -1 && at.x >= x && at.x < x + size.cx && at.y >= y && at.y < y + size.cy)
            found = candidate;
    }
    SelectObject(dc, previous);
    ReleaseDC(editor, dc);
    return found;
}

static bool ctrlAlone()
{
    return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
}

static int linkAtPoint(HWND editor, POINT at, int* start, int* scheme)
{
    if (!plugin.unicodeEditor)
        return NO_LINK;
    syncLoggedText();
    const WCHAR* text = loggedText();
    int units = plugin.undoTextUnits;
    return linkAround(text, units, unitAt(editor, at, text, units), start, scheme);
}

bool ctrlOverLink(HWND editor, POINT at)
{
    int start = 0;
    int scheme = 0;
    return ctrlAlone() && linkAtPoint(editor, at, &start, &scheme) != NO_LINK;
}

bool openLinkAt(HWND editor, POINT at)
{
    int start = 0;
    int scheme = 0;
    int units = linkAtPoint(editor, at, &start, &scheme);
    if (units == NO_LINK)
        return false;
    // Built in wideText, which the text itself does not lie in.
    WCHAR* address = plugin.wideText;
    int prefix = lstrlenW(schemes[scheme].opened);
    if (prefix + units >= TEXT_BUFFER_SIZE)
        return false;
    memcpy(address, schemes[scheme].opened, prefix * sizeof(WCHAR));
    memcpy(address + prefix, loggedText() + start, units * sizeof(WCHAR));
    address[prefix + units] = 0;
    ShellExecuteW(plugin.noteWnd, L"open", address, NULL, NULL, SW_SHOWNORMAL);
    return true;
}

static bool pointerOver(HWND editor, POINT* at)
{
    return GetCursorPos(at) && WindowFromPoint(*at) == editor;
}

void dropLinkPointer(HWND editor)
{
    POINT at;
    if (pointerOver(editor, &at))
        SetCursor(LoadCursor(NULL, IDC_IBEAM));
}

bool showLinkPointer(HWND editor)
{
    POINT at;
    if (!ctrlAlone() || !pointerOver(editor, &at))
        return false;
    ScreenToClient(editor, &at);
    if (!ctrlOverLink(editor, at))
        return false;
    SetCursor(LoadCursor(NULL, IDC_HAND));
    return true;
}
