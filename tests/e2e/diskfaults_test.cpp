// Faults on disk: a full disk, a read-only folder, plugin folders too deep for
// the note's path buffers, and a settings file held open while it is written.
// Whatever happens, a save never replaces the stored text with less than it
// held, a settings file is never half-written, and the note runs on.
//
// DiskFull and ReadOnlyFolder need a file system of their own: they run
// through tests/diskfaults/run-disk-faults.sh, which mounts one and names it
// in JOTLET_DISK_FULL_FOLDER or JOTLET_READ_ONLY_FOLDER. Without it they skip.
#include "harness.h"
#include "imports.h"
#include "pinned.h"
#include "note_support.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace {

// The note's defaults, for a note that had no settings file to read.
const RECT DEFAULT_PLACE = {10, 10, 10 + 120, 10 + 80};

// Lines of varied printable text with CR LF breaks, exactly length bytes long.
std::string memoOfLength(size_t length, char first = '!')
{
    std::string text;
    for (int line = 0; text.size() < length; line++) {
        for (int i = 0; i < 30 + line % 40; i++)
            text += (char)(first + (line * 7 + i) % ('~' - first + 1));
        text += "\r\n";
    }
    text.resize(length);
    if (text.back() == '\r')
        text.back() = '#';
    return text;
}

// Whether the file at path holds exactly expected; a difference is told by
// sizes and the first byte that differs, not by the whole text.
::testing::AssertionResult holds(const std::string& path, const std::string& expected)
{
    bool exists = false;
    std::string bytes = readFileBytes(path, &exists);
    if (!exists)
        return ::testing::AssertionFailure() << path << " is missing";
    if (bytes == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
        at++;
    return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes, expected " << expected.size()
                                         << "; they differ from byte " << at;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> filesIn(const std::string& folder)
{
    return sorted(filesMatching(folder, "*"));
}

// The Wine path (drive Z: is the Linux root) of the Linux folder named in an
// environment variable, ending in a backslash; empty when it is not set.
std::string preparedFolder(const char* variable)
{
    char value[MAX_PATH];
    DWORD length = GetEnvironmentVariableA(variable, value, sizeof(value));
    if (length == 0 || length >= sizeof(value) || value[0] != '/')
        return "";
    std::string folder = "Z:";
    for (DWORD i = 0; i < length; i++)
        folder += value[i] == '/' ? '\\' : value[i];
    if (folder.back() != '\\')
        folder += '\\';
    return folder;
}

RECT placeOf(HWND window)
{
    RECT place = {};
    EXPECT_TRUE(GetWindowRect(window, &place));
    return place;
}

void expectPlace(HWND window, const RECT& expected)
{
    RECT place = placeOf(window);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right - place.left, expected.right - expected.left);
    EXPECT_EQ(place.bottom - place.top, expected.bottom - expected.top);
}

enum Trigger { AUTOSAVE_TICK, SAVE_SETTINGS_COMMAND, END_PLUGIN };

struct TriggerCase {
    const char* name;
    Trigger trigger;
};

const TriggerCase RUNNING_SAVES[] = {
    {"autosave tick", AUTOSAVE_TICK},
    {"SaveSettings command", SAVE_SETTINGS_COMMAND},
};

// A note test with the ways to make the note save, and the check that it
// still answers afterwards.
class DiskFaultTest : public NoteTest {
protected:
    void fire(Trigger trigger)
    {
        switch (trigger) {
        case AUTOSAVE_TICK:
            EXPECT_EQ(sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0);
            pumpMessages();
            return;
        case SAVE_SETTINGS_COMMAND:
            broadcast("@JotletSaveSettings");
            return;
        case END_PLUGIN:
            EXPECT_NE(stop(), 0) << "endPlugin unregisters the window class";
            EXPECT_EQ(note(), (HWND)NULL);
            return;
        }
    }

    // The note is still there, holds the text, and obeys a command.
    void expectRunsOn(const std::string& text, int width)
    {
        HWND window = note();
        ASSERT_NE(window, (HWND)NULL) << "the note is gone";
        EXPECT_TRUE(IsWindowVisible(window));
        std::string held = textOf(editor());
        EXPECT_TRUE(held == text) << "the editor holds " << held.size() << " bytes, not the " << text.size();
        broadcast("@JotletWidthSize " + std::to_string(width));
        RECT place = placeOf(window);
        EXPECT_EQ(place.right - place.left, width) << "the note answers a command";
    }

    void setEditorText(const std::string& text)
    {
        ASSERT_TRUE(SetWindowTextA(editor(), text.c_str()));
        ASSERT_EQ(textOf(editor()), text);
    }
};

// Answers the box that the note shows when, at its end, its text can be
// stored nowhere, and checks what the user saw: the note and its text still
// on the screen while the box is open, and the box's caption and words.
class EndOfNoteBox {
public:
    EndOfNoteBox(const std::string& text, const std::string& folder)
        : answers_(IDOK)
        , text_(text)
        , folder_(folder)
    {
        answers_.setBeforePress(look, this);
    }

    void expectShownOnce(const std::string& namedPath)
    {
        ASSERT_EQ(answers_.count(), 1);
        EXPECT_EQ(answers_.caption(0), "Jotlet");
        EXPECT_NE(answers_.text(0).find(namedPath), std::string::npos) << answers_.text(0);
        EXPECT_NE(answers_.text(0).find("jotlet-unsaved-"), std::string::npos) << answers_.text(0);
        EXPECT_TRUE(noteShownWithText_) << "the note and its text were on the screen behind the box";
        EXPECT_FALSE(lockHeld_) << "the box waits for the user with the text file's lock let go: another note's "
                                   "saves go on";
    }

    void expectNotShown() { EXPECT_EQ(answers_.count(), 0) << (answers_.count() ? answers_.text(0) : ""); }

private:
    static void look(HWND, void* context)
    {
        EndOfNoteBox* self = (EndOfNoteBox*)context;
        HWND note = findOwnNote();
        HWND editor = note ? FindWindowExA(note, NULL, "Edit", NULL) : NULL;
        self->noteShownWithText_ =
            note && IsWindowVisible(note) && IsWindowEnabled(note) && editor && textOf(editor) == self->text_;
        self->lockHeld_ = !filesMatching(self->folder_, "*.lock").empty();
    }

    DialogAnswerer answers_;
    std::string text_;
    std::string folder_;
    bool noteShownWithText_ = false;
    bool lockHeld_ = false;
};

// ---------------------------------------------------------------------------
// A full disk: a tmpfs of 256 KiB that the test fills with a file of its own.

// Settings longer than one page of the file system, so that one free page
// takes only part of a rewrite. Lines without a colon are not settings.
std::string paddedSettings()
{
    std::string text = "jotlet.width: 210\r\njotlet.edgeSize: 6\r\n";
    for (int line = 0; text.size() < 5000; line++)
        text += "! kept line " + std::to_string(line) + " of the stored settings file, padding it out\r\n";
    return text;
}

class DiskFull : public DiskFaultTest {
protected:
    void SetUp() override
    {
        std::string prepared = preparedFolder("JOTLET_DISK_FULL_FOLDER");
        if (prepared.empty())
            GTEST_SKIP() << "needs the small file system that tests/diskfaults/run-disk-faults.sh mounts";
        NoteTest::SetUp();
        pluginFolder = prepared;
        for (const std::string& name : filesIn(pluginFolder))
            if (name != "jotlet.dll")
                ASSERT_TRUE(DeleteFileA((pluginFolder + name).c_str())) << name;
        ASSERT_EQ(filesIn(pluginFolder), std::vector<std::string>{"jotlet.dll"});
    }

    void TearDown() override
    {
        NoteTest::TearDown();
        if (!pluginFolder.empty())
            freeDisk();
    }

    std::string fillerPath() const { return pluginFolder + "filler"; }

    ULONGLONG freeBytes() const
    {
        ULARGE_INTEGER available = {}, total = {}, free = {};
        EXPECT_TRUE(GetDiskFreeSpaceExA(pluginFolder.c_str(), &available, &total, &free));
        return available.QuadPart;
    }

    // Fills the file system up but for `room` bytes: a file of that size is
    // set aside first and deleted once the filler takes no more.
    bool fillDisk(DWORD room)
    {
        const std::string reserve = pluginFolder + "reserve";
        if (room && !writeFileBytes(reserve, std::string(room, 'r')))
            return false;
        HANDLE filler = CreateFileA(fillerPath().c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (filler == INVALID_HANDLE_VALUE)
            return false;
        static const char zeros[64 * 1024] = {};
        DWORD lastError = 0;
        for (DWORD chunk : {(DWORD)sizeof(zeros), (DWORD)4096, (DWORD)512, (DWORD)1}) {
            DWORD written = 0;
            while (WriteFile(filler, zeros, chunk, &written, NULL) && written == chunk) {
            }
            lastError = GetLastError();
        }
        CloseHandle(filler);
        bool full = lastError == ERROR_DISK_FULL || lastError == ERROR_HANDLE_DISK_FULL;
        if (room && !DeleteFileA(reserve.c_str()))
            return false;
        return full;
    }

    void freeDisk() { DeleteFileA(fillerPath().c_str()); }
};

// No files but these may be in the folder: nothing half-written, no temporary
// file of the plugin (jotlet.txt.new) or of the shell (*.tmp), no copy aside.
const std::vector<std::string> FULL_DISK_FILES = {"filler", "jotlet.dll", "jotlet.rc", "jotlet.txt"};

TEST_F(DiskFull, SavesThatDoNotFitLeaveBothFilesWholeAndTheNoteRunsOn)
{
    struct Room {
        const char* name;
        DWORD bytes;
    } rooms[] = {
        {"no room left", 0},
        // A new file gets one page: every rewrite below fails half-way.
        {"one page of room", 4096},
    };
    const std::string storedText = memoOfLength(3000);
    const std::string storedRc = paddedSettings();
    const std::string typed = storedText + "\r\n" + memoOfLength(6000, 'A');
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        ASSERT_TRUE(writeFileBytes(textPath(), storedText));
        ASSERT_TRUE(writeFileBytes(rcPath(), storedRc));
        start();
        ASSERT_NE(note(), (HWND)NULL);
        ASSERT_EQ(textOf(editor()), storedText);
        RECT place = placeOf(note());
        ASSERT_EQ(place.right - place.left, 210) << "the stored settings were read";

        setEditorText(typed);
        broadcast("@JotletEdgeSize 9");
        ASSERT_TRUE(fillDisk(room.bytes));
        const ULONGLONG free = freeBytes();
        ASSERT_LT(free, typed.size() + 1) << "the text cannot fit";
        ASSERT_LT(free, storedRc.size()) << "the settings cannot fit";
        if (room.bytes)
            ASSERT_GT(free, 0u) << "a write can start";

        int width = 150;
        for (const TriggerCase& save : RUNNING_SAVES) {
            SCOPED_TRACE(save.name);
            fire(save.trigger);
            EXPECT_TRUE(holds(textPath(), storedText));
            EXPECT_TRUE(holds(rcPath(), storedRc));
            EXPECT_EQ(filesIn(pluginFolder), FULL_DISK_FILES);
            EXPECT_EQ(freeBytes(), free) << "a failed write leaves nothing behind";
            expectRunsOn(typed, width++);
        }

        freeDisk();
        fire(AUTOSAVE_TICK);
        EXPECT_TRUE(holds(textPath(), withZero(typed))) << "with room again, the text is saved whole";
        fire(SAVE_SETTINGS_COMMAND);
        EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "9");
        EXPECT_NE(readFileBytes(rcPath()).find("! kept line 40 of the stored"), std::string::npos);

        // endPlugin on a full disk: the last saved files stay.
        setEditorText(typed + "\r\nlast words");
        broadcast("@JotletEdgeSize 3");
        const std::string savedText = readFileBytes(textPath());
        const std::string savedRc = readFileBytes(rcPath());
        ASSERT_TRUE(fillDisk(room.bytes));
        {
            // The one box: the text can be stored nowhere, and the note
            // still shows it while the box is open.
            EndOfNoteBox box(typed + "\r\nlast words", pluginFolder);
            fire(END_PLUGIN);
            box.expectShownOnce(textPath());
        }
        EXPECT_TRUE(holds(textPath(), savedText));
        EXPECT_TRUE(holds(rcPath(), savedRc));
        EXPECT_EQ(filesIn(pluginFolder), FULL_DISK_FILES);
        freeDisk();

        unload();
        start();
        EXPECT_EQ(textOf(editor()), typed) << "the next start shows the last text saved";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

// A snapshot of the memo is taken before the run's first changing save; where
// it cannot be written, the save goes on as if there were no history, shows
// nothing, and the snapshot is tried again at the next changing save.
TEST_F(DiskFull, ASnapshotThatCannotBeWrittenNeverStopsTheSave)
{
    struct Blocked {
        const char* name;
        const char* folder; // below the prepared one
        DWORD room;         // left on the disk, or 0 for a disk left as it is
    } cases[] = {
        {"the disk has room for the save only", "", 4096},
        {"the history folder is read-only", "readonlyhistory\\", 0},
    };
    const std::string storedText = memoOfLength(3000);
    const std::string first = memoOfLength(3000, 'B');
    const std::string second = memoOfLength(2900, 'C');
    const std::string prepared = pluginFolder;
    for (const Blocked& blocked : cases) {
        SCOPED_TRACE(blocked.name);
        pluginFolder = prepared + blocked.folder;
        const std::string history = pluginFolder + "jotlet-history\\";
        // Earlier tests' notes on this disk took snapshots of their own.
        for (const std::string& name : filesIn(history))
            ASSERT_TRUE(DeleteFileA((history + name).c_str())) << name;
        ASSERT_TRUE(writeFileBytes(textPath(), storedText));
        start();
        ASSERT_NE(note(), (HWND)NULL);
        ASSERT_EQ(textOf(editor()), storedText);
        if (blocked.room)
            ASSERT_TRUE(fillDisk(blocked.room));

        DialogAnswerer boxes(IDOK);
        setEditorText(first);
        fire(AUTOSAVE_TICK);
        EXPECT_TRUE(holds(textPath(), withZero(first))) << "the save went on without its snapshot";
        EXPECT_TRUE(filesIn(history).empty()) << "no snapshot, and nothing half-written";
        setEditorText(second);
        fire(AUTOSAVE_TICK);
        EXPECT_TRUE(holds(textPath(), withZero(second)));
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.text(0) : "");
        expectRunsOn(second, 150);

        if (blocked.room) {
            // With room again, the next changing save takes the snapshot it
            // could not take before.
            freeDisk();
            setEditorText(first);
            fire(AUTOSAVE_TICK);
            EXPECT_TRUE(holds(textPath(), withZero(first)));
            std::vector<std::string> snapshots = filesIn(history);
            ASSERT_EQ(snapshots.size(), 1u);
            EXPECT_TRUE(holds(history + snapshots[0], withZero(second))) << "the file as the save found it";
        }
        EXPECT_NE(stop(), 0);
        unload();
        freeDisk();
        DeleteFileA(textPath().c_str());
        DeleteFileA(rcPath().c_str());
    }
    pluginFolder = prepared;
}

TEST_F(DiskFull, FirstStartOnAFullDiskRunsOnDefaultsAndLeavesNothingHalfWritten)
{
    ASSERT_TRUE(fillDisk(0));
    const ULONGLONG free = freeBytes();
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectPlace(note(), DEFAULT_PLACE);
    for (const std::string& name : filesIn(pluginFolder)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(name == "filler" || name == "jotlet.dll" || name == "jotlet.rc" || name == "jotlet.txt");
        // An empty file holds no page; anything else would be half a file.
        if (name == "jotlet.rc" || name == "jotlet.txt")
            EXPECT_EQ(readFileBytes(pluginFolder + name), "");
    }
    setEditorText("typed on a full disk");
    fire(SAVE_SETTINGS_COMMAND);
    expectRunsOn("typed on a full disk", 160);
    EXPECT_EQ(freeBytes(), free);

    freeDisk();
    fire(END_PLUGIN);
    EXPECT_TRUE(holds(textPath(), withZero("typed on a full disk")));
    EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "160");
}

// ---------------------------------------------------------------------------
// A read-only folder: a tmpfs remounted read-only after the script stored
// stored/jotlet.rc and stored/jotlet.txt; bare/ holds the library alone.

class ReadOnlyFolder : public DiskFaultTest {
protected:
    void SetUp() override
    {
        root = preparedFolder("JOTLET_READ_ONLY_FOLDER");
        if (root.empty())
            GTEST_SKIP() << "needs the read-only file system that tests/diskfaults/run-disk-faults.sh mounts";
        NoteTest::SetUp();
    }

    // The folder's files and their bytes, to compare after the note ran.
    std::vector<std::pair<std::string, std::string>> contents() const
    {
        std::vector<std::pair<std::string, std::string>> all;
        for (const std::string& name : filesIn(pluginFolder))
            all.push_back({name, readFileBytes(pluginFolder + name)});
        return all;
    }

    std::string root;
};

TEST_F(ReadOnlyFolder, StoredSettingsAndTextAreUsedAndEveryWriteFailsQuietly)
{
    pluginFolder = root + "stored\\";
    const auto before = contents();
    ASSERT_EQ(filesIn(pluginFolder), (std::vector<std::string>{"jotlet.dll", "jotlet.rc", "jotlet.txt"}));
    ASSERT_FALSE(writeFileBytes(pluginFolder + "probe", "x")) << "the folder must refuse new files";
    const int x = atoi(settingsValue(rcPath(), "jotlet.x:").c_str());
    const int y = atoi(settingsValue(rcPath(), "jotlet.y:").c_str());
    const int width = atoi(settingsValue(rcPath(), "jotlet.width:").c_str());
    const int height = atoi(settingsValue(rcPath(), "jotlet.height:").c_str());
    const RECT stored = {x, y, x + width, y + height};
    ASSERT_TRUE(x != DEFAULT_PLACE.left && y != DEFAULT_PLACE.top &&
                width != DEFAULT_PLACE.right - DEFAULT_PLACE.left && height != DEFAULT_PLACE.bottom - DEFAULT_PLACE.top)
        << "every part of the stored place must differ from the default";
    std::string storedText = readFileBytes(textPath());
    storedText = storedText.substr(0, storedText.find('\0'));
    ASSERT_FALSE(storedText.empty());

    DialogAnswerer answers(IDOK);
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectPlace(note(), stored);
    EXPECT_EQ(textOf(editor()), storedText);

    setEditorText("typed in a read-only folder");
    broadcast("@JotletEdgeSize 3");
    fire(SAVE_SETTINGS_COMMAND);
    fire(AUTOSAVE_TICK);
    // The stored settings run the autosave timer: a later tick tries again.
    fire(AUTOSAVE_TICK);
    EXPECT_EQ(contents(), before);
    expectRunsOn("typed in a read-only folder", 180);

    // Typing since the last save cannot be kept here, so a reload leaves it
    // in the editor.
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(textOf(editor()), "typed in a read-only folder");
    EXPECT_EQ(answers.count(), 0) << "nothing is reported while the note runs";
    setEditorText("typed again");
    {
        EndOfNoteBox box("typed again", pluginFolder);
        fire(END_PLUGIN);
        box.expectShownOnce(textPath());
    }
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(fileExists(shellFolder + "jotlet.rc")) << "the plugin's folder was usable for settings";
}

TEST_F(ReadOnlyFolder, FirstStartInABareFolderRunsOnDefaultsAndCreatesNothing)
{
    pluginFolder = root + "bare\\";
    ASSERT_EQ(filesIn(pluginFolder), std::vector<std::string>{"jotlet.dll"});
    DialogAnswerer answers(IDOK);
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectPlace(note(), DEFAULT_PLACE);
    EXPECT_EQ(textOf(editor()), "");

    setEditorText("nowhere to keep this");
    for (const TriggerCase& save : RUNNING_SAVES)
        fire(save.trigger);
    expectRunsOn("nowhere to keep this", 170);
    EXPECT_EQ(answers.count(), 0) << "nothing is reported while the note runs";
    {
        EndOfNoteBox box("nowhere to keep this", pluginFolder);
        fire(END_PLUGIN);
        box.expectShownOnce(textPath());
    }
    EXPECT_EQ(filesIn(pluginFolder), std::vector<std::string>{"jotlet.dll"});
    EXPECT_EQ(filesIn(shellFolder), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Plugin folders too deep for the note's path buffers. The ANSI file calls
// that the note and the shell use stop at MAX_PATH, so the deep folders are
// made, filled and read here with the wide calls, and the library is loaded
// from there with LoadLibraryW; the shell then finds it by its name.

// Makes folders below base (which exists and ends in a backslash) until the
// deepest, with its backslash, is exactly length characters long.
bool makeFolderOfLength(const std::string& base, size_t length, std::string* folder)
{
    std::string path = base;
    if (path.size() > length || path.size() + 1 == length)
        return false;
    for (int level = 0; path.size() < length; level++) {
        size_t component = std::min<size_t>(length - path.size() - 1, 200);
        // Never leave room for a backslash alone.
        if (length - path.size() - component - 1 == 1)
            component--;
        path += std::string(component, (char)('a' + level % 26)) + "\\";
        if (!CreateDirectoryW(widePath(path).c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    *folder = path;
    return true;
}

// Whether this system's ANSI file calls reach a path as long as folder +
// a name of nameLength characters (they stop at MAX_PATH).
bool ansiCallsReach(const std::string& folder, size_t nameLength)
{
    std::string probe = folder + std::string(nameLength, 'p');
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return DeleteFileA(probe.c_str()) != 0;
}

// Every path the plugin hands to CreateFileA, recorded by replacing that
// import in the plugin's import address table (only the text file is opened
// that way; the settings file goes through the shell).
class CreateFileRecorder {
public:
    explicit CreateFileRecorder(HMODULE plugin)
        : replacement_(plugin, "KERNEL32.dll", "CreateFileA", (void*)recordingCreateFile)
    {
        activeRecorder = this;
    }
    ~CreateFileRecorder() { activeRecorder = nullptr; }
    bool patched() const { return replacement_.replaced(); }
    const std::vector<std::string>& paths() const { return paths_; }

private:
    static CreateFileRecorder* activeRecorder;
    static HANDLE WINAPI recordingCreateFile(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    std::vector<std::string> paths_;
    ImportReplacement replacement_;
};

CreateFileRecorder* CreateFileRecorder::activeRecorder;

HANDLE WINAPI CreateFileRecorder::recordingCreateFile(LPCSTR path, DWORD access, DWORD share,
                                                      LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                                      HANDLE pattern)
{
    if (activeRecorder)
        activeRecorder->paths_.push_back(path ? path : "(null)");
    return CreateFileA(path, access, share, security, disposition, flags, pattern);
}

enum SettingsPlace { BESIDE_PLUGIN, BESIDE_SHELL, NOWHERE };

struct DeepFolderCase {
    const char* name;
    size_t pluginFolderLength; // backslash included
    size_t shellFolderLength;  // 0 for the fixture's own short folder
    SettingsPlace settings;
};

// The note's buffers: rcPath is 260 bytes, so a folder of up to 250
// characters holds "jotlet.rc" and a zero; textPath is 1024 bytes, so a
// folder of up to 1013 holds "jotlet.txt" and a zero.
const DeepFolderCase DEEP_FOLDERS[] = {
    {"plugin folder of 200", 200, 0, BESIDE_PLUGIN},
    {"plugin folder of 250, the longest for settings", 250, 0, BESIDE_PLUGIN},
    {"plugin folder of 251", 251, 0, BESIDE_SHELL},
    {"plugin folder of 255", 255, 0, BESIDE_SHELL},
    {"plugin folder of 251, shell folder of 250", 251, 250, BESIDE_SHELL},
    {"plugin folder of 1013, the longest for the text", 1013, 0, BESIDE_SHELL},
    {"plugin folder of 1014", 1014, 0, BESIDE_SHELL},
    {"plugin folder of 1600", 1600, 0, BESIDE_SHELL},
    {"plugin and shell folders of 255", 255, 255, NOWHERE},
    {"plugin folder of 1014, shell folder of 251", 1014, 251, NOWHERE},
};

class DiskFaults : public DiskFaultTest {
protected:
    void SetUp() override
    {
        NoteTest::SetUp();
        runFolder = pluginFolder.substr(0, pluginFolder.size() - strlen("plugin\\"));
        removeTree(runFolder + "deep\\");
        removeTree(runFolder + "deepshell\\");
    }

    void TearDown() override
    {
        if (running)
            stop();
        unloadDeep();
        NoteTest::TearDown();
        removeTree(runFolder + "deep\\");
        removeTree(runFolder + "deepshell\\");
    }

    // The library copied into folder and loaded from there; the shell then
    // takes the loaded module by its name, as LoadLibraryA cannot reach it.
    void loadDeep(const std::string& folder)
    {
        ASSERT_TRUE(CopyFileW(widePath(builtPluginPath()).c_str(), widePath(folder + "jotlet.dll").c_str(), FALSE));
        deepModule = LoadLibraryW(widePath(folder + "jotlet.dll").c_str());
        ASSERT_NE(deepModule, (HMODULE)NULL) << "error " << GetLastError();
        ASSERT_TRUE(shellLoadPlugin("jotlet.dll"));
        loaded = true;
        ASSERT_EQ(shellPluginModule(), deepModule);
        char name[2048];
        DWORD length = GetModuleFileNameA(deepModule, name, sizeof(name));
        ASSERT_EQ(std::string(name, length), folder + "jotlet.dll") << "the module knows its deep folder";
    }

    void unloadDeep()
    {
        unload();
        if (deepModule)
            FreeLibrary(deepModule);
        deepModule = NULL;
    }

    // A copy of a deep file where the harness's ANSI readers reach it.
    std::string copyOut(const std::string& path)
    {
        std::string copy = runFolder + "copy.rc";
        EXPECT_TRUE(writeFileBytes(copy, readFileBytes(path))) << copy;
        return copy;
    }

    std::string runFolder;
    HMODULE deepModule = NULL;
};

// The length of the shell's temporary file name beside a settings file:
// "jotlet.rc.<process id>.tmp".
size_t shellTempNameLength()
{
    return strlen("jotlet.rc.") + std::to_string(GetCurrentProcessId()).size() + strlen(".tmp");
}

TEST_F(DiskFaults, DeepFoldersKeepFilesOnlyWhereTheirPathsFit)
{
    const std::string storedText = "stored memo\r\nkept whole";
    const std::string typed = "typed in a deep folder";
    for (const DeepFolderCase& c : DEEP_FOLDERS) {
        SCOPED_TRACE(c.name);
        removeTree(runFolder + "deep\\");
        removeTree(runFolder + "deepshell\\");
        for (const std::string& name : filesIn(shellFolder))
            ASSERT_TRUE(DeleteFileW(widePath(shellFolder + name).c_str()));
        std::string plugin;
        ASSERT_TRUE(CreateDirectoryW(widePath(runFolder + "deep\\").c_str(), NULL));
        ASSERT_TRUE(makeFolderOfLength(runFolder + "deep\\", c.pluginFolderLength, &plugin))
            << "the test's own folder is too deep: " << runFolder;
        std::string shell = shellFolder;
        if (c.shellFolderLength) {
            ASSERT_TRUE(CreateDirectoryW(widePath(runFolder + "deepshell\\").c_str(), NULL));
            ASSERT_TRUE(makeFolderOfLength(runFolder + "deepshell\\", c.shellFolderLength, &shell));
        }
        shellSetHomeFolder(shell.c_str());
        char answered[MAX_PATH] = "";
        GetBlackboxPath(answered, sizeof(answered));
        ASSERT_EQ(std::string(answered), shell);

        const std::string settingsFolder = c.settings == BESIDE_PLUGIN ? plugin : shell;
        const std::string settingsFile = settingsFolder + "jotlet.rc";
        const std::string otherFile = (c.settings == BESIDE_PLUGIN ? shell : plugin) + "jotlet.rc";
        // The stand-in shell writes through a temporary file with a longer
        // name, which the ANSI calls may not reach even where they reach the
        // settings file.
        const bool shellWrites = c.settings != NOWHERE && ansiCallsReach(settingsFolder, shellTempNameLength());
        const bool textPathFits = c.pluginFolderLength + strlen("jotlet.txt") < 1024;
        const bool textReachable = textPathFits && ansiCallsReach(plugin, strlen("jotlet.txt"));
        ASSERT_TRUE(writeFileBytes(plugin + "jotlet.txt", storedText));

        // First run: the settings file is made where it fits, and only there.
        loadDeep(plugin);
        {
            CreateFileRecorder recorder(deepModule);
            ASSERT_TRUE(recorder.patched());
            shellLogClear();
            start();
            ASSERT_NE(note(), (HWND)NULL);
            expectPlace(note(), DEFAULT_PLACE);
            EXPECT_EQ(textOf(editor()), textReachable ? storedText : "");
            if (c.settings == NOWHERE)
                EXPECT_EQ(shellLogCountOf("Write"), 0) << "nothing to write to\n" << shellLogText();
            EXPECT_EQ(fileExists(settingsFile), shellWrites);
            if (shellWrites)
                EXPECT_EQ(settingsLineCount(copyOut(settingsFile)), SETTINGS_KEY_COUNT);
            EXPECT_FALSE(fileExists(otherFile));

            setEditorText(typed);
            broadcast("@JotletEdgeSize 7");
            fire(SAVE_SETTINGS_COMMAND);
            fire(AUTOSAVE_TICK);
            expectRunsOn(typed, 150);
            {
                // Where the text cannot be stored, the user is told at the end.
                EndOfNoteBox box(typed, pluginFolder);
                fire(END_PLUGIN);
                if (textReachable)
                    box.expectNotShown();
                else
                    box.expectShownOnce(textPathFits ? plugin + "jotlet.txt" : "jotlet.txt");
            }

            bool textExists = false;
            EXPECT_EQ(readFileBytes(plugin + "jotlet.txt", &textExists), textReachable ? withZero(typed) : storedText);
            EXPECT_TRUE(textExists);
            if (shellWrites) {
                EXPECT_EQ(settingsLineCount(copyOut(settingsFile)), SETTINGS_KEY_COUNT);
                EXPECT_EQ(settingsValue(copyOut(settingsFile), "jotlet.edgeSize:"), "7");
            }
            std::vector<std::string> pluginFiles = {"jotlet.dll", "jotlet.txt"};
            std::vector<std::string> shellFiles;
            if (shellWrites)
                (c.settings == BESIDE_PLUGIN ? pluginFiles : shellFiles).push_back("jotlet.rc");
            EXPECT_EQ(filesIn(plugin), sorted(pluginFiles));
            EXPECT_EQ(filesIn(shell), shellFiles);

            // The text file is opened by its whole path, or, when the path
            // does not fit, not at all: never by a path cut to fit.
            const std::vector<std::string>& opened = recorder.paths();
            if (textPathFits) {
                ASSERT_FALSE(opened.empty());
                EXPECT_EQ(opened[0], plugin + "jotlet.txt");
            } else {
                EXPECT_TRUE(opened.empty()) << opened.size() << " opened, the first: " << opened[0];
            }
            // Snapshots of the text go whole into the history folder beside it.
            const std::string history = plugin + "jotlet-history\\";
            for (const std::string& path : opened)
                EXPECT_TRUE((path.compare(0, plugin.size(), plugin) == 0 && path.size() >= plugin.size() + 10 &&
                             path.compare(plugin.size(), 9, "jotlet.tx") == 0) ||
                            (path.compare(0, history.size(), history) == 0 && path.size() < MAX_PATH))
                    << path.size() << " characters: " << path;
        }
        unloadDeep();

        // Second run: stored settings are read where the note looks for them;
        // a file it must not use stays as it was.
        const std::string decoy = "jotlet.x: 44\r\njotlet.width: 144\r\n";
        const std::string own = "jotlet.x: 33\r\njotlet.y: 22\r\njotlet.width: 133\r\njotlet.height: 66\r\n";
        ASSERT_TRUE(writeFileBytes(settingsFile, c.settings == NOWHERE ? decoy : own));
        ASSERT_TRUE(writeFileBytes(otherFile, decoy));
        loadDeep(plugin);
        start();
        ASSERT_NE(note(), (HWND)NULL);
        expectPlace(note(), c.settings == NOWHERE ? DEFAULT_PLACE : RECT{33, 22, 33 + 133, 22 + 66});
        fire(END_PLUGIN);
        EXPECT_EQ(readFileBytes(otherFile), decoy);
        if (c.settings == NOWHERE || !shellWrites)
            EXPECT_EQ(readFileBytes(settingsFile), c.settings == NOWHERE ? decoy : own);
        else
            EXPECT_EQ(settingsValue(copyOut(settingsFile), "jotlet.x:"), "33");
        unloadDeep();
    }
}

// ---------------------------------------------------------------------------
// The shell's settings writer: a file it cannot read whole is not replaced.

TEST_F(DiskFaults, SettingsFileHeldOpenStaysWholeAndTheNextWriteHasEveryKey)
{
    const std::string stored = "! my own comment\r\njotlet.x: 40\r\njotlet.edgeSize: 6\r\njotlet.font: Courier New\r\n";
    for (const TriggerCase& save :
         {TriggerCase{"SaveSettings command", SAVE_SETTINGS_COMMAND}, TriggerCase{"endPlugin", END_PLUGIN}}) {
        SCOPED_TRACE(save.name);
        ASSERT_TRUE(writeFileBytes(rcPath(), stored));
        ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
        start();
        ASSERT_NE(note(), (HWND)NULL);
        broadcast("@JotletEdgeSize 2");
        setEditorText("memo, saved while the settings are held");
        HANDLE held = CreateFileA(rcPath().c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        shellLogClear();
        fire(save.trigger);
        CloseHandle(held);
        EXPECT_TRUE(holds(rcPath(), stored));
        EXPECT_GE(shellLogFind("WriteFailed", 0), 0) << shellLogText();
        EXPECT_EQ(filesIn(pluginFolder), (std::vector<std::string>{"jotlet.dll", "jotlet.rc", "jotlet.txt"}));
        EXPECT_EQ(readFileBytes(textPath()), withZero("memo, saved while the settings are held"))
            << "the text file was free";

        if (save.trigger == END_PLUGIN) {
            unload();
            start();
        } else {
            expectRunsOn("memo, saved while the settings are held", 150);
            broadcast("@JotletEdgeSize 2");
        }
        fire(SAVE_SETTINGS_COMMAND);
        EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), save.trigger == END_PLUGIN ? "6" : "2");
        EXPECT_EQ(readFileBytes(rcPath()).compare(0, 18, "! my own comment\r\n"), 0);
        EXPECT_NE(stop(), 0);
        unload();
    }
}

} // namespace
