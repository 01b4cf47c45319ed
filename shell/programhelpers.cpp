// What blackbox.exe does besides running the shell: report errors, keep a
// second instance off a plugin file already in use, and hand requests to the
// running instance.
#include "shell/program.h"
#include "shell/standin.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#define REPORT_SIZE (MAX_PATH + 256)
// "JotletStandinPlugin-" and eight hex digits of the path's hash.
#define CLAIM_NAME_SIZE 40

void reportError(const char* format, ...)
{
    char line[REPORT_SIZE];
    int used = snprintf(line, sizeof(line), "blackbox: ");
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line + used, sizeof(line) - used, format, arguments);
    va_end(arguments);
    // A cut line still ends with its line break.
    size_t length = strlen(line);
    if (length > sizeof(line) - 2) {
        length = sizeof(line) - 2;
    }
    line[length++] = '\n';
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (errors == NULL || errors == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(errors, line, (DWORD)length, &written, NULL);
}

// One name per file, whatever path reached it: the long, full form in upper
// case, hashed, since object names may not hold backslashes.
static void claimName(const char* path, char* out, size_t outSize)
{
    char full[MAX_PATH];
    DWORD length = GetLongPathNameA(path, full, sizeof(full));
    if (length == 0 || length >= sizeof(full)) {
        snprintf(full, sizeof(full), "%s", path);
    }
    CharUpperA(full);
    unsigned int hash = 2166136261u; // FNV-1a
    for (const char* p = full; *p; p++) {
        hash = (hash ^ (unsigned char)*p) * 16777619u;
    }
    snprintf(out, outSize, "JotletStandinPlugin-%08x", hash);
}

bool claimPluginFile(const char* path)
{
    char name[CLAIM_NAME_SIZE];
    claimName(path, name, sizeof(name));
    // The handle stays open until the process ends, whichever way it ends.
    HANDLE claim = CreateMutexA(NULL, FALSE, name);
    return claim && GetLastError() != ERROR_ALREADY_EXISTS;
}

static HWND findRunningShell()
{
    return FindWindowA(SHELL_WINDOW_CLASS, NULL);
}

int sendBroadcast(const char* text)
{
    HWND shell = findRunningShell();
    if (!shell) {
        reportError("no running shell found");
        return EXIT_FAILED;
    }
    COPYDATASTRUCT data;
    data.dwData = SHELL_COPYDATA_BROADCAST;
    data.cbData = (DWORD)(strlen(text) + 1);
    data.lpData = (void*)text;
    DWORD_PTR answer = SHELL_ANSWER_REFUSED;
    if (!SendMessageTimeoutA(shell, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG, BROADCAST_WAIT_MS, &answer)) {
        reportError("the running shell did not answer within %d s", BROADCAST_WAIT_MS / 1000);
        return EXIT_NO_ANSWER;
    }
    switch (answer) {
    case SHELL_ANSWER_DONE:
    case SHELL_ANSWER_BOX_OPENED:
        return EXIT_DONE;
    case SHELL_ANSWER_BUSY:
        reportError("busy: the note has a box open");
        return EXIT_BUSY;
    }
    reportError("the running shell refused the text");
    return EXIT_FAILED;
}

// Waits for the instance's process to end, so that a script may rely on the
// plugin having written its files when this returns EXIT_DONE.
int requestQuit()
{
    HWND shell = findRunningShell();
    if (!shell) {
        reportError("no running shell found");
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
    if (waited != WAIT_OBJECT_0) {
        reportError("the running shell did not end within %d s", QUIT_WAIT_MS / 1000);
        return EXIT_STILL_RUNNING;
    }
    return EXIT_DONE;
}
