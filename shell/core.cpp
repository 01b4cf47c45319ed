// The shell window and what plugins register with it: the host messages they
// want to receive and the windows they make sticky.
#include "shell/standin.h"
#include "shell/menu.h"
#include "shell/slit.h"

#include <stdio.h>
#include <string.h>

struct Registration {
    HWND window;
    UINT message;
};

static HWND shellWindow;
static HINSTANCE shellInstance;
static Registration registrations[SHELL_MAX_REGISTRATIONS];
static int registrationCount;
static HWND stickyWindows[SHELL_MAX_STICKY];
static int stickyCount;

// "10103,10881,10901": the list as the log shows it.
static void formatMessageList(const UINT* list, char* out, size_t outSize)
{
    out[0] = '\0';
    if (!list) {
        return;
    }
    size_t used = 0;
    for (int i = 0; i < SHELL_MAX_LIST_MESSAGES && list[i] != 0; i++) {
        int wrote = snprintf(out + used, outSize - used, i == 0 ? "%u" : ",%u", list[i]);
        if (wrote < 0 || (size_t)wrote >= outSize - used) {
            return;
        }
        used += (size_t)wrote;
    }
}

static int findRegistration(HWND window, UINT message)
{
    for (int i = 0; i < registrationCount; i++) {
        if (registrations[i].window == window && registrations[i].message == message) {
            return i;
        }
    }
    return -1;
}

static void addRegistration(HWND window, UINT message)
{
    if (findRegistration(window, message) >= 0) {
        return;
    }
    if (registrationCount == SHELL_MAX_REGISTRATIONS) {
        shellLog("HOST_MSG_REGISTER refused %u: table full", message);
        return;
    }
    registrations[registrationCount].window = window;
    registrations[registrationCount].message = message;
    registrationCount++;
}

// Removes the pairs of window whose message matches; message 0 matches all.
// The rest keep their order, which is the order windows hear a broadcast in.
static void removeRegistrations(HWND window, UINT message)
{
    int kept = 0;
    for (int i = 0; i < registrationCount; i++) {
        bool match = registrations[i].window == window && (message == 0 || registrations[i].message == message);
        if (!match) {
            registrations[kept++] = registrations[i];
        }
    }
    registrationCount = kept;
}

// The list is a pointer into the sender's memory, so only a window of this
// thread may register; a message from another thread or process is refused.
static LRESULT onRegister(HWND window, const UINT* list)
{
    char text[SHELL_LOG_LINE_SIZE];
    formatMessageList(list, text, sizeof(text));
    shellLog("HOST_MSG_REGISTER %s", text);
    if (InSendMessage() || !window || !list) {
        return FALSE;
    }
    for (int i = 0; i < SHELL_MAX_LIST_MESSAGES && list[i] != 0; i++) {
        addRegistration(window, list[i]);
    }
    return TRUE;
}

// Without a list every registration of the window goes.
static LRESULT onUnregister(HWND window, const UINT* list)
{
    char text[SHELL_LOG_LINE_SIZE];
    formatMessageList(list, text, sizeof(text));
    shellLog("HOST_MSG_UNREGISTER %s", text);
    if (InSendMessage()) {
        return FALSE;
    }
    if (!list) {
        removeRegistrations(window, 0);
        return TRUE;
    }
    for (int i = 0; i < SHELL_MAX_LIST_MESSAGES && list[i] != 0; i++) {
        removeRegistrations(window, list[i]);
    }
    return TRUE;
}

static LRESULT onHideMenu()
{
    shellLog("HOST_MSG_HIDE_MENU");
    shellHideMenus();
    return 0;
}

static bool isBox(HWND window)
{
    char className[16];
    return GetClassNameA(window, className, sizeof(className)) > 0 && strcmp(className, "#32770") == 0;
}

static BOOL CALLBACK findOpenBox(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && isBox(window)) {
        *(bool*)found = true;
        return FALSE;
    }
    return TRUE;
}

// Message boxes and the choosers are all dialogs of this thread.
static bool boxIsOpen()
{
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), findOpenBox, (LPARAM)&found);
    return found;
}

static HHOOK boxWatch;

// A receiver that opens a box stays inside the broadcast until a user closes
// the box; the sender is answered as the box appears rather than then.
// ReplyMessage answers the message from another thread that is being handled
// now, the innermost WM_COPYDATA.
static LRESULT CALLBACK answerWhenBoxOpens(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && isBox((HWND)wParam) && InSendMessage()) {
        ReplyMessage(SHELL_ANSWER_BOX_OPENED);
    }
    return CallNextHookEx(boxWatch, code, wParam, lParam);
}

// A second instance hands over a text to broadcast. Its data comes from
// another process: the size and the terminating zero are checked before the
// text is used. Inside a box (the box's own loop delivers this message) a
// command would run under a question the user has not answered yet, so the
// text is turned away.
static LRESULT onCopyData(const COPYDATASTRUCT* data)
{
    if (!data || data->dwData != SHELL_COPYDATA_BROADCAST || !data->lpData || data->cbData == 0 ||
        data->cbData > SHELL_BROADCAST_SIZE || !memchr(data->lpData, 0, data->cbData)) {
        shellLog("WM_COPYDATA refused");
        return SHELL_ANSWER_REFUSED;
    }
    char text[SHELL_BROADCAST_SIZE];
    memcpy(text, data->lpData, data->cbData);
    if (boxIsOpen()) {
        shellLog("WM_COPYDATA busy %s", text);
        return SHELL_ANSWER_BUSY;
    }
    shellLog("WM_COPYDATA %s", text);
    // Nested handovers (from a menu's loop, say) share the outermost watch.
    bool watching = boxWatch == NULL;
    if (watching) {
        boxWatch = SetWindowsHookExA(WH_CBT, answerWhenBoxOpens, NULL, GetCurrentThreadId());
    }
    shellBroadcast(text);
    if (watching && boxWatch) {
        UnhookWindowsHookEx(boxWatch);
        boxWatch = NULL;
    }
    return SHELL_ANSWER_DONE;
}

// The program ends its message loop and stops the plugin while this window
// still exists, so the plugin can still unregister.
static LRESULT onClose()
{
    shellLog("WM_CLOSE");
    PostQuitMessage(0);
    return 0;
}

static LRESULT CALLBACK shellWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case HOST_MSG_REGISTER:
        return onRegister((HWND)wParam, (const UINT*)lParam);
    case HOST_MSG_UNREGISTER:
        return onUnregister((HWND)wParam, (const UINT*)lParam);
    case HOST_MSG_HIDE_MENU:
        return onHideMenu();
    case WM_COPYDATA:
        return onCopyData((const COPYDATASTRUCT*)lParam);
    case WM_HOTKEY:
        shellOnHotKey(wParam);
        return 0;
    case WM_CLOSE:
        return onClose();
    case WM_DESTROY:
        if (window == shellWindow) {
            shellWindow = NULL;
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND shellInit(HINSTANCE instance)
{
    if (shellWindow && IsWindow(shellWindow)) {
        return shellWindow;
    }
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof(windowClass));
    windowClass.lpfnWndProc = shellWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = SHELL_WINDOW_CLASS;
    if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return NULL;
    }
    shellInstance = instance;
    // A hidden top-level window rather than a message-only one, so that
    // FindWindowA of a second instance can find it.
    shellWindow = CreateWindowExA(WS_EX_TOOLWINDOW, SHELL_WINDOW_CLASS, "BBStandin", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                                  instance, NULL);
    return shellWindow;
}

void shellShutdown()
{
    shellDestroySlit();
    shellUnbindKeys();
    if (shellWindow) {
        DestroyWindow(shellWindow);
        shellWindow = NULL;
    }
    UnregisterClassA(SHELL_WINDOW_CLASS, shellInstance);
    registrationCount = 0;
    stickyCount = 0;
}

void shellSendToRegistered(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A receiver may register or unregister while it handles the message, so
    // the targets are taken first and each is checked again before its turn.
    HWND targets[SHELL_MAX_REGISTRATIONS];
    int targetCount = 0;
    for (int i = 0; i < registrationCount; i++) {
        if (registrations[i].message == message) {
            targets[targetCount++] = registrations[i].window;
        }
    }
    for (int i = 0; i < targetCount; i++) {
        if (findRegistration(targets[i], message) >= 0 && IsWindow(targets[i])) {
            SendMessageA(targets[i], message, wParam, lParam);
        }
    }
}

void shellBroadcast(const char* text)
{
    if (!text) {
        return;
    }
    size_t length = strnlen(text, SHELL_BROADCAST_SIZE);
    if (length >= SHELL_BROADCAST_SIZE) {
        shellLog("Broadcast refused: too long");
        return;
    }
    // The text may live in a menu that a receiver rebuilds while handling the
    // broadcast; a copy stays the same for every receiver.
    char copy[SHELL_BROADCAST_SIZE];
    memcpy(copy, text, length + 1);
    shellSendToRegistered(HOST_MSG_BROADCAST, 0, (LPARAM)copy);
}

bool shellIsRegistered(HWND window, UINT message)
{
    return findRegistration(window, message) >= 0;
}

HWND GetBBWnd()
{
    shellLog("GetBBWnd");
    return shellWindow;
}

static int findSticky(HWND window)
{
    for (int i = 0; i < stickyCount; i++) {
        if (stickyWindows[i] == window) {
            return i;
        }
    }
    return -1;
}

bool MakeSticky(HWND window)
{
    shellLog("MakeSticky");
    if (!window) {
        return false;
    }
    if (findSticky(window) >= 0) {
        return true;
    }
    if (stickyCount == SHELL_MAX_STICKY) {
        return false;
    }
    stickyWindows[stickyCount++] = window;
    return true;
}

void RemoveSticky(HWND window)
{
    shellLog("RemoveSticky");
    int index = findSticky(window);
    if (index < 0) {
        return;
    }
    stickyWindows[index] = stickyWindows[stickyCount - 1];
    stickyCount--;
}

bool shellIsSticky(HWND window)
{
    return window && findSticky(window) >= 0;
}
