// The blackbox.exe program itself, run as a user or a script runs it: a
// running instance with the plugin, and the helper modes -broadcast and -quit
// that talk to it. Each test runs its programs on a desktop of its own, so the
// helpers find only that test's instance, never the shell window of the test
// program or of another test running at the same time.
#include "harness.h"
#include "standin.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Bounds of the waits for another process; no test asserts on how long
// anything took.
const DWORD PROCESS_WAIT_MS = 60000;
const int WINDOW_POLLS = 1200;
const DWORD WINDOW_POLL_MS = 50;

struct FoundWindow {
    const char* className;
    HWND window;
};

BOOL CALLBACK matchClass(HWND window, LPARAM context)
{
    FoundWindow* found = (FoundWindow*)context;
    char className[64];
    if (GetClassNameA(window, className, sizeof(className)) > 0 &&
        strcmp(className, found->className) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

std::string windowText(HWND window)
{
    char text[1024];
    int length = GetWindowTextA(window, text, sizeof(text));
    return std::string(text, length > 0 ? length : 0);
}

class ShellProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string root = testExeFolder() + "runs\\";
        CreateDirectoryA(root.c_str(), NULL);
        folder = root + info->test_suite_name() + "." + info->name() + "\\";
        CreateDirectoryA(folder.c_str(), NULL);
        pluginFolder = folder + "plugin\\";
        homeFolder = folder + "home\\";
        CreateDirectoryA(pluginFolder.c_str(), NULL);
        CreateDirectoryA(homeFolder.c_str(), NULL);
        DeleteFileA((pluginFolder + "jotlet.rc").c_str());
        DeleteFileA((pluginFolder + "jotlet.txt").c_str());
        ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), (pluginFolder + "jotlet.dll").c_str(), FALSE));

        char name[64];
        snprintf(name, sizeof(name), "standin-%lu-%s", GetCurrentProcessId(), info->name());
        desktopName = name;
        desktop = CreateDesktopA(name, NULL, NULL, 0, GENERIC_ALL, NULL);
        ASSERT_NE((HDESK)NULL, desktop);
    }
    void TearDown() override
    {
        if (instance.hProcess) {
            if (WaitForSingleObject(instance.hProcess, 0) == WAIT_TIMEOUT) {
                run("-quit");
                if (WaitForSingleObject(instance.hProcess, PROCESS_WAIT_MS) == WAIT_TIMEOUT)
                    TerminateProcess(instance.hProcess, 99);
            }
            CloseHandle(instance.hProcess);
            CloseHandle(instance.hThread);
        }
        if (desktop)
            CloseDesktop(desktop);
    }

    bool launch(const std::string& program, const std::string& arguments, PROCESS_INFORMATION* process)
    {
        std::string commandLine = "\"" + program + "\" " + arguments;
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof(startup));
        startup.cb = sizeof(startup);
        startup.lpDesktop = (char*)desktopName.c_str();
        ZeroMemory(process, sizeof(*process));
        return CreateProcessA(program.c_str(), line.data(), NULL, NULL, FALSE, 0, NULL,
                              folder.c_str(), &startup, process) != 0;
    }

    // Runs a helper to its end and gives its exit code, or -1.
    int run(const std::string& arguments, const std::string& program = STANDIN_EXE_PATH)
    {
        PROCESS_INFORMATION process;
        if (!launch(program, arguments, &process))
            return -1;
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(process.hProcess, PROCESS_WAIT_MS) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return (int)code;
    }

    HWND findOnDesktop(const char* className)
    {
        FoundWindow found = {className, NULL};
        EnumDesktopWindows(desktop, matchClass, (LPARAM)&found);
        return found.window;
    }

    // Waits a bounded while for a top-level window of className on the
    // test's desktop.
    HWND waitForWindow(const char* className)
    {
        for (int i = 0; i < WINDOW_POLLS; i++) {
            HWND window = findOnDesktop(className);
            if (window)
                return window;
            Sleep(WINDOW_POLL_MS);
        }
        return NULL;
    }

    // Starts an instance with the test's plugin and home folder and waits
    // until its plugin has shown the note (a top-level window of waitClass).
    void startInstance(const char* extraArguments = "", const char* waitClass = "Jotlet")
    {
        // The home folder goes without its last backslash: a backslash before
        // a closing quote would escape the quote.
        std::string home = homeFolder.substr(0, homeFolder.size() - 1);
        std::string arguments = "-plugin \"" + pluginFolder + "jotlet.dll\" -home \"" + home +
                                "\" " + extraArguments;
        ASSERT_TRUE(launch(STANDIN_EXE_PATH, arguments, &instance));
        ASSERT_NE((HWND)NULL, waitForWindow(waitClass)) << "no " << waitClass << " appeared";
        ASSERT_NE((HWND)NULL, findOnDesktop(SHELL_WINDOW_CLASS));
    }

    int instanceExitCode()
    {
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(instance.hProcess, PROCESS_WAIT_MS) == WAIT_OBJECT_0)
            GetExitCodeProcess(instance.hProcess, &code);
        return (int)code;
    }

    // Runs a program that must show one error box; answers the box and
    // gives the box's text and the program's exit code.
    int runAndAnswerErrorBox(const std::string& program, const std::string& arguments,
                             std::string* boxText)
    {
        PROCESS_INFORMATION process;
        if (!launch(program, arguments, &process))
            return -1;
        HWND box = waitForWindow("#32770");
        if (box) {
            // The box may be found before its children exist. Under Wine the
            // message text is the child with id 100; on Windows it is 0xFFFF.
            HWND text = NULL;
            for (int i = 0; i < WINDOW_POLLS && !text; i++) {
                text = GetDlgItem(box, 100);
                if (!text)
                    text = GetDlgItem(box, 0xFFFF);
                if (!text)
                    Sleep(WINDOW_POLL_MS);
            }
            *boxText = text ? windowText(text) : std::string();
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
        }
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(process.hProcess, PROCESS_WAIT_MS) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        else
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return box ? (int)code : -2;
    }

    std::string folder;
    std::string pluginFolder;
    std::string homeFolder;
    std::string desktopName;
    HDESK desktop = NULL;
    PROCESS_INFORMATION instance = {};
};

TEST_F(ShellProgram, HelpersWithoutAnInstanceReportIt)
{
    EXPECT_EQ(1, run("-broadcast @JotletOnTop"));
    EXPECT_EQ(1, run("-quit"));
}

TEST_F(ShellProgram, BroadcastReachesThePluginAndQuitEndsIt)
{
    startInstance();
    std::string rc = pluginFolder + "jotlet.rc";
    // The first run wrote its defaults at start.
    ASSERT_EQ("false", settingsValue(rc, "jotlet.alwaysontop:"));

    EXPECT_EQ(0, run("-broadcast \"@JotletOnTop\""));
    // Nothing is written until the plugin ends.
    EXPECT_EQ("false", settingsValue(rc, "jotlet.alwaysontop:"));

    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("true", settingsValue(rc, "jotlet.alwaysontop:")) << "endPlugin wrote the settings";
    EXPECT_EQ(1, run("-broadcast @JotletOnTop")) << "no instance is left";
}

TEST_F(ShellProgram, BroadcastTextWithBlanksArrivesWhole)
{
    startInstance();
    EXPECT_EQ(0, run("-broadcast \"@JotletFontFace Courier New\""));
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("Courier New", settingsValue(pluginFolder + "jotlet.rc", "jotlet.font:"));
}

TEST_F(ShellProgram, HomeFolderAnswersGetBlackboxPath)
{
    // A settings file only in the home folder is the one the plugin uses.
    ASSERT_TRUE(writeFileBytes(homeFolder + "jotlet.rc", "jotlet.width: 150\r\n"));
    startInstance();
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_FALSE(fileExists(pluginFolder + "jotlet.rc"));
    EXPECT_EQ("150", settingsValue(homeFolder + "jotlet.rc", "jotlet.width:"));
    EXPECT_EQ("Tahoma", settingsValue(homeFolder + "jotlet.rc", "jotlet.font:"));
}

TEST_F(ShellProgram, SlitOptionHandsTheSlitToThePlugin)
{
    ASSERT_TRUE(writeFileBytes(pluginFolder + "jotlet.rc", "jotlet.inSlit: true\r\n"));
    startInstance("-slit", "StandinSlit");
    HWND slit = findOnDesktop("StandinSlit");
    // The plugin docks its note into the slit during its start, before the
    // instance's message loop runs.
    HWND docked = NULL;
    for (int i = 0; i < WINDOW_POLLS && !docked; i++) {
        docked = FindWindowExA(slit, NULL, "Jotlet", NULL);
        if (!docked)
            Sleep(WINDOW_POLL_MS);
    }
    EXPECT_NE((HWND)NULL, docked) << "the note is a child of the slit";
    EXPECT_EQ((HWND)NULL, findOnDesktop("Jotlet")) << "no floating note";
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("true", settingsValue(pluginFolder + "jotlet.rc", "jotlet.inSlit:"));
}

struct ErrorCase {
    const char* label;
    const char* arguments;
    int exitCode;
    const char* boxSays;
};

TEST_F(ShellProgram, CommandLineErrorsAreShownAndReported)
{
    const ErrorCase cases[] = {
        {"unknown argument", "-bogus", 2, "Unknown argument: -bogus"},
        {"option without its value", "-plugin", 2, "-plugin needs a value"},
        {"broadcast without text", "-broadcast", 2, "-broadcast needs a value"},
        {"two helper modes", "-broadcast x -quit", 2, "cannot be given together"},
        {"missing home folder", "-home \"no such folder\"", 2, "home folder does not exist"},
        {"plugin that does not load", "-plugin \"no such plugin.dll\"", 1, "could not be loaded"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string text;
        EXPECT_EQ(c.exitCode, runAndAnswerErrorBox(STANDIN_EXE_PATH, c.arguments, &text));
        EXPECT_NE(std::string::npos, text.find(c.boxSays)) << text;
    }
}

TEST_F(ShellProgram, RenamedProgramRefusesToRun)
{
    std::string renamed = folder + "othershell.exe";
    ASSERT_TRUE(CopyFileA(STANDIN_EXE_PATH, renamed.c_str(), FALSE));
    std::string text;
    EXPECT_EQ(1, runAndAnswerErrorBox(renamed, "-plugin \"" + pluginFolder + "jotlet.dll\"", &text));
    EXPECT_NE(std::string::npos, text.find("blackbox.exe")) << text;
    EXPECT_FALSE(fileExists(pluginFolder + "jotlet.rc")) << "the plugin was never started";
}

} // namespace
