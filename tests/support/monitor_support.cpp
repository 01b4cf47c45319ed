/*
 * Sorts the system's monitors into one of four known layouts and changes the layout while a test
 * runs. One table gives each layout its name, its monitor rectangles in Windows coordinates with
 * the primary first, and the same heads in JOTLET_MONITORS form. currentLayout gathers the
 * monitors through EnumDisplayMonitors, moves the primary to the front and compares them with each
 * row in turn. showHeads writes new heads to the file JOTLET_MONITORS_FILE names, then starts this
 * program again with the apply argument and pumps messages until that process ends.
 */
#include "monitor_support.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "harness.h"

namespace {

// One row of the table, matched against the system by its monitors and handed to the monitors file
// by its heads.
struct LayoutShape {
    Layout layout;
    const char* name;
    // The primary first; all in Windows' screen coordinates.
    std::vector<RECT> monitors;
    // The same as JOTLET_MONITORS names the heads: X puts the top-left of the
    // virtual screen at its origin, and the first head is the primary.
    const char* heads;
};

const std::vector<LayoutShape>& shapes()
{
    // The two coordinate systems differ wherever a monitor lies left of or above the primary: in
    // MONITOR_LEFT the second monitor starts at x = -1280 for Windows, but X puts it at +0+0 and
    // shifts the primary to +1280+0.
    static const std::vector<LayoutShape> known = {
        {ONE_MONITOR, "one monitor", {{0, 0, 1280, 1024}}, "1280x1024+0+0"},
        {MONITOR_RIGHT,
         "a monitor right of the primary",
         {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}},
         "1920x1080+0+0,1280x1024+1920+0"},
        {MONITOR_LEFT,
         "a monitor left of the primary",
         {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}},
         "1920x1080+1280+0,1280x1024+0+0"},
        {MONITOR_ABOVE,
         "a monitor above the primary",
         {{0, 0, 1920, 1080}, {0, -1024, 1280, 0}},
         "1920x1080+0+1024,1280x1024+0+0"},
    };
    return known;
}

const LayoutShape* shapeOf(Layout layout)
{
    // The pointer is into the static table, so it stays valid for the whole run.
    for (const LayoutShape& shape : shapes())
        if (shape.layout == layout)
            return &shape;
    // No row holds UNKNOWN_LAYOUT, so it always ends here.
    return nullptr;
}

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context)
{
    std::vector<RECT>* found = (std::vector<RECT>*)context;
    MONITORINFO info;
    info.cbSize = sizeof(info);
    // A monitor whose information cannot be read is left out, and TRUE keeps the enumeration
    // going.
    if (!GetMonitorInfoA(monitor, &info))
        return TRUE;
    // The primary goes to the front, so the list compares row by row with the table's
    // primary-first order.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        found->insert(found->begin(), info.rcMonitor);
    else
        found->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> monitorsNow()
{
    std::vector<RECT> found;
    EnumDisplayMonitors(NULL, NULL, collectMonitor, (LPARAM)&found);
    return found;
}

std::string environment(const char* name)
{
    char value[1024] = "";
    DWORD length = GetEnvironmentVariableA(name, value, sizeof(value));
    // Both an unset variable (0) and a value too long for the buffer (the size it needs, at least
    // 1024) read as empty.
    return length > 0 && length < sizeof(value) ? value : "";
}

// wine_get_dos_file_name hands back a path the caller frees from the
// process heap.
typedef WCHAR*(CDECL* DosFileNameFn)(const char* unixName);

std::string windowsPathOf(const std::string& unixPath)
{
    DosFileNameFn dosName =
        (DosFileNameFn)(void*)GetProcAddress(GetModuleHandleA("KERNEL32"), "wine_get_dos_file_name");
    // Outside Wine this export does not exist, so the path comes back empty and showHeads reports
    // that it cannot write the file.
    if (!dosName)
        return "";
    WCHAR* wide = dosName(unixPath.c_str());
    if (!wide)
        return "";
    std::string path;
    for (WCHAR* c = wide; *c; c++)
        path += (char)*c;
    HeapFree(GetProcessHeap(), 0, wide);
    return path;
}

} // namespace

const char* layoutName(Layout layout)
{
    const LayoutShape* shape = shapeOf(layout);
    // A layout outside the table still gives printable text for failure messages.
    return shape ? shape->name : "an unknown layout";
}

Layout currentLayout()
{
    std::vector<RECT> now = monitorsNow();
    for (const LayoutShape& shape : shapes()) {
        // Rows with a different count of monitors cannot match, and the comparison below goes by
        // position.
        if (shape.monitors.size() != now.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < now.size(); i++)
            same = same && EqualRect(&now[i], &shape.monitors[i]);
        if (same)
            return shape.layout;
    }
    // For example, a single 1920 x 1080 monitor fits no row and ends here.
    return UNKNOWN_LAYOUT;
}

std::string describeMonitors()
{
    std::string text;
    for (const RECT& r : monitorsNow())
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ") ";
    return text + "primary first";
}

bool twoMonitorsExpected()
{
    // atoi turns an unset or non-numeric value into 0, which means fewer than two.
    return atoi(environment("JOTLET_EXPECT_MONITORS").c_str()) >= 2;
}

std::string primaryHeadOnly(Layout layout)
{
    std::string heads = headsOf(layout);
    // With no comma, find gives npos and substr keeps the whole string.
    // "1920x1080+1280+0,1280x1024+0+0" gives "1920x1080+1280+0", and an unknown layout gives "".
    return heads.substr(0, heads.find(','));
}

std::string headsOf(Layout layout)
{
    const LayoutShape* shape = shapeOf(layout);
    return shape ? shape->heads : "";
}

std::string showHeads(const std::string& heads)
{
    std::string unixPath = environment("JOTLET_MONITORS_FILE");
    if (unixPath.empty())
        return "JOTLET_MONITORS_FILE is not set: run-two-monitors.sh sets it";
    std::string path = windowsPathOf(unixPath);
    if (path.empty() || !writeFileBytes(path, heads + "\n"))
        return "cannot write the monitors file " + unixPath;

    char program[MAX_PATH];
    GetModuleFileNameA(NULL, program, sizeof(program));
    // The program path is quoted so that a path with spaces stays one argument.
    std::string commandLine = std::string("\"") + program + "\" " + APPLY_DISPLAY_SETTINGS_ARGUMENT;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    // CreateProcessA may write into the command line, which is why it receives a writable buffer.
    if (!CreateProcessA(NULL, &commandLine[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return "cannot start " + commandLine;
    // The change is broadcast to this thread's windows while the other
    // process waits: keep receiving until it has ended.
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pumpMessages();
    // A last pump receives messages posted just before the process ended.
    pumpMessages();
    // The status starts nonzero, so a failed GetExitCodeProcess counts as a failure. A process
    // still running after the timeout reports STILL_ACTIVE, 259, and fails too.
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (status != 0)
        return "applying the display settings failed with " + std::to_string(status);
    return "";
}

int applyDisplaySettings()
{
    DEVMODEA mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    // Exit codes: 2 when the current mode cannot be read, 3 when applying it fails, 0 on success,
    // which is the only status showHeads accepts.
    if (!EnumDisplaySettingsA(NULL, ENUM_CURRENT_SETTINGS, &mode))
        return 2;
    return ChangeDisplaySettingsExA(NULL, &mode, NULL, 0, NULL) == DISP_CHANGE_SUCCESSFUL ? 0 : 3;
}
