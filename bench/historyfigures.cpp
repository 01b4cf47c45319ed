/*
 * Builds and clears a folder of dated memo copies, times the note's menu refresh and popup with
 * that folder empty and then full, and times autosave ticks on freshly restarted notes. Every
 * timing is a synchronous SendMessageA, with messages pumped outside the span.
 */
#include "historyfigures.h"

#include <stdio.h>

#include "notefigures.h"
#include "shell/menu.h"
#include "shell/standin.h"

#define TIMER_AUTOSAVE 2
#define POINTER_X 400
#define POINTER_Y 300

void fillHistory(const std::string& historyFolder, int count)
{
    // historyFolder ends in a backslash, which is stripped for CreateDirectoryA. If the folder
    // already exists, the call simply fails.
    CreateDirectoryA(historyFolder.substr(0, historyFolder.size() - 1).c_str(), NULL);
    SYSTEMTIME now;
    GetLocalTime(&now);
    FILETIME base;
    SystemTimeToFileTime(&now, &base);
    ULARGE_INTEGER ticks;
    ticks.LowPart = base.dwLowDateTime;
    ticks.HighPart = base.dwHighDateTime;
    std::string memo = benchText(2000);
    for (int i = 1; i <= count; i++) {
        ULARGE_INTEGER at = ticks;
        // 3600 × 10,000,000 hundred-nanosecond ticks make one hour, so copy i is dated i hours
        // before now. If it is 14:30:05 now, copy 1 is named ...-133005.txt, and every name
        // differs.
        at.QuadPart -= (ULONGLONG)i * 3600 * 10000000ULL;
        FILETIME file = {at.LowPart, at.HighPart};
        SYSTEMTIME made;
        FileTimeToSystemTime(&file, &made);
        char name[64];
        snprintf(name, sizeof(name), "%04u%02u%02u-%02u%02u%02u.txt", made.wYear, made.wMonth, made.wDay,
                 made.wHour, made.wMinute, made.wSecond);
        HANDLE out = CreateFileA((historyFolder + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(out, memo.data(), (DWORD)memo.size(), &written, NULL);
        CloseHandle(out);
    }
}

// Removes the files in folder that match pattern.
static void removeMatching(const std::string& folder, const char* pattern)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    // A do-while is used because FindFirstFileA has already returned the first match.
    do
        DeleteFileA((folder + data.cFileName).c_str());
    while (FindNextFileA(find, &data));
    FindClose(find);
}

void emptyHistory(const std::string& historyFolder)
{
    removeMatching(historyFolder, "*.txt");
}

// Only the sending of the click is timed. Hiding the menu and pumping happen afterwards.
static double timedPopup(HWND note)
{
    SetCursorPos(POINTER_X, POINTER_Y);
    double started = nowMicros();
    SendMessageA(note, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(POINTER_X, POINTER_Y));
    double took = nowMicros() - started;
    pumpMessages();
    shellHideMenus();
    pumpMessages();
    return took;
}

static void measureMenu(HWND note, int count, Samples* refresh, Samples* popup)
{
    // The popup reads the list; the refreshes show it as read.
    timedPopup(note);
    // A popup is sampled on rounds 0, 10, 20 and so on, so a count of 25 gives three popup
    // samples.
    for (int i = 0; i < count; i++) {
        refresh->add(timedCommand(note, "@JotletSnapToEdge"));
        if (i % 10 == 0)
            popup->add(timedPopup(note));
    }
}

// The kept copies earlier rows left beside jotlet.txt would be listed too.
static void removeKeptCopies(const std::string& historyFolder)
{
    // The search starts before the trailing backslash, so "C:\n\history\" is cut to "C:\n\", the
    // folder that holds jotlet.txt.
    removeMatching(historyFolder.substr(0, historyFolder.find_last_of('\\', historyFolder.size() - 2) + 1),
                   "jotlet-*-*.txt");
}

void menuHistoryFigures(HWND note, const std::string& historyFolder, int files, int count, HistoryFigures* figures)
{
    // Both cleanups happen first, so the "None" figures see an empty list.
    emptyHistory(historyFolder);
    removeKeptCopies(historyFolder);
    measureMenu(note, count, &figures->refreshNone, &figures->popupNone);
    fillHistory(historyFolder, files);
    measureMenu(note, count, &figures->refreshMany, &figures->popupMany);
}

// The key depends on whether the length is odd or even. An even length gets 'x' and an odd one
// gets a backspace, so each tick saves a changed text whose size stays within one character.
static double timedTick(HWND note)
{
    HWND editor = editorOf(note);
    int end = GetWindowTextLengthA(editor);
    SendMessageA(editor, EM_SETSEL, end, end);
    SendMessageA(editor, WM_CHAR, end % 2 ? '\b' : 'x', 1);
    double started = nowMicros();
    SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
    double took = nowMicros() - started;
    pumpMessages();
    return took;
}

// The text is saved once up front. Each round restarts the note and takes two ticks in order, the
// first counted as a snapshot tick and the second as a plain one. The newest note handle is
// returned, or NULL if a restart fails.
HWND tickHistoryFigures(HWND note, int textSize, int count, HistoryFigures* figures)
{
    SetWindowTextA(editorOf(note), benchText(textSize).c_str());
    SendMessageA(note, WM_TIMER, TIMER_AUTOSAVE, 0);
    for (int i = 0; i < count; i++) {
        stopNote();
        note = startNote();
        if (!note)
            return NULL;
        figures->snapshotTick.add(timedTick(note));
        figures->plainTick.add(timedTick(note));
    }
    return note;
}
