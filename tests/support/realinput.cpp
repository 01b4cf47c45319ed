/*
 * Starts xdotool and other Unix programs from inside Wine through ntdll's __wine_unix_spawnvp,
 * looked up at run time, and turns screen points into the coordinates xdotool's mousemove takes.
 * xdotool checks DISPLAY, puts "xdotool" before the arguments and turns the spawn status into a
 * message, empty on success.
 */
#include "realinput.h"

// Wine's own way to start a Unix program and wait for it; a CreateProcess of
// one starts it but hands back no handle to wait on.
typedef LONG(WINAPI* UnixSpawnFn)(char* const argv[], int wait);

int runUnixProgram(const std::vector<std::string>& argv, bool wait)
{
    UnixSpawnFn spawn = (UnixSpawnFn)(void*)GetProcAddress(GetModuleHandleA("ntdll"), "__wine_unix_spawnvp");
    // Outside Wine the export is absent, and -1 tells xdotool to report it.
    if (!spawn)
        return -1;
    // The spawn call takes writable strings, so it gets copies, with a null pointer ending the
    // list.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& arg : copies)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    return (int)spawn(pointers.data(), wait ? TRUE : FALSE);
}

std::string xdotool(const std::vector<std::string>& args, bool wait)
{
    char display[64] = "";
    DWORD length = GetEnvironmentVariableA("DISPLAY", display, sizeof(display));
    if (length == 0 || length >= sizeof(display))
        return "DISPLAY is not set: real input needs the X display the test runs on";
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = runUnixProgram(argv, wait);
    if (status == -1)
        return "Wine's __wine_unix_spawnvp is missing: xdotool cannot be started";
    // The failure message repeats the whole command line with its status.
    if (status != 0) {
        std::string line;
        for (const std::string& arg : argv)
            line += arg + " ";
        return line + "exited with " + std::to_string(status) + " (is xdotool installed?)";
    }
    return "";
}

std::vector<std::string> pointerTo(POINT at)
{
    // Under MONITOR_LEFT the virtual screen starts at x = -1280, so the point (100, 50) becomes
    // "1380" and "50".
    return {"mousemove", "--sync", std::to_string(at.x - GetSystemMetrics(SM_XVIRTUALSCREEN)),
            std::to_string(at.y - GetSystemMetrics(SM_YVIRTUALSCREEN))};
}
