// The note's text file: what loading takes from it, what saving writes, the
// autosave timer, and that no failed load or save replaces the stored text
// with less than it held.
#include "harness.h"
#include "imports.h"
#include "pinned.h"
#include "sequence.h"
#include "note_support.h"

namespace {

// Bytes of a literal, zero bytes inside included.
template <size_t N> std::string bytes(const char (&literal)[N])
{
    // N - 1 drops only the literal's own terminating zero, so zeros written inside it are kept;
    // bytes("a\0b") gives the three bytes a, zero, b.
    return std::string(literal, N - 1);
}

// Lines of varied printable text with CR LF breaks, exactly length bytes
// long and never ending inside a line break.
std::string memoOfLength(size_t length)
{
    std::string text;
    // Line number line gets 20 + line % 50 characters, so lines run from 20 to 69 characters, each
    // drawn from the 94 printable characters starting at '!'.
    for (int line = 0; text.size() < length; line++) {
        for (int i = 0; i < 20 + line % 50; i++)
            text += (char)('!' + (line * 7 + i) % 94);
        text += "\r\n";
    }
    // Cutting to length can fall between CR and LF; with length 21, the first 22-byte line is cut
    // just after its CR.
    text.resize(length);
    // A trailing lone CR is replaced by '#', so the editor gets no half line break that it could
    // change on the way back.
    if (!text.empty() && text.back() == '\r')
        text.back() = '#';
    return text;
}

void setEditorText(const std::string& text)
{
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(SetWindowTextA(noteEditor(), text.c_str()));
    ASSERT_EQ(textOf(noteEditor()), text);
}

void saveByTimer()
{
    // The autosave tick is sent rather than posted, so the save has finished when SendMessageA
    // returns and no real timer is waited for.
    EXPECT_EQ(SendMessageA(findOwnNote(), WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0);
}

// Types as a keyboard would, one WM_CHAR per character.
void typeChars(const std::string& keys)
{
    // The cast to unsigned char keeps bytes above 127, such as 0xE9, from sign-extending into a
    // huge WPARAM; lParam 1 is a repeat count of one.
    for (char c : keys)
        SendMessageA(noteEditor(), WM_CHAR, (WPARAM)(unsigned char)c, 1);
}

// Pumps messages, so real timers fire, until the file holds expected or
// about limitMs have passed; true when it did.
bool waitForFile(const std::string& path, const std::string& expected, int limitMs)
{
    for (int waited = 0; waited < limitMs; waited += 50) {
        // Polls every 50 ms, so a 5000 ms limit allows up to 100 pumps.
        if (readFileBytes(path) == expected)
            return true;
        pumpFor(50);
    }
    // One last look after the limit, so a write during the final pump still counts.
    return readFileBytes(path) == expected;
}

bool isDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // An empty string passes the loop untouched and is rejected here.
    return !text.empty();
}

// "jotlet-unsaved-YYYYMMDD-HHMMSS.txt"
bool isUnsavedName(const std::string& name)
{
    const std::string head = "jotlet-unsaved-";
    const std::string tail = ".txt";
    // Only a name of exactly 15 + 15 + 4 = 34 characters with the right head and tail goes on to
    // the stamp check.
    if (name.size() != head.size() + 15 + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string stamp = name.substr(head.size(), 15);
    // Checks the shape of the stamp only: digits at 0 to 7, a dash at 8, digits at 9 to 14; the
    // date itself is not validated.
    return isDigits(stamp.substr(0, 8)) && stamp[8] == '-' && isDigits(stamp.substr(9, 6));
}

using NoteText = NoteTest;

TEST_F(NoteText, FirstStartCreatesAnEmptyFileAndAnEmptyEditorSavesOneZero)
{
    ASSERT_FALSE(fileExists(textPath()));
    start();
    ASSERT_NE(noteEditor(), (HWND)NULL);
    bool exists = false;
    EXPECT_EQ(readFileBytes(textPath(), &exists), "");
    EXPECT_TRUE(exists) << "loading creates the missing file";
    EXPECT_EQ(textOf(noteEditor()), "");
    // The text file is created at textPath, not in the shell's folder.
    EXPECT_FALSE(fileExists(shellFolder + "jotlet.txt"));

    EXPECT_NE(stop(), 0);
    // Even an empty editor is saved as a single zero byte.
    EXPECT_EQ(readFileBytes(textPath()), withZero(""));
}

TEST_F(NoteText, LoadEndsAtTheFirstZeroAndSaveWritesThatTextWithOneZero)
{
    // file is what is written before start; loaded is what the editor must then hold.
    struct Case {
        const char* name;
        std::string file;
        std::string loaded;
    } cases[] = {
        {"no trailing zero", "first line\r\nsecond line", "first line\r\nsecond line"},
        {"one trailing zero", bytes("memo\r\n\0"), "memo\r\n"},
        {"zero inside", bytes("kept part\0dropped part\r\nand more"), "kept part"},
        {"zero first", bytes("\0nothing before it"), ""},
        {"empty file", "", ""},
        {"tabs and high ANSI bytes", "\tcol\t\xE4\xF6\xFC\xDF\r\n\xA9 2006 \x80",
         "\tcol\t\xE4\xF6\xFC\xDF\r\n\xA9 2006 \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileBytes(textPath(), c.file));
        start();
        EXPECT_EQ(textOf(noteEditor()), c.loaded);
        // Comparing the file after start shows that loading neither appends a zero nor rewrites
        // anything.
        EXPECT_EQ(readFileBytes(textPath()), c.file) << "loading does not write";
        EXPECT_NE(stop(), 0);
        // The save writes only what was loaded, so for "zero inside" the file shrinks to "kept
        // part" plus one zero.
        EXPECT_EQ(readFileBytes(textPath()), withZero(c.loaded));
        // Unloading between cases makes each start load its case's file fresh.
        unload();
    }
}

TEST_F(NoteText, TypedLinesAreSavedWithCrLfAndOneZero)
{
    start();
    // Each '\r' is typed as Enter; the multiline editor stores it as CR LF, as the expected text
    // shows.
    typeChars("first\rsecond\r\tthird \xE9");
    const std::string typed = "first\r\nsecond\r\n\tthird \xE9";
    ASSERT_EQ(textOf(noteEditor()), typed);
    // SaveSettings writes the text too, without stopping the note.
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(readFileBytes(textPath()), withZero(typed));

    // Text put in as a whole is stored the same way.
    setEditorText("one\r\ntwo\r\n\r\nfour");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero("one\r\ntwo\r\n\r\nfour"));
}

TEST_F(NoteText, TimerMessageSavesTheTextWhetherOrNotAutoSaveIsOn)
{
    // The file starts without a trailing zero, so any later match with withZero proves that a save
    // happened.
    ASSERT_TRUE(writeFileBytes(textPath(), "on disk"));
    start();
    setEditorText("saved by the timer message");
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("saved by the timer message"));

    // Every expiry rewrites the file, changed or not.
    FILETIME before = {};
    FILETIME after = {};
    ASSERT_TRUE(lastWriteTime(textPath(), &before));
    // The wait gives a second write a last-write time distinct from the first.
    Sleep(20);
    saveByTimer();
    ASSERT_TRUE(lastWriteTime(textPath(), &after));
    EXPECT_NE(CompareFileTime(&before, &after), 0) << "the unchanged text was written again";
    EXPECT_EQ(readFileBytes(textPath()), withZero("saved by the timer message"));
}

// The one test that waits for the system's timer: the period set from the
// settings file is the one that runs.
TEST_F(NoteText, AutoSaveFromTheSettingsFileRunsFromTheStart)
{
    // The interval is one second, so a few ticks fit well inside the 5000 ms wait.
    writeSettings(rcPath(), {"jotlet.autoSave: true", "jotlet.saveInterval(sec): 1"});
    ASSERT_TRUE(writeFileBytes(textPath(), "no zero yet"));
    start();
    // The expected bytes differ from the file only by the trailing zero, so only a save can make
    // them match.
    EXPECT_TRUE(waitForFile(textPath(), withZero("no zero yet"), 5000)) << "a real tick rewrote the file";
}

// The timer as the plugin sets and kills it, and its ticks sent by hand: a
// tick is the same message whoever sends it.
TEST_F(NoteText, AutoSaveCommandStartsAndStopsTheTimer)
{
    writeSettings(rcPath(), {"jotlet.autoSave: false", "jotlet.saveInterval(sec): 1"});
    ASSERT_TRUE(writeFileBytes(textPath(), "start"));
    // The module is loaded first so the recorder can patch its timer calls before start can set
    // any timer.
    load();
    TimerRecorder timers(shellPluginModule());
    ASSERT_TRUE(timers.patched());
    start();
    setEditorText("typed while off");
    expectSequence(timers.calls(NOTE_TIMER_AUTOSAVE), {}, "no autosave timer runs while it is off");
    // The file still lacks the zero, so nothing was saved while autosave was off.
    EXPECT_EQ(readFileBytes(textPath()), "start");

    broadcast("@JotletAutoSave");
    // The interval from the settings file appears in milliseconds: 1 second gives 1000.
    expectSequence(timers.calls(NOTE_TIMER_AUTOSAVE), {"SetTimer 1000"}, "switched on");
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("typed while off"));
    setEditorText("ticked");
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("ticked"));
    // Another program's text, with nothing typed since, is taken in at a
    // tick rather than written over.
    ASSERT_TRUE(writeFileBytes(textPath(), "written by someone else"));
    saveByTimer();
    EXPECT_EQ(textOf(noteEditor()), "written by someone else");
    EXPECT_EQ(readFileBytes(textPath()), "written by someone else");
    setEditorText("ticked");
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("ticked"));

    // Clearing the record leaves only calls made by the switch-off.
    timers.clear();
    broadcast("@JotletAutoSave");
    expectSequence(timers.calls(NOTE_TIMER_AUTOSAVE), {"KillTimer"}, "switched off");
    // KillTimer fails when no timer with that identifier exists on the window.
    EXPECT_FALSE(KillTimer(findOwnNote(), NOTE_TIMER_AUTOSAVE)) << "switched off, the timer is gone";
}

// Puts each time the editor's text is asked for into the shell's log, among
// the settings writes.
HWND watchedEditor;

// A WH_CALLWNDPROC hook sees each sent message before the target window's procedure does.
LRESULT CALLBACK logTextRead(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* message = (const CWPSTRUCT*)lParam;
    if (code == HC_ACTION && message->hwnd == watchedEditor &&
        (message->message == WM_GETTEXTLENGTH || message->message == WM_GETTEXT))
        shellLog(message->message == WM_GETTEXT ? "editor WM_GETTEXT" : "editor WM_GETTEXTLENGTH");
    // Passes the message on so the hook does not change what reaches the editor.
    return CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(NoteText, SaveSettingsWritesTheSettingsAndThenTheText)
{
    start();
    broadcast("@JotletEdgeSize 6");
    setEditorText("memo of the moment");
    // Set before the hook is installed, because the hook reads it.
    watchedEditor = noteEditor();
    // Clearing drops the earlier EdgeSize broadcast and start-up entries from the compared log.
    shellLogClear();
    // Hooks only this thread, which is where the broadcast sends its messages.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, logTextRead, NULL, GetCurrentThreadId());
    ASSERT_NE(hook, (HHOOK)NULL);
    broadcast("@JotletSaveSettings");
    UnhookWindowsHookEx(hook);

    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "6");
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo of the moment"));
    // Every setting is written before the text is taken.
    std::vector<std::string> table(SETTINGS_KEY_COUNT, "Write");
    table.push_back("editor WM_GETTEXTLENGTH");
    table.push_back("editor WM_GETTEXT");
    // shellLogSteps keeps only entries of these three kinds, so other log lines do not disturb the
    // order.
    expectSequence(shellLogSteps({"Write", "editor WM_GETTEXTLENGTH", "editor WM_GETTEXT"}), table, "SaveSettings");
}

TEST_F(NoteText, ReloadSettingsReplacesUnsavedTextByTheFiles)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "saved words"));
    start();
    ASSERT_EQ(textOf(noteEditor()), "saved words");
    // The caret goes to the end, as a click there would put it.
    SendMessageA(noteEditor(), EM_SETSEL, 11, 11);
    typeChars(" and unsaved typing");
    ASSERT_EQ(textOf(noteEditor()), "saved words and unsaved typing");
    // The new file holds a zero, so reloading shows only the part before it.
    ASSERT_TRUE(writeFileBytes(textPath(), bytes("changed on disk\r\n\0tail")));

    broadcast("@JotletReloadSettings");
    EXPECT_EQ(textOf(noteEditor()), "changed on disk\r\n");
    // The unsaved typing is dropped rather than saved, and the file keeps its zero and tail.
    EXPECT_EQ(readFileBytes(textPath()), bytes("changed on disk\r\n\0tail")) << "reloading writes no text";
}

// Something in the way of the save: set up before it, cleared after it.
struct Obstacle {
    const char* name;
    bool (*place)(const std::string& textPath);
    bool (*clear)(const std::string& textPath);
};

bool makeReadOnly(const std::string& path)
{
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}
bool makeWritable(const std::string& path)
{
    return SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}
// A folder with the name of the file that each save writes first.
bool occupyTempName(const std::string& path)
{
    // A folder named path.new makes the save's first write fail, while the text file itself stays
    // writable.
    return CreateDirectoryA((path + ".new").c_str(), NULL) != 0;
}
bool freeTempName(const std::string& path)
{
    return RemoveDirectoryA((path + ".new").c_str()) != 0;
}

TEST_F(NoteText, FailedSaveLeavesTheOldFileWhole)
{
    // The old text ends in a zero, as a save would have written it.
    const std::string old = bytes("old text\r\n\tkept \xE4\0");
    const Obstacle obstacles[] = {
        {"text file read-only", makeReadOnly, makeWritable},
        {"temporary name taken by a folder", occupyTempName, freeTempName},
    };
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        ASSERT_TRUE(writeFileBytes(textPath(), old));
        start();
        setEditorText("replacement");
        // The obstacle goes in after the editor has changed, so the tick has new text to save.
        ASSERT_TRUE(obstacle.place(textPath()));
        saveByTimer();
        EXPECT_EQ(readFileBytes(textPath()), old);
        EXPECT_TRUE(filesMatching(pluginFolder, "jotlet.txt.new").empty()) << "no half-written file is left";

        // Once the obstacle is gone, the same editor text must save normally.
        ASSERT_TRUE(obstacle.clear(textPath()));
        saveByTimer();
        EXPECT_EQ(readFileBytes(textPath()), withZero("replacement")) << "the next save goes through";
        EXPECT_FALSE(fileExists(textPath() + ".new"));
        EXPECT_NE(stop(), 0);
        unload();
    }
}

TEST_F(NoteText, FileHeldAtSaveStaysWholeAndTheNextSaveSucceeds)
{
    const std::string old = bytes("old memo\r\nsecond line\0");
    ASSERT_TRUE(writeFileBytes(textPath(), old));
    start();
    setEditorText("new memo");
    {
        // The hold lasts only for this block, so the tick runs while the file is held.
        FileHold hold(textPath());
        ASSERT_TRUE(hold.held());
        saveByTimer();
    }
    EXPECT_EQ(readFileBytes(textPath()), old);
    EXPECT_FALSE(fileExists(textPath() + ".new"));
    // The aside copy's name carries a timestamp, checked by isUnsavedName.
    std::vector<std::string> aside = filesMatching(pluginFolder, "jotlet-unsaved-*");
    ASSERT_EQ(aside.size(), 1u) << "the text that could not be saved is kept at once";
    EXPECT_TRUE(isUnsavedName(aside[0])) << aside[0];
    EXPECT_EQ(readFileBytes(pluginFolder + aside[0]), withZero("new memo"));

    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("new memo"));
    // A later successful save neither removes the aside copy nor adds another.
    EXPECT_EQ(filesMatching(pluginFolder, "jotlet-unsaved-*"), aside) << "the kept copy stays";
}

TEST_F(NoteText, FileHeldAtLoadIsNeverOverwrittenAndTypedTextGoesAside)
{
    const std::string precious = "precious\r\nnotes";
    ASSERT_TRUE(writeFileBytes(textPath(), precious));
    // The hold is taken before start, so loading cannot read the file.
    FileHold hold(textPath());
    ASSERT_TRUE(hold.held());
    start();
    EXPECT_EQ(textOf(noteEditor()), "") << "the held file could not be read";

    // Nothing typed: nothing to keep.
    saveByTimer();
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-unsaved-*").empty());

    typeChars("typed\rwhile held");
    saveByTimer();
    // Released before stop, so the file is free at the final save and still stays as it was,
    // because its text was never loaded.
    hold.release();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), precious);
    std::vector<std::string> aside = filesMatching(pluginFolder, "jotlet-unsaved-*");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(isUnsavedName(aside[0])) << aside[0];
    // The typed '\r' is kept as CR LF in the aside copy too.
    EXPECT_EQ(readFileBytes(pluginFolder + aside[0]), withZero("typed\r\nwhile held"));
}

TEST_F(NoteText, FileHeldAtLoadIsLoadedOnceFreeWhileNothingWasTyped)
{
    const std::string precious = "precious\r\nnotes";
    ASSERT_TRUE(writeFileBytes(textPath(), precious));
    {
        FileHold hold(textPath());
        ASSERT_TRUE(hold.held());
        start();
        saveByTimer();
        EXPECT_EQ(textOf(noteEditor()), "");
    }
    // The next save, or the editor's next focus, finds the file free.
    saveByTimer();
    EXPECT_EQ(textOf(noteEditor()), precious);
    // The file still lacks a zero, so the tick only read it.
    EXPECT_EQ(readFileBytes(textPath()), precious);
    // The caret goes to the start, so "more " lands before the loaded text.
    SendMessageA(noteEditor(), EM_SETSEL, 0, 0);
    typeChars("more ");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero("more " + precious));
    // The pattern covers both unsaved and original copies; none was made.
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty());
}

TEST_F(NoteText, ReloadAfterTheHoldEndsResumesNormalSaves)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "stored"));
    {
        FileHold hold(textPath());
        ASSERT_TRUE(hold.held());
        start();
    }
    setEditorText("typed meanwhile");
    // The hold has ended, but the text was never loaded, so this tick puts the typing aside
    // instead of overwriting "stored".
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), "stored");
    std::vector<std::string> aside = filesMatching(pluginFolder, "jotlet-unsaved-*");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + aside[0]), withZero("typed meanwhile"));

    // Reloading takes the file in, after which ticks save normally again.
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(textOf(noteEditor()), "stored");
    setEditorText("edited after the reload");
    saveByTimer();
    EXPECT_EQ(readFileBytes(textPath()), withZero("edited after the reload"));
    EXPECT_EQ(readFileBytes(pluginFolder + aside[0]), withZero("typed meanwhile")) << "the aside copy stays";
}

TEST_F(NoteText, FileLongerThanTheBufferIsShownInPartAndItsOriginalKeptOnce)
{
    const std::string longText = memoOfLength(40000);
    // The editor holds at most TEXT_BUFFER_BYTES - 1 bytes; one byte is left for the terminating
    // zero.
    const std::string shown = longText.substr(0, TEXT_BUFFER_BYTES - 1);
    // memoOfLength makes no zeros, so loading is cut by the buffer and not at a zero.
    ASSERT_EQ(longText.find('\0'), std::string::npos);
    ASSERT_TRUE(writeFileBytes(textPath(), longText));
    start();
    EXPECT_EQ(textOf(noteEditor()), shown);
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(shown));
    std::vector<std::string> kept = filesMatching(pluginFolder, "jotlet-original-*");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), longText) << "all 40,000 bytes are kept";
    unload();

    // The stored text now loads whole: no further copy.
    start();
    EXPECT_EQ(textOf(noteEditor()), shown);
    EXPECT_NE(stop(), 0);
    // The second start loads the cut text whole, so the set of copies is unchanged.
    EXPECT_EQ(filesMatching(pluginFolder, "jotlet-*"), kept);
}

TEST_F(NoteText, LongestTextsSurviveSaveAndLoadByteForByte)
{
    // Lengths of buffer - 2 and buffer - 1: the second is the longest text that still fits with
    // its zero.
    for (size_t length : {TEXT_BUFFER_BYTES - 2, TEXT_BUFFER_BYTES - 1}) {
        SCOPED_TRACE(length);
        const std::string text = memoOfLength(length);
        start();
        setEditorText(text);
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(readFileBytes(textPath()), withZero(text));
        unload();

        start();
        EXPECT_EQ(textOf(noteEditor()), text);
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(readFileBytes(textPath()), withZero(text));
        unload();
    }
}

} // namespace
