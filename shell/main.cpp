// blackbox.exe, the stand-in shell program.
//
//   blackbox.exe [-plugin PATH]... [-slit] [-home FOLDER] [-bind KEYS=TEXT]...
//       runs the shell with its plugins (jotlet.dll beside the program unless
//       -plugin names others, up to SHELL_MAX_PLUGINS), started in the slit
//       with -slit; -home makes GetBlackboxPath answer FOLDER; each -bind
//       makes a key broadcast a text. Refused while another instance runs
//       with one of the same plugin files.
//   blackbox.exe -broadcast TEXT
//       hands TEXT to the running instance, which broadcasts it.
//   blackbox.exe -quit
//       asks the running instance to stop its plugin and end, and waits.
//
// Errors are one line on standard error, never a box; the exit code tells a
// script what happened (the EXIT_ values of program.h).
#include "shell/program.h"
#include "shell/standin.h"
#include "shell/slit.h"

#include <stdio.h>
#include <string.h>

#define MESSAGE_SIZE (MAX_PATH + 256)

struct Options {
    char pluginPaths[SHELL_MAX_PLUGINS][MAX_PATH];
    int pluginCount;
    char bindings[SHELL_MAX_BINDINGS][SHELL_BROADCAST_SIZE + MAX_PATH];
    int bindingCount;
    char homeFolder[MAX_PATH];
    char broadcastText[SHELL_BROADCAST_SIZE];
    bool slit;
    bool broadcast;
    bool quit;
};

enum ArgumentResult { ARGUMENT_END, ARGUMENT_READ, ARGUMENT_TOO_LONG };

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
static bool optionValue(const char** cursor, const char* option, char* out, size_t outSize, char* error,
                        size_t errorSize)
{
    ArgumentResult result = nextArgument(cursor, out, outSize);
    if (result == ARGUMENT_END) {
        snprintf(error, errorSize, "%s needs a value", option);
        return false;
    }
    if (result == ARGUMENT_TOO_LONG) {
        snprintf(error, errorSize, "the value of %s is longer than %u characters", option, (unsigned)(outSize - 1));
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
            snprintf(error, errorSize, "an argument is longer than %u characters", (unsigned)(sizeof(argument) - 1));
            return false;
        }
        bool ok = true;
        if (_stricmp(argument, "-plugin") == 0) {
            if (options->pluginCount == SHELL_MAX_PLUGINS) {
                snprintf(error, errorSize, "more than %d plugins", SHELL_MAX_PLUGINS);
                return false;
            }
            char* path = options->pluginPaths[options->pluginCount++];
            ok = optionValue(&cursor, "-plugin", path, sizeof(options->pluginPaths[0]), error, errorSize);
        } else if (_stricmp(argument, "-bind") == 0) {
            if (options->bindingCount == SHELL_MAX_BINDINGS) {
                snprintf(error, errorSize, "more than %d key bindings", SHELL_MAX_BINDINGS);
                return false;
            }
            char* binding = options->bindings[options->bindingCount++];
            ok = optionValue(&cursor, "-bind", binding, sizeof(options->bindings[0]), error, errorSize);
            UINT modifiers = 0;
            UINT key = 0;
            char text[SHELL_BROADCAST_SIZE];
            if (ok && !shellReadBinding(binding, &modifiers, &key, text)) {
                snprintf(error, errorSize, "-bind needs KEYS=TEXT, such as Ctrl+Alt+J=@JotletToggle: %.200s", binding);
                return false;
            }
        } else if (_stricmp(argument, "-home") == 0) {
            ok = optionValue(&cursor, "-home", options->homeFolder, sizeof(options->homeFolder), error, errorSize);
        } else if (_stricmp(argument, "-broadcast") == 0) {
            options->broadcast = true;
            ok = optionValue(&cursor, "-broadcast", options->broadcastText, sizeof(options->broadcastText), error,
                             errorSize);
        } else if (_stricmp(argument, "-slit") == 0) {
            options->slit = true;
        } else if (_stricmp(argument, "-quit") == 0) {
            options->quit = true;
        } else {
            snprintf(error, errorSize, "unknown argument: %.200s", argument);
            return false;
        }
        if (!ok) {
            return false;
        }
    }
    if (options->broadcast && options->quit) {
        snprintf(error, errorSize, "-broadcast and -quit cannot be given together");
        return false;
    }
    return true;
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
    if (!shellProgramFolder(program, sizeof(program))) {
        return false;
    }
    int needed = snprintf(out, outSize, "%sjotlet.dll", program);
    return needed > 0 && (size_t)needed < outSize;
}

static bool setHome(const char* folder)
{
    char full[MAX_PATH];
    if (!fullPath(folder, full, sizeof(full))) {
        reportError("the home folder is too long: %s", folder);
        return false;
    }
    DWORD attributes = GetFileAttributesA(full);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reportError("the home folder does not exist: %s", full);
        return false;
    }
    // Room for the backslash that shellSetHomeFolder may add.
    if (strlen(full) + 2 > MAX_PATH) {
        reportError("the home folder is too long: %s", full);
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

// The plugins end in the reverse order of their start, as a shell unloads them.
static void endPlugins(int started, int loaded)
{
    for (int slot = started - 1; slot >= 0; slot--) {
        shellEndPluginAt(slot);
    }
    for (int slot = loaded - 1; slot >= 0; slot--) {
        shellUnloadPluginAt(slot);
    }
}

// A key that cannot be had (another program holds it) costs only that key:
// the shell and its notes run on, and the user is told.
static void bindKeys(const Options& options)
{
    for (int i = 0; i < options.bindingCount; i++) {
        BindResult result = shellBindKey(options.bindings[i]);
        if (result == BIND_KEY_TAKEN) {
            reportError("the key of %s is taken by another program", options.bindings[i]);
        } else if (result != BIND_DONE) {
            reportError("the key of %s could not be bound", options.bindings[i]);
        }
    }
}

static bool pluginPaths(const Options& options, char paths[][MAX_PATH], int* count)
{
    *count = options.pluginCount ? options.pluginCount : 1;
    if (!options.pluginCount) {
        return defaultPluginPath(paths[0], MAX_PATH);
    }
    for (int i = 0; i < options.pluginCount; i++) {
        if (!fullPath(options.pluginPaths[i], paths[i], MAX_PATH)) {
            return false;
        }
    }
    return true;
}

static int runShell(HINSTANCE instance, const Options& options)
{
    if (options.homeFolder[0] && !setHome(options.homeFolder)) {
        return EXIT_USAGE;
    }
    char paths[SHELL_MAX_PLUGINS][MAX_PATH];
    int count = 0;
    if (!pluginPaths(options, paths, &count)) {
        reportError("the plugin's path is too long");
        return EXIT_USAGE;
    }
    // One file loaded twice would be one module, started twice.
    for (int i = 0; i < count; i++) {
        for (int j = 0; j < i; j++) {
            if (_stricmp(paths[i], paths[j]) == 0) {
                reportError("-plugin names %s twice", paths[i]);
                return EXIT_USAGE;
            }
        }
    }
    // Two shells on one plugin file would load the same memo and settings,
    // and the last to end would overwrite what the other saved.
    for (int i = 0; i < count; i++) {
        if (!claimPluginFile(paths[i])) {
            reportError("a shell already runs with %s; end it with -quit first", paths[i]);
            return EXIT_ALREADY_RUNNING;
        }
    }
    if (!shellInit(instance)) {
        reportError("the shell window could not be created");
        return EXIT_FAILED;
    }
    for (int i = 0; i < count; i++) {
        if (!shellLoadPluginAt(i, paths[i])) {
            reportError("the plugin could not be loaded: %s", paths[i]);
            endPlugins(0, i);
            shellShutdown();
            return EXIT_FAILED;
        }
    }
    // A plugin that fails to start has told the user itself.
    HWND slit = options.slit ? shellCreateSlit() : NULL;
    for (int i = 0; i < count; i++) {
        int started = options.slit ? shellBeginSlitPluginAt(i, slit) : shellBeginPluginAt(i);
        if (started != 0) {
            endPlugins(i, count);
            shellShutdown();
            return EXIT_FAILED;
        }
    }
    bindKeys(options);
    runMessageLoop();
    endPlugins(count, count);
    shellShutdown();
    return EXIT_DONE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // The plugin's imports name blackbox.exe; under another name they would
    // resolve to a second copy loaded from disk, or not at all.
    if (GetModuleHandleA("blackbox.exe") != GetModuleHandleA(NULL)) {
        reportError("this program must be named blackbox.exe");
        return EXIT_FAILED;
    }
    Options options;
    char error[MESSAGE_SIZE];
    if (!parseOptions(GetCommandLineA(), &options, error, sizeof(error))) {
        reportError("%s (usage: blackbox.exe [-plugin PATH]... [-slit] [-home FOLDER] [-bind KEYS=TEXT]... | -broadcast TEXT | "
                    "-quit)", error);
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
