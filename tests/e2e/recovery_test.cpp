// Unsaved typing outlives a crash: a timer keeps it in jotlet-recovery.txt
// while there is some (and runs at no other time), and the next start shows
// it, with the saved text one undo away and a kept copy of what it took in.
#include "harness.h"
#include "imports.h"
#include "pinned.h"
#include "sequence.h"

#include <algorithm>

namespace {

const char* const RECOVERY_PERIOD = "SetTimer 5000";
// Bounds of the waits for the other process; nothing asserts how long it took.
const int CHILD_WAIT_MS = 60000;
const int POLL_MS = 50;

struct FoundNote {
    DWORD process;
    HWND note;
};

BOOL CALLBACK matchNoteOf(HWND window, LPARAM context)
{
    FoundNote* found = (FoundNote*)context;
    char className[64];
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process && GetClassNameA(window, className, sizeof(className)) > 0 &&
        strcmp(className, "Jotlet") == 0) {
        found->note = window;
        return FALSE;
    }
    return TRUE;
}

// The stand-in program run as a user runs it, with the test's plugin; ended
// the hard way, as a crash or kill -9 ends it.
class ChildShell {
public:
    ChildShell(const std::string& pluginFolder, const std::string& shellFolder)
    {
        std::string home = shellFolder.substr(0, shellFolder.size() - 1);
        std::string line = "\"" STANDIN_EXE_PATH "\" -plugin \"" + pluginFolder + "jotlet.dll\" -home \"" + home + "\"";
        std::vector<char> commandLine(line.begin(), line.end());
        commandLine.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        started_ = CreateProcessA(STANDIN_EXE_PATH, commandLine.data(), NULL, NULL, FALSE, 0, NULL,
                                  shellFolder.c_str(), &startup, &process_) != 0;
    }
    ~ChildShell() { kill(); }
    bool started() const { return started_; }

    // The child's editor, once its note has appeared; null after the wait.
    HWND editor()
    {
        for (int waited = 0; started_ && waited < CHILD_WAIT_MS; waited += POLL_MS) {
            FoundNote found = {process_.dwProcessId, NULL};
            EnumWindows(matchNoteOf, (LPARAM)&found);
            HWND editor = found.note ? FindWindowExA(found.note, NULL, "Edit", NULL) : NULL;
            if (editor)
                return editor;
            Sleep(POLL_MS);
        }
        return NULL;
    }

    void kill()
    {
        if (!started_)
            return;
        TerminateProcess(process_.hProcess, 9);
        WaitForSingleObject(process_.hProcess, CHILD_WAIT_MS);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
        started_ = false;
    }

private:
    bool started_ = false;
    PROCESS_INFORMATION process_ = {};
};

bool waitForFileOf(const std::string& path, const std::string& expected)
{
    for (int waited = 0; waited < CHILD_WAIT_MS; waited += POLL_MS) {
        if (readFileBytes(path) == expected)
            return true;
        Sleep(POLL_MS);
    }
    return false;
}

class Recovery : public NoteTest {
protected:
    std::string recoveryPath() const { return pluginFolder + "jotlet-recovery.txt"; }
    void tick(WPARAM timer) { EXPECT_EQ(sendNote(WM_TIMER, timer, 0), 0); }
    void typeAtEnd(const std::string& text)
    {
        int end = GetWindowTextLengthA(editor());
        SendMessageA(editor(), EM_SETSEL, end, end);
        for (char c : text)
            SendMessageA(editor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
    }
    // Whether the recovery timer runs: killing a timer that does not run fails.
    bool recoveryTimerRuns() { return KillTimer(note(), NOTE_TIMER_RECOVERY) != 0; }
};

TEST_F(Recovery, TypingSurvivesAHardKillWithAutoSaveOff)
{
    writeSettings(rcPath(), {"jotlet.autoSave: false"});
    ASSERT_TRUE(writeFileBytes(textPath(), "saved before"));
    {
        ChildShell child(pluginFolder, shellFolder);
        ASSERT_TRUE(child.started()) << GetLastError();
        HWND childEditor = child.editor();
        ASSERT_NE(childEditor, (HWND)NULL) << "the other shell shows its note";
        SendMessageA(childEditor, EM_SETSEL, 12, 12);
        for (char c : std::string(", then typed"))
            SendMessageA(childEditor, WM_CHAR, (WPARAM)(unsigned char)c, 1);
        // The recovery timer writes within its period of the last key.
        ASSERT_TRUE(waitForFileOf(recoveryPath(), withZero("saved before, then typed")));
        child.kill();
    }
    EXPECT_EQ(readFileBytes(textPath()), "saved before") << "Auto Save off: the file is not written";

    start();
    EXPECT_EQ(editorText(), "saved before, then typed") << "the next start shows the typing";
    EXPECT_EQ(readFileBytes(textPath()), "saved before");
    std::vector<std::string> unsaved = keptFiles(pluginFolder, "unsaved");
    ASSERT_EQ(unsaved.size(), 1u) << "the recovery is kept as a copy";
    EXPECT_EQ(readFileBytes(pluginFolder + unsaved[0]), withZero("saved before, then typed"));

    // The saved text is one undo away, with the caret at its end.
    SendMessageA(editor(), WM_CHAR, 0x1A, 1);
    EXPECT_EQ(editorText(), "saved before");
    DWORD start = 0, end = 0;
    SendMessageA(editor(), EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
    EXPECT_EQ(start, 12u);
    EXPECT_EQ(end, 12u);
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(pluginFolder + unsaved[0]), withZero("saved before, then typed"));
    EXPECT_FALSE(fileExists(recoveryPath())) << "the text reached jotlet.txt";
}

TEST_F(Recovery, ARecoveryFileWithTheSavedTextChangesNothing)
{
    for (const std::string& recovery : {withZero("the same memo"), std::string("the same memo")}) {
        ASSERT_TRUE(writeFileBytes(textPath(), "the same memo"));
        ASSERT_TRUE(writeFileBytes(recoveryPath(), recovery));
        start();
        EXPECT_EQ(editorText(), "the same memo");
        EXPECT_FALSE(recoveryTimerRuns());
        EXPECT_EQ(readFileBytes(textPath()), "the same memo");
        EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*-*.txt").empty()) << "no copy is kept";
        SendMessageA(editor(), WM_CHAR, 0x1A, 1);
        EXPECT_EQ(editorText(), "the same memo") << "nothing to undo";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

TEST_F(Recovery, TheTimerRunsOnlyWhileThereIsUnsavedTyping)
{
    writeSettings(rcPath(), {"jotlet.autoSave: false"});
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    load();
    TimerRecorder timers(shellPluginModule());
    ASSERT_TRUE(timers.patched());
    start();
    EXPECT_FALSE(recoveryTimerRuns()) << "idle after the start";
    timers.clear();

    typeAtEnd(" one");
    typeAtEnd(" two");
    expectSequence(timers.calls(NOTE_TIMER_RECOVERY), {RECOVERY_PERIOD}, "set once, by the first key");
    EXPECT_FALSE(fileExists(recoveryPath())) << "no key writes";
    tick(NOTE_TIMER_RECOVERY);
    EXPECT_EQ(readFileBytes(recoveryPath()), withZero("memo one two"));
    expectSequence(timers.calls(NOTE_TIMER_RECOVERY), {RECOVERY_PERIOD, "KillTimer"}, "stopped once written");
    EXPECT_FALSE(recoveryTimerRuns());
    EXPECT_EQ(readFileBytes(textPath()), "memo");

    // Typing taken back to the saved text leaves nothing to recover.
    timers.clear();
    for (int i = 0; i < 8; i++)
        SendMessageA(editor(), WM_CHAR, '\b', 1);
    expectSequence(timers.calls(NOTE_TIMER_RECOVERY), {RECOVERY_PERIOD}, "a change");
    tick(NOTE_TIMER_RECOVERY);
    EXPECT_FALSE(fileExists(recoveryPath()));
    EXPECT_FALSE(recoveryTimerRuns());

    // A save removes the file and stops the timer.
    typeAtEnd(" three");
    tick(NOTE_TIMER_RECOVERY);
    EXPECT_EQ(readFileBytes(recoveryPath()), withZero("memo three"));
    typeAtEnd(" four");
    timers.clear();
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo three four"));
    EXPECT_FALSE(fileExists(recoveryPath()));
    expectSequence(timers.calls(NOTE_TIMER_RECOVERY), {"KillTimer"}, "stopped by the save");
    EXPECT_FALSE(recoveryTimerRuns());
    EXPECT_NE(stop(), 0);
}

// A second shell on the same folder keeps its unsaved typing in the same
// recovery file: this note never removes it, and keeps it before writing
// its own there.
TEST_F(Recovery, AnotherNotesRecoveryFileIsNeitherRemovedNorWrittenOver)
{
    writeSettings(rcPath(), {"jotlet.autoSave: false"});
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    start();
    typeAtEnd(" mine");
    tick(NOTE_TIMER_RECOVERY);
    ASSERT_EQ(readFileBytes(recoveryPath()), withZero("memo mine"));

    ASSERT_TRUE(writeFileBytes(recoveryPath(), withZero("memo, the other note's typing")));
    typeAtEnd(" again");
    tick(NOTE_TIMER_RECOVERY);
    EXPECT_EQ(readFileBytes(recoveryPath()), withZero("memo mine again"));
    std::vector<std::string> unsaved = keptFiles(pluginFolder, "unsaved");
    ASSERT_EQ(unsaved.size(), 1u) << "the other note's typing is kept before this note writes";
    EXPECT_EQ(readFileBytes(pluginFolder + unsaved[0]), withZero("memo, the other note's typing"));

    ASSERT_TRUE(writeFileBytes(recoveryPath(), withZero("memo, the other note typed on")));
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo mine again"));
    EXPECT_EQ(readFileBytes(recoveryPath()), withZero("memo, the other note typed on"))
        << "this note's save leaves the other note's recovery alone";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(recoveryPath()), withZero("memo, the other note typed on"));
}

} // namespace
