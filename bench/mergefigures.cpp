/*
 * Times mergeLines on one fixed three-way case and checks that its output holds both sides'
 * changes, beside a baseline that only copies the three texts. The work area and output buffer are
 * file-level and reused by every call and every sample.
 */
#include "mergefigures.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "storage/linemerge.h"

#define MEMO_UNITS 32700

static LineMergeWork work;
static WCHAR out[MEMO_UNITS * 2];
static volatile int sink;

// Builds numbered lines of 64 units each (four digits, a space, 57 characters, CR LF) until one
// more would pass MEMO_UNITS. That gives 510 lines and 32640 units, since a 511th would reach
// 32704.
static std::wstring numberedMemo()
{
    std::wstring text;
    for (int line = 1;; line++) {
        wchar_t row[128];
        swprintf(row, 128, L"%04d The quick brown fox jumps over the lazy dog; pack my box.\r\n", line);
        if (text.size() + wcslen(row) > MEMO_UNITS)
            return text;
        text += row;
    }
}

// Replaces the line that starts at or after from with text.
static std::wstring withLine(std::wstring text, size_t from, const std::wstring& line)
{
    // A from of 0 means the first line; otherwise the line after the first CR LF at or after from,
    // so a from of 1 picks the second line.
    size_t start = from == 0 ? 0 : text.find(L"\r\n", from) + 2;
    size_t end = text.find(L"\r\n", start) + 2;
    return text.replace(start, end - start, line);
}

MergeFigures mergeFigures(int count)
{
    MergeFigures figures;
    std::wstring base = numberedMemo();
    size_t nearEnd = base.size() - 200;
    // Ours changed the first line and one near the end; theirs the second
    // line, and added one at the end.
    std::wstring ours = withLine(withLine(base, 0, L"ours, at the top\r\n"), nearEnd, L"ours, near the end\r\n");
    std::wstring theirs = withLine(base, 1, L"theirs, the second line\r\n") + L"theirs, added at the end\r\n";
    // Expected result: ours with theirs' second-line change and appended line, since those lines
    // differ from the ones ours changed.
    std::wstring merged = withLine(ours, 1, L"theirs, the second line\r\n") + L"theirs, added at the end\r\n";
    figures.units = (int)ours.size();
    figures.clean = true;
    for (int i = 0; i < count; i++) {
        int marks[2] = {(int)ours.size(), 0};
        double started = nowMicros();
        MergeResult result = mergeLines(&work, base.c_str(), (int)base.size(), ours.c_str(), (int)ours.size(),
                                        theirs.c_str(), (int)theirs.size(), out, MEMO_UNITS * 2 - 1, marks, 2);
        figures.merge.add(nowMicros() - started);
        figures.clean = figures.clean && !result.conflict && std::wstring(out, result.units) == merged;
        started = nowMicros();
        for (const std::wstring* text : {&base, &ours, &theirs})
            memcpy(out, text->c_str(), text->size() * sizeof(WCHAR));
        figures.baseline.add(nowMicros() - started);
        // A volatile store of one copied unit gives the copies an observable use.
        sink = out[i % ours.size()];
    }
    return figures;
}
