// A system without layered windows (Windows NT 4.0 and older): the note is
// never layered, the transparency commands change only their settings, and
// SetLayeredWindowAttributes is never looked up. Its text works as anywhere.
//
// These run for real where the program is told it runs on such a system
// (tests/oldwindows/run-old-windows.sh); elsewhere they are skipped, unless
// JOTLET_EXPECT_OLD_WINDOWS=1 says the older system was expected.
#include "layering_support.h"
#include "note_support.h"

#include "shell/slit.h"

namespace {

using namespace layering;

class OldWindows : public LayerTest {
protected:
    void SetUp() override
    {
        if (systemHasLayeredWindows()) {
            if (oldWindowsExpected())
                FAIL() << "an older Windows was expected, but this system reports layered windows";
            GTEST_SKIP() << "this system has layered windows";
        }
        LayerTest::SetUp();
    }
};

TEST_F(OldWindows, NoteIsCreatedWithoutTheLayeredStyle)
{
    writeRc({"jotlet.transparency: true", "jotlet.alpha: 50"});
    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    EXPECT_EQ(exStyle & WS_EX_LAYERED, 0);
    EXPECT_NE(exStyle & WS_EX_TOOLWINDOW, 0);
    for (const Event& event : recorder.events())
        EXPECT_EQ(event.noteExStyle & WS_EX_LAYERED, 0) << event.what;
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(lastMenuEntry("Transparency").checked);
}

TEST_F(OldWindows, TransparencyCommandsChangeOnlyTheSettings)
{
    writeRc({"jotlet.transparency: false", "jotlet.alpha: 160", "jotlet.pluginToggle: false"});
    load();
    ProcAddressRecorder lookUps(shellPluginModule());
    ASSERT_TRUE(lookUps.patched()) << "GetProcAddress not found among the plugin's imports";
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    ASSERT_EQ(exStyle & WS_EX_LAYERED, 0);

    struct Step {
        const char* command;
        const char* entry;
        bool checked;
        const char* value; // null: a check mark entry
    } steps[] = {
        {"@JotletTransparent", "Transparency", true, nullptr},   {"@JotletAlphaValue 50", "Alpha Value", false, "50"},
        {"@JotletPluginToggle", "Plugin Toggle", true, nullptr}, {"@JotletTransparent", "Transparency", false, nullptr},
        {"@JotletTransparent", "Transparency", true, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        shellLogClear();
        broadcast(step.command);
        EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), exStyle);
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
        MenuEntry entry = lastMenuEntry(step.entry);
        ASSERT_TRUE(entry.found);
        if (step.value)
            EXPECT_EQ(entry.value, step.value);
        else
            EXPECT_EQ(entry.checked, step.checked);
    }
    EXPECT_EQ(lookUps.count("SetLayeredWindowAttributes"), 0) << lookUps.text();
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.transparency:"), "false") << "written only at shutdown";

    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.transparency:"), "true");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), "50");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.pluginToggle:"), "true");
}

// Docking and undocking work as anywhere else, and the note never becomes
// layered on the way out.
TEST_F(OldWindows, DockingNeverMakesTheNoteLayered)
{
    writeRc({"jotlet.transparency: true", "jotlet.alpha: 50", "jotlet.x: 300", "jotlet.y: 200"});
    HWND slit = shellCreateSlit();
    ASSERT_NE(slit, (HWND)NULL);
    load();
    ProcAddressRecorder lookUps(shellPluginModule());
    ASSERT_TRUE(lookUps.patched());
    startInSlit(slit);
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);

    broadcast("@JotletInSlit");
    EXPECT_EQ(GetParent(window), slit);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    broadcast("@JotletInSlit");
    EXPECT_EQ(GetParent(window), (HWND)NULL);
    RECT home;
    ASSERT_TRUE(GetWindowRect(window, &home));
    EXPECT_EQ(home.left, 300);
    EXPECT_EQ(home.top, 200);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_EQ(lookUps.count("SetLayeredWindowAttributes"), 0) << lookUps.text();
}

// Windows NT 4.0 has Unicode windows: the editor is one, and text in any
// script is stored and read back.
TEST_F(OldWindows, TheNoteKeepsTextInEveryScript)
{
    const std::wstring text = L"Привет € 日本 😀";
    start();
    ASSERT_NE(editor(), (HWND)NULL);
    EXPECT_TRUE(IsWindowUnicode(editor()));
    ASSERT_TRUE(SetWindowTextW(editor(), text.c_str()));
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(readFileBytes(textPath()), "\xEF\xBB\xBF" + std::string(u8"Привет € 日本 😀") + std::string(1, '\0'));
    unload();
    start();
    EXPECT_EQ(wideTextOf(editor()), text);
}

} // namespace
