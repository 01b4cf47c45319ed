// blackbox.exe, the stand-in shell program.
//
//   blackbox.exe [-plugin PATH] [-slit] [-home FOLDER]
//       runs the shell with one plugin (jotlet.dll beside the program unless
//       -plugin names another), started in the slit with -slit; -home makes
//       GetBlackboxPath answer FOLDER.
//   blackbox.exe -broadcast TEXT
//       hands TEXT to the running instance, which broadcasts it.
//   blackbox.exe -quit
//       asks the running instance to stop its plugin and end, and waits.
//
// A GUI program: nothing goes to a console. Errors are shown in message
// boxes; the exit code tells a script what happened (see the EXIT_ values).
#include "standin.h"
#include "slit.h"

#include <stdio.h>
#include <string.h>

#define EXIT_DONE 0        // ran and ended, or the request was handled
#define EXIT_FAILED 1      // no running instance, or the shell or plugin failed
#define EXIT_USAGE 2       // the command line was not understood
#define EXIT_STILL_RUNNING 3 // -quit: the instance had not ended in time

// How long the helper modes wait for the running instance. A broadcast is
// handled inside the send (a command may open a chooser), so it may take long.
#define BROADCAST_WAIT_MS 60000
#define QUIT_WAIT_MS 30000

#define CAPTION "blackbox"
#define MESSAGE_SIZE (MAX_PATH + 256)

struct Options {
    char pluginPath[MAX_PATH];
    char homeFolder[MAX_PATH];
    char broadcastText[SHELL_BROADCAST_SIZE];
    bool slit;
    bool broadcast;
    bool quit;
};

enum ArgumentResult { ARGUMENT_END, ARGUMENT_READ, ARGUMENT_TOO_LONG };

static void showError(const char* message)
{
    MessageBoxA(NULL, message, CAPTION, MB_OK | MB_ICONERROR | MB_TOPMOST);
}

// format holds one %s for detail; a long detail is cut, never overflows.
static void showErrorAbout(const char* format, const char* detail)
{
    char message[MESSAGE_SIZE];
    snprintf(message, sizeof(message), format, detail);
    showError(message);
}

// Splits one argument off *cursor by the usual Windows rules: blanks separate,
// double quotes group, 2n backslashes before a quote give n backslashes and a
// grouping quote, 2n+1 give n backslashes and a literal quote.
static ArgumentResult nextArgument(const char** cursor, char* out, size_t outSize)
{
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t') {
        p++;
    }
    if (!*p) {
        *cursor = p;
        return ARGUMENT_END;
    }
    size_t used = 0;
    bool fits = true;
    bool quoted = false;
    auto put = [&](char c) {
        if (used + 1 < outSize) {
            out[used++] = c;
        } else {
            fits = false;
        }
    };
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
        if (*p == '\\') {
            size_t slashes = 0;
            while (p[slashes] == '\\') {
                slashes++;
            }
            bool beforeQuote = p[slashes] == '"';
            for (size_t i = 0; i < (beforeQuote ? slashes / 2 : slashes); i++) {
                put('\\');
            }
            p += slashes;
            if (beforeQuote && slashes % 2 == 1) {
                put('"');
                p++;
            }
            continue;
        }
        if (*p == '"') {
            quoted = !quoted;
            p++;
            continue;
        }
        put(*p++);
    }
    out[used] = '\0';
    *cursor = p;
    return fits ? ARGUMENT_READ : ARGUMENT_TOO_LONG;
}

// Reads the value that follows an option into out; false with a message on error.
static bool optionValue(const char** cursor, const char* option, char* out, size_t outSize,
                        char* error, size_t errorSize)
{
    ArgumentResult result = nextArgument(cursor, out, outSize);
    if (result == ARGUMENT_END) {
        snprintf(error, errorSize, "%s needs a value.", option);
        return false;
    }
    if (result == ARGUMENT_TOO_LONG) {
        snprintf(error, errorSize, "The value of %s is too long.", option);
        return false;
    }
    return true;
}

static bool parseOptions(const char* commandLine, Options* options, char* error, size_t errorSize)
{
    memset(options, 0, sizeof(*options));
    const char* cursor = commandLine;
    char argument[MAX_PATH];
    // The program's own name comes first.
    nextArgument(&cursor, argument, sizeof(argument));
    for (;;) {
        ArgumentResult result = nextArgument(&cursor, argument, sizeof(argument));
        if (result == ARGUMENT_END) {
            break;
        }
        if (result == ARGUMENT_TOO_LONG) {
            snprintf(error, errorSize, "An argument is too long.");
            return false;
        }
        bool ok = true;
        if (_stricmp(argument, "-plugin") == 0) {
            ok = optionValue(&cursor, "-plugin", options->pluginPath, sizeof(options->pluginPath),
                             error, errorSize);
        } else if (_stricmp(argument, "-home") == 0) {
            ok = optionValue(&cursor, "-home", options->homeFolder, sizeof(options->homeFolder),
                             error, errorSize);
        } else if (_stricmp(argument, "-broadcast") == 0) {
            options->broadcast = true;
            ok = optionValue(&cursor, "-broadcast", options->broadcastText,
                             sizeof(options->broadcastText), error, errorSize);
        } else if (_stricmp(argument, "-slit") == 0) {
            options->slit = true;
        } else if (_stricmp(argument, "-quit") == 0) {
            options->quit = true;
        } else {
            snprintf(error, errorSize, "Unknown argument: %.200s", argument);
            return false;
        }
        if (!ok) {
            return false;
        }
    }
    if (options->broadcast && options->quit) {
        snprintf(error, errorSize, "-broadcast and -quit cannot be given together.");
        return false;
    }
    return true;
}

static HWND findRunningShell()
{
    return FindWindowA(SHELL_WINDOW_CLASS, NULL);
}

// Delivered means the running instance took the text and broadcast it.
static int sendBroadcast(const char* text)
{
    HWND shell = findRunningShell();
    if (!shell) {
        return EXIT_FAILED;
    }
    COPYDATASTRUCT data;
    data.dwData = SHELL_COPYDATA_BROADCAST;
    data.cbData = (DWORD)(strlen(text) + 1);
    data.lpData = (void*)text;
    DWORD_PTR accepted = 0;
    if (!SendMessageTimeoutA(shell, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG,
                             BROADCAST_WAIT_MS, &accepted)) {
        return EXIT_FAILED;
    }
    return accepted ? EXIT_DONE : EXIT_FAILED;
}

// Waits for the instance's process to end, so that a script may rely on the
// plugin having written its files when this returns EXIT_DONE.
static int requestQuit()
{
    HWND shell = findRunningShell();
    if (!shell) {
        return EXIT_FAILED;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(shell, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(shell, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, QUIT_WAIT_MS, &ignored);
    if (!process) {
        return EXIT_DONE;
    }
    DWORD waited = WaitForSingleObject(process, QUIT_WAIT_MS);
    CloseHandle(process);
    return waited == WAIT_OBJECT_0 ? EXIT_DONE : EXIT_STILL_RUNNING;
}

// A relative path is taken from the current folder, as a user typing it expects.
static bool fullPath(const char* path, char* out, size_t outSize)
{
    DWORD length = GetFullPathNameA(path, (DWORD)outSize, out, NULL);
    return length > 0 && length < outSize;
}

static bool defaultPluginPath(char* out, size_t outSize)
{
    char program[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, program, sizeof(program));
    if (length == 0 || length >= sizeof(program)) {
        return false;
    }
    char* lastSeparator = strrchr(program, '\\');
    if (lastSeparator) {
        lastSeparator[1] = '\0';
    } else {
        program[0] = '\0';
    }
    int needed = snprintf(out, outSize, "%sjotlet.dll", program);
    return needed > 0 && (size_t)needed < outSize;
}

static bool setHome(const char* folder)
{
    char full[MAX_PATH];
    if (!fullPath(folder, full, sizeof(full))) {
        showErrorAbout("The home folder is too long:\n%s", folder);
        return false;
    }
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        showErrorAbout("The home folder does not exist:\n%s", full);
        return false;
    }
    // Room for the backslash that shellSetHomeFolder may add.
    if (strlen(full) + 2 > MAX_PATH) {
        showErrorAbout("The home folder is too long:\n%s", full);
        return false;
    }
    shellSetHomeFolder(full);
    return true;
}

static void runMessageLoop()
{
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

static int runShell(HINSTANCE instance, const Options& options)
{
    if (options.homeFolder[0] && !setHome(options.homeFolder)) {
        return EXIT_USAGE;
    }
    char pluginPath[MAX_PATH];
    bool havePath = options.pluginPath[0] ? fullPath(options.pluginPath, pluginPath, sizeof(pluginPath))
                                          : defaultPluginPath(pluginPath, sizeof(pluginPath));
    if (!havePath) {
        showError("The plugin's path is too long.");
        return EXIT_USAGE;
    }
    if (!shellInit(instance)) {
        showError("The shell window could not be created.");
        return EXIT_FAILED;
    }
    if (!shellLoadPlugin(pluginPath)) {
        showErrorAbout("The plugin could not be loaded:\n%s", pluginPath);
        shellShutdown();
        return EXIT_FAILED;
    }
    // A plugin that fails to start has told the user itself.
    int started = options.slit ? shellBeginSlitPlugin(shellCreateSlit()) : shellBeginPlugin();
    if (started != 0) {
        shellUnloadPlugin();
        shellShutdown();
        return EXIT_FAILED;
    }
    runMessageLoop();
    shellEndPlugin();
    shellUnloadPlugin();
    shellShutdown();
    return EXIT_DONE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The plugin's imports name blackbox.exe; under another name they would
    // resolve to a second copy loaded from disk, or not at all.
    if (GetModuleHandleA("blackbox.exe") != GetModuleHandleA(NULL)) {
        showError("This program must be named blackbox.exe.");
        return EXIT_FAILED;
    }
    Options options;
    char error[MESSAGE_SIZE];
    if (!parseOptions(GetCommandLineA(), &options, error, sizeof(error))) {
        char usage[MESSAGE_SIZE * 2];
        snprintf(usage, sizeof(usage),
                 "%s\n\nUsage:\n"
                 "  blackbox.exe [-plugin PATH] [-slit] [-home FOLDER]\n"
                 "  blackbox.exe -broadcast TEXT\n"
                 "  blackbox.exe -quit",
                 error);
        showError(usage);
        return EXIT_USAGE;
    }
    if (options.broadcast) {
        return sendBroadcast(options.broadcastText);
    }
    if (options.quit) {
        return requestQuit();
    }
    return runShell(instance, options);
}
