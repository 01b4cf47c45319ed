/*
 * Times the note's autosave tick and its reload of a file written elsewhere against two bare EDIT
 * controls, one ANSI and one Unicode, and builds the memo texts it uses. textFormFigures opens the
 * bare editors with files of their own and runs all save rounds before the load rounds, because
 * the load rounds rewrite what the last save stored. At the end it removes the bare editors and
 * their files.
 */
#include "textforms.h"

#include "baseline.h"
#include "notefigures.h"

#define TIMER_AUTOSAVE 2
#define BARE_EDITOR_PLACE 700, 500, 700 + 120, 500 + 80
#define BARE_EDITOR_LIMIT 32767

// Counts the UTF-8 bytes of text alone: with an explicit length, no terminating zero is counted.
static int utf8Length(const std::wstring& text)
{
    return WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0, NULL, NULL);
}

static std::wstring memoOf(const std::wstring& line, int bytes)
{
    std::wstring text;
    // Whole lines go in while they fit, then single characters. For the 80-byte ASCII line and
    // bytes = 200, two lines (160 bytes) and the first 40 characters of a third give exactly 200.
    while (utf8Length(text + line) <= bytes)
        text += line;
    for (size_t i = 0; i < line.size() && utf8Length(text + line[i]) <= bytes; i++) {
        // Stops before the first half of a surrogate pair, even when the pair would fit, so no
        // pair is split.
        if (IS_HIGH_SURROGATE(line[i]))
            break;
        text += line[i];
    }
    return text;
}

std::wstring asciiMemo(int bytes)
{
    return memoOf(L"The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.\r\n", bytes);
}

std::wstring mixedMemo(int bytes)
{
    return memoOf(L"Shopping: хлеб, молоко; Καλημέρα; 日本語のメモ 😀 and plain words\r\n", bytes);
}

// What the note stored: the whole file, of whatever size.
static std::string storedFile(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return "";
    // Only the low 32 bits of the size count. A failed attribute query, or a negative plainRead
    // result, gives an empty string.
    std::string bytes(data.nFileSizeLow, '\0');
    return plainRead(path.c_str(), &bytes[0], data.nFileSizeLow) < 0 ? "" : bytes;
}

static std::string bytesOf(const std::wstring& text, UINT codePage)
{
    // For UTF-8, four bytes per UTF-16 unit is ample: a unit takes at most three and a surrogate
    // pair four. The result holds no terminating zero, and a failed conversion leaves it empty.
    std::string bytes(text.size() * 4 + 1, '\0');
    int size =
        WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), &bytes[0], (int)bytes.size(), NULL, NULL);
    bytes.resize(size > 0 ? size : 0);
    return bytes;
}

// A bare EDIT beside the note, with the note's font, the editor's size and
// a text file of its own.
struct BareEditor {
    HWND holder;
    HWND editor;
    bool unicode;
    std::string path;
    DWORD size; // the file's bytes, its zero included
    std::string buffer;
    std::wstring wide;
};

static void closeBareEditor(BareEditor& bare)
{
    DestroyWindow(bare.editor);
    destroyFillWindow(bare.holder);
    DeleteFileA(bare.path.c_str());
}

static double bareLoad(BareEditor& bare)
{
    // Emptying the control before the clock starts keeps the freeing of its old text out of the
    // timed span.
    SetWindowTextA(bare.editor, "");
    double started = nowMicros();
    plainRead(bare.path.c_str(), &bare.buffer[0], bare.size);
    if (bare.unicode) {
        // The file's own zero was read into the buffer, so -1 converts the text together with that
        // zero.
        MultiByteToWideChar(CP_UTF8, 0, bare.buffer.c_str(), -1, &bare.wide[0], (int)bare.wide.size());
        SetWindowTextW(bare.editor, bare.wide.c_str());
    } else {
        SetWindowTextA(bare.editor, bare.buffer.c_str());
    }
    return nowMicros() - started;
}

static double bareSave(BareEditor& bare)
{
    double started = nowMicros();
    if (bare.unicode) {
        // wide and buffer hold just the text and a zero, so the whole text comes out and -1
        // converts it back to the file's byte count.
        GetWindowTextW(bare.editor, &bare.wide[0], (int)bare.wide.size());
        WideCharToMultiByte(CP_UTF8, 0, bare.wide.c_str(), -1, &bare.buffer[0], (int)bare.buffer.size(), NULL, NULL);
    } else {
        GetWindowTextA(bare.editor, &bare.buffer[0], bare.size);
    }
    double taken = nowMicros() - started;
    return taken + flushedReplace(bare.path.c_str(), bare.buffer.c_str(), bare.size);
}

static BareEditor openBareEditor(HWND note, const std::string& folder, const std::wstring& text, bool unicode)
{
    BareEditor bare;
    RECT window = {BARE_EDITOR_PLACE};
    bare.holder = createFillWindow(window);
    RECT place = {};
    GetWindowRect(editorOf(note), &place);
    // Maps the note editor's screen rectangle into the note's client coordinates, so the bare
    // editor gets the same size and offset inside its holder.
    MapWindowPoints(NULL, note, (POINT*)&place, 2);
    bare.editor = createBareEditor(bare.holder, place, unicode);
    SendMessageA(bare.editor, WM_SETFONT, SendMessageA(editorOf(note), WM_GETFONT, 0, 0), FALSE);
    // As the note's editor, it holds more than its default 30,000 characters.
    SendMessageA(bare.editor, EM_SETLIMITTEXT, BARE_EDITOR_LIMIT, 0);
    bare.unicode = unicode;
    bare.path = folder + (unicode ? "bare-unicode.txt" : "bare-ansi.txt");
    std::string stored = bytesOf(text, unicode ? CP_UTF8 : CP_ACP);
    // One byte over the text, so plainWrite also writes the zero from c_str.
    bare.size = (DWORD)stored.size() + 1;
    bare.buffer.assign(bare.size, '\0');
    bare.wide.assign(text.size() + 1, L'\0');
    plainWrite(bare.path.c_str(), stored.c_str(), bare.size);
    // Its saves come first and write what it holds.
    bareLoad(bare);
    return bare;
}

TextFormFigures textFormFigures(HWND note, const std::string& textPath, const std::wstring& text,
                                const std::wstring& asciiText, int count)
{
    TextFormFigures figures;
    // Keeps the path through its last backslash, as a\b.txt gives a\. With no backslash, npos + 1
    // wraps to 0 and the bare files get relative names.
    std::string folder = textPath.substr(0, textPath.find_last_of('\\') + 1);
    BareEditor ansi = openBareEditor(note, folder, asciiText, false);
    BareEditor unicode = openBareEditor(note, folder, text, true);
    HWND editor = editorOf(note);
    SetWindowTextW(editor, text.c_str());
    pumpMessages();
    for (int i = 0; i < count; i++) {
        double started = nowMicros();
        // SendMessage calls the note's window procedure directly, so the span covers the whole
        // tick.
        SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
        figures.save.add(nowMicros() - started);
        figures.ansiSave.add(bareSave(ansi));
        figures.unicodeSave.add(bareSave(unicode));
        pumpMessages();
    }
    std::string stored = storedFile(textPath);
    figures.storedBytes = (int)stored.size();
    figures.intact = GetWindowTextLengthW(editor) == (int)text.size();
    // Written again, the file is another program's newer text: with nothing
    // typed, the next tick loads it.
    for (int i = 0; i < count; i++) {
        plainWrite(textPath.c_str(), stored.data(), (DWORD)stored.size());
        double started = nowMicros();
        SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
        figures.load.add(nowMicros() - started);
        figures.intact = figures.intact && GetWindowTextLengthW(editor) == (int)text.size();
        figures.ansiLoad.add(bareLoad(ansi));
        figures.unicodeLoad.add(bareLoad(unicode));
        // For ASCII text, the ANSI length in bytes equals the character count.
        figures.intact = figures.intact && GetWindowTextLengthA(ansi.editor) == (int)asciiText.size() &&
            GetWindowTextLengthW(unicode.editor) == (int)text.size();
        pumpMessages();
    }
    closeBareEditor(ansi);
    closeBareEditor(unicode);
    return figures;
}
