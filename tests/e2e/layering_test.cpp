// Opacity and always-on-top of a floating note, read back from the window as
// the system keeps it.
#include "layering_support.h"

namespace {

using namespace layering;

// One row of the opacity table. Traced: alpha -1 is stored as 0 and shown as 26. Alpha 25 is
// stored as 25 and shown as 26. Alpha 300 is stored and shown as 255.
struct OpacityCase {
    int alpha;
    BYTE opacity; // clamped to 0-255, then never below the floor of 26 (10%)
    int stored;   // what the AlphaValue command keeps: the value clamped to 0-255
};

// The rows sit on both sides of each edge: 0, the floor of 26 and 255. {25, 26, 25} keeps 25 in
// the menu and file while the window shows 26. {27, 27, 27} is the first value the floor leaves
// alone. Each row runs twice, once through the command and once from the settings file.
const OpacityCase opacityCases[] = {
    {160, 160, 160}, {256, 255, 255}, {300, 255, 255}, {100000, 255, 255}, {-1, 26, 0}, {-5, 26, 0},
    {0, 26, 0},      {25, 26, 25},    {26, 26, 26},    {27, 27, 27},       {255, 255, 255},
};

// Reads the layering back from the system, not from the plugin. The ASSERT on attributes ends only
// this helper, so the calling test goes on to its later checks. The flags must equal LWA_ALPHA
// exactly, so a colour key set alongside the alpha also fails.
void expectOpacity(HWND window, BYTE opacity)
{
    Layering seen = layeringOf(window);
    EXPECT_TRUE(seen.layered);
    ASSERT_TRUE(seen.attributes) << "no layered attributes set";
    EXPECT_EQ(seen.alpha, opacity);
    EXPECT_EQ(seen.flags, (DWORD)LWA_ALPHA) << "no colour key is used";
}

// The skip comes after LayerTest::SetUp, so the base fixture has done its setup and its TearDown
// still runs for a skipped test.
class Opacity : public LayerTest, public ::testing::WithParamInterface<OpacityCase> {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        if (!systemHasLayeredWindows())
            GTEST_SKIP() << "this system reports no layered windows";
    }
};

// Starts from alpha 77 so each case changes a known opacity. The command takes effect on the
// window and the menu at once, but the file keeps 77 until stop(). Traced for -5: the window shows
// 26, the menu shows 0, and after stop the file holds 0.
TEST_P(Opacity, FromTheAlphaValueCommand)
{
    const OpacityCase& c = GetParam();
    writeRc({"jotlet.transparency: true", "jotlet.alpha: 77"});
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectOpacity(note(), 77);

    // Clearing the log first means the MakeNamedMenu count covers only the rebuild caused by this
    // one command.
    shellLogClear();
    broadcast("@JotletAlphaValue " + std::to_string(c.alpha));
    expectOpacity(note(), c.opacity);
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1) << "the menu follows the new value";
    EXPECT_EQ(lastMenuEntry("Alpha Value").value, std::to_string(c.stored));
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), "77") << "written only at shutdown";

    EXPECT_NE(stop(), 0);
    // After the command, shutdown writes the clamped value, not the raw one. The start-from-file
    // test below expects the opposite.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), std::to_string(c.stored));
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.transparency:"), "true");
}

// The value comes only from the settings file. The window still gets the clamp and floor, but the
// file keeps the raw number through shutdown, so 100000 is written back as 100000.
TEST_P(Opacity, FromTheSettingsFileAtStart)
{
    const OpacityCase& c = GetParam();
    writeRc({"jotlet.transparency: true", "jotlet.alpha: " + std::to_string(c.alpha)});
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectOpacity(note(), c.opacity);
    EXPECT_TRUE(IsWindowVisible(note()));
    // The floor is what the window shows; the file keeps what the user wrote.
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), std::to_string(c.alpha));
}

INSTANTIATE_TEST_SUITE_P(Cases, Opacity, ::testing::ValuesIn(opacityCases));

using Transparency = LayerTest;

// Without transparency the note stays layered, fully opaque; the alpha value
// waits for transparency to come on.
TEST_F(Transparency, OffLeavesTheNoteLayeredAndOpaque)
{
    // The skip is in the body because PluginToggleLeavesAHiddenNoteHidden shares this fixture and
    // must run where layered windows are missing.
    if (!systemHasLayeredWindows())
        GTEST_SKIP() << "this system reports no layered windows";
    writeRc({"jotlet.transparency: false", "jotlet.alpha: 100"});
    start();
    ASSERT_NE(note(), (HWND)NULL);
    expectOpacity(note(), 255);
    EXPECT_FALSE(lastMenuEntry("Transparency").checked);

    // Traced from alpha 100 with transparency off. On gives 100. AlphaValue 40 gives 40. Off gives
    // 255. AlphaValue 90 while off still shows 255 but is kept. On again shows the kept 90.
    struct Step {
        const char* command;
        bool transparency;
        BYTE opacity;
    } steps[] = {
        {"@JotletTransparent", true, 100},    {"@JotletAlphaValue 40", true, 40}, {"@JotletTransparent", false, 255},
        {"@JotletAlphaValue 90", false, 255}, {"@JotletTransparent", true, 90},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        shellLogClear();
        broadcast(step.command);
        expectOpacity(note(), step.opacity);
        MenuEntry entry = lastMenuEntry("Transparency");
        ASSERT_TRUE(entry.found);
        EXPECT_EQ(entry.checked, step.transparency);
        // Each step must cause exactly one menu rebuild.
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
    }
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.transparency:"), "false") << "written only at shutdown";
    EXPECT_NE(stop(), 0);
    // Shutdown writes the state after the last step: transparency on with alpha 90.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.transparency:"), "true");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), "90");
}

// Plugin Toggle neither shows nor hides: a note hidden by the shell's hide
// broadcast stays hidden until the SetFocus command shows it.
TEST_F(Transparency, PluginToggleLeavesAHiddenNoteHidden)
{
    // pluginToggle starts true, so the one @JotletPluginToggle below turns it off, which the
    // unchecked menu entry confirms.
    writeRc({"jotlet.pluginToggle: true", "jotlet.transparency: true", "jotlet.alpha: 90"});
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    broadcast("@BBHidePlugins");
    ASSERT_FALSE(IsWindowVisible(window));
    broadcast("@JotletPluginToggle");
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(lastMenuEntry("Plugin Toggle").checked);
    // Only the opacity check depends on layered windows; the visibility checks run on every
    // system.
    if (systemHasLayeredWindows())
        expectOpacity(window, 90);
    broadcast("@JotletSetFocus");
    EXPECT_TRUE(IsWindowVisible(window));
}

// The transparency setting of a case and the opacity it should give: the alpha of 90 when on,
// fully opaque 255 when off.
struct ToggleCase {
    bool transparency;
    BYTE opacity;
};

class PluginToggleCommand : public LayerTest, public ::testing::WithParamInterface<ToggleCase> { };

// The command re-applies the layered state: an opacity changed behind the
// plugin's back is put right, nothing is shown or hidden, the menu follows.
TEST_P(PluginToggleCommand, ReappliesTheLayeredStateAndRefreshesTheMenu)
{
    if (!systemHasLayeredWindows())
        GTEST_SKIP() << "this system reports no layered windows";
    const ToggleCase& c = GetParam();
    writeRc({std::string("jotlet.transparency: ") + (c.transparency ? "true" : "false"), "jotlet.alpha: 90"});
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    expectOpacity(window, c.opacity);
    EXPECT_FALSE(lastMenuEntry("Plugin Toggle").checked);

    // Plugin Toggle starts unchecked, so the first pass turns it on and the second turns it off.
    for (bool expected : {true, false}) {
        SCOPED_TRACE(expected ? "toggled on" : "toggled off");
        // Sets an opacity that matches neither expected value, so a correct reading after the
        // command can only come from the command re-applying it.
        ASSERT_TRUE(SetLayeredWindowAttributes(window, 0, 7, LWA_ALPHA));
        RECT before;
        ASSERT_TRUE(GetWindowRect(window, &before));
        shellLogClear();
        broadcast("@JotletPluginToggle");
        expectOpacity(window, c.opacity);
        EXPECT_TRUE(IsWindowVisible(window));
        RECT after;
        ASSERT_TRUE(GetWindowRect(window, &after));
        // The window rectangle is compared to show the command neither moved nor resized the note.
        EXPECT_TRUE(EqualRect(&before, &after));
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
        MenuEntry entry = lastMenuEntry("Plugin Toggle");
        ASSERT_TRUE(entry.found);
        EXPECT_EQ(entry.checked, expected);
    }
    // A third toggle leaves it on, which is what shutdown must write.
    broadcast("@JotletPluginToggle");
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.pluginToggle:"), "true");
}

INSTANTIATE_TEST_SUITE_P(Cases, PluginToggleCommand, ::testing::Values(ToggleCase{true, 90}, ToggleCase{false, 255}));

using LayeredLookUp = LayerTest;

// SetLayeredWindowAttributes is looked up once, at the first opacity set,
// and never again however often the opacity changes.
TEST_F(LayeredLookUp, HappensOnceOverManyCommands)
{
    // load() comes before start() so the recorder can patch the plugin's GetProcAddress import
    // before the first opacity is set.
    if (!systemHasLayeredWindows())
        GTEST_SKIP() << "this system reports no layered windows";
    writeRc({"jotlet.transparency: true", "jotlet.alpha: 120"});
    load();
    ProcAddressRecorder lookUps(shellPluginModule());
    ASSERT_TRUE(lookUps.patched()) << "GetProcAddress not found among the plugin's imports";
    start();
    ASSERT_NE(note(), (HWND)NULL);
    // One look-up after start-up, and still one after six commands. Traced: off, alpha 30, on,
    // toggle, alpha 200, toggle, so the final opacity is 200.
    EXPECT_EQ(lookUps.count("SetLayeredWindowAttributes"), 1) << lookUps.text();

    const char* commands[] = {"@JotletTransparent",  "@JotletAlphaValue 30",  "@JotletTransparent",
                              "@JotletPluginToggle", "@JotletAlphaValue 200", "@JotletPluginToggle"};
    for (const char* command : commands)
        broadcast(command);
    expectOpacity(note(), 200);
    EXPECT_EQ(lookUps.count("SetLayeredWindowAttributes"), 1) << lookUps.text();
}

// ---- always on top ----

using OnTop = LayerTest;

// The recorder is installed after start, so clear() plus find() see only the messages that each
// @JotletOnTop causes.
TEST_F(OnTop, CommandTurnsTopmostOnAndOff)
{
    writeRc({"jotlet.alwaysontop: false"});
    start();
    HWND window = note();
    ASSERT_NE(window, (HWND)NULL);
    ASSERT_FALSE(isTopmost(window));
    RECT home;
    ASSERT_TRUE(GetWindowRect(window, &home));

    MessageRecorder recorder;
    ASSERT_TRUE(recorder.installed());
    for (bool topmost : {true, false}) {
        SCOPED_TRACE(topmost ? "on" : "off");
        recorder.clear();
        shellLogClear();
        broadcast("@JotletOnTop");
        EXPECT_EQ(isTopmost(window), topmost);
        // The first position change after the command must carry the topmost insert-after value
        // and leave the size, position and activation as they were.
        int placed = recorder.find("note WM_WINDOWPOSCHANGING");
        ASSERT_GE(placed, 0) << recorder.text();
        const WINDOWPOS& asked = recorder.events()[placed].position;
        EXPECT_EQ(asked.hwndInsertAfter, topmost ? HWND_TOPMOST : HWND_NOTOPMOST);
        // Only these three bits must be set; other SWP flags in the request are allowed.
        UINT keep = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
        EXPECT_EQ(asked.flags & keep, keep);
        RECT now;
        ASSERT_TRUE(GetWindowRect(window, &now));
        EXPECT_TRUE(EqualRect(&home, &now));
        MenuEntry entry = lastMenuEntry("Always on Top");
        ASSERT_TRUE(entry.found);
        EXPECT_EQ(entry.checked, topmost);
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main "), 1);
    }
    // A third command leaves the note topmost. The file still reads false until stop() writes
    // true.
    broadcast("@JotletOnTop");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alwaysontop:"), "false") << "written only at shutdown";
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alwaysontop:"), "true");
}

// Each case stops and unloads before the next settings file is written, so the second start reads
// its own value.
TEST_F(OnTop, SettingAppliesAtStart)
{
    struct Case {
        const char* value;
        bool topmost;
    } cases[] = {{"true", true}, {"false", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        writeRc({std::string("jotlet.alwaysontop: ") + c.value});
        start();
        ASSERT_NE(note(), (HWND)NULL);
        EXPECT_EQ(isTopmost(note()), c.topmost);
        EXPECT_EQ(lastMenuEntry("Always on Top").checked, c.topmost);
        EXPECT_NE(stop(), 0);
        unload();
    }
}

} // namespace
