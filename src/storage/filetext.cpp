#include "storage/filetext.h"

#include <string.h>

#include "storage/records.h"
#include "storage/textform.h"

#define REPLACEMENT_CHARACTER 0xFFFD
// Reads of a file that goes on changing under them: past these, the last
// read counts, with the stamp from before it, so the next look sees the change.
#define READ_TRIES 3
#define COMPARE_CHUNK 4096

static bool startsWith(DWORD got, const char* mark, DWORD markSize)
{
    return got >= markSize && memcmp(plugin.wideText, mark, markSize) == 0;
}

// Marks a half of a surrogate pair that has no other half as invalid.
static bool replaceLoneSurrogates(WCHAR* text, int units)
{
    bool valid = true;
    for (int i = 0; i < units; i++) {
        if (IS_HIGH_SURROGATE(text[i]) && i + 1 < units && IS_LOW_SURROGATE(text[i + 1])) {
            i++;
        } else if (IS_HIGH_SURROGATE(text[i]) || IS_LOW_SURROGATE(text[i])) {
            text[i] = REPLACEMENT_CHARACTER;
            valid = false;
        }
    }
    return valid;
}

// The units lie in the buffer already, behind the mark.
static int utf16Text(DWORD got, bool bigEndian, bool fitted, bool* whole)
{
    WCHAR* text = plugin.wideText;
    int units = (int)(got - UTF16_MARK_SIZE) / 2;
    memmove(text, text + 1, units * sizeof(WCHAR));
    if (bigEndian)
        for (int i = 0; i < units; i++)
            text[i] = (WCHAR)((text[i] << 8) | (text[i] >> 8));
    // An odd last byte is half a unit.
    bool complete = fitted && got % 2 == 0;
    int length = 0;
    while (length < units && text[length])
        length++;
    for (int i = length; i < units && complete; i++)
        complete = text[i] == 0;
    bool valid = replaceLoneSurrogates(text, length);
    *whole = complete && valid;
    return length;
}

// UTF-8 and ANSI files hold at most the buffer's bytes, as the stored form
// does; they are decoded from a copy in textBuffer.
static int byteText(DWORD got, bool fitted, bool* whole, bool* plainUtf8)
{
    if (got > sizeof(plugin.textBuffer)) {
        got = sizeof(plugin.textBuffer);
        fitted = false;
    }
    memcpy(plugin.textBuffer, plugin.wideText, got);
    bool utf8 = startsWith(got, UTF8_MARK, UTF8_MARK_SIZE);
    const char* bytes = plugin.textBuffer + (utf8 ? UTF8_MARK_SIZE : 0);
    int length = (int)got - (utf8 ? UTF8_MARK_SIZE : 0);
    const char* zero = (const char*)memchr(bytes, 0, length);
    bool complete = fitted;
    if (zero) {
        for (const char* after = zero; after < bytes + length && complete; after++)
            complete = *after == 0;
        length = (int)(zero - bytes);
    }
    *plainUtf8 = !utf8 && isPlainUtf8(bytes, length);
    bool exact = true;
    int units = decodeBytes(utf8 || *plainUtf8, bytes, length, plugin.wideText, TEXT_BUFFER_SIZE, &exact);
    *whole = complete && exact;
    return units;
}

bool readWholeFile(const char* path, bool create, FileRead* read)
{
    for (int tries = 1;; tries++) {
        read->stamp = stampOf(path);
        HANDLE file = CreateFileA(path, GENERIC_READ, 0, NULL, create ? OPEN_ALWAYS : OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, NULL);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD sizeHigh = 0;
        DWORD size = GetFileSize(file, &sizeHigh);
        // The file's bytes go where its text will be: a UTF-16 file may take
        // up to the wide buffer's bytes, the other forms half as many.
        read->fits = sizeHigh == 0 && size <= sizeof(plugin.wideText);
        DWORD wanted = read->fits ? size : sizeof(plugin.wideText);
        read->got = 0;
        bool whole = ReadFile(file, plugin.wideText, wanted, &read->got, NULL) && read->got == wanted;
        DWORD error = GetLastError();
        CloseHandle(file);
        if (!whole) {
            SetLastError(error);
            return false;
        }
        if (tries == READ_TRIES || sameStamp(stampOf(path), read->stamp))
            return true;
    }
}

int textOfFile(DWORD got, bool fitted, bool* whole, bool* plainUtf8)
{
    *plainUtf8 = false;
    int units = 0;
    if (startsWith(got, UTF16LE_MARK, UTF16_MARK_SIZE))
        units = utf16Text(got, false, fitted, whole);
    else if (startsWith(got, UTF16BE_MARK, UTF16_MARK_SIZE))
        units = utf16Text(got, true, fitted, whole);
    else
        units = byteText(got, fitted, whole, plainUtf8);
    int longest = units < TEXT_LIMIT ? units : TEXT_LIMIT;
    int shown = fittingUnits(plugin.wideText, longest, TEXT_BUFFER_SIZE);
    if (shown < units)
        *whole = false;
    plugin.wideText[shown] = 0;
    return shown;
}

bool fileHolds(const char* path, const char* bytes, DWORD size)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char chunk[COMPARE_CHUNK];
    DWORD at = 0;
    bool same = true;
    while (same) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof(chunk), &got, NULL)) {
            same = false;
            break;
        }
        if (got == 0)
            break;
        same = at + got <= size && memcmp(chunk, bytes + at, got) == 0;
        at += got;
    }
    CloseHandle(file);
    return same && at == size;
}
