#include "harness.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

std::string testExeFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof(path));
    std::string folder(path, length);
    // The trailing backslash is kept; with no backslash find_last_of gives npos, npos + 1 wraps to
    // 0, and the folder comes back empty.
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The test program lives in build\tests\e2e, the library in build\bin.
std::string builtPluginPath()
{
    return testExeFolder() + "..\\..\\bin\\jotlet.dll";
}

// The wide calls reach paths of any length under Wine; the ANSI ones stop at
// MAX_PATH. Test paths are plain ASCII, so widening is byte for byte.
std::wstring widePath(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// Keeps only the low byte of each character, the inverse of widePath, so it gives the name exactly
// only for characters below 256.
static std::string narrowName(const wchar_t* name)
{
    std::string narrow;
    for (; *name; name++)
        narrow += (char)*name;
    return narrow;
}

std::string readFileBytes(const std::string& path, bool* exists)
{
    std::string bytes;
    // Write sharing lets a file that the plugin still holds open be read; a missing file and an
    // empty one both give "", and exists, when given, tells them apart.
    HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, 0, NULL);
    if (exists)
        *exists = file != INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    // Ends when ReadFile fails or reports zero bytes, which marks the end of the file.
    while (ReadFile(file, buffer, sizeof(buffer), &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool writeFileBytes(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file, and share mode 0 makes the open fail while any
    // other handle has the file open.
    HANDLE file = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    // A short write counts as failure even when WriteFile itself succeeds.
    return ok && written == bytes.size();
}

bool fileExists(const std::string& path)
{
    // Any attributes count, so a folder exists here too.
    return GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> filesMatching(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    // The pattern is appended directly, so folder must end in a backslash.
    HANDLE search = FindFirstFileW(widePath(folder + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(narrowName(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::vector<std::string> keptFiles(const std::string& folder, const std::string& why)
{
    std::vector<std::string> names = filesMatching(folder, "jotlet-" + why + "-*.txt");
    // Sorted by name, so a test can index the result without depending on the order the search
    // yields.
    std::sort(names.begin(), names.end());
    return names;
}

void removeKeptFiles(const std::string& folder)
{
    // Matches every kind of kept copy, jotlet-<why>-<anything>.txt; a failed delete is ignored.
    for (const std::string& name : filesMatching(folder, "jotlet-*-*.txt"))
        DeleteFileA((folder + name).c_str());
}

std::string withZero(const std::string& text)
{
    // The result is one byte longer than text: "ab" gives three bytes, the last of them zero.
    return text + std::string(1, '\0');
}

void removeTree(const std::string& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widePath(folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = narrowName(found.cFileName);
            if (name == "." || name == "..")
                continue;
            std::string path = folder + name;
            // Attributes are cleared first, since a read-only file cannot be deleted.
            SetFileAttributesW(widePath(path).c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path + "\\");
            else
                DeleteFileW(widePath(path).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // The folder itself goes last, once it is empty; a folder that does not exist makes every step
    // fail quietly, which a first run relies on.
    RemoveDirectoryW(widePath(folder).c_str());
}

static std::string lower(std::string text)
{
    // Folds ASCII letters only; other bytes are left as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

// Splits on '\n' and drops one trailing '\r' per line, so CRLF and LF files read alike; a final
// newline adds no empty line, while "a\n\nb" keeps its empty middle line.
static std::vector<std::string> lines(const std::string& bytes)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(line);
        start = end + 1;
    }
    return result;
}

// Unlike lines, an empty text gives one empty part and a trailing separator gives a trailing empty
// part: "a,b," gives "a", "b" and "".
std::vector<std::string> split(const std::string& text, char separator)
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

std::string settingsValue(const std::string& path, const std::string& key)
{
    std::string wanted = lower(key);
    for (const std::string& line : lines(readFileBytes(path))) {
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        // The key is compared as a case-insensitive prefix after leading blanks, so key "a" also
        // matches a line "ab: 1"; the first matching line wins.
        if (lower(line.substr(first, wanted.size())) != wanted)
            continue;
        std::string value = line.substr(first + wanted.size());
        size_t begin = value.find_first_not_of(" \t");
        size_t end = value.find_last_not_of(" \t");
        // Blanks and tabs are trimmed at both ends: key "X:" on the line "  x:  5 " gives "5".
        return begin == std::string::npos ? "" : value.substr(begin, end - begin + 1);
    }
    return "";
}

int settingsLineCount(const std::string& path)
{
    int count = 0;
    for (const std::string& line : lines(readFileBytes(path)))
        if (line.find(':') != std::string::npos)
            count++;
    return count;
}

void pumpMessages()
{
    MSG message;
    // PM_REMOVE also delivers sent messages that are waiting for this thread, and a message posted
    // during a dispatch is handled in the same call.
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void pumpFor(int ms)
{
    DWORD end = GetTickCount() + ms;
    // The signed difference keeps the loop stopping after about ms even when GetTickCount wraps
    // past its 32-bit limit.
    while ((int)(end - GetTickCount()) > 0) {
        // Waits up to 10 ms or until input or a timer arrives, so the loop neither spins nor
        // oversleeps.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        pumpMessages();
    }
}

// ---- dialogs ----

static DialogAnswerer* activeAnswerer;
static HWND pendingDialog;

static std::string windowText(HWND window)
{
    // The buffer holds the length plus the terminating zero and is then cut to the count actually
    // copied; a failed call gives "".
    std::string text(GetWindowTextLengthA(window) + 1, '\0');
    int length = GetWindowTextA(window, &text[0], (int)text.size());
    text.resize(length > 0 ? length : 0);
    return text;
}

DialogAnswerer::DialogAnswerer(int buttonId)
    : buttonId_(buttonId)
{
    activeAnswerer = this;
    // Only CBT events of the current thread are hooked, and this object becomes the one that the
    // static hook and timer report to.
    hook_ = SetWindowsHookExA(WH_CBT, hook, NULL, GetCurrentThreadId());
    EXPECT_NE(hook_, (HHOOK)NULL);
}

DialogAnswerer::~DialogAnswerer()
{
    UnhookWindowsHookEx(hook_);
    // Cleared, so a timer that fires after this object is gone does nothing.
    activeAnswerer = nullptr;
}

void DialogAnswerer::setBeforePress(void (*action)(HWND, void*), void* context)
{
    beforePress_ = action;
    context_ = context;
}

// The dialog is still being set up when it is activated; its button is
// pressed from a timer once the dialog's own loop runs.
VOID CALLBACK DialogAnswerer::pressLater(HWND dialog, UINT, UINT_PTR timer, DWORD)
{
    // The timer is killed first, so each timer presses at most once.
    KillTimer(dialog, timer);
    DialogAnswerer* self = activeAnswerer;
    if (!self)
        return;
    self->captions_.push_back(windowText(dialog));
    // Under Wine the message text of a message box is the child with id 100;
    // on Windows it is 0xFFFF.
    HWND message = GetDlgItem(dialog, 100);
    if (!message)
        message = GetDlgItem(dialog, 0xFFFF);
    self->texts_.push_back(message ? windowText(message) : std::string());
    self->count_++;
    // Runs before the press is posted, so it can change controls that the button's handler will
    // read.
    if (self->beforePress_)
        self->beforePress_(dialog, self->context_);
    // Posted, not sent, so the dialog's own loop handles the click after this callback returns;
    // lParam carries the button's window, as a real click does.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(self->buttonId_, BN_CLICKED),
                 (LPARAM)GetDlgItem(dialog, self->buttonId_));
}

LRESULT CALLBACK DialogAnswerer::hook(int code, WPARAM wParam, LPARAM lParam)
{
    // Every window activated on this thread arrives here, but only dialog boxes of class #32770
    // get the 50 ms timer; a repeated activation reuses the id, which replaces the pending timer.
    if (code == HCBT_ACTIVATE && activeAnswerer) {
        HWND window = (HWND)wParam;
        char className[32];
        GetClassNameA(window, className, sizeof(className));
        if (strcmp(className, "#32770") == 0)
            SetTimer(window, 0x4A07, 50, pressLater);
    }
    return CallNextHookEx(activeAnswerer ? activeAnswerer->hook_ : NULL, code, wParam, lParam);
}

// ---- fixture ----

static std::string makeFolder(const std::string& path)
{
    // A folder that already exists makes this fail, which is ignored; the path comes back either
    // way.
    CreateDirectoryA(path.c_str(), NULL);
    return path;
}

std::string currentTestFolder()
{
    // current_test_info is only set while a test runs, so this must be called from inside one.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised names such as Suite/Case.Name/0 would otherwise add folder levels; they become
    // Suite_Case.Name_0.
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return makeFolder(testExeFolder() + "runs") + "\\" + name + "\\";
}

void NoteTest::SetUp()
{
    std::string folder = currentTestFolder();
    // Removing and then remaking the folder leaves nothing from an earlier run.
    removeTree(folder);
    makeFolder(folder);
    pluginFolder = makeFolder(folder + "plugin") + "\\";
    shellFolder = makeFolder(folder + "shell") + "\\";
    // FALSE lets the copy overwrite; on failure ASSERT returns from SetUp and the test body is not
    // run.
    ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), (pluginFolder + "jotlet.dll").c_str(), FALSE))
        << "copy " << builtPluginPath();
    shellSetHomeFolder(shellFolder.c_str());
    ASSERT_NE(shellInit(GetModuleHandleA(NULL)), (HWND)NULL);
    // Clears any Alt, Ctrl or left-button state that an earlier test left in this thread's
    // keyboard state.
    setKeys(false, false, false);
    // Cleared so that log counts and searches cover this test alone.
    shellLogClear();
}

void NoteTest::TearDown()
{
    // stop only after a start that succeeded; the pump lets messages queued by unloading run
    // before the notepads are closed.
    if (running)
        stop();
    unload();
    pumpMessages();
    closeNotepads();
}

void NoteTest::load()
{
    // The flag makes repeated calls load the library only once.
    if (!loaded) {
        EXPECT_TRUE(shellLoadPlugin((pluginFolder + "jotlet.dll").c_str()));
        loaded = true;
    }
}

int NoteTest::start(bool expectSuccess)
{
    load();
    int result = shellBeginPlugin();
    // Without expectSuccess running is left as it was, so a start expected to fail is not stopped
    // again in TearDown.
    if (expectSuccess) {
        EXPECT_EQ(result, 0);
        running = result == 0;
    }
    pumpMessages();
    return result;
}

int NoteTest::startInSlit(HWND slit, bool expectSuccess)
{
    load();
    int result = shellBeginSlitPlugin(slit);
    if (expectSuccess) {
        EXPECT_EQ(result, 0);
        running = result == 0;
    }
    pumpMessages();
    return result;
}

int NoteTest::stop()
{
    // Cleared before the end call, so TearDown does not stop a second time.
    running = false;
    int result = shellEndPlugin();
    pumpMessages();
    return result;
}

void NoteTest::unload()
{
    if (loaded)
        shellUnloadPlugin();
    // Cleared whether or not anything was loaded.
    loaded = false;
}

HWND NoteTest::note() const
{
    // Searched anew on each call, so it follows a note that was recreated or docked.
    return findOwnNote();
}

void NoteTest::focusEditorAtEnd()
{
    SetForegroundWindow(note());
    SetFocus(editor());
    int end = GetWindowTextLengthW(editor());
    // Equal start and end give an empty selection, which is the caret, after the last character.
    SendMessageW(editor(), EM_SETSEL, end, end);
    pumpMessages();
}

HWND NoteTest::editor() const
{
    return noteEditor();
}

void NoteTest::broadcast(const std::string& text)
{
    shellBroadcast(text.c_str());
    pumpMessages();
}

LRESULT NoteTest::sendNote(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(note(), message, wParam, lParam);
}

void NoteTest::writeSettings(const std::string& path, const std::vector<std::string>& settingLines)
{
    std::string text;
    for (const std::string& line : settingLines)
        text += line + "\r\n";
    ASSERT_TRUE(writeFileBytes(path, text)) << path;
}

std::string NoteTest::editorText() const
{
    return textOf(editor());
}

void NoteTest::setKeys(bool alt, bool ctrl, bool leftButton)
{
    BYTE keys[256];
    // Read first, so only these five entries change; 0x80 marks a key as down.
    GetKeyboardState(keys);
    keys[VK_MENU] = alt ? 0x80 : 0;
    keys[VK_LMENU] = alt ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
    keys[VK_LBUTTON] = leftButton ? 0x80 : 0;
    // Changes only this thread's key state as GetKeyState reads it; no input is generated.
    SetKeyboardState(keys);
}

// ---- commands and menu ----

#include "shell/menu.h"

LRESULT sendBroadcast(HWND window, const char* text)
{
    return SendMessageA(window, HOST_MSG_BROADCAST, 0, (LPARAM)text);
}

std::string rawSettingsValue(const std::string& path, const std::string& key, bool* found)
{
    std::string wanted = lower(key);
    if (found)
        *found = false;
    for (const std::string& line : lines(readFileBytes(path))) {
        // Unlike settingsValue, the key must start the line, and only one blank after it is
        // removed: key "k:" on "k:  a " gives " a ".
        if (lower(line.substr(0, wanted.size())) != wanted)
            continue;
        if (found)
            *found = true;
        std::string value = line.substr(wanted.size());
        return !value.empty() && value[0] == ' ' ? value.substr(1) : value;
    }
    return "";
}

int shellLogCountOf(const char* prefix)
{
    int count = 0;
    // shellLogFind gives the index of the next matching line from a start index, or a negative
    // value when there is none.
    for (int at = shellLogFind(prefix, 0); at >= 0; at = shellLogFind(prefix, at + 1))
        count++;
    return count;
}

std::string shellLogText()
{
    std::string text;
    for (int i = 0; i < shellLogCount(); i++)
        text += std::string(shellLogLine(i)) + "\n";
    return text;
}

// A whole tree of six menus fits in a fraction of this.
static const int SNAPSHOT_SIZE = 64 * 1024;

std::string lastMenuSnapshot()
{
    std::vector<char> out(SNAPSHOT_SIZE);
    int length = shellMenuSnapshot(out.data(), (int)out.size());
    // A negative length means the snapshot overflowed the buffer; that fails the test without
    // stopping it, and zero or negative gives "".
    EXPECT_GE(length, 0) << "snapshot does not fit";
    return length > 0 ? std::string(out.data(), length) : std::string();
}

std::string openMenuSnapshot(const char* menuId)
{
    std::vector<char> out(SNAPSHOT_SIZE);
    int length = shellOpenMenuSnapshot(menuId, out.data(), (int)out.size());
    // With no such menu open this gives "" and fails nothing.
    return length > 0 ? std::string(out.data(), length) : std::string();
}

std::string snapshotPage(const std::string& snapshot, const std::string& menuId)
{
    std::string page;
    for (const std::string& line : lines(snapshot)) {
        // The tab after the id keeps menu "A" from also taking the lines of menu "AB".
        bool heading = line.compare(0, 5 + menuId.size() + 1, "menu\t" + menuId + "\t") == 0;
        bool entry = line.compare(0, 5 + menuId.size() + 1, "item\t" + menuId + "\t") == 0;
        if (heading || entry)
            page += line + "\n";
    }
    return page;
}

RECT insetWithin(HWND parent, HWND child)
{
    RECT outer = {};
    RECT inner = {};
    EXPECT_TRUE(GetWindowRect(parent, &outer));
    EXPECT_TRUE(GetWindowRect(child, &inner));
    // Right and bottom are measured inward from parent's right and bottom edges: parent from 0 to
    // 100, child from 10 to 90 gives 10 on both sides.
    RECT inset = {inner.left - outer.left, inner.top - outer.top, outer.right - inner.right,
                  outer.bottom - inner.bottom};
    return inset;
}

#include "shell/slit.h"

struct OwnWindowSearch {
    const char* className;
    HWND found;
};

static BOOL CALLBACK matchOwnWindow(HWND window, LPARAM context)
{
    OwnWindowSearch* search = (OwnWindowSearch*)context;
    char className[64] = "";
    GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, search->className) != 0)
        return TRUE;
    search->found = window;
    // FALSE stops the enumeration at the first match.
    return FALSE;
}

HWND findOwnWindow(const char* className)
{
    OwnWindowSearch search = {className, NULL};
    EnumThreadWindows(GetCurrentThreadId(), matchOwnWindow, (LPARAM)&search);
    // Docked windows are children of the slit, which EnumThreadWindows does not visit, so the
    // slit's direct children are searched next.
    if (!search.found && shellSlitWnd())
        search.found = FindWindowExA(shellSlitWnd(), NULL, className, NULL);
    return search.found;
}

HWND findOwnNote()
{
    return findOwnWindow("Jotlet");
}

HWND noteEditor()
{
    HWND note = findOwnNote();
    // Takes the first "Edit" child only.
    return note ? FindWindowExA(note, NULL, "Edit", NULL) : NULL;
}

std::string textOf(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    int got = GetWindowTextA(window, &text[0], length + 1);
    text.resize(got > 0 ? got : 0);
    return text;
}

std::wstring wideTextOf(HWND window)
{
    int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    // The length counts UTF-16 units, so surrogate pairs arrive whole.
    int got = GetWindowTextW(window, &text[0], length + 1);
    text.resize(got > 0 ? got : 0);
    return text;
}

int noteEditorCount()
{
    HWND note = findOwnNote();
    int count = 0;
    // Each search starts after the last window found, counting every direct "Edit" child once.
    for (HWND edit = note ? FindWindowExA(note, NULL, "Edit", NULL) : NULL; edit;
         edit = FindWindowExA(note, edit, "Edit", NULL))
        count++;
    return count;
}

// ---- programs the note opens ----

static BOOL CALLBACK collectNotepad(HWND window, LPARAM found)
{
    char className[16] = "";
    // The short buffer truncates longer class names, so only a class of exactly "Notepad" matches.
    GetClassNameA(window, className, sizeof(className));
    if (strcmp(className, "Notepad") == 0)
        ((std::vector<HWND>*)found)->push_back(window);
    return TRUE;
}

static std::vector<HWND> notepadWindows()
{
    std::vector<HWND> found;
    // EnumWindows covers every top-level window on the desktop, those of other processes included.
    EnumWindows(collectNotepad, (LPARAM)&found);
    return found;
}

HWND waitForNotepad(int ms)
{
    // Polls every 50 ms, looking once more when waited reaches ms: ms 0 gives one look, ms 120
    // looks at 0, 50, 100 and 150.
    for (int waited = 0;; waited += 50) {
        std::vector<HWND> found = notepadWindows();
        if (!found.empty())
            return found[0];
        if (waited >= ms)
            return NULL;
        Sleep(50);
    }
}

int closeNotepads()
{
    std::vector<HWND> found = notepadWindows();
    for (HWND window : found) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        // Opened before WM_CLOSE, so the handle can still be waited on after the process ends.
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId);
        // An unchanged file closes without a question.
        PostMessageA(window, WM_CLOSE, 0, 0);
        if (process) {
            // Waits up to 10 s per window and then ends the process with exit code 1; a window
            // whose process could not be opened only gets WM_CLOSE.
            if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
    }
    // Counts windows found, not processes that ended.
    return (int)found.size();
}
