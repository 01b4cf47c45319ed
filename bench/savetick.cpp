#include "savetick.h"

#include "baseline.h"
#include "notefigures.h"

#define TIMER_AUTOSAVE 2
#define TEXT_BUFFER_SIZE 32768

static char oldSaveBuffer[TEXT_BUFFER_SIZE];

// The old save: the whole text into a fixed buffer, then write, flush and
// move over.
static double oldSave(HWND editor, const char* path)
{
    double started = nowMicros();
    int length = GetWindowTextA(editor, oldSaveBuffer, sizeof(oldSaveBuffer));
    double taken = nowMicros() - started;
    double written = flushedReplace(path, oldSaveBuffer, length + 1);
    return written < 0 ? -1 : taken + written;
}

static WCHAR lastTickText[TEXT_BUFFER_SIZE];

static void lookAt(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    GetFileAttributesExA(path, GetFileExInfoStandard, &data);
}

// The tick as it was before saves moved the old file aside: a look at the
// file, the text as UTF-16 and its stored form, the flushed replace, and a
// second look for the new stamp.
static double lastTick(HWND editor, const char* path)
{
    double started = nowMicros();
    lookAt(path);
    int units = GetWindowTextW(editor, lastTickText, TEXT_BUFFER_SIZE);
    BOOL usedDefault = FALSE;
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, lastTickText, units, oldSaveBuffer,
                                     sizeof(oldSaveBuffer) - 1, NULL, &usedDefault);
    oldSaveBuffer[length] = 0;
    double taken = nowMicros() - started;
    double written = flushedReplace(path, oldSaveBuffer, length + 1);
    started = nowMicros();
    lookAt(path);
    taken += nowMicros() - started;
    return written < 0 ? -1 : taken + written;
}

static double tick(HWND note)
{
    double started = nowMicros();
    SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
    return nowMicros() - started;
}

// One sample of each; which goes first alternates, so that neither always
// follows the other's flush.
static void measurePair(HWND note, HWND editor, const char* path, bool noteFirst, Samples* figure, Samples* baseline)
{
    if (noteFirst) {
        figure->add(tick(note));
        baseline->add(oldSave(editor, path));
    } else {
        baseline->add(oldSave(editor, path));
        figure->add(tick(note));
    }
    pumpMessages();
}

SaveTickFigures saveTickFigures(HWND note, const std::string& textPath, int textSize, int count)
{
    SaveTickFigures figures;
    HWND editor = editorOf(note);
    std::string text;
    while ((int)text.size() < textSize)
        text += "Notes for the week: call the plumber, water the plants, pay the rent.\r\n";
    text.resize(textSize);
    std::string folder = textPath.substr(0, textPath.find_last_of('\\') + 1);
    std::string oldPath = folder + "..\\oldsave.txt";
    SetWindowTextA(editor, text.c_str());
    SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0); // the note's text is now its file's

    for (int i = 0; i < count; i++)
        measurePair(note, editor, oldPath.c_str(), i % 2 == 0, &figures.unchanged, &figures.unchangedBaseline);
    // A key typed at the end and taken back by the next: each tick finds
    // the text changed since the last save.
    for (int i = 0; i < count; i++) {
        int end = GetWindowTextLengthA(editor);
        SendMessageA(editor, EM_SETSEL, end, end);
        SendMessageA(editor, WM_CHAR, i % 2 == 0 ? 'x' : '\b', 1);
        measurePair(note, editor, oldPath.c_str(), i % 4 < 2, &figures.typed, &figures.typedBaseline);
    }
    for (int i = 0; i < count; i++) {
        int end = GetWindowTextLengthA(editor);
        SendMessageA(editor, EM_SETSEL, end, end);
        SendMessageA(editor, WM_CHAR, i % 2 == 0 ? 'x' : '\b', 1);
        if (i % 4 < 2) {
            figures.typedCapture.add(tick(note));
            figures.typedLastTick.add(lastTick(editor, oldPath.c_str()));
        } else {
            figures.typedLastTick.add(lastTick(editor, oldPath.c_str()));
            figures.typedCapture.add(tick(note));
        }
        pumpMessages();
    }
    DeleteFileA(oldPath.c_str());
    return figures;
}
