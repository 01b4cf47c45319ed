// Before any Windows header: after one, snprintf binds to mingw's own
// formatter, which would double the library's size.
#include <stdio.h>
#include <string.h>

#include "storage/earliertitle.h"

#include "storage/paths.h"
#include "storage/textform.h"

// Enough of the text's head for the words a title has room for.
#define HEAD_BYTES 160
#define PIECE_SIZE 64
#define WORDS_SIZE (HEAD_BYTES * 2)
#define REPLACEMENT_CHARACTER 0xFFFD

static const WCHAR separatorWide[] = {' ', 0x00B7, ' ', 0};
static const WCHAR ellipsisWide[] = {0x2026, 0};

// A character the ANSI code page may lack, or its plain stand-in.
static void ansiOr(const WCHAR* text, const char* standIn, char* out, int size)
{
    BOOL usedDefault = FALSE;
    if (!WideCharToMultiByte(CP_ACP, 0, text, -1, out, size, NULL, &usedDefault) || usedDefault)
        copyText(out, size, standIn);
}

static void append(char* title, int size, const char* piece)
{
    size_t length = strlen(title);
    copyText(title + length, size - (int)length, piece);
}

// The length of bytes without a UTF-8 sequence that a cut head ends in the
// middle of.
static int wholeSequences(const char* bytes, int length, bool cut)
{
    if (!cut)
        return length;
    int end = length;
    while (end > 0 && length - end < UTF8_MARK_SIZE && ((unsigned char)bytes[end - 1] & 0xC0) == 0x80)
        end--;
    return end > 0 && (unsigned char)bytes[end - 1] >= 0xC0 ? end - 1 : length;
}

// The head of the file decoded as a start decodes it (by its mark, else as
// UTF-8 where it is that without a mark, else as ANSI), ending at its first
// zero: the number of units.
static int headText(const char* path, WCHAR* text, int room)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char head[HEAD_BYTES];
    DWORD got = 0;
    if (!ReadFile(file, head, sizeof(head), &got, NULL))
        got = 0;
    CloseHandle(file);
    int units = 0;
    bool little = got >= UTF16_MARK_SIZE && memcmp(head, UTF16LE_MARK, UTF16_MARK_SIZE) == 0;
    bool big = got >= UTF16_MARK_SIZE && memcmp(head, UTF16BE_MARK, UTF16_MARK_SIZE) == 0;
    if (little || big) {
        for (DWORD at = UTF16_MARK_SIZE; at + 1 < got && units < room - 1; at += 2) {
            unsigned char first = (unsigned char)head[at];
            unsigned char second = (unsigned char)head[at + 1];
            text[units++] = (WCHAR)(little ? first | (second << 8) : (first << 8) | second);
        }
    } else {
        bool marked = got >= UTF8_MARK_SIZE && memcmp(head, UTF8_MARK, UTF8_MARK_SIZE) == 0;
        bool utf8 = marked || isPlainUtf8(head, wholeSequences(head, (int)got, got == sizeof(head)));
        int skip = marked ? UTF8_MARK_SIZE : 0;
        bool exact = true;
        units = decodeBytes(utf8, head + skip, (int)got - skip, text, room - 1, &exact);
        // A sequence the head cut in two.
        if (got == sizeof(head) && units > 0 && text[units - 1] == REPLACEMENT_CHARACTER)
            units--;
    }
    if (units > 0 && IS_HIGH_SURROGATE(text[units - 1]))
        units--;
    text[units] = 0;
    return (int)wcslen(text);
}

// The first words in ANSI, every run of white space one blank.
static void firstWords(const char* path, char* words, int size)
{
    WCHAR text[HEAD_BYTES + 1];
    int units = headText(path, text, HEAD_BYTES + 1);
    int kept = 0;
    bool blank = false;
    for (int i = 0; i < units; i++) {
        if (text[i] <= ' ') {
            blank = kept > 0;
            continue;
        }
        if (blank)
            text[kept++] = ' ';
        blank = false;
        text[kept++] = text[i];
    }
    int length = kept ? WideCharToMultiByte(CP_ACP, 0, text, kept, words, size - 1, NULL, NULL) : 0;
    words[length] = 0;
}

// Cuts words to at most room bytes, at a character and where it can at a
// blank, and marks the cut.
static void fitWords(char* words, int room, const char* ellipsis)
{
    int length = (int)strlen(words);
    if (length <= room)
        return;
    int limit = room - (int)strlen(ellipsis);
    int end = 0;
    int lastBlank = -1;
    for (int at = 0; at < length;) {
        int step = IsDBCSLeadByte((BYTE)words[at]) && at + 1 < length ? 2 : 1;
        if (at + step > limit)
            break;
        if (words[at] == ' ')
            lastBlank = at;
        at += step;
        end = at;
    }
    // A cut inside a word goes back to the blank before it.
    if (words[end] != ' ' && lastBlank > limit / 2)
        end = lastBlank;
    words[end > 0 ? end : 0] = 0;
    copyText(words + strlen(words), room + 1 - (int)strlen(words), ellipsis);
}

static void sizeText(DWORD bytes, char* out, int size)
{
    if (bytes < 1024)
        snprintf(out, size, "%lu B", bytes);
    else if (bytes < 10 * 1024)
        snprintf(out, size, "%lu.%lu KB", bytes / 1024, bytes % 1024 * 10 / 1024);
    else if (bytes < 1024 * 1024)
        snprintf(out, size, "%lu KB", bytes / 1024);
    else
        snprintf(out, size, "%lu MB", bytes / (1024 * 1024));
}

void earlierTitle(const char* path, const CopyName& name, DWORD fileSize, char* title, int size)
{
    char separator[PIECE_SIZE];
    char ellipsis[PIECE_SIZE];
    ansiOr(separatorWide, " - ", separator, sizeof(separator));
    ansiOr(ellipsisWide, "...", ellipsis, sizeof(ellipsis));

    char piece[PIECE_SIZE];
    title[0] = 0;
    if (GetDateFormatA(LOCALE_USER_DEFAULT, 0, &name.made, "ddd d MMM", piece, sizeof(piece)))
        append(title, size, piece);
    if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &name.made, NULL, piece, sizeof(piece))) {
        append(title, size, " ");
        append(title, size, piece);
    }
    if (name.why >= 0) {
        append(title, size, separator);
        append(title, size, keptReason(name.why));
    }
    append(title, size, separator);
    sizeText(fileSize, piece, sizeof(piece));
    append(title, size, piece);

    char words[WORDS_SIZE];
    firstWords(path, words, sizeof(words));
    int room = size - 1 - (int)strlen(title) - (int)strlen(separator);
    if (!words[0] || room < (int)strlen(ellipsis) + 1)
        return;
    fitWords(words, room, ellipsis);
    append(title, size, separator);
    append(title, size, words);
}
