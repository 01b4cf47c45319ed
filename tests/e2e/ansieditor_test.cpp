// A system without Unicode windows (Windows 9x): there the wide calls fail,
// and the note works with the ANSI editor of earlier versions. Wine always
// has Unicode windows, also when it reports Windows 98 to a program, so the
// plugin's imports of the wide USER32 calls are replaced by ones that fail
// as they do there, and its WideCharToMultiByte refuses WC_NO_BEST_FIT_CHARS
// as systems older than that flag do. Runs in code page 1252, here and in
// the old-Windows prefix (tests/oldwindows/run-old-windows.sh).
#include "layering_support.h"
#include "note_support.h"

#include <memory>

namespace {

using namespace layering;

// The wide USER32 calls the plugin's imports are sent away from, one per replacement below;
// WIDE_CALL_COUNT, last, sizes the counters and the names.
enum WideCall {
    CREATE_WINDOW,
    CALL_WINDOW_PROC,
    GET_TEXT_LENGTH,
    GET_TEXT,
    SEND_MESSAGE,
    SET_WINDOW_LONG,
    SET_TEXT,
    SET_HOOK,
    WIDE_CALL_COUNT
};
// Names in the order of WideCall, so that a count that should be zero says which call it belongs
// to.
const char* const WIDE_CALL_NAMES[WIDE_CALL_COUNT] = {
    "CreateWindowExW", "CallWindowProcW", "GetWindowTextLengthW", "GetWindowTextW",
    "SendMessageW",    "SetWindowLongW",  "SetWindowTextW",       "SetWindowsHookExW",
};
// How often each replacement ran since SetUp set the counts to zero; any count above zero means
// the plugin tried that wide call.
int wideCalls[WIDE_CALL_COUNT];
// How often withoutBestFitFlag turned away a call that asked for WC_NO_BEST_FIT_CHARS.
int bestFitFlagsRefused;

// Every replacement fails the same way: its count goes up, the last error is
// ERROR_CALL_NOT_IMPLEMENTED and the result is 0, which is NULL where a handle is returned.
int refuse(WideCall call)
{
    wideCalls[call]++;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return 0;
}

// The editor's creation through this call fails; expectNoOtherWideCall asks that it was tried and
// that no other wide call was.
HWND WINAPI noCreateWindowExW(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID)
{
    return (HWND)(INT_PTR)refuse(CREATE_WINDOW);
}
LRESULT WINAPI noCallWindowProcW(WNDPROC, HWND, UINT, WPARAM, LPARAM)
{
    return refuse(CALL_WINDOW_PROC);
}
int WINAPI noGetWindowTextLengthW(HWND)
{
    return refuse(GET_TEXT_LENGTH);
}
int WINAPI noGetWindowTextW(HWND, LPWSTR, int)
{
    return refuse(GET_TEXT);
}
LRESULT WINAPI noSendMessageW(HWND, UINT, WPARAM, LPARAM)
{
    return refuse(SEND_MESSAGE);
}
LONG WINAPI noSetWindowLongW(HWND, int, LONG)
{
    return refuse(SET_WINDOW_LONG);
}
BOOL WINAPI noSetWindowTextW(HWND, LPCWSTR)
{
    return refuse(SET_TEXT);
}
HHOOK WINAPI noSetWindowsHookExW(int, HOOKPROC, HINSTANCE, DWORD)
{
    return (HHOOK)(INT_PTR)refuse(SET_HOOK);
}

// A call without the flag goes through to the real WideCharToMultiByte unchanged; one with it gets
// 0 and ERROR_INVALID_FLAGS.
int WINAPI withoutBestFitFlag(UINT codePage, DWORD flags, LPCWSTR text, int units, LPSTR out, int size,
                              LPCSTR defaultChar, LPBOOL usedDefault)
{
    if (flags & WC_NO_BEST_FIT_CHARS) {
        bestFitFlagsRefused++;
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return WideCharToMultiByte(codePage, flags, text, units, out, size, defaultChar, usedDefault);
}

// The UTF-8 byte order mark, put before the text of the UTF-8 cases.
const std::string UTF8_MARK = "\xEF\xBB\xBF";

class AnsiEditor : public LayerTest {
protected:
    void SetUp() override
    {
        if (GetACP() != 1252)
            GTEST_SKIP() << "the expected bytes are those of code page 1252";
        LayerTest::SetUp();
        // The counters are globals that outlive each test, so every test starts them again at
        // zero.
        for (int& calls : wideCalls)
            calls = 0;
        bestFitFlagsRefused = 0;
    }

    void TearDown() override
    {
        LayerTest::TearDown();
        replacements_.clear();
    }

    // Loads the library as a system without Unicode windows runs it, and
    // starts it.
    void startWithoutUnicodeWindows()
    {
        // Imports are replaced only where the library is loaded here; a library already loaded
        // keeps the replacements it was given.
        if (!loaded) {
            load();
            replace("USER32.dll", "CreateWindowExW", (void*)noCreateWindowExW);
            replace("USER32.dll", "CallWindowProcW", (void*)noCallWindowProcW);
            replace("USER32.dll", "GetWindowTextLengthW", (void*)noGetWindowTextLengthW);
            replace("USER32.dll", "GetWindowTextW", (void*)noGetWindowTextW);
            replace("USER32.dll", "SendMessageW", (void*)noSendMessageW);
            replace("USER32.dll", "SetWindowLongW", (void*)noSetWindowLongW);
            replace("USER32.dll", "SetWindowTextW", (void*)noSetWindowTextW);
            replace("USER32.dll", "SetWindowsHookExW", (void*)noSetWindowsHookExW);
            replace("KERNEL32.dll", "WideCharToMultiByte", (void*)withoutBestFitFlag);
        }
        start();
        ASSERT_NE(editor(), (HWND)NULL);
        // The editor the note made is an ANSI window.
        EXPECT_FALSE(IsWindowUnicode(editor()));
    }

    void stopAndUnload()
    {
        EXPECT_NE(stop(), 0);
        // The replacements are destroyed before unload, so none outlives the module it was made
        // for.
        replacements_.clear();
        unload();
    }

    // Every wide call but the editor's creation, which fails, is left alone.
    void expectNoOtherWideCall()
    {
        // The loop starts past CREATE_WINDOW: the creation's count must be above zero, every other
        // count zero.
        EXPECT_GT(wideCalls[CREATE_WINDOW], 0);
        for (int call = CREATE_WINDOW + 1; call < WIDE_CALL_COUNT; call++)
            EXPECT_EQ(wideCalls[call], 0) << WIDE_CALL_NAMES[call];
    }

private:
    void replace(const char* dll, const char* name, void* replacement)
    {
        // An ASSERT in this helper ends only the helper; startWithoutUnicodeWindows goes on to
        // start() after a failed replacement.
        replacements_.emplace_back(new ImportReplacement(shellPluginModule(), dll, name, replacement));
        ASSERT_TRUE(replacements_.back()->replaced()) << name;
    }

    std::vector<std::unique_ptr<ImportReplacement>> replacements_;
};

TEST_F(AnsiEditor, TheNoteKeepsItsTextInTheAnsiEditor)
{
    // The stored bytes are code page bytes, and the ANSI editor shows them unchanged.
    ASSERT_TRUE(writeFileBytes(textPath(), "stored \xE9"));
    startWithoutUnicodeWindows();
    EXPECT_EQ(textOf(editor()), "stored \xE9");
    SendMessageA(editor(), EM_SETSEL, 8, 8);
    // Each byte goes in as a WM_CHAR of its own through SendMessageA; the '\r' ends up as "\r\n",
    // as typed shows.
    for (char c : std::string("\r\xE8tre \x80"))
        SendMessageA(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    const std::string typed = "stored \xE9\r\n\xE8tre \x80";
    EXPECT_EQ(textOf(editor()), typed);
    broadcast("@JotletWordWrap");
    EXPECT_FALSE(IsWindowUnicode(editor())) << "Word Wrap makes an ANSI editor again";
    EXPECT_EQ(textOf(editor()), typed);
    broadcast("@JotletSaveSettings");
    // The saved file holds the same bytes the editor shows.
    EXPECT_EQ(readFileBytes(textPath()), withZero(typed));
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(textOf(editor()), typed);
    expectNoOtherWideCall();
    EXPECT_GT(bestFitFlagsRefused, 0) << "the flag was asked for and refused";
    stopAndUnload();
    EXPECT_EQ(readFileBytes(textPath()), withZero(typed));
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty());
}

TEST_F(AnsiEditor, UnicodeFilesAreShownAsFarAsTheCodePageHoldsThemAndKeptOtherwise)
{
    // Each case: the file's bytes, what the ANSI editor shows, and whether a jotlet-original-*.txt
    // copy of the file is kept.
    struct Case {
        const char* name;
        std::string file;
        std::string shown;
        bool originalKept;
    } cases[] = {
        {"UTF-8, a text the code page holds", UTF8_MARK + u8"Café crème", "Caf\xE9 cr\xE8me", false},
        {"UTF-16, a text the code page holds",
         std::string("\xFF\xFE"
                     "C\0a\0f\0\xE9\0",
                     10),
         "Caf\xE9", false},
        {"UTF-8, Cyrillic", UTF8_MARK + u8"Привет", "??????", true},
        // Without the flag the system shows a look-alike; the text is not
        // held, all the same.
        {"UTF-8, a letter with a look-alike", UTF8_MARK + u8"Āmen", "Amen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copies a case before left are deleted, so that kept counts only this case's copy.
        for (const std::string& name : filesMatching(pluginFolder, "jotlet-*.txt"))
            DeleteFileA((pluginFolder + name).c_str());
        ASSERT_TRUE(writeFileBytes(textPath(), c.file));
        startWithoutUnicodeWindows();
        EXPECT_EQ(textOf(editor()), c.shown);
        stopAndUnload();
        // The file is written back as shown, and a kept original holds the file's bytes as they
        // were.
        EXPECT_EQ(readFileBytes(textPath()), withZero(c.shown));
        std::vector<std::string> kept = filesMatching(pluginFolder, "jotlet-original-*.txt");
        ASSERT_EQ(kept.size(), c.originalKept ? 1u : 0u);
        if (c.originalKept)
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), c.file);
    }
    // Checked once after all four starts, since the counters run on across them.
    expectNoOtherWideCall();
}

TEST_F(AnsiEditor, UndoTakesBackAWordAtATimeThroughWordWrap)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "caf\xE9 "));
    startWithoutUnicodeWindows();
    // The caret goes to the end of the five loaded bytes.
    SendMessageA(editor(), EM_SETSEL, 5, 5);
    const std::string typed = "caf\xE9 cr\xE8me br\xFBl\xE9"
                              "e";
    for (char c : std::string("cr\xE8me br\xFBl\xE9"
                              "e"))
        SendMessageA(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    ASSERT_EQ(textOf(editor()), typed);
    broadcast("@JotletWordWrap");
    // Ctrl+Z and Ctrl+Y as the editor receives them.
    for (const char* after : {"caf\xE9 cr\xE8me ", "caf\xE9 "}) {
        SendMessageA(editor(), WM_CHAR, 0x1A, 1);
        EXPECT_EQ(textOf(editor()), after);
    }
    // The loaded text is no step, so nothing is left to undo.
    EXPECT_FALSE(SendMessageA(editor(), EM_CANUNDO, 0, 0)) << "the text as loaded";
    // Two Ctrl+Y bring both words back.
    SendMessageA(editor(), WM_CHAR, 0x19, 1);
    SendMessageA(editor(), WM_CHAR, 0x19, 1);
    EXPECT_EQ(textOf(editor()), typed);
    expectNoOtherWideCall();
    stopAndUnload();
    EXPECT_EQ(readFileBytes(textPath()), withZero(typed));
}

TEST_F(AnsiEditor, TheEditorsOwnLimitStopsTyping)
{
    startWithoutUnicodeWindows();
    // 32766 bytes: of "xyz" only the x fits, making 32767, and a whole text of 32768 is refused by
    // SetWindowTextA.
    const std::string full(32766, 'f');
    ASSERT_TRUE(SetWindowTextA(editor(), full.c_str()));
    SendMessageA(editor(), EM_SETSEL, full.size(), full.size());
    for (char c : std::string("xyz"))
        SendMessageA(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    EXPECT_EQ(textOf(editor()), full + "x");
    EXPECT_FALSE(SetWindowTextA(editor(), std::string(32768, 'o').c_str()));
    stopAndUnload();
    EXPECT_EQ(readFileBytes(textPath()), withZero(full + "x"));
    expectNoOtherWideCall();
}

} // namespace
