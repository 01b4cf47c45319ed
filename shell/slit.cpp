/*
 * Holds plugin windows as children of one topmost tool window and stacks them in a column at the
 * primary monitor's right edge. The window procedure turns SLIT_MSG_ADD, SLIT_MSG_REMOVE and
 * SLIT_MSG_UPDATE into takeIn, letGo and layoutSlit, which share slitWnd and the ordered held
 * array with its heldCount. Each layout, shellSlitCount and shellSlitWindow first drop handles
 * whose windows no longer exist. shellCreateSlit must run before any message can arrive, and
 * shellDestroySlit hands every live held window back as a popup before destroying the slit.
 */
#include "shell/slit.h"

#include "host/blackbox.h"
#include "shell/standin.h"
#include "shell/style.h"

#define SLIT_CLASS "StandinSlit"

// Null until shellCreateSlit succeeds and again after shellDestroySlit.
static HWND slitWnd;
// Entries 0 to heldCount-1 in column order from the top; takeIn never adds a handle twice.
static HWND held[SLIT_MAX_WINDOWS];
static int heldCount;

// Slate blue, unlike any of the six style items.
static const ShellStyle slitLook = {STYLE_FILL_VERTICAL, RGB(70, 80, 100), RGB(35, 40, 52), RGB(150, 165, 190), 1, {}};

static int findHeld(HWND window)
{
    for (int i = 0; i < heldCount; ++i)
        if (held[i] == window)
            return i;
    return -1;
}

static void dropHeld(int index)
{
    for (int i = index + 1; i < heldCount; ++i)
        held[i - 1] = held[i];
    --heldCount;
}

// A plugin may destroy its window without telling the slit first.
static void forgetDestroyed()
{
    // Walks from the end so that removing an entry never skips the one shifted into its place.
    for (int i = heldCount - 1; i >= 0; --i)
        if (!IsWindow(held[i]))
            dropHeld(i);
}

static SIZE windowSize(HWND window)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(window, &r);
    SIZE size = {r.right - r.left, r.bottom - r.top};
    return size;
}

// Stacks the held windows top-down, each centred in the column, and fits the
// slit around them, keeping it against the primary monitor's right edge.
static void layoutSlit()
{
    forgetDestroyed();
    // The column takes the widest held window's width; the first window replaces SLIT_EMPTY_SIZE
    // even when narrower, so 16 applies only to an empty slit.
    int inner = SLIT_EMPTY_SIZE;
    int height = SLIT_MARGIN;
    for (int i = 0; i < heldCount; ++i) {
        SIZE size = windowSize(held[i]);
        if (i == 0 || size.cx > inner)
            inner = size.cx;
        height += size.cy + SLIT_MARGIN;
    }
    if (heldCount == 0)
        height += SLIT_EMPTY_SIZE + SLIT_MARGIN;
    // Example: windows 40x20 and 30x10 give inner 40, height 4+24+14 = 42 and width 48; the second
    // sits at x 4+(40-30)/2 = 9, y 28. An empty slit is 24 by 24.
    int width = inner + 2 * SLIT_MARGIN;
    int top = SLIT_MARGIN;
    for (int i = 0; i < heldCount; ++i) {
        SIZE size = windowSize(held[i]);
        SetWindowPos(held[i], NULL, SLIT_MARGIN + (inner - size.cx) / 2, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        top += size.cy + SLIT_MARGIN;
    }
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    SetWindowPos(slitWnd, NULL, screenWidth - width, (screenHeight - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(slitWnd, NULL, TRUE);
}

static bool acceptable(HWND window)
{
    // IsChild(window, slitWnd) is true when the slit lies inside window; taking such an ancestor
    // in would make it a child of its own descendant.
    return window && IsWindow(window) && window != slitWnd && !IsChild(window, slitWnd);
}

// The held list changes before the window calls: SetParent and SetWindowPos
// deliver messages to the plugin, which may send the slit SLIT_MSG_UPDATE.
static void takeIn(HWND window)
{
    if (!acceptable(window) || findHeld(window) >= 0 || heldCount >= SLIT_MAX_WINDOWS)
        return;
    held[heldCount++] = window;
    LONG style = GetWindowLongA(window, GWL_STYLE);
    // WS_CHILD replaces WS_POPUP before SetParent, so the window becomes a child placed in the
    // slit's client coordinates.
    SetWindowLongA(window, GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD);
    SetParent(window, slitWnd);
    layoutSlit();
}

static void giveBack(HWND window)
{
    RECT onScreen;
    GetWindowRect(window, &onScreen);
    SetParent(window, NULL);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    // SWP_FRAMECHANGED in the move below makes the changed style take effect.
    SetWindowLongA(window, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
    // Where it was seen in the slit, now in screen coordinates.
    SetWindowPos(window, NULL, onScreen.left, onScreen.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

static void letGo(HWND window)
{
    int index = window ? findHeld(window) : -1;
    if (index < 0)
        return;
    // As in takeIn, the list changes before the window calls, so an SLIT_MSG_UPDATE sent during
    // giveBack lays out without this window; a window already destroyed is only dropped.
    dropHeld(index);
    if (IsWindow(window))
        giveBack(window);
    layoutSlit();
}

static void paintSlit(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    // Fills the whole client area, which is why WM_ERASEBKGND below erases nothing.
    paintStyle(dc, r, slitLook, true);
    EndPaint(window, &ps);
}

static LRESULT CALLBACK slitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SLIT_MSG_ADD:
        shellLog("SLIT_MSG_ADD %lu 0x%lX", (unsigned long)wParam, (unsigned long)lParam);
        takeIn((HWND)lParam);
        return 0;
    case SLIT_MSG_REMOVE:
        shellLog("SLIT_MSG_REMOVE %lu 0x%lX", (unsigned long)wParam, (unsigned long)lParam);
        letGo((HWND)lParam);
        return 0;
    case SLIT_MSG_UPDATE:
        shellLog("SLIT_MSG_UPDATE %lu 0x%lX", (unsigned long)wParam, (unsigned long)lParam);
        layoutSlit();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paintSlit(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static bool registerSlitClass(HINSTANCE instance)
{
    WNDCLASSEXA wc;
    wc.cbSize = sizeof(wc);
    // A class still registered from an earlier create is reused, so creating the slit again after
    // shellDestroySlit works.
    if (GetClassInfoExA(instance, SLIT_CLASS, &wc))
        return true;
    ZeroMemory(&wc, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = slitWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = SLIT_CLASS;
    return RegisterClassExA(&wc) != 0;
}

HWND shellCreateSlit()
{
    if (slitWnd)
        return slitWnd;
    HINSTANCE instance = GetModuleHandleA(NULL);
    if (!registerSlitClass(instance))
        return NULL;
    // Created at zero size; layoutSlit gives it its real size and place. WS_CLIPCHILDREN keeps its
    // painting off the held windows.
    slitWnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, SLIT_CLASS, "Slit", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0,
                              0, NULL, NULL, instance, NULL);
    if (!slitWnd)
        return NULL;
    heldCount = 0;
    layoutSlit();
    ShowWindow(slitWnd, SW_SHOWNOACTIVATE);
    return slitWnd;
}

HWND shellSlitWnd()
{
    return slitWnd;
}

// Children die with their parent; the plugins' windows must outlive the slit.
void shellDestroySlit()
{
    if (!slitWnd)
        return;
    while (heldCount > 0) {
        HWND window = held[--heldCount];
        if (IsWindow(window))
            giveBack(window);
    }
    DestroyWindow(slitWnd);
    slitWnd = NULL;
}

int shellSlitCount()
{
    // Dead windows are dropped first, so the count matches the indices shellSlitWindow accepts.
    forgetDestroyed();
    return heldCount;
}

HWND shellSlitWindow(int index)
{
    forgetDestroyed();
    return index >= 0 && index < heldCount ? held[index] : NULL;
}
