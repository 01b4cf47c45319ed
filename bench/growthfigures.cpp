#include "growthfigures.h"

#include <vector>

#include "baseline.h"
#include "notefigures.h"
#include "shell/standin.h"

#define TIMER_AUTOSAVE 2
// The bare EDIT's popup lies beside the note, never over it.
#define FLOOR_OFFSET 400

// A change a user could make, the text keeping its size: the first letter's
// case turns over.
static void changeFirstLetter(HWND editor, int round)
{
    SendMessageA(editor, EM_SETSEL, 0, 1);
    SendMessageA(editor, EM_REPLACESEL, FALSE, (LPARAM)(round % 2 ? "T" : "t"));
}

static double timedKey(HWND editor, HWND window, WPARAM key)
{
    double started = nowMicros();
    SendMessageA(editor, WM_CHAR, key, 1);
    UpdateWindow(editor);
    UpdateWindow(window);
    return nowMicros() - started;
}

GrowthFigures growthFigures(HWND note, const std::string& textPath, int textSize, int fileCount, int typingCount)
{
    GrowthFigures figures;
    figures.intact = true;
    const std::string text = benchText(textSize);
    const DWORD fileSize = (DWORD)text.size() + 1; // the text and its zero
    const std::string folder = textPath.substr(0, textPath.find_last_of('\\') + 1);
    const std::string floorPath = folder + "..\\floor.txt";
    std::vector<char> buffer(fileSize + 1);
    HWND editor = editorOf(note);

    RECT window;
    GetWindowRect(note, &window);
    OffsetRect(&window, FLOOR_OFFSET, FLOOR_OFFSET);
    HWND holder = createFillWindow(window, true);
    HWND bare = createBareEditor(holder, editorWithin(note));
    SendMessageA(bare, WM_SETFONT, SendMessageA(editor, WM_GETFONT, 0, 0), FALSE);
    // The same room for text as the note's editor, so that a full text
    // refuses a key in both or in neither.
    SendMessageA(bare, EM_SETLIMITTEXT, SendMessageA(editor, EM_GETLIMITTEXT, 0, 0), 0);
    pumpMessages();

    // Load: the reload's share that grows with the text.
    const char zero = 0;
    Samples reloadEmpty, reloadFull;
    plainWrite(textPath.c_str(), &zero, 1);
    for (int i = 0; i < fileCount; i++)
        reloadEmpty.add(timedCommand(note, "@JotletReloadSettings"));
    plainWrite(textPath.c_str(), text.c_str(), fileSize);
    plainWrite(floorPath.c_str(), text.c_str(), fileSize);
    for (int i = 0; i < fileCount; i++) {
        reloadFull.add(timedCommand(note, "@JotletReloadSettings"));
        if (GetWindowTextLengthA(editor) != textSize)
            figures.intact = false;
        SetWindowTextA(bare, "");
        double started = nowMicros();
        plainRead(floorPath.c_str(), buffer.data(), fileSize);
        SetWindowTextA(bare, buffer.data());
        figures.loadFloor.add(nowMicros() - started);
        pumpMessages();
    }
    if (fileCount > 0)
        figures.load.add(reloadFull.median() - reloadEmpty.median());
    SetWindowTextA(editor, text.c_str());
    SetWindowTextA(bare, text.c_str());

    // Save: both hold the text; each round changes it first, as typing would.
    for (int i = 0; i < fileCount; i++) {
        changeFirstLetter(editor, i);
        changeFirstLetter(bare, i);
        pumpMessages();
        double started = nowMicros();
        SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
        figures.save.add(nowMicros() - started);
        pumpMessages();
        started = nowMicros();
        int length = GetWindowTextA(bare, buffer.data(), (int)buffer.size());
        double taken = nowMicros() - started;
        figures.saveFloor.add(taken + flushedReplace(floorPath.c_str(), buffer.data(), (DWORD)length + 1));
        pumpMessages();
    }

    // Typing: one character at the end of the text, painted; taken back
    // outside the span so that the text keeps its size.
    figures.keyLimit = (int)SendMessageA(editor, EM_GETLIMITTEXT, 0, 0);
    if (textSize >= figures.keyLimit)
        typingCount = 0;
    int end = GetWindowTextLengthA(editor);
    SendMessageA(editor, EM_SETSEL, end, end);
    SendMessageA(bare, EM_SETSEL, end, end);
    for (int i = typingCount ? -1 : 0; i < typingCount; i++) {
        double noteTook = timedKey(editor, note, 'x');
        timedKey(editor, note, VK_BACK);
        pumpMessages();
        double floorTook = timedKey(bare, holder, 'x');
        timedKey(bare, holder, VK_BACK);
        pumpMessages();
        // The first round scrolls both to the end; it is not counted.
        if (i < 0)
            continue;
        figures.typing.add(noteTook);
        figures.typingFloor.add(floorTook);
    }

    DestroyWindow(bare);
    destroyFillWindow(holder);
    DeleteFileA(floorPath.c_str());
    return figures;
}
