// The blackbox.exe program itself, run as a user or a script runs it: a
// running instance with the plugin, and the helper modes -broadcast and -quit
// that talk to it. Each test runs its programs on a desktop of its own, so the
// helpers find only that test's instance, never the shell window of the test
// program or of another test running at the same time.
#include "harness.h"
#include "shell/standin.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Bounds of the waits for another process; no test asserts on how long
// anything took. A helper that must not wait for anyone (an argument error,
// a busy instance) gets the short bound: one that waited on a box nobody
// answers would be ended there and fail its exit code.
const DWORD PROCESS_WAIT_MS = 60000;
const DWORD HELPER_WAIT_MS = 10000;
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
    if (GetClassNameA(window, className, sizeof(className)) > 0 && strcmp(className, found->className) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

class ShellProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = currentTestFolder();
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

    // With errors given, the program's standard error goes to that handle.
    bool launch(const std::string& program, const std::string& arguments, PROCESS_INFORMATION* process,
                HANDLE errors = NULL)
    {
        std::string commandLine = "\"" + program + "\" " + arguments;
        std::vector<char> line(commandLine.begin(), commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof(startup));
        startup.cb = sizeof(startup);
        startup.lpDesktop = (char*)desktopName.c_str();
        if (errors) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdError = errors;
        }
        ZeroMemory(process, sizeof(*process));
        return CreateProcessA(program.c_str(), line.data(), NULL, NULL, errors != NULL, 0, NULL, folder.c_str(),
                              &startup, process) != 0;
    }

    // Runs a helper to its end and gives its exit code, or -1; its standard
    // error goes to *errorText when that is given. One that has not ended
    // within wait is ended with 99.
    int run(const std::string& arguments, const std::string& program = STANDIN_EXE_PATH,
            std::string* errorText = nullptr, DWORD wait = PROCESS_WAIT_MS)
    {
        // A file of its own for each run: the last one's may still be held
        // for a moment by a process that has just ended.
        std::string errorPath = folder + "stderr-" + std::to_string(++runs) + ".txt";
        HANDLE errors = NULL;
        if (errorText) {
            SECURITY_ATTRIBUTES inherited = {sizeof(inherited), NULL, TRUE};
            errors = CreateFileA(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (errors == INVALID_HANDLE_VALUE) {
                ADD_FAILURE() << "cannot create " << errorPath << ": error " << GetLastError();
                return -1;
            }
        }
        PROCESS_INFORMATION process;
        bool launched = launch(program, arguments, &process, errors);
        if (errors)
            CloseHandle(errors);
        if (!launched) {
            ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
            return -1;
        }
        int code = finish(&process, wait);
        if (errorText)
            *errorText = readFileBytes(errorPath);
        return code;
    }

    // Waits for the process to end, ending it with 99 when it has not
    // within wait, and gives its exit code; its handles are closed.
    static int finish(PROCESS_INFORMATION* process, DWORD wait)
    {
        DWORD code = (DWORD)-1;
        if (WaitForSingleObject(process->hProcess, wait) == WAIT_OBJECT_0)
            GetExitCodeProcess(process->hProcess, &code);
        else
            TerminateProcess(process->hProcess, 99);
        CloseHandle(process->hProcess);
        CloseHandle(process->hThread);
        return (int)code;
    }

    // A helper that must answer at once, with what it wrote to standard error.
    int runHelper(const std::string& arguments, std::string* errorText, const std::string& program = STANDIN_EXE_PATH)
    {
        return run(arguments, program, errorText, HELPER_WAIT_MS);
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
        std::string arguments = "-plugin \"" + pluginFolder + "jotlet.dll\" -home \"" + home + "\" " + extraArguments;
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

    std::string folder;
    std::string pluginFolder;
    std::string homeFolder;
    std::string desktopName;
    HDESK desktop = NULL;
    PROCESS_INFORMATION instance = {};
    int runs = 0;
};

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

// A box on a display nobody watches would hold the program for good: every
// error is one line on standard error, with an exit code of its own.
struct ErrorCase {
    const char* label;
    std::string arguments;
    int exitCode;
    const char* says;
};

TEST_F(ShellProgram, CommandLineErrorsAreOneLineOnStandardError)
{
    const ErrorCase cases[] = {
        {"unknown argument", "-bogus", 2, "blackbox: unknown argument: -bogus (usage: "},
        {"option without its value", "-plugin", 2, "blackbox: -plugin needs a value"},
        {"broadcast without text", "-broadcast", 2, "blackbox: -broadcast needs a value"},
        {"broadcast text over 1023 characters", "-broadcast " + std::string(SHELL_BROADCAST_SIZE, 'x'), 2,
         "blackbox: the value of -broadcast is longer than 1023 characters"},
        {"two helper modes", "-broadcast x -quit", 2, "blackbox: -broadcast and -quit cannot be given together"},
        {"missing home folder", "-home \"no such folder\"", 2, "blackbox: the home folder does not exist: "},
        {"plugin that does not load", "-plugin \"no such plugin.dll\"", 1,
         "blackbox: the plugin could not be loaded: "},
        {"broadcast with no instance", "-broadcast @JotletOnTop", 1, "blackbox: no running shell found"},
        {"quit with no instance", "-quit", 1, "blackbox: no running shell found"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string errors;
        EXPECT_EQ(c.exitCode, runHelper(c.arguments, &errors));
        EXPECT_EQ(0u, errors.find(c.says)) << errors;
        EXPECT_EQ(1, (int)std::count(errors.begin(), errors.end(), '\n')) << "one line: " << errors;
        EXPECT_EQ((HWND)NULL, findOnDesktop("#32770")) << "no box";
    }
    // A text of exactly the limit is no error.
    startInstance();
    std::string errors;
    EXPECT_EQ(0, runHelper("-broadcast " + std::string(SHELL_BROADCAST_SIZE - 1, 'x'), &errors)) << errors;
}

// Several -plugin options load several notes; -bind is read before anything
// starts, and a binding that cannot be read is a usage error.
TEST_F(ShellProgram, SeveralPluginsEachTakeTheirOwnCommands)
{
    ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), (pluginFolder + "shopping.dll").c_str(), FALSE));
    DeleteFileA((pluginFolder + "shopping.rc").c_str());
    DeleteFileA((pluginFolder + "shopping.txt").c_str());
    std::string second = "-plugin \"" + pluginFolder + "shopping.dll\" -bind \"Ctrl+Alt+J=@JotletToggle\"";
    startInstance(second.c_str(), "Jotlet:shopping");
    EXPECT_NE((HWND)NULL, findOnDesktop("Jotlet"));
    EXPECT_EQ(0, run("-broadcast \"@ShoppingAppend milk\""));
    EXPECT_EQ(std::string("milk", 5), readFileBytes(pluginFolder + "shopping.txt")) << "saved before the answer";
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ(std::string::npos, readFileBytes(pluginFolder + "jotlet.txt").find("milk"));
    EXPECT_EQ("true", settingsValue(pluginFolder + "shopping.rc", "shopping.snapWindow:"));

    std::string errors;
    EXPECT_EQ(2, runHelper("-bind \"Ctrl+Alt=@JotletToggle\"", &errors));
    EXPECT_EQ(0u, errors.find("blackbox: -bind needs KEYS=TEXT")) << errors;
}

TEST_F(ShellProgram, RenamedProgramRefusesToRun)
{
    std::string renamed = folder + "othershell.exe";
    ASSERT_TRUE(CopyFileA(STANDIN_EXE_PATH, renamed.c_str(), FALSE));
    std::string errors;
    EXPECT_EQ(1, runHelper("-plugin \"" + pluginFolder + "jotlet.dll\"", &errors, renamed));
    EXPECT_EQ("blackbox: this program must be named blackbox.exe\n", errors);
    EXPECT_FALSE(fileExists(pluginFolder + "jotlet.rc")) << "the plugin was never started";
}

// Two shells on one plugin file would show two notes on one memo, and the
// last to end would overwrite what the other saved.
TEST_F(ShellProgram, SecondShellOnTheSamePluginFileIsRefused)
{
    startInstance();
    std::string home = homeFolder.substr(0, homeFolder.size() - 1);
    std::string upperCase = pluginFolder + "JOTLET.DLL";
    const std::string spellings[] = {pluginFolder + "jotlet.dll", upperCase};
    for (const std::string& plugin : spellings) {
        SCOPED_TRACE(plugin);
        std::string errors;
        EXPECT_EQ(4, runHelper("-plugin \"" + plugin + "\" -home \"" + home + "\"", &errors));
        EXPECT_EQ("blackbox: a shell already runs with " + plugin + "; end it with -quit first\n", errors);
    }
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("false", settingsValue(pluginFolder + "jotlet.rc", "jotlet.alwaysontop:"));

    // Another plugin file runs beside the first.
    std::string otherFolder = folder + "other\\";
    CreateDirectoryA(otherFolder.c_str(), NULL);
    ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), (otherFolder + "jotlet.dll").c_str(), FALSE));
    CloseHandle(instance.hProcess);
    CloseHandle(instance.hThread);
    instance = {};
    startInstance();
    PROCESS_INFORMATION other;
    std::string otherHome = otherFolder.substr(0, otherFolder.size() - 1);
    ASSERT_TRUE(
        launch(STANDIN_EXE_PATH, "-plugin \"" + otherFolder + "jotlet.dll\" -home \"" + otherHome + "\"", &other));
    for (int i = 0; i < WINDOW_POLLS && !fileExists(otherFolder + "jotlet.rc"); i++)
        Sleep(WINDOW_POLL_MS);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(other.hProcess, 0)) << "the second shell runs";
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, finish(&other, PROCESS_WAIT_MS));
    EXPECT_EQ(0, instanceExitCode());
}

// A command that opens a box is answered as the box opens; while it is open
// a broadcast is turned away at once, and is not run under the box.
TEST_F(ShellProgram, BroadcastWhileABoxIsOpenAnswersBusy)
{
    startInstance();
    std::string errors;
    EXPECT_EQ(0, runHelper("-broadcast @JotletAbout", &errors)) << errors;
    HWND box = waitForWindow("#32770");
    ASSERT_NE((HWND)NULL, box) << "About shows its box";

    EXPECT_EQ(5, runHelper("-broadcast @JotletOnTop", &errors));
    EXPECT_EQ("blackbox: busy: the note has a box open\n", errors);
    EXPECT_TRUE(IsWindow(box)) << "the box is still waiting for its user";

    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
    for (int i = 0; i < WINDOW_POLLS && IsWindow(box); i++)
        Sleep(WINDOW_POLL_MS);
    ASSERT_FALSE(IsWindow(box));
    EXPECT_EQ(0, runHelper("-broadcast @JotletOnTop", &errors)) << errors;
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("true", settingsValue(pluginFolder + "jotlet.rc", "jotlet.alwaysontop:"))
        << "only the broadcast sent after the box was closed toggled";
}

// A box still open when the shell is asked to quit ends with it, and the
// plugin still saves.
TEST_F(ShellProgram, QuitWithABoxOpenStillSaves)
{
    startInstance();
    EXPECT_EQ(0, run("-broadcast \"@JotletWidthSize 157\""));
    EXPECT_EQ(0, run("-broadcast @JotletAbout"));
    ASSERT_NE((HWND)NULL, waitForWindow("#32770"));
    EXPECT_EQ(0, run("-quit"));
    EXPECT_EQ(0, instanceExitCode());
    EXPECT_EQ("157", settingsValue(pluginFolder + "jotlet.rc", "jotlet.width:"));
}

} // namespace
