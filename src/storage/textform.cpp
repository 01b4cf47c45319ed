#include "storage/textform.h"

#include <string.h>

#include "storage/records.h"

// An ANSI character takes at most two bytes in the code pages Windows uses
// as ANSI code pages.
#define COMPARE_UNITS 256
#define COMPARE_BYTES (2 * COMPARE_UNITS)

// Whether the ANSI bytes of a text come back as the same text; in pieces,
// so no second buffer of the text's size is needed.
static bool comesBackTheSame(const WCHAR* text, int units)
{
    char bytes[COMPARE_BYTES];
    WCHAR back[COMPARE_UNITS];
    for (int done = 0; done < units; done += COMPARE_UNITS) {
        int step = units - done < COMPARE_UNITS ? units - done : COMPARE_UNITS;
        int got = WideCharToMultiByte(CP_ACP, 0, text + done, step, bytes, sizeof(bytes), NULL, NULL);
        if (!got || MultiByteToWideChar(CP_ACP, 0, bytes, got, back, COMPARE_UNITS) != step ||
            memcmp(back, text + done, step * sizeof(WCHAR)) != 0)
            return false;
    }
    return true;
}

// WC_NO_BEST_FIT_CHARS: a character the code page lacks is reported instead
// of being replaced by a look-alike (Ā by A) that would change the text
// unnoticed. Systems older than the flag (Windows 9x) refuse it: there the
// bytes are made without it and turned back to see whether they hold the
// text.
int ansiBytes(const WCHAR* text, int units, char* out, int size, bool* exact)
{
    *exact = true;
    if (units == 0)
        return 0;
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, units, out, size, NULL, &usedDefault);
    if (!bytes && GetLastError() == ERROR_INVALID_FLAGS) {
        bytes = WideCharToMultiByte(CP_ACP, 0, text, units, out, size, NULL, &usedDefault);
        usedDefault = usedDefault || !comesBackTheSame(text, units);
    }
    *exact = bytes > 0 && !usedDefault;
    return bytes;
}

bool startsLikeAMark(const char* bytes, int length)
{
    return (length >= UTF8_MARK_SIZE && memcmp(bytes, UTF8_MARK, UTF8_MARK_SIZE) == 0) ||
        (length >= UTF16_MARK_SIZE &&
         (memcmp(bytes, UTF16LE_MARK, UTF16_MARK_SIZE) == 0 || memcmp(bytes, UTF16BE_MARK, UTF16_MARK_SIZE) == 0));
}

// ANSI bytes that begin like a mark would be read back as another form.
static bool ansiStartsLikeAMark(const WCHAR* text, int units)
{
    char head[2 * UTF8_MARK_SIZE];
    bool exact = true;
    int bytes = ansiBytes(text, units < UTF8_MARK_SIZE ? units : UTF8_MARK_SIZE, head, sizeof(head), &exact);
    return startsLikeAMark(head, bytes);
}

static int utf8Bytes(const WCHAR* text, int units, char* out, int size)
{
    return units ? WideCharToMultiByte(CP_UTF8, 0, text, units, out, size, NULL, NULL) : 0;
}

bool isPlainUtf8(const char* bytes, int length)
{
    bool beyondAscii = false;
    for (int i = 0; i < length && !beyondAscii; i++)
        beyondAscii = (unsigned char)bytes[i] >= 0x80;
    if (!beyondAscii || startsLikeAMark(bytes, length))
        return false;
    // Systems without the check (before Windows 2000) read the file as ANSI.
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, length, NULL, 0) > 0;
}

#define BYTE_ORDER_MARK 0xFEFF

// Plain UTF-8 would be read back with a mark where the text begins with the
// mark's character.
bool storesPlainUtf8(const WCHAR* text, int units)
{
    return plugin.plainUtf8 && !(units > 0 && text[0] == BYTE_ORDER_MARK);
}

static int plainUtf8Form(const WCHAR* text, int units, char* out, int size)
{
    int bytes = utf8Bytes(text, units, out, size - 1);
    if (units && !bytes)
        return -1;
    out[bytes] = 0;
    return bytes + 1;
}

int storedForm(const WCHAR* text, int units, char* out, int size)
{
    if (size < 1)
        return -1;
    if (storesPlainUtf8(text, units))
        return plainUtf8Form(text, units, out, size);
    bool exact = true;
    int bytes = ansiBytes(text, units, out, size - 1, &exact);
    // A text that does not fit as ANSI does not fit as UTF-8 either: no
    // character takes fewer bytes there.
    if (units && !bytes)
        return -1;
    if (exact && !startsLikeAMark(out, bytes)) {
        out[bytes] = 0;
        return bytes + 1;
    }
    if (size < UTF8_MARK_SIZE + 1)
        return -1;
    memcpy(out, UTF8_MARK, UTF8_MARK_SIZE);
    bytes = utf8Bytes(text, units, out + UTF8_MARK_SIZE, size - UTF8_MARK_SIZE - 1);
    if (!bytes)
        return -1;
    out[UTF8_MARK_SIZE + bytes] = 0;
    return UTF8_MARK_SIZE + bytes + 1;
}

int storedSize(const WCHAR* text, int units)
{
    if (storesPlainUtf8(text, units))
        return utf8Bytes(text, units, NULL, 0) + 1;
    bool exact = true;
    int bytes = ansiBytes(text, units, NULL, 0, &exact);
    if (exact && !ansiStartsLikeAMark(text, units))
        return bytes + 1;
    return UTF8_MARK_SIZE + utf8Bytes(text, units, NULL, 0) + 1;
}

// A longer start never takes fewer bytes, so the search may halve.
int fittingUnits(const WCHAR* text, int units, int size)
{
    if (storedSize(text, units) <= size)
        return units;
    int fits = 0;
    int tooLong = units;
    while (tooLong - fits > 1) {
        int middle = fits + (tooLong - fits) / 2;
        if (storedSize(text, middle) <= size)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && IS_HIGH_SURROGATE(text[fits - 1]) && IS_LOW_SURROGATE(text[fits]))
        fits--;
    return fits;
}

// Whether the text's ANSI bytes are these bytes; compared in pieces, so no
// second buffer of the text's size is needed.
static bool sameAnsiBytes(const WCHAR* text, int units, const char* bytes, int length)
{
    char piece[COMPARE_BYTES];
    int at = 0;
    for (int done = 0; done < units; done += COMPARE_UNITS) {
        int step = units - done < COMPARE_UNITS ? units - done : COMPARE_UNITS;
        bool exact = false;
        int got = ansiBytes(text + done, step, piece, sizeof(piece), &exact);
        if (!exact || got == 0 || got > length - at || memcmp(piece, bytes + at, got) != 0)
            return false;
        at += got;
    }
    return at == length;
}

// Where the system cannot check the bytes (older Windows reject the flag),
// they count as not exact: the file is then kept before it is replaced.
int decodeBytes(bool utf8, const char* bytes, int length, WCHAR* text, int room, bool* exact)
{
    *exact = true;
    if (length == 0)
        return 0;
    UINT codePage = utf8 ? CP_UTF8 : CP_ACP;
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, text, room);
    if (!units) {
        *exact = false;
        return MultiByteToWideChar(codePage, 0, bytes, length, text, room);
    }
    // Code page 932 has characters under two byte sequences; the text would
    // be stored with only one of them.
    if (!utf8)
        *exact = sameAnsiBytes(text, units, bytes, length);
    return units;
}
