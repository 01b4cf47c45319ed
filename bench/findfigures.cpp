/*
 * Fills the note's editor with bench text that ends in the only "zebra", makes that word the
 * current search with Ctrl+F followed by Cancel, and then times F3 from a caret at the start
 * against wcsstr plus selecting and scrolling. matchOwned hands the dialog it finds to
 * makeTheSearch through ownedDialog.
 */
#include "findfigures.h"

#include <string.h>
#include <wchar.h>

#include <string>

#include "notefigures.h"

// "#32770" is the system's standard dialog class.
#define FIND_DIALOG_CLASS "#32770"

static const wchar_t SEARCHED[] = L"zebra";

static HWND ownedDialog;

// This is the EnumThreadWindows callback. Returning FALSE stops the walk at the first dialog owned
// by the note.
static BOOL CALLBACK matchOwned(HWND window, LPARAM owner)
{
    char name[16];
    if (GetClassNameA(window, name, sizeof(name)) && strcmp(name, FIND_DIALOG_CLASS) == 0 &&
        GetWindow(window, GW_OWNER) == (HWND)owner) {
        ownedDialog = window;
        return FALSE;
    }
    return TRUE;
}

// The word becomes the search the way a user makes it: selected, then
// Ctrl+F, which seeds the dialog; the dialog is then cancelled.
static bool makeTheSearch(HWND note, HWND editor, int at)
{
    SendMessageW(editor, EM_SETSEL, at, at + (int)wcslen(SEARCHED));
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE held = keys[VK_CONTROL];
    // Setting the high bit 0x80 marks Ctrl as held while the key goes in. The previous state is
    // then restored so that later keys arrive without Ctrl.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(editor, WM_KEYDOWN, 'F', 0);
    keys[VK_CONTROL] = held;
    SetKeyboardState(keys);
    ownedDialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), matchOwned, (LPARAM)note);
    if (!ownedDialog)
        return false;
    // Cancelling closes the dialog and keeps the seeded search.
    SendMessageW(ownedDialog, WM_COMMAND, IDCANCEL, (LPARAM)GetDlgItem(ownedDialog, IDCANCEL));
    pumpMessages();
    return true;
}

FindFigures findFigures(HWND note, int size, int count)
{
    FindFigures figures;
    HWND editor = editorOf(note);
    // The bench text is 5 characters short of size, and the word fills the gap. With size 1000 the
    // word sits at 995, so the expected selection is 995 to 1000.
    std::string ascii = benchText(size - (int)wcslen(SEARCHED));
    std::wstring text(ascii.begin(), ascii.end());
    int at = (int)text.size();
    text += SEARCHED;
    SetWindowTextW(editor, text.c_str());
    figures.found = makeTheSearch(note, editor, at);
    for (int i = 0; i < count && figures.found; i++) {
        SendMessageW(editor, EM_SETSEL, 0, 0);
        double started = nowMicros();
        SendMessageW(editor, WM_KEYDOWN, VK_F3, 0);
        double ended = nowMicros();
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(editor, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
        // found turns false, and the loop stops, as soon as one F3 fails to select exactly the
        // word.
        figures.found = (int)start == at && (int)end == at + (int)wcslen(SEARCHED);
        figures.note.add(ended - started);

        SendMessageW(editor, EM_SETSEL, 0, 0);
        started = nowMicros();
        const wchar_t* match = wcsstr(text.c_str(), SEARCHED);
        // If the word were missing, the selection would fall back to the start.
        int place = match ? (int)(match - text.c_str()) : 0;
        SendMessageW(editor, EM_SETSEL, place, place + (int)wcslen(SEARCHED));
        SendMessageW(editor, EM_SCROLLCARET, 0, 0);
        figures.baseline.add(nowMicros() - started);
        pumpMessages();
    }
    SetWindowTextW(editor, L"");
    return figures;
}
