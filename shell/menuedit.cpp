// Editing a value: the edit box over an integer or text entry, where the user
// types (or steps an integer with the arrow keys or the wheel), and Enter
// broadcasts the command with the value.
#include "shell/menuedit.h"
#include "shell/menupaint.h"
#include "shell/menuwindow.h"
#include "shell/rcvalue.h"
#include "shell/standin.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#define MENU_EDIT_ID 100
// "-2147483648"
#define MENU_INT_DIGITS 11

static struct {
    HWND box;
    int level;
    int item;
    // The entry is found again by title and kind after a refresh.
    MenuItemKind kind;
    char title[MENU_TITLE_SIZE];
    int commits;
} edit = {NULL, -1, -1, MENU_ITEM_COMMAND, "", 0};

// Every edit box shares the class procedure; it is kept apart from the edit
// record because a box being destroyed still needs it after the record ends.
static WNDPROC editClassProc;

int menuEditLevel()
{
    return edit.box ? edit.level : -1;
}

int menuEditItem()
{
    return edit.box ? edit.item : -1;
}

bool menuIsEditingItem(int level, int item)
{
    return edit.box && edit.level == level && edit.item == item;
}

HWND menuEditBox()
{
    return edit.box;
}

int menuCommitCount()
{
    return edit.commits;
}

// ---- values ----

// A reversed range is read the other way round rather than refused.
int menuClamp(int value, int minimum, int maximum)
{
    if (minimum > maximum) {
        int swap = minimum;
        minimum = maximum;
        maximum = swap;
    }
    if (value < minimum) {
        return minimum;
    }
    if (value > maximum) {
        return maximum;
    }
    return value;
}

// The settings files' integer reader, with spaces allowed around the number
// as a person may type them.
bool menuParseInt(const char* text, int* value)
{
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') {
        length--;
    }
    while (length > 0 && *text == ' ') {
        text++;
        length--;
    }
    return rcParseInt(text, length, value);
}

// "COMMAND VALUE" or "COMMAND TEXT". False when an integer item was given
// something that is not a number; out is then left empty.
static bool entryText(const MenuItem* item, const char* entered, char* out, size_t size)
{
    out[0] = '\0';
    if (item->kind == MENU_ITEM_INT) {
        int value = 0;
        if (!menuParseInt(entered, &value)) {
            return false;
        }
        snprintf(out, size, "%s %d", item->command, menuClamp(value, item->minimum, item->maximum));
        return true;
    }
    if (item->kind == MENU_ITEM_STRING) {
        snprintf(out, size, "%s %s", item->command, entered);
        return true;
    }
    return false;
}

// The value an integer edit shows after the arrow keys or the wheel moved it
// by steps; text that is no number starts again from the item's value.
static int stepValue(const MenuItem* item, const char* current, int steps)
{
    int value = item->value;
    menuParseInt(current, &value);
    long long moved = (long long)value + steps;
    if (moved > INT_MAX) {
        moved = INT_MAX;
    }
    if (moved < INT_MIN) {
        moved = INT_MIN;
    }
    return menuClamp((int)moved, item->minimum, item->maximum);
}

// ---- the edit box ----

static const MenuItem* editedItem()
{
    const MenuLevel* open = menuLevel(edit.level);
    return open && edit.item < open->page->itemCount ? &open->page->items[edit.item] : NULL;
}

static void placeBox()
{
    const MenuLevel* open = menuLevel(edit.level);
    RECT client;
    GetClientRect(open->window, &client);
    RECT value = menuValueRect(open->page, edit.item, client.right);
    MoveWindow(edit.box, value.left, value.top + 1, value.right - value.left, value.bottom - value.top - 2, TRUE);
}

static void commitEdit()
{
    const MenuItem* entry = editedItem();
    char typed[MENU_TEXT_SIZE];
    GetWindowTextA(edit.box, typed, sizeof(typed));
    char text[MENU_BROADCAST_SIZE];
    if (!entry || !entryText(entry, typed, text, sizeof(text))) {
        MessageBeep(MB_OK);
        SendMessageA(edit.box, EM_SETSEL, 0, -1);
        return;
    }
    edit.commits++;
    menuCloseAll();
    shellBroadcast(text);
}

static void stepEdit(int steps)
{
    const MenuItem* entry = editedItem();
    if (!entry || entry->kind != MENU_ITEM_INT || steps == 0) {
        return;
    }
    char typed[MENU_TEXT_SIZE];
    GetWindowTextA(edit.box, typed, sizeof(typed));
    snprintf(typed, sizeof(typed), "%d", stepValue(entry, typed, steps));
    SetWindowTextA(edit.box, typed);
    SendMessageA(edit.box, EM_SETSEL, 0, -1);
}

static bool onEditKey(WPARAM key)
{
    switch (key) {
    case VK_RETURN:
        commitEdit();
        return true;
    case VK_ESCAPE:
        menuCloseAll();
        return true;
    case VK_UP:
        stepEdit(1);
        return edit.kind == MENU_ITEM_INT;
    case VK_DOWN:
        stepEdit(-1);
        return edit.kind == MENU_ITEM_INT;
    }
    return false;
}

// Enter and Escape end the edit, possibly destroying this very box: nothing
// may touch it after they are handled.
static LRESULT CALLBACK editBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (box == edit.box && onEditKey(wParam)) {
            return 0;
        }
        break;
    case WM_CHAR:
        // Their keys were handled at WM_KEYDOWN; the box would only beep.
        if (wParam == '\r' || wParam == 27) {
            return 0;
        }
        break;
    case WM_MOUSEWHEEL:
        if (box == edit.box && edit.kind == MENU_ITEM_INT) {
            stepEdit(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        break;
    }
    return CallWindowProcA(editClassProc, box, message, wParam, lParam);
}

bool menuBeginEdit(int level, int item)
{
    if (menuIsEditingItem(level, item)) {
        return true;
    }
    menuEndEdit(true);
    MenuLevel* open = menuLevel(level);
    if (!open || item < 0 || item >= open->page->itemCount) {
        return false;
    }
    const MenuItem* entry = &open->page->items[item];
    char initial[MENU_TEXT_SIZE];
    if (entry->kind == MENU_ITEM_INT) {
        snprintf(initial, sizeof(initial), "%d", entry->value);
    } else {
        menuCopyText(initial, sizeof(initial), entry->text);
    }
    HWND box = CreateWindowExA(0, "EDIT", initial, WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 0, 0, open->window,
                               (HMENU)MENU_EDIT_ID, GetModuleHandleA(NULL), NULL);
    if (!box) {
        return false;
    }
    SendMessageA(box, WM_SETFONT, (WPARAM)menuFont(), FALSE);
    SendMessageA(box, EM_LIMITTEXT, entry->kind == MENU_ITEM_INT ? MENU_INT_DIGITS : MENU_TEXT_SIZE - 1, 0);
    editClassProc = (WNDPROC)SetWindowLongPtrA(box, GWLP_WNDPROC, (LONG_PTR)editBoxProc);
    edit.box = box;
    edit.level = level;
    edit.item = item;
    edit.kind = entry->kind;
    menuCopyText(edit.title, sizeof(edit.title), entry->title);
    open->hotItem = item;
    placeBox();
    ShowWindow(box, SW_SHOW);
    InvalidateRect(open->window, NULL, FALSE);
    SendMessageA(box, EM_SETSEL, 0, -1);
    // The root keeps the capture while no box is open; with it, clicks on the
    // box would reach the root instead of placing the caret.
    if (GetCapture() == menuLevel(0)->window) {
        ReleaseCapture();
    }
    SetFocus(box);
    return true;
}

void menuEndEdit(bool backToMenu)
{
    if (!edit.box) {
        return;
    }
    HWND box = edit.box;
    const MenuLevel* open = menuLevel(edit.level);
    edit.box = NULL;
    edit.level = -1;
    edit.item = -1;
    DestroyWindow(box);
    if (open) {
        InvalidateRect(open->window, NULL, FALSE);
    }
    const MenuLevel* root = menuLevel(0);
    if (backToMenu && root) {
        SetFocus(root->window);
        SetCapture(root->window);
    }
}

void menuFollowEdit()
{
    MenuLevel* open = menuLevel(menuEditLevel());
    if (!open) {
        return;
    }
    for (int i = 0; i < open->page->itemCount; i++) {
        const MenuItem* entry = &open->page->items[i];
        if (entry->kind == edit.kind && strcmp(entry->title, edit.title) == 0) {
            edit.item = i;
            open->hotItem = i;
            placeBox();
            return;
        }
    }
    menuEndEdit(true);
}
