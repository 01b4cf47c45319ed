#include "storage/editortext.h"

#include <string.h>

#include "storage/records.h"
#include "storage/textform.h"

// Stored as UTF-8, a UTF-16 unit takes at most three bytes (a pair of them
// four); an ANSI character at most two.
#define MOST_STORED_BYTES_PER_UNIT 3
#define MARK_AND_ZERO (UTF8_MARK_SIZE + 1)

// A text longer than the note holds is refused, never cut: whoever takes
// it would otherwise store or log a text the user does not see.
int readEditorText(WCHAR* text, char* bytes)
{
    if (!plugin.unicodeEditor) {
        int length = GetWindowTextLengthA(plugin.editWnd);
        if (length > TEXT_LIMIT)
            return -1;
        length = GetWindowTextA(plugin.editWnd, bytes, length + 1);
        bool exact = true;
        int units = decodeBytes(false, bytes, length, text, TEXT_BUFFER_SIZE, &exact);
        text[units] = 0;
        return units;
    }
    int length = GetWindowTextLengthW(plugin.editWnd);
    if (length > TEXT_LIMIT)
        return -1;
    int units = GetWindowTextW(plugin.editWnd, text, length + 1);
    text[units] = 0;
    return units;
}

int takeEditorText()
{
    return readEditorText(plugin.wideText, plugin.textBuffer);
}

bool putEditorText(int units)
{
    plugin.wideText[units] = 0;
    if (plugin.unicodeEditor) {
        SetWindowTextW(plugin.editWnd, plugin.wideText);
        return true;
    }
    bool exact = true;
    int bytes = ansiBytes(plugin.wideText, units, plugin.textBuffer, TEXT_LIMIT, &exact);
    plugin.textBuffer[bytes] = 0;
    SetWindowTextA(plugin.editWnd, plugin.textBuffer);
    return exact && (units == 0 || bytes > 0);
}

int storeEditorText(int* units)
{
    *units = takeEditorText();
    if (*units < 0)
        return -1;
    return storedForm(plugin.wideText, *units, plugin.textBuffer, sizeof(plugin.textBuffer));
}

int mostStoredSize(int units)
{
    return units * MOST_STORED_BYTES_PER_UNIT + MARK_AND_ZERO;
}

// An ANSI editor's text is read without textBuffer, which may hold the text
// to put back: it is stored as it is unless it begins like a mark, and
// then as UTF-8, which never takes more than three bytes a character.
static int ansiEditorStoredSize()
{
    char head[UTF8_MARK_SIZE + 1];
    int length = GetWindowTextLengthA(plugin.editWnd);
    int headLength = GetWindowTextA(plugin.editWnd, head, sizeof(head));
    if (!startsLikeAMark(head, headLength))
        return length + 1;
    return mostStoredSize(length);
}

int editorStoredSize()
{
    if (!plugin.unicodeEditor)
        return ansiEditorStoredSize();
    int units = takeEditorText();
    return units < 0 ? -1 : storedSize(plugin.wideText, units);
}

void restoreEditorText()
{
    bool marked = memcmp(plugin.textBuffer, UTF8_MARK, UTF8_MARK_SIZE) == 0;
    const char* bytes = plugin.textBuffer + (marked ? UTF8_MARK_SIZE : 0);
    bool exact = true;
    int units = decodeBytes(marked || plugin.plainUtf8, bytes, (int)strlen(bytes), plugin.wideText, TEXT_BUFFER_SIZE,
                            &exact);
    putEditorText(units);
}

unsigned long long textHash(const WCHAR* text, int units)
{
    unsigned long long hash = 14695981039346656037ULL ^ (unsigned)units;
    int i = 0;
    for (; i + 2 <= units; i += 2)
        hash = (hash ^ (text[i] | ((unsigned)text[i + 1] << 16))) * 1099511628211ULL;
    if (i < units)
        hash = (hash ^ text[i]) * 1099511628211ULL;
    return hash;
}
