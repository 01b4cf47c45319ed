/*
 * Rewrites entries of the plugin's import address table, so tests can watch or change what the
 * library calls. importSlot finds the slot of one imported function in the loaded 32-bit image,
 * and writeSlot rewrites it under a temporary page protection. The recorder and replacement
 * classes patch in their constructors and put the original back in their destructors while the
 * library is still loaded. ProcAddressRecorder logs GetProcAddress lookups and can refuse chosen
 * names, while TimerRecorder logs SetTimer and KillTimer calls by timer id. Each kind of recorder
 * reports through one static pointer, so the most recently built one records.
 */
#include "imports.h"

#include <stdio.h>
#include <string.h>

#include "harness.h"

static ProcAddressRecorder* activeProcRecorder;
typedef FARPROC(WINAPI* GetProcAddressFn)(HMODULE, LPCSTR);

FARPROC WINAPI ProcAddressRecorder::recordingGetProcAddress(HMODULE module, LPCSTR name)
{
    ProcAddressRecorder* self = activeProcRecorder;
    if (self) {
        char ordinal[16];
        // A name pointer whose high word is zero is an ordinal, recorded as "#" and its number, so
        // 5 gives "#5"; only real names are checked against the refused list.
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
    // Without an active recorder this process's own GetProcAddress is used, otherwise the function
    // the patched slot held before.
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
    // Only the 32-bit header and thunk layouts are read.
    IMAGE_NT_HEADERS32* nt = (IMAGE_NT_HEADERS32*)(base + dos->e_lfanew);
    IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress)
        return nullptr;
    // The descriptor list ends at an entry whose Name is zero.
    for (IMAGE_IMPORT_DESCRIPTOR* import = (IMAGE_IMPORT_DESCRIPTOR*)(base + directory.VirtualAddress); import->Name;
         import++) {
        if (_stricmp((const char*)(base + import->Name), dllName) != 0)
            continue;
        IMAGE_THUNK_DATA32* slots = (IMAGE_THUNK_DATA32*)(base + import->FirstThunk);
        // Without a lookup table the names are not available after binding, so entries are matched
        // by the address they hold.
        IMAGE_THUNK_DATA32* lookup =
            import->OriginalFirstThunk ? (IMAGE_THUNK_DATA32*)(base + import->OriginalFirstThunk) : nullptr;
        // The slot table ends at a zero entry; ordinal imports fall through to the address match.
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
    // The page is made writable for the write only; restoring the old protection may fail, which
    // is ignored.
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
    // The address the loader bound for this import, which finds the slot when the names cannot be
    // read.
    void* bound = (void*)GetProcAddress(GetModuleHandleA("KERNEL32"), "GetProcAddress");
    void** slot = importSlot(plugin, "KERNEL32.dll", "GetProcAddress", bound);
    if (!slot)
        return;
    original_ = *slot;
    activeProcRecorder = this;
    // A failed write clears the pointer again, so nothing is recorded.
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
    // Names match exactly; ordinal lookups appear as "#" and their number.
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

// ---- timers ----

static TimerRecorder* activeTimerRecorder;

TimerRecorder::TimerRecorder(HMODULE plugin)
    : setTimer_(plugin, "USER32.dll", "SetTimer", (void*)recordingSetTimer)
    , killTimer_(plugin, "USER32.dll", "KillTimer", (void*)recordingKillTimer)
{
    activeTimerRecorder = this;
}

TimerRecorder::~TimerRecorder()
{
    activeTimerRecorder = nullptr;
}

UINT_PTR WINAPI TimerRecorder::recordingSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc)
{
    if (activeTimerRecorder)
        activeTimerRecorder->calls_.push_back({id, "SetTimer " + std::to_string(period)});
    // This module's own import of SetTimer, not the plugin's patched slot, so the call does not
    // come back here.
    return SetTimer(window, id, period, proc);
}

BOOL WINAPI TimerRecorder::recordingKillTimer(HWND window, UINT_PTR id)
{
    if (activeTimerRecorder)
        activeTimerRecorder->calls_.push_back({id, "KillTimer"});
    return KillTimer(window, id);
}

std::vector<std::string> TimerRecorder::calls(WPARAM id) const
{
    std::vector<std::string> texts;
    // Keeps the calls for one id in the order they were made.
    for (const Call& call : calls_)
        if (call.id == id)
            texts.push_back(call.text);
    return texts;
}
