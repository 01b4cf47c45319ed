// Nothing the user wrote is lost: saves that fail keep the text aside,
// files written by other programs are taken in or kept, files the note
// cannot take whole are kept once, reloads keep typing, hand edits of the
// settings file survive the note's writes, the editor never holds more than
// the file can store, and the session's end saves everything.
#include "harness.h"
#include "pinned.h"
#include "sequence.h"
#include "note_support.h"

#include <algorithm>

namespace {

// Each byte goes straight to the editor as WM_CHAR, with no input queue and no focus needed. The
// cast through unsigned char keeps bytes above 127 from sign-extending into a huge WPARAM. An
// lParam of 1 is a repeat count of one.
void typeChars(HWND editor, const std::string& keys)
{
    for (char c : keys)
        SendMessageA(editor, WM_CHAR, (WPARAM)(unsigned char)c, 1);
}

// Keys as the keyboard sends them, through the system's input queue to the
// window that has the focus.
void sendKey(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// A down and an up, then 20 ms of message pumping, so the queued input reaches the focused window
// before the caller checks the result.
void pressKey(WORD key)
{
    sendKey(key, false);
    sendKey(key, true);
    pumpFor(20);
}

// Ctrl is down for the whole press, so the focused window gets a chord such as Ctrl+End or Ctrl+V.
// The last pump lets the Ctrl release be handled before the next key is sent.
void pressWithCtrl(WORD key)
{
    sendKey(VK_CONTROL, false);
    pressKey(key);
    sendKey(VK_CONTROL, true);
    pumpFor(20);
}

class KeptText : public NoteTest {
protected:
    // Sends the note's autosave timer message by hand, so each test picks the exact moment of a
    // save attempt instead of waiting for the interval. The note must return 0 for it.
    void tick() { EXPECT_EQ(sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0), 0); }

    // The editor gets the focus as a click would give it.
    void focusEditor()
    {
        // Clearing the focus first makes the later SetFocus a real change, so the editor gets a
        // fresh WM_SETFOCUS even if it already had the focus; the EDITOR_FOCUS cases rely on that
        // moment.
        SetFocus(NULL);
        pumpMessages();
        SetForegroundWindow(note());
        SetFocus(editor());
        pumpMessages();
    }

    // The selection is collapsed to the end first, so typed characters are added rather than
    // replacing a selection. A typed "\r" shows up as "\r\n" in the expected text.
    void typeAtEnd(const std::string& text)
    {
        int end = GetWindowTextLengthA(editor());
        SendMessageA(editor(), EM_SETSEL, end, end);
        typeChars(editor(), text);
    }
};

// ---- saves that fail ----

struct Obstacle {
    const char* name;
    DWORD holdShare; // a hold with this share mode, or none
    bool readOnly;
    bool folder; // the file replaced by a folder of its name
};

// All bits set marks "no hold" in the table, kept apart from 0, which there means an exclusive
// hold.
const DWORD NO_HOLD = ~0u;

// Each entry makes writing the text file fail in its own way. The failed-save test runs once per
// entry.
const Obstacle OBSTACLES[] = {
    {"held open exclusively", 0, false, false},
    {"held open by a reader that shares reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, false, false},
    {"made read-only", NO_HOLD, true, false},
    {"replaced by a folder", NO_HOLD, false, true},
};

// Puts an obstacle on the path for the lifetime of a scope and removes it in the destructor. clear
// may run earlier; the hold pointer is reset, so a second run does not delete it again.
class ObstacleInPlace {
public:
    ObstacleInPlace(const Obstacle& obstacle, const std::string& path)
        : obstacle_(obstacle)
        , path_(path)
    {
        if (obstacle.holdShare != NO_HOLD)
            hold_ = new FileHold(path, obstacle.holdShare);
        if (obstacle.readOnly)
            EXPECT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        // The file is deleted first because CreateDirectoryA fails while a file holds the name.
        if (obstacle.folder) {
            EXPECT_TRUE(DeleteFileA(path.c_str()));
            EXPECT_TRUE(CreateDirectoryA(path.c_str(), NULL));
        }
        // Confirms the hold really opened, so a save that succeeds points to the note and not to a
        // missing obstacle.
        if (hold_)
            EXPECT_TRUE(hold_->held());
    }
    ~ObstacleInPlace() { clear(); }
    void clear()
    {
        delete hold_;
        hold_ = nullptr;
        if (obstacle_.readOnly)
            SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (obstacle_.folder)
            RemoveDirectoryA(path_.c_str());
    }

private:
    // Held by reference, so the Obstacle must outlive this object; the OBSTACLES entries are
    // static and do.
    const Obstacle& obstacle_;
    std::string path_;
    FileHold* hold_ = nullptr;
};

TEST_F(KeptText, FailedSavesKeepTheTextInOneCopyPerRunOfFailures)
{
    const std::string old = withZero("old memo\r\nsecond line");
    for (const Obstacle& obstacle : OBSTACLES) {
        SCOPED_TRACE(obstacle.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), old));
        DialogAnswerer answers(IDOK);
        start();
        // The typed "\r" becomes the line break written as "\r\n" in first.
        typeAtEnd("\rfirst words");
        const std::string first = "old memo\r\nsecond line\r\nfirst words";
        std::vector<std::string> runOne;
        {
            // The obstacle lives only in this block, so the save attempt at the block's end finds
            // the file free again.
            ObstacleInPlace blocked(obstacle, textPath());
            tick();
            // An exclusive hold keeps this test from reading the file too.
            if (!obstacle.folder && obstacle.holdShare != 0)
                EXPECT_EQ(readFileBytes(textPath()), old);
            // Copies named with "unsaved" are the ones made after failed saves; exactly one must
            // exist after the first failure.
            runOne = keptFiles(pluginFolder, "unsaved");
            ASSERT_EQ(runOne.size(), 1u) << "the text is kept at the first failure";
            EXPECT_EQ(readFileBytes(pluginFolder + runOne[0]), withZero(first));

            typeAtEnd(" and more");
            tick();
            // An equal list of names shows that the second failure in the same run rewrote the
            // same copy instead of adding one.
            EXPECT_EQ(keptFiles(pluginFolder, "unsaved"), runOne) << "the same copy is brought up to date";
            EXPECT_EQ(readFileBytes(pluginFolder + runOne[0]), withZero(first + " and more"));
        }
        // The obstacle is gone now, so this tick writes the text file itself.
        tick();
        EXPECT_EQ(readFileBytes(textPath()), withZero(first + " and more")) << "saves go on trying the file";

        // A new run of failures gets a copy of its own; the quit in the middle
        // of it keeps the last words, and nothing is reported.
        typeAtEnd(" last");
        // A second obstacle starts a new run of failures, and stop quits while it is still in
        // place.
        ObstacleInPlace blocked(obstacle, textPath());
        EXPECT_NE(stop(), 0);
        std::vector<std::string> both = keptFiles(pluginFolder, "unsaved");
        ASSERT_EQ(both.size(), 2u);
        // Of the two copies, the one that is not from the first run must hold the text as it was
        // at the quit.
        for (const std::string& name : both)
            if (name != runOne[0])
                EXPECT_EQ(readFileBytes(pluginFolder + name), withZero(first + " and more last"));
        EXPECT_EQ(readFileBytes(pluginFolder + runOne[0]), withZero(first + " and more")) << "never written over";
        // The obstacle is lifted before reading the file back. In the folder case no file remains,
        // so that check is skipped.
        blocked.clear();
        if (!obstacle.folder)
            EXPECT_EQ(readFileBytes(textPath()), withZero(first + " and more"));
        // The quit leaves no leftover file named after the text file with ".new" added.
        EXPECT_FALSE(fileExists(textPath() + ".new"));
        // DialogAnswerer would press OK on any dialog, so a count of zero shows that failing saves
        // showed none.
        EXPECT_EQ(answers.count(), 0);
        unload();
    }
}

TEST_F(KeptText, KeptNamesNeverReplaceAFileThatIsThere)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "stored"));
    start();
    // Every name this second could give is taken but the third.
    SYSTEMTIME now;
    GetLocalTime(&now);
    char stamp[32];
    // The stamp is built the way the kept names are read here: local date, a dash, then the time
    // to the second.
    snprintf(stamp, sizeof(stamp), "%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
             now.wSecond);
    const std::string first = pluginFolder + "jotlet-unsaved-" + stamp + ".txt";
    const std::string second = pluginFolder + "jotlet-unsaved-" + stamp + "-2.txt";
    // The plain name and the "-2" name are both taken before the save fails, so the note must pick
    // a third name.
    ASSERT_TRUE(writeFileBytes(first, "someone's file"));
    ASSERT_TRUE(writeFileBytes(second, "another file"));
    typeAtEnd(" typed");
    // An exclusive hold makes the next save fail, which makes the note keep the text.
    FileHold hold(textPath(), 0);
    ASSERT_TRUE(hold.held());
    tick();
    // The clock may have moved on to the next second; then the plain name is free.
    std::vector<std::string> kept = keptFiles(pluginFolder, "unsaved");
    // Three copies: the test's two plus the note's one.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(readFileBytes(first), "someone's file");
    EXPECT_EQ(readFileBytes(second), "another file");
    int found = 0;
    // The note's copy is found by its contents, not its name, because a clock that turned over
    // lets it take the next second's plain name.
    for (const std::string& name : kept)
        found += readFileBytes(pluginFolder + name) == withZero("stored typed");
    EXPECT_EQ(found, 1);
}

// ---- files written by other programs ----

enum OutsideWrite { REWRITTEN, MOVED_OVER };
enum Moment { AUTOSAVE_TICK, EDITOR_FOCUS, QUIT };

struct OutsideCase {
    const char* name;
    OutsideWrite how;
    bool typed;
    Moment when;
};

// The cases cross two ways the file changes on disk with typing or no typing since the load, at
// three moments the note may notice.
const OutsideCase OUTSIDE_CASES[] = {
    {"rewritten, nothing typed, autosave tick", REWRITTEN, false, AUTOSAVE_TICK},
    {"moved over, nothing typed, editor focus", MOVED_OVER, false, EDITOR_FOCUS},
    {"rewritten, nothing typed, quit", REWRITTEN, false, QUIT},
    {"rewritten, typed since, autosave tick", REWRITTEN, true, AUTOSAVE_TICK},
    {"moved over, typed since, editor focus", MOVED_OVER, true, EDITOR_FOCUS},
    {"moved over, typed since, quit", MOVED_OVER, true, QUIT},
};

TEST_F(KeptText, OutsideChangesAreTakenInOrKept)
{
    const std::string stored = "stored memo";
    const std::string outside = "written by another program\r\nwith a second line";
    for (const OutsideCase& c : OUTSIDE_CASES) {
        SCOPED_TRACE(c.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), stored));
        start();
        ASSERT_EQ(textOf(editor()), stored);
        if (c.typed)
            typeAtEnd(" and typing");
        const std::string noteText = c.typed ? stored + " and typing" : stored;
        if (c.how == REWRITTEN) {
            // Rewriting keeps the same directory entry and changes its bytes.
            ASSERT_TRUE(writeFileBytes(textPath(), outside));
        } else {
            // Writing under another name and moving it over replaces the directory entry itself.
            ASSERT_TRUE(writeFileBytes(pluginFolder + "incoming.tmp", outside));
            ASSERT_TRUE(
                MoveFileExA((pluginFolder + "incoming.tmp").c_str(), textPath().c_str(), MOVEFILE_REPLACE_EXISTING));
        }
        // Gives the note its chance to notice the change at the case's moment.
        if (c.when == AUTOSAVE_TICK)
            tick();
        else if (c.when == EDITOR_FOCUS)
            focusEditor();
        else
            EXPECT_NE(stop(), 0);

        std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
        // With typing, both texts survive: the outside text in one "outside" copy and the note's
        // text in the file. Without typing, the note takes the outside text and writes nothing
        // over it.
        if (c.typed) {
            ASSERT_EQ(kept.size(), 1u) << "the other program's text is kept";
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), outside);
            EXPECT_EQ(readFileBytes(textPath()), withZero(noteText)) << "the note's text is saved";
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(readFileBytes(textPath()), outside) << "nothing is written over the newer text";
        }
        // When the note has not quit yet, the editor must show the text that won, and the later
        // quit stores exactly that.
        if (c.when != QUIT) {
            EXPECT_EQ(textOf(editor()), c.typed ? noteText : outside);
            EXPECT_NE(stop(), 0);
            EXPECT_EQ(readFileBytes(textPath()), withZero(c.typed ? noteText : outside));
        }
        // The pattern matches kept copies of every kind, so an equal count means no copy of any
        // other kind was made.
        EXPECT_EQ(filesMatching(pluginFolder, "jotlet-*-*.txt").size(), kept.size()) << "no other copy";
        unload();
    }
}

TEST_F(KeptText, TwoNotesOnOneFolderLoseNothing)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "shared memo"));
    start();
    // The other note: its saves land in the same file, each with its zero.
    typeAtEnd(", from here");
    // Written with the zero, as the note's own saves are written.
    ASSERT_TRUE(writeFileBytes(textPath(), withZero("shared memo, from the other note")));
    // This note has typing of its own, so this tick keeps the other note's text aside and saves
    // its own over it.
    tick();
    std::vector<std::string> kept = keptFiles(pluginFolder, "outside");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), withZero("shared memo, from the other note"));
    EXPECT_EQ(readFileBytes(textPath()), withZero("shared memo, from here"));

    // The other note saves again without this one typing: this one follows.
    ASSERT_TRUE(writeFileBytes(textPath(), withZero("the other note's latest")));
    tick();
    EXPECT_EQ(textOf(editor()), "the other note's latest");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero("the other note's latest"));
    // Following the other note makes no new "outside" copy.
    EXPECT_EQ(keptFiles(pluginFolder, "outside"), kept);
}

// ---- files the note cannot take whole ----

std::string utf16Notepad()
{
    // The bytes FF FE, then each ASCII character followed by a zero byte, make UTF-16
    // little-endian text: 2 + 62 × 2 = 126 bytes, as checked below.
    std::string file = "\xFF\xFE";
    for (char c : std::string("Shopping list\r\n- bread\r\n- milk\r\n- stamps\r\n- a present for Jo\r\n"))
        file += std::string(1, c) + std::string(1, '\0');
    return file;
}

std::string strayZero(size_t length, size_t zeroAt)
{
    // Letters a to z repeat, and the byte at zeroAt is made zero; zeroAt must be below length.
    // strayZero(5001, 100) gives 100 letters, the zero, then 4900 letters.
    std::string file;
    for (size_t i = 0; i < length; i++)
        file += (char)('a' + i % 26);
    file[zeroAt] = '\0';
    return file;
}

TEST_F(KeptText, FilesNotTakenWholeAreKeptOnceBeforeTheyAreReplaced)
{
    // file is what lies on disk, shown is what the editor must show, and kept says whether an
    // "original" copy must appear.
    struct Case {
        const char* name;
        std::string file;
        std::string shown;
        bool kept;
    } cases[] = {
        {"UTF-16 from Notepad: taken whole", utf16Notepad(),
         "Shopping list\r\n- bread\r\n- milk\r\n- stamps\r\n- a present for Jo\r\n", false},
        {"a stray zero in the middle", strayZero(5001, 100), strayZero(5001, 100).substr(0, 100), true},
        {"only zeros after the text", std::string("memo\0\0\0\0", 8), "memo", false},
    };
    ASSERT_EQ(cases[0].file.size(), 126u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), c.file));
        start();
        EXPECT_EQ(textOf(editor()), c.shown);
        // Loading alone must leave the file's bytes as they were, even when they are not the
        // note's form.
        EXPECT_EQ(readFileBytes(textPath()), c.file) << "loading writes nothing";
        EXPECT_NE(stop(), 0);
        // After the quit the file holds what was shown, in the note's form with the zero.
        EXPECT_EQ(readFileBytes(textPath()), withZero(c.shown));
        std::vector<std::string> kept = keptFiles(pluginFolder, "original");
        ASSERT_EQ(kept.size(), c.kept ? 1u : 0u);
        if (c.kept)
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), c.file) << "the whole original";
        unload();

        // The file now holds what the note shows, so a second start and quit must not keep the
        // original again.
        start();
        EXPECT_NE(stop(), 0);
        EXPECT_EQ(keptFiles(pluginFolder, "original"), kept) << "kept once, not at every start";
        EXPECT_EQ(readFileBytes(textPath()), withZero(c.shown));
        unload();
    }
}

// ---- reloads ----

TEST_F(KeptText, ReloadKeepsTypingSinceTheLastSave)
{
    struct Case {
        const char* name;
        bool typed;
        bool savedAfter;
    } cases[] = {
        {"typed since the last save", true, false},
        {"nothing typed", false, false},
        {"typed and saved", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeKeptFiles(pluginFolder);
        ASSERT_TRUE(writeFileBytes(textPath(), "as loaded"));
        start();
        if (c.typed)
            typeAtEnd(", typed");
        if (c.savedAfter)
            broadcast("@JotletSaveSettings");
        // The file changes behind the note's back before the reload.
        ASSERT_TRUE(writeFileBytes(textPath(), "changed on disk"));
        broadcast("@JotletReloadSettings");
        EXPECT_EQ(textOf(editor()), "changed on disk");
        std::vector<std::string> kept = keptFiles(pluginFolder, "reload");
        // Only typing that was never saved is kept at a reload, as a "reload" copy.
        ASSERT_EQ(kept.size(), c.typed && !c.savedAfter ? 1u : 0u);
        if (!kept.empty())
            EXPECT_EQ(readFileBytes(pluginFolder + kept[0]), withZero("as loaded, typed"));
        EXPECT_EQ(readFileBytes(textPath()), "changed on disk") << "reloading writes no text";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

// ---- the settings file ----

// The settings file with the value of key replaced, as a person edits it.
void editByHand(const std::string& path, const std::string& key, const std::string& value)
{
    // The text from the key up to the next '\n' is replaced by "key value\r", so CRLF endings
    // stay. A failed ASSERT here returns only from this helper.
    std::string text = readFileBytes(path);
    size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find('\n', at);
    text.replace(at, end - at, key + " " + value + "\r");
    ASSERT_TRUE(writeFileBytes(path, text));
}

TEST_F(KeptText, HandEditsOfTheSettingsFileSurviveTheNotesWrites)
{
    // Each pass writes the settings one way: first by the SaveSettings command, then by quitting.
    for (bool byCommand : {true, false}) {
        SCOPED_TRACE(byCommand ? "SaveSettings" : "quit");
        // With no settings file, start writes the defaults, including a width of 120.
        DeleteFileA(rcPath().c_str());
        start();
        ASSERT_EQ(settingsValue(rcPath(), "jotlet.width:"), "120");
        editByHand(rcPath(), "jotlet.width:", "400");
        editByHand(rcPath(), "jotlet.font:", "Courier New");
        // What the note itself changes since is written over the edited file.
        broadcast("@JotletEdgeSize 7");
        ASSERT_TRUE(SetWindowPos(note(), NULL, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
        if (byCommand)
            broadcast("@JotletSaveSettings");
        else
            EXPECT_NE(stop(), 0);
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "400");
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.font:"), "Courier New");
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "7");
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "50");
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.y:"), "60");
        if (byCommand) {
            // Still only the note's own changes, also after its own write.
            broadcast("@JotletFontSize 15");
            EXPECT_NE(stop(), 0);
            EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "400");
            EXPECT_EQ(settingsValue(rcPath(), "jotlet.fontHeight:"), "15");
        }
        unload();

        // The next start must take the hand-edited width of 400 from the file.
        start();
        RECT place = {};
        GetWindowRect(note(), &place);
        EXPECT_EQ(place.right - place.left, 400) << "the next start reads the hand edit";
        EXPECT_NE(stop(), 0);
        unload();
    }
}

// The order of the keys on every save of settings that nobody edited by hand.
const char* const WRITES_IN_ORDER[] = {
    "WriteInt jotlet.x:",
    "WriteInt jotlet.y:",
    "WriteInt jotlet.width:",
    "WriteInt jotlet.height:",
    "WriteInt jotlet.edgeSize:",
    "WriteInt jotlet.fontHeight:",
    "WriteInt jotlet.alpha:",
    "WriteInt jotlet.styleType:",
    "WriteInt jotlet.saveInterval(sec):",
    "WriteBool jotlet.alwaysontop:",
    "WriteBool jotlet.transparency:",
    "WriteBool jotlet.snapWindow:",
    "WriteBool jotlet.pluginToggle:",
    "WriteBool jotlet.inSlit:",
    "WriteBool jotlet.showBorder:",
    "WriteBool jotlet.showScroll:",
    "WriteBool jotlet.lockPos:",
    "WriteBool jotlet.wordWrap:",
    "WriteBool jotlet.autoHide:",
    "WriteBool jotlet.autoSave:",
    "WriteColor jotlet.fontColor:",
    "WriteColor jotlet.backColor:",
    "WriteString jotlet.font:",
};

// The shell's log of settings writes, each cut to its command and key.
std::vector<std::string> settingsWrites()
{
    std::vector<std::string> writes;
    // Every shell log entry containing "Write" is kept, cut just after its first ':' so values
    // play no part. Lines without a ':' are kept whole.
    for (int at = shellLogFind("Write", 0); at >= 0; at = shellLogFind("Write", at + 1)) {
        std::string line = shellLogLine(at);
        size_t keyEnd = line.find(':');
        writes.push_back(line.substr(0, keyEnd == std::string::npos ? line.size() : keyEnd + 1));
    }
    return writes;
}

TEST_F(KeptText, RunsThatNobodyTouchedWriteEveryKeyInOrderAsBefore)
{
    const std::vector<std::string> expected(std::begin(WRITES_IN_ORDER), std::end(WRITES_IN_ORDER));
    shellLogClear();
    start();
    // Even the first run, on settings nobody touched, writes every key.
    expectSequence(settingsWrites(), expected, "the first run");
    typeAtEnd("memo");
    shellLogClear();
    broadcast("@JotletSaveSettings");
    expectSequence(settingsWrites(), expected, "SaveSettings");
    shellLogClear();
    EXPECT_NE(stop(), 0);
    expectSequence(settingsWrites(), expected, "the quit");
    EXPECT_EQ(readFileBytes(textPath()), withZero("memo"));
    // No kept copy of any kind was made in this run.
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty());

    // A Reload reads the hand edits, and from then on writes are whole again.
    unload();
    start();
    // A hand edit after the start, read in by the reload; the quit then writes every key again,
    // and the width stays 300.
    editByHand(rcPath(), "jotlet.width:", "300");
    broadcast("@JotletReloadSettings");
    shellLogClear();
    EXPECT_NE(stop(), 0);
    expectSequence(settingsWrites(), expected, "after a reload");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "300");
}

// ---- the editor's byte limit ----

TEST_F(KeptText, TheEditorNeverHoldsMoreThanTheFileCanStore)
{
    // A memo of 31,000 bytes takes typing up to the limit, not the editor's
    // own default limit of 30,000.
    const std::string memo(31000, 'm');
    // 31,000 bytes is past the editor's default limit of 30,000.
    ASSERT_TRUE(writeFileBytes(textPath(), memo));
    start();
    ASSERT_EQ(textOf(editor()), memo);
    focusEditor();
    pressWithCtrl(VK_END);
    // Without Shift the 'A' key types a lowercase 'a'.
    pressKey('A');
    EXPECT_EQ(textOf(editor()), memo + "a") << "typing past 30,000 characters";

    // Right at the limit, typing and pasting stop.
    const std::string full(NOTE_TEXT_LIMIT - 3, 'f');
    ASSERT_TRUE(SetWindowTextA(editor(), full.c_str()));
    pressWithCtrl(VK_END);
    for (WORD key : {'X', 'Y', 'Z', 'Q', 'W'})
        pressKey(key);
    EXPECT_EQ(textOf(editor()), full + "xyz") << "the last two keys are refused";
    ASSERT_TRUE(putTextOnClipboard("pasted"));
    pressWithCtrl('V');
    // Enter would add the two bytes "\r\n"; a size equal to the limit shows that neither the paste
    // nor Enter added anything.
    pressKey(VK_RETURN);
    EXPECT_EQ(textOf(editor()).size(), NOTE_TEXT_LIMIT);

    // A paste that replaces a selection fits where the result fits.
    SendMessageA(editor(), EM_SETSEL, 0, 6);
    pressWithCtrl('V');
    EXPECT_EQ(textOf(editor()), "pasted" + full.substr(6) + "xyz");

    // A text set as a whole that the file could not hold is refused.
    EXPECT_FALSE(SetWindowTextA(editor(), std::string(NOTE_TEXT_LIMIT + 1, 'o').c_str()));
    EXPECT_EQ(textOf(editor()).size(), NOTE_TEXT_LIMIT);

    // Word Wrap moves every byte, and the quit stores them all.
    const std::string before = textOf(editor());
    // Word Wrap is switched twice, back to the start, and the text must be unchanged both times.
    broadcast("@JotletWordWrap");
    EXPECT_EQ(textOf(editor()), before);
    broadcast("@JotletWordWrap");
    EXPECT_EQ(textOf(editor()), before);
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero(before));
}

// ---- the end of the session ----

TEST_F(KeptText, SessionEndSavesEverythingAndLeavesTheNoteForEndPlugin)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "before the log-off"));
    start();
    typeAtEnd(", typed");
    broadcast("@JotletEdgeSize 8");

    // A log-off that was cancelled stores nothing.
    EXPECT_EQ(sendNote(WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_EQ(readFileBytes(textPath()), "before the log-off");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "4");

    // With TRUE, the text and the settings are saved, but the windows stay open.
    EXPECT_EQ(sendNote(WM_ENDSESSION, TRUE, 0), 0);
    EXPECT_EQ(readFileBytes(textPath()), withZero("before the log-off, typed"));
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "8");
    EXPECT_TRUE(IsWindow(note()));
    EXPECT_TRUE(IsWindow(editor()));
    EXPECT_EQ(textOf(editor()), "before the log-off, typed");

    // The shell may still end the plugin: the same files again.
    const std::string text = readFileBytes(textPath());
    const std::string settings = readFileBytes(rcPath());
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), text);
    EXPECT_EQ(readFileBytes(rcPath()), settings);
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty());
}

} // namespace
