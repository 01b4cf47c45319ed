/*
 * Helps the layering tests look at the note's windows and at what was sent to them. Small readers
 * report a window's layered style and attributes, its topmost flag, its place inside its parent,
 * and the first matching item line of the last menu snapshot. MessageRecorder hooks messages sent
 * on the current thread. Through a file static it makes itself the one recorder the hook serves,
 * so making a second recorder takes over from the first, and destroying any recorder clears it.
 * record gives each message a role and a name, keeps only messages in its table, and stores with
 * each one the note's extended style, parent and place at that moment; find, count, sequence and
 * text read these events in the order they were sent. The fixture clears the slit around each
 * test.
 */
#include "layering_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "shell/menu.h"
#include "shell/slit.h"

namespace layering {

Layering layeringOf(HWND window)
{
    Layering result;
    result.layered = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    // attributes is true only when GetLayeredWindowAttributes succeeds; colourKey, alpha and flags
    // are filled only then.
    result.attributes = GetLayeredWindowAttributes(window, &result.colourKey, &result.alpha, &result.flags) != FALSE;
    return result;
}

bool isTopmost(HWND window)
{
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

// Snapshot item lines: item, menu id, index, kind, title, command, checked,
// value, minimum, maximum, text, submenu id.
MenuEntry lastMenuEntry(const char* title)
{
    MenuEntry entry;
    // The first item line whose title matches wins. Lines with fewer than eight tab-separated
    // fields are skipped, and when nothing matches, found stays false.
    for (const std::string& line : split(lastMenuSnapshot(), '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 8 || fields[0] != "item" || fields[4] != title)
            continue;
        entry.found = true;
        entry.checked = fields[6] == "1";
        entry.value = fields[7];
        return entry;
    }
    return entry;
}

RECT placeInParent(HWND window)
{
    RECT place = {};
    GetWindowRect(window, &place);
    HWND parent = GetParent(window);
    // Two points turn the screen rectangle into the parent's client coordinates; a window with no
    // parent keeps screen coordinates.
    if (parent)
        MapWindowPoints(NULL, parent, (POINT*)&place, 2);
    return place;
}

// ---- messages ----

static MessageRecorder* activeRecorder;

MessageRecorder::MessageRecorder()
{
    activeRecorder = this;
    // A WH_CALLWNDPROC hook on this thread's id sees only messages sent to windows of this thread.
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, hook, NULL, GetCurrentThreadId());
}

MessageRecorder::~MessageRecorder()
{
    if (hook_)
        UnhookWindowsHookEx(hook_);
    activeRecorder = nullptr;
}

LRESULT CALLBACK MessageRecorder::hook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && activeRecorder)
        activeRecorder->record(*(const CWPSTRUCT*)lParam);
    // Calling the next hook keeps the chain intact for any other hooks.
    return CallNextHookEx(NULL, code, wParam, lParam);
}

static std::string windowRole(HWND window)
{
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "Jotlet") == 0)
        return "note";
    if (strcmp(className, SHELL_WINDOW_CLASS) == 0)
        return "shell";
    if (window == shellSlitWnd())
        return "slit";
    // An "Edit" window, matched without case, counts only when its parent has the note's class.
    // Every other window gets an empty role, which record ignores.
    if (_stricmp(className, "Edit") == 0) {
        char parentClass[64] = "";
        GetClassNameA(GetParent(window), parentClass, sizeof(parentClass));
        if (strcmp(parentClass, "Jotlet") == 0)
            return "edit";
    }
    return "";
}

static const char* messageName(const std::string& role, UINT message)
{
    struct Name {
        const char* role;
        UINT message;
        const char* name;
    };
    static const Name names[] = {
        {"slit", SLIT_MSG_ADD, "SLIT_MSG_ADD"},
        {"slit", SLIT_MSG_REMOVE, "SLIT_MSG_REMOVE"},
        {"slit", SLIT_MSG_UPDATE, "SLIT_MSG_UPDATE"},
        {"shell", HOST_MSG_REGISTER, "HOST_MSG_REGISTER"},
        {"shell", HOST_MSG_UNREGISTER, "HOST_MSG_UNREGISTER"},
        {"note", WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {"note", WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {"note", WM_DESTROY, "WM_DESTROY"},
        {"note", WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {"note", WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {"note", WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
        {"edit", WM_DESTROY, "WM_DESTROY"},
        {"edit", WM_SETFOCUS, "WM_SETFOCUS"},
        {"edit", WM_KILLFOCUS, "WM_KILLFOCUS"},
    };
    for (const Name& name : names)
        if (role == name.role && message == name.message)
            return name.name;
    return nullptr;
}

void MessageRecorder::record(const CWPSTRUCT& sent)
{
    std::string role = windowRole(sent.hwnd);
    if (role.empty())
        return;
    const char* name = messageName(role, sent.message);
    if (!name)
        return;
    Event event;
    event.what = role + " " + name;
    HWND note = NULL;
    // Slit add and remove carry the note in lParam; other messages read the state of the note that
    // findOwnNote returns.
    if (role == "note")
        note = sent.hwnd;
    else if (role == "slit" && sent.message != SLIT_MSG_UPDATE)
        note = (HWND)sent.lParam;
    else
        note = findOwnNote();
    if (note && IsWindow(note)) {
        event.noteExStyle = GetWindowLongA(note, GWL_EXSTYLE);
        event.noteParent = GetParent(note);
        event.noteInParent = placeInParent(note);
    }
    // The WINDOWPOS is copied by value, because lParam points to memory that is valid only during
    // the send.
    if (sent.message == WM_WINDOWPOSCHANGING && sent.lParam)
        event.position = *(const WINDOWPOS*)sent.lParam;
    events_.push_back(event);
}

int MessageRecorder::find(const std::string& what, int start) const
{
    // A negative start counts as 0. The result is -1 when no event matches.
    for (int i = start < 0 ? 0 : start; i < (int)events_.size(); i++)
        if (events_[i].what == what)
            return i;
    return -1;
}

int MessageRecorder::count(const std::string& what) const
{
    int count = 0;
    for (const Event& event : events_)
        if (event.what == what)
            count++;
    return count;
}

std::vector<std::string> MessageRecorder::sequence(const std::vector<std::string>& table) const
{
    std::vector<std::string> seen;
    for (const Event& event : events_)
        if (std::find(table.begin(), table.end(), event.what) != table.end())
            seen.push_back(event.what);
    return seen;
}

std::string MessageRecorder::text() const
{
    std::string text;
    char line[200];
    for (const Event& event : events_) {
        snprintf(line, sizeof(line), "%s exstyle=0x%lX", event.what.c_str(), (unsigned long)event.noteExStyle);
        text += line;
        // Only note WM_WINDOWPOSCHANGING lines add the stored position.
        if (event.what == "note WM_WINDOWPOSCHANGING") {
            snprintf(line, sizeof(line), " after=%p %d,%d %dx%d flags=0x%X", (void*)event.position.hwndInsertAfter,
                     event.position.x, event.position.y, event.position.cx, event.position.cy, event.position.flags);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// ---- the system ----

bool systemHasLayeredWindows()
{
    OSVERSIONINFOA version;
    ZeroMemory(&version, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExA(&version))
        return false;
    // Layered windows first came with Windows 2000, which is NT version 5.
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

bool oldWindowsExpected()
{
    char value[8] = "";
    DWORD length = GetEnvironmentVariableA("JOTLET_EXPECT_OLD_WINDOWS", value, sizeof(value));
    // Only the exact value "1" counts. A length of 0 means the variable is unset, and a length of
    // at least sizeof(value) means the value did not fit.
    return length > 0 && length < sizeof(value) && strcmp(value, "1") == 0;
}

// ---- fixture ----

void LayerTest::SetUp()
{
    // The slit is removed before the base SetUp, so every test starts without one.
    shellDestroySlit();
    NoteTest::SetUp();
    // The cursor is parked at the middle of the screen's bottom edge, 20 pixels above it.
    POINT away = {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) - 20};
    SetCursorPos(away.x, away.y);
}

// The note is stopped while the slit still exists, so its shutdown message
// reaches a live slit; the slit then goes, so no test inherits one.
void LayerTest::TearDown()
{
    if (running)
        stop();
    shellDestroySlit();
    NoteTest::TearDown();
}

} // namespace layering
