// Text in every script: the editor takes typed and pasted characters whole;
// a text that the ANSI code page holds exactly is stored as its ANSI bytes,
// as every earlier note stored it, and any other text as UTF-8 with its
// mark; files from other programs in UTF-8 and UTF-16 load whole, and those
// the note cannot take whole are kept before they are replaced. The stored
// file never passes 32,768 bytes. Runs in code page 1252 here, and in 932 in
// tests/codepage/run-code-page-932.sh.
#include "harness.h"
#include "pinned.h"
#include "note_support.h"
#include "realinput.h"

#include <stdio.h>

#include <algorithm>
#include <type_traits>

namespace {

const std::string UTF8_MARK = "\xEF\xBB\xBF";

std::string utf8Stored(const std::string& utf8)
{
    return withZero(UTF8_MARK + utf8);
}

std::wstring repeated(const std::wstring& piece, size_t times)
{
    std::wstring text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; i++)
        text += piece;
    return text;
}

// The UTF-16 bytes of a text after its mark, little- or big-endian.
std::string utf16File(const std::wstring& text, bool bigEndian)
{
    std::string file = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t unit : text) {
        char low = (char)(unit & 0xFF);
        char high = (char)(unit >> 8);
        file += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return file;
}

// What the ANSI calls make of bytes: an ANSI file is read as before.
std::wstring ansiReading(const std::string& bytes)
{
    std::wstring text(bytes.size(), L'\0');
    int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), (int)bytes.size(), &text[0], (int)text.size());
    text.resize(units > 0 ? units : 0);
    return text;
}

std::string utf8Of(const std::wstring& text)
{
    std::string utf8(text.size() * 4, '\0');
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &utf8[0], (int)utf8.size(), NULL, NULL);
    utf8.resize(bytes > 0 ? bytes : 0);
    return utf8;
}

// Long texts are told apart by where they first differ, not printed whole.
template <class Text>::testing::AssertionResult sameUnits(const Text& actual, const Text& expected, const char* units)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        at++;
    typedef typename std::make_unsigned<typename Text::value_type>::type Unit;
    auto value = [at](const Text& text) { return at < text.size() ? (unsigned)(Unit)text[at] : 0u; };
    char where[160];
    snprintf(where, sizeof(where), "%u %s where %u were expected; first difference at %u (%04X, expected %04X)",
             (unsigned)actual.size(), units, (unsigned)expected.size(), (unsigned)at, value(actual), value(expected));
    return ::testing::AssertionFailure() << where;
}

::testing::AssertionResult sameText(const std::wstring& actual, const std::wstring& expected)
{
    return sameUnits(actual, expected, "units");
}

::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected)
{
    return sameUnits(actual, expected, "bytes");
}

// Runs in the two code pages whose bytes the tables spell out.
bool knownCodePage()
{
    return GetACP() == 1252 || GetACP() == 932;
}

class UnicodeText : public NoteTest {
protected:
    void SetUp() override
    {
        if (!knownCodePage())
            GTEST_SKIP() << "the tables spell out code pages 1252 and 932, not " << GetACP();
        NoteTest::SetUp();
    }

    std::vector<std::string> keptOriginals()
    {
        std::vector<std::string> names = filesMatching(pluginFolder, "jotlet-original-*.txt");
        std::sort(names.begin(), names.end());
        return names;
    }
};

// ---- what is stored ----

struct StoredCase {
    const char* name;
    std::wstring text;
    std::string utf8;
    const char* ansi1252; // null: code page 1252 lacks a character
    const char* ansi932;  // null: code page 932 lacks a character
};

const StoredCase STORED_CASES[] = {
    {"plain ASCII", L"Shopping list\r\n- bread\r\n- milk", u8"Shopping list\r\n- bread\r\n- milk",
     "Shopping list\r\n- bread\r\n- milk", "Shopping list\r\n- bread\r\n- milk"},
    {"accents and the euro sign", L"Café crème: 5 €", u8"Café crème: 5 €", "Caf\xE9 cr\xE8me: 5 \x80", nullptr},
    {"Cyrillic", L"Привет, мир", u8"Привет, мир", nullptr,
     "\x84\x50\x84\x82\x84\x79\x84\x72\x84\x75\x84\x84, \x84\x7D\x84\x79\x84\x82"},
    {"Greek", L"Γεια σου", u8"Γεια σου", nullptr, "\x83\xA1\x83\xC3\x83\xC7\x83\xBF \x83\xD0\x83\xCD\x83\xD2"},
    {"Japanese", L"日本語のメモ", u8"日本語のメモ", nullptr, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x83\x82"},
    {"emoji, a surrogate pair", L"Done 😀", u8"Done 😀", nullptr, nullptr},
    {"mixed", L"Привет € ✓ → 日本 😀", u8"Привет € ✓ → 日本 😀", nullptr, nullptr},
    {"ANSI bytes that would begin like a mark", L"ÿþ is no mark", u8"ÿþ is no mark", nullptr, nullptr},
    {"empty", L"", u8"", "", ""},
};

std::string expectedFile(const StoredCase& c)
{
    const char* ansi = GetACP() == 932 ? c.ansi932 : c.ansi1252;
    return ansi ? withZero(ansi) : utf8Stored(c.utf8);
}

TEST_F(UnicodeText, TextsAreStoredAsAnsiWhereTheCodePageHoldsThemElseAsUtf8)
{
    for (const StoredCase& c : STORED_CASES) {
        SCOPED_TRACE(c.name);
        DeleteFileA(textPath().c_str());
        start();
        ASSERT_TRUE(SetWindowTextW(editor(), c.text.c_str()));
        ASSERT_TRUE(sameText(wideTextOf(editor()), c.text));
        EXPECT_NE(stop(), 0);
        const std::string stored = expectedFile(c);
        EXPECT_TRUE(sameBytes(readFileBytes(textPath()), stored));
        unload();

        start();
        EXPECT_TRUE(sameText(wideTextOf(editor()), c.text)) << "through a restart";
        broadcast("@JotletWordWrap");
        EXPECT_TRUE(sameText(wideTextOf(editor()), c.text)) << "through Word Wrap";
        broadcast("@JotletReloadSettings");
        EXPECT_TRUE(sameText(wideTextOf(editor()), c.text)) << "through Reload";
        broadcast("@JotletWordWrap");
        EXPECT_TRUE(sameText(wideTextOf(editor()), c.text));
        EXPECT_NE(stop(), 0);
        EXPECT_TRUE(sameBytes(readFileBytes(textPath()), stored));
        EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty()) << "nothing was kept aside";
        unload();
    }
}

// ---- files from other programs ----

const std::wstring NOTE_TEXT = L"Привет 😀\r\nзаметка";
const std::string NOTE_UTF8 = u8"Привет 😀\r\nзаметка";

struct FileCase {
    const char* name;
    std::string file;
    std::wstring shown; // empty: the file's bytes as ANSI
    std::string saved;  // empty: the file's bytes and one zero
    bool originalKept;
};

std::vector<FileCase> fileCases()
{
    const std::wstring longText = repeated(L"ā", 20000);
    std::wstring ascii;
    for (int i = 0; i < 40000; i++)
        ascii += (wchar_t)(L'a' + i % 26);
    return {
        {"UTF-8 with its mark", UTF8_MARK + NOTE_UTF8, NOTE_TEXT, utf8Stored(NOTE_UTF8), false},
        {"UTF-8 with its mark, a text the code page holds", UTF8_MARK + "plain words", L"plain words",
         withZero("plain words"), false},
        {"UTF-8 without a mark is UTF-8, and stays without one", u8"Café", L"Café", withZero(u8"Café"), false},
        {"UTF-16 little-endian with its mark", utf16File(NOTE_TEXT, false), NOTE_TEXT, utf8Stored(NOTE_UTF8), false},
        {"UTF-16 big-endian with its mark", utf16File(NOTE_TEXT, true), NOTE_TEXT, utf8Stored(NOTE_UTF8), false},
        {"UTF-16 ends at its first zero character", utf16File(std::wstring(L"ab\0cd", 5), false), L"ab", withZero("ab"),
         true},
        {"UTF-16 with half a unit at its end", utf16File(L"ab", false) + "c", L"ab", withZero("ab"), true},
        {"invalid UTF-8 after the mark", UTF8_MARK + "ok \xC3( and \xFF end", L"ok \xFFFD( and \xFFFD end",
         utf8Stored(u8"ok \uFFFD( and \uFFFD end"), true},
        // 16,382 of them take 32,764 bytes as UTF-8: with the mark and the
        // zero, exactly what the file holds.
        {"UTF-16 longer than the note holds", utf16File(longText, false), repeated(L"ā", 16382),
         utf8Stored(repeated(u8"ā", 16382)), true},
        {"UTF-16 larger than twice the note", utf16File(ascii, false), ascii.substr(0, 32767),
         withZero(utf8Of(ascii.substr(0, 32767))), true},
    };
}

TEST_F(UnicodeText, FilesFromOtherProgramsLoadWholeOrAreKeptBeforeTheyAreReplaced)
{
    for (const FileCase& c : fileCases()) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : filesMatching(pluginFolder, "jotlet-*.txt"))
            DeleteFileA((pluginFolder + name).c_str());
        ASSERT_TRUE(writeFileBytes(textPath(), c.file));
        start();
        EXPECT_TRUE(sameText(wideTextOf(editor()), c.shown.empty() ? ansiReading(c.file) : c.shown));
        EXPECT_TRUE(sameBytes(readFileBytes(textPath()), c.file)) << "loading writes nothing";
        EXPECT_NE(stop(), 0);
        const std::string saved = c.saved.empty() ? withZero(c.file) : c.saved;
        EXPECT_TRUE(sameBytes(readFileBytes(textPath()), saved));
        EXPECT_LE(saved.size(), TEXT_BUFFER_BYTES);
        std::vector<std::string> kept = keptOriginals();
        ASSERT_EQ(kept.size(), c.originalKept ? 1u : 0u);
        if (c.originalKept)
            EXPECT_TRUE(sameBytes(readFileBytes(pluginFolder + kept[0]), c.file)) << "the whole original";
        unload();

        start();
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(keptOriginals(), kept) << "kept once";
        EXPECT_TRUE(sameBytes(readFileBytes(textPath()), saved)) << "the saved text loads whole";
        unload();
    }
}

// ---- input as a user makes it ----

// Counts the character messages the editor takes from the queue: a key
// typed through the X server has arrived once one is there, whether the
// note took it or refused it.
HWND watchedEditor;
int charactersArrived;

LRESULT CALLBACK countCharacters(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* message = (const MSG*)lParam;
    if (code == HC_ACTION && wParam == PM_REMOVE && message->hwnd == watchedEditor &&
        (message->message == WM_CHAR || message->message == WM_UNICHAR))
        charactersArrived++;
    return CallNextHookEx(NULL, code, wParam, lParam);
}

class TypingWatch {
public:
    explicit TypingWatch(HWND editor)
    {
        watchedEditor = editor;
        charactersArrived = 0;
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, countCharacters, NULL, GetCurrentThreadId());
    }
    ~TypingWatch() { UnhookWindowsHookEx(hook_); }
    bool installed() const { return hook_ != NULL; }

private:
    HHOOK hook_;
};

// Starts xdotool without waiting for it to end (realinput.h waits).
typedef LONG(WINAPI* UnixSpawnFn)(char* const argv[], int wait);

bool startXdotool(std::vector<std::string> argv)
{
    UnixSpawnFn spawn = (UnixSpawnFn)(void*)GetProcAddress(GetModuleHandleA("ntdll"), "__wine_unix_spawnvp");
    if (!spawn)
        return false;
    argv.insert(argv.begin(), "xdotool");
    std::vector<char*> pointers;
    for (std::string& arg : argv)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    return spawn(pointers.data(), FALSE) == 0;
}

// Types each character through the X server. For a character outside the
// keyboard's map, xdotool binds a spare key to it only while it sends it,
// so this thread pumps messages meanwhile: Wine must look the key up before
// the binding is gone. Where it looks too late the key means nothing and
// reaches no window; such a lost key is typed again, so that every
// character arrives once.
void typeEachCharacter(HWND editor, const std::wstring& text)
{
    TypingWatch watch(editor);
    ASSERT_TRUE(watch.installed());
    for (size_t i = 0; i < text.size(); i++) {
        size_t units = IS_HIGH_SURROGATE(text[i]) ? 2 : 1;
        const std::string character = utf8Of(text.substr(i, units));
        i += units - 1;
        bool arrived = false;
        for (int attempt = 0; attempt < 5 && !arrived; attempt++) {
            int before = charactersArrived;
            ASSERT_TRUE(startXdotool({"type", character})) << "xdotool could not be started";
            for (int waited = 0; waited < 2000 && charactersArrived - before < (int)units; waited += 10)
                pumpFor(10);
            arrived = charactersArrived - before >= (int)units;
        }
        ASSERT_TRUE(arrived) << "the key for \"" << character << "\" never arrived";
    }
}

TEST_F(UnicodeText, CharactersTypedThroughTheXServerArriveWhole)
{
    const std::wstring typed = L"Привет € ✓ → 日本 😀";
    start();
    focusEditorAtEnd();
    typeEachCharacter(editor(), typed);
    EXPECT_TRUE(sameText(wideTextOf(editor()), typed));
    EXPECT_NE(stop(), 0);
    EXPECT_TRUE(sameBytes(readFileBytes(textPath()), utf8Stored(utf8Of(typed))));
}

TEST_F(UnicodeText, TextPastedFromTheClipboardArrivesWhole)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "before  after"));
    start();
    focusEditorAtEnd();
    SendMessageW(editor(), EM_SETSEL, 7, 7);
    const std::wstring pasted = L"Привет € ✓ → 日本 😀";
    ASSERT_TRUE(putWideTextOnClipboard(pasted));
    ASSERT_EQ(xdotool({"key", "ctrl+v"}), "");
    pumpFor(50);
    const std::wstring expected = L"before " + pasted + L" after";
    EXPECT_TRUE(sameText(wideTextOf(editor()), expected));
    broadcast("@JotletSaveSettings");
    EXPECT_TRUE(sameBytes(readFileBytes(textPath()), utf8Stored(utf8Of(expected))));
}

// ---- the byte limit ----

TEST_F(UnicodeText, TypingStopsWhereTheStoredFileWouldPassItsLimit)
{
    // 16,380 characters of two UTF-8 bytes: 32,764 bytes stored.
    const std::wstring memo = repeated(L"ā", 16380);
    ASSERT_TRUE(writeFileBytes(textPath(), UTF8_MARK + utf8Of(memo)));
    start();
    ASSERT_TRUE(sameText(wideTextOf(editor()), memo));
    focusEditorAtEnd();
    typeEachCharacter(editor(), L"aā");
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"aā")) << "32,767 bytes";
    typeEachCharacter(editor(), L"😀");
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"aā"))
        << "four bytes more do not fit: no half of the pair stays";
    typeEachCharacter(editor(), L"b");
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"aāb")) << "the last byte";
    typeEachCharacter(editor(), L"cā");
    ASSERT_EQ(xdotool({"key", "Return"}), "");
    pumpFor(50);
    ASSERT_TRUE(putWideTextOnClipboard(L"ā"));
    ASSERT_EQ(xdotool({"key", "ctrl+v"}), "");
    pumpFor(50);
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"aāb")) << "nothing passes the limit";
    EXPECT_NE(stop(), 0);
    const std::string stored = readFileBytes(textPath());
    EXPECT_TRUE(sameBytes(stored, utf8Stored(utf8Of(memo + L"aāb"))));
    EXPECT_EQ(stored.size(), TEXT_BUFFER_BYTES);
}

// The editor pastes within the key's own message; a paste into a short text
// is as much held to the limit as one at its end.
TEST_F(UnicodeText, APasteIntoAShortTextStopsAtTheLimit)
{
    start();
    focusEditorAtEnd();
    for (const char* keys : {"ctrl+v", "shift+Insert"}) {
        SCOPED_TRACE(keys);
        ASSERT_TRUE(SetWindowTextW(editor(), L""));
        ASSERT_TRUE(putWideTextOnClipboard(repeated(L"ā", 20000)));
        ASSERT_EQ(xdotool({"key", keys}), "");
        pumpFor(100);
        EXPECT_TRUE(sameText(wideTextOf(editor()), L"")) << "40,004 bytes would be stored";
        ASSERT_TRUE(putWideTextOnClipboard(repeated(L"ā", 16382)));
        ASSERT_EQ(xdotool({"key", keys}), "");
        pumpFor(100);
        EXPECT_TRUE(sameText(wideTextOf(editor()), repeated(L"ā", 16382))) << "32,768 bytes are";
    }
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()).size(), TEXT_BUFFER_BYTES);
}

TEST_F(UnicodeText, TheLimitCountsTheFormTheTextWouldBeStoredIn)
{
    // One byte each in the code page, more in UTF-8: 20,000 of them are
    // stored in 20,001 bytes while the code page holds the text, and would
    // need more than 32,768 as UTF-8.
    const std::wstring oneByte = GetACP() == 932 ? L"ｱ" : L"é";
    const std::wstring memo = repeated(oneByte, 20000);
    start();
    ASSERT_TRUE(SetWindowTextW(editor(), memo.c_str()));
    focusEditorAtEnd();
    typeEachCharacter(editor(), L"āx");
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"x"))
        << "a character the code page lacks would turn the file to UTF-8";
    ASSERT_TRUE(putWideTextOnClipboard(L"✓"));
    ASSERT_EQ(xdotool({"key", "ctrl+v"}), "");
    pumpFor(50);
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"x"));
    EXPECT_FALSE(SetWindowTextW(editor(), (memo + L"ā").c_str())) << "nor is such a text taken as a whole";
    EXPECT_TRUE(sameText(wideTextOf(editor()), memo + L"x"));

    // Where it fits, the file turns to UTF-8 as soon as it has to.
    ASSERT_TRUE(SetWindowTextW(editor(), repeated(oneByte, 100).c_str()));
    focusEditorAtEnd();
    typeEachCharacter(editor(), L"ā");
    EXPECT_NE(stop(), 0);
    EXPECT_TRUE(sameBytes(readFileBytes(textPath()), utf8Stored(utf8Of(repeated(oneByte, 100) + L"ā"))));
}

} // namespace
