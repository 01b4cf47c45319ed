// The stand-in's slit: windows taken in as children, stacked in a column, laid
// out again on request and given back as top-level popups.
#include <gtest/gtest.h>

#include "shell/slit.h"
#include "shell/standin.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

// Drives the slit window through its message interface and checks the result with plain window
// queries. Before each test the fixture registers a popup class, creates the slit, asserts that it
// starts empty and clears the shell log. Tests create popups, hand them over with SLIT_MSG_ADD,
// SLIT_MSG_REMOVE and SLIT_MSG_UPDATE, and then compare parent, style and rectangles with the
// expected column layout. Teardown destroys the slit before the recorded popups. The log is read
// last to check that each message was recorded with its parameters.
const char* const POPUP_CLASS = "SlitTestPopup";

// Both the slit-relative rectangle and the size are kept, because the size is taken from screen
// coordinates before the rectangle is mapped.
struct Placement {
    RECT inSlit; // window rectangle in the slit's client coordinates
    int width;
    int height;
};

class Slit : public ::testing::Test {
protected:
    // The slit must start empty. The log is cleared last so that it holds only the messages a test
    // sends.
    void SetUp() override
    {
        instance = GetModuleHandleA(NULL);
        WNDCLASSA wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = instance;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = POPUP_CLASS;
        ASSERT_NE(0, RegisterClassA(&wc));
        slit = shellCreateSlit();
        ASSERT_NE(nullptr, slit);
        ASSERT_TRUE(IsWindow(slit));
        ASSERT_EQ(0, shellSlitCount());
        shellLogClear();
    }
    void TearDown() override
    {
        // The slit goes first, so any window it still holds is handed back before the popups are
        // destroyed. DestroyWindow on a popup that a test has already destroyed just fails.
        shellDestroySlit();
        for (HWND w : popups)
            if (w)
                DestroyWindow(w);
        UnregisterClassA(POPUP_CLASS, instance);
    }

    HWND popup(int width, int height)
    {
        HWND w = CreateWindowExA(WS_EX_TOOLWINDOW, POPUP_CLASS, "", WS_POPUP | WS_VISIBLE, 200, 200, width, height,
                                 NULL, NULL, instance, NULL);
        // Handles beyond the array's capacity are returned but not recorded, so teardown would not
        // destroy them. SLIT_MAX_WINDOWS + 4 covers the largest test, which makes SLIT_MAX_WINDOWS
        // + 1 popups.
        if (w && popupCount < (int)(sizeof(popups) / sizeof(popups[0])))
            popups[popupCount++] = w;
        return w;
    }

    // SendMessageA returns only after the slit's window procedure has handled the request, so a
    // check right after the call sees its effect.
    void add(HWND w) { SendMessageA(slit, SLIT_MSG_ADD, 0, (LPARAM)w); }
    // Two popups, 100 x 60 and 80 x 40, handed to the slit in that order.
    void addTwo(HWND* first, HWND* second)
    {
        *first = popup(100, 60);
        *second = popup(80, 40);
        ASSERT_NE(nullptr, *first);
        ASSERT_NE(nullptr, *second);
        add(*first);
        add(*second);
    }
    void remove(HWND w) { SendMessageA(slit, SLIT_MSG_REMOVE, 0, (LPARAM)w); }
    void update() { SendMessageA(slit, SLIT_MSG_UPDATE, 0, 0); }

    // Width and height come from the screen rectangle. MapWindowPoints then converts the
    // rectangle's two corners in place, treating the RECT as two POINTs, into the slit's client
    // coordinates.
    Placement where(HWND w)
    {
        Placement p;
        EXPECT_TRUE(GetWindowRect(w, &p.inSlit));
        p.width = p.inSlit.right - p.inSlit.left;
        p.height = p.inSlit.bottom - p.inSlit.top;
        MapWindowPoints(NULL, slit, reinterpret_cast<POINT*>(&p.inSlit), 2);
        return p;
    }
    RECT slitClient()
    {
        RECT r = {0, 0, 0, 0};
        EXPECT_TRUE(GetClientRect(slit, &r));
        return r;
    }

    void expectHeld(HWND w, int width, int height)
    {
        // A held window is a child of the slit, carries WS_CHILD instead of WS_POPUP, and keeps
        // the given size.
        EXPECT_EQ(slit, GetParent(w));
        LONG style = GetWindowLongA(w, GWL_STYLE);
        EXPECT_TRUE(style & WS_CHILD);
        EXPECT_FALSE(style & WS_POPUP);
        Placement p = where(w);
        EXPECT_EQ(width, p.width);
        EXPECT_EQ(height, p.height);
    }
    void expectTopLevel(HWND w, int width, int height)
    {
        ASSERT_TRUE(IsWindow(w));
        // GetParent gives null for an unowned top-level popup, while GetAncestor with GA_PARENT
        // reports the desktop. Checking both catches a window that was left as a child.
        EXPECT_EQ(nullptr, GetParent(w));
        EXPECT_EQ(GetDesktopWindow(), GetAncestor(w, GA_PARENT));
        LONG style = GetWindowLongA(w, GWL_STYLE);
        EXPECT_FALSE(style & WS_CHILD);
        EXPECT_TRUE(style & WS_POPUP);
        RECT r;
        ASSERT_TRUE(GetWindowRect(w, &r));
        EXPECT_EQ(width, r.right - r.left);
        EXPECT_EQ(height, r.bottom - r.top);
    }
    // The column: stacked from the top in slit order, SLIT_MARGIN apart and
    // around, each centred, and the slit just big enough.
    void expectColumn()
    {
        RECT client = slitClient();
        int top = SLIT_MARGIN;
        int widest = 0;
        for (int i = 0; i < shellSlitCount(); ++i) {
            Placement p = where(shellSlitWindow(i));
            EXPECT_EQ(top, p.inSlit.top) << "window " << i;
            // Centring is checked without division: left + right equals the client width when the
            // window's centre sits at half of it. With widest 100, client.right is 100 + 2 *
            // SLIT_MARGIN, and an 80-wide window at left SLIT_MARGIN + 10 gives exactly that sum.
            // The tolerance of 1 allows for odd leftover space.
            EXPECT_LE(abs(p.inSlit.left + p.inSlit.right - client.right), 1) << "window " << i;
            // Each top is the previous bottom plus SLIT_MARGIN. After the loop, top is one margin
            // below the last window and must equal the client height.
            top = p.inSlit.bottom + SLIT_MARGIN;
            if (p.width > widest)
                widest = p.width;
        }
        EXPECT_EQ(top, client.bottom);
        // The width is set by the widest window alone; 100 and 80 wide give 100 + 2 * SLIT_MARGIN.
        EXPECT_EQ(widest + 2 * SLIT_MARGIN, client.right);
        RECT outer;
        ASSERT_TRUE(GetWindowRect(slit, &outer));
        // The slit's right side touches the primary screen's right edge whatever the slit's width.
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), outer.right) << "slit not at the right edge";
    }

    HINSTANCE instance = NULL;
    HWND slit = NULL;
    HWND popups[SLIT_MAX_WINDOWS + 4] = {};
    int popupCount = 0;
};

TEST_F(Slit, IsAVisibleToolWindowAtTheRightEdge)
{
    EXPECT_EQ(slit, shellSlitWnd());
    // Creating again while a slit exists must return the existing handle, not a new window.
    EXPECT_EQ(slit, shellCreateSlit()) << "a second create makes a second slit";
    EXPECT_TRUE(IsWindowVisible(slit));
    EXPECT_EQ(nullptr, GetParent(slit));
    EXPECT_TRUE(GetWindowLongA(slit, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(slit, &outer));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), outer.right);
    // An empty slit is a square of SLIT_EMPTY_SIZE plus one margin on each side.
    EXPECT_EQ(SLIT_EMPTY_SIZE + 2 * SLIT_MARGIN, outer.right - outer.left);
    EXPECT_EQ(SLIT_EMPTY_SIZE + 2 * SLIT_MARGIN, outer.bottom - outer.top);
}

TEST_F(Slit, AddedWindowsBecomeChildrenInAColumn)
{
    HWND first = NULL;
    HWND second = NULL;
    ASSERT_NO_FATAL_FAILURE(addTwo(&first, &second));
    ASSERT_EQ(2, shellSlitCount());
    EXPECT_EQ(first, shellSlitWindow(0));
    EXPECT_EQ(second, shellSlitWindow(1));
    EXPECT_EQ(nullptr, shellSlitWindow(2));
    EXPECT_EQ(nullptr, shellSlitWindow(-1));
    expectHeld(first, 100, 60);
    expectHeld(second, 80, 40);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(second));
    expectColumn();
}

TEST_F(Slit, UpdateLaysOutAgainAfterAResize)
{
    HWND first = NULL;
    HWND second = NULL;
    ASSERT_NO_FATAL_FAILURE(addTwo(&first, &second));
    // This is the second window's top before the resize. After update it must move down by the
    // first window's growth in height, 90 - 60 = 30.
    const int secondTop = where(second).inSlit.top;
    ASSERT_TRUE(SetWindowPos(first, NULL, 0, 0, 130, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(secondTop, where(second).inSlit.top) << "the slit moved before being asked";
    update();
    expectHeld(first, 130, 90);
    expectHeld(second, 80, 40);
    EXPECT_EQ(secondTop + 30, where(second).inSlit.top);
    expectColumn();
}

TEST_F(Slit, RemoveGivesATopLevelPopupBackAtOnce)
{
    HWND first = NULL;
    HWND second = NULL;
    ASSERT_NO_FATAL_FAILURE(addTwo(&first, &second));
    remove(first);
    expectTopLevel(first, 100, 60);
    ASSERT_EQ(1, shellSlitCount());
    EXPECT_EQ(second, shellSlitWindow(0));
    expectHeld(second, 80, 40);
    expectColumn();
    // What the plugin does next: place it by screen coordinates.
    ASSERT_TRUE(SetWindowPos(first, NULL, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    RECT r;
    ASSERT_TRUE(GetWindowRect(first, &r));
    EXPECT_EQ(300, r.left);
    EXPECT_EQ(200, r.top);

    remove(second);
    expectTopLevel(second, 80, 40);
    EXPECT_EQ(0, shellSlitCount());
    // With nothing held, the slit shrinks back to its empty size.
    RECT client = slitClient();
    EXPECT_EQ(SLIT_EMPTY_SIZE + 2 * SLIT_MARGIN, client.right);
    EXPECT_EQ(SLIT_EMPTY_SIZE + 2 * SLIT_MARGIN, client.bottom);
}

TEST_F(Slit, GivenBackWindowCanBeTakenInAgain)
{
    HWND w = popup(90, 50);
    ASSERT_NE(nullptr, w);
    // Removal must leave nothing that would make the window count as held and get it refused on
    // the second add.
    add(w);
    remove(w);
    add(w);
    ASSERT_EQ(1, shellSlitCount());
    expectHeld(w, 90, 50);
    expectColumn();
}

// Selects which handle a case sends in lParam; the loop turns each kind into a real handle.
enum LParamKind { NULL_WINDOW, DESTROYED_WINDOW, THE_SLIT, HELD_WINDOW, FREE_WINDOW };

struct IgnoredCase {
    const char* label;
    UINT message;
    LParamKind target;
};

// Every request here must leave the slit unchanged: one held window, and the free window still
// top-level.
const IgnoredCase IGNORED_CASES[] = {
    {"add null", SLIT_MSG_ADD, NULL_WINDOW},
    {"add a destroyed window", SLIT_MSG_ADD, DESTROYED_WINDOW},
    {"add the slit itself", SLIT_MSG_ADD, THE_SLIT},
    {"add a window already held", SLIT_MSG_ADD, HELD_WINDOW},
    {"remove null", SLIT_MSG_REMOVE, NULL_WINDOW},
    {"remove a destroyed window", SLIT_MSG_REMOVE, DESTROYED_WINDOW},
    {"remove the slit itself", SLIT_MSG_REMOVE, THE_SLIT},
    {"remove a window not held", SLIT_MSG_REMOVE, FREE_WINDOW},
};

TEST_F(Slit, UnfitRequestsAreIgnored)
{
    HWND held = popup(100, 60);
    HWND free = popup(70, 30);
    HWND gone = popup(10, 10);
    ASSERT_NE(nullptr, held);
    ASSERT_NE(nullptr, free);
    ASSERT_NE(nullptr, gone);
    ASSERT_TRUE(DestroyWindow(gone));
    ASSERT_FALSE(IsWindow(gone));
    add(held);
    ASSERT_EQ(1, shellSlitCount());
    // State is checked after every case rather than once at the end, so SCOPED_TRACE names the
    // first case that disturbs it.
    for (const IgnoredCase& c : IGNORED_CASES) {
        SCOPED_TRACE(c.label);
        // NULL_WINDOW falls through to the final NULL.
        HWND target = c.target == DESTROYED_WINDOW ? gone
            : c.target == THE_SLIT                 ? slit
            : c.target == HELD_WINDOW              ? held
            : c.target == FREE_WINDOW              ? free
                                                   : NULL;
        SendMessageA(slit, c.message, 0, (LPARAM)target);
        ASSERT_EQ(1, shellSlitCount());
        EXPECT_EQ(held, shellSlitWindow(0));
        expectHeld(held, 100, 60);
        expectTopLevel(free, 70, 30);
        // Adding or removing the slit itself must not reparent the slit.
        EXPECT_EQ(nullptr, GetParent(slit));
        expectColumn();
    }
}

TEST_F(Slit, FullSlitIgnoresOneMore)
{
    // The array holds one window more than the slit accepts. Each is only 20 x 10, and the
    // fixture's popup array has room for all of them.
    HWND windows[SLIT_MAX_WINDOWS + 1];
    for (HWND& w : windows) {
        w = popup(20, 10);
        ASSERT_NE(nullptr, w);
        add(w);
    }
    EXPECT_EQ(SLIT_MAX_WINDOWS, shellSlitCount());
    // The last window, the one too many, stays a top-level popup of its own size.
    expectTopLevel(windows[SLIT_MAX_WINDOWS], 20, 10);
    expectColumn();
}

TEST_F(Slit, WindowDestroyedWhileHeldIsForgotten)
{
    HWND first = NULL;
    HWND second = NULL;
    ASSERT_NO_FATAL_FAILURE(addTwo(&first, &second));
    // No message tells the slit about the destruction. The count drops on its own, and update must
    // lay out the remaining window as a full column.
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_EQ(1, shellSlitCount());
    EXPECT_EQ(second, shellSlitWindow(0));
    update();
    expectColumn();
}

TEST_F(Slit, DestroyingTheSlitGivesItsWindowsBack)
{
    HWND w = popup(100, 60);
    ASSERT_NE(nullptr, w);
    add(w);
    // Destroying the slit clears its handle and count and returns held windows as top-level popups
    // of unchanged size.
    shellDestroySlit();
    EXPECT_FALSE(IsWindow(slit));
    EXPECT_EQ(nullptr, shellSlitWnd());
    EXPECT_EQ(0, shellSlitCount());
    expectTopLevel(w, 100, 60);
}

TEST_F(Slit, MessagesAreLoggedWithTheirParameters)
{
    HWND w = popup(100, 60);
    ASSERT_NE(nullptr, w);
    add(w);
    update();
    remove(w);
    char expected[3][SHELL_LOG_LINE_SIZE];
    // Each log line is the message name, then wParam in decimal, then lParam in hex with a 0x
    // prefix; UPDATE sends zeros for both.
    snprintf(expected[0], sizeof(expected[0]), "SLIT_MSG_ADD 0 0x%lX", (unsigned long)(UINT_PTR)w);
    snprintf(expected[1], sizeof(expected[1]), "SLIT_MSG_UPDATE 0 0x0");
    snprintf(expected[2], sizeof(expected[2]), "SLIT_MSG_REMOVE 0 0x%lX", (unsigned long)(UINT_PTR)w);
    // Each search starts just after the previous hit, from index 0 for the first. The three lines
    // must therefore appear in this order, though other lines may lie between them.
    int at = -1;
    for (const char* line : expected) {
        at = shellLogFind("SLIT_MSG_", at + 1);
        ASSERT_GE(at, 0) << "missing " << line;
        EXPECT_STREQ(line, shellLogLine(at));
    }
}

} // namespace
