#include "xinput.h"

#include <windows.h>

#include "harness.h"

namespace {

const int XDOTOOL_LIMIT_MS = 20000;

// Wine's own call for the Unix name of a Windows path.
typedef char*(CDECL* UnixFileNameFn)(const WCHAR* dosName);

std::string unixPath(const std::string& path)
{
    UnixFileNameFn toUnix =
        (UnixFileNameFn)GetProcAddress(GetModuleHandleA("KERNEL32"), "wine_get_unix_file_name");
    if (!toUnix)
        return "";
    char* name = toUnix(widePath(path).c_str());
    if (!name)
        return "";
    std::string unix(name);
    HeapFree(GetProcessHeap(), 0, name);
    return unix;
}

// A folder of this program's own for the scripts and their exit codes.
std::string scratchFile(const char* kind)
{
    static int calls = 0;
    std::string folder = testExeFolder() + "xinput\\";
    CreateDirectoryA(folder.c_str(), NULL);
    return folder + kind + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++calls);
}

}  // namespace

bool runXdotool(const std::string& arguments)
{
    std::string script = scratchFile("script") + ".sh";
    std::string done = scratchFile("done");
    std::string doneUnix = unixPath(done);
    if (!writeFileBytes(script, "xdotool " + arguments + "\necho $? > '" + doneUnix + ".part'\nmv '" + doneUnix +
                                    ".part' '" + doneUnix + "'\n"))
        return false;
    std::string command = "/bin/sh \"" + unixPath(script) + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine gives a Unix program no process to wait for: it says it has ended
    // by writing its exit status.
    bool ended = false;
    for (int waited = 0; waited < XDOTOOL_LIMIT_MS && !(ended = fileExists(done)); waited += 10)
        pumpFor(10);
    pumpFor(10);
    std::string status = readFileBytes(done);
    DeleteFileA(script.c_str());
    DeleteFileA(done.c_str());
    return ended && status == "0\n";
}

bool typeThroughX(const std::string& utf8)
{
    std::string text = scratchFile("text") + ".txt";
    if (!writeFileBytes(text, utf8))
        return false;
    bool typed = runXdotool("type --file '" + unixPath(text) + "'");
    DeleteFileA(text.c_str());
    return typed;
}
