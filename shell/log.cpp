#include "shell/standin.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

// A ring of lines: when it is full the oldest line is dropped, so a long run
// keeps its most recent history. Index 0 is always the oldest line kept.
static char logLines[SHELL_LOG_LINES][SHELL_LOG_LINE_SIZE];
static int logFirst;
static int logCount;

void shellLog(const char* format, ...)
{
    if (!format) {
        return;
    }
    int slot = (logFirst + logCount) % SHELL_LOG_LINES;
    if (logCount == SHELL_LOG_LINES) {
        logFirst = (logFirst + 1) % SHELL_LOG_LINES;
    } else {
        logCount++;
    }
    va_list arguments;
    va_start(arguments, format);
    // A longer line is cut; vsnprintf always terminates it.
    vsnprintf(logLines[slot], sizeof(logLines[slot]), format, arguments);
    va_end(arguments);
}

void shellLogClear()
{
    logFirst = 0;
    logCount = 0;
}

int shellLogCount()
{
    return logCount;
}

const char* shellLogLine(int index)
{
    if (index < 0 || index >= logCount) {
        return "";
    }
    return logLines[(logFirst + index) % SHELL_LOG_LINES];
}

int shellLogFind(const char* prefix, int start)
{
    if (!prefix) {
        return -1;
    }
    size_t prefixLength = strlen(prefix);
    for (int i = start < 0 ? 0 : start; i < logCount; i++) {
        if (strncmp(shellLogLine(i), prefix, prefixLength) == 0) {
            return i;
        }
    }
    return -1;
}
