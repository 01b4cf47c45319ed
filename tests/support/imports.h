// Calls the loaded plugin makes through its import address table, seen or
// replaced from outside: the functions it looks up at run time, any one
// imported function, and the note's timers.
#ifndef JOTLET_TESTS_IMPORTS_H
#define JOTLET_TESTS_IMPORTS_H

#include <windows.h>

#include <string>
#include <vector>

// Every name the loaded plugin asks of GetProcAddress, recorded by replacing
// KERNEL32!GetProcAddress in the plugin's import address table. Names asked by
// ordinal are recorded as "#<ordinal>". Refused names are recorded too.
class ProcAddressRecorder {
public:
    explicit ProcAddressRecorder(HMODULE plugin);
    ~ProcAddressRecorder();
    bool patched() const { return slot_ != nullptr; }
    // From now on these names are found nowhere, as on a system without them.
    void refuse(const std::vector<std::string>& names) { refused_ = names; }
    int count(const char* name) const;
    const std::vector<std::string>& names() const { return names_; }
    std::string text() const;

private:
    static FARPROC WINAPI recordingGetProcAddress(HMODULE module, LPCSTR name);
    void** slot_ = nullptr;
    void* original_ = nullptr;
    std::vector<std::string> names_;
    std::vector<std::string> refused_;
};

// One function that the loaded plugin imports, replaced in its import
// address table while the object lives.
class ImportReplacement {
public:
    ImportReplacement(HMODULE plugin, const char* dllName, const char* functionName, void* replacement);
    ~ImportReplacement();
    bool replaced() const { return slot_ != nullptr; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// The plugin's SetTimer and KillTimer calls while the object lives, as
// "SetTimer <period ms>" and "KillTimer" for each timer id; the calls go on to the
// system, so the timers run as they would. Timer ids and periods are what the
// plugin shows of its timers without waiting for them.
class TimerRecorder {
public:
    explicit TimerRecorder(HMODULE plugin);
    ~TimerRecorder();
    bool patched() const { return setTimer_.replaced() && killTimer_.replaced(); }
    void clear() { calls_.clear(); }
    // The calls for timer id, in order.
    std::vector<std::string> calls(WPARAM id) const;

private:
    static UINT_PTR WINAPI recordingSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC proc);
    static BOOL WINAPI recordingKillTimer(HWND window, UINT_PTR id);
    struct Call {
        WPARAM id;
        std::string text;
    };
    std::vector<Call> calls_;
    ImportReplacement setTimer_;
    ImportReplacement killTimer_;
};

#endif
