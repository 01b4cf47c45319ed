// Test fixture for driving the real jotlet.dll inside the stand-in shell:
// every test gets folders of its own for the plugin and the shell, a fresh
// copy of the library, and helpers to act as the shell and as a user.
#ifndef JOTLET_TESTS_HARNESS_H
#define JOTLET_TESTS_HARNESS_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "shell/standin.h"

std::string testExeFolder();
// This program's own note window (top-level, or docked in the slit), or null.
HWND findOwnNote();
// The editor of that note, and how many "Edit" children the note has (there
// must be exactly one).
HWND noteEditor();
int noteEditorCount();
// The window's text as the ANSI functions deliver it, byte for byte.
std::string textOf(HWND window);
// The window's text as the wide functions deliver it: every character whole.
std::wstring wideTextOf(HWND window);
std::string builtPluginPath();
// The running test's own folder, runs\<suite>.<test>\ beside this program
// (the slashes of parameterised names replaced); runs\ is made, the folder
// itself is left to the test.
std::string currentTestFolder();

std::string readFileBytes(const std::string& path, bool* exists = nullptr);
bool writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The same paths for the wide file calls, which reach folders of any depth.
std::wstring widePath(const std::string& path);
// Names of the files (not folders) in folder that match pattern.
std::vector<std::string> filesMatching(const std::string& folder, const std::string& pattern);
// The note's kept copies of one kind (jotlet-<why>-*.txt) in folder, by name.
std::vector<std::string> keptFiles(const std::string& folder, const std::string& why);
// Removes every kept copy in folder, so that each case of a table starts bare.
void removeKeptFiles(const std::string& folder);
// The text as jotlet.txt stores it: its bytes and one zero.
std::string withZero(const std::string& text);
// Removes folder (ending in a backslash) with everything in it.
void removeTree(const std::string& folder);
// The value text of key in a settings file ("" when absent), key matched
// regardless of case.
std::string settingsValue(const std::string& path, const std::string& key);
int settingsLineCount(const std::string& path);
// The parts of text between separators: one more than there are separators.
std::vector<std::string> split(const std::string& text, char separator);

// Delivers pending messages (posted and sent) until the queue is empty.
void pumpMessages();
// Pumps for about ms milliseconds, so timers can fire.
void pumpFor(int ms);

// Presses a button of every dialog box (#32770) that opens on this thread
// while the object lives, and records each box's caption and message text.
class DialogAnswerer {
public:
    explicit DialogAnswerer(int buttonId);
    ~DialogAnswerer();
    // Called on the dialog before its button is pressed (for example to fill
    // in a colour); runs inside the hook.
    void setBeforePress(void (*action)(HWND dialog, void* context), void* context);
    int count() const { return count_; }
    const std::string& caption(int i) const { return captions_[i]; }
    const std::string& text(int i) const { return texts_[i]; }

private:
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam);
    static VOID CALLBACK pressLater(HWND, UINT, UINT_PTR, DWORD);
    HHOOK hook_;
    int buttonId_;
    int count_ = 0;
    std::vector<std::string> captions_;
    std::vector<std::string> texts_;
    void (*beforePress_)(HWND, void*) = nullptr;
    void* context_ = nullptr;
};

class NoteTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the copy of jotlet.dll without starting it (so that its imports
    // can be watched), unless it is loaded already.
    void load();
    // Loads the copy of jotlet.dll and starts it; expects success unless told.
    int start(bool expectSuccess = true);
    int startInSlit(HWND slit, bool expectSuccess = true);
    int stop();
    void unload();

    HWND note() const;
    HWND editor() const;
    void broadcast(const std::string& text);
    LRESULT sendNote(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    std::string pluginFolder; // ends in a backslash
    std::string shellFolder;  // ends in a backslash
    std::string rcPath() const { return pluginFolder + "jotlet.rc"; }
    std::string textPath() const { return pluginFolder + "jotlet.txt"; }
    // Writes a settings file with these "key: value" lines.
    void writeSettings(const std::string& path, const std::vector<std::string>& lines);
    std::string editorText() const;
    // Brings the note forward and puts the caret at the end of its text, as
    // a click after the last character would.
    void focusEditorAtEnd();
    void setKeys(bool alt, bool ctrl, bool leftButton = false);

    bool loaded = false;
    bool running = false;
};

// ---- commands and menu ----

// Sends HOST_MSG_BROADCAST with text straight to window, as the shell does,
// and returns the window's answer; pumps nothing.
LRESULT sendBroadcast(HWND window, const char* text);
// The value of key in a settings file exactly as it stands after "key" and
// one blank: blanks inside and at the end are kept. found tells whether the
// key has a line at all.
std::string rawSettingsValue(const std::string& path, const std::string& key, bool* found = nullptr);
// Lines of the shell's log that begin with prefix.
int shellLogCountOf(const char* prefix);
// Every line of the shell's log, one per line, for failure messages.
std::string shellLogText();
// The last tree given to ShowMenu, and the page an open menu window draws,
// in the lines of shellMenuSnapshot ("" when there is none).
std::string lastMenuSnapshot();
std::string openMenuSnapshot(const char* menuId);
// The lines of one menu of a snapshot: its "menu" line and its "item" lines.
std::string snapshotPage(const std::string& snapshot, const std::string& menuId);
// Where child lies inside parent: the distance of each of its edges from the
// same edge of parent's window rectangle.
RECT insetWithin(HWND parent, HWND child);

// The window of this class that belongs to this thread: a top-level one, or
// one held by the slit. FindWindowA would also see the windows of another
// test program running beside this one on the same desktop.
HWND findOwnWindow(const char* className);

// ---- programs the note opens ----
// "@JotletEditRC" has the shell open the settings file in the program that
// opens .rc files: Wine's notepad in the tests' prefix, a process of its own
// whose window appears a while after the command has returned.
// The first notepad window there is within ms, or null.
HWND waitForNotepad(int ms);
// Closes every notepad window, and waits a bounded while for its process to
// end (ends it otherwise), so that none outlives its test or takes the
// foreground from the next. Gives how many there were.
int closeNotepads();

// NoteTest itself finds only this program's note; the name stays for the
// suites written against it.
typedef NoteTest OwnNoteTest;

#endif
