// Start-up, shutdown and the entry points, seen from the shell's side.
#include "harness.h"
#include "pinned.h"

#include <string.h>

namespace {

// Lines of the shell's log that begin with one of the given prefixes, in order.
std::vector<std::string> logLinesStarting(const std::vector<std::string>& prefixes)
{
    // Pushes the matching prefix, not the line, so the result compares directly with a list of
    // prefixes. Lines are taken in log order. A line matching two prefixes adds both, and lines
    // matching none are skipped.
    std::vector<std::string> found;
    for (int i = 0; i < shellLogCount(); i++) {
        std::string line = shellLogLine(i);
        for (const std::string& prefix : prefixes)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(prefix);
    }
    return found;
}

// Only loads the library, without beginning. Indexes 0 and 7, and -1 and 1000 outside the table,
// all answer the combined name and version. Indexes 1, 2 and 4 have fixed answers.
TEST(PluginInfo, AnswersFromItsTable)
{
    ASSERT_TRUE(shellLoadPlugin(builtPluginPath().c_str()));
    struct Case {
        int index;
        const char* answer;
    } cases[] = {
        {0, "Jotlet 0.0.5"}, {7, "Jotlet 0.0.5"}, {-1, "Jotlet 0.0.5"}, {1000, "Jotlet 0.0.5"},
        {1, "Jotlet"},       {2, "0.0.5"},        {4, "2006-02-10"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(shellPluginInfo(c.index), c.answer) << "index " << c.index;
    // Indexes 3 to 6 are only checked to be present and non-empty; index 4 was also checked
    // exactly above.
    for (int index = 3; index <= 6; index++) {
        const char* answer = shellPluginInfo(index);
        ASSERT_NE(answer, nullptr);
        EXPECT_GT(strlen(answer), 0u) << "index " << index;
    }
    shellUnloadPlugin();
}

using Lifecycle = NoteTest;

// With no settings file, the note opens at 10,10 with a size of 120 by 80. It is a popup without
// caption or sizing frame and is a tool window. The defaults file is written beside the plugin,
// not in the shell folder.
TEST_F(Lifecycle, FirstRunWritesDefaultsAndOpensTheNote)
{
    ASSERT_FALSE(fileExists(rcPath()));
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    RECT placed;
    ASSERT_TRUE(GetWindowRect(window, &placed));
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 10);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 80);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_THICKFRAME), (LONG)WS_POPUP);
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_NE(editor(), (HWND)NULL);

    ASSERT_TRUE(fileExists(rcPath()));
    EXPECT_FALSE(fileExists(shellFolder + "jotlet.rc"));
    struct Default {
        const char* key;
        const char* value;
    } defaults[] = {
        {"jotlet.x:", "10"},
        {"jotlet.y:", "10"},
        {"jotlet.width:", "120"},
        {"jotlet.height:", "80"},
        {"jotlet.edgeSize:", "4"},
        {"jotlet.fontHeight:", "12"},
        {"jotlet.alpha:", "160"},
        {"jotlet.styleType:", "1"},
        {"jotlet.saveInterval(sec):", "120"},
        {"jotlet.alwaysontop:", "false"},
        {"jotlet.transparency:", "false"},
        {"jotlet.snapWindow:", "true"},
        {"jotlet.pluginToggle:", "false"},
        {"jotlet.inSlit:", "false"},
        {"jotlet.showBorder:", "true"},
        {"jotlet.showScroll:", "false"},
        {"jotlet.lockPos:", "false"},
        {"jotlet.wordWrap:", "false"},
        {"jotlet.autoHide:", "false"},
        {"jotlet.autoSave:", "false"},
        {"jotlet.fontColor:", "#000000"},
        {"jotlet.backColor:", "#ffffff"},
        {"jotlet.font:", "Tahoma"},
    };
    // Only the colour values are compared after lowercasing, so #FFFFFF and #ffffff both pass.
    // Every other key is compared exactly as written.
    for (const Default& d : defaults) {
        std::string value = settingsValue(rcPath(), d.key);
        for (char& c : value)
            if (c >= 'A' && c <= 'Z')
                c = (char)(c - 'A' + 'a');
        std::string expected = d.value;
        if (expected[0] == '#')
            EXPECT_EQ(value, expected) << d.key;
        else
            EXPECT_EQ(settingsValue(rcPath(), d.key), d.value) << d.key;
    }
    // Matching the line count to SETTINGS_KEY_COUNT rules out keys beyond the listed defaults.
    EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
}

TEST_F(Lifecycle, StartRegistersWithTheShellAndShutdownReleasesInOrder)
{
    start();
    HWND window = note();
    EXPECT_TRUE(shellIsRegistered(window, HOST_MSG_RECONFIGURE));
    EXPECT_TRUE(shellIsRegistered(window, HOST_MSG_REDRAW));
    EXPECT_TRUE(shellIsRegistered(window, HOST_MSG_BROADCAST));
    EXPECT_TRUE(shellIsSticky(window));
    // Registration must come before MakeSticky in the log.
    EXPECT_EQ(logLinesStarting({"HOST_MSG_REGISTER", "MakeSticky"}),
              (std::vector<std::string>{"HOST_MSG_REGISTER", "MakeSticky"}));

    shellLogClear();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(note(), (HWND)NULL);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(shellIsRegistered(window, HOST_MSG_BROADCAST));
    EXPECT_FALSE(shellIsSticky(window));
    // Settings first, then the menu, the sticky entry and the registration.
    std::vector<std::string> order = logLinesStarting(
        {"WriteInt jotlet.x:", "WriteString jotlet.font:", "DelMenu", "RemoveSticky", "HOST_MSG_UNREGISTER"});
    EXPECT_EQ(order,
              (std::vector<std::string>{"WriteInt jotlet.x:", "WriteString jotlet.font:", "DelMenu", "RemoveSticky",
                                        "HOST_MSG_UNREGISTER"}));
    // A floating note sends no slit message at start or end.
    EXPECT_EQ(shellLogFind("SLIT_MSG", 0), -1);
}

TEST_F(Lifecycle, EndWritesChangedSettings)
{
    start();
    broadcast("@JotletEdgeSize 7");
    broadcast("@JotletShowBorder");
    // Edge size 7 and the border toggle, whose default true becomes false, reach the file only
    // when stop() writes it.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "4") << "nothing is written before shutdown";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "7");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.showBorder:"), "false");
}

// A second begin while the note runs fails when it registers the window class. It shows one error
// box, answered by DialogAnswerer, and returns 1. The running note keeps its handle, visibility,
// place and registration.
TEST_F(Lifecycle, SecondBeginShowsAnErrorAndLeavesTheNoteAlone)
{
    start();
    HWND first = note();
    RECT before;
    GetWindowRect(first, &before);
    int result;
    {
        DialogAnswerer answerer(IDOK);
        result = shellBeginPlugin();
        ASSERT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.caption(0), "Jotlet");
        EXPECT_EQ(answerer.text(0), "Error registering window class");
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(note(), first);
    EXPECT_TRUE(IsWindowVisible(first));
    RECT after;
    GetWindowRect(first, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(shellIsRegistered(first, HOST_MSG_BROADCAST));
}

TEST_F(Lifecycle, SecondSlitBeginLeavesTheFloatingNoteUndocked)
{
    start();
    HWND first = note();
    // A plain STATIC popup stands in for the slit window, so the second slit begin has a real
    // handle to receive.
    HWND fakeSlit = CreateWindowExA(0, "STATIC", "slit", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    ASSERT_NE(fakeSlit, (HWND)NULL);
    {
        DialogAnswerer answerer(IDOK);
        EXPECT_EQ(shellBeginSlitPlugin(fakeSlit), 1);
        EXPECT_EQ(answerer.count(), 1);
    }
    EXPECT_EQ(note(), first);
    // Still floating: the failed start must not have marked it docked.
    EXPECT_NE(stop(), 0);
    // inSlit still reads false after shutdown, and no SLIT_MSG was logged at any point.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), "false");
    EXPECT_EQ(shellLogFind("SLIT_MSG", 0), -1);
    DestroyWindow(fakeSlit);
}

// Refuses the creation of the note window, as a system out of resources would.
LRESULT CALLBACK refuseNoteWindow(int code, WPARAM wParam, LPARAM lParam)
{
    // A WH_CBT hook that returns nonzero for HCBT_CREATEWND makes that window's creation fail.
    // Only the class "Jotlet" is refused, so the error message box can still be created and shown.
    if (code == HCBT_CREATEWND) {
        char className[32] = "";
        GetClassNameA((HWND)wParam, className, sizeof(className));
        if (strcmp(className, "Jotlet") == 0)
            return 1;
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

TEST_F(Lifecycle, FailedWindowCreationReportsAndCleansUp)
{
    // The hook covers only this thread. It is removed before the later start(), which must
    // succeed.
    HHOOK refuse = SetWindowsHookExA(WH_CBT, refuseNoteWindow, NULL, GetCurrentThreadId());
    ASSERT_NE(refuse, (HHOOK)NULL);
    int result;
    {
        DialogAnswerer answerer(IDOK);
        result = start(false);
        ASSERT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.caption(0), "Jotlet");
        EXPECT_EQ(answerer.text(0), "Error creating window");
    }
    UnhookWindowsHookEx(refuse);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(note(), (HWND)NULL);
    // Unregistration is logged but registration never is, because registration would have needed
    // the window.
    EXPECT_NE(shellLogFind("HOST_MSG_UNREGISTER", 0), -1);
    EXPECT_EQ(shellLogFind("HOST_MSG_REGISTER", 0), -1);
    EXPECT_TRUE(fileExists(rcPath())) << "the settings were read (a first run) before the window";

    // The end after a failed start releases what start-up made, once, and
    // writes no text file for an editor that never existed.
    shellLogClear();
    EXPECT_NE(stop(), 0);
    // No WriteInt means the settings are not written at this end.
    EXPECT_EQ(shellLogFind("WriteInt", 0), -1);
    EXPECT_FALSE(fileExists(textPath()));

    // The same loaded library starts again cleanly.
    start();
    ASSERT_NE(note(), (HWND)NULL);
    // GetObjectType answers OBJ_FONT only for a live GDI font, so this checks that the restarted
    // editor got a real font.
    HFONT font = (HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0);
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
}

// Width 200 was written at the first stop and read at the second start. The font and the
// WM_CTLCOLOREDIT brush must be live objects in the restarted note.
TEST_F(Lifecycle, RestartInTheSameLibraryMakesFreshObjects)
{
    start();
    broadcast("@JotletWidthSize 200");
    EXPECT_NE(stop(), 0);
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    RECT placed;
    GetWindowRect(window, &placed);
    EXPECT_EQ(placed.right - placed.left, 200);
    HFONT font = (HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0);
    EXPECT_EQ(GetObjectType(font), (DWORD)OBJ_FONT);
    HBRUSH brush = (HBRUSH)SendMessageA(window, WM_CTLCOLOREDIT, (WPARAM)GetDC(editor()), (LPARAM)editor());
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH);
    EXPECT_NE(stop(), 0);
}

TEST_F(Lifecycle, EndWithAnotherInstanceFailsToUnregister)
{
    start();
    EXPECT_TRUE(IsWindow(note()));
    HMODULE plugin = shellPluginModule();
    typedef int(__cdecl * EndFn)(HINSTANCE);
    EndFn end = (EndFn)(void*)GetProcAddress(plugin, "endPlugin");
    ASSERT_NE(end, nullptr);
    running = false;
    // Calling endPlugin with the executable's instance returns 0 and still destroys the note.
    EXPECT_EQ(end(GetModuleHandleA(NULL)), 0);
    EXPECT_EQ(note(), (HWND)NULL);
    // The class is still registered to the library's own instance.
    WNDCLASSA windowClass;
    EXPECT_TRUE(GetClassInfoA((HINSTANCE)plugin, "Jotlet", &windowClass));
    // The class is unregistered here under the plugin's instance. Otherwise it stays registered,
    // and a later begin fails the way SecondBeginShowsAnErrorAndLeavesTheNoteAlone shows.
    EXPECT_TRUE(UnregisterClassA("Jotlet", (HINSTANCE)plugin));
}

TEST_F(Lifecycle, SlitEntryWithoutSlitOrDockingSendsNothingToASlit)
{
    // With a NULL slit, the note is still created but floats, sending no slit message at start or
    // at end.
    startInSlit(NULL);
    EXPECT_NE(note(), (HWND)NULL);
    EXPECT_EQ(shellLogFind("SLIT_MSG", 0), -1);
    // The first run has already written the defaults file at start, so inSlit can be read before
    // stop().
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.inSlit:"), "false");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(shellLogFind("SLIT_MSG", 0), -1);
}

// WM_CLOSE is tried both sent and posted. Each send returns 0, and after pumping both windows
// still exist and the note is visible.
TEST_F(Lifecycle, WindowCloseIsSwallowedByNoteAndEditor)
{
    start();
    HWND window = note();
    HWND edit = editor();
    EXPECT_EQ(SendMessageA(window, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(edit, WM_CLOSE, 0, 0), 0);
    PostMessageA(window, WM_CLOSE, 0, 0);
    pumpMessages();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindow(edit));
    EXPECT_TRUE(IsWindowVisible(window));
}

} // namespace
