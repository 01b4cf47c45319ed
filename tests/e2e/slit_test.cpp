// Docking into the shell's slit: entering and leaving with the InSlit command,
// docking at start and at shutdown, a note that believes itself docked with
// no slit around, ReloadSettings, and resizing while docked.
#include "layering_support.h"
#include "pinned.h"
#include "sequence.h"

#include <stdio.h>

#include "shell/slit.h"

namespace {

using namespace layering;

std::string flag(bool value)
{
    return value ? "true" : "false";
}

RECT screenRect(HWND window)
{
    RECT r = {};
    EXPECT_TRUE(GetWindowRect(window, &r));
    return r;
}

bool isTopLevel(HWND window)
{
    return GetParent(window) == NULL && GetAncestor(window, GA_PARENT) == GetDesktopWindow() &&
        !(GetWindowLongA(window, GWL_STYLE) & WS_CHILD);
}

bool heldBySlit(HWND window, HWND slit)
{
    return GetParent(window) == slit && shellSlitCount() == 1 && shellSlitWindow(0) == window;
}

// The stand-in slit's log line for a message that names window.
std::string slitLine(const char* message, HWND window)
{
    char line[64];
    snprintf(line, sizeof(line), "%s 0 0x%lX", message, (unsigned long)(DWORD_PTR)window);
    return line;
}

// Ends a system move or size loop, should one start, once the loop pumps.
VOID CALLBACK escapeLoop(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(NULL, timer);
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
}

// A note test with a slit of the stand-in's.
class SlitTest : public LayerTest {
protected:
    // Makes the slit and starts the note with it.
    void startWithSlit()
    {
        slit = shellCreateSlit();
        ASSERT_NE(slit, (HWND)NULL);
        startInSlit(slit);
        ASSERT_NE(note(), (HWND)NULL);
    }
    HWND slit = NULL;
};

// ---- the InSlit command with a slit ----

using Docking = SlitTest;

TEST_F(Docking, EnteringDropsTheLayeredStyleBeforeTheSlitTakesTheNote)
{
    writeRc({"jotlet.x: 300", "jotlet.y: 200", "jotlet.transparency: true", "jotlet.alpha: 120"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(isTopLevel(window)) << "the settings say floating";
    bool layeredSystem = systemHasLayeredWindows();
    ASSERT_EQ(layeringOf(window).layered, layeredSystem);
    EXPECT_FALSE(lastMenuEntry("In Slit").checked);

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    shellLogClear();
    broadcast("@JotletInSlit");

    ASSERT_EQ(recorder.count("slit SLIT_MSG_ADD"), 1) << recorder.text();
    const Event& add = recorder.events()[recorder.find("slit SLIT_MSG_ADD")];
    EXPECT_EQ(add.noteExStyle & WS_EX_LAYERED, 0) << "layered when the slit got the note";
    EXPECT_EQ(add.noteParent, (HWND)NULL) << "the slit takes the note in itself";
    EXPECT_EQ(recorder.count("slit SLIT_MSG_REMOVE"), 0);
    EXPECT_EQ(shellLogCountOf(slitLine("SLIT_MSG_ADD", window).c_str()), 1) << shellLogText();

    EXPECT_TRUE(heldBySlit(window, slit));
    EXPECT_FALSE(layeringOf(window).layered);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
    EXPECT_TRUE(lastMenuEntry("In Slit").checked);

    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), "true");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "300") << "the free place is kept while docked";
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.y:"), "200");
}

struct LeaveCase {
    bool transparency;
    BYTE opacity;
};

class Undocking : public SlitTest, public ::testing::WithParamInterface<LeaveCase> { };

TEST_P(Undocking, PutsTheNoteBackWhereItWasAndLayeredAgain)
{
    const LeaveCase& c = GetParam();
    writeRc({"jotlet.x: 300", "jotlet.y: 200", "jotlet.width: 150", "jotlet.height: 90", "jotlet.inSlit: true",
             "jotlet.transparency: " + flag(c.transparency), "jotlet.alpha: 120"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    RECT docked = screenRect(window);
    ASSERT_FALSE(docked.left == 300 && docked.top == 200) << "the slit did not place the note";

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    shellLogClear();
    broadcast("@JotletInSlit");

    // The slit hears first, and the note is put back only after it let go.
    int removed = recorder.find("slit SLIT_MSG_REMOVE");
    ASSERT_GE(removed, 0) << recorder.text();
    EXPECT_EQ(recorder.count("slit SLIT_MSG_REMOVE"), 1);
    EXPECT_EQ(recorder.count("slit SLIT_MSG_ADD"), 0);
    EXPECT_EQ(recorder.count("slit SLIT_MSG_UPDATE"), 0);
    for (int i = 0; i < removed; i++)
        EXPECT_NE(recorder.events()[i].what, "note WM_WINDOWPOSCHANGING") << recorder.text();
    EXPECT_EQ(recorder.events()[removed].noteExStyle & WS_EX_LAYERED, 0);
    bool placedHome = false;
    for (size_t i = removed; i < recorder.events().size(); i++) {
        const Event& event = recorder.events()[i];
        if (event.what == "note WM_WINDOWPOSCHANGING" && !(event.position.flags & SWP_NOMOVE) &&
            event.position.x == 300 && event.position.y == 200) {
            placedHome = true;
            EXPECT_EQ(event.noteParent, (HWND)NULL) << "placed while still in the slit";
        }
    }
    EXPECT_TRUE(placedHome) << recorder.text();

    EXPECT_TRUE(isTopLevel(window));
    EXPECT_EQ(shellSlitCount(), 0);
    RECT home = screenRect(window);
    EXPECT_EQ(home.left, 300);
    EXPECT_EQ(home.top, 200);
    EXPECT_EQ(home.right - home.left, 150);
    EXPECT_EQ(home.bottom - home.top, 90);
    EXPECT_TRUE(IsWindowVisible(window));
    if (systemHasLayeredWindows()) {
        Layering seen = layeringOf(window);
        EXPECT_TRUE(seen.layered);
        ASSERT_TRUE(seen.attributes);
        EXPECT_EQ(seen.alpha, c.opacity);
    } else {
        EXPECT_FALSE(layeringOf(window).layered);
    }
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
    EXPECT_FALSE(lastMenuEntry("In Slit").checked);

    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), "false");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "300");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.y:"), "200");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "150");
}

INSTANTIATE_TEST_SUITE_P(Cases, Undocking, ::testing::Values(LeaveCase{true, 120}, LeaveCase{false, 255}));

// Leaving arms auto-hide afresh: a note whose free place touches the left
// edge of the screen tucks away at a later tick, with the pointer away and the
// editor without focus.
TEST_F(Docking, LeavingArmsAutoHide)
{
    writeRc({"jotlet.x: 0", "jotlet.y: 300", "jotlet.inSlit: true", "jotlet.autoHide: true"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    // The tick while docked decides "not hidden" and stops the timer; only a
    // new arming can tuck the note away after this.
    sendNote(WM_TIMER, NOTE_TIMER_AUTOHIDE, 0);
    pumpMessages();
    ASSERT_TRUE(heldBySlit(window, slit)) << "a docked note never tucks away";
    ASSERT_NE(GetFocus(), editor());

    broadcast("@JotletInSlit");
    ASSERT_TRUE(isTopLevel(window));
    RECT home = screenRect(window);
    ASSERT_EQ(home.left, 0);
    ASSERT_EQ(home.top, 300);
    int width = home.right - home.left;
    EXPECT_TRUE(pumpUntil([&] { return screenRect(window).left == 1 - width; }, 5000))
        << "not tucked away; left edge at " << screenRect(window).left;
    EXPECT_EQ(screenRect(window).top, 300);
}

// While docked, the slit alone places the note: neither an auto-hide tick,
// nor the pointer on the frame, nor focus, nor the AutoHide command moves it,
// although its free place touches a screen edge with auto-hide on.
TEST_F(Docking, AutoHideLeavesADockedNoteWhereTheSlitPutIt)
{
    writeRc({"jotlet.x: 0", "jotlet.y: 300", "jotlet.inSlit: true", "jotlet.autoHide: true"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    RECT placed = placeInParent(window);

    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        const char* command;
    } steps[] = {
        {"tick", WM_TIMER, NOTE_TIMER_AUTOHIDE, nullptr},
        {"pointer on the frame", WM_NCMOUSEMOVE, HTCAPTION, nullptr},
        {"tick again", WM_TIMER, NOTE_TIMER_AUTOHIDE, nullptr},
        {"AutoHide off", 0, 0, "@JotletAutoHide"},
        {"AutoHide on", 0, 0, "@JotletAutoHide"},
        {"editor focused", WM_SETFOCUS, 0, nullptr},
        {"editor unfocused", WM_KILLFOCUS, 0, nullptr},
        {"tick after focus", WM_TIMER, NOTE_TIMER_AUTOHIDE, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.command)
            broadcast(step.command);
        else if (step.message == WM_SETFOCUS || step.message == WM_KILLFOCUS)
            SendMessageA(editor(), step.message, 0, 0);
        else
            SendMessageA(window, step.message, step.wParam, 0);
        pumpMessages();
        ASSERT_TRUE(heldBySlit(window, slit));
        RECT now = placeInParent(window);
        EXPECT_TRUE(EqualRect(&placed, &now)) << "moved to " << now.left << "," << now.top;
    }
}

struct NoSlitCase {
    const char* name;
    bool slitEntry; // started with beginSlitPlugin and a null slit
    bool inSlit;
};

class InSlitWithoutSlit : public LayerTest, public ::testing::WithParamInterface<NoSlitCase> { };

// With no slit handed over, InSlit does nothing at all, docked or not; a
// slit window that exists but was never handed over hears nothing.
TEST_P(InSlitWithoutSlit, ChangesNothing)
{
    const NoSlitCase& c = GetParam();
    writeRc({"jotlet.inSlit: " + flag(c.inSlit), "jotlet.x: 250", "jotlet.y: 150"});
    ASSERT_NE(shellCreateSlit(), (HWND)NULL);
    if (c.slitEntry)
        startInSlit(NULL);
    else
        start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    EXPECT_EQ((exStyle & WS_EX_LAYERED) != 0, systemHasLayeredWindows() && !c.inSlit);
    RECT before = screenRect(window);
    EXPECT_FALSE(lastMenuEntry("In Slit").found) << "no entry without a slit";

    for (int i = 0; i < 2; i++) {
        shellLogClear();
        broadcast("@JotletInSlit");
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0) << shellLogText();
        EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
        EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), exStyle);
        EXPECT_TRUE(isTopLevel(window));
        RECT after = screenRect(window);
        EXPECT_TRUE(EqualRect(&before, &after));
    }
    shellLogClear();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), flag(c.inSlit));
}

INSTANTIATE_TEST_SUITE_P(Cases, InSlitWithoutSlit,
                         ::testing::Values(NoSlitCase{"plainFloating", false, false},
                                           NoSlitCase{"plainDocked", false, true},
                                           NoSlitCase{"nullSlitFloating", true, false},
                                           NoSlitCase{"nullSlitDocked", true, true}),
                         [](const ::testing::TestParamInfo<NoSlitCase>& info) { return info.param.name; });

// ---- docking at start and shutdown ----

struct StartCase {
    const char* name;
    const char* inSlitLine; // null: no settings file, a first run
    bool docks;
};

class DockingAtStart : public LayerTest, public ::testing::WithParamInterface<StartCase> { };

TEST_P(DockingAtStart, FollowsTheStoredSetting)
{
    const StartCase& c = GetParam();
    if (c.inSlitLine)
        writeRc({c.inSlitLine, "jotlet.transparency: true", "jotlet.alpha: 100"});
    HWND slit = shellCreateSlit();
    ASSERT_NE(slit, (HWND)NULL);
    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    startInSlit(slit);
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    EXPECT_TRUE(IsWindowVisible(window));

    if (c.docks) {
        // Sent once the note is up: after start-up showed it.
        // Shown by start-up, then handed over; the slit shows what it takes.
        const std::vector<std::string> table = {"note WM_SHOWWINDOW", "slit SLIT_MSG_ADD", "note WM_SHOWWINDOW",
                                                "note WM_SHOWWINDOW"};
        expectSequence(recorder.sequence(table), table, "start");
        int add = recorder.find("slit SLIT_MSG_ADD");
        ASSERT_GE(add, 0) << recorder.text();
        EXPECT_EQ(recorder.events()[add].noteExStyle & WS_EX_LAYERED, 0);
        EXPECT_TRUE(heldBySlit(window, slit));
        EXPECT_FALSE(layeringOf(window).layered);
        EXPECT_TRUE(lastMenuEntry("In Slit").checked);
    } else {
        EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
        EXPECT_EQ(recorder.count("slit SLIT_MSG_ADD"), 0);
        EXPECT_TRUE(isTopLevel(window));
        EXPECT_EQ(shellSlitCount(), 0);
        EXPECT_EQ(layeringOf(window).layered, systemHasLayeredWindows());
        MenuEntry entry = lastMenuEntry("In Slit");
        EXPECT_TRUE(entry.found) << "a slit was handed over";
        EXPECT_FALSE(entry.checked);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DockingAtStart,
                         ::testing::Values(StartCase{"firstRun", nullptr, false},
                                           StartCase{"floating", "jotlet.inSlit: false", false},
                                           StartCase{"docked", "jotlet.inSlit: true", true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST_F(Docking, ShutdownTellsTheSlitAfterTheShellAndBeforeTheWindowsGo)
{
    writeRc({"jotlet.inSlit: true"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    ASSERT_TRUE(heldBySlit(note(), slit));

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    shellLogClear();
    EXPECT_NE(stop(), 0);
    // The editor goes first, then its note.
    const std::vector<std::string> table = {
        "shell HOST_MSG_UNREGISTER",
        "slit SLIT_MSG_REMOVE",
        "edit WM_DESTROY",
        "note WM_DESTROY",
    };
    expectSequence(recorder.sequence(table), table, "shutdown");
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 1) << shellLogText();
    EXPECT_EQ(shellSlitCount(), 0);
}

TEST_F(Docking, ShutdownOfAFloatingNoteSendsTheSlitNothing)
{
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    ASSERT_TRUE(isTopLevel(note()));
    shellLogClear();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
}

// ---- always on top and the slit ----

// The start-up topmost request does not look at inSlit, and comes before the
// note is handed to the slit.
TEST_F(Docking, TopmostRequestAtStartComesBeforeDocking)
{
    writeRc({"jotlet.inSlit: true", "jotlet.alwaysontop: true"});
    slit = shellCreateSlit();
    ASSERT_NE(slit, (HWND)NULL);
    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    startInSlit(slit);
    ASSERT_TRUE(heldBySlit(note(), slit));

    int add = recorder.find("slit SLIT_MSG_ADD");
    ASSERT_GE(add, 0) << recorder.text();
    EXPECT_NE(recorder.events()[add].noteExStyle & WS_EX_TOPMOST, 0) << recorder.text();
    int topmost = -1;
    for (int i = 0; i < (int)recorder.events().size() && topmost < 0; i++) {
        const Event& event = recorder.events()[i];
        if (event.what == "note WM_WINDOWPOSCHANGING" && event.position.hwndInsertAfter == HWND_TOPMOST &&
            !(event.position.flags & SWP_NOZORDER))
            topmost = i;
    }
    ASSERT_GE(topmost, 0) << recorder.text();
    EXPECT_LT(topmost, add);
    EXPECT_TRUE(lastMenuEntry("Always on Top").checked);
}

// OnTop while docked flips the setting and the check mark and nothing else;
// leaving the slit afterwards does not apply it.
TEST_F(Docking, OnTopWhileDockedChangesOnlyTheSetting)
{
    writeRc({"jotlet.inSlit: true", "jotlet.alwaysontop: false", "jotlet.x: 300", "jotlet.y: 200"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    ASSERT_EQ(exStyle & WS_EX_TOPMOST, 0);
    RECT before = placeInParent(window);

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    for (bool checked : {true, false, true}) {
        recorder.clear();
        shellLogClear();
        broadcast("@JotletOnTop");
        EXPECT_EQ(recorder.count("note WM_WINDOWPOSCHANGING"), 0) << recorder.text();
        EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), exStyle);
        RECT after = placeInParent(window);
        EXPECT_TRUE(EqualRect(&before, &after));
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
        EXPECT_EQ(lastMenuEntry("Always on Top").checked, checked);
    }

    broadcast("@JotletInSlit");
    ASSERT_TRUE(isTopLevel(window));
    EXPECT_FALSE(isTopmost(window)) << "leaving the slit applied always-on-top";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alwaysontop:"), "true");
}

// ---- docked without a slit ----

struct HeldCase {
    const char* name;
    bool inSlit;
};

class DockedWithoutSlit : public LayerTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    void startWith(const std::vector<std::string>& lines)
    {
        std::vector<std::string> all = lines;
        all.push_back("jotlet.inSlit: " + flag(GetParam().inSlit));
        writeRc(all);
        // A slit exists, but the shell does not hand it over.
        ASSERT_NE(shellCreateSlit(), (HWND)NULL);
        start();
        ASSERT_NE(note(), (HWND)NULL);
    }
    bool docked() const { return GetParam().inSlit; }
};

const HeldCase heldCases[] = {{"docked", true}, {"floating", false}};

std::string heldName(const ::testing::TestParamInfo<HeldCase>& info)
{
    return info.param.name;
}

TEST_P(DockedWithoutSlit, IsNotLayeredAndTellsNoSlit)
{
    startWith({"jotlet.transparency: true", "jotlet.alpha: 100"});
    EXPECT_EQ(layeringOf(note()).layered, systemHasLayeredWindows() && !docked());
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
    broadcast("@JotletInSlit");
    broadcast("@JotletWidthSize 180");
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), flag(docked())) << "InSlit changed it";
}

// A press on the frame focuses the editor; only a floating note goes on to
// the system's move loop. So does a Ctrl press in the editor.
TEST_P(DockedWithoutSlit, CannotBeDragged)
{
    startWith({"jotlet.x: 300", "jotlet.y: 200"});
    HWND window = note();
    HWND edit = editor();
    ASSERT_NE(edit, (HWND)NULL);
    SetFocus(window);
    ASSERT_EQ(GetFocus(), window);
    POINT onFrame = {301, 201};

    struct Press {
        const char* what;
        HWND target;
        bool ctrl;
        WPARAM hit;
    } presses[] = {{"frame", window, false, HTCAPTION}, {"editor with Ctrl", edit, true, HTCAPTION}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        setKeys(false, press.ctrl);
        MessageRecorder recorder;
        ASSERT_TRUE(recorder.installed());
        UINT_PTR escape = SetTimer(NULL, 0, 300, escapeLoop);
        ASSERT_NE(escape, 0u);
        LRESULT result = SendMessageA(press.target, WM_NCLBUTTONDOWN, press.hit, MAKELPARAM(onFrame.x, onFrame.y));
        KillTimer(NULL, escape);
        pumpMessages();
        setKeys(false, false);
        bool moveLoop = recorder.count("note WM_SYSCOMMAND") > 0 || recorder.count("note WM_ENTERSIZEMOVE") > 0;
        EXPECT_EQ(moveLoop, !docked()) << recorder.text();
        if (docked())
            EXPECT_EQ(result, 0);
        RECT place = screenRect(window);
        EXPECT_EQ(place.left, 300);
        EXPECT_EQ(place.top, 200);
        if (press.target != window)
            continue;
        // Seen as the editor receives it: the system's move loop, or another
        // program's window coming up on the same desktop, may take the focus
        // again afterwards.
        int focused = recorder.find("edit WM_SETFOCUS");
        EXPECT_GE(focused, 0) << "the frame press focuses the editor\n" << recorder.text();
        if (!docked())
            EXPECT_LT(focused, recorder.find("note WM_SYSCOMMAND")) << recorder.text();
    }
}

// Moved near the screen's corner, a floating note snaps onto it; a docked
// one stays where it was put and never asks the shell to snap.
TEST_P(DockedWithoutSlit, NeverSnaps)
{
    startWith({"jotlet.x: 300", "jotlet.y: 200", "jotlet.snapWindow: true"});
    shellLogClear();
    ASSERT_TRUE(SetWindowPos(note(), NULL, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    pumpMessages();
    RECT place = screenRect(note());
    if (docked()) {
        EXPECT_EQ(place.left, 3);
        EXPECT_EQ(place.top, 4);
        EXPECT_EQ(shellLogCountOf("SnapWindowToEdge"), 0);
    } else {
        EXPECT_EQ(place.left, 0);
        EXPECT_EQ(place.top, 0);
    }
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), docked() ? "300" : "0") << "a docked note records nothing";
}

// At the left edge with auto-hide on, only a floating note tucks away: by a
// tick, by the AutoHide command, or after the pointer left it.
TEST_P(DockedWithoutSlit, NeverTucksAway)
{
    startWith({"jotlet.x: 0", "jotlet.y: 300", "jotlet.autoHide: true"});
    HWND window = note();
    RECT home = screenRect(window);
    ASSERT_EQ(home.left, 0);
    int width = home.right - home.left;
    int tucked = docked() ? 0 : 1 - width;

    sendNote(WM_TIMER, NOTE_TIMER_AUTOHIDE, 0);
    pumpMessages();
    EXPECT_EQ(screenRect(window).left, tucked) << "after a tick";
    sendNote(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(0, 310));
    pumpMessages();
    EXPECT_EQ(screenRect(window).left, 0) << "the pointer on the frame brings it back";
    sendNote(WM_TIMER, NOTE_TIMER_AUTOHIDE, 0);
    pumpMessages();
    EXPECT_EQ(screenRect(window).left, tucked) << "after the next tick";
    broadcast("@JotletAutoHide");
    broadcast("@JotletAutoHide");
    EXPECT_EQ(screenRect(window).left, tucked) << "after AutoHide off and on";
    EXPECT_EQ(screenRect(window).right - screenRect(window).left, width);
}

// The shell's show and hide broadcasts are obeyed with Plugin Toggle on,
// but not by a docked note.
TEST_P(DockedWithoutSlit, IgnoresTheShellsShowAndHide)
{
    startWith({"jotlet.pluginToggle: true"});
    HWND window = note();
    ASSERT_TRUE(IsWindowVisible(window));
    broadcast("@BBHidePlugins");
    EXPECT_EQ(IsWindowVisible(window) != FALSE, docked());
    ShowWindow(window, SW_HIDE);
    broadcast("@BBShowPlugins");
    EXPECT_EQ(IsWindowVisible(window) != FALSE, !docked());
}

INSTANTIATE_TEST_SUITE_P(Cases, DockedWithoutSlit, ::testing::ValuesIn(heldCases), heldName);

// ---- ReloadSettings ----

using ReloadDocked = SlitTest;

// Still docked by the file: the layered style is taken off again and the
// slit lays itself out anew.
TEST_F(ReloadDocked, StillDockedReappliesAndUpdatesTheSlit)
{
    writeRc({"jotlet.inSlit: true", "jotlet.transparency: true", "jotlet.alpha: 100"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    ASSERT_TRUE(layeringOf(window).layered) << "the test could not set the style";

    shellLogClear();
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(shellLogCountOf("SLIT_MSG_UPDATE 0 0x0"), 1) << shellLogText();
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 1) << shellLogText();
    EXPECT_FALSE(layeringOf(window).layered) << "applyTransparency did not run";
    EXPECT_TRUE(heldBySlit(window, slit));
}

// Floating by the file: the slit lets go, and that is all: the note is not
// put at its free place and does not become layered.
TEST_F(ReloadDocked, FloatingByTheFileOnlyLeavesTheSlit)
{
    writeRc(
        {"jotlet.inSlit: true", "jotlet.x: 300", "jotlet.y: 200", "jotlet.transparency: true", "jotlet.alpha: 100"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    RECT docked = screenRect(window);
    // Without snapping the note stays exactly where the slit lets it go.
    writeRc({"jotlet.inSlit: false", "jotlet.x: 300", "jotlet.y: 200", "jotlet.transparency: true", "jotlet.alpha: 100",
             "jotlet.snapWindow: false"});

    shellLogClear();
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(shellLogCountOf(slitLine("SLIT_MSG_REMOVE", window).c_str()), 1) << shellLogText();
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 1) << shellLogText();
    EXPECT_TRUE(isTopLevel(window));
    RECT after = screenRect(window);
    EXPECT_TRUE(EqualRect(&docked, &after)) << "moved to " << after.left << "," << after.top;
    EXPECT_FALSE(layeringOf(window).layered);
    // The next transparency command brings the layered style back.
    if (systemHasLayeredWindows()) {
        broadcast("@JotletPluginToggle");
        EXPECT_TRUE(layeringOf(window).layered);
        EXPECT_EQ(layeringOf(window).alpha, 100);
    }
}

// A floating note whose file says docked is not handed to the slit.
TEST_F(ReloadDocked, DockedByTheFileIsNotHandedToTheSlit)
{
    writeRc({"jotlet.inSlit: false", "jotlet.x: 300", "jotlet.y: 200"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(isTopLevel(window));
    writeRc({"jotlet.inSlit: true", "jotlet.x: 300", "jotlet.y: 200"});

    shellLogClear();
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(shellLogCountOf("SLIT_MSG_ADD"), 0) << shellLogText();
    EXPECT_EQ(shellLogCountOf("SLIT_MSG_UPDATE 0 0x0"), 1) << shellLogText();
    EXPECT_TRUE(isTopLevel(window));
    EXPECT_EQ(shellSlitCount(), 0);
    EXPECT_FALSE(layeringOf(window).layered);
    EXPECT_TRUE(lastMenuEntry("In Slit").checked);
}

// Started without a slit while docked, a reload to floating sends nothing
// anywhere; the layered style waits for the next transparency command.
TEST_F(ReloadDocked, WithoutSlitTheLayeredStyleWaitsForACommand)
{
    writeRc({"jotlet.inSlit: true"});
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    ASSERT_FALSE(layeringOf(window).layered);
    writeRc({"jotlet.inSlit: false"});
    shellLogClear();
    broadcast("@JotletReloadSettings");
    EXPECT_EQ(shellLogCountOf("SLIT_MSG"), 0) << shellLogText();
    EXPECT_FALSE(layeringOf(window).layered);
    broadcast("@JotletTransparent");
    EXPECT_EQ(layeringOf(window).layered, systemHasLayeredWindows());
}

// A docked note at a screen edge is never taken for tucked away, not even
// by a tick: once a reload makes it float, its next move is recorded as
// its free place (a note taken for tucked away would not record it).
TEST_F(ReloadDocked, DockedNoteIsNeverTakenForTuckedAway)
{
    writeRc({"jotlet.inSlit: true", "jotlet.x: 0", "jotlet.y: 300", "jotlet.autoHide: true"});
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    sendNote(WM_TIMER, NOTE_TIMER_AUTOHIDE, 0);
    pumpMessages();
    ASSERT_EQ(screenRect(window).left, 0);
    writeRc({"jotlet.inSlit: false", "jotlet.x: 0", "jotlet.y: 300", "jotlet.autoHide: true"});
    broadcast("@JotletReloadSettings");

    ASSERT_TRUE(SetWindowPos(window, NULL, 200, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    pumpMessages();
    EXPECT_EQ(screenRect(window).left, 200);
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "200");
}

// ---- resizing while docked ----

TEST_F(Docking, WidthCommandResizesInPlaceAndUpdatesTheSlit)
{
    writeRc({"jotlet.inSlit: true", "jotlet.x: 300", "jotlet.y: 200", "jotlet.width: 120", "jotlet.height: 80"});
    ASSERT_NO_FATAL_FAILURE(startWithSlit());
    HWND window = note();
    ASSERT_TRUE(heldBySlit(window, slit));
    RECT before = placeInParent(window);

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    shellLogClear();
    broadcast("@JotletWidthSize 200");

    // Resized where it is, the slit told, and the slit lays it out again.
    const std::vector<std::string> table = {"note WM_WINDOWPOSCHANGING", "slit SLIT_MSG_UPDATE",
                                            "note WM_WINDOWPOSCHANGING"};
    expectSequence(recorder.sequence(table), table, "resized");
    int update = recorder.find("slit SLIT_MSG_UPDATE");
    ASSERT_GE(update, 0) << recorder.text();
    // Before the slit lays it out again, the note has its new size where it was.
    const Event& told = recorder.events()[update];
    EXPECT_EQ(told.noteInParent.left, before.left);
    EXPECT_EQ(told.noteInParent.top, before.top);
    EXPECT_EQ(told.noteInParent.right - told.noteInParent.left, 200);
    EXPECT_EQ(told.noteInParent.bottom - told.noteInParent.top, 80);
    int resized = recorder.find("note WM_WINDOWPOSCHANGING");
    ASSERT_GE(resized, 0);
    EXPECT_NE(recorder.events()[resized].position.flags & SWP_NOMOVE, 0u) << recorder.text();

    RECT after = screenRect(window);
    EXPECT_EQ(after.right - after.left, 200);
    EXPECT_EQ(after.bottom - after.top, 80);
    EXPECT_TRUE(heldBySlit(window, slit));
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "200");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "300");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.y:"), "200");
}

// ---- the end of the session ----

// As the system ends a session: every top-level window of the process is
// asked first, then told, each by a sent message. A child window, such as a
// docked note, hears neither.
BOOL CALLBACK collectOwnTopLevel(HWND window, LPARAM list)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        ((std::vector<HWND>*)list)->push_back(window);
    return TRUE;
}

void endSessionAsTheSystemDoes()
{
    std::vector<HWND> windows;
    EnumWindows(collectOwnTopLevel, (LPARAM)&windows);
    for (HWND window : windows)
        EXPECT_NE(SendMessageA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 0);
    for (HWND window : windows)
        if (IsWindow(window))
            SendMessageA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

struct SessionCase {
    const char* name;
    bool docked;
};

class SessionEnd : public LayerTest, public ::testing::WithParamInterface<SessionCase> { };

TEST_P(SessionEnd, StoresTextAndSettingsDockedOrNot)
{
    const SessionCase& c = GetParam();
    ASSERT_TRUE(writeFileBytes(textPath(), "before the log-off"));
    writeRc({"jotlet.inSlit: " + flag(c.docked), "jotlet.edgeSize: 4"});
    HWND slit = shellCreateSlit();
    ASSERT_NE(slit, (HWND)NULL);
    startInSlit(slit);
    ASSERT_NE(note(), (HWND)NULL);
    ASSERT_EQ(heldBySlit(note(), slit), c.docked);
    ASSERT_EQ(isTopLevel(note()), !c.docked);

    SendMessageW(editor(), EM_SETSEL, 18, 18);
    SendMessageW(editor(), EM_REPLACESEL, TRUE, (LPARAM)L", typed");
    ASSERT_EQ(editorText(), "before the log-off, typed");
    broadcast("@JotletEdgeSize 8");

    endSessionAsTheSystemDoes();
    EXPECT_EQ(readFileBytes(textPath()), std::string("before the log-off, typed") + '\0');
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "8");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), flag(c.docked));
    EXPECT_TRUE(filesMatching(pluginFolder, "jotlet-*").empty());
    // The windows are left to whoever ends them.
    EXPECT_TRUE(IsWindow(note()));
    EXPECT_EQ(heldBySlit(note(), slit), c.docked);
    EXPECT_NE(stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEnd,
                         ::testing::Values(SessionCase{"floating", false}, SessionCase{"docked", true}),
                         [](const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

} // namespace
