#include "layering_support.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell/menu.h"
#include "shell/slit.h"

namespace layering {

HWND ownNote()
{
    return findOwnNote();
}

HWND ownEditor()
{
    HWND note = ownNote();
    return note ? FindWindowExA(note, NULL, "Edit", NULL) : NULL;
}

Layering layeringOf(HWND window)
{
    Layering result;
    result.layered = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    result.attributes = GetLayeredWindowAttributes(window, &result.colourKey, &result.alpha, &result.flags) != FALSE;
    return result;
}

bool isTopmost(HWND window)
{
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

static std::vector<std::string> splitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A whole tree of six menus fits in a fraction of this.
static const int SNAPSHOT_SIZE = 64 * 1024;

// Snapshot item lines: item, menu id, index, kind, title, command, checked,
// value, minimum, maximum, text, submenu id.
MenuEntry lastMenuEntry(const char* title)
{
    MenuEntry entry;
    std::vector<char> out(SNAPSHOT_SIZE);
    int length = shellMenuSnapshot(out.data(), (int)out.size());
    if (length <= 0)
        return entry;
    for (const std::string& line : splitOn(std::string(out.data(), length), '\n')) {
        std::vector<std::string> fields = splitOn(line, '\t');
        if (fields.size() < 8 || fields[0] != "item" || fields[4] != title)
            continue;
        entry.found = true;
        entry.checked = fields[6] == "1";
        entry.value = fields[7];
        return entry;
    }
    return entry;
}

int logCount(const char* prefix)
{
    int count = 0;
    for (int at = shellLogFind(prefix, 0); at >= 0; at = shellLogFind(prefix, at + 1))
        count++;
    return count;
}

std::string logText()
{
    std::string text;
    for (int i = 0; i < shellLogCount(); i++)
        text += std::string(shellLogLine(i)) + "\n";
    return text;
}

RECT placeInParent(HWND window)
{
    RECT place = {};
    GetWindowRect(window, &place);
    HWND parent = GetParent(window);
    if (parent)
        MapWindowPoints(NULL, parent, (POINT*)&place, 2);
    return place;
}

// ---- messages ----

static MessageRecorder* activeRecorder;

MessageRecorder::MessageRecorder()
{
    activeRecorder = this;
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
    if (role == "note")
        note = sent.hwnd;
    else if (role == "slit" && sent.message != SLIT_MSG_UPDATE)
        note = (HWND)sent.lParam;
    else
        note = ownNote();
    if (note && IsWindow(note)) {
        event.noteExStyle = GetWindowLongA(note, GWL_EXSTYLE);
        event.noteParent = GetParent(note);
        event.noteInParent = placeInParent(note);
    }
    if (sent.message == WM_WINDOWPOSCHANGING && sent.lParam)
        event.position = *(const WINDOWPOS*)sent.lParam;
    events_.push_back(event);
}

int MessageRecorder::find(const std::string& what, int start) const
{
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

std::string MessageRecorder::text() const
{
    std::string text;
    char line[200];
    for (const Event& event : events_) {
        snprintf(line, sizeof(line), "%s exstyle=0x%lX", event.what.c_str(), (unsigned long)event.noteExStyle);
        text += line;
        if (event.what == "note WM_WINDOWPOSCHANGING") {
            snprintf(line, sizeof(line), " after=%p %d,%d %dx%d flags=0x%X", (void*)event.position.hwndInsertAfter,
                     event.position.x, event.position.y, event.position.cx, event.position.cy, event.position.flags);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// ---- run-time look-ups ----

static ProcAddressRecorder* activeProcRecorder;
typedef FARPROC(WINAPI* GetProcAddressFn)(HMODULE, LPCSTR);

FARPROC WINAPI ProcAddressRecorder::recordingGetProcAddress(HMODULE module, LPCSTR name)
{
    ProcAddressRecorder* self = activeProcRecorder;
    if (self) {
        char ordinal[16];
        if (HIWORD((DWORD_PTR)name) == 0) {
            snprintf(ordinal, sizeof(ordinal), "#%u", (unsigned)LOWORD((DWORD_PTR)name));
            self->names_.push_back(ordinal);
        } else {
            self->names_.push_back(name);
            for (const std::string& refused : self->refused_)
                if (refused == name) {
                    SetLastError(ERROR_PROC_NOT_FOUND);
                    return NULL;
                }
        }
    }
    GetProcAddressFn original = self ? (GetProcAddressFn)self->original_ : GetProcAddress;
    return original(module, name);
}

// Walks the import descriptors of the module for one function, by name
// where the lookup table is kept, else by the bound address.
static void** importSlot(HMODULE module, const char* dllName, const char* functionName, void* bound)
{
    BYTE* base = (BYTE*)module;
    IMAGE_DOS_HEADER* dos = (IMAGE_DOS_HEADER*)base;
    if (!module || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;
    IMAGE_NT_HEADERS32* nt = (IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress)
        return nullptr;
    for (IMAGE_IMPORT_DESCRIPTOR* import = (IMAGE_IMPORT_DESCRIPTOR*)(base + directory.VirtualAddress); import->Name;
         import++) {
        if (_stricmp((const char*)(base + import->Name), dllName) != 0)
            continue;
        IMAGE_THUNK_DATA32* slots = (IMAGE_THUNK_DATA32*)(base + import->FirstThunk);
        IMAGE_THUNK_DATA32* lookup =
            import->OriginalFirstThunk ? (IMAGE_THUNK_DATA32*)(base + import->OriginalFirstThunk) : nullptr;
        for (int i = 0; slots[i].u1.Function; i++) {
            bool named = lookup && !(lookup[i].u1.Ordinal & IMAGE_ORDINAL_FLAG32);
            if (named) {
                IMAGE_IMPORT_BY_NAME* byName = (IMAGE_IMPORT_BY_NAME*)(base + lookup[i].u1.AddressOfData);
                if (strcmp((const char*)byName->Name, functionName) == 0)
                    return (void**)&slots[i].u1.Function;
            } else if ((void*)slots[i].u1.Function == bound) {
                return (void**)&slots[i].u1.Function;
            }
        }
    }
    return nullptr;
}

static bool writeSlot(void** slot, void* value)
{
    DWORD oldProtection = 0;
    if (!VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &oldProtection))
        return false;
    *slot = value;
    DWORD ignored = 0;
    VirtualProtect(slot, sizeof(*slot), oldProtection, &ignored);
    FlushInstructionCache(GetCurrentProcess(), slot, sizeof(*slot));
    return true;
}

ProcAddressRecorder::ProcAddressRecorder(HMODULE plugin)
{
    void* bound = (void*)GetProcAddress(GetModuleHandleA("KERNEL32"), "GetProcAddress");
    void** slot = importSlot(plugin, "KERNEL32.dll", "GetProcAddress", bound);
    if (!slot)
        return;
    original_ = *slot;
    activeProcRecorder = this;
    if (writeSlot(slot, (void*)recordingGetProcAddress))
        slot_ = slot;
    else
        activeProcRecorder = nullptr;
}

// The library may be gone already: only a slot of a loaded module is put back.
ProcAddressRecorder::~ProcAddressRecorder()
{
    if (slot_ && shellPluginModule())
        writeSlot(slot_, original_);
    activeProcRecorder = nullptr;
}

ImportReplacement::ImportReplacement(HMODULE plugin, const char* dllName, const char* functionName, void* replacement)
{
    void* bound = (void*)GetProcAddress(GetModuleHandleA(dllName), functionName);
    void** slot = importSlot(plugin, dllName, functionName, bound);
    if (!slot)
        return;
    original_ = *slot;
    if (writeSlot(slot, replacement))
        slot_ = slot;
}

// The library may be gone already: only a slot of a loaded module is put back.
ImportReplacement::~ImportReplacement()
{
    if (slot_ && shellPluginModule())
        writeSlot(slot_, original_);
}

int ProcAddressRecorder::count(const char* name) const
{
    int count = 0;
    for (const std::string& asked : names_)
        if (asked == name)
            count++;
    return count;
}

std::string ProcAddressRecorder::text() const
{
    std::string text;
    for (const std::string& asked : names_)
        text += asked + "\n";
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
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion > 4;
}

bool oldWindowsExpected()
{
    char value[8] = "";
    DWORD length = GetEnvironmentVariableA("JOTLET_EXPECT_OLD_WINDOWS", value, sizeof(value));
    return length > 0 && length < sizeof(value) && strcmp(value, "1") == 0;
}

// ---- fixture ----

void LayerTest::SetUp()
{
    shellDestroySlit();
    NoteTest::SetUp();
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

void LayerTest::load()
{
    ASSERT_FALSE(loaded);
    ASSERT_TRUE(shellLoadPlugin((pluginFolder + "jotlet.dll").c_str()));
    loaded = true;
}

} // namespace layering
