// The open menus: one popup window per menu of the open chain, placed beside
// its parent, opened, refreshed in place and closed; and what the mouse and
// the keyboard do to them.
//
// Menus are not modal: the root holds the mouse capture, so that a click
// anywhere in this thread (on a plugin's window too) reaches it and one
// outside the menus closes them. An edit box takes the mouse back for its own
// clicks; then another window of this process becoming active closes the
// menus. Every mouse message is read in screen coordinates and handed to the
// menu under the pointer, whichever window received it.
#include "shell/menuwindow.h"
#include "shell/menu.h"
#include "shell/menuedit.h"
#include "shell/menupaint.h"
#include "shell/standin.h"

#include <string.h>
#include <windowsx.h>

#define MENU_WINDOW_CLASS "JotletStandinMenu"
#define MENU_WINDOW_STYLE (WS_POPUP | WS_BORDER)
#define MENU_WINDOW_EXSTYLE (WS_EX_TOPMOST | WS_EX_TOOLWINDOW)

// What the open windows draw: a copy of the tree, so the plugin may free its
// own at once (it does, right before every rebuild).
static MenuCopy displayed;
static MenuLevel levels[MENU_MAX_LEVELS];
static int levelCount;
static POINT rootOrigin;
// The window that was active before the menu took the keyboard.
static HWND activeBefore;
// A release acts only after a press on a menu, not after a press elsewhere
// that opened the menu.
static bool pressedInside;

static LRESULT CALLBACK menuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

int menuLevelCount()
{
    return levelCount;
}

MenuLevel* menuLevel(int level)
{
    return level >= 0 && level < levelCount ? &levels[level] : NULL;
}

int menuLevelOfWindow(HWND window)
{
    for (int i = 0; window && i < levelCount; i++) {
        if (levels[i].window == window) {
            return i;
        }
    }
    return -1;
}

int menuLevelOfId(const char* id)
{
    for (int i = 0; id && i < levelCount; i++) {
        if (strcmp(levels[i].page->id, id) == 0) {
            return i;
        }
    }
    return -1;
}

static void redrawLevel(int level)
{
    if (level >= 0 && level < levelCount) {
        InvalidateRect(levels[level].window, NULL, FALSE);
    }
}

static RECT workAreaAt(POINT point)
{
    MONITORINFO info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        return info.rcWork;
    }
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return screen;
}

// The root opens at the pointer, a submenu beside its entry; either is kept
// on the monitor, a submenu by going to the parent's other side.
static void placeLevel(int level)
{
    MenuLevel* open = &levels[level];
    SIZE client = menuPageSize(open->page);
    RECT frame = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, MENU_WINDOW_STYLE, FALSE, MENU_WINDOW_EXSTYLE);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    POINT at = rootOrigin;
    RECT parent = {0, 0, 0, 0};
    if (level > 0) {
        const MenuLevel* above = &levels[level - 1];
        GetWindowRect(above->window, &parent);
        at.x = parent.right - 2;
        at.y = parent.top + menuItemTop(above->page, above->openItem) - menuTitleHeight();
    }
    RECT work = workAreaAt(at);
    if (at.x + width > work.right) {
        at.x = level > 0 ? parent.left - width + 2 : work.right - width;
    }
    if (at.y + height > work.bottom) {
        at.y = work.bottom - height;
    }
    at.x = at.x < work.left ? work.left : at.x;
    at.y = at.y < work.top ? work.top : at.y;
    SetWindowPos(open->window, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE);
}

static bool registerMenuClass()
{
    static bool registered;
    if (registered) {
        return true;
    }
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof(windowClass));
    windowClass.lpfnWndProc = menuWndProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.lpszClassName = MENU_WINDOW_CLASS;
    registered = RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

static bool openLevel(const Menu* page)
{
    if (levelCount == MENU_MAX_LEVELS || !registerMenuClass()) {
        return false;
    }
    HWND window = CreateWindowExA(MENU_WINDOW_EXSTYLE, MENU_WINDOW_CLASS, page->title, MENU_WINDOW_STYLE, 0, 0, 0, 0,
                                  NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (!window) {
        return false;
    }
    MenuLevel* open = &levels[levelCount++];
    open->window = window;
    open->page = page;
    open->hotItem = -1;
    open->openItem = -1;
    placeLevel(levelCount - 1);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return true;
}

// The levels leave the chain before their windows go, so that the messages
// a destroy sends (activation, capture) find nothing left to close.
static void closeLevelsFrom(int level)
{
    if (level >= levelCount) {
        return;
    }
    if (menuEditLevel() >= level) {
        menuEndEdit(level > 0);
    }
    HWND doomed[MENU_MAX_LEVELS];
    int count = 0;
    for (int i = levelCount - 1; i >= level; i--) {
        doomed[count++] = levels[i].window;
    }
    levelCount = level;
    if (level > 0) {
        levels[level - 1].openItem = -1;
        redrawLevel(level - 1);
    }
    for (int i = 0; i < count; i++) {
        DestroyWindow(doomed[i]);
    }
}

void menuCloseAll()
{
    if (levelCount == 0) {
        return;
    }
    bool hadKeyboard = menuLevelOfWindow(GetActiveWindow()) >= 0;
    HWND restore = activeBefore;
    activeBefore = NULL;
    pressedInside = false;
    menuEndEdit(false);
    if (GetCapture() == levels[0].window) {
        ReleaseCapture();
    }
    closeLevelsFrom(0);
    // Closed by a key or a click on the menu: the keyboard goes back where
    // it was. Closed because another window became active: it stays there.
    if (hadKeyboard && restore && IsWindow(restore) && IsWindowVisible(restore)) {
        SetForegroundWindow(restore);
    }
}

void shellHideMenus()
{
    menuCloseAll();
}

static bool isSelectable(const Menu* page, int item)
{
    return item >= 0 && item < page->itemCount && page->items[item].kind != MENU_ITEM_SEPARATOR;
}

static void openSubmenu(int level, int item, bool highlightFirst)
{
    closeLevelsFrom(level + 1);
    MenuLevel* open = &levels[level];
    const Menu* child = open->page->items[item].submenu;
    if (!child) {
        return;
    }
    open->hotItem = item;
    open->openItem = item;
    redrawLevel(level);
    if (!openLevel(child)) {
        open->openItem = -1;
        return;
    }
    for (int i = 0; highlightFirst && i < child->itemCount; i++) {
        if (isSelectable(child, i)) {
            levels[level + 1].hotItem = i;
            break;
        }
    }
}

// ---- the mouse and the keyboard ----

static void hoverItem(int level, int item)
{
    MenuLevel* open = menuLevel(level);
    if (!isSelectable(open->page, item)) {
        return;
    }
    if (open->hotItem != item) {
        open->hotItem = item;
        redrawLevel(level);
    }
    MenuLevel* below = menuLevel(level + 1);
    if (below && below->hotItem >= 0) {
        below->hotItem = -1;
        redrawLevel(level + 1);
    }
    if (open->openItem == item) {
        return;
    }
    closeLevelsFrom(level + 1);
    if (open->page->items[item].kind == MENU_ITEM_SUBMENU) {
        openSubmenu(level, item, false);
    }
}

static void pickCommand(const char* command, bool keepOpen)
{
    // The text lives in the displayed copy, which a refresh during the
    // broadcast rewrites. The menu closes first, as a person expects, so a
    // refresh that the command causes finds nothing open.
    char text[MENU_COMMAND_SIZE];
    menuCopyText(text, sizeof(text), command);
    if (!keepOpen) {
        menuCloseAll();
    }
    shellBroadcast(text);
}

static void activateItem(int level, int item, bool keepOpen)
{
    MenuLevel* open = menuLevel(level);
    if (!open || !isSelectable(open->page, item)) {
        return;
    }
    const MenuItem* entry = &open->page->items[item];
    switch (entry->kind) {
    case MENU_ITEM_COMMAND:
        pickCommand(entry->command, keepOpen);
        return;
    case MENU_ITEM_INT:
    case MENU_ITEM_STRING:
        menuBeginEdit(level, item);
        return;
    case MENU_ITEM_SUBMENU:
        if (open->openItem != item) {
            openSubmenu(level, item, false);
        }
        return;
    default:
        return;
    }
}

// The deepest menu under the point; a submenu lies above its parent.
static int levelAtPoint(POINT point)
{
    for (int i = menuLevelCount() - 1; i >= 0; i--) {
        RECT frame;
        if (GetWindowRect(menuLevel(i)->window, &frame) && PtInRect(&frame, point)) {
            return i;
        }
    }
    return -1;
}

static LRESULT onMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window, &point);
    int level = levelAtPoint(point);
    int item = -1;
    if (level >= 0) {
        POINT local = point;
        ScreenToClient(menuLevel(level)->window, &local);
        item = menuItemAt(menuLevel(level)->page, local.y);
    }
    if (message == WM_MOUSEMOVE) {
        if (level >= 0 && menuEditLevel() < 0) {
            hoverItem(level, item);
        }
        return 0;
    }
    if (message != WM_LBUTTONUP) {
        if (level < 0) {
            menuCloseAll();
            return 0;
        }
        pressedInside = true;
        if (menuEditLevel() >= 0 && !menuIsEditingItem(level, item)) {
            menuEndEdit(true);
        }
        return 0;
    }
    if (level >= 0 && pressedInside) {
        pressedInside = false;
        activateItem(level, item, (wParam & MK_CONTROL) != 0);
    }
    return 0;
}

// Keys act on the deepest menu that has a highlighted entry: a submenu
// opened by the mouse leaves the keyboard on its parent.
static int keyLevel()
{
    for (int i = menuLevelCount() - 1; i > 0; i--) {
        if (menuLevel(i)->hotItem >= 0) {
            return i;
        }
    }
    return 0;
}

static void moveHot(int level, int step)
{
    MenuLevel* open = menuLevel(level);
    int count = open->page->itemCount;
    int item = open->hotItem >= 0 ? open->hotItem : (step > 0 ? -1 : count);
    for (int tries = 0; tries < count; tries++) {
        item = (item + step + count) % count;
        if (isSelectable(open->page, item)) {
            open->hotItem = item;
            if (open->openItem >= 0 && open->openItem != item) {
                closeLevelsFrom(level + 1);
            }
            redrawLevel(level);
            return;
        }
    }
}

static void enterHot(int level, bool keepOpen)
{
    MenuLevel* open = menuLevel(level);
    int item = open->hotItem;
    if (!isSelectable(open->page, item)) {
        return;
    }
    if (open->page->items[item].kind == MENU_ITEM_SUBMENU) {
        openSubmenu(level, item, true);
        return;
    }
    activateItem(level, item, keepOpen);
}

static LRESULT onKey(WPARAM key)
{
    if (menuLevelCount() == 0) {
        return 0;
    }
    int level = keyLevel();
    MenuLevel* open = menuLevel(level);
    switch (key) {
    case VK_ESCAPE:
        menuCloseAll();
        return 0;
    case VK_UP:
        moveHot(level, -1);
        return 0;
    case VK_DOWN:
        moveHot(level, 1);
        return 0;
    case VK_RIGHT:
        if (isSelectable(open->page, open->hotItem) && open->page->items[open->hotItem].kind == MENU_ITEM_SUBMENU) {
            openSubmenu(level, open->hotItem, true);
        }
        return 0;
    case VK_LEFT:
        closeLevelsFrom(level > 0 ? level : 1);
        return 0;
    case VK_RETURN:
        enterHot(level, GetKeyState(VK_CONTROL) < 0);
        return 0;
    }
    return 0;
}

// While an edit box has the mouse, a click elsewhere shows only as another
// window of this process becoming active. Otherwise the capture reports every
// click, and activation alone closes nothing: the window system also moves it
// by itself when programs sharing the display come and go.
static LRESULT onActivate(HWND window, WPARAM wParam, LPARAM lParam)
{
    HWND next = (HWND)lParam;
    DWORD process = 0;
    if (next) {
        GetWindowThreadProcessId(next, &process);
    }
    if (LOWORD(wParam) == WA_INACTIVE && menuEditLevel() >= 0 && menuLevelOfWindow(window) >= 0 &&
        menuLevelOfWindow(next) < 0 && process == GetCurrentProcessId()) {
        menuCloseAll();
    }
    return 0;
}

// ---- the window procedure ----

static void drawWindow(HDC dc, HWND window)
{
    const MenuLevel* open = menuLevel(menuLevelOfWindow(window));
    if (!open) {
        return;
    }
    RECT client;
    GetClientRect(window, &client);
    int edited = menuEditLevel() == menuLevelOfWindow(window) ? menuEditItem() : -1;
    menuDrawPage(dc, open->page, &client, open->hotItem, open->openItem, edited);
}

static LRESULT onPaint(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    drawWindow(dc, window);
    EndPaint(window, &paint);
    return 0;
}

static LRESULT CALLBACK menuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        return onPaint(window);
    case WM_PRINTCLIENT:
        drawWindow((HDC)wParam, window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
        return onMouse(window, message, wParam, lParam);
    case WM_KEYDOWN:
        return onKey(wParam);
    case WM_ACTIVATE:
        return onActivate(window, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- opening and refreshing ----

static bool foregroundIsOurs()
{
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) {
        GetWindowThreadProcessId(foreground, &process);
    }
    return !foreground || process == GetCurrentProcessId();
}

bool menuWindowsPopup(const Menu* root)
{
    menuCloseAll();
    menuCopyTree(root, &displayed);
    HWND before = GetActiveWindow();
    GetCursorPos(&rootOrigin);
    if (!openLevel(&displayed.pages[0])) {
        return false;
    }
    activeBefore = before;
    // The keyboard comes along only when this program is in the foreground:
    // a menu popped up from the background must not take it from the
    // program the user works in, as Windows itself refuses that.
    if (foregroundIsOurs()) {
        SetForegroundWindow(levels[0].window);
        SetFocus(levels[0].window);
    }
    SetCapture(levels[0].window);
    return true;
}

static int findSubmenuItem(const Menu* page, const char* id)
{
    for (int i = 0; i < page->itemCount; i++) {
        const Menu* child = page->items[i].submenu;
        if (page->items[i].kind == MENU_ITEM_SUBMENU && child && strcmp(child->id, id) == 0) {
            return i;
        }
    }
    return -1;
}

// The open windows stay; each takes the menu of the new tree that has its
// identifier and hangs under the same parent. Submenus that have no such
// menu any more close.
bool menuWindowsRefresh(const Menu* root)
{
    if (levelCount == 0 || strcmp(levels[0].page->id, root->id) != 0) {
        return false;
    }
    char ids[MENU_MAX_LEVELS][MENU_ID_SIZE];
    for (int i = 0; i < levelCount; i++) {
        menuCopyText(ids[i], sizeof(ids[i]), levels[i].page->id);
    }
    menuCopyTree(root, &displayed);
    levels[0].page = &displayed.pages[0];
    int kept = 1;
    while (kept < levelCount) {
        const Menu* parent = levels[kept - 1].page;
        int item = findSubmenuItem(parent, ids[kept]);
        if (item < 0) {
            break;
        }
        levels[kept - 1].openItem = item;
        levels[kept].page = parent->items[item].submenu;
        kept++;
    }
    closeLevelsFrom(kept);
    for (int i = 0; i < levelCount; i++) {
        if (!isSelectable(levels[i].page, levels[i].hotItem)) {
            levels[i].hotItem = -1;
        }
        placeLevel(i);
        redrawLevel(i);
    }
    menuFollowEdit();
    return true;
}
