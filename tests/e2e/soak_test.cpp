// The soak run: the real note in this program's stand-in shell, driven
// through thousands of random steps from a seeded generator: command texts
// valid and not, host messages, style changes, keys, pointer, presses,
// menus, timer ticks, display changes, focus changes, typing, and other
// programs at jotlet.txt: rewriting it, moving a file over it, holding it
// open (exclusively, or reading while sharing read and write) and making it
// read-only for some steps. After every step the note must answer, hold one
// editor with the text it should (changed only by the user, a reload or a
// start, or to jotlet.txt's text), one live font and brush and one menu
// tree, and nothing written may be lost: every token the soak typed, pasted
// or had another program write, and did not delete, is in the editor, in
// jotlet.txt or in a kept copy beside it (soak_nothinglost.cpp). Every save
// writes what the note holds, or keeps it aside where jotlet.txt cannot take
// it. At the end the other programs let go, the shell and note are alive,
// shutdown writes the settings (over hand edits only what the note changed)
// and the text, no font or brush is left behind, and a second start and
// stop writes the same files again.
//
// JOTLET_SOAK_SEED (decimal or 0x hex) replays a run; JOTLET_SOAK_TRACE=1
// prints every step. JOTLET_SOAK_STEPS and JOTLET_SOAK_SECONDS bound it
// (default 60 s); JOTLET_SOAK_KINDS, a comma-separated list of step names
// ("valid command,typing"), keeps only those (steps taken while a box is
// open are drawn from all that may run there). A failure prints the seed,
// the step and the last steps. Timers run in real time, so a replay repeats
// the same steps but not always the same timer ticks between them.
#include "soak_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell/menu.h"
#include "shell/slit.h"
#include "shell/style.h"

namespace {

const uint64_t DEFAULT_SEED = 0x50A4C0DE;
const long DEFAULT_STEPS = 200000;
const int DEFAULT_SECONDS = 60;
const DWORD ANSWER_MS = 5000; // for WM_NULL to the note and the shell
const DWORD HANG_MS = 60000;  // no step finished for this long: report and end

uint64_t envNumber(const char* name, uint64_t fallback)
{
    const char* text = getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    uint64_t value = strtoull(text, &end, 0);
    return end && *end == 0 ? value : fallback;
}

// A stored size larger than the whole screen is read as the screen's: the
// settings a start that reads these would write again. (Whether the first
// run's own window was cut before its stop depends on when the X server
// answers the resize.)
std::string cutToScreen(std::string settings)
{
    const struct {
        const char* key;
        int most;
    } sizes[] = {{"jotlet.width: ", GetSystemMetrics(SM_CXVIRTUALSCREEN)},
                 {"jotlet.height: ", GetSystemMetrics(SM_CYVIRTUALSCREEN)}};
    for (const auto& size : sizes) {
        size_t at = settings.find(size.key);
        if (at == std::string::npos)
            continue;
        size_t from = at + strlen(size.key);
        size_t to = settings.find('\r', from);
        if (to == std::string::npos)
            continue;
        if (atoi(settings.substr(from, to - from).c_str()) > size.most)
            settings.replace(from, to - from, std::to_string(size.most));
    }
    return settings;
}

// ---- what a crash or a hang leaves behind ----

CRITICAL_SECTION reportLock;
std::string lastReport; // seed, step and last steps, kept current
volatile DWORD lastProgress;

void publish(const std::string& report)
{
    EnterCriticalSection(&reportLock);
    lastReport = report;
    LeaveCriticalSection(&reportLock);
    lastProgress = GetTickCount();
}

void printReport(const char* why)
{
    EnterCriticalSection(&reportLock);
    fprintf(stderr, "\nSoak: %s\n%s\n", why, lastReport.c_str());
    fflush(stderr);
    LeaveCriticalSection(&reportLock);
}

LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception)
{
    char why[64];
    snprintf(why, sizeof(why), "exception 0x%08lX", (unsigned long)exception->ExceptionRecord->ExceptionCode);
    printReport(why);
    return EXCEPTION_CONTINUE_SEARCH;
}

volatile bool watching;

DWORD WINAPI watchForHang(void*)
{
    while (watching) {
        Sleep(1000);
        if (watching && GetTickCount() - lastProgress > HANG_MS) {
            printReport("no step finished for 60 s: the note or the shell hangs");
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    return 0;
}

} // namespace

void Soak::SetUp()
{
    OwnNoteTest::SetUp();
    InitializeCriticalSection(&reportLock);
    decoy = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "soak decoy", WS_POPUP | WS_VISIBLE, 1100, 900, 80, 40, NULL,
                            NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_NE(decoy, (HWND)NULL);
    probe = CreateCompatibleDC(NULL);
    ASSERT_NE(probe, (HDC)NULL);
    others.reset(new OtherPrograms(textPath()));
    kept.reset(new KeptFiles(pluginFolder));
    rcTimes.reset(new WriteTimes(rcPath()));
}

void Soak::TearDown()
{
    watching = false;
    SetUnhandledExceptionFilter(NULL);
    shellHideMenus();
    if (others)
        others->letGo();
    OwnNoteTest::TearDown();
    shellResetStyles();
    if (slit)
        shellDestroySlit();
    DestroyWindow(decoy);
    DeleteDC(probe);
    setKeys(false, false, false);
    pumpMessages();
}

std::string Soak::where() const
{
    char head[160];
    snprintf(head, sizeof(head), "seed 0x%llX (replay with JOTLET_SOAK_SEED=0x%llX), step %ld; last steps:\n",
             (unsigned long long)seed, (unsigned long long)seed, step);
    return head + record.last();
}

void Soak::log(const std::string& what)
{
    record.add(step, (depth ? "  inside a box: " : "") + what);
    if (trace)
        printf("#%ld %s%s\n", step, depth ? "  inside a box: " : "", what.c_str());
}

// ---- running ----

void Soak::stepsInsideBox(HWND, void* context)
{
    Soak* self = (Soak*)context;
    if (self->depth > 0 || self->stopping())
        return;
    self->depth++;
    for (int n = self->random.below(4); n > 0; n--)
        self->runOneStep(true);
    self->depth--;
}

bool Soak::allowed(const StepKind& kind, bool nestedOnly) const
{
    if (nestedOnly)
        return kind.nestable;
    return onlyKinds.empty() || onlyKinds.count(kind.name);
}

void Soak::runOneStep(bool nestedOnly)
{
    if (!nestedOnly) {
        std::string done = others->countDown();
        if (!done.empty())
            log(done);
    }
    int total = 0;
    for (const StepKind& kind : kinds())
        total += allowed(kind, nestedOnly) ? kind.weight : 0;
    if (total == 0)
        return;
    int pick = random.below(total);
    for (const StepKind& kind : kinds()) {
        if (!allowed(kind, nestedOnly))
            continue;
        if (pick < kind.weight) {
            DWORD started = GetTickCount();
            (this->*kind.run)();
            std::pair<long, DWORD>& spent = timeSpent[kind.name];
            spent.first++;
            spent.second += GetTickCount() - started;
            break;
        }
        pick -= kind.weight;
    }
    if (!nestedOnly)
        pumpMessages();
    DWORD checking = GetTickCount();
    checkAfterStep();
    std::pair<long, DWORD>& spent = timeSpent["(checks after a step)"];
    spent.first++;
    spent.second += GetTickCount() - checking;
}

void Soak::lookAtObjects()
{
    HFONT font = (HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0);
    HBRUSH brush = (HBRUSH)SendMessageA(note(), WM_CTLCOLOREDIT, (WPARAM)probe, (LPARAM)editor());
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT) << "the editor's font is alive: " << where();
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH) << "the note's brush is alive: " << where();
    fontsSeen.insert(font);
    brushesSeen.insert(brush);
}

void Soak::checkAfterStep()
{
    HWND window = note();
    ASSERT_TRUE(window && IsWindow(window)) << "the note is gone: " << where();
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_MS, &answer), 0)
        << "the note does not answer: " << where();
    int editors = 0;
    for (HWND child = FindWindowExA(window, NULL, "Edit", NULL); child;
         child = FindWindowExA(window, child, "Edit", NULL))
        editors++;
    ASSERT_EQ(editors, 1) << where();
    DWORD checking = GetTickCount();
    checkText();
    std::pair<long, DWORD>& spent = timeSpent["(of which the text)"];
    spent.first++;
    spent.second += GetTickCount() - checking;
    EXPECT_EQ(shellLiveMenuCount(), MENU_TREE_SIZE) << "one menu tree, the last one built: " << where();
    EXPECT_TRUE(shellIsRegistered(window, HOST_MSG_BROADCAST)) << where();
    lookAtObjects();
    if (depth == 0)
        publish(where());
}

void Soak::begin()
{
    seed = envNumber("JOTLET_SOAK_SEED", DEFAULT_SEED);
    trace = envNumber("JOTLET_SOAK_TRACE", 0) != 0;
    const char* wanted = getenv("JOTLET_SOAK_KINDS");
    for (const std::string& name : split(wanted ? wanted : "", ','))
        if (!name.empty())
            onlyKinds.insert(name);
    int known = 0;
    for (const StepKind& kind : kinds())
        known += onlyKinds.count(kind.name) ? 1 : 0;
    ASSERT_EQ(known, (int)onlyKinds.size()) << "JOTLET_SOAK_KINDS names a step that does not exist: " << wanted;
    random = SoakRandom(seed);
    // The start varies with the seed: docked or floating, with or without a
    // slit, against an edge with auto-hide, autosave running every second.
    haveSlit = random.chance(75);
    model.inSlit = haveSlit && random.chance(30);
    model.autoHide = random.chance(40);
    model.autoSave = random.chance(40);
    model.saveInterval = model.autoSave ? random.between(1, 3) : 120;
    model.wordWrap = random.chance(50);
    model.showScroll = random.chance(30);
    settingsFile.values = model;
    int x = random.chance(50) ? 0 : 200;
    ASSERT_TRUE(writeFileBytes(rcPath(), settingsFileText(model, x, 150, 160, 110)));
    ASSERT_TRUE(writeFileBytes(textPath(), std::string("first line\r\nsecond line") + '\0'));
    if (haveSlit) {
        slit = shellCreateSlit();
        ASSERT_NE(slit, (HWND)NULL);
        ASSERT_EQ(startInSlit(slit), 0);
    } else {
        ASSERT_EQ(start(), 0);
    }
    ASSERT_NE(note(), (HWND)NULL);
    ASSERT_NE(editor(), (HWND)NULL);
    noteReadsSettings(&settingsFile, &model);
    startedWith(true);
    ASSERT_EQ(expectedText, "first line\r\nsecond line");
    printf("Soak: seed 0x%llX, %s\n", (unsigned long long)seed,
           haveSlit ? (model.inSlit ? "docked in the slit" : "floating, with a slit") : "floating, no slit");
}

void Soak::runSteps(long steps, int seconds)
{
    DialogAnswerer boxAnswerer(IDCANCEL);
    boxAnswerer.setBeforePress(stepsInsideBox, this);
    answerer = &boxAnswerer;
    SetUnhandledExceptionFilter(reportCrash);
    publish(where());
    watching = true;
    HANDLE watcher = CreateThread(NULL, 0, watchForHang, NULL, 0, NULL);
    DWORD started = GetTickCount();
    for (step = 1; step <= steps && !stopping(); step++) {
        if (GetTickCount() - started > (DWORD)seconds * 1000)
            break;
        runOneStep(false);
    }
    step--;
    watching = false;
    if (watcher) {
        WaitForSingleObject(watcher, 5000);
        CloseHandle(watcher);
    }
    shellHideMenus();
    pumpMessages();
    answerer = nullptr;
    printf("Soak: %ld steps (%ld commands, %ld boxes answered) in %.1f s\n", step, commands, boxes,
           (GetTickCount() - started) / 1000.0);
    for (const auto& spent : timeSpent)
        printf("  %-20s %6ld steps %7.1f s\n", spent.first.c_str(), spent.second.first, spent.second.second / 1000.0);
}

void Soak::finish()
{
    HWND shell = GetBBWnd();
    DWORD_PTR answer = 0;
    ASSERT_TRUE(shell && IsWindow(shell)) << where();
    ASSERT_NE(SendMessageTimeoutA(shell, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_MS, &answer), 0) << where();
    ASSERT_NE(SendMessageTimeoutA(note(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ANSWER_MS, &answer), 0) << where();

    // The other programs let go of jotlet.txt, and one save lets the note
    // catch up with what they left.
    step++;
    log("the other programs let go of jotlet.txt; WM_TIMER 2 (autosave)");
    others->letGo();
    std::string fileBefore = others->bytes();
    sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0);
    pumpMessages();
    checkSaved(fileBefore, editorText(), "an autosave", false);
    checkText();

    // Of all the fonts and brushes the note ever handed out, only the two it
    // holds now are alive.
    lookAtObjects();
    HFONT font = (HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0);
    HBRUSH brush = (HBRUSH)SendMessageA(note(), WM_CTLCOLOREDIT, (WPARAM)probe, (LPARAM)editor());
    int alive = 0;
    for (HFONT seen : fontsSeen)
        alive += seen != font && GetObjectType(seen) != 0;
    for (HBRUSH seen : brushesSeen)
        alive += seen != brush && GetObjectType(seen) != 0;
    EXPECT_EQ(alive, 0) << "earlier fonts and brushes still alive, of " << fontsSeen.size() << " fonts and "
                        << brushesSeen.size() << " brushes seen: " << where();
    DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);

    std::string text = editorText();
    EXPECT_EQ(text, expectedText) << where();
    fileBefore = others->bytes();
    EXPECT_NE(stop(), 0) << "endPlugin unregisters the class: " << where();
    EXPECT_EQ(findOwnNote(), (HWND)NULL) << where();
    checkSaved(fileBefore, text, "endPlugin", true);
    noteWritesSettings(&settingsFile, model);
    EXPECT_EQ(settingsDifferences(settingsFile, rcPath()), "") << "shutdown writes what the commands set: " << where();
    EXPECT_EQ(shellLiveMenuCount(), 0) << where();
    alive = 0;
    for (HFONT seen : fontsSeen)
        alive += GetObjectType(seen) != 0;
    for (HBRUSH seen : brushesSeen)
        alive += GetObjectType(seen) != 0;
    EXPECT_EQ(alive, 0) << "fonts and brushes alive after endPlugin: " << where();
    // Wine answers 0 here; on Windows the count must have gone down.
    DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (gdiBefore)
        EXPECT_LT(gdiAfter, gdiBefore) << where();

    // With the note gone, every live token is in the files.
    std::string textWritten = readFileBytes(textPath());
    refreshKept();
    checkNothingLost("", textWritten);
    printf("Soak: %zu tokens live at the end of %ld made; the note took in jotlet.txt %ld times; %d kept copies "
           "(%d unsaved, %d outside, %d original, %d reload)\n",
           live.size(), tokensMade, takenIn, kept->count(), kept->countOf("unsaved"), kept->countOf("outside"),
           kept->countOf("original"), kept->countOf("reload"));
    printf("Soak: kept copies holding the same bytes as another of their kind: %d outside, %d original, %d reload\n",
           kept->repeatsOf("outside"), kept->repeatsOf("original"), kept->repeatsOf("reload"));

    // What shutdown wrote is what a new start reads: a second run that does
    // nothing writes the same files again, byte for byte. Where the first
    // wrote only its own changes over keys left out by hand, the second run,
    // which read the file whole, writes all of them.
    std::string settingsWritten = cutToScreen(readFileBytes(rcPath()));
    bool keysLeftOut = !settingsFile.missing.empty();
    ASSERT_EQ(haveSlit ? startInSlit(slit) : start(), 0) << where();
    ASSERT_NE(note(), (HWND)NULL);
    noteReadsSettings(&settingsFile, &model);
    EXPECT_TRUE(editorText() == loadedText(textWritten)) << where();
    pumpFor(400); // the auto-hide decision of the new start
    EXPECT_NE(stop(), 0);
    noteWritesSettings(&settingsFile, model);
    if (keysLeftOut)
        EXPECT_EQ(settingsDifferences(settingsFile, rcPath()), "") << where();
    else
        EXPECT_EQ(readFileBytes(rcPath()), settingsWritten)
            << "settings differ after a second start and stop: " << where();
    EXPECT_EQ(readFileBytes(textPath()), loadedText(textWritten) + std::string(1, '\0')) << where();
}

TEST_F(Soak, RandomStepsLeaveTheNoteWholeAndShutdownWritesItsState)
{
    long steps = (long)envNumber("JOTLET_SOAK_STEPS", DEFAULT_STEPS);
    int seconds = (int)envNumber("JOTLET_SOAK_SECONDS", DEFAULT_SECONDS);
    begin();
    ASSERT_FALSE(HasFailure());
    runSteps(steps, seconds);
    if (HasFailure())
        printf("Soak failed at %s\n", where().c_str());
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(step, 0);
    finish();
    if (HasFailure())
        printf("Soak failed at the end: %s\n", where().c_str());
}
