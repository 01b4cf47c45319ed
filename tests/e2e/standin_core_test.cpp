// The stand-in's shell window, registrations, sticky windows, settings
// functions, file functions and plugin loading, driven as a plugin and a
// second instance would drive them.
#include "harness.h"
#include "shell/menu.h"
#include "shell/rcfile.h"
#include "shell/standin.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Registered in each SetUp and unregistered in each TearDown, so every test starts with the class
// free.
const char* const RECEIVER_CLASS = "StandinCoreReceiver";
// Zero-terminated, the form the registration messages take; loops over it stop at the 0.
const UINT hostMessages[] = {HOST_MSG_RECONFIGURE, HOST_MSG_REDRAW, HOST_MSG_BROADCAST, 0};

// What one receiver window heard from the shell, in order.
struct Heard {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text; // the broadcast text, copied while it was valid
};
// Shared by every receiver and cleared in SetUp; its order shows the order in which the shell
// sent.
std::vector<Heard> heard;

// Run inside a receiver's handling of a broadcast, to act as a plugin that
// changes things while the shell is still sending.
void (*onBroadcast)(HWND window, char* text);

// Records only the three host messages and returns 0 for them; every other message goes to the
// default procedure.
LRESULT CALLBACK receiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == HOST_MSG_RECONFIGURE || message == HOST_MSG_REDRAW || message == HOST_MSG_BROADCAST) {
        Heard entry = {window, message, wParam, lParam, ""};
        // A zero lParam leaves the text empty instead of being read.
        if (message == HOST_MSG_BROADCAST && lParam)
            entry.text = (const char*)lParam;
        heard.push_back(entry);
        // The text is copied into the entry before the hook runs, so a hook that overwrites the
        // buffer does not change what this receiver recorded.
        if (message == HOST_MSG_BROADCAST && onBroadcast)
            onBroadcast(window, (char*)lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ShellCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        instance = GetModuleHandleA(NULL);
        // A fresh shell window: no registration or sticky window of an
        // earlier test is left in the tables.
        shellShutdown();
        shellWnd = shellInit(instance);
        ASSERT_NE((HWND)NULL, shellWnd);
        WNDCLASSA wc;
        ZeroMemory(&wc, sizeof(wc));
        wc.lpfnWndProc = receiverProc;
        wc.hInstance = instance;
        wc.lpszClassName = RECEIVER_CLASS;
        // This fails if an earlier TearDown did not unregister the class.
        ASSERT_NE(0, RegisterClassA(&wc));
        heard.clear();
        onBroadcast = nullptr;
        // The log is cleared last, so tests that expect their own call at index 0 do not see lines
        // from shutdown and init.
        shellLogClear();
    }
    void TearDown() override
    {
        for (HWND w : receivers) {
            // A null list removes every registration of the window. Stickiness is removed before
            // the window is destroyed, so neither table keeps a handle to a dead window.
            SendMessageA(shellWnd, HOST_MSG_UNREGISTER, (WPARAM)w, 0);
            RemoveSticky(w);
            DestroyWindow(w);
        }
        UnregisterClassA(RECEIVER_CLASS, instance);
        onBroadcast = nullptr;
    }

    HWND receiver()
    {
        // A popup with no parent that is never shown; each one is kept for TearDown.
        HWND w = CreateWindowExA(0, RECEIVER_CLASS, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, instance, NULL);
        EXPECT_NE((HWND)NULL, w);
        receivers.push_back(w);
        return w;
    }
    LRESULT registerFor(HWND w, const UINT* list)
    {
        // The window goes as wParam and the list as lParam, read up to its 0.
        return SendMessageA(shellWnd, HOST_MSG_REGISTER, (WPARAM)w, (LPARAM)list);
    }
    LRESULT unregisterFor(HWND w, const UINT* list)
    {
        return SendMessageA(shellWnd, HOST_MSG_UNREGISTER, (WPARAM)w, (LPARAM)list);
    }
    LRESULT copyData(ULONG_PTR id, const void* data, DWORD size)
    {
        COPYDATASTRUCT copy;
        copy.dwData = id;
        copy.cbData = size;
        copy.lpData = (void*)data;
        // Sends the way a second instance would; the structure lives on this stack, which is
        // enough only because SendMessageA waits for the shell to finish.
        return SendMessageA(shellWnd, WM_COPYDATA, 0, (LPARAM)&copy);
    }

    HINSTANCE instance = NULL;
    HWND shellWnd = NULL;
    std::vector<HWND> receivers;
};

TEST_F(ShellCore, ShellWindowIsHiddenAndFoundByItsClass)
{
    EXPECT_EQ(shellWnd, GetBBWnd());
    EXPECT_EQ(shellWnd, shellInit(instance)) << "a second init keeps the window";
    EXPECT_FALSE(IsWindowVisible(shellWnd));
    char className[64];
    ASSERT_GT(GetClassNameA(shellWnd, className, sizeof(className)), 0);
    EXPECT_STREQ(SHELL_WINDOW_CLASS, className);
    EXPECT_EQ(NULL, GetParent(shellWnd));
    // Index 0: the test requires the lookup to be the first line logged after SetUp, with the
    // second init putting nothing before it.
    EXPECT_EQ(0, shellLogFind("GetBBWnd", 0));
}

TEST_F(ShellCore, RegisteredWindowHearsEachHostMessage)
{
    HWND w = receiver();
    // A registration reports success with a nonzero result.
    ASSERT_NE(0, registerFor(w, hostMessages));
    // The log line lists the registered messages in list order.
    EXPECT_EQ(0, shellLogFind("HOST_MSG_REGISTER 10103,10881,10901", 0)) << shellLogText();
    for (int i = 0; hostMessages[i]; i++)
        EXPECT_TRUE(shellIsRegistered(w, hostMessages[i])) << hostMessages[i];
    // HOST_MSG_REGISTER is not in the list, which shows that registration covers only the listed
    // messages.
    EXPECT_FALSE(shellIsRegistered(w, HOST_MSG_REGISTER));

    shellSendToRegistered(HOST_MSG_RECONFIGURE, 0, 0);
    shellSendToRegistered(HOST_MSG_REDRAW, 7, 9);
    shellBroadcast("@JotletOnTop");
    // heard is checked straight after the calls, so delivery must be finished before each call
    // returns.
    ASSERT_EQ(3u, heard.size());
    EXPECT_EQ((UINT)HOST_MSG_RECONFIGURE, heard[0].message);
    EXPECT_EQ((UINT)HOST_MSG_REDRAW, heard[1].message);
    EXPECT_EQ(7u, heard[1].wParam);
    EXPECT_EQ(9, heard[1].lParam);
    EXPECT_EQ((UINT)HOST_MSG_BROADCAST, heard[2].message);
    EXPECT_EQ("@JotletOnTop", heard[2].text);
    for (const Heard& h : heard)
        EXPECT_EQ(w, h.window);
}

TEST_F(ShellCore, UnregisterRemovesOnlyTheListedMessages)
{
    HWND w = receiver();
    ASSERT_NE(0, registerFor(w, hostMessages));
    const UINT redrawOnly[] = {HOST_MSG_REDRAW, 0};
    ASSERT_NE(0, unregisterFor(w, redrawOnly));
    // GE rather than 0, because the registration was logged first.
    EXPECT_GE(shellLogFind("HOST_MSG_UNREGISTER 10881", 0), 0) << shellLogText();
    EXPECT_TRUE(shellIsRegistered(w, HOST_MSG_RECONFIGURE));
    EXPECT_FALSE(shellIsRegistered(w, HOST_MSG_REDRAW));
    EXPECT_TRUE(shellIsRegistered(w, HOST_MSG_BROADCAST));

    // The message that was removed reaches nobody.
    shellSendToRegistered(HOST_MSG_REDRAW, 0, 0);
    EXPECT_TRUE(heard.empty());

    // A list covering all three leaves the window with no registrations, so the broadcast then
    // reaches nobody either.
    ASSERT_NE(0, unregisterFor(w, hostMessages));
    EXPECT_GE(shellLogFind("HOST_MSG_UNREGISTER 10103,10881,10901", 0), 0) << shellLogText();
    for (int i = 0; hostMessages[i]; i++)
        EXPECT_FALSE(shellIsRegistered(w, hostMessages[i]));
    shellBroadcast("@JotletOnTop");
    EXPECT_TRUE(heard.empty());
}

TEST_F(ShellCore, BroadcastReachesWindowsInRegistrationOrder)
{
    HWND first = receiver();
    HWND second = receiver();
    HWND other = receiver();
    // second registers before first, so the expected order is second, then first, whatever order
    // the windows were created in.
    ASSERT_NE(0, registerFor(second, hostMessages));
    ASSERT_NE(0, registerFor(first, hostMessages));
    const UINT redrawOnly[] = {HOST_MSG_REDRAW, 0};
    // other registers only for redraw, so the broadcast skips it.
    ASSERT_NE(0, registerFor(other, redrawOnly));
    // Registering again takes no second place.
    ASSERT_NE(0, registerFor(second, hostMessages));

    shellBroadcast("@JotletSaveSettings");
    // Two entries also shows that second's repeated registration did not add a second delivery.
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ(second, heard[0].window);
    EXPECT_EQ(first, heard[1].window);
}

// Global because the hook is a plain function pointer with no context argument.
HWND victim;
void unregisterVictim(HWND, char*)
{
    SendMessageA(GetBBWnd(), HOST_MSG_UNREGISTER, (WPARAM)victim, (LPARAM)hostMessages);
}

TEST_F(ShellCore, WindowUnregisteredDuringABroadcastIsSkipped)
{
    HWND first = receiver();
    victim = receiver();
    ASSERT_NE(0, registerFor(first, hostMessages));
    ASSERT_NE(0, registerFor(victim, hostMessages));
    // first is registered before victim, so first hears the broadcast and its hook unregisters
    // victim before the shell reaches it.
    onBroadcast = unregisterVictim;
    shellBroadcast("@JotletOnTop");
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(first, heard[0].window);
}

char* menuText;
void freeMenuText(HWND, char*)
{
    // A receiver that rebuilds the menu whose entry held the text.
    memset(menuText, 'X', strlen(menuText));
}

TEST_F(ShellCore, EveryReceiverGetsTheTextAsSent)
{
    HWND first = receiver();
    HWND second = receiver();
    ASSERT_NE(0, registerFor(first, hostMessages));
    ASSERT_NE(0, registerFor(second, hostMessages));
    char entryCommand[] = "@JotletOnTop";
    menuText = entryCommand;
    onBroadcast = freeMenuText;
    // The first receiver's hook overwrites the caller's buffer, yet the second receiver must hear
    // the original text, so the shell has to send from its own copy.
    shellBroadcast(entryCommand);
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("@JotletOnTop", heard[0].text);
    EXPECT_EQ("@JotletOnTop", heard[1].text);
    // Twelve X for the twelve characters show that the hook did run.
    EXPECT_STREQ("XXXXXXXXXXXX", entryCommand);
}

TEST_F(ShellCore, BroadcastTooLongIsNotSent)
{
    HWND w = receiver();
    ASSERT_NE(0, registerFor(w, hostMessages));
    // SHELL_BROADCAST_SIZE - 1 characters plus the zero fill the limit exactly and are delivered;
    // one character more is refused, and so is a null text.
    std::string longest(SHELL_BROADCAST_SIZE - 1, 'a');
    shellBroadcast(longest.c_str());
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(longest, heard[0].text);
    std::string tooLong(SHELL_BROADCAST_SIZE, 'a');
    shellBroadcast(tooLong.c_str());
    EXPECT_EQ(1u, heard.size());
    shellBroadcast(nullptr);
    EXPECT_EQ(1u, heard.size());
}

TEST_F(ShellCore, RegistrationTableFullRefusesMore)
{
    HWND w = receiver();
    // Lists of private message numbers, each list within the per-list limit.
    UINT list[SHELL_MAX_LIST_MESSAGES + 1];
    int registered = 0;
    // Fills the table in lists of at most SHELL_MAX_LIST_MESSAGES, with numbers counting up from
    // 20000 so each registration is distinct; a per-list limit of 8 with 20 registrations would
    // give lists of 8, 8 and 4.
    while (registered < SHELL_MAX_REGISTRATIONS) {
        int n = 0;
        while (n < SHELL_MAX_LIST_MESSAGES && registered < SHELL_MAX_REGISTRATIONS)
            list[n++] = 20000 + registered++;
        // The list has one slot more than the limit, for the terminating 0.
        list[n] = 0;
        ASSERT_NE(0, registerFor(w, list));
    }
    // No refusal yet: exactly SHELL_MAX_REGISTRATIONS entries fit.
    EXPECT_EQ(-1, shellLogFind("HOST_MSG_REGISTER refused", 0));
    const UINT oneMore[] = {30000, 0};
    // The result is ignored; the refusal is checked through shellIsRegistered and the log.
    registerFor(w, oneMore);
    EXPECT_FALSE(shellIsRegistered(w, 30000));
    EXPECT_GE(shellLogFind("HOST_MSG_REGISTER refused 30000", 0), 0) << shellLogText();
    // The entries already there survive the refusal, the first and the last alike.
    EXPECT_TRUE(shellIsRegistered(w, 20000));
    EXPECT_TRUE(shellIsRegistered(w, 20000 + SHELL_MAX_REGISTRATIONS - 1));

    // A null list takes every registration of the window away.
    ASSERT_NE(0, unregisterFor(w, nullptr));
    EXPECT_FALSE(shellIsRegistered(w, 20000));
    // Once emptied, the table takes registrations again.
    ASSERT_NE(0, registerFor(w, oneMore));
    EXPECT_TRUE(shellIsRegistered(w, 30000));
}

TEST_F(ShellCore, HideMenuIsLoggedAndClosesMenus)
{
    Menu* menu = MakeNamedMenu("Test", "CoreTest_Hide", true);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, MakeMenuItem(menu, "Entry", "@CoreTestEntry", false));
    ASSERT_TRUE(ShowMenu(menu));
    // The open menu is tracked by its id string.
    ASSERT_TRUE(shellMenuIsOpen("CoreTest_Hide"));
    // Cleared so that the hide message is the first log line.
    shellLogClear();
    SendMessageA(shellWnd, HOST_MSG_HIDE_MENU, 0, 0);
    EXPECT_EQ(0, shellLogFind("HOST_MSG_HIDE_MENU", 0)) << shellLogText();
    EXPECT_FALSE(shellMenuIsOpen("CoreTest_Hide"));
    DelMenu(menu);
}

// ---- a second instance's WM_COPYDATA ----

struct CopyCase {
    const char* label;
    ULONG_PTR id;
    std::string bytes;
    bool accepted;
};

TEST_F(ShellCore, CopyDataIsCheckedBeforeItIsBroadcast)
{
    // longest is SHELL_BROADCAST_SIZE bytes counting its zero. Adding "c" makes one byte too many,
    // and since a zero is still inside, that case is refused for its size alone.
    const std::string longest = std::string(SHELL_BROADCAST_SIZE - 1, 'b') + '\0';
    const CopyCase cases[] = {
        {"text with its zero", SHELL_COPYDATA_BROADCAST, std::string("@JotletOnTop\0", 13), true},
        {"zero before the end", SHELL_COPYDATA_BROADCAST, std::string("@A\0junk", 7), true},
        {"largest text", SHELL_COPYDATA_BROADCAST, longest, true},
        {"no zero", SHELL_COPYDATA_BROADCAST, "@JotletOnTop", false},
        {"too large", SHELL_COPYDATA_BROADCAST, longest + "c", false},
        {"other id", SHELL_COPYDATA_BROADCAST + 1, std::string("@JotletOnTop\0", 13), false},
        {"empty", SHELL_COPYDATA_BROADCAST, "", false},
    };
    HWND w = receiver();
    ASSERT_NE(0, registerFor(w, hostMessages));
    // heard and the log are cleared for each case, so each case's checks see only its own send.
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.label);
        heard.clear();
        shellLogClear();
        // The empty case sends a null pointer with size 0.
        LRESULT result = copyData(c.id, c.bytes.empty() ? nullptr : c.bytes.data(), (DWORD)c.bytes.size());
        EXPECT_EQ(c.accepted ? TRUE : FALSE, result);
        if (c.accepted) {
            ASSERT_EQ(1u, heard.size());
            // c_str stops at the first zero, so "zero before the end" expects only "@A".
            EXPECT_EQ(std::string(c.bytes.c_str()), heard[0].text);
            EXPECT_EQ(0, shellLogFind("WM_COPYDATA ", 0)) << shellLogText();
        } else {
            EXPECT_TRUE(heard.empty());
            EXPECT_EQ(0, shellLogFind("WM_COPYDATA refused", 0)) << shellLogText();
        }
    }
}

// ---- sticky windows ----

TEST_F(ShellCore, StickyWindowsAreKeptUntilRemoved)
{
    HWND w = receiver();
    EXPECT_FALSE(shellIsSticky(w));
    EXPECT_TRUE(MakeSticky(w));
    EXPECT_TRUE(shellIsSticky(w));
    EXPECT_TRUE(MakeSticky(w)) << "a second request is no error";
    RemoveSticky(w);
    EXPECT_FALSE(shellIsSticky(w));
    // A null window is refused.
    EXPECT_FALSE(MakeSticky(NULL));
    EXPECT_EQ(0, shellLogFind("MakeSticky", 0));
    // The first MakeSticky is the first log line; RemoveSticky comes later, hence GE.
    EXPECT_GE(shellLogFind("RemoveSticky", 0), 0);
}

TEST_F(ShellCore, StickyTableFullRefusesMore)
{
    std::vector<HWND> windows;
    for (int i = 0; i < SHELL_MAX_STICKY; i++) {
        windows.push_back(receiver());
        ASSERT_TRUE(MakeSticky(windows.back())) << i;
    }
    HWND extra = receiver();
    EXPECT_FALSE(MakeSticky(extra));
    EXPECT_FALSE(shellIsSticky(extra));
    // Removing one window from the full table frees a slot for the one that was refused.
    RemoveSticky(windows[3]);
    EXPECT_TRUE(MakeSticky(extra));
    // Every other window stays sticky; only windows[3] is gone.
    for (HWND w : windows)
        EXPECT_EQ(w != windows[3], shellIsSticky(w));
}

// ---- log ----

TEST(ShellLog, KeepsTheNewestLinesAndCutsLongOnes)
{
    shellLogClear();
    for (int i = 0; i < SHELL_LOG_LINES + 5; i++)
        shellLog("line %d", i);
    ASSERT_EQ(SHELL_LOG_LINES, shellLogCount());
    EXPECT_STREQ("line 5", shellLogLine(0));
    char last[32];
    snprintf(last, sizeof(last), "line %d", SHELL_LOG_LINES + 4);
    EXPECT_STREQ(last, shellLogLine(SHELL_LOG_LINES - 1));
    // An index outside 0 to count - 1 gives an empty text.
    EXPECT_STREQ("", shellLogLine(SHELL_LOG_LINES));
    EXPECT_STREQ("", shellLogLine(-1));
    EXPECT_EQ(10, shellLogFind("line 15", 0));

    shellLogClear();
    EXPECT_EQ(0, shellLogCount());
    std::string longText(SHELL_LOG_LINE_SIZE * 2, 'z');
    shellLog("%s", longText.c_str());
    // A line twice the line size is cut to SHELL_LOG_LINE_SIZE - 1 characters, leaving room for
    // the zero.
    EXPECT_EQ(std::string(SHELL_LOG_LINE_SIZE - 1, 'z'), shellLogLine(0));
    // -1 means not found: the clear removed the earlier lines.
    EXPECT_EQ(-1, shellLogFind("line", 0));
}

// ---- settings functions over real files ----

class ShellFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = currentTestFolder();
        // Each test works in its own folder, emptied first so that namesInFolder sees only this
        // test's files.
        clearFolder();
        // The result is ignored because the folder may already exist; the attribute check confirms
        // that it is there.
        CreateDirectoryA(folder.c_str(), NULL);
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
        path = folder + "test.rc";
        shellLogClear();
    }
    // Resets any home folder a test set, so path checks start from the program folder.
    void TearDown() override { shellSetHomeFolder(NULL); }

    void clearFolder()
    {
        // Deletes files only; DeleteFileA does not remove a subfolder.
        for (const std::string& name : namesInFolder())
            DeleteFileA((folder + name).c_str());
    }
    std::vector<std::string> namesInFolder()
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            std::string name = found.cFileName;
            // The search also lists . and .., which are not files of the test.
            if (name != "." && name != "..")
                names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        return names;
    }

    std::string folder; // ends in a backslash
    std::string path;
};

TEST_F(ShellFiles, MissingFileIsCreatedAndValuesReadBack)
{
    ASSERT_FALSE(fileExists(path));
    WriteInt(path.c_str(), "jotlet.x:", -300);
    WriteBool(path.c_str(), "jotlet.snapWindow:", false);
    WriteColor(path.c_str(), "jotlet.backColor:", RGB(0x12, 0x34, 0x56));
    WriteString(path.c_str(), "jotlet.font:", "Courier New");
    // Writes to a missing file append each key in call order, as key, one space and value with
    // CRLF, colors as #RRGGBB.
    EXPECT_EQ("jotlet.x: -300\r\njotlet.snapWindow: false\r\njotlet.backColor: #123456\r\n"
              "jotlet.font: Courier New\r\n",
              readFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"test.rc"}, namesInFolder()) << "no temporary file is left";

    // Keys match whatever their case: JOTLET.X: and jotlet.snapwindow: find lines written in other
    // cases.
    EXPECT_EQ(-300, ReadInt(path.c_str(), "JOTLET.X:", 10));
    EXPECT_FALSE(ReadBool(path.c_str(), "jotlet.snapwindow:", true));
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), ReadColor(path.c_str(), "jotlet.backColor:", "#FFFFFF"));
    EXPECT_STREQ("Courier New", ReadString(path.c_str(), "jotlet.font:", "Tahoma"));

    // One log line per call, in call order: writes with their values, reads with the key only.
    const char* const expectedLog[] = {
        "WriteInt jotlet.x: -300",
        "WriteBool jotlet.snapWindow: false",
        "WriteColor jotlet.backColor: #123456",
        "WriteString jotlet.font: Courier New",
        "ReadInt JOTLET.X:",
        "ReadBool jotlet.snapwindow:",
        "ReadColor jotlet.backColor:",
        "ReadString jotlet.font:",
    };
    ASSERT_EQ((int)(sizeof(expectedLog) / sizeof(expectedLog[0])), shellLogCount()) << shellLogText();
    for (int i = 0; i < shellLogCount(); i++)
        EXPECT_STREQ(expectedLog[i], shellLogLine(i));
}

TEST_F(ShellFiles, MissingKeysAndFilesGiveTheDefaults)
{
    std::string missing = folder + "absent.rc";
    EXPECT_EQ(10, ReadInt(missing.c_str(), "jotlet.x:", 10));
    EXPECT_TRUE(ReadBool(missing.c_str(), "jotlet.showBorder:", true));
    EXPECT_EQ(RGB(255, 255, 255), ReadColor(missing.c_str(), "jotlet.backColor:", "#FFFFFF"));
    EXPECT_STREQ("Tahoma", ReadString(missing.c_str(), "jotlet.font:", "Tahoma"));
    EXPECT_FALSE(fileExists(missing)) << "reading creates nothing";

    // Values that do not parse give the default: lots is no number and maybe is no bool.
    ASSERT_TRUE(writeFileBytes(path, "jotlet.x: lots\r\njotlet.alwaysontop: maybe\r\n"));
    EXPECT_EQ(10, ReadInt(path.c_str(), "jotlet.x:", 10));
    EXPECT_EQ(120, ReadInt(path.c_str(), "jotlet.width:", 120));
    EXPECT_FALSE(ReadBool(path.c_str(), "jotlet.alwaysontop:", false));
    // A missing key falls back to the default color text, parsed from #000000.
    EXPECT_EQ(RGB(0, 0, 0), ReadColor(path.c_str(), "jotlet.fontColor:", "#000000"));
}

TEST_F(ShellFiles, WriteKeepsOtherLinesAndTheirOrder)
{
    const std::string before = "! a comment\r\njotlet.x: 1\r\nsomething else\r\njotlet.y: 2\r\n";
    ASSERT_TRUE(writeFileBytes(path, before));
    WriteInt(path.c_str(), "jotlet.x:", 55);
    WriteInt(path.c_str(), "jotlet.height:", 80);
    // An existing key is changed where it stands and a new key goes after the last line; the
    // comment and unrelated lines keep their places.
    EXPECT_EQ("! a comment\r\njotlet.x: 55\r\nsomething else\r\njotlet.y: 2\r\njotlet.height: 80\r\n",
              readFileBytes(path));
}

TEST_F(ShellFiles, ReadStringIsCutAtItsBuffer)
{
    std::string value(3000, 'v');
    ASSERT_TRUE(writeFileBytes(path, "jotlet.font: " + value + "\r\njotlet.other: x\r\n"));
    const char* read = ReadString(path.c_str(), "jotlet.font:", "Tahoma");
    ASSERT_NE(nullptr, read);
    // The 3000-character value comes back cut to SETTINGS_STRING_SIZE - 1 characters, and the next
    // line is still read as a key of its own.
    EXPECT_EQ(std::string(SETTINGS_STRING_SIZE - 1, 'v'), std::string(read));
    EXPECT_STREQ("x", ReadString(path.c_str(), "jotlet.other:", ""));
}

TEST_F(ShellFiles, FileLargerThanTheLimitIsReadInPartAndNeverWritten)
{
    std::string big = "jotlet.x: 77\r\n";
    // Pads until the file is larger than RC_MAX_FILE_SIZE, so jotlet.y lies past the limit.
    while (big.size() <= RC_MAX_FILE_SIZE)
        big += "# padding padding padding padding padding padding padding\r\n";
    big += "jotlet.y: 88\r\n";
    ASSERT_TRUE(writeFileBytes(path, big));
    EXPECT_EQ(77, ReadInt(path.c_str(), "jotlet.x:", 0));
    EXPECT_EQ(0, ReadInt(path.c_str(), "jotlet.y:", 0)) << "past the limit nothing is read";

    // Neither a changed key nor a new one is written; the file stays byte for byte as it was.
    WriteInt(path.c_str(), "jotlet.x:", 1);
    WriteInt(path.c_str(), "jotlet.z:", 1);
    EXPECT_EQ(big, readFileBytes(path));
    EXPECT_GE(shellLogFind("WriteFailed jotlet.x:", 0), 0) << shellLogText();
    EXPECT_EQ(std::vector<std::string>{"test.rc"}, namesInFolder());
}

TEST_F(ShellFiles, WriteThatWouldPassTheLimitIsRefused)
{
    std::string full;
    // Stops with at least 60 bytes to spare, so the 13-byte jotlet.x line keeps the file within
    // the limit.
    while (full.size() + 60 < RC_MAX_FILE_SIZE)
        full += "# padding padding padding padding pad\r\n";
    full += "jotlet.x: 1\r\n";
    ASSERT_LE(full.size(), (size_t)RC_MAX_FILE_SIZE);
    ASSERT_TRUE(writeFileBytes(path, full));
    // longValue alone fills the remaining room, so with its key, space and CRLF the new line would
    // pass the limit and is refused.
    std::string longValue(RC_MAX_FILE_SIZE - full.size(), 'w');
    WriteString(path.c_str(), "jotlet.font:", longValue.c_str());
    EXPECT_EQ(full, readFileBytes(path));
    // A write that stays within the limit still works on the same file.
    WriteInt(path.c_str(), "jotlet.x:", 2);
    EXPECT_EQ(2, ReadInt(path.c_str(), "jotlet.x:", 0));
}

TEST_F(ShellFiles, FileHeldOpenByAnotherIsLeftWhole)
{
    // Without read sharing the file cannot be read; with delete sharing it
    // could still be replaced, so only the failed read keeps it whole.
    const DWORD shareModes[] = {0, FILE_SHARE_DELETE};
    for (DWORD share : shareModes) {
        SCOPED_TRACE(share);
        shellLogClear();
        const std::string before = "jotlet.x: 1\r\njotlet.y: 2\r\n";
        ASSERT_TRUE(writeFileBytes(path, before));
        HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, share, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, held);
        WriteInt(path.c_str(), "jotlet.x:", 2);
        // With no read sharing the read fails too, so the default 5 comes back.
        EXPECT_EQ(5, ReadInt(path.c_str(), "jotlet.x:", 5));
        CloseHandle(held);
        EXPECT_EQ(before, readFileBytes(path));
        EXPECT_EQ(std::vector<std::string>{"test.rc"}, namesInFolder());
        EXPECT_GE(shellLogFind("WriteFailed jotlet.x:", 0), 0) << shellLogText();
    }
}

TEST_F(ShellFiles, ReadOnlyFileIsLeftWhole)
{
    const std::string before = "jotlet.x: 1\r\n";
    ASSERT_TRUE(writeFileBytes(path, before));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    WriteInt(path.c_str(), "jotlet.x:", 2);
    EXPECT_EQ(before, readFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{"test.rc"}, namesInFolder());
    EXPECT_GE(shellLogFind("WriteFailed jotlet.x:", 0), 0) << shellLogText();
    // Cleared so that the next SetUp can delete the file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL));
}

// A process started suspended, which runs until it is ended.
static bool startIdleProcess(PROCESS_INFORMATION* process)
{
    char commandLine[] = "cmd.exe /c exit";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    // cmd.exe /c exit would end at once, but CREATE_SUSPENDED keeps its thread from running until
    // the process is terminated.
    return CreateProcessA(NULL, commandLine, NULL, NULL, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, NULL, NULL,
                          &startup, process) != 0;
}

// A writer killed between its write and its move leaves "<file>.<its process
// id>.tmp" beside the file. The next write removes those of processes that
// no longer run, and nothing else.
TEST_F(ShellFiles, LeftoverTemporaryFilesOfEndedWritersGo)
{
    PROCESS_INFORMATION running;
    ASSERT_TRUE(startIdleProcess(&running));
    PROCESS_INFORMATION ended;
    ASSERT_TRUE(startIdleProcess(&ended));
    DWORD endedId = ended.dwProcessId;
    ASSERT_TRUE(TerminateProcess(ended.hProcess, 0));
    // The second process is ended and waited for, so its id names a process that no longer runs.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended.hProcess, 10000));
    CloseHandle(ended.hThread);
    CloseHandle(ended.hProcess);
    // If the ended id had been reused by the running process, the expectations for the two would
    // conflict.
    ASSERT_NE(endedId, running.dwProcessId);

    std::string endedTmp = "." + std::to_string(endedId) + ".tmp";
    struct Leftover {
        std::string name;
        bool goes;
    };
    // Only exact "test.rc.<id>.tmp" names of processes that do not run go; a bad id, an empty id,
    // an extra suffix or another file's name stay.
    const Leftover leftovers[] = {
        {"test.rc" + endedTmp, true},
        // No write of this process is under way, so this is a former one's.
        {"test.rc." + std::to_string(GetCurrentProcessId()) + ".tmp", true},
        {"test.rc." + std::to_string(running.dwProcessId) + ".tmp", false},
        {"test.rc.12x.tmp", false},
        {"test.rc..tmp", false},
        {"test.rc" + endedTmp + ".keep", false},
        {"other.rc" + endedTmp, false},
    };
    for (const Leftover& leftover : leftovers)
        ASSERT_TRUE(writeFileBytes(folder + leftover.name, "jotlet.x: 1\r\njotlet.y"));

    WriteInt(path.c_str(), "jotlet.x:", 7);
    // The leftovers' contents are not taken in: test.rc holds only the key just written.
    EXPECT_EQ("jotlet.x: 7\r\n", readFileBytes(path));
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(!leftover.goes, fileExists(folder + leftover.name)) << leftover.name;

    // The suspended process is ended so that it does not outlive the test.
    TerminateProcess(running.hProcess, 0);
    CloseHandle(running.hThread);
    CloseHandle(running.hProcess);
}

TEST_F(ShellFiles, WriteIntoAMissingFolderCreatesNothing)
{
    std::string nowhere = folder + "no such folder\\test.rc";
    WriteInt(nowhere.c_str(), "jotlet.x:", 1);
    EXPECT_FALSE(fileExists(nowhere));
    // The test folder stays empty: neither a file nor a folder is made.
    EXPECT_EQ(std::vector<std::string>{}, namesInFolder());
    EXPECT_GE(shellLogFind("WriteFailed jotlet.x:", 0), 0) << shellLogText();
}

TEST_F(ShellFiles, FileExistsIsTrueForFilesOnly)
{
    ASSERT_TRUE(writeFileBytes(path, "x"));
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_FALSE(FileExists(folder.c_str()));
    // The folder is tried both with and without its trailing backslash.
    EXPECT_FALSE(FileExists(folder.substr(0, folder.size() - 1).c_str()));
    EXPECT_FALSE(FileExists((folder + "absent.rc").c_str()));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
    // The first call's log line names the path.
    EXPECT_EQ(0, shellLogFind(("FileExists " + path).c_str(), 0)) << shellLogText();
}

TEST_F(ShellFiles, BlackboxPathIsTheProgramFolderOrTheHomeFolder)
{
    shellSetHomeFolder(NULL);
    char buffer[MAX_PATH];
    // The buffer that was passed in is returned.
    EXPECT_EQ(buffer, GetBlackboxPath(buffer, sizeof(buffer)));
    EXPECT_EQ(testExeFolder(), buffer);

    // home lacks the trailing backslash.
    std::string home = folder.substr(0, folder.size() - 1);
    shellSetHomeFolder(home.c_str());
    GetBlackboxPath(buffer, sizeof(buffer));
    EXPECT_EQ(folder, buffer) << "a backslash is added";
    shellSetHomeFolder(folder.c_str());
    GetBlackboxPath(buffer, sizeof(buffer));
    EXPECT_EQ(folder, buffer) << "no second backslash";

    // A buffer too small gets an empty text, never a cut folder, and no byte
    // past its size is touched.
    std::vector<char> exact(folder.size() + 8, 'G');
    // A size equal to the folder's length leaves no room for the zero, so the buffer gets an empty
    // text and the byte at that size stays 'G'.
    GetBlackboxPath(exact.data(), (int)folder.size());
    EXPECT_EQ('\0', exact[0]) << "no room for the zero";
    EXPECT_EQ('G', exact[folder.size()]);
    // One byte more fits the folder and its zero.
    GetBlackboxPath(exact.data(), (int)folder.size() + 1);
    EXPECT_EQ(folder, exact.data());
    char small[12];
    memset(small, 'G', sizeof(small));
    // With size 4 only bytes 0 to 3 may be touched.
    GetBlackboxPath(small, 4);
    EXPECT_EQ('\0', small[0]);
    EXPECT_EQ('G', small[4]);
    // A null buffer returns null.
    EXPECT_EQ(nullptr, GetBlackboxPath(nullptr, 10));

    // A home of MAX_PATH characters cannot fit a MAX_PATH buffer with its zero, so it is not set
    // and the program folder comes back.
    std::string tooLong(MAX_PATH, 'f');
    shellSetHomeFolder(tooLong.c_str());
    GetBlackboxPath(buffer, sizeof(buffer));
    EXPECT_EQ(testExeFolder(), buffer) << "a folder that does not fit is not set";
}

TEST_F(ShellFiles, ExecuteReportsAFileThatCannotBeOpened)
{
    std::string missing = folder + "no such program.exe";
    {
        DialogAnswerer answerer(IDOK);
        // With false as the last argument the failure shows one message naming the file.
        EXPECT_FALSE(BBExecute(NULL, "open", missing.c_str(), "", folder.c_str(), SW_SHOWNORMAL, false));
        ASSERT_EQ(1, answerer.count());
        EXPECT_NE(std::string::npos, answerer.text(0).find(missing)) << answerer.text(0);
    }
    {
        DialogAnswerer answerer(IDOK);
        // With true the failure is silent: no message at all.
        EXPECT_FALSE(BBExecute(NULL, "open", missing.c_str(), "", folder.c_str(), SW_SHOWNORMAL, true));
        EXPECT_EQ(0, answerer.count());
    }
    // The first call's log line is at index 0; the log was last cleared in SetUp.
    EXPECT_EQ(0, shellLogFind(("BBExecute " + missing).c_str(), 0)) << shellLogText();
}

TEST_F(ShellFiles, ExecuteStartsAProgramWithItsArguments)
{
    // cmd writes a file into the folder, which shows that the arguments and
    // the folder were passed on.
    std::string marker = folder + "ran.txt";
    DialogAnswerer answerer(IDOK);
    // A NULL verb, with the test folder as working folder, so the relative ran.txt is created
    // there.
    ASSERT_TRUE(BBExecute(NULL, NULL, "cmd.exe", "/c echo ran> ran.txt", folder.c_str(), SW_HIDE, false));
    EXPECT_EQ(0, answerer.count());
    // The program runs on its own; wait for its file a bounded while.
    for (int i = 0; i < 400 && readFileBytes(marker).empty(); i++)
        Sleep(50);
    // The wait is up to 400 rounds of 50 ms, 20 seconds in all; echo writes ran followed by CRLF.
    EXPECT_EQ("ran\r\n", readFileBytes(marker));
}

// ---- plugin loading ----

TEST(ShellPluginHost, LoadsThePluginAndFindsItsEntries)
{
    // No plugin is loaded at the start; without one, begin and end report -1 and info is null.
    ASSERT_EQ(NULL, shellPluginModule());
    EXPECT_EQ(-1, shellBeginPlugin());
    EXPECT_EQ(-1, shellEndPlugin());
    EXPECT_EQ(nullptr, shellPluginInfo(1));

    ASSERT_TRUE(shellLoadPlugin(builtPluginPath().c_str()));
    HMODULE module = shellPluginModule();
    ASSERT_NE((HMODULE)NULL, module);
    EXPECT_STREQ("Jotlet", shellPluginInfo(1));
    EXPECT_STREQ("0.0.5", shellPluginInfo(2));
    EXPECT_FALSE(shellLoadPlugin(builtPluginPath().c_str())) << "one plugin at a time";
    EXPECT_EQ(module, shellPluginModule());

    // Unloading clears the module and the info, so the next test starts with no plugin.
    shellUnloadPlugin();
    EXPECT_EQ(NULL, shellPluginModule());
    EXPECT_EQ(nullptr, shellPluginInfo(1));
}

TEST(ShellPluginHost, RefusesALibraryThatIsNoPlugin)
{
    // A library without the plugin entries is refused and not kept; a missing file and a null path
    // are refused too.
    EXPECT_FALSE(shellLoadPlugin("kernel32.dll"));
    EXPECT_EQ(NULL, shellPluginModule());
    EXPECT_FALSE(shellLoadPlugin("no such plugin.dll"));
    EXPECT_FALSE(shellLoadPlugin(nullptr));
    EXPECT_EQ(NULL, shellPluginModule());
    // With nothing loaded, the slit begin reports -1 as well.
    EXPECT_EQ(-1, shellBeginSlitPlugin(NULL));
}

} // namespace
