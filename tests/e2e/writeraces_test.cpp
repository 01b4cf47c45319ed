// Another program writing jotlet.txt at the worst moment of a load or a save
// (made to happen there by the plugin's own file calls, replaced), an undo
// of an outside change the note took in, the forms a file comes in, and a
// jotlet.txt that is a link: no text is lost, and each form is kept.
#include "harness.h"
#include "imports.h"
#include "pinned.h"

#include <algorithm>

namespace {

// The other program: writes its text to the file once, at the moment one of
// the plugin's calls is made.
struct OutsideWriter {
    bool armed = false;
    std::string path;
    std::string text;
    HANDLE readHandle = NULL;
    void writeNow()
    {
        if (!armed)
            return;
        armed = false;
        EXPECT_TRUE(writeFileBytes(path, text));
    }
};

OutsideWriter writer;

BOOL WINAPI rememberingReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (writer.armed && !writer.readHandle)
        writer.readHandle = file;
    return ReadFile(file, buffer, size, got, overlapped);
}

// Right after the file is read and closed: before the plugin can look at it.
BOOL WINAPI writingCloseHandle(HANDLE handle)
{
    BOOL closed = CloseHandle(handle);
    if (handle == writer.readHandle) {
        writer.readHandle = NULL;
        writer.writeNow();
    }
    return closed;
}

// Right before the save moves its first file: after every look it makes.
BOOL WINAPI writingMoveFileEx(LPCSTR from, LPCSTR to, DWORD flags)
{
    writer.writeNow();
    return MoveFileExA(from, to, flags);
}

class WriteRaces : public NoteTest {
protected:
    void SetUp() override
    {
        NoteTest::SetUp();
        writer = OutsideWriter();
        writer.path = textPath();
    }
    void tick() { EXPECT_EQ(sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0); }
    void typeAtEnd(const std::string& text)
    {
        int end = GetWindowTextLengthA(editor());
        SendMessageA(editor(), EM_SETSEL, end, end);
        for (char c : text)
            SendMessageA(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    }
};

TEST_F(WriteRaces, AWriteDuringTheLoadIsTakenIn)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "as it was"));
    load();
    {
        ImportReplacement read(shellPluginModule(), "KERNEL32.dll", "ReadFile", (void*)rememberingReadFile);
        ImportReplacement close(shellPluginModule(), "KERNEL32.dll", "CloseHandle", (void*)writingCloseHandle);
        ASSERT_TRUE(read.replaced() && close.replaced());
        writer.text = "written while the note was loading";
        writer.armed = true;
        start();
        EXPECT_FALSE(writer.armed) << "the other program wrote";
    }
    EXPECT_EQ(editorText(), "written while the note was loading");
    typeAtEnd(", and typed");
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("written while the note was loading, and typed"));
    EXPECT_NE(stop(), 0);
}

TEST_F(WriteRaces, AWriteDuringTheSaveIsNeverLost)
{
    for (bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed since the load" : "nothing typed");
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), "as loaded"));
        start();
        if (typed)
            typeAtEnd(", typed");
        {
            ImportReplacement move(shellPluginModule(), "KERNEL32.dll", "MoveFileExA", (void*)writingMoveFileEx);
            ASSERT_TRUE(move.replaced());
            writer.text = "written during the save";
            writer.armed = true;
            tick();
            EXPECT_FALSE(writer.armed) << "the other program wrote";
        }
        std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
        if (typed) {
            EXPECT_EQ(readFileBytes(textPath()), withZero("as loaded, typed"));
            ASSERT_EQ(kept.size(), 1u) << "the other program's text is kept";
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), "written during the save");
        } else {
            EXPECT_EQ(readFileBytes(textPath()), "written during the save") << "put back, not written over";
            EXPECT_EQ(editorText(), "written during the save") << "and taken in";
            EXPECT_TRUE(kept.empty());
        }
        EXPECT_FALSE(fileExists(textPath() + ".was") || fileExists(textPath() + ".new")) << "nothing left beside it";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

// A sync tool bringing another machine's lines in while the save runs: they
// are merged in as they would have been a moment earlier, not set aside.
TEST_F(WriteRaces, AWriteOnOtherLinesDuringTheSaveIsMergedIn)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "first\r\nsecond\r\n"));
    start();
    typeAtEnd("third");
    {
        ImportReplacement move(shellPluginModule(), "KERNEL32.dll", "MoveFileExA", (void*)writingMoveFileEx);
        ASSERT_TRUE(move.replaced());
        writer.text = "zeroth\r\nfirst\r\nsecond\r\n";
        writer.armed = true;
        tick();
        EXPECT_FALSE(writer.armed) << "the other program wrote";
    }
    EXPECT_EQ(readFileBytes(textPath()), withZero("zeroth\r\nfirst\r\nsecond\r\nthird"));
    EXPECT_EQ(editorText(), "zeroth\r\nfirst\r\nsecond\r\nthird");
    EXPECT_TRUE(keptFiles(pluginFolder, "outside").empty()) << "nothing to keep: both texts are in the file";
    EXPECT_FALSE(fileExists(textPath() + ".was"));
    typeAtEnd("!");
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("zeroth\r\nfirst\r\nsecond\r\nthird!")) << "agreed since";
    EXPECT_TRUE(keptFiles(pluginFolder, "outside").empty());
    EXPECT_NE(stop(), 0);
}

// A save moves the old file aside before the new one takes its name; bytes
// found aside (a save cut short, a copy that could not be made) are put back
// or kept, never written over.
TEST_F(WriteRaces, BytesLeftAsideAreKeptNotReplaced)
{
    const std::string aside = textPath() + ".was";
    ASSERT_TRUE(writeFileBytes(aside, "the memo before the cut"));
    start();
    EXPECT_EQ(editorText(), "the memo before the cut") << "put back where jotlet.txt was missing";
    EXPECT_FALSE(fileExists(aside));

    ASSERT_TRUE(writeFileBytes(aside, "bytes left aside"));
    typeAtEnd(", typed");
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("the memo before the cut, typed"));
    std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), "bytes left aside");
    EXPECT_FALSE(fileExists(aside));
    EXPECT_NE(stop(), 0);
}

TEST_F(WriteRaces, UndoingATakeInIsTypingAndKeepsBothTexts)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "my memo"));
    start();
    ASSERT_TRUE(writeFileBytes(textPath(), "their memo, written elsewhere"));
    tick();
    ASSERT_EQ(editorText(), "their memo, written elsewhere");

    SendMessageA(editor(), WM_CHAR, 0x1A, 1);
    EXPECT_EQ(editorText(), "my memo");
    DWORD start = 0, end = 0;
    SendMessageA(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 7u) << "the caret at the end, nothing selected";
    EXPECT_EQ(end, 7u);
    EXPECT_EQ(readFileBytes(textPath()), "their memo, written elsewhere") << "on disk until a save";

    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("my memo"));
    std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), "their memo, written elsewhere");

    SendMessageA(editor(), WM_CHAR, '!', 1);
    EXPECT_EQ(editorText(), "my memo!") << "the key replaced nothing";
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("my memo!"));
    EXPECT_EQ(keptFiles(pluginFolder, "outside"), kept) << "kept once";
    EXPECT_NE(stop(), 0);
}

// ---- another note on the same file ----

// Another note's save, holding the lock beside jotlet.txt as every save
// does, and writing its text before it lets go.
struct OtherNotesSave {
    std::string path;
    std::string text;
    HANDLE lock = INVALID_HANDLE_VALUE;
    DWORD holdMs = 0;
};

DWORD WINAPI finishOtherSave(LPVOID parameter)
{
    OtherNotesSave* save = (OtherNotesSave*)parameter;
    Sleep(save->holdMs);
    writeFileBytes(save->path, save->text);
    CloseHandle(save->lock);
    return 0;
}

HANDLE takeLock(const std::string& path, DWORD flags)
{
    return CreateFileA((path + ".lock").c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags,
                       NULL);
}

TEST_F(WriteRaces, ASaveWaitsForAnotherNotesSaveAndMergesIt)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "shared\r\n"));
    start();
    typeAtEnd("mine");
    OtherNotesSave other;
    other.path = textPath();
    other.text = "shared\r\ntheirs\r\n";
    other.holdMs = 400;
    other.lock = takeLock(textPath(), FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(other.lock, INVALID_HANDLE_VALUE);
    HANDLE thread = CreateThread(NULL, 0, finishOtherSave, &other, 0, NULL);
    ASSERT_TRUE(thread);
    tick();
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(readFileBytes(textPath()), withZero("shared\r\ntheirs\r\nmine")) << "both lines, merged";
    EXPECT_TRUE(keptFiles(pluginFolder, "outside").empty()) << "no copy was needed";
    EXPECT_FALSE(fileExists(textPath() + ".lock"));
    EXPECT_NE(stop(), 0);
}

// A lock left by a note that died, or held past any save's time, never
// stops a save.
TEST_F(WriteRaces, ALockLeftBehindDoesNotStopTheSave)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    start();
    // Left by a note that died a minute ago: taken over, and gone after.
    HANDLE lock = takeLock(textPath(), 0);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER then = {{now.dwLowDateTime, now.dwHighDateTime}};
    then.QuadPart -= 60ULL * 10000000ULL;
    FILETIME minuteAgo = {then.LowPart, then.HighPart};
    ASSERT_TRUE(SetFileTime(lock, NULL, NULL, &minuteAgo));
    CloseHandle(lock);
    typeAtEnd(", typed");
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo, typed"));
    EXPECT_FALSE(fileExists(textPath() + ".lock")) << "the dead note's lock is gone";

    // Held now by a note that does not let go: the save goes on after the wait.
    lock = takeLock(textPath(), FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    typeAtEnd(" twice");
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo, typed twice"));
    CloseHandle(lock);
    EXPECT_NE(stop(), 0);
}

// A system that keeps a file after its last handle closed (Windows 95 may
// not honour FILE_FLAG_DELETE_ON_CLOSE) leaves the note's own lock behind:
// the next save takes it back at once instead of waiting it out.
HANDLE WINAPI keepingCreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                 DWORD disposition, DWORD flags, HANDLE templateFile)
{
    return CreateFileA(name, access, share, security, disposition, flags & ~FILE_FLAG_DELETE_ON_CLOSE, templateFile);
}

int sleepsTaken = 0;

VOID WINAPI countingSleep(DWORD milliseconds)
{
    sleepsTaken++;
    Sleep(milliseconds);
}

TEST_F(WriteRaces, TheNotesOwnLockLeftBehindIsNotWaitedFor)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    start();
    {
        ImportReplacement create(shellPluginModule(), "KERNEL32.dll", "CreateFileA", (void*)keepingCreateFileA);
        ImportReplacement sleep(shellPluginModule(), "KERNEL32.dll", "Sleep", (void*)countingSleep);
        ASSERT_TRUE(create.replaced() && sleep.replaced());
        sleepsTaken = 0;
        typeAtEnd(" one");
        tick();
        ASSERT_TRUE(fileExists(textPath() + ".lock")) << "the system kept the lock";
        typeAtEnd(" two");
        tick();
        EXPECT_EQ(sleepsTaken, 0) << "the note did not wait for its own lock";
        EXPECT_EQ(readFileBytes(textPath()), withZero("memo one two"));
    }
    EXPECT_NE(stop(), 0);
    EXPECT_FALSE(fileExists(textPath() + ".lock")) << "taken back, and gone with its handle";
}

// ---- the forms of the file ----

class StoredForms : public WriteRaces {};

struct FormCase {
    const char* name;
    std::string file;
    std::wstring shown;
    std::wstring typed;
    std::string written;
};

TEST_F(StoredForms, EachFileIsShownAndWrittenBackInItsOwnForm)
{
    const FormCase cases[] = {
        {"UTF-8 without a mark, accents; then a letter the code page lacks", u8"Café crème", L"Café crème", L" Ж",
         withZero(u8"Café crème Ж")},
        {"UTF-8 without a mark, Cyrillic", u8"Привет, мир", L"Привет, мир", L"!", withZero(u8"Привет, мир!")},
        {"UTF-8 without a mark, CJK", u8"日本語のメモ", L"日本語のメモ", L"。", withZero(u8"日本語のメモ。")},
        {"ASCII only", "plain words", L"plain words", L"!", withZero("plain words!")},
        {"code page 1252, not valid UTF-8", "Caf\xE9 cr\xE8me", L"Café crème", L"!", withZero("Caf\xE9 cr\xE8me!")},
        {"code page 1252 whose bytes are UTF-8 too is read as UTF-8", "na\xC3\xAFve", L"naïve", L"!",
         withZero(u8"naïve!")},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), c.file));
        start();
        EXPECT_EQ(wideTextOf(editor()), c.shown);
        EXPECT_EQ(readFileBytes(textPath()), c.file) << "loading writes nothing";
        int end = GetWindowTextLengthW(editor());
        SendMessageW(editor(), EM_SETSEL, end, end);
        for (wchar_t unit : c.typed)
            SendMessageW(editor(), WM_CHAR, unit, 1);
        EXPECT_EQ(wideTextOf(editor()), c.shown + c.typed);
        tick();
        EXPECT_EQ(readFileBytes(textPath()), c.written);
        EXPECT_NE(stop(), 0);
        unload();

        // Read back as it was written.
        start();
        EXPECT_EQ(wideTextOf(editor()), c.shown + c.typed);
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(readFileBytes(textPath()), c.written);
        EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*-*.txt").empty()) << "no copy was needed";
        unload();
    }
}

// A file kept as UTF-8 without a mark stays in that form, so typing counts
// its bytes there: "é" takes two, although the code page holds it in one.
TEST_F(StoredForms, TypingInPlainUtf8StopsWhereThatFormWouldPassTheLimit)
{
    std::string accents;
    while (accents.size() + 2 < NOTE_TEXT_LIMIT)
        accents += u8"é";
    ASSERT_EQ(accents.size() + 1, NOTE_TEXT_LIMIT) << "one byte left for the text, one for its zero";
    ASSERT_TRUE(writeFileBytes(textPath(), accents));
    start();
    const int units = GetWindowTextLengthW(editor());
    ASSERT_EQ(units, (int)accents.size() / 2);
    SendMessageW(editor(), EM_SETSEL, units, units);
    SendMessageW(editor(), WM_CHAR, 0xE9, 1);
    EXPECT_EQ(GetWindowTextLengthW(editor()), units) << "two more bytes would not be stored";
    SendMessageW(editor(), WM_CHAR, 'a', 1);
    EXPECT_EQ(GetWindowTextLengthW(editor()), units + 1) << "one more byte is";
    tick();
    EXPECT_EQ(readFileBytes(textPath()), withZero(accents + "a"));
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(accents + "a"));
}

// The Unix name of a file, as Wine maps it.
std::string unixPathOf(const std::string& path)
{
    typedef char*(CDECL * UnixNameFunction)(LPCWSTR);
    UnixNameFunction unixName =
        (UnixNameFunction)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
    if (!unixName)
        return "";
    wchar_t wide[MAX_PATH * 4];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH * 4);
    char* name = unixName(wide);
    if (!name)
        return "";
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// A Unix symbolic link, as a user makes one with ln -s: Wine runs Unix
// programs, and shows the link as the file it leads to. A link left by an
// earlier run goes first (Wine's DeleteFile removes a link's target, and
// does not see a link whose target is gone). Wine gives no handle to wait
// on for a Unix program: the link is waited for.
bool makeUnixLink(const std::string& target, const std::string& link)
{
    std::string unixLink = unixPathOf(link);
    std::string line = "/bin/sh -c \"rm -f '" + unixLink + "' && ln -s '" + unixPathOf(target) + "' '" + unixLink + "'\"";
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA("Z:\\bin\\sh", commandLine.data(), NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int waited = 0; waited < 30000 && readFileBytes(link) != readFileBytes(target); waited += 50)
        Sleep(50);
    return readFileBytes(link) == readFileBytes(target);
}

TEST_F(StoredForms, ALinkedTextFileIsWrittenThroughToItsTarget)
{
    std::string elsewhere = pluginFolder + "synced\\";
    ASSERT_TRUE(CreateDirectoryA(elsewhere.c_str(), NULL));
    std::string target = elsewhere + "memo.txt";
    ASSERT_TRUE(writeFileBytes(target, "the linked memo"));
    ASSERT_FALSE(unixPathOf(target).empty());
    ASSERT_TRUE(makeUnixLink(target, textPath()));
    ASSERT_EQ(readFileBytes(textPath()), "the linked memo");

    start();
    EXPECT_EQ(editorText(), "the linked memo");
    for (const char* typed : {", typed", " twice"}) {
        typeAtEnd(typed);
        tick();
    }
    EXPECT_EQ(readFileBytes(target), withZero("the linked memo, typed twice")) << "the target has the text";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(target), withZero("the linked memo, typed twice"));

    // Still a link: what the target gets, jotlet.txt shows.
    ASSERT_TRUE(writeFileBytes(target, "written to the target"));
    EXPECT_EQ(readFileBytes(textPath()), "written to the target");
    for (const std::string& path : {target, textPath()})
        EXPECT_FALSE(fileExists(path + ".was") || fileExists(path + ".new")) << path;
}

} // namespace
