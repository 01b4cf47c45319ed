// Test fixture for driving the real jotlet.dll inside the stand-in shell:
// every test gets folders of its own for the plugin and the shell, a fresh
// copy of the library, and helpers to act as the shell and as a user.
#ifndef JOTLET_TESTS_HARNESS_H
#define JOTLET_TESTS_HARNESS_H

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "standin.h"

std::string testExeFolder();
std::string builtPluginPath();

std::string readFileBytes(const std::string& path, bool* exists = nullptr);
bool writeFileBytes(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// The value text of key in a settings file ("" when absent), key matched
// regardless of case.
std::string settingsValue(const std::string& path, const std::string& key);
int settingsLineCount(const std::string& path);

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

    // Loads the copy of jotlet.dll and starts it; expects success unless told.
    int start(bool expectSuccess = true);
    int startInSlit(HWND slit, bool expectSuccess = true);
    int stop();
    void unload();

    HWND note() const;
    HWND editor() const;
    void broadcast(const std::string& text);
    LRESULT sendNote(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    std::string pluginFolder;  // ends in a backslash
    std::string shellFolder;   // ends in a backslash
    std::string rcPath() const { return pluginFolder + "jotlet.rc"; }
    std::string textPath() const { return pluginFolder + "jotlet.txt"; }
    // Writes a settings file with these "key: value" lines.
    void writeSettings(const std::string& path, const std::vector<std::string>& lines);
    std::string editorText() const;
    void setKeys(bool alt, bool ctrl, bool leftButton = false);

    bool loaded = false;
    bool running = false;
};

#endif
