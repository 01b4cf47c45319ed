/*
 * Measures three jotting paths of the running note, each beside a floor that does the same visible
 * work with bare windows, both timed with nowMicros in one loop. toggleFigures and appendFigures
 * build throwaway fill windows with bare EDIT children at fixed spots away from the note. Each
 * round takes one note sample and then one floor sample, and at the end the windows are destroyed
 * and the note is left as the caller gave it. otherCopyFigures sends a command naming another copy
 * to the note and the same broadcast message to a fill window.
 */
#include "jotfigures.h"

#include <string.h>

#include <vector>

#include "baseline.h"
#include "notefigures.h"
#include "shell/standin.h"
#include "storage/timers.h"

// Away from the note and the floor, where the pointer keeps no note out.
#define POINTER_X 900
#define POINTER_Y 700
static const RECT ELSEWHERE = {1000, 800, 1040, 840};
static const RECT FLOOR_RECT = {600, 100, 720, 180};
#define APPENDED_LINE "one more line"
#define APPENDED_LINE_W L"one more line"

static void focusOn(HWND window)
{
    SetForegroundWindow(window);
    SetFocus(window);
    pumpMessages();
}

// Turns a window rectangle into a client rectangle inset by 4 on every side; FLOOR_RECT (120 by
// 80) gives {4, 4, 116, 76}.
static RECT editorRect(const RECT& window)
{
    RECT inside = {4, 4, window.right - window.left - 4, window.bottom - window.top - 4};
    return inside;
}

// The note tucked away against the left edge: its editor loses the focus,
// and the auto-hide tick that follows tucks it.
static bool tuck(HWND note, HWND elsewhere)
{
    focusOn(elsewhere);
    SendMessageA(note, WM_TIMER, TIMER_AUTOHIDE, 0);
    pumpMessages();
    RECT placed;
    GetWindowRect(note, &placed);
    return placed.left < 0;
}

// The samples stop early, short of count, if a tuck fails or the toggle does not leave the focus
// in the note's editor.
CommandFigures toggleFigures(HWND note, bool tucked, int count)
{
    CommandFigures figures;
    SetCursorPos(POINTER_X, POINTER_Y);
    HWND elsewhere = createFillWindow(ELSEWHERE);
    HWND floor = createFillWindow(FLOOR_RECT);
    HWND floorEditor = createBareEditor(floor, editorRect(FLOOR_RECT));
    RECT home;
    GetWindowRect(note, &home);
    // Auto-hide is sent once here and once after the loop, and the note is moved to x = 0 so that
    // it tucks against the left edge; home keeps its place so it can be put back.
    if (tucked) {
        timedCommand(note, "@JotletAutoHide");
        SetWindowPos(note, NULL, 0, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpMessages();
    }
    for (int i = 0; i < count; i++) {
        if (tucked) {
            if (!tuck(note, elsewhere))
                break;
        } else {
            focusOn(elsewhere);
            ShowWindow(note, SW_HIDE);
            pumpMessages();
        }
        figures.note.add(timedCommand(note, "@JotletToggle"));
        if (GetFocus() != editorOf(note))
            break;
        // The floor is hidden and the focus moved away first, so that the timed span holds only
        // the show and the focus, matching what the toggle does.
        ShowWindow(floor, SW_HIDE);
        focusOn(elsewhere);
        double started = nowMicros();
        ShowWindow(floor, SW_SHOW);
        SetForegroundWindow(floor);
        SetFocus(floorEditor);
        figures.floor.add(nowMicros() - started);
        // Pumping stays outside the timed span for the floor, as it is run only after nowMicros is
        // read.
        pumpMessages();
    }
    if (tucked) {
        focusOn(elsewhere);
        timedCommand(note, "@JotletAutoHide");
        SetWindowPos(note, NULL, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(note, SW_SHOW);
    DestroyWindow(floorEditor);
    destroyFillWindow(floor);
    destroyFillWindow(elsewhere);
    pumpMessages();
    return figures;
}

// Repeats a 41-byte line and cuts the result to length; 30,000 bytes takes 732 copies (30,012
// bytes), cut by 12, so the memo may end mid-line.
static std::string memoOf(int bytes)
{
    std::string memo;
    while ((int)memo.size() < bytes)
        memo += "a line of the memo, as a user writes it\r\n";
    memo.resize(bytes);
    return memo;
}

CommandFigures appendFigures(HWND note, int memoBytes, const std::string& floorPath, int count)
{
    CommandFigures figures;
    std::string memo = memoOf(memoBytes);
    HWND editor = editorOf(note);
    SetWindowTextA(editor, memo.c_str());
    HWND floor = createFillWindow(FLOOR_RECT);
    // Unicode and in the note's font, as the note's editor is.
    HWND floorEditor = createBareEditor(floor, editorRect(FLOOR_RECT), true);
    SendMessageA(floorEditor, WM_SETFONT, SendMessageA(editor, WM_GETFONT, 0, 0), FALSE);
    SendMessageA(floorEditor, EM_LIMITTEXT, 0, 0);
    // Both buffers leave 256 spare units beyond the memo for the appended line and its line break.
    std::vector<WCHAR> text(memoBytes + 256);
    std::vector<char> stored(memoBytes + 256);
    pumpMessages();
    for (int i = 0; i < count; i++) {
        figures.note.add(timedCommand(note, "@JotletAppend " APPENDED_LINE));
        // One undo takes the line away again.
        SendMessageW(editor, WM_CHAR, 0x1A, 0);
        // The floor's text is reset outside the timed span on every round, so each sample appends
        // to the same memo rather than to a growing one.
        SetWindowTextA(floorEditor, memo.c_str());
        pumpMessages();
        double started = nowMicros();
        int end = GetWindowTextLengthW(floorEditor);
        SendMessageW(floorEditor, EM_SETSEL, end, end);
        SendMessageW(floorEditor, EM_REPLACESEL, TRUE, (LPARAM)(L"\r\n" APPENDED_LINE_W));
        // The read back, the ANSI conversion and the save all sit inside the timed span, as the
        // note's own append also saves at once.
        int length = GetWindowTextW(floorEditor, text.data(), (int)text.size());
        int bytes = WideCharToMultiByte(CP_ACP, 0, text.data(), length + 1, stored.data(), (int)stored.size(), NULL,
                                        NULL);
        flushedReplace(floorPath.c_str(), stored.data(), bytes);
        figures.floor.add(nowMicros() - started);
        pumpMessages();
    }
    SetWindowTextA(editor, "");
    DestroyWindow(floorEditor);
    destroyFillWindow(floor);
    pumpMessages();
    return figures;
}

CommandFigures otherCopyFigures(HWND note, int count)
{
    CommandFigures figures;
    HWND floor = createFillWindow(FLOOR_RECT);
    static const char text[] = "@ShoppingOnTop";
    // No messages are pumped inside the loop; only the timing of the send itself is recorded for
    // each side.
    for (int i = 0; i < count; i++) {
        figures.note.add(timedCommand(note, text));
        double started = nowMicros();
        SendMessageA(floor, HOST_MSG_BROADCAST, 0, (LPARAM)text);
        figures.floor.add(nowMicros() - started);
    }
    destroyFillWindow(floor);
    pumpMessages();
    return figures;
}
