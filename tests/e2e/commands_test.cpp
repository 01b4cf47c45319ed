// Broadcast commands sent to the real library as the shell sends them, and
// their effects seen from outside: the window, the editor, the settings file
// written by "@JotletSaveSettings", the text file and the shell's log.
#include "harness.h"
#include "imports.h"
#include "pinned.h"
#include "sequence.h"

#include <stdio.h>
#include <string.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/menu.h"
#include "settingkeys.h"

namespace {

// Everything a command of the table can change, as seen from outside.
struct NoteState {
    // Keyed by every entry of SETTING_KEYS, which include their trailing colon, such as
    // "jotlet.fontHeight:". Each value is the one read back from the settings file after a save,
    // so a change shows up as a different string such as "true" or "14".
    std::map<std::string, std::string> settings; // as "@JotletSaveSettings" writes them
    // Screen rectangle from GetWindowRect. A row's width is checked as right minus left, and its
    // height as bottom minus top.
    RECT window;
    // Measured by insetWithin between the note and its editor. A row's edge value is expected on
    // all four sides.
    RECT editorInset;
    bool topmost;
    bool visible;
};

// Gives "{left,top,right,bottom}" so that a mismatch prints all four values in one failure
// message. Four longs take at most 11 characters each, plus braces and commas, which is 49 and
// fits in 64.
std::string describe(const RECT& r)
{
    char text[64];
    snprintf(text, sizeof(text), "{%ld,%ld,%ld,%ld}", r.left, r.top, r.right, r.bottom);
    return text;
}

// Adds capture and comparison of the outside state to OwnNoteTest. The tables and the About,
// Reload, Save and EditRC tests all share it.
class Commands : public OwnNoteTest {
protected:
    // Sends a save first, so the file holds the settings as they are in memory, then reads every
    // key back. Because of that broadcast, callers take this state before clearing the shell's
    // log, never between clearing and checking it.
    NoteState state()
    {
        NoteState s;
        EXPECT_EQ(sendBroadcast(note(), "@JotletSaveSettings"), 0);
        for (const char* key : SETTING_KEYS) {
            bool found = false;
            // The found flag tells an absent key from an empty value. FaceOneSpaceAlone expects
            // the empty string "" and must still count as found.
            s.settings[key] = rawSettingsValue(rcPath(), key, &found);
            EXPECT_TRUE(found) << key;
        }
        EXPECT_TRUE(GetWindowRect(note(), &s.window));
        s.editorInset = insetWithin(note(), editor());
        // Topmost is read from the extended style bit, not from the settings, so the window's real
        // state is checked too.
        s.topmost = (GetWindowLongA(note(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        s.visible = IsWindowVisible(note()) != 0;
        return s;
    }

    // Compares part by part and puts the label on each failure, so a table row names what
    // differed. at() needs every key in both maps, and state() fills all of SETTING_KEYS.
    void expectState(const NoteState& expected, const NoteState& actual, const std::string& label)
    {
        for (const char* key : SETTING_KEYS)
            EXPECT_EQ(actual.settings.at(key), expected.settings.at(key)) << label << ": " << key;
        EXPECT_EQ(describe(actual.window), describe(expected.window)) << label << ": window";
        EXPECT_EQ(describe(actual.editorInset), describe(expected.editorInset)) << label << ": editor inset";
        EXPECT_EQ(actual.topmost, expected.topmost) << label << ": topmost";
        EXPECT_EQ(actual.visible, expected.visible) << label << ": visible";
    }
};

// ---- the table of command texts ----

struct Change {
    // The key as it is written in the file, colon included.
    const char* key;
    std::string value;
};

// One row of the command table. Every field other than the label and text states an effect
// afterwards, and each one has a value that means unchanged.
struct CommandCase {
    const char* label;
    std::string text;
    std::vector<Change> changes; // settings that differ afterwards; none: nothing happens
    int width;                   // window width afterwards, 0: unchanged
    int height;                  // window height afterwards, 0: unchanged
    int edge;                    // editor inset afterwards, -1: unchanged
    int topmost;                 // 1 or 0 afterwards, -1: unchanged
};

// Google Test prints a parameter with this. Printing only the label keeps failure output short,
// instead of a dump of the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* out)
{
    *out << c.label;
}

// Marks edge or topmost as unchanged. Width and height use 0 for this instead.
const int SAME = -1;

// A row with no change at all. In the table test, an empty change list also requires the shell's
// log to stay empty.
CommandCase ignored(const char* label, const std::string& text)
{
    return {label, text, {}, 0, 0, SAME, SAME};
}

// Exactly one setting changes. Window, inset and topmost stay as they were.
CommandCase sets(const char* label, const std::string& text, const char* key, const std::string& value)
{
    return {label, text, {{key, value}}, 0, 0, SAME, SAME};
}

// Repeats a..z for the given length; 28 gives "abcdefghijklmnopqrstuvwxyzab". Every call starts at
// 'a', so longFace(255) is the first 255 characters of longFace(300), and Face300CutTo255 can
// expect the cut text.
std::string longFace(int length)
{
    std::string face;
    for (int i = 0; i < length; i++)
        face += (char)('a' + i % 26);
    return face;
}

// The note starts from the defaults (120 x 80, edge 4, font "Tahoma" 12, not
// on top) at 100,100, out of the shell's snapping distance of every edge.
const std::vector<CommandCase> commandCases = {
    // Letter case of prefix and name.
    {"OnTopLowerCase", "@jotletontop", {{"jotlet.alwaysontop:", "true"}}, 0, 0, SAME, 1},
    {"OnTopUpperCase", "@JOTLETONTOP", {{"jotlet.alwaysontop:", "true"}}, 0, 0, SAME, 1},
    {"OnTopMixedCase", "@jOtLeToNtOp", {{"jotlet.alwaysontop:", "true"}}, 0, 0, SAME, 1},
    sets("FontSizeLowerCase", "@jotletfontsize 14", "jotlet.fontHeight:", "14"),
    sets("FontSizeUpperCase", "@JOTLETFONTSIZE 14", "jotlet.fontHeight:", "14"),
    {"EdgeSizeLowerCase", "@jotletedgesize 7", {{"jotlet.edgeSize:", "7"}}, 0, 0, 7, SAME},
    ignored("BacktickIsNotAt", "`jotletontop"),
    // One separator character, whatever it is.
    sets("SeparatorSpace", "@JotletFontSize 14", "jotlet.fontHeight:", "14"),
    sets("SeparatorEquals", "@JotletFontSize=14", "jotlet.fontHeight:", "14"),
    sets("SeparatorUnderscore", "@JotletFontSize_14", "jotlet.fontHeight:", "14"),
    sets("ThreeSpaces", "@JotletFontSize   14", "jotlet.fontHeight:", "14"),
    sets("TabsAfterSeparator", "@JotletFontSize \t\t14", "jotlet.fontHeight:", "14"),
    sets("DigitRightAfterName", "@JotletFontSize14", "jotlet.fontHeight:", "4"),
    sets("SpaceThenLetter", "@JotletFontSize x", "jotlet.fontHeight:", "0"),
    sets("OneSpaceAlone", "@JotletFontSize ", "jotlet.fontHeight:", "0"),
    ignored("FontSizeNameOnly", "@JotletFontSize"),
    ignored("EdgeSizeNameOnly", "@JotletEdgeSize"),
    ignored("WidthSizeNameOnly", "@JotletWidthSize"),
    // Whole rows take nothing after the name.
    ignored("OnTopSpaceDigit", "@JotletOnTop 1"),
    ignored("OnTopTrailingSpace", "@JotletOnTop "),
    ignored("OnTopExtraLetter", "@JotletOnTopX"),
    ignored("AboutExtraLetter", "@JotletAboutX"),
    ignored("FontColorTrailingSpace", "@JotletFontColor "),
    ignored("ShowBorderTrailingSpace", "@JotletShowBorder "),
    ignored("SaveSettingsExtraCharacter", "@JotletSaveSettings!"),
    // Prefix rows match with extra letters after the name.
    sets("StyleTypeExtraLetter", "@JotletStyleTypeX 3", "jotlet.styleType:", "3"),
    sets("FontSizesPlural", "@JotletFontSizes 9", "jotlet.fontHeight:", "9"),
    // Texts that are no command.
    ignored("UnknownName", "@JotletBogus"),
    ignored("NameOfNoRow", "@JotletWidth 200"),
    ignored("NameAfterSpace", "@Jotlet OnTop"),
    ignored("PrefixAlone", "@Jotlet"),
    ignored("PrefixLowerCaseAlone", "@jotlet"),
    ignored("SixCharacters", "@Jotle"),
    ignored("OneCharacter", "@"),
    ignored("EmptyText", ""),
    ignored("NoAtSign", "JotletOnTop"),
    ignored("OtherPrefix", "@BBJotletOnTop"),
    // Integers: white space, a sign, digits, anything after.
    {"PlusSign", "@JotletEdgeSize +7", {{"jotlet.edgeSize:", "7"}}, 0, 0, 7, SAME},
    {"JunkAfterDigits", "@JotletEdgeSize 6px", {{"jotlet.edgeSize:", "6"}}, 0, 0, 6, SAME},
    sets("MinusSign", "@JotletSaveInterval -5", "jotlet.saveInterval(sec):", "-5"),
    sets("MinusSignAndJunk", "@JotletSaveInterval -12abc", "jotlet.saveInterval(sec):", "-12"),
    sets("WhiteSpaceBeforeDigits", "@JotletAlphaValue \t 42", "jotlet.alpha:", "42"),
    sets("TwoSigns", "@JotletAlphaValue +-5", "jotlet.alpha:", "0"),
    sets("SignSpaceDigits", "@JotletAlphaValue - 5", "jotlet.alpha:", "0"),
    sets("AlphaOutOfRange", "@JotletAlphaValue 300", "jotlet.alpha:", "255"),
    sets("LargestInteger", "@JotletSaveInterval 2147483647", "jotlet.saveInterval(sec):", "2147483647"),
    sets("SmallestInteger", "@JotletSaveInterval -2147483648", "jotlet.saveInterval(sec):", "-2147483648"),
    sets("BeyondLargest", "@JotletSaveInterval 99999999999", "jotlet.saveInterval(sec):", "2147483647"),
    sets("BeyondSmallest", "@JotletSaveInterval -99999999999", "jotlet.saveInterval(sec):", "-2147483648"),
    sets("StyleTypeOutOfRange", "@JotletStyleType 9", "jotlet.styleType:", "9"),
    // The face name is the rest of the text, taken whole.
    sets("FaceName", "@JotletFontFace Arial", "jotlet.font:", "Arial"),
    sets("FaceWithSpaces", "@JotletFontFace Courier New", "jotlet.font:", "Courier New"),
    sets("FaceTwoSpaces", "@JotletFontFace  Arial", "jotlet.font:", " Arial"),
    sets("FaceTrailingSpace", "@JotletFontFace Arial ", "jotlet.font:", "Arial "),
    sets("FaceOneSpaceAlone", "@JotletFontFace ", "jotlet.font:", ""),
    sets("FaceAfterEquals", "@JotletFontFace=Arial", "jotlet.font:", "Arial"),
    sets("FaceDigitsKept", "@JotletFontFace 14", "jotlet.font:", "14"),
    ignored("FaceNameOnly", "@JotletFontFace"),
    sets("Face255", "@JotletFontFace " + longFace(255), "jotlet.font:", longFace(255)),
    sets("Face300CutTo255", "@JotletFontFace " + longFace(300), "jotlet.font:", longFace(255)),
    // Sizes, through the window.
    {"WidthSize", "@JotletWidthSize 200", {{"jotlet.width:", "200"}}, 200, 0, SAME, SAME},
    {"HeightSize", "@JotletHeightSize 150", {{"jotlet.height:", "150"}}, 0, 150, SAME, SAME},
    {"WidthBelowMinimum", "@JotletWidthSize 5", {{"jotlet.width:", "10"}}, 10, 0, SAME, SAME},
    {"HeightOfLetters", "@JotletHeightSize abc", {{"jotlet.height:", "10"}}, 0, 10, SAME, SAME},
    // Toggles flip their setting.
    sets("ShowBorder", "@JotletShowBorder", "jotlet.showBorder:", "false"),
    sets("SnapToEdge", "@JotletSnapToEdge", "jotlet.snapWindow:", "false"),
    sets("LockPosition", "@JotletLockPosition", "jotlet.lockPos:", "true"),
    sets("ShowScroll", "@JotletShowScroll", "jotlet.showScroll:", "true"),
    sets("WordWrap", "@JotletWordWrap", "jotlet.wordWrap:", "true"),
    sets("AutoHide", "@JotletAutoHide", "jotlet.autoHide:", "true"),
    sets("AutoSave", "@JotletAutoSave", "jotlet.autoSave:", "true"),
    sets("Transparent", "@JotletTransparent", "jotlet.transparency:", "true"),
    sets("PluginToggle", "@JotletPluginToggle", "jotlet.pluginToggle:", "true"),
    ignored("InSlitWithoutSlit", "@JotletInSlit"),
};

// Each row of commandCases becomes one test of this fixture.
class CommandTable : public Commands, public ::testing::WithParamInterface<CommandCase> { };

TEST_P(CommandTable, EffectSeenFromOutside)
{
    const CommandCase& c = GetParam();
    // Written before start, so the note opens from these settings.
    writeSettings(rcPath(), {"jotlet.x: 100", "jotlet.y: 100"});
    start();
    ASSERT_NE(note(), (HWND)NULL);
    // The expected state copies the measured one and overwrites only what the row names. For
    // WidthSize, with the window's left at 100, right is expected at 300 and top and bottom stay.
    NoteState before = state();
    NoteState expected = before;
    for (const Change& change : c.changes)
        expected.settings[change.key] = change.value;
    if (c.width)
        expected.window.right = expected.window.left + c.width;
    if (c.height)
        expected.window.bottom = expected.window.top + c.height;
    // EdgeSizeLowerCase with 7 expects {7,7,7,7}.
    if (c.edge != SAME)
        expected.editorInset = {c.edge, c.edge, c.edge, c.edge};
    if (c.topmost != SAME)
        expected.topmost = c.topmost != 0;

    // A command that opened a box by mistake must not hang the run.
    DialogAnswerer answerer(IDOK);
    // Cleared right before the command, so only what the command itself logs counts. The state()
    // call above broadcasts a save of its own.
    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), c.text.c_str()), 0);
    // Only rows without a change must leave the log empty. A row that changes a setting may call
    // the shell.
    if (c.changes.empty())
        EXPECT_EQ(shellLogCount(), 0) << "an ignored text asks nothing of the shell:\n" << shellLogText();
    // Runs posted work from the command before the state is measured again.
    pumpMessages();
    expectState(expected, state(), c.label);
    EXPECT_EQ(answerer.count(), 0);
}

// Test names come from the labels, so every label must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, CommandTable, ::testing::ValuesIn(commandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) {
                             return std::string(info.param.label);
                         });

// The font that the editor was given follows FontSize and FontFace.
TEST_F(Commands, EditorTakesTheNewFont)
{
    start();
    // A face with a space and a lower-case name with '=' as separator: both must reach the font
    // the editor is given.
    broadcast("@JotletFontFace Courier New");
    broadcast("@jotletfontsize=17");
    // WM_GETFONT gives the font handle the editor holds. NULL would mean the system font, not the
    // note's.
    HFONT font = (HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0);
    ASSERT_NE(font, (HFONT)NULL);
    LOGFONTA described = {};
    // GetObjectA returns the number of bytes it filled. A full LOGFONTA means the handle is a
    // logical font.
    ASSERT_EQ(GetObjectA(font, sizeof(described), &described), (int)sizeof(described));
    EXPECT_STREQ(described.lfFaceName, "Courier New");
    EXPECT_EQ(described.lfHeight, 17);
}

// Commands that change what the frame shows ask for it to be painted again.
struct RepaintCase {
    const char* text;
    bool frameInvalidated;
};

// The three rows that expect a repaint include a prefix row with an extra letter. Font size,
// snapping and locking change nothing the frame shows.
const RepaintCase repaintCases[] = {
    {"@JotletStyleTypeX 3", true}, {"@JotletStyleType 1", true}, {"@JotletShowBorder", true},
    {"@JotletFontSize 14", false}, {"@JotletSnapToEdge", false}, {"@JotletLockPosition", false},
};

TEST_F(Commands, StyleAndBorderRepaintTheFrame)
{
    start();
    // Each text starts from a window with nothing to paint: pending messages run, the whole window
    // is validated, and the update region is checked to be empty. Without this, a region left over
    // from the previous text would make a false row look true.
    for (const RepaintCase& c : repaintCases) {
        pumpMessages();
        ASSERT_TRUE(ValidateRect(note(), NULL));
        ASSERT_FALSE(GetUpdateRect(note(), NULL, FALSE));
        EXPECT_EQ(sendBroadcast(note(), c.text), 0);
        EXPECT_EQ(GetUpdateRect(note(), NULL, FALSE) != 0, c.frameInvalidated) << c.text;
    }
}

// A broadcast with no text, once with wParam 0 and once with 1234. Both must be answered with 0,
// ask nothing of the shell and change nothing.
TEST_F(Commands, NullTextIsIgnoredAndAnswered)
{
    start();
    // Taken before the log is cleared, because state() logs a save of its own.
    NoteState before = state();
    shellLogClear();
    EXPECT_EQ(sendNote(HOST_MSG_BROADCAST, 0, 0), 0);
    EXPECT_EQ(sendNote(HOST_MSG_BROADCAST, 1234, 0), 0);
    EXPECT_EQ(shellLogCount(), 0) << shellLogText();
    expectState(before, state(), "null text");
}

// ---- the shell's show and hide broadcasts ----

struct ShellBroadcastCase {
    // One shell broadcast and the settings it meets. pluginToggle and inSlit are written before
    // start.
    const char* label;
    bool pluginToggle;
    bool inSlit;
    const char* text;
    bool visibleAfter;
};

void PrintTo(const ShellBroadcastCase& c, std::ostream* out)
{
    *out << c.label;
}

// Only the exact name, in any letter case, hides the note, and only with the toggle on and the
// note not docked. A trailing space, an extra letter or a cut name leaves it shown, and a show
// leaves a shown note shown.
const ShellBroadcastCase hideCases[] = {
    {"Hide", true, false, "@BBHidePlugins", false},
    {"HideLowerCase", true, false, "@bbhideplugins", false},
    {"HideUpperCase", true, false, "@BBHIDEPLUGINS", false},
    {"HideTrailingSpace", true, false, "@BBHidePlugins ", true},
    {"HideExtraLetter", true, false, "@BBHidePluginsX", true},
    {"HideCut", true, false, "@BBHidePlugin", true},
    {"HideWithoutToggle", false, false, "@BBHidePlugins", true},
    {"HideWhileDocked", true, true, "@BBHidePlugins", true},
    {"ShowWhileShown", true, false, "@BBShowPlugins", true},
};

class ShellBroadcasts : public OwnNoteTest, public ::testing::WithParamInterface<ShellBroadcastCase> { };

TEST_P(ShellBroadcasts, HideOnlyWhenToggledAndFloating)
{
    const ShellBroadcastCase& c = GetParam();
    writeSettings(rcPath(),
                  {std::string("jotlet.pluginToggle: ") + (c.pluginToggle ? "true" : "false"),
                   std::string("jotlet.inSlit: ") + (c.inSlit ? "true" : "false")});
    start();
    // The note starts shown, so only the broadcast can hide it.
    ASSERT_TRUE(IsWindowVisible(note()));
    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), c.text), 0);
    pumpMessages();
    EXPECT_EQ(IsWindowVisible(note()) != 0, c.visibleAfter);
    // Neither hide nor show rebuilds a menu.
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0) << "the shell's broadcasts rebuild no menu";
}

INSTANTIATE_TEST_SUITE_P(Texts, ShellBroadcasts, ::testing::ValuesIn(hideCases),
                         [](const ::testing::TestParamInfo<ShellBroadcastCase>& info) {
                             return std::string(info.param.label);
                         });

// The show broadcast is matched like the hide one: an extra letter is ignored and lower case is
// taken. It is obeyed only while the toggle is on.
TEST_F(Commands, ShowPluginsBringsBackAHiddenNoteOnlyWhileToggled)
{
    writeSettings(rcPath(), {"jotlet.pluginToggle: true"});
    start();
    broadcast("@BBHidePlugins");
    ASSERT_FALSE(IsWindowVisible(note()));
    broadcast("@BBShowPluginsX");
    EXPECT_FALSE(IsWindowVisible(note()));
    EXPECT_EQ(sendBroadcast(note(), "@bbshowplugins"), 0);
    pumpMessages();
    EXPECT_TRUE(IsWindowVisible(note()));

    broadcast("@BBHIDEPLUGINS");
    ASSERT_FALSE(IsWindowVisible(note()));
    // Each "@JotletPluginToggle" flips the toggle. Starting from true, the first flip turns it off
    // and the second turns it back on.
    broadcast("@JotletPluginToggle");
    broadcast("@BBShowPlugins");
    EXPECT_FALSE(IsWindowVisible(note())) << "toggle off: the shell's show is not obeyed";
    broadcast("@JotletPluginToggle");
    broadcast("@BBSHOWPLUGINS");
    EXPECT_TRUE(IsWindowVisible(note()));
}

// The note is hidden first, so the command itself must show it. It must also bring it to the
// foreground, put focus in the editor, and leave the window where it was.
TEST_F(Commands, SetFocusShowsRaisesAndFocuses)
{
    writeSettings(rcPath(), {"jotlet.pluginToggle: true"});
    start();
    broadcast("@BBHidePlugins");
    ASSERT_FALSE(IsWindowVisible(note()));
    RECT before;
    ASSERT_TRUE(GetWindowRect(note(), &before));
    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), "@JotletSetFocus"), 0);
    pumpMessages();
    EXPECT_TRUE(IsWindowVisible(note()));
    EXPECT_EQ(GetForegroundWindow(), note());
    EXPECT_EQ(GetFocus(), editor());
    RECT after;
    ASSERT_TRUE(GetWindowRect(note(), &after));
    EXPECT_EQ(describe(after), describe(before));
}

// ---- About ----

struct AboutSeen {
    // -1 and NULL mark fields that seeAbout never filled, apart from any real zero.
    HWND owner = NULL;
    int openMenus = -1;
    int hideMenuLine = -1;
    bool noteEnabled = false;
};

// The answerer calls this with the box still up, before it presses a button. It records the box's
// owner and the shell's menus as they stand while the box shows. context is the AboutSeen given to
// setBeforePress.
void seeAbout(HWND dialog, void* context)
{
    AboutSeen* seen = (AboutSeen*)context;
    seen->owner = GetWindow(dialog, GW_OWNER);
    seen->openMenus = shellOpenMenuCount();
    // A result of 0 or more means the hide-menu request was logged before the box appeared.
    seen->hideMenuLine = shellLogFind("HOST_MSG_HIDE_MENU", 0);
}

TEST_F(Commands, AboutClosesTheMenusThenShowsItsBox)
{
    start();
    // The cursor and the message's point are the same place, 400,300. The right-click on the
    // caption opens the main menu, so About has a menu to close.
    ASSERT_TRUE(SetCursorPos(400, 300));
    sendNote(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(400, 300));
    pumpMessages();
    ASSERT_TRUE(shellMenuIsOpen("JTL_Main"));

    AboutSeen seen;
    DialogAnswerer answerer(IDOK);
    answerer.setBeforePress(seeAbout, &seen);
    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), "@JotletAbout"), 0);
    pumpMessages();
    ASSERT_EQ(answerer.count(), 1);
    EXPECT_EQ(answerer.caption(0), "Jotlet");
    EXPECT_EQ(answerer.text(0), "Jotlet 0.0.5\nA sticky note for the blackbox shell. Right-click its frame for the menu.")
        << "the version, and what the note is";
    EXPECT_EQ(seen.owner, shellInit(GetModuleHandleA(NULL))) << "owned by the shell window";
    EXPECT_GE(seen.hideMenuLine, 0) << "the shell was told to close its menus before the box";
    EXPECT_EQ(seen.openMenus, 0);
    EXPECT_EQ(shellLogCountOf("HOST_MSG_HIDE_MENU"), 1);
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0);
}

// ---- ReloadSettings and SaveSettings ----

TEST_F(Commands, ReloadReplacesTypedTextAndKeepsThePlace)
{
    // Start place 40,50 and font 12. The text file ends in one zero byte, as the note's own saves
    // write it.
    writeSettings(rcPath(), {"jotlet.x: 40", "jotlet.y: 50", "jotlet.fontHeight: 12"});
    ASSERT_TRUE(writeFileBytes(textPath(), std::string("saved memo") + '\0'));
    start();
    ASSERT_EQ(editorText(), "saved memo");
    RECT placed;
    ASSERT_TRUE(GetWindowRect(note(), &placed));
    ASSERT_EQ(placed.left, 40);

    // Typed text that was never saved. Both files then change on disk behind the note's back.
    ASSERT_TRUE(SetWindowTextA(editor(), "typed and never saved"));
    writeSettings(rcPath(), {"jotlet.x: 300", "jotlet.y: 200", "jotlet.fontHeight: 21"});
    ASSERT_TRUE(writeFileBytes(textPath(), std::string("memo on disk") + '\0'));

    shellLogClear();
    // After the reload, the disk's text replaces the typed text and the font height follows the
    // file. The window stays at its place, and the menu is rebuilt exactly once.
    EXPECT_EQ(sendBroadcast(note(), "@JotletReloadSettings"), 0);
    pumpMessages();
    EXPECT_EQ(editorText(), "memo on disk");
    RECT after;
    ASSERT_TRUE(GetWindowRect(note(), &after));
    EXPECT_EQ(describe(after), describe(placed)) << "the note does not move to the file's place";
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main"), 1) << "the style, and with it the menu, follows";
    LOGFONTA described = {};
    ASSERT_TRUE(GetObjectA((HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0), sizeof(described), &described));
    EXPECT_EQ(described.lfHeight, 21);

    // The file's place is now the recorded one, although the window stayed.
    broadcast("@JotletSaveSettings");
    // 300,200 come from the reloaded file, not from the window, which still stands at 40,50.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "300");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.y:"), "200");
}

// Logs the editor's text requests into the shell's log, so that the moment
// the text is taken for saving stands among the shell calls.
WNDPROC editorProcBefore;
// Logs only WM_GETTEXTLENGTH and passes every message on to the saved procedure. The saved
// procedure sits in a global because a window procedure takes no context.
LRESULT CALLBACK loggingEditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETTEXTLENGTH)
        shellLog("editor WM_GETTEXTLENGTH");
    return CallWindowProcA(editorProcBefore, hwnd, message, wParam, lParam);
}

TEST_F(Commands, SaveSettingsWritesTheSettingsThenTheText)
{
    start();
    // The face changes in memory only. The check below shows that the file still holds "Tahoma",
    // so nothing has written it yet.
    broadcast("@JotletFontFace Arial");
    ASSERT_TRUE(SetWindowTextA(editor(), "first line\r\nsecond line"));
    ASSERT_EQ(settingsValue(rcPath(), "jotlet.font:"), "Tahoma");
    HWND edit = editor();
    // SetWindowLongPtrA returns the procedure it replaced. NULL would mean the editor was not
    // subclassed.
    editorProcBefore = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)loggingEditorProc);
    ASSERT_NE(editorProcBefore, (WNDPROC)NULL);

    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), "@JotletSaveSettings"), 0);
    // Restored right after the save, so no later message goes through the logging procedure.
    SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)editorProcBefore);
    // Every setting, once, and then the text.
    std::vector<std::string> table(SETTINGS_KEY_COUNT, "Write");
    table.push_back("editor WM_GETTEXTLENGTH");
    expectSequence(shellLogSteps({"Write", "editor WM_GETTEXTLENGTH"}), table, "SaveSettings");
    EXPECT_GE(shellLogFind("WriteString jotlet.font: Arial", 0), 0) << shellLogText();
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0);
    // The file holds the editor's text and one zero byte.
    EXPECT_EQ(readFileBytes(textPath()), std::string("first line\r\nsecond line") + '\0');
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.font:"), "Arial");
}

// ---- EditRC ----

// The tests' Wine prefix opens .rc files in notepad, as a Windows machine
// opens text files: the settings file in use comes up in its editor.
TEST_F(Commands, EditRCOpensTheSettingsFileInItsEditor)
{
    // A line no default file has tells this file from any other jotlet.rc.
    const std::string mark = "! settings of " +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + " " +
        std::to_string(GetTickCount());
    // The mark line, with the test name and tick count, tells this file apart from any jotlet.rc
    // left by another run.
    writeSettings(rcPath(), {mark, "jotlet.x: 100", "jotlet.y: 100"});
    start();
    // 0 means no editor window was open, so any window found later belongs to this command.
    ASSERT_EQ(closeNotepads(), 0) << "no editor is open before the command";
    shellLogClear();
    LRESULT result;
    {
        // Scoped to the broadcast and its messages: the block ends the answerer before the long
        // wait for the editor window.
        DialogAnswerer answerer(IDOK);
        result = sendBroadcast(note(), "@JotletEditRC");
        pumpMessages();
        EXPECT_EQ(answerer.count(), 0) << "no error box: " << (answerer.count() ? answerer.text(0) : "");
    }
    EXPECT_EQ(result, 0);
    // Exactly one execute call, and it names the settings path in use.
    EXPECT_EQ(shellLogCountOf(("BBExecute " + rcPath()).c_str()), 1) << shellLogText();
    EXPECT_EQ(shellLogCountOf("BBExecute"), 1);
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0);

    HWND editorWindow = waitForNotepad(30000);
    ASSERT_NE(editorWindow, (HWND)NULL) << "no editor window opened";
    // Notepad makes its text box and loads the file a moment after its
    // window exists: its title then names the file, and its text is the
    // file's, mark and all. The box is looked for again on every try, as it
    // may not exist yet at the first.
    std::string title, shown;
    // Up to 600 tries, 50 ms apart: about 30 seconds plus the time each try takes. The buffer is
    // emptied before WM_GETTEXT, so a missing text box gives empty text and not the title. The
    // timeout with SMTO_ABORTIFHUNG keeps a hung editor from blocking the run.
    for (int i = 0; i < 600; i++) {
        char buffer[4096] = "";
        GetWindowTextA(editorWindow, buffer, sizeof(buffer));
        title = buffer;
        buffer[0] = '\0';
        HWND text = FindWindowExA(editorWindow, NULL, "Edit", NULL);
        if (text)
            SendMessageTimeoutA(text, WM_GETTEXT, sizeof(buffer), (LPARAM)buffer, SMTO_ABORTIFHUNG, 5000, NULL);
        shown = buffer;
        if (title.find("jotlet.rc") != std::string::npos && shown.find(mark) != std::string::npos)
            break;
        Sleep(50);
    }
    // The title must start with the file's name.
    EXPECT_EQ(title.find("jotlet.rc"), 0u) << title;
    // The editor's text must be the whole file, the mark included.
    EXPECT_EQ(shown, readFileBytes(rcPath()));
    EXPECT_EQ(closeNotepads(), 1);
    // With a wait of 0 ms, the call only checks that no editor window is left.
    EXPECT_EQ(waitForNotepad(0), (HWND)NULL) << "the editor is closed again";
}

// ---- SaveInterval and AutoSave ----

// The autosave timer as the plugin sets and kills it: its period is what the
// system runs (one test of the text file waits for a real tick), so no test
// here waits for one.
class AutoSave : public OwnNoteTest {
protected:
    // The order matters. The library is loaded and its timer calls recorded before start, so the
    // SetTimer made at start is seen; NewIntervalRestartsARunningTimer expects "SetTimer 120000"
    // from it.
    void startWatchingTimers()
    {
        load();
        timers.reset(new TimerRecorder(shellPluginModule()));
        ASSERT_TRUE(timers->patched());
        start();
    }
    // Only calls for the autosave timer's id, as texts such as "SetTimer 1000" or "KillTimer".
    std::vector<std::string> autoSaveTimer() const { return timers->calls(NOTE_TIMER_AUTOSAVE); }
    void TearDown() override
    {
        // The recorder is released before the base class tears the note down.
        timers.reset();
        OwnNoteTest::TearDown();
    }
    std::unique_ptr<TimerRecorder> timers;
};

TEST_F(AutoSave, IntervalIsOnlyStoredWhileOffThenUsedByAutoSave)
{
    startWatchingTimers();
    ASSERT_TRUE(SetWindowTextA(editor(), "autosaved"));
    shellLogClear();
    // With autosave off, the new interval is only stored: no timer call and no menu rebuild.
    EXPECT_EQ(sendBroadcast(note(), "@JotletSaveInterval 1"), 0);
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0);
    expectSequence(autoSaveTimer(), {}, "autosave is off");

    broadcast("@JotletAutoSave");
    // 1 second becomes a period of 1000 ms.
    expectSequence(autoSaveTimer(), {"SetTimer 1000"}, "switched on");

    timers->clear();
    broadcast("@JotletAutoSave");
    expectSequence(autoSaveTimer(), {"KillTimer"}, "switched off again");
    // This KillTimer, from the test itself, fails when no timer with that id is left on the
    // window.
    EXPECT_FALSE(KillTimer(note(), NOTE_TIMER_AUTOSAVE)) << "no autosave timer is left";
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.saveInterval(sec):"), "1");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.autoSave:"), "false");
}

TEST_F(AutoSave, NewIntervalRestartsARunningTimer)
{
    // 120 s gives 120000 ms as soon as the note starts.
    writeSettings(rcPath(), {"jotlet.autoSave: true", "jotlet.saveInterval(sec): 120"});
    startWatchingTimers();
    expectSequence(autoSaveTimer(), {"SetTimer 120000"}, "two minutes from the start");
    timers->clear();
    broadcast("@JotletSaveInterval 1");
    // A running timer is killed before it is set with the new period.
    expectSequence(autoSaveTimer(), {"KillTimer", "SetTimer 1000"}, "restarted with the new period");
}

// One interval value and how its timer gets started, for TimerStaysWithinItsRange.
struct IntervalCase {
    const char* label;
    const char* interval;
    bool autoSaveAtStart; // on: SaveInterval restarts the timer; off: AutoSave starts it
    const char* timer;    // the SetTimer call that starts or restarts it
};

void PrintTo(const IntervalCase& c, std::ostream* out)
{
    *out << c.label;
}

// Periods outside 1..2147483 seconds are held to that range: 0 and below run
// every second, never as a busy loop and never not at all; the largest values
// never wrap into a short period (4294968 s would wrap to 704 ms).
const IntervalCase intervalCases[] = {
    {"ZeroStartedByAutoSave", "0", false, "SetTimer 1000"},
    {"NegativeStartedByAutoSave", "-5", false, "SetTimer 1000"},
    {"ZeroRestartsRunningTimer", "0", true, "SetTimer 1000"},
    {"NegativeRestartsRunningTimer", "-5", true, "SetTimer 1000"},
    {"SmallestInteger", "-2147483648", false, "SetTimer 1000"},
    {"WrapsIfMultiplied", "4294968", false, "SetTimer 2147483000"},
    {"LargestInteger", "2147483647", true, "SetTimer 2147483000"},
};

class AutoSaveInterval : public AutoSave, public ::testing::WithParamInterface<IntervalCase> { };

TEST_P(AutoSaveInterval, TimerStaysWithinItsRange)
{
    const IntervalCase& c = GetParam();
    // Every case starts from 120 s, so a SetTimer 1000 can only come from the new value.
    // "-2147483648" is held to 1 s and gives 1000 ms.
    writeSettings(
        rcPath(),
        {std::string("jotlet.autoSave: ") + (c.autoSaveAtStart ? "true" : "false"), "jotlet.saveInterval(sec): 120"});
    startWatchingTimers();
    // Drops the start's SetTimer 120000 when autosave is on, so only calls caused by the new
    // interval are compared.
    timers->clear();
    broadcast(std::string("@JotletSaveInterval ") + c.interval);
    // With autosave off, the interval alone starts nothing, and switching autosave on starts the
    // timer with the new period.
    if (!c.autoSaveAtStart)
        broadcast("@JotletAutoSave");
    // A running timer is killed before it is set anew.
    std::vector<std::string> expected;
    if (c.autoSaveAtStart)
        expected.push_back("KillTimer");
    expected.push_back(c.timer);
    expectSequence(autoSaveTimer(), expected, c.label);
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.saveInterval(sec):"), c.interval) << "stored as given";
}

INSTANTIATE_TEST_SUITE_P(Values, AutoSaveInterval, ::testing::ValuesIn(intervalCases),
                         [](const ::testing::TestParamInfo<IntervalCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
