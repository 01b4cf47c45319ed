// Earlier texts: snapshots of jotlet.txt in jotlet-history, taken before the
// saves that replace it with other bytes and kept by a rotation; the menu's
// Earlier Texts, which lists them with the kept copies and restores any of
// them as one undo step; names that are not an earlier text do nothing; a
// history folder that cannot be written never stands in the way of a save.
// The clock the note names its copies by is replaced, so that minutes and
// days pass at once.
#include "harness.h"
#include "imports.h"
#include "pinned.h"

#include <string.h>

#include <algorithm>
#include <memory>

#include "shell/menu.h"

namespace {

// ---- the note's clock ----

SYSTEMTIME fakeNow;

// Stands in for GetLocalTime in the note's imports once startWithClock installs it, so every time
// the note reads is fakeNow, which the tests move with setClock and advanceClock.
void WINAPI fakeGetLocalTime(LPSYSTEMTIME now)
{
    *now = fakeNow;
}

void setClock(int year, int month, int day, int hour, int minute, int second)
{
    // Zeroing first leaves wDayOfWeek and wMilliseconds at 0, so stamps and shifts start from
    // whole seconds; the fields given are cast to WORD without range checks.
    fakeNow = SYSTEMTIME();
    fakeNow.wYear = (WORD)year;
    fakeNow.wMonth = (WORD)month;
    fakeNow.wDay = (WORD)day;
    fakeNow.wHour = (WORD)hour;
    fakeNow.wMinute = (WORD)minute;
    fakeNow.wSecond = (WORD)second;
}

// Shifts through FILETIME's 100-nanosecond ticks, so month, year and leap-day carries are left to
// the system; for example 2026-12-12 14:05:00 shifted by -90 gives 14:03:30.
SYSTEMTIME shifted(const SYSTEMTIME& from, long long seconds)
{
    FILETIME file;
    SystemTimeToFileTime(&from, &file);
    ULARGE_INTEGER ticks;
    ticks.LowPart = file.dwLowDateTime;
    ticks.HighPart = file.dwHighDateTime;
    // One second is 10,000,000 ticks; a negative count becomes a huge unsigned addend whose
    // wrap-around subtracts, which is how every earlier time in these tests is made.
    ticks.QuadPart += seconds * 10000000LL;
    file.dwLowDateTime = ticks.LowPart;
    file.dwHighDateTime = ticks.HighPart;
    SYSTEMTIME to;
    FileTimeToSystemTime(&file, &to);
    return to;
}

// The note sees the new time at its next GetLocalTime call, which is when it names a snapshot.
void advanceClock(long long seconds)
{
    fakeNow = shifted(fakeNow, seconds);
}

// Formats the snapshot file name stem YYYYMMDD-HHMMSS; 2026-12-12 14:05:00 gives
// "20261212-140500", whose 15 characters fit the 32-byte buffer. Because the fields run from year
// down to second, name order is time order.
std::string stamp(const SYSTEMTIME& t)
{
    char text[32];
    snprintf(text, sizeof(text), "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    return text;
}

// ---- the calls that open the folder ----

struct OpenCall {
    // What the note passed as verb and file, with "(null)" for a null pointer so a missing
    // argument still compares.
    std::string verb;
    std::string file;
};
// Filled by recordingShellExecute; SetUp clears it, so each test sees only its own calls.
std::vector<OpenCall> openCalls;

// Replaces ShellExecuteA in the note's imports: it only records the call, so Open Folder can be
// checked without any window opening.
HINSTANCE WINAPI recordingShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT)
{
    openCalls.push_back({verb ? verb : "(null)", file ? file : "(null)"});
    return (HINSTANCE)42;
}

// Every path the note hands to CreateFileA while recordingCreateFile is installed; the bad-names
// test clears it before each name.
std::vector<std::string> openedPaths;

// Records the path and then forwards every argument to CreateFileA, so the note keeps working
// while the test sees whether a command made it open any file.
HANDLE WINAPI recordingCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE pattern)
{
    openedPaths.push_back(path ? path : "(null)");
    return CreateFileA(path, access, share, security, disposition, flags, pattern);
}

// Yields exactly length bytes: the start, a repeated line appended, then a cut; a start longer
// than length is cut too. memoOf(140, "less than half") is 140 bytes.
std::string memoOf(size_t length, const std::string& start)
{
    std::string text = start;
    while (text.size() < length)
        text += " and a line more of the memo\r\n";
    text.resize(length);
    return text;
}

// The kind, title and command fields of one menu row, fields 3, 4 and 5 of a snapshot page line.
struct MenuEntry {
    std::string kind;
    std::string title;
    std::string command;
};

// Only lines with exactly 12 tab-separated fields whose first field is "item" count as entries;
// header and other lines are dropped.
std::vector<MenuEntry> entriesOf(const std::string& page)
{
    std::vector<MenuEntry> entries;
    for (const std::string& line : split(page, '\n')) {
        std::vector<std::string> f = split(line, '\t');
        if (f.size() == 12 && f[0] == "item")
            entries.push_back({f[3], f[4], f[5]});
    }
    return entries;
}

// Every file of a folder with its bytes, folders marked as such.
std::vector<std::pair<std::string, std::string>> folderContents(const std::string& folder)
{
    std::vector<std::pair<std::string, std::string>> contents;
    WIN32_FIND_DATAA data;
    // The folder must end in a backslash, since "*" is appended directly; a folder that does not
    // exist yields an empty list.
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return contents;
    do {
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        // Subfolders are recorded by the "(folder)" mark instead of being read.
        bool isFolder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        contents.push_back({name, isFolder ? std::string("(folder)") : readFileBytes(folder + name)});
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // Sorting makes two listings compare equal whatever order FindNextFileA returns names in.
    std::sort(contents.begin(), contents.end());
    return contents;
}

class EarlierTexts : public NoteTest {
protected:
    void SetUp() override
    {
        NoteTest::SetUp();
        // Every test starts at 2026-12-12 14:05:00; the names in badNames and the expected menu
        // titles are built around that moment.
        setClock(2026, 12, 12, 14, 5, 0);
        openCalls.clear();
    }

    void TearDown() override
    {
        shellHideMenus();
        // Some tests stop the note themselves, so stop is called only while it still runs.
        if (running)
            stop();
        clock_.reset();
        shellExecute_.reset();
        NoteTest::TearDown();
    }

    // Starts the note with its clock and its ShellExecuteA replaced.
    void startWithClock()
    {
        load();
        // Replacement happens only when none is held; stopAndUnload drops both with the library,
        // so the next call installs them on the freshly loaded module.
        if (!clock_) {
            clock_.reset(new ImportReplacement(shellPluginModule(), "KERNEL32.dll", "GetLocalTime",
                                               (void*)fakeGetLocalTime));
            ASSERT_TRUE(clock_->replaced());
            shellExecute_.reset(new ImportReplacement(shellPluginModule(), "SHELL32.dll", "ShellExecuteA",
                                                      (void*)recordingShellExecute));
            ASSERT_TRUE(shellExecute_->replaced());
        }
        // Starting after the replacements means the note's very first clock read and shell call
        // already go through the recorders.
        start();
        ASSERT_NE(editor(), (HWND)NULL);
    }

    // Stops the note and unloads the library, so that the next start is a new run.
    void stopAndUnload()
    {
        if (running)
            stop();
        // The replacements are released before unload, while the module whose imports they changed
        // is still loaded.
        clock_.reset();
        shellExecute_.reset();
        unload();
    }

    // Ends in a backslash, as folderContents and the file names appended to it expect.
    std::string historyFolder() const { return pluginFolder + "jotlet-history\\"; }
    std::vector<std::string> snapshots() const
    {
        // Any *.txt name matches, foreign ones included; since stamps sort as times, front() is
        // the oldest snapshot and back() the newest.
        std::vector<std::string> names = filesMatching(historyFolder(), "*.txt");
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string newestSnapshot() const
    {
        std::vector<std::string> names = snapshots();
        // Empty when the folder holds no snapshot yet.
        return names.empty() ? "" : readFileBytes(historyFolder() + names.back());
    }

    // Replaces the editor's text directly, not by typing; nothing reaches the file until an
    // autosave or settings save.
    void setText(const std::string& text) { ASSERT_TRUE(SetWindowTextA(editor(), text.c_str())); }
    void autosave()
    {
        // Sends the autosave timer tick at once instead of waiting the interval, then pumps so the
        // save and anything it posts finish before the checks.
        sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0);
        pumpMessages();
    }

    void popUpMenu()
    {
        RECT frame;
        ASSERT_TRUE(GetWindowRect(note(), &frame));
        // A right button release on the caption one pixel inside the frame opens the main menu;
        // the position is in screen coordinates, as WM_NCRBUTTONUP carries them.
        sendNote(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(frame.left + 1, frame.top + 1));
        pumpMessages();
        ASSERT_TRUE(shellMenuIsOpen("JTL_Main"));
        ASSERT_TRUE(shellMenuPick("JTL_Main", "Earlier Texts"));
        pumpMessages();
        ASSERT_TRUE(shellMenuIsOpen("JTL_Earlier"));
    }
    // Reads the menu as the shell shows it now, not the folder, which is what lets the refresh
    // test tell a re-read list from a kept one.
    std::vector<MenuEntry> shownEntries() { return entriesOf(snapshotPage(lastMenuSnapshot(), "JTL_Earlier")); }

    // Both stay null between runs; startWithClock tests only clock_ because the two are always set
    // and released together.
    std::unique_ptr<ImportReplacement> clock_;
    std::unique_ptr<ImportReplacement> shellExecute_;
};

// ---- which saves take a snapshot ----

enum Action {
    TYPE,       // the editor's text becomes text
    SAVE,       // an autosave tick
    RESTORE,    // @JotletRestore of the oldest snapshot
    NEW_RUN,    // the note stops and starts again
    SAVE_RC,    // @JotletSaveSettings
};

struct Step {
    Action action;
    std::string text;
    int minutes;   // the clock moves this far before the step (and one second)
    int snapshots; // the snapshots in the folder after the step
};

// One row of saveCases. SameBytesTakeNone shows that saves writing unchanged bytes, settings saves
// included, keep nothing; RestoreTakesOneFirst shows that a restore keeps the unsaved typing it
// replaces even a minute after a snapshot, and the save after it keeps none.
struct SaveCase {
    const char* label;
    std::string stored; // jotlet.txt before the start; "-" for none
    // In FirstChangingSaveOfARun the first save that changes the file keeps a copy in each run,
    // even three minutes after the last one. In EmptyFileHasNothingToKeep the save that creates
    // the file keeps none, nor does the one a minute later; only the save ten minutes on does.
    std::vector<Step> steps;
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.label;
}

// 3000 bytes, for LargeDropInsideTenMinutes: 3001 to 3 keeps one inside ten minutes; 3 to 600 and
// 600 to 301 keep none; 301 to 140, under half, keeps one; 3000 to 2001, 999 shorter, keeps none;
// 2001 to 1001, 1000 shorter, keeps one.
const std::string LONG_MEMO = memoOf(3000, "Long memo");

// TenMinuteSpacing traced with the extra second per step: snapshot at t, a save at t+542s keeps
// none, at t+604s one; memo 4 saved at 305s keeps none, and again at 606s also none because the
// bytes are unchanged; memo 5 at 608s keeps one; a save 30 minutes later with nothing new keeps
// none.
const SaveCase saveCases[] = {
    {"FirstChangingSaveOfARun",
     withZero("memo as the run found it"),
     {{SAVE, "", 0, 0},
      {TYPE, "first change", 0, 0},
      {SAVE, "", 0, 1},
      {TYPE, "second change", 0, 1},
      {SAVE, "", 1, 1},
      {NEW_RUN, "", 1, 1},
      {TYPE, "change of the next run", 0, 1},
      {SAVE, "", 1, 2},
      {TYPE, "change of the next run, and more", 0, 2},
      {SAVE_RC, "", 1, 2}}},
    {"SameBytesTakeNone",
     withZero("stored memo"),
     {{SAVE, "", 0, 0}, {SAVE, "", 20, 0}, {SAVE_RC, "", 20, 0}, {TYPE, "stored memo", 0, 0}, {SAVE, "", 20, 0}}},
    {"TenMinuteSpacing",
     "memo",
     {{TYPE, "memo 1", 0, 0},
      {SAVE, "", 0, 1},
      {TYPE, "memo 2", 0, 1},
      {SAVE, "", 9, 1},
      {TYPE, "memo 3", 0, 1},
      {SAVE, "", 1, 2},
      {TYPE, "memo 4", 0, 2},
      {SAVE, "", 5, 2},
      {SAVE, "", 5, 2},
      {TYPE, "memo 5", 0, 2},
      {SAVE, "", 0, 3},
      {SAVE, "", 30, 3}}},
    {"LargeDropInsideTenMinutes",
     LONG_MEMO,
     {{TYPE, LONG_MEMO + "!", 0, 0},
      {SAVE, "", 0, 1},
      {TYPE, "one", 0, 1},
      {SAVE, "", 1, 2},
      {TYPE, memoOf(600, "grown"), 0, 2},
      {SAVE, "", 1, 2},
      {TYPE, memoOf(301, "half and one"), 0, 2},
      {SAVE, "", 1, 2},
      {TYPE, memoOf(140, "less than half"), 0, 2},
      {SAVE, "", 1, 3},
      {TYPE, LONG_MEMO, 0, 3},
      {SAVE, "", 1, 3},
      {TYPE, memoOf(2001, "999 shorter"), 0, 3},
      {SAVE, "", 1, 3},
      {TYPE, memoOf(1001, "1000 shorter"), 0, 3},
      {SAVE, "", 1, 4}}},
    {"RestoreTakesOneFirst",
     "memo found",
     {{TYPE, "typed over", 0, 0},
      {SAVE, "", 0, 1},
      {TYPE, "typed, not saved", 0, 1},
      {RESTORE, "", 1, 2},
      {SAVE, "", 1, 2}}},
    {"EmptyFileHasNothingToKeep",
     "-",
     {{TYPE, "first words", 0, 0},
      {SAVE, "", 0, 0},
      {TYPE, "first words and more", 0, 0},
      {SAVE, "", 1, 0},
      {TYPE, "first words and more still", 0, 0},
      {SAVE, "", 10, 1}}},
};

// Runs each saveCases row against the EarlierTexts fixture, fake clock included.
class EarlierSnapshots : public EarlierTexts, public ::testing::WithParamInterface<SaveCase> { };

TEST_P(EarlierSnapshots, TakenWhereTheRulesSay)
{
    const SaveCase& c = GetParam();
    // "-" leaves no jotlet.txt, so the note starts with nothing on disk to keep.
    if (c.stored != "-")
        ASSERT_TRUE(writeFileBytes(textPath(), c.stored));
    startWithClock();
    for (size_t i = 0; i < c.steps.size(); i++) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // Every step moves the clock by at least one second, so each new snapshot gets its own
        // stamp name.
        advanceClock(step.minutes * 60 + 1);
        const std::vector<std::string> before = snapshots();
        const std::string fileBefore = readFileBytes(textPath());
        // By default a new snapshot must equal the file as it was before the step, since a save
        // keeps the bytes it overwrites.
        std::string keptText = fileBefore;
        switch (step.action) {
        case TYPE:
            setText(step.text);
            break;
        case SAVE:
            autosave();
            break;
        case SAVE_RC:
            broadcast("@JotletSaveSettings");
            break;
        case NEW_RUN:
            stopAndUnload();
            startWithClock();
            break;
        case RESTORE: {
            ASSERT_FALSE(before.empty());
            // A restore keeps the editor's unsaved text, with its trailing zero, rather than the
            // file.
            keptText = withZero(editorText());
            // Read before the broadcast, because the restore itself adds a snapshot and front() is
            // the oldest by name.
            const std::string restored = readFileBytes(historyFolder() + before.front());
            broadcast("@JotletRestore " + before.front());
            // Restored bytes may carry a trailing zero, so only the part before the first zero is
            // compared; with none, find gives npos and substr takes everything.
            EXPECT_EQ(editorText(), restored.substr(0, restored.find('\0')));
            break;
        }
        }
        const std::vector<std::string> after = snapshots();
        // The count must match exactly, so a snapshot taken where the row expects none fails the
        // step too.
        ASSERT_EQ((int)after.size(), step.snapshots);
        if (after.size() > before.size()) {
            // The newest name must be the current clock stamp, which holds only because the step
            // advanced the clock.
            EXPECT_EQ(after.back(), stamp(fakeNow) + ".txt") << "named by the local time";
            EXPECT_EQ(newestSnapshot(), keptText) << "a byte copy of what the step replaced";
        }
        // Both kinds of save must leave the editor's text plus one zero byte in jotlet.txt.
        if (step.action == SAVE || step.action == SAVE_RC)
            EXPECT_EQ(readFileBytes(textPath()), withZero(editorText())) << "the save itself";
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, EarlierSnapshots, ::testing::ValuesIn(saveCases),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.label); });

// ---- rotation ----

TEST_F(EarlierTexts, RotationKeepsTheNewestFiftyAndOneADayForThirtyDays)
{
    // Noon on 2026-12-13, so each day's 18:00 snapshot of day 0 lies after the clock.
    setClock(2026, 12, 13, 12, 0, 0);
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    // Two snapshots a day for 40 days, one of today's later than the clock.
    std::vector<std::string> morning, evening;
    for (int day = 0; day < 40; day++) {
        // Only the date is taken from the shift; the hours are then set to 8 and 18.
        SYSTEMTIME at = shifted(fakeNow, -day * 86400LL);
        at.wHour = 8;
        morning.push_back(stamp(at) + ".txt");
        at.wHour = 18;
        evening.push_back(stamp(at) + ".txt");
        ASSERT_TRUE(writeFileBytes(historyFolder() + morning.back(), "morning of day -" + std::to_string(day)));
        ASSERT_TRUE(writeFileBytes(historyFolder() + evening.back(), "evening of day -" + std::to_string(day)));
    }
    // Files the note did not name as snapshots, and a kept copy years old.
    const std::vector<std::string> foreign = {"notes.txt", "20200101-000000.txt.bak", "2020010-000000.txt",
                                              "20200101-000000-1.txt", "20200101-000000-02.txt", "readme"};
    for (const std::string& name : foreign)
        ASSERT_TRUE(writeFileBytes(historyFolder() + name, "foreign " + name));
    ASSERT_TRUE(writeFileBytes(pluginFolder + "jotlet-unsaved-20200101-000000.txt", "kept long ago"));
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));

    startWithClock();
    setText("memo changed");
    // The first changing save of the run keeps a snapshot stamped noon, which then triggers
    // rotation.
    autosave();

    // Newest first: today's evening, the new one, today's morning, then two
    // a day: 50 reach into day -24's evening. Days -25 to -29 keep their
    // evening; older days nothing.
    std::vector<std::string> expected = {stamp(fakeNow) + ".txt"};
    for (int day = 0; day <= 23; day++) {
        expected.push_back(morning[day]);
        expected.push_back(evening[day]);
    }
    for (int day = 24; day <= 29; day++)
        expected.push_back(evening[day]);
    // snapshots() is name-sorted, so the expectation is sorted the same way.
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> kept = snapshots();
    // Foreign names ending in .txt also match *.txt and are removed before the comparison; their
    // content is checked separately below.
    for (const std::string& name : foreign)
        if (name.size() > 4 && name.substr(name.size() - 4) == ".txt")
            kept.erase(std::remove(kept.begin(), kept.end(), name), kept.end());
    EXPECT_EQ(kept, expected);
    // 55 = the new one + 48 for days 0 to -23 + evenings of days -24 to -29.
    EXPECT_EQ(kept.size(), 55u);
    for (const std::string& name : foreign)
        EXPECT_EQ(readFileBytes(historyFolder() + name), "foreign " + name);
    EXPECT_EQ(readFileBytes(pluginFolder + "jotlet-unsaved-20200101-000000.txt"), "kept long ago");
}

// ---- the menu ----

std::string dayAndTime(const SYSTEMTIME& t)
{
    char day[64], time[64];
    // These EXPECTs record a failure if the locale cannot format the time, while the title is
    // still built from what was written.
    EXPECT_GT(GetDateFormatA(LOCALE_USER_DEFAULT, 0, &t, "ddd d MMM", day, sizeof(day)), 0);
    EXPECT_GT(GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, NULL, time, sizeof(time)), 0);
    return std::string(day) + " " + time;
}

// The separator between title fields and the mark of cut words, as single-byte ANSI text; tests
// comparing them skip unless the ANSI code page is 1252.
const char* const DOT = " \xB7 ";
const char* const ELLIPSIS = "\x85";

// why is the middle of the kept copy's name jotlet-why-stamp.txt, reason the word its title shows,
// text its content, secondsBack its age.
struct KeptRow {
    const char* why;
    const char* reason;
    const char* text;
    int secondsBack;
};

// A snapshot of a note kept as UTF-8 without a mark is in that form too; its
// first words are read as such, also where the head cuts a character.
TEST_F(EarlierTexts, FirstWordsOfAPlainUtf8SnapshotAreItsOwn)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the titles' characters are those of code page 1252";
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    std::string long_words;
    // Over 600 bytes of a two-byte UTF-8 word with no mark or trailing zero, so a cut of the head
    // can fall inside a character.
    while (long_words.size() < 600)
        long_words += u8"été ";
    const struct {
        const char* label;
        std::string bytes;
        int secondsBack;
    } files[] = {
        {"short", withZero(u8"Café crème"), 60},
        {"longer than the head", long_words, 120},
    };
    // Stamped 60 and 120 seconds back, so the short one is newest and listed first.
    for (const auto& file : files)
        ASSERT_TRUE(writeFileBytes(historyFolder() + stamp(shifted(fakeNow, -file.secondsBack)) + ".txt", file.bytes));
    ASSERT_TRUE(writeFileBytes(textPath(), "the memo now"));
    startWithClock();
    popUpMenu();
    std::vector<MenuEntry> entries = shownEntries();
    ASSERT_GE(entries.size(), 2u) << lastMenuSnapshot();
    // The title must show the text in the ANSI code page, so the UTF-8 bytes were converted.
    EXPECT_NE(entries[0].title.find(std::string(DOT) + "Caf\xE9 cr\xE8me"), std::string::npos) << entries[0].title;
    EXPECT_NE(entries[1].title.find(std::string(DOT) + "\xE9t\xE9 \xE9t\xE9"), std::string::npos) << entries[1].title;
    // No raw UTF-8 lead byte of 'é' may be left, whether from a cut character or an unconverted
    // one.
    EXPECT_EQ(entries[1].title.find("\xC3"), std::string::npos) << entries[1].title;
}

TEST_F(EarlierTexts, KeptCopiesAndSnapshotsAreListedNewestFirstAndRestoreAsOneStep)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the titles' characters are those of code page 1252";
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    // The snapshot 90 seconds back falls between the first two, so the list runs: unsaved,
    // snapshot, outside, reload, original, separator, Open Folder.
    const KeptRow kept[] = {
        {"unsaved", "unsaved", "Unsaved words\r\nline 2", 60},
        {"outside", "outside change", "Another program", 120},
        {"reload", "before reload", "Reload typing", 180},
        {"original", "original file", "First found", 240},
    };
    for (const KeptRow& row : kept) {
        SYSTEMTIME at = shifted(fakeNow, -row.secondsBack);
        // Kept copies lie beside jotlet.txt, not in the history folder, and carry a trailing zero.
        ASSERT_TRUE(writeFileBytes(pluginFolder + "jotlet-" + row.why + "-" + stamp(at) + ".txt", withZero(row.text)));
    }
    SYSTEMTIME snapshotAt = shifted(fakeNow, -90);
    // 1234 bytes shows as "1.2 KB"; the unsaved copy's 21 characters plus its zero show as "22 B",
    // and its line break as a space.
    std::string shopping = memoOf(1234, "Shopping list: milk, eggs, bread, butter\r\n");
    const std::string snapshotName = stamp(snapshotAt) + ".txt";
    ASSERT_TRUE(writeFileBytes(historyFolder() + snapshotName, shopping));
    ASSERT_TRUE(writeFileBytes(textPath(), "the memo now"));
    startWithClock();
    popUpMenu();

    std::vector<MenuEntry> entries = shownEntries();
    ASSERT_EQ(entries.size(), 7u) << lastMenuSnapshot();
    // The titles' day and time are the locale's; in US English, written out.
    if (GetUserDefaultLCID() == MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT))
        EXPECT_EQ(entries[0].title.substr(0, 18), "Sat 12 Dec 2:04 PM") << entries[0].title;
    EXPECT_EQ(entries[0].title,
              dayAndTime(shifted(fakeNow, -60)) + DOT + "unsaved" + DOT + "22 B" + DOT + "Unsaved words line 2");
    EXPECT_EQ(entries[0].command, "@JotletRestore jotlet-unsaved-" + stamp(shifted(fakeNow, -60)) + ".txt");
    // Words cut to fit end in an ellipsis.
    const std::string head = dayAndTime(snapshotAt) + DOT + "1.2 KB" + DOT + "Shopping list: milk, eggs";
    EXPECT_EQ(entries[1].title.substr(0, head.size()), head);
    EXPECT_EQ(entries[1].title.substr(entries[1].title.size() - 1), ELLIPSIS) << entries[1].title;
    EXPECT_EQ(entries[1].command, "@JotletRestore " + snapshotName);
    for (const MenuEntry& entry : entries)
        EXPECT_LE(entry.title.size(), 63u) << entry.title;
    // entries[2..4] pair with kept[1..3], since kept[0] is entries[0] and the snapshot sits at
    // index 1.
    for (size_t i = 2; i < 5; i++) {
        const KeptRow& row = kept[i - 1];
        SCOPED_TRACE(row.why);
        EXPECT_EQ(entries[i].command,
                  std::string("@JotletRestore jotlet-") + row.why + "-" + stamp(shifted(fakeNow, -row.secondsBack)) + ".txt");
        EXPECT_EQ(entries[i].title.find(dayAndTime(shifted(fakeNow, -row.secondsBack)) + DOT + row.reason + DOT), 0u)
            << entries[i].title;
        EXPECT_NE(entries[i].title.find(std::string(DOT) + row.text), std::string::npos) << entries[i].title;
    }
    EXPECT_EQ(entries[5].kind, "separator");
    EXPECT_EQ(entries[6].title, "Open Folder");

    // Each kept copy restores the same way: its text whole, one undo back.
    for (size_t i = 2; i < 5; i++) {
        SCOPED_TRACE(entries[i].title);
        setText("typed before the restore");
        // A fresh second gives the snapshot this restore keeps a name of its own.
        advanceClock(1);
        // A pick may close the menus, so they are reopened when the Earlier Texts menu is no
        // longer shown.
        if (!shellMenuIsOpen("JTL_Earlier")) {
            shellHideMenus();
            popUpMenu();
        }
        ASSERT_TRUE(shellMenuPick("JTL_Earlier", entries[i].title.c_str()));
        pumpMessages();
        EXPECT_EQ(editorText(), kept[i - 1].text);
        EXPECT_EQ(newestSnapshot(), withZero("typed before the restore")) << "the replaced text is kept first";
        SendMessageA(editor(), WM_UNDO, 0, 0);
        EXPECT_EQ(editorText(), "typed before the restore");
        // The command's argument is the kept copy's file name in the note's folder, and restoring
        // leaves that file in place.
        EXPECT_TRUE(fileExists(pluginFolder + entries[i].command.substr(strlen("@JotletRestore "))))
            << "the kept copy stays";
    }
}

TEST_F(EarlierTexts, FifteenNewestAreShownAndNoneSaysSo)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    startWithClock();
    popUpMenu();
    std::vector<MenuEntry> entries = shownEntries();
    // With no history folder the list is a disabled row, one more row, and Open Folder, whose
    // command is checked at index 2.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, "separator");
    EXPECT_EQ(entries[0].title, "No earlier texts yet");
    EXPECT_EQ(entries[2].command, "@JotletOpenHistory");
    shellHideMenus();

    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    std::vector<std::string> names;
    for (int i = 0; i < 20; i++) {
        // Hourly snapshots going back, so names[0] is the newest and names[19] the oldest.
        names.push_back(stamp(shifted(fakeNow, -3600 * (i + 1))) + ".txt");
        ASSERT_TRUE(writeFileBytes(historyFolder() + names.back(), "snapshot " + std::to_string(i)));
    }
    popUpMenu();
    entries = shownEntries();
    // Fifteen newest snapshots plus the separator and Open Folder make 17.
    ASSERT_EQ(entries.size(), 17u);
    for (int i = 0; i < 15; i++)
        EXPECT_EQ(entries[i].command, "@JotletRestore " + names[i]);
}

TEST_F(EarlierTexts, ListIsReadWhenTheMenuPopsUpOrTheNoteWritesACopyNeverOnARefresh)
{
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    startWithClock();
    popUpMenu();
    ASSERT_EQ(shownEntries().size(), 3u);
    shellHideMenus();

    // Another program's file shows at the next popup, not at a refresh.
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    const std::string dropped = stamp(shifted(fakeNow, -600)) + ".txt";
    ASSERT_TRUE(writeFileBytes(historyFolder() + dropped, "dropped in"));
    // A broadcast that redraws the menu without popping it up; the list stays at three rows, so
    // the dropped file was not read.
    broadcast("@JotletSnapToEdge");
    EXPECT_EQ(shownEntries().size(), 3u) << "a refresh reads no folder";

    // The note's own snapshot shows at once.
    setText("memo changed");
    advanceClock(1);
    autosave();
    ASSERT_EQ(snapshots().size(), 2u);
    broadcast("@JotletSnapToEdge");
    std::vector<MenuEntry> entries = shownEntries();
    // Still three rows, but the first is now the note's own snapshot: writing a copy updates the
    // held list while the dropped file stays unread.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].command, "@JotletRestore " + stamp(fakeNow) + ".txt");

    popUpMenu();
    entries = shownEntries();
    // The next popup reads the folder, adding the dropped file after the newer own snapshot.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].command, "@JotletRestore " + dropped);
}

TEST_F(EarlierTexts, OpenFolderMakesTheFolderAndOpensIt)
{
    startWithClock();
    // The folder must not exist yet, so the pick is what creates it.
    ASSERT_EQ(GetFileAttributesA(historyFolder().c_str()), INVALID_FILE_ATTRIBUTES);
    popUpMenu();
    ASSERT_TRUE(shellMenuPick("JTL_Earlier", "Open Folder"));
    pumpMessages();
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].verb, "open");
    // The folder path is passed with its trailing backslash.
    EXPECT_EQ(openCalls[0].file, historyFolder());
    DWORD attributes = GetFileAttributesA(historyFolder().c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(EarlierTexts, RestoreOfALongerTextLoadsWhatFitsAndLeavesTheFile)
{
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    const std::string name = stamp(shifted(fakeNow, -60)) + ".txt";
    // 500 bytes more than the editor holds; the restore loads only the first NOTE_TEXT_LIMIT, and
    // the snapshot file keeps every byte.
    const std::string longer = memoOf(NOTE_TEXT_LIMIT + 500, "Longer than the note holds");
    ASSERT_TRUE(writeFileBytes(historyFolder() + name, longer));
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    startWithClock();
    broadcast("@JotletRestore " + name);
    EXPECT_TRUE(editorText() == longer.substr(0, NOTE_TEXT_LIMIT)) << editorText().size();
    EXPECT_TRUE(readFileBytes(historyFolder() + name) == longer);
    autosave();
    EXPECT_TRUE(readFileBytes(textPath()) == withZero(longer.substr(0, NOTE_TEXT_LIMIT))) << "saved like typed text";
}

// ---- names that are not an earlier text ----

const char* const badNames[] = {
    "",
    " ",
    "..",
    "..\\jotlet.txt",
    "jotlet.txt",
    "jotlet.rc",
    "jotlet-history\\20261212-100000.txt",
    "..\\20261212-100000.txt",
    ".\\20261212-100000.txt",
    "C:\\20261212-100000.txt",
    "C:20261212-100000.txt",
    "\\\\.\\20261212-100000.txt",
    "/20261212-100000.txt",
    "2026121?-100000.txt",
    "*.txt",
    "20261212-1*",
    "CON",
    "NUL.txt",
    "COM1",
    "20261212-100000.txt ",
    " 20261212-100000.txt",
    "20261212-100000.txt.",
    "20261212-100000.txt::$DATA",
    "20261212-100000.TXT",
    "20261212-100000-01.txt",
    "20261212-100000-1.txt",
    "20261212-100001.txt",          // the pattern, no such file
    "20261312-100000.txt",          // no thirteenth month
    "jotlet-unsaved-20261212-100000.txt", // a kept copy's name, only in the history folder
    "20261212-110000.txt",          // a snapshot's name, only beside jotlet.txt
    "jotlet-other-20261212-100000.txt",
    "jotlet-unsaved-20261212-100000.txt\\..\\20261212-100000.txt",
};

TEST_F(EarlierTexts, BadNamesLeaveTheEditorAndEveryFileAsTheyWere)
{
    ASSERT_TRUE(CreateDirectoryA(historyFolder().c_str(), NULL));
    // Each folder holds a file whose name is valid only in the other one, so wrong-folder names
    // point at files that really exist.
    ASSERT_TRUE(writeFileBytes(historyFolder() + "20261212-100000.txt", "a snapshot"));
    ASSERT_TRUE(writeFileBytes(historyFolder() + "jotlet-unsaved-20261212-100000.txt", "kept in the wrong place"));
    ASSERT_TRUE(writeFileBytes(pluginFolder + "20261212-110000.txt", "a snapshot in the wrong place"));
    ASSERT_TRUE(writeFileBytes(textPath(), "memo"));
    startWithClock();
    // Unsaved typing that any accepted restore would replace or keep as a snapshot.
    setText("typed, not saved");
    std::vector<std::string> tooLong = {std::string(300, 'a'), std::string(40, '2') + ".txt",
                                        "20261212-100000" + std::string(300, '0') + ".txt"};
    std::vector<std::string> names(std::begin(badNames), std::end(badNames));
    names.insert(names.end(), tooLong.begin(), tooLong.end());
    // Listings taken before any command, so a file created, changed or deleted by one shows in the
    // final comparison.
    const auto pluginFiles = folderContents(pluginFolder);
    const auto historyFiles = folderContents(historyFolder());
    // Installed after start and released at the end of the test, so only opens caused by the
    // restore commands are recorded.
    ImportReplacement createFile(shellPluginModule(), "KERNEL32.dll", "CreateFileA", (void*)recordingCreateFile);
    ASSERT_TRUE(createFile.replaced());
    for (const std::string& name : names) {
        SCOPED_TRACE("name '" + name + "'");
        openedPaths.clear();
        broadcast("@JotletRestore " + name);
        EXPECT_EQ(editorText(), "typed, not saved");
        // The streamed front() is evaluated only when the check fails, that is only when
        // openedPaths is not empty.
        EXPECT_TRUE(openedPaths.empty()) << openedPaths.front();
    }
    broadcast("@JotletRestore");
    EXPECT_EQ(editorText(), "typed, not saved");
    EXPECT_EQ(folderContents(pluginFolder), pluginFiles);
    EXPECT_EQ(folderContents(historyFolder()), historyFiles);

    // Undo gives back "memo", the text before setText, so no name left a restore as the last undo
    // step.
    SendMessageA(editor(), WM_UNDO, 0, 0);
    EXPECT_EQ(editorText(), "memo") << "no restore is there to undo";

    // The one good name of the folder still restores.
    broadcast("@JotletRestore 20261212-100000.txt");
    EXPECT_EQ(editorText(), "a snapshot");
}

// ---- a history folder that cannot be written ----

TEST_F(EarlierTexts, AFileInThePlaceOfTheFolderNeverStopsASave)
{
    // A plain file under the folder's name keeps the history folder from being made.
    ASSERT_TRUE(writeFileBytes(pluginFolder + "jotlet-history", "a file of that name"));
    // The long stored memo, then "one" and 601 seconds between saves, make every save one that
    // would keep a snapshot.
    ASSERT_TRUE(writeFileBytes(textPath(), LONG_MEMO));
    // Answers any dialog with IDOK and counts it; the count must end at zero.
    DialogAnswerer answerer(IDOK);
    startWithClock();
    for (const std::string& text : {std::string("one"), LONG_MEMO + "!", std::string("two")}) {
        setText(text);
        advanceClock(601);
        autosave();
        EXPECT_EQ(readFileBytes(textPath()), withZero(text));
    }
    broadcast("@JotletRestore 20261212-100000.txt");
    popUpMenu();
    ASSERT_TRUE(shellMenuPick("JTL_Earlier", "Open Folder"));
    pumpMessages();
    EXPECT_TRUE(openCalls.empty()) << "no folder to open";
    stop();
    EXPECT_EQ(answerer.count(), 0) << (answerer.count() ? answerer.text(0) : "");
    EXPECT_EQ(readFileBytes(pluginFolder + "jotlet-history"), "a file of that name");
    // No kept copy was written beside jotlet.txt in place of the missing snapshots.
    EXPECT_EQ(filesMatching(pluginFolder, "jotlet-*-*.txt"), std::vector<std::string>{});
}

TEST_F(EarlierTexts, TwoNotesKeepTwoHistories)
{
    const std::string second = currentTestFolder() + "second\\";
    ASSERT_TRUE(CreateDirectoryA(second.c_str(), NULL));
    // A copy of the library in its own folder, so the second note runs from there with its own
    // files.
    ASSERT_TRUE(CopyFileA((pluginFolder + "jotlet.dll").c_str(), (second + "jotlet.dll").c_str(), FALSE));
    const std::string first = pluginFolder;
    for (const std::string& folder : {first, second}) {
        // historyFolder follows pluginFolder, so each pass works in its own note's folder.
        pluginFolder = folder;
        ASSERT_TRUE(writeFileBytes(textPath(), "memo of " + folder));
        startWithClock();
        setText("changed");
        advanceClock(1);
        autosave();
        // Unloading makes the next start load the other copy and install the replacements afresh.
        stopAndUnload();
    }
    for (const std::string& folder : {first, second}) {
        pluginFolder = folder;
        // Each history holds exactly one snapshot, its own note's original memo.
        EXPECT_EQ(newestSnapshot(), "memo of " + folder);
        EXPECT_EQ(snapshots().size(), 1u);
    }
}

} // namespace
