// The stand-in shell's menus, built directly with the shell functions and used
// through their windows as a person would: what a tree shows, when it opens,
// how an open menu follows a rebuild, and what each pick broadcasts.
#include <gtest/gtest.h>

#include "support/harness.h"
#include "shell/menu.h"
#include "shell/menuedit.h"
#include "shell/menutree.h"
#include "shell/standin.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// ---- a tree described as data: what a test builds and then expects to see ----

struct WantedItem {
    // The kind picks the shell function buildTree calls: "command", "int", "string", "separator"
    // or "submenu". Any other kind leaves buildTree with no item and makes it return null. Fields
    // a kind does not use stay zero or empty, because expectedMenuLines prints every field for
    // every entry, just as the snapshot does.
    const char* kind; // as the snapshot names it
    const char* title;
    const char* command;
    bool checked;
    int value;
    int minimum;
    int maximum;
    const char* text;
    // Empty for every kind except "submenu", where it must equal the id of a menu in the same
    // tree.
    const char* child; // identifier of a submenu's menu
};

// One menu of a tree. The id is what MakeNamedMenu receives and what the shell functions look a
// menu up by; the title is shown in the menu line of the snapshot.
struct WantedMenu {
    const char* id;
    const char* title;
    std::vector<WantedItem> items;
};

// The root must come first because buildTree returns menus[0] and expectedSnapshot starts at
// tree[0]. The order of the other menus does not change the expected snapshot, which follows
// submenu entries instead.
typedef std::vector<WantedMenu> WantedTree; // the root first

// Shaped like the note's own menu: submenus two deep, every kind of entry.
WantedTree sampleTree()
{
    // Each call builds a fresh value, so a test can edit its copy through wantedItem without
    // affecting other tests. It has four menus: Main leads to Configuration and Format, and Format
    // leads to Font. Every entry title is unique in the tree, and wantedItem depends on that.
    return {
        {"JTL_Main",
         "Jotlet",
         {{"submenu", "Configuration", "", false, 0, 0, 0, "", "JTL_Config"},
          {"submenu", "Format", "", false, 0, 0, 0, "", "JTL_Format"},
          {"command", "About", "@JotletAbout", false, 0, 0, 0, "", ""}}},
        {"JTL_Config",
         "Configuration",
         {{"int", "Width Size", "@JotletWidthSize", false, 120, 10, 1280, "", ""},
          {"separator", "", "", false, 0, 0, 0, "", ""},
          {"command", "Always on Top", "@JotletOnTop", false, 0, 0, 0, "", ""},
          {"command", "Auto Hide", "@JotletAutoHide", true, 0, 0, 0, "", ""},
          {"int", "Alpha Value", "@JotletAlphaValue", false, 200, 0, 255, "", ""}}},
        {"JTL_Format",
         "Format",
         {{"command", "Word Wrap", "@JotletWordWrap", true, 0, 0, 0, "", ""},
          {"submenu", "Font", "", false, 0, 0, 0, "", "JTL_Font"},
          {"command", "Back Color", "@JotletBackColor", false, 0, 0, 0, "", ""}}},
        {"JTL_Font",
         "Font",
         {{"int", "Font Size", "@JotletFontSize", false, 12, 1, 64, "", ""},
          {"string", "Font Face", "@JotletFontFace", false, 0, 0, 0, "Tahoma", ""},
          {"command", "Browse...", "@JotletSetFont", false, 0, 0, 0, "", ""}}},
    };
}

// Returns the first entry with this title, searching the menus in vector order. The pointer points
// into the caller's tree, so writing through it changes that tree. Callers dereference it without
// checking, so the title must exist.
WantedItem* wantedItem(WantedTree& tree, const char* title)
{
    for (WantedMenu& menu : tree) {
        for (WantedItem& item : menu.items) {
            if (strcmp(item.title, title) == 0) {
                return &item;
            }
        }
    }
    return nullptr;
}

// Made the way the note makes its menu: every menu first, children attached
// to their parents in entry order; returns the root, null when any call failed.
Menu* buildTree(const WantedTree& tree, bool popup)
{
    // Kept parallel to tree, so menus[c] is the menu built from tree[c] when a submenu entry names
    // tree[c].id.
    std::vector<Menu*> menus;
    for (const WantedMenu& wanted : tree) {
        // Every menu is created before any entry. This lets a submenu entry point at a menu later
        // in the vector; for example, Main's Configuration entry points at JTL_Config, which is
        // index 1.
        Menu* menu = MakeNamedMenu(wanted.title, wanted.id, popup);
        if (!menu) {
            return nullptr;
        }
        menus.push_back(menu);
    }
    for (size_t m = 0; m < tree.size(); m++) {
        for (const WantedItem& item : tree[m].items) {
            std::string kind = item.kind;
            MenuItem* made = nullptr;
            if (kind == "command") {
                made = MakeMenuItem(menus[m], item.title, item.command, item.checked);
            } else if (kind == "int") {
                made = MakeMenuItemInt(menus[m], item.title, item.command, item.value, item.minimum, item.maximum);
            } else if (kind == "string") {
                made = MakeMenuItemString(menus[m], item.title, item.command, item.text);
            } else if (kind == "separator") {
                // A separator is a NOP entry with no title, and the snapshot names it "separator"
                // with all its fields empty.
                made = MakeMenuNOP(menus[m], nullptr);
            } else if (kind == "submenu") {
                // Looks up the child by id among all menus. If no id matches, made stays null and
                // the whole build fails.
                for (size_t c = 0; c < tree.size(); c++) {
                    if (strcmp(tree[c].id, item.child) == 0) {
                        made = MakeSubmenu(menus[m], menus[c], item.title);
                    }
                }
            }
            // A refused entry stops the build at once. This happens, for example, when a menu
            // already holds MENU_MAX_ITEMS entries or a submenu would get a second parent.
            if (!made) {
                return nullptr;
            }
        }
    }
    // The root owns the tree: DelMenu on it frees all four menus of the sample, as
    // DelMenuFreesTheWholeTreeOnce checks.
    return menus[0];
}

// The snapshot lines of one menu as its description says they must read.
std::string expectedMenuLines(const WantedMenu& menu)
{
    char line[1024];
    // One tab-separated line per menu with its id, its title and its entry count, for example
    // "menu\tJTL_Format\tFormat\t3\n".
    snprintf(line, sizeof(line), "menu\t%s\t%s\t%d\n", menu.id, menu.title, (int)menu.items.size());
    std::string text = line;
    for (size_t i = 0; i < menu.items.size(); i++) {
        const WantedItem& item = menu.items[i];
        // Eleven fields per entry: menu id, index, kind, title, command, checked as 1 or 0, value,
        // minimum, maximum, text and child. For Width Size this gives
        // "item\tJTL_Config\t0\tint\tWidth Size\t@JotletWidthSize\t0\t120\t10\t1280\t\t\n". The
        // empty text and child leave two tabs before the newline.
        snprintf(line, sizeof(line), "item\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", menu.id, (int)i, item.kind,
                 item.title, item.command, item.checked ? 1 : 0, item.value, item.minimum, item.maximum, item.text,
                 item.child);
        text += line;
    }
    return text;
}

// Returns the first menu with this id, or null when no menu has it.
const WantedMenu* wantedMenu(const WantedTree& tree, const char* id)
{
    for (const WantedMenu& menu : tree) {
        if (strcmp(menu.id, id) == 0) {
            return &menu;
        }
    }
    return nullptr;
}

// Tree order: a menu, then each of its submenus with theirs.
void appendTreeLines(const WantedTree& tree, const WantedMenu& menu, std::string* out)
{
    *out += expectedMenuLines(menu);
    for (const WantedItem& item : menu.items) {
        if (strcmp(item.kind, "submenu") == 0) {
            // The result is dereferenced without a check, so every submenu entry's child must name
            // a menu of the tree.
            appendTreeLines(tree, *wantedMenu(tree, item.child), out);
        }
    }
}

// Walks depth-first from the root, so the sample reads Main, Configuration, Format, Font. A menu
// that no submenu entry reaches is left out.
std::string expectedSnapshot(const WantedTree& tree)
{
    std::string text;
    appendTreeLines(tree, tree[0], &text);
    return text;
}

std::string snapshot()
{
    // A single static buffer, reused by every call. The result is copied into the returned string,
    // so earlier results stay intact. A negative return becomes "<too long>", so any comparison
    // fails visibly.
    static char buffer[32768];
    return shellMenuSnapshot(buffer, sizeof(buffer)) >= 0 ? buffer : "<too long>";
}

std::string openSnapshot(const char* id)
{
    static char buffer[8192];
    // Describes one menu, and only while it is open. Its text is compared against
    // expectedMenuLines of the matching WantedMenu, so it uses the same line format as the full
    // snapshot.
    return shellOpenMenuSnapshot(id, buffer, sizeof(buffer)) >= 0 ? buffer : "<not open>";
}

// ---- a plugin window that records the broadcasts it hears ----

#define RECORDER_CLASS "JotletMenuTestRecorder"

// Every broadcast text, in order of arrival. It is cleared in SetUp and before each case of the
// looping tests.
std::vector<std::string> heard;
// Runs inside the broadcast, as a plugin's command handler does.
void (*onHeard)(const std::string& text) = nullptr;

// Records each HOST_MSG_BROADCAST text, or "<null>" when lParam is null. It then calls onHeard
// with the text just recorded. The hook runs inside the shell's broadcast, which lets
// rebuildLikeThePlugin rebuild the menus before the pick returns. Other messages go to
// DefWindowProcA.
LRESULT CALLBACK recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == HOST_MSG_BROADCAST) {
        heard.push_back(lParam ? (const char*)lParam : "<null>");
        if (onHeard) {
            onHeard(heard.back());
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- pixels ----

// The number of pixels in the check-mark column of an entry's row that differ
// from the row's own background, drawn through WM_PRINTCLIENT.
int checkColumnInk(const char* menuId, const char* title)
{
    HWND window = shellMenuWindow(menuId);
    RECT row;
    RECT client;
    // Returns -1 when the menu is not open, the entry is not in it, or its client size cannot be
    // read. Tests therefore compare against 0 or require a value above 0.
    if (!window || !shellMenuItemRect(menuId, title, &row) || !GetClientRect(window, &client)) {
        return -1;
    }
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is sized to the client area, because the row rectangle from shellMenuItemRect is
    // in client coordinates.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // WM_PRINTCLIENT draws the menu into the memory DC. The count therefore does not depend on
    // what covers the window on screen.
    SendMessageA(window, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    // The background is sampled at the last column left of MENU_CHECK_COLUMN on the row's top
    // line, which the check mark is taken not to reach.
    COLORREF background = GetPixel(dc, MENU_CHECK_COLUMN - 1, row.top);
    int ink = 0;
    for (int y = row.top; y < row.bottom; y++) {
        for (int x = 0; x < MENU_CHECK_COLUMN; x++) {
            ink += GetPixel(dc, x, y) != background ? 1 : 0;
        }
    }
    // The original bitmap goes back into the DC before the bitmap is deleted, so the bitmap is no
    // longer selected when DeleteObject runs.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

// Programs that share the display (tests run side by side) may take the
// foreground at any moment; what this process's windows hold of the keyboard
// can only be checked while they have it.
bool foregroundIsOurs()
{
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    // True only when the foreground window belongs to this process. Focus and active-window checks
    // are skipped otherwise.
    return process == GetCurrentProcessId();
}

// ---- the fixture ----

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Hides any menus left open by an earlier test before anything else runs. liveAtStart is
        // the baseline that TearDown compares the live count with to detect leaks.
        ASSERT_TRUE(shellInit(GetModuleHandleA(NULL)) != NULL);
        shellHideMenus();
        heard.clear();
        onHeard = nullptr;
        liveAtStart = shellLiveMenuCount();
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof(windowClass));
        windowClass.lpfnWndProc = recorderProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = RECORDER_CLASS;
        // Every test registers the class again, so an already registered class counts as success.
        ASSERT_TRUE(RegisterClassA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
        recorder = CreateWindowExA(WS_EX_TOOLWINDOW, RECORDER_CLASS, "recorder", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                   GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(recorder != NULL);
        // The host reads a zero-terminated message list. This registers the recorder for
        // broadcasts only.
        static const UINT messages[] = {HOST_MSG_BROADCAST, 0};
        ASSERT_TRUE(SendMessageA(GetBBWnd(), HOST_MSG_REGISTER, (WPARAM)recorder, (LPARAM)messages));
        // Popup roots open at the pointer, and PopupOpensTopmostAtThePointerWithTheKeyboard
        // expects the frame's top-left to be exactly this point.
        ASSERT_TRUE(SetCursorPos(POINTER_X, POINTER_Y));
        // Clears the log, so shellLogFind sees only the calls made by this test.
        shellLogClear();
    }

    void TearDown() override
    {
        // Hides menus before freeing the root, so no open menu is left on a tree that is being
        // freed. The live count is then checked once every menu this fixture tracks has been
        // freed.
        shellHideMenus();
        onHeard = nullptr;
        if (root) {
            DelMenu(root);
            root = nullptr;
        }
        // A test that frees menus it made outside root must free all of them, or this check fails.
        EXPECT_EQ(liveAtStart, shellLiveMenuCount()) << "menus left allocated";
        if (recorder) {
            static const UINT messages[] = {HOST_MSG_BROADCAST, 0};
            // Unregisters with the same list used in SetUp before destroying the window, so the
            // host does not keep the handle.
            SendMessageA(GetBBWnd(), HOST_MSG_UNREGISTER, (WPARAM)recorder, (LPARAM)messages);
            DestroyWindow(recorder);
        }
        // Lets the destroyed windows and any posted messages be processed before the next test
        // starts.
        pumpMessages();
    }

    // Replaces the fixture's tree the way the note does: the old root goes
    // first, then the new tree is made and shown.
    bool show(const WantedTree& tree, bool popup)
    {
        // The old root is freed before the new tree is made, so new menus can reuse the freed pool
        // places. FreedTreeStaysUsableWhileItsMenuIsOpen depends on this.
        if (root) {
            DelMenu(root);
        }
        // When the build fails, root is left null and show returns false without calling ShowMenu.
        root = buildTree(tree, popup);
        if (!root) {
            return false;
        }
        // Returns ShowMenu's result. For a tree that is not a popup, this is false even though the
        // tree still becomes the one the snapshot describes and open menus are updated from it.
        bool shown = ShowMenu(root);
        pumpMessages();
        return shown;
    }

    // Opens the sample at the pointer with the Configuration submenu open.
    void openSampleWithConfig()
    {
        ASSERT_TRUE(show(sampleTree(), true));
        // Picking a submenu entry opens that submenu and reports true. Afterwards Main and
        // Configuration are the two open menus.
        ASSERT_TRUE(shellMenuPick("JTL_Main", "Configuration"));
        ASSERT_TRUE(shellMenuIsOpen("JTL_Config"));
    }

    // SetUp moves the cursor here, and a popup root opens with its top-left corner on this point.
    static constexpr int POINTER_X = 300;
    static constexpr int POINTER_Y = 200;
    int liveAtStart = 0;
    HWND recorder = NULL;
    // The tree that TearDown frees. A test that calls DelMenu on it itself sets it back to null.
    Menu* root = nullptr;
};

// ---- item texts, without a window ----

struct ParseCase {
    const char* text;
    bool valid;
    int value;
};

TEST(MenuText, ParsesDecimalIntegers)
{
    // Spaces around the number and a leading sign are accepted. Any other character, or no digits
    // at all, is refused. Values outside int saturate instead of failing, so "99999999999" gives
    // 2147483647. The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an
    // int literal before negation.
    static const ParseCase cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"0", true, 0},
        {"", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
        {"abc", false, 0},
        {"2147483647", true, 2147483647},
        {"99999999999", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"-99999999999", true, -2147483647 - 1},
    };
    for (const ParseCase& c : cases) {
        // Preset to a value no case expects, so a valid parse that failed to store would show up.
        int value = 12345;
        EXPECT_EQ(c.valid, menuParseInt(c.text, &value)) << "\"" << c.text << "\"";
        if (c.valid) {
            EXPECT_EQ(c.value, value) << "\"" << c.text << "\"";
        }
    }
}

TEST(MenuText, ClampsToTheRange)
{
    // Each row holds value, minimum, maximum and expected result. The last two rows give a minimum
    // above the maximum, and the bounds act as the range 0..10: 7 is kept and 12 becomes 10.
    static const int cases[][4] = {
        // value, minimum, maximum, result
        {5, 0, 10, 5},   {-1, 0, 10, 0},    {11, 0, 10, 10}, {0, 0, 0, 0},
        {20, 1, 10, 10}, {-5, -10, -1, -5}, {7, 10, 0, 7},   {12, 10, 0, 10},
    };
    // Each row of the two-dimensional array converts to a pointer to its four ints.
    for (const int* c : cases) {
        EXPECT_EQ(c[3], menuClamp(c[0], c[1], c[2])) << c[0] << " in " << c[1] << ".." << c[2];
    }
}

TEST(MenuText, LabelsShowValueAndText)
{
    MenuItem item;
    // Zeroed so the text and value not being tested are empty or zero.
    memset(&item, 0, sizeof(item));
    char label[MENU_LABEL_SIZE];
    // The same item is reused while only its kind changes. An int entry shows its value after the
    // title, a string entry shows its text, and a command shows the bare title.
    menuCopyText(item.title, sizeof(item.title), "Width Size");
    item.kind = MENU_ITEM_INT;
    item.value = 120;
    menuItemLabel(&item, label, sizeof(label));
    EXPECT_STREQ("Width Size: 120", label);
    item.kind = MENU_ITEM_STRING;
    menuCopyText(item.text, sizeof(item.text), "Tahoma");
    menuItemLabel(&item, label, sizeof(label));
    EXPECT_STREQ("Width Size: Tahoma", label);
    item.kind = MENU_ITEM_COMMAND;
    menuItemLabel(&item, label, sizeof(label));
    EXPECT_STREQ("Width Size", label);
}

TEST(MenuText, LongTextsAreCutToTheirBuffer)
{
    char small[8];
    // An 8-byte buffer holds seven characters plus the terminator. Copying seven returns true;
    // copying eight returns false and keeps the first seven.
    EXPECT_TRUE(menuCopyText(small, sizeof(small), "1234567"));
    EXPECT_STREQ("1234567", small);
    EXPECT_FALSE(menuCopyText(small, sizeof(small), "12345678"));
    EXPECT_STREQ("1234567", small);
    // A null source leaves an empty string and counts as a complete copy.
    EXPECT_TRUE(menuCopyText(small, sizeof(small), nullptr));
    EXPECT_STREQ("", small);
}

// ---- the tree and its snapshot ----

TEST_F(Menus, SnapshotDescribesTheTreeLastShown)
{
    WantedTree tree = sampleTree();
    // A non-popup tree opens nothing and ShowMenu reports false. The tree is still the last one
    // given, and the snapshot describes it.
    ASSERT_FALSE(show(tree, false)); // nothing open: shows nothing, but is the last tree given
    EXPECT_EQ(expectedSnapshot(tree), snapshot());
    // The documented line format, spelled out once.
    EXPECT_NE(std::string::npos,
              snapshot().find("item\tJTL_Config\t0\tint\tWidth Size\t@JotletWidthSize\t0\t120\t10\t1280\t\t\n"));
    EXPECT_NE(std::string::npos, snapshot().find("menu\tJTL_Format\tFormat\t3\n"));
    // A submenu entry has no command, shows all four numbers as zero, and names its menu's id only
    // in the last field.
    EXPECT_NE(std::string::npos, snapshot().find("item\tJTL_Format\t1\tsubmenu\tFont\t\t0\t0\t0\t0\t\tJTL_Font\n"));
}

TEST_F(Menus, SnapshotTooLongForTheBufferKeepsWholeMenus)
{
    WantedTree tree = sampleTree();
    ASSERT_FALSE(show(tree, false));
    std::string first = expectedMenuLines(tree[0]);
    // Room for Main's lines plus ten bytes, which is too little for Configuration's lines. Filling
    // with 'x' makes a missing terminator show up in the comparison.
    std::vector<char> buffer(first.size() + 10, 'x');
    // -1 reports the overflow, while the buffer still holds every menu that fit completely, ending
    // at a line boundary.
    EXPECT_EQ(-1, shellMenuSnapshot(buffer.data(), (int)buffer.size()));
    EXPECT_EQ(first, std::string(buffer.data()));
}

TEST_F(Menus, LogNamesEachCall)
{
    ASSERT_TRUE(show(sampleTree(), true));
    DelMenu(root);
    root = nullptr;
    // Each call is logged with its menu id. MakeNamedMenu lines also carry the popup flag as 1 or
    // 0.
    static const char* const lines[] = {"MakeNamedMenu JTL_Main 1", "MakeNamedMenu JTL_Font 1", "ShowMenu JTL_Main",
                                        "DelMenu JTL_Main"};
    for (const char* line : lines) {
        EXPECT_GE(shellLogFind(line, 0), 0) << line;
    }
    // DelMenu is logged after ShowMenu, matching the order in which the calls were made.
    EXPECT_GT(shellLogFind("DelMenu JTL_Main", 0), shellLogFind("ShowMenu JTL_Main", 0));
}

// ---- opening ----

struct OpenCase {
    bool popup;
    int openMenus;
};

TEST_F(Menus, OnlyAPopupTreeOpens)
{
    // Each case gives the popup flag and the number of menus open afterwards.
    static const OpenCase cases[] = {{true, 1}, {false, 0}};
    for (const OpenCase& c : cases) {
        // Closes anything the previous case opened. show then frees the previous case's root.
        shellHideMenus();
        EXPECT_EQ(c.popup, show(sampleTree(), c.popup)) << "popup " << c.popup;
        EXPECT_EQ(c.openMenus, shellOpenMenuCount()) << "popup " << c.popup;
        EXPECT_EQ(c.popup, shellMenuIsOpen("JTL_Main")) << "popup " << c.popup;
        // Showing opens the root at most. A submenu opens only after a hover, a pick or a key.
        EXPECT_FALSE(shellMenuIsOpen("JTL_Config")) << "popup " << c.popup;
    }
}

TEST_F(Menus, PopupOpensTopmostAtThePointerWithTheKeyboard)
{
    ASSERT_TRUE(show(sampleTree(), true));
    HWND window = shellMenuWindow("JTL_Main");
    ASSERT_TRUE(window != NULL);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT frame;
    ASSERT_TRUE(GetWindowRect(window, &frame));
    EXPECT_EQ(POINTER_X, frame.left);
    EXPECT_EQ(POINTER_Y, frame.top);
    if (foregroundIsOurs()) {
        // Only checked when this process holds the foreground, because another program may take it
        // at any time.
        EXPECT_EQ(window, GetActiveWindow());
    }
    EXPECT_EQ(openSnapshot("JTL_Main"), expectedMenuLines(sampleTree()[0]));
}

TEST_F(Menus, HoverOpensASubmenuBesideItsEntryAndAnotherEntryClosesIt)
{
    ASSERT_TRUE(show(sampleTree(), true));
    HWND main = shellMenuWindow("JTL_Main");
    RECT row;
    ASSERT_TRUE(shellMenuItemRect("JTL_Main", "Format", &row));
    // Sends a hover at x = 10, halfway down the Format row, in the root's client coordinates.
    SendMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(10, (row.top + row.bottom) / 2));
    ASSERT_TRUE(shellMenuIsOpen("JTL_Format"));
    EXPECT_EQ(2, shellOpenMenuCount());
    RECT parent;
    RECT child;
    ASSERT_TRUE(GetWindowRect(main, &parent));
    ASSERT_TRUE(GetWindowRect(shellMenuWindow("JTL_Format"), &child));
    // The submenu opens to the right of its parent, with at most two pixels of overlap, and its
    // top is above the screen line of the Format row's bottom edge.
    EXPECT_GE(child.left, parent.right - 2);
    EXPECT_LT(child.top, parent.top + row.bottom);
    EXPECT_EQ(openSnapshot("JTL_Format"), expectedMenuLines(sampleTree()[2]));

    ASSERT_TRUE(shellMenuItemRect("JTL_Main", "About", &row));
    // Hovering an entry that is not a submenu closes the open submenu.
    SendMessageA(main, WM_MOUSEMOVE, 0, MAKELPARAM(10, (row.top + row.bottom) / 2));
    EXPECT_FALSE(shellMenuIsOpen("JTL_Format"));
    EXPECT_EQ(1, shellOpenMenuCount());
    // Hovering never broadcasts.
    EXPECT_TRUE(heard.empty());
}

// ---- refreshing an open menu ----

TEST_F(Menus, RebuildWithoutPopupUpdatesTheOpenMenusInPlace)
{
    openSampleWithConfig();
    HWND main = shellMenuWindow("JTL_Main");
    HWND config = shellMenuWindow("JTL_Config");
    // Before the rebuild, Always on Top shows no check mark and Auto Hide shows one, matching the
    // sample.
    EXPECT_EQ(0, checkColumnInk("JTL_Config", "Always on Top"));
    EXPECT_GT(checkColumnInk("JTL_Config", "Auto Hide"), 0);

    WantedTree changed = sampleTree();
    wantedItem(changed, "Always on Top")->checked = true;
    wantedItem(changed, "Auto Hide")->checked = false;
    wantedItem(changed, "Width Size")->value = 300;
    wantedItem(changed, "Width Size")->maximum = 1920;
    // A non-popup rebuild with the same ids changes the open windows in place. The handles stay
    // the same, Configuration stays open, and the swapped check marks and Width Size's new value
    // and maximum all show in it.
    ASSERT_TRUE(show(changed, false));

    EXPECT_EQ(main, shellMenuWindow("JTL_Main"));
    EXPECT_EQ(config, shellMenuWindow("JTL_Config"));
    EXPECT_EQ(2, shellOpenMenuCount());
    EXPECT_EQ(expectedMenuLines(changed[1]), openSnapshot("JTL_Config"));
    EXPECT_GT(checkColumnInk("JTL_Config", "Always on Top"), 0);
    EXPECT_EQ(0, checkColumnInk("JTL_Config", "Auto Hide"));
    EXPECT_EQ(expectedSnapshot(changed), snapshot());
    EXPECT_TRUE(heard.empty());
}

TEST_F(Menus, RebuildOfAnotherMenuLeavesTheOpenOneAlone)
{
    openSampleWithConfig();
    std::string before = openSnapshot("JTL_Config");
    // This tree has ids unrelated to the open one but reuses the title "Always on Top". The open
    // Configuration menu still reads exactly as before.
    Menu* other = MakeNamedMenu("Other", "OTHER_Main", false);
    ASSERT_TRUE(other != nullptr);
    ASSERT_TRUE(MakeMenuItem(other, "Always on Top", "@OtherOnTop", true) != nullptr);
    EXPECT_FALSE(ShowMenu(other));
    DelMenu(other);
    EXPECT_EQ(2, shellOpenMenuCount());
    EXPECT_EQ(before, openSnapshot("JTL_Config"));
}

TEST_F(Menus, RebuildWithoutAnOpenSubmenuClosesOnlyThatSubmenu)
{
    openSampleWithConfig();
    HWND main = shellMenuWindow("JTL_Main");
    WantedTree smaller = sampleTree();
    // Removes the Configuration entry from Main and then the Configuration menu itself, which is
    // index 1 in the sample.
    smaller[0].items.erase(smaller[0].items.begin()); // no Configuration entry
    smaller.erase(smaller.begin() + 1);
    // Main stays open in the same window, showing one entry fewer. The submenu that is gone from
    // the new tree is closed, and About still broadcasts its command.
    ASSERT_TRUE(show(smaller, false));
    EXPECT_EQ(main, shellMenuWindow("JTL_Main"));
    EXPECT_FALSE(shellMenuIsOpen("JTL_Config"));
    EXPECT_EQ(1, shellOpenMenuCount());
    EXPECT_EQ(expectedMenuLines(smaller[0]), openSnapshot("JTL_Main"));
    EXPECT_TRUE(shellMenuPick("JTL_Main", "About"));
    EXPECT_EQ(std::vector<std::string>{"@JotletAbout"}, heard);
}

TEST_F(Menus, FreedTreeStaysUsableWhileItsMenuIsOpen)
{
    openSampleWithConfig();
    std::string shown = openSnapshot("JTL_Config");
    // Freeing the tree while it is open returns the live count to the baseline. The open windows
    // still show and act on the freed tree's contents.
    DelMenu(root);
    root = nullptr;
    EXPECT_EQ(liveAtStart, shellLiveMenuCount());
    // New menus take the freed places in the pool with other contents.
    WantedTree other = sampleTree();
    // Fills the freed pool places with menus whose titles, commands and check marks differ. If the
    // open menus read from those places, the snapshot, the check mark or the broadcast would
    // change.
    for (WantedMenu& menu : other) {
        menu.id = "OTHER";
        for (WantedItem& item : menu.items) {
            item.command = "@Other";
            item.title = "Other";
            item.checked = !item.checked;
        }
    }
    // The root keeps the id "OTHER". The other three menus get distinct ids, and the submenu
    // entries are pointed at them so buildTree can find each child.
    other[1].id = "OTHER_1";
    other[2].id = "OTHER_2";
    other[3].id = "OTHER_3";
    other[0].items[0].child = "OTHER_1";
    other[0].items[1].child = "OTHER_2";
    other[2].items[1].child = "OTHER_3";
    Menu* replacement = buildTree(other, false);
    ASSERT_TRUE(replacement != nullptr);
    EXPECT_EQ(shown, openSnapshot("JTL_Config"));
    EXPECT_GT(checkColumnInk("JTL_Config", "Auto Hide"), 0);
    EXPECT_TRUE(shellMenuPick("JTL_Config", "Always on Top"));
    EXPECT_EQ(std::vector<std::string>{"@JotletOnTop"}, heard);
    // The replacement is not the fixture's root, so the test frees it itself.
    DelMenu(replacement);
}

// ---- picking ----

TEST_F(Menus, PickBroadcastsTheCommandUnchangedAndCloses)
{
    // Spaces, a tab, semicolons, a bar, a quote and a long text must all arrive exactly as given.
    static const char* const commands[] = {
        "@JotletAbout",
        "@JotletStyleType 3",
        "  spaced  text  ",
        "@Jotlet\tTab;|quote\"",
        "@JotletABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXY"
        "Z0123456789",
    };
    for (const char* command : commands) {
        heard.clear();
        WantedTree tree = {{"T_Root", "Root", {{"command", "Pick me", command, false, 0, 0, 0, "", ""}}}};
        // Each case shows a one-entry popup tree, which frees the previous case's tree.
        ASSERT_TRUE(show(tree, true)) << command;
        HWND window = shellMenuWindow("T_Root");
        ASSERT_TRUE(shellMenuPick("T_Root", "Pick me")) << command;
        EXPECT_EQ(std::vector<std::string>{command}, heard);
        EXPECT_EQ(0, shellOpenMenuCount()) << command;
        // A pick closes every menu and destroys its window.
        EXPECT_FALSE(IsWindow(window)) << command;
    }
}

TEST_F(Menus, PickInADeepSubmenu)
{
    ASSERT_TRUE(show(sampleTree(), true));
    ASSERT_TRUE(shellMenuPick("JTL_Main", "Format"));
    ASSERT_TRUE(shellMenuPick("JTL_Format", "Font"));
    // Main, Format and Font are open at this point. The pick in the deepest menu closes all three.
    EXPECT_EQ(3, shellOpenMenuCount());
    ASSERT_TRUE(shellMenuPick("JTL_Font", "Browse..."));
    EXPECT_EQ(std::vector<std::string>{"@JotletSetFont"}, heard);
    EXPECT_EQ(0, shellOpenMenuCount());
}

TEST_F(Menus, OnlyCommandsAndSubmenusArePicked)
{
    openSampleWithConfig();
    // An int entry is changed by entering a value, not by picking. Picking an unknown entry, or an
    // entry in a menu that is not open, also reports false and changes nothing.
    EXPECT_FALSE(shellMenuPick("JTL_Config", "Width Size"));
    EXPECT_FALSE(shellMenuPick("JTL_Config", "No such entry"));
    EXPECT_FALSE(shellMenuPick("JTL_Font", "Browse...")); // not open
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(2, shellOpenMenuCount());
}

// What the note does on a toggle: rebuild from scratch inside the broadcast.
bool onTopChecked = false;
// Points at the fixture's root, so the tree rebuilt inside the broadcast is the one TearDown
// frees.
Menu** refreshedRoot = nullptr;

void rebuildLikeThePlugin(const std::string& text)
{
    // Only the Always on Top command causes a rebuild; other broadcasts are ignored.
    if (text != "@JotletOnTop") {
        return;
    }
    onTopChecked = !onTopChecked;
    WantedTree tree = sampleTree();
    wantedItem(tree, "Always on Top")->checked = onTopChecked;
    // Frees the old tree, then builds the new one as a non-popup tree. ShowMenu then updates the
    // open menus in place, or only records the tree when nothing is open.
    DelMenu(*refreshedRoot);
    *refreshedRoot = buildTree(tree, false);
    if (*refreshedRoot) {
        ShowMenu(*refreshedRoot);
    }
}

TEST_F(Menus, CtrlPickKeepsTheMenuOpenAndItFollowsTheCommandsRebuild)
{
    openSampleWithConfig();
    HWND config = shellMenuWindow("JTL_Config");
    onTopChecked = false;
    refreshedRoot = &root;
    onHeard = rebuildLikeThePlugin;
    for (int round = 1; round <= 2; round++) {
        // Picking with the menu kept open broadcasts while Configuration is still open, so the
        // rebuild inside the handler updates it. Round 1 shows the check mark and round 2 removes
        // it, both in the same window.
        ASSERT_TRUE(shellMenuPickKeepOpen("JTL_Config", "Always on Top"));
        pumpMessages();
        EXPECT_EQ(round, (int)heard.size());
        EXPECT_EQ(config, shellMenuWindow("JTL_Config")) << "round " << round;
        WantedTree expected = sampleTree();
        wantedItem(expected, "Always on Top")->checked = onTopChecked;
        EXPECT_EQ(expectedMenuLines(expected[1]), openSnapshot("JTL_Config")) << "round " << round;
        EXPECT_EQ(onTopChecked, checkColumnInk("JTL_Config", "Always on Top") > 0) << "round " << round;
    }
}

TEST_F(Menus, PlainPickClosesBeforeTheCommandsRebuild)
{
    openSampleWithConfig();
    onTopChecked = false;
    refreshedRoot = &root;
    onHeard = rebuildLikeThePlugin;
    // A plain pick closes every menu. The rebuild inside the broadcast therefore finds nothing
    // open, and only the snapshot shows the new check mark.
    ASSERT_TRUE(shellMenuPick("JTL_Config", "Always on Top"));
    EXPECT_EQ(std::vector<std::string>{"@JotletOnTop"}, heard);
    EXPECT_EQ(0, shellOpenMenuCount());
    ASSERT_TRUE(root != nullptr);
    WantedTree expected = sampleTree();
    wantedItem(expected, "Always on Top")->checked = true;
    EXPECT_EQ(expectedSnapshot(expected), snapshot());
}

// ---- entering values ----

struct EntryCase {
    const char* typed;
    int minimum;
    int maximum;
    const char* broadcast;
};

TEST_F(Menus, IntegerEntryBroadcastsTheValueClampedToItsRange)
{
    // Each case gives the typed text, the entry's range and the expected broadcast. For example,
    // "99999999999" saturates to 2147483647 and is then clamped to 3600, and "0" in 10..1280
    // becomes 10.
    static const EntryCase cases[] = {
        {"42", 0, 255, "@JotletAlphaValue 42"},
        {"999", 0, 255, "@JotletAlphaValue 255"},
        {"-5", 0, 255, "@JotletAlphaValue 0"},
        {" 7 ", 0, 255, "@JotletAlphaValue 7"},
        {"99999999999", 1, 3600, "@JotletAlphaValue 3600"},
        {"-3", -10, 10, "@JotletAlphaValue -3"},
        {"0", 10, 1280, "@JotletAlphaValue 10"},
    };
    for (const EntryCase& c : cases) {
        heard.clear();
        WantedTree tree = {{"T_Root",
                            "Root",
                            {{"int", "Alpha Value", "@JotletAlphaValue", false, 100, c.minimum, c.maximum, "", ""}}}};
        ASSERT_TRUE(show(tree, true)) << c.typed;
        // shellMenuEnter types the text into the entry and confirms it. A valid number broadcasts
        // the command, a space and the clamped value, and closes every menu.
        EXPECT_TRUE(shellMenuEnter("T_Root", "Alpha Value", c.typed)) << c.typed;
        EXPECT_EQ(std::vector<std::string>{c.broadcast}, heard) << c.typed;
        EXPECT_EQ(0, shellOpenMenuCount()) << c.typed;
    }
}

TEST_F(Menus, IntegerEntryRefusesTextThatIsNoNumber)
{
    static const char* const typed[] = {"abc", "", "12x", "-"};
    ASSERT_TRUE(show(sampleTree(), true));
    ASSERT_TRUE(shellMenuPick("JTL_Main", "Configuration"));
    for (const char* text : typed) {
        // Text that is not a number is refused. Nothing is broadcast, and the menu and its edit
        // box stay open, so the next attempt goes to the same box.
        EXPECT_FALSE(shellMenuEnter("JTL_Config", "Alpha Value", text)) << text;
        EXPECT_TRUE(heard.empty()) << text;
        EXPECT_TRUE(shellMenuIsOpen("JTL_Config")) << text;
        EXPECT_TRUE(IsWindow(shellMenuEditBox())) << text;
    }
    EXPECT_TRUE(shellMenuEnter("JTL_Config", "Alpha Value", "17"));
    EXPECT_EQ(std::vector<std::string>{"@JotletAlphaValue 17"}, heard);
}

TEST_F(Menus, IntegerEntryStepsWithArrowKeysAndWheelWithinItsRange)
{
    struct StepCase {
        UINT message;
        WPARAM wParam;
        int times;
        const char* broadcast;
    };
    // Alpha Value starts at 200 in the sample. Three Up presses give 203, and 80 presses stop at
    // 255. One wheel notch of minus two deltas steps down twice, giving 198, and 300 single
    // notches stop at 0.
    static const StepCase cases[] = {
        {WM_KEYDOWN, VK_UP, 3, "@JotletAlphaValue 203"},
        {WM_KEYDOWN, VK_UP, 80, "@JotletAlphaValue 255"},
        {WM_KEYDOWN, VK_DOWN, 2, "@JotletAlphaValue 198"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 4, "@JotletAlphaValue 204"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-2 * WHEEL_DELTA)), 1, "@JotletAlphaValue 198"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(-WHEEL_DELTA)), 300, "@JotletAlphaValue 0"},
    };
    for (const StepCase& c : cases) {
        heard.clear();
        // Each case reopens the sample. This frees the previous tree, so every case starts again
        // from 200.
        openSampleWithConfig();
        HWND box = shellMenuBeginEdit("JTL_Config", "Alpha Value");
        ASSERT_TRUE(box != NULL);
        if (foregroundIsOurs()) {
            EXPECT_EQ(box, GetFocus());
        }
        for (int i = 0; i < c.times; i++) {
            SendMessageA(box, c.message, c.wParam, 0);
        }
        // Return confirms the stepped value, which broadcasts it and closes every menu.
        SendMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
        EXPECT_EQ(std::vector<std::string>{c.broadcast}, heard);
        EXPECT_EQ(0, shellOpenMenuCount());
    }
}

TEST_F(Menus, TextEntryBroadcastsTheText)
{
    std::string tooLong(200, 'w');
    // A typed text keeps at most MENU_TEXT_SIZE - 1 characters, so the 200 typed characters are
    // cut to that length.
    std::string keptOfIt(MENU_TEXT_SIZE - 1, 'w');
    struct TextCase {
        std::string typed;
        std::string broadcast;
    };
    const TextCase cases[] = {
        {"Verdana", "@JotletFontFace Verdana"},
        {"Courier New", "@JotletFontFace Courier New"},
        {"", "@JotletFontFace "},
        {tooLong, "@JotletFontFace " + keptOfIt},
    };
    for (const TextCase& c : cases) {
        heard.clear();
        ASSERT_TRUE(show(sampleTree(), true));
        ASSERT_TRUE(shellMenuPick("JTL_Main", "Format"));
        ASSERT_TRUE(shellMenuPick("JTL_Format", "Font"));
        EXPECT_TRUE(shellMenuEnter("JTL_Font", "Font Face", c.typed.c_str())) << c.typed;
        EXPECT_EQ(std::vector<std::string>{c.broadcast}, heard);
        EXPECT_EQ(0, shellOpenMenuCount());
    }
}

TEST_F(Menus, EditBoxStartsWithTheValueAndSurvivesARefresh)
{
    openSampleWithConfig();
    HWND box = shellMenuBeginEdit("JTL_Config", "Width Size");
    ASSERT_TRUE(box != NULL);
    char text[64];
    GetWindowTextA(box, text, sizeof(text));
    // The box opens holding the entry's current value. The WM_CHAR below replaces it, leaving "9".
    EXPECT_STREQ("120", text);
    SendMessageA(box, WM_CHAR, '9', 1); // replaces the selected text
    WantedTree changed = sampleTree();
    wantedItem(changed, "Always on Top")->checked = true;
    wantedItem(changed, "Width Size")->minimum = 50;
    // The rebuild keeps the same edit box open. The rebuilt entry's minimum of 50 then clamps the
    // typed 9, giving 50.
    ASSERT_TRUE(show(changed, false));
    EXPECT_EQ(box, shellMenuEditBox());
    SendMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
    // The range of the rebuilt entry applies.
    EXPECT_EQ(std::vector<std::string>{"@JotletWidthSize 50"}, heard);
}

// ---- keyboard ----

// Where a key goes: the window with the keyboard focus. Another program on
// the same display may take the foreground for a moment, which leaves this
// thread without a focus window; the root menu, which holds the keyboard
// while no edit box is open, stands in for it then.
HWND keyboardTarget(const char* rootId)
{
    HWND focus = GetFocus();
    // Asked again before every key, because opening or closing a submenu can move the focus.
    return focus ? focus : shellMenuWindow(rootId);
}

struct KeyCase {
    const char* name;
    std::vector<WPARAM> keys;
    // Null means the case expects no broadcast at all.
    const char* broadcast; // null: nothing is sent
    // The number of menus open after the last key.
    int openAfter;
};

TEST_F(Menus, KeyboardMovesOpensAndPicks)
{
    // Nothing is selected at first: Down selects the first entry, Up the last, and Right selects a
    // submenu's first entry. Trace for "two levels deep": Down, Down reaches Format, Right opens
    // it on Word Wrap, Down reaches Font, Right opens it on Font Size, Up wraps to Browse..., and
    // Return sends @JotletSetFont.
    const KeyCase cases[] = {
        {"up wraps to the last entry", {VK_UP, VK_RETURN}, "@JotletAbout", 0},
        {"right opens, down skips the separator", {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, "@JotletOnTop", 0},
        {"two levels deep", {VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_UP, VK_RETURN}, "@JotletSetFont", 0},
        {"left goes back", {VK_DOWN, VK_RIGHT, VK_LEFT, VK_DOWN, VK_DOWN, VK_RETURN}, "@JotletAbout", 0},
        {"enter opens a submenu", {VK_DOWN, VK_DOWN, VK_RETURN}, nullptr, 2},
        {"escape closes", {VK_DOWN, VK_RIGHT, VK_ESCAPE}, nullptr, 0},
    };
    for (const KeyCase& c : cases) {
        heard.clear();
        ASSERT_TRUE(show(sampleTree(), true)) << c.name;
        for (WPARAM key : c.keys) {
            HWND focus = keyboardTarget("JTL_Main");
            ASSERT_TRUE(focus != NULL) << c.name;
            SendMessageA(focus, WM_KEYDOWN, key, 1);
            // In the key-up lParam, bits 31 and 30 mark a release of a key that was down, with a
            // repeat count of 1.
            SendMessageA(focus, WM_KEYUP, key, 0xC0000001);
        }
        if (c.broadcast) {
            EXPECT_EQ(std::vector<std::string>{c.broadcast}, heard) << c.name;
        } else {
            EXPECT_TRUE(heard.empty()) << c.name;
        }
        EXPECT_EQ(c.openAfter, shellOpenMenuCount()) << c.name;
    }
}

// ---- closing ----

struct CloseCase {
    const char* name;
    // When set, the case opens an edit box on Alpha Value before closing, so the edit box must
    // close as well.
    bool editing; // an edit box open on "Alpha Value"
    void (*close)(HWND probe);
};

void pressEscape(HWND)
{
    SendMessageA(keyboardTarget("JTL_Main"), WM_KEYDOWN, VK_ESCAPE, 1);
}

// With the capture on the root menu, the system hands it a click anywhere in
// this thread, in its client coordinates.
void clickElsewhere(HWND)
{
    // The root menu must hold the mouse capture, and the click is sent to it directly.
    HWND capture = GetCapture();
    ASSERT_EQ(shellMenuWindow("JTL_Main"), capture);
    RECT client;
    GetClientRect(capture, &client);
    // A point 40 pixels past the client area's right and bottom edges, outside every menu.
    SendMessageA(capture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right + 40, client.bottom + 40));
    SendMessageA(capture, WM_LBUTTONUP, 0, MAKELPARAM(client.right + 40, client.bottom + 40));
}

void hideByShellFunction(HWND)
{
    shellHideMenus();
}

void hideByHostMessage(HWND)
{
    // Sent to the host window, the same way a plugin asks for menus to be hidden.
    SendMessageA(GetBBWnd(), HOST_MSG_HIDE_MENU, 0, 0);
}

// What a click on another window of the shell does while the edit box, not
// the root menu, has the mouse.
void activateAnotherWindow(HWND probe)
{
    HWND box = shellMenuEditBox();
    ASSERT_TRUE(box != NULL);
    // Activates the edit box's top-level window and then the probe, so the menus lose activation
    // while editing.
    SetForegroundWindow(GetAncestor(box, GA_ROOT));
    SetForegroundWindow(probe);
}

TEST_F(Menus, EveryWayOfClosingClosesAllOpenMenus)
{
    const CloseCase cases[] = {
        {"escape", false, pressEscape},
        {"escape in the edit box", true, pressEscape},
        {"click elsewhere", false, clickElsewhere},
        {"shellHideMenus", false, hideByShellFunction},
        {"shellHideMenus while editing", true, hideByShellFunction},
        {"HOST_MSG_HIDE_MENU", false, hideByHostMessage},
        {"another window active while editing", true, activateAnotherWindow},
    };
    // A visible window of the recorder class that is not registered with the host, so activating
    // it records nothing. It is made once and shared by every case.
    HWND probe = CreateWindowExA(0, RECORDER_CLASS, "probe", WS_POPUP | WS_VISIBLE, 700, 600, 50, 50, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(probe != NULL);
    for (const CloseCase& c : cases) {
        openSampleWithConfig();
        HWND main = shellMenuWindow("JTL_Main");
        HWND config = shellMenuWindow("JTL_Config");
        HWND box = c.editing ? shellMenuBeginEdit("JTL_Config", "Alpha Value") : NULL;
        ASSERT_EQ(c.editing, box != NULL) << c.name;
        // Every way of closing must destroy all open windows, including the edit box, without
        // broadcasting anything.
        c.close(probe);
        pumpMessages();
        EXPECT_EQ(0, shellOpenMenuCount()) << c.name;
        EXPECT_FALSE(IsWindow(main)) << c.name;
        EXPECT_FALSE(IsWindow(config)) << c.name;
        EXPECT_TRUE(box == NULL || !IsWindow(box)) << c.name;
        EXPECT_TRUE(heard.empty()) << c.name;
    }
    DestroyWindow(probe);
}

TEST_F(Menus, ClickOnAnotherEntryDropsTheEditAndActsOnThatEntry)
{
    openSampleWithConfig();
    HWND box = shellMenuBeginEdit("JTL_Config", "Alpha Value");
    ASSERT_TRUE(box != NULL);
    // The typed 7 is dropped without a broadcast. Only the other entry's command is sent, and
    // every menu closes.
    SendMessageA(box, WM_CHAR, '7', 1);
    ASSERT_TRUE(shellMenuPick("JTL_Config", "Auto Hide"));
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(std::vector<std::string>{"@JotletAutoHide"}, heard);
    EXPECT_EQ(0, shellOpenMenuCount());
}

// ---- allocation ----

TEST_F(Menus, DelMenuFreesTheWholeTreeOnce)
{
    root = buildTree(sampleTree(), false);
    ASSERT_TRUE(root != nullptr);
    // The sample tree takes four places in the pool.
    EXPECT_EQ(liveAtStart + 4, shellLiveMenuCount());
    DelMenu(root);
    EXPECT_EQ(liveAtStart, shellLiveMenuCount());
    Menu* stale = root;
    root = nullptr;
    // Takes a freed pool place and frees it again before the stale pointer is passed to DelMenu.
    Menu* reused = MakeNamedMenu("Reused", "T_Reused", false);
    ASSERT_TRUE(reused != nullptr);
    DelMenu(reused);
    DelMenu(stale); // freed already: refused, nothing else freed
    EXPECT_EQ(liveAtStart, shellLiveMenuCount());
    // The refusal is written to the log.
    EXPECT_GE(shellLogFind("DelMenu refused", 0), 0);
}

TEST_F(Menus, DelMenuOfASubmenuDetachesItFromItsParent)
{
    Menu* parent = MakeNamedMenu("Parent", "T_Parent", false);
    Menu* child = MakeNamedMenu("Child", "T_Child", false);
    ASSERT_TRUE(parent && child);
    ASSERT_TRUE(MakeSubmenu(parent, child, "Child") != nullptr);
    root = parent;
    // Only the parent stays allocated. Its entry remains, and the snapshot shows that entry with
    // an empty child field.
    DelMenu(child);
    EXPECT_EQ(liveAtStart + 1, shellLiveMenuCount());
    // The parent is not a popup, so ShowMenu reports false but the parent becomes the tree the
    // snapshot shows.
    EXPECT_FALSE(ShowMenu(parent));
    EXPECT_EQ("menu\tT_Parent\tParent\t1\nitem\tT_Parent\t0\tsubmenu\tChild\t\t0\t0\t0\t0\t\t\n", snapshot());
}

TEST_F(Menus, SubmenuRefusesASecondParentAndCycles)
{
    Menu* a = MakeNamedMenu("A", "T_A", false);
    Menu* b = MakeNamedMenu("B", "T_B", false);
    Menu* c = MakeNamedMenu("C", "T_C", false);
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(MakeSubmenu(a, b, "B") != nullptr);
    ASSERT_TRUE(MakeSubmenu(b, c, "C") != nullptr);
    // C already has B as its parent, so a second parent is refused.
    EXPECT_EQ(nullptr, MakeSubmenu(a, c, "C again"));
    // A is an ancestor of C, so putting A under C would form a cycle. Putting a menu under itself
    // is refused as well.
    EXPECT_EQ(nullptr, MakeSubmenu(c, a, "A under C"));
    EXPECT_EQ(nullptr, MakeSubmenu(a, a, "A under A"));
    root = a;
    // Freeing A frees B and C through their links, which returns the live count to the baseline.
    DelMenu(a);
    root = nullptr;
    EXPECT_EQ(liveAtStart, shellLiveMenuCount());
}

TEST_F(Menus, FullPoolAndFullMenuRefuseMore)
{
    std::vector<Menu*> made;
    // Creates menus until the pool refuses one. The assertion stops the loop if the pool hands out
    // more than MENU_POOL_SIZE menus.
    for (Menu* menu = MakeNamedMenu("M", "T_Fill", false); menu; menu = MakeNamedMenu("M", "T_Fill", false)) {
        made.push_back(menu);
        ASSERT_LE((int)made.size(), MENU_POOL_SIZE);
    }
    // The live count includes any menus alive at the start, so the pool is full at MENU_POOL_SIZE
    // regardless of how many this loop made.
    EXPECT_EQ(MENU_POOL_SIZE, shellLiveMenuCount());
    for (int i = 0; i < MENU_MAX_ITEMS; i++) {
        ASSERT_TRUE(MakeMenuItem(made[0], "Item", "@Item", false) != nullptr) << i;
    }
    // A menu holds at most MENU_MAX_ITEMS entries, and one more is refused with null.
    EXPECT_EQ(nullptr, MakeMenuItem(made[0], "One too many", "@Item", false));
    for (Menu* menu : made) {
        DelMenu(menu);
    }
    EXPECT_EQ(liveAtStart, shellLiveMenuCount());
}

} // namespace
