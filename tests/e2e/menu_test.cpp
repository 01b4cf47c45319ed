// The note's configuration menu as the stand-in shell receives it: the whole
// tree entry by entry, when it is rebuilt and released, how an open menu
// follows a command, and what picking its entries does to the note.
#include "harness.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "shell/menu.h"
#include "shell/slit.h"

namespace {

// ---- the tree the note must describe ----

struct Values {
    // One full set of settings. It both writes the file through settingsLines and predicts the
    // menu through expectedTree.
    int width, height, edgeSize, alpha, fontHeight, saveInterval, styleType;
    const char* font;
    bool inSlit, pluginToggle, alwaysontop, transparency, snapWindow, showBorder, lockPos, autoHide, showScroll,
        autoSave, wordWrap;
};

// x and y are always 100. The flag lambda writes booleans as the words true and false.
std::vector<std::string> settingsLines(const Values& v)
{
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    return {
        "jotlet.x: 100",
        "jotlet.y: 100",
        "jotlet.width: " + std::to_string(v.width),
        "jotlet.height: " + std::to_string(v.height),
        "jotlet.edgeSize: " + std::to_string(v.edgeSize),
        "jotlet.alpha: " + std::to_string(v.alpha),
        "jotlet.fontHeight: " + std::to_string(v.fontHeight),
        "jotlet.saveInterval(sec): " + std::to_string(v.saveInterval),
        "jotlet.styleType: " + std::to_string(v.styleType),
        std::string("jotlet.font: ") + v.font,
        "jotlet.inSlit: " + flag(v.inSlit),
        "jotlet.pluginToggle: " + flag(v.pluginToggle),
        "jotlet.alwaysontop: " + flag(v.alwaysontop),
        "jotlet.transparency: " + flag(v.transparency),
        "jotlet.snapWindow: " + flag(v.snapWindow),
        "jotlet.showBorder: " + flag(v.showBorder),
        "jotlet.lockPos: " + flag(v.lockPos),
        "jotlet.autoHide: " + flag(v.autoHide),
        "jotlet.showScroll: " + flag(v.showScroll),
        "jotlet.autoSave: " + flag(v.autoSave),
        "jotlet.wordWrap: " + flag(v.wordWrap),
    };
}

// Two sets with every indicator and value different between them.
const Values firstSet = {150,  90,   3,     77,    13,   45,    4,    "Courier New", false, true,
                         true, true, false, false, true, false, true, false,         true};
// inSlit is false in both sets; MenuTree sets it per case from docked.
const Values secondSet = {200,   120,   6,    200,  20,    600,  2,     "Arial", false, false,
                          false, false, true, true, false, true, false, true,    false};

// Which member of Values feeds an entry's check mark or number. NOTHING marks entries with
// neither. STYLE_1 to STYLE_6 must stay consecutive, because indicator turns them into style
// numbers by subtraction.
enum Source {
    NOTHING,
    WIDTH,
    HEIGHT,
    EDGE,
    ALPHA,
    FONT_HEIGHT,
    SAVE_INTERVAL,
    FONT,
    IN_SLIT,
    PLUGIN_TOGGLE,
    ON_TOP,
    TRANSPARENCY,
    SNAP,
    BORDER,
    LOCK,
    AUTO_HIDE,
    SHOW_SCROLL,
    AUTO_SAVE,
    WORD_WRAP,
    STYLE_1,
    STYLE_2,
    STYLE_3,
    STYLE_4,
    STYLE_5,
    STYLE_6,
};

// Whether an int entry's maximum is the row's own number or is read as the virtual screen's width
// or height when the expected tree is built.
enum Maximum { FIXED, SCREEN_WIDTH, SCREEN_HEIGHT };

// One expected entry. minimum and maximum appear in the tree only for kind "int", and submenu only
// names the menu id of a submenu entry.
struct MenuRow {
    const char* title;
    const char* kind; // as the shell's snapshot names it
    const char* command;
    Source source; // indicator or value
    int minimum;
    int maximum;
    Maximum maximumFrom;
    const char* submenu;
};

struct MenuTable {
    const char* id;
    const char* title;
    std::vector<MenuRow> rows;
};

// Kept as one constant because expectedTree drops the row with exactly this title when the note
// has no slit.
const char* const IN_SLIT_TITLE = "In Slit";

// Menus in tree order: the root, then each submenu followed by its own.
const std::vector<MenuTable> menuTables = {
    {"JTL_Main",
     "Jotlet",
     {{"Configuration", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_Config"},
      {"Format", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_Format"},
      {"Style Type", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_StyleType"},
      {"Settings", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_Settings"},
      {"Earlier Texts", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_Earlier"},
      {"About", "command", "@JotletAbout", NOTHING, 0, 0, FIXED, ""}}},
    {"JTL_Config",
     "Configuration",
     {{"Width Size", "int", "@JotletWidthSize", WIDTH, 10, 0, SCREEN_WIDTH, ""},
      {"Height Size", "int", "@JotletHeightSize", HEIGHT, 10, 0, SCREEN_HEIGHT, ""},
      {"Edge Size", "int", "@JotletEdgeSize", EDGE, 1, 10, FIXED, ""},
      {"", "separator", "", NOTHING, 0, 0, FIXED, ""},
      {IN_SLIT_TITLE, "command", "@JotletInSlit", IN_SLIT, 0, 0, FIXED, ""},
      {"Plugin Toggle", "command", "@JotletPluginToggle", PLUGIN_TOGGLE, 0, 0, FIXED, ""},
      {"Always on Top", "command", "@JotletOnTop", ON_TOP, 0, 0, FIXED, ""},
      {"Transparency", "command", "@JotletTransparent", TRANSPARENCY, 0, 0, FIXED, ""},
      {"Alpha Value", "int", "@JotletAlphaValue", ALPHA, 26, 255, FIXED, ""},
      {"Snap To Edge", "command", "@JotletSnapToEdge", SNAP, 0, 0, FIXED, ""},
      {"Show Border", "command", "@JotletShowBorder", BORDER, 0, 0, FIXED, ""},
      {"Lock Position", "command", "@JotletLockPosition", LOCK, 0, 0, FIXED, ""},
      {"Auto Hide", "command", "@JotletAutoHide", AUTO_HIDE, 0, 0, FIXED, ""},
      {"", "separator", "", NOTHING, 0, 0, FIXED, ""},
      {"Show Scroll", "command", "@JotletShowScroll", SHOW_SCROLL, 0, 0, FIXED, ""},
      {"Auto Save", "command", "@JotletAutoSave", AUTO_SAVE, 0, 0, FIXED, ""},
      {"Save Interval (sec)", "int", "@JotletSaveInterval", SAVE_INTERVAL, 1, 3600, FIXED, ""}}},
    {"JTL_Format",
     "Format",
     {{"Word Wrap", "command", "@JotletWordWrap", WORD_WRAP, 0, 0, FIXED, ""},
      {"Font", "submenu", "", NOTHING, 0, 0, FIXED, "JTL_Font"},
      {"Back Color", "command", "@JotletBackColor", NOTHING, 0, 0, FIXED, ""}}},
    {"JTL_Font",
     "Font",
     {{"Font Size", "int", "@JotletFontSize", FONT_HEIGHT, 1, 64, FIXED, ""},
      {"Font Face", "string", "@JotletFontFace", FONT, 0, 0, FIXED, ""},
      {"Font Color", "command", "@JotletFontColor", NOTHING, 0, 0, FIXED, ""},
      {"Browse...", "command", "@JotletSetFont", NOTHING, 0, 0, FIXED, ""}}},
    {"JTL_StyleType",
     "Style Type",
     {{"Toolbar", "command", "@JotletStyleType 1", STYLE_1, 0, 0, FIXED, ""},
      {"Button", "command", "@JotletStyleType 2", STYLE_2, 0, 0, FIXED, ""},
      {"ButtonP", "command", "@JotletStyleType 3", STYLE_3, 0, 0, FIXED, ""},
      {"Label", "command", "@JotletStyleType 4", STYLE_4, 0, 0, FIXED, ""},
      {"WinLabel", "command", "@JotletStyleType 5", STYLE_5, 0, 0, FIXED, ""},
      {"Clock", "command", "@JotletStyleType 6", STYLE_6, 0, 0, FIXED, ""}}},
    {"JTL_Settings",
     "Settings",
     {{"Edit Settings", "command", "@JotletEditRC", NOTHING, 0, 0, FIXED, ""},
      {"Reload Settings", "command", "@JotletReloadSettings", NOTHING, 0, 0, FIXED, ""},
      {"Save Settings", "command", "@JotletSaveSettings", NOTHING, 0, 0, FIXED, ""}}},
    {"JTL_Earlier",
     "Earlier Texts",
     {{"No earlier texts yet", "separator", "", NOTHING, 0, 0, FIXED, ""},
      {"", "separator", "", NOTHING, 0, 0, FIXED, ""},
      {"Open Folder", "command", "@JotletOpenHistory", NOTHING, 0, 0, FIXED, ""}}},
};

// For style entries, STYLE_3 - STYLE_1 + 1 is 3, so "ButtonP" is checked only when styleType is 3.
// Out-of-range types such as 0, 9 or -1 check none. Value entries and plain commands are never
// checked.
bool indicator(const Values& v, Source source)
{
    switch (source) {
    case IN_SLIT:
        return v.inSlit;
    case PLUGIN_TOGGLE:
        return v.pluginToggle;
    case ON_TOP:
        return v.alwaysontop;
    case TRANSPARENCY:
        return v.transparency;
    case SNAP:
        return v.snapWindow;
    case BORDER:
        return v.showBorder;
    case LOCK:
        return v.lockPos;
    case AUTO_HIDE:
        return v.autoHide;
    case SHOW_SCROLL:
        return v.showScroll;
    case AUTO_SAVE:
        return v.autoSave;
    case WORD_WRAP:
        return v.wordWrap;
    case STYLE_1:
    case STYLE_2:
    case STYLE_3:
    case STYLE_4:
    case STYLE_5:
    case STYLE_6:
        return v.styleType == source - STYLE_1 + 1;
    default:
        return false;
    }
}

// 0 for every source without a number, including FONT, whose face goes in the text field instead.
int number(const Values& v, Source source)
{
    switch (source) {
    case WIDTH:
        return v.width;
    case HEIGHT:
        return v.height;
    case EDGE:
        return v.edgeSize;
    case ALPHA:
        return v.alpha;
    case FONT_HEIGHT:
        return v.fontHeight;
    case SAVE_INTERVAL:
        return v.saveInterval;
    default:
        return 0;
    }
}

// The snapshot the shell should hold, in its own line format.
std::string expectedTree(const Values& v, bool withSlit)
{
    // Builds one header line per menu, "menu id title count", and one 12-field item line per
    // entry. The fields are item, id, index, kind, title, command, checked, value, minimum,
    // maximum, text and submenu.
    int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    std::string text;
    char line[512];
    for (const MenuTable& table : menuTables) {
        std::vector<const MenuRow*> rows;
        // The index counts rows after In Slit is dropped. Without a slit, Plugin Toggle in
        // JTL_Config is index 4 rather than 5.
        for (const MenuRow& row : table.rows)
            if (withSlit || strcmp(row.title, IN_SLIT_TITLE) != 0)
                rows.push_back(&row);
        snprintf(line, sizeof(line), "menu\t%s\t%s\t%d\n", table.id, table.title, (int)rows.size());
        text += line;
        for (size_t i = 0; i < rows.size(); i++) {
            const MenuRow& row = *rows[i];
            // Width Size gets the virtual screen width at the moment of the call. Non-int rows
            // report 0 for both minimum and maximum, so a command row's table numbers never show.
            int maximum = row.maximumFrom == SCREEN_WIDTH ? screenWidth
                : row.maximumFrom == SCREEN_HEIGHT        ? screenHeight
                                                          : row.maximum;
            bool isInt = strcmp(row.kind, "int") == 0;
            snprintf(line, sizeof(line), "item\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", table.id, (int)i,
                     row.kind, row.title, row.command, indicator(v, row.source) ? 1 : 0, number(v, row.source),
                     isInt ? row.minimum : 0, isInt ? maximum : 0, row.source == FONT ? v.font : "", row.submenu);
            text += line;
        }
    }
    return text;
}

// One field of an entry's line in a snapshot: 6 checked, 7 value, 8 minimum,
// 9 maximum, 10 text. "" when the entry is not there.
std::string entryField(const std::string& snapshot, const std::string& menuId, const std::string& title, int field)
{
    // Walks the snapshot line by line and splits each line at tabs. A tab found past end belongs
    // to a later line, so the rest up to end becomes the last field. Only 12-field item lines can
    // match, which skips the menu header lines, and the first matching line wins.
    size_t start = 0;
    while (start < snapshot.size()) {
        size_t end = snapshot.find('\n', start);
        if (end == std::string::npos)
            end = snapshot.size();
        std::vector<std::string> fields;
        size_t at = start;
        while (true) {
            size_t tab = snapshot.find('\t', at);
            if (tab == std::string::npos || tab > end) {
                fields.push_back(snapshot.substr(at, end - at));
                break;
            }
            fields.push_back(snapshot.substr(at, tab - at));
            at = tab + 1;
        }
        if (fields.size() == 12 && fields[0] == "item" && fields[1] == menuId && fields[4] == title)
            return fields[field];
        start = end + 1;
    }
    return "";
}

// Positions in the item line that expectedTree writes, counted from 0 at "item".
const int FIELD_CHECKED = 6;
const int FIELD_VALUE = 7;
const int FIELD_MAXIMUM = 9;

// Menus are hidden before the base teardown ends the note. A slit made by a test is destroyed
// afterwards, and only if the shell still holds one.
class MenuTest : public OwnNoteTest {
protected:
    void TearDown() override
    {
        shellHideMenus();
        OwnNoteTest::TearDown();
        if (shellSlitWnd())
            shellDestroySlit();
    }

    // A right-button release on the frame, as the system delivers it.
    void rightClickFrame()
    {
        // The release is sent straight to the note with HTCAPTION at one pixel inside the frame's
        // top-left corner. It must return 0 and open JTL_Main. A failed ASSERT here ends only this
        // helper, not the calling test.
        ASSERT_TRUE(SetCursorPos(500, 300));
        RECT frame;
        ASSERT_TRUE(GetWindowRect(note(), &frame));
        EXPECT_EQ(sendNote(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(frame.left + 1, frame.top + 1)), 0);
        pumpMessages();
        ASSERT_TRUE(shellMenuIsOpen("JTL_Main"));
    }

    // Picks the entry titled title in the open menu parent, and requires the submenu id to be open
    // after pumping.
    void openSubmenu(const char* parent, const char* title, const char* id)
    {
        ASSERT_TRUE(shellMenuPick(parent, title)) << title;
        pumpMessages();
        ASSERT_TRUE(shellMenuIsOpen(id)) << id;
    }
};

// ---- the whole tree ----

struct TreeCase {
    const char* label;
    const Values* values;
    bool slit;
    bool docked;
};

// Lets gtest print a case by its label in failure messages.
void PrintTo(const TreeCase& c, std::ostream* out)
{
    *out << c.label;
}

// SlitFloating runs inside a slit but is not docked. SlitDocked is docked with the second set.
// Only these two include the In Slit row.
const TreeCase treeCases[] = {
    {"FirstSet", &firstSet, false, false},
    {"SecondSet", &secondSet, false, false},
    {"SlitFloating", &firstSet, true, false},
    {"SlitDocked", &secondSet, true, true},
};

class MenuTree : public MenuTest, public ::testing::WithParamInterface<TreeCase> { };

// The tree must match the tables three times: the build at start, the tree sent for the popup, and
// the open root page.
TEST_P(MenuTree, MatchesTheTablesAtEveryBuild)
{
    const TreeCase& c = GetParam();
    Values v = *c.values;
    v.inSlit = c.docked;
    writeSettings(rcPath(), settingsLines(v));
    if (c.slit) {
        HWND slit = shellCreateSlit();
        ASSERT_NE(slit, (HWND)NULL);
        startInSlit(slit);
    } else {
        start();
    }
    ASSERT_NE(note(), (HWND)NULL);
    std::string expected = expectedTree(v, c.slit);
    EXPECT_EQ(lastMenuSnapshot(), expected) << "built at start";

    rightClickFrame();
    EXPECT_EQ(lastMenuSnapshot(), expected) << "popped up";
    EXPECT_EQ(openMenuSnapshot("JTL_Main"), snapshotPage(expected, "JTL_Main"));
    // The shell must have refused none of the entries it was given.
    EXPECT_EQ(shellLogCountOf("refused"), 0) << shellLogText();
}

INSTANTIATE_TEST_SUITE_P(Settings, MenuTree, ::testing::ValuesIn(treeCases),
                         [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.label); });

// A toggle changed by command shows in the next tree in both directions.
TEST_F(MenuTest, EveryToggleFollowsItsCommand)
{
    // v keeps every earlier flip, so each expected tree carries all toggles changed so far, not
    // just the last. There is no slit here, so In Slit is left out.
    writeSettings(rcPath(), settingsLines(firstSet));
    start();
    struct Toggle {
        const char* command;
        bool Values::*field;
    } toggles[] = {
        {"@JotletPluginToggle", &Values::pluginToggle}, {"@JotletOnTop", &Values::alwaysontop},
        {"@JotletTransparent", &Values::transparency},  {"@JotletSnapToEdge", &Values::snapWindow},
        {"@JotletShowBorder", &Values::showBorder},     {"@JotletLockPosition", &Values::lockPos},
        {"@JotletAutoHide", &Values::autoHide},         {"@JotletShowScroll", &Values::showScroll},
        {"@JotletAutoSave", &Values::autoSave},         {"@JotletWordWrap", &Values::wordWrap},
    };
    Values v = firstSet;
    for (const Toggle& t : toggles) {
        broadcast(t.command);
        v.*t.field = !(v.*t.field);
        EXPECT_EQ(lastMenuSnapshot(), expectedTree(v, false)) << t.command;
    }
}

// ---- Style Type check marks ----

class StyleTypeMarks : public MenuTest, public ::testing::WithParamInterface<int> { };

// The params include 0, 9 and -1 outside the six styles. For those no entry may be checked;
// otherwise exactly one is.
TEST_P(StyleTypeMarks, AtMostTheMatchingEntryIsChecked)
{
    Values v = firstSet;
    v.styleType = GetParam();
    writeSettings(rcPath(), settingsLines(v));
    start();
    std::string page = snapshotPage(lastMenuSnapshot(), "JTL_StyleType");
    EXPECT_EQ(page, snapshotPage(expectedTree(v, false), "JTL_StyleType"));
    int checked = 0;
    for (const char* title : {"Toolbar", "Button", "ButtonP", "Label", "WinLabel", "Clock"})
        checked += entryField(page, "JTL_StyleType", title, FIELD_CHECKED) == "1";
    EXPECT_EQ(checked, GetParam() >= 1 && GetParam() <= 6 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Types, StyleTypeMarks, ::testing::Values(1, 2, 3, 4, 5, 6, 0, 9, -1));

// With style 9, Label starts unchecked. Picking it sends its own "@JotletStyleType 4", and that
// value appears in the next tree and, after SaveSettings, in the file.
TEST_F(MenuTest, StyleEntryPickedFromOutOfRangeSendsItsOwnNumber)
{
    Values v = firstSet;
    v.styleType = 9;
    writeSettings(rcPath(), settingsLines(v));
    start();
    rightClickFrame();
    openSubmenu("JTL_Main", "Style Type", "JTL_StyleType");
    EXPECT_EQ(entryField(openMenuSnapshot("JTL_StyleType"), "JTL_StyleType", "Label", FIELD_CHECKED), "0");
    ASSERT_TRUE(shellMenuPick("JTL_StyleType", "Label"));
    pumpMessages();
    v.styleType = 4;
    EXPECT_EQ(snapshotPage(lastMenuSnapshot(), "JTL_StyleType"), snapshotPage(expectedTree(v, false), "JTL_StyleType"));
    broadcast("@JotletSaveSettings");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.styleType:"), "4");
}

// ---- ranges that follow the screen ----

TEST_F(MenuTest, SizeMaximaAreTheRecordedVirtualScreen)
{
    writeSettings(rcPath(), settingsLines(firstSet));
    start();
    std::string width = std::to_string(GetSystemMetrics(SM_CXVIRTUALSCREEN));
    std::string height = std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Config", "Width Size", FIELD_MAXIMUM), width);
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Config", "Height Size", FIELD_MAXIMUM), height);

    // Xvfb keeps its size, so the display change can only record the same.
    shellLogClear();
    // The display change is sent with 24 bits per pixel and the primary screen size; it must cause
    // no rebuild by itself.
    EXPECT_EQ(sendNote(WM_DISPLAYCHANGE, 24, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))),
              0);
    pumpMessages();
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu"), 0) << "a display change rebuilds nothing";
    // SnapToEdge forces a rebuild, whose maxima must still be the virtual screen.
    broadcast("@JotletSnapToEdge");
    ASSERT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main"), 1);
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Config", "Width Size", FIELD_MAXIMUM), width);
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Config", "Height Size", FIELD_MAXIMUM), height);
}

// Values beyond an entry's range go to the shell as they stand; only the
// alpha value is clamped when it is set.
TEST_F(MenuTest, OutOfRangeValuesArePassedAsTheyStand)
{
    // EdgeSize and SaveInterval do not rebuild the menu, so the final SnapToEdge makes one tree
    // that carries all four values. Only alpha 300 comes back changed, as 255. Edge 20 is above
    // its maximum of 10, and -5 and 0 are below their minimum of 1, yet all three pass through.
    start();
    broadcast("@JotletEdgeSize 20");
    broadcast("@JotletAlphaValue 300");
    broadcast("@JotletSaveInterval -5");
    broadcast("@JotletFontSize 0");
    broadcast("@JotletSnapToEdge");
    std::string tree = lastMenuSnapshot();
    EXPECT_EQ(entryField(tree, "JTL_Config", "Edge Size", FIELD_VALUE), "20");
    EXPECT_EQ(entryField(tree, "JTL_Config", "Alpha Value", FIELD_VALUE), "255");
    EXPECT_EQ(entryField(tree, "JTL_Config", "Save Interval (sec)", FIELD_VALUE), "-5");
    EXPECT_EQ(entryField(tree, "JTL_Font", "Font Size", FIELD_VALUE), "0");
}

// ---- building and releasing ----

std::vector<std::string> buildLines()
{
    // Keeps whole log lines, with their arguments, whose text starts with one of the three words;
    // rfind from 0 is a prefix test.
    std::vector<std::string> found;
    for (int i = 0; i < shellLogCount(); i++) {
        std::string line = shellLogLine(i);
        if (line.rfind("DelMenu", 0) == 0 || line.rfind("MakeNamedMenu", 0) == 0 || line.rfind("ShowMenu", 0) == 0)
            found.push_back(line);
    }
    return found;
}

// One build in log order: the root released, then six submenus, then the root, then ShowMenu. The
// trailing number is 0 for a refresh and 1 for a popup. Seven MakeNamedMenu lines match the seven
// live menus counted below.
std::vector<std::string> oneBuild(int popup)
{
    std::string flag = " " + std::to_string(popup);
    return {"DelMenu JTL_Main",
            "MakeNamedMenu JTL_Config" + flag,
            "MakeNamedMenu JTL_Format" + flag,
            "MakeNamedMenu JTL_Font" + flag,
            "MakeNamedMenu JTL_StyleType" + flag,
            "MakeNamedMenu JTL_Settings" + flag,
            "MakeNamedMenu JTL_Earlier" + flag,
            "MakeNamedMenu JTL_Main" + flag,
            "ShowMenu JTL_Main"};
}

TEST_F(MenuTest, RootIsReleasedBeforeEveryBuild)
{
    int before = shellLiveMenuCount();
    start();
    EXPECT_EQ(shellLiveMenuCount(), before + 7) << "exactly one tree after start-up's builds";

    shellLogClear();
    broadcast("@JotletLockPosition");
    EXPECT_EQ(buildLines(), oneBuild(0)) << "a refresh";
    shellLogClear();
    rightClickFrame();
    EXPECT_EQ(buildLines(), oneBuild(1)) << "a popup";
    shellHideMenus();

    // Broadcasts, popups on every fifth pass and reconfigures on every seventh all mix over 40
    // passes. The live count must stay at seven menus, so each build has released the tree before
    // it.
    for (int i = 0; i < 40; i++) {
        broadcast(i % 2 ? "@JotletSnapToEdge" : "@JotletStyleType 3");
        if (i % 5 == 0)
            rightClickFrame();
        if (i % 7 == 0)
            shellSendToRegistered(HOST_MSG_RECONFIGURE, 0, 0);
        ASSERT_EQ(shellLiveMenuCount(), before + 7) << "after build " << i;
    }
    shellHideMenus();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(shellLiveMenuCount(), before) << "the end releases the last tree";
}

// ---- an open menu and a refresh ----

TEST_F(MenuTest, OpenMenuShowsTheNewCheckMarkWithoutClosing)
{
    start();
    rightClickFrame();
    openSubmenu("JTL_Main", "Configuration", "JTL_Config");
    HWND configWindow = shellMenuWindow("JTL_Config");
    ASSERT_NE(configWindow, (HWND)NULL);
    ASSERT_EQ(entryField(openMenuSnapshot("JTL_Config"), "JTL_Config", "Always on Top", FIELD_CHECKED), "0");

    // The broadcast goes straight to the note while the Configuration submenu is open. The
    // refreshed check mark must appear in that same menu window.
    EXPECT_EQ(sendBroadcast(note(), "@JotletOnTop"), 0);
    pumpMessages();
    EXPECT_TRUE(shellMenuIsOpen("JTL_Main"));
    EXPECT_EQ(shellMenuWindow("JTL_Config"), configWindow) << "the same window, never closed";
    EXPECT_EQ(entryField(openMenuSnapshot("JTL_Config"), "JTL_Config", "Always on Top", FIELD_CHECKED), "1");

    // EdgeSize does not rebuild, so the open menu still shows 4. The next rebuilding command,
    // ShowBorder, brings in 8 and also clears the Show Border mark from its default of true.
    broadcast("@JotletEdgeSize 8");
    EXPECT_EQ(entryField(openMenuSnapshot("JTL_Config"), "JTL_Config", "Edge Size", FIELD_VALUE), "4")
        << "EdgeSize does not refresh";
    broadcast("@JotletShowBorder");
    EXPECT_EQ(entryField(openMenuSnapshot("JTL_Config"), "JTL_Config", "Edge Size", FIELD_VALUE), "8");
    EXPECT_EQ(entryField(openMenuSnapshot("JTL_Config"), "JTL_Config", "Show Border", FIELD_CHECKED), "0");
}

TEST_F(MenuTest, RefreshWithoutAnOpenMenuOpensNothing)
{
    start();
    ASSERT_EQ(shellOpenMenuCount(), 0);
    shellLogClear();
    broadcast("@JotletOnTop");
    // A refresh still ends with ShowMenu, yet no menu window opens.
    ASSERT_EQ(shellLogCountOf("ShowMenu JTL_Main"), 1);
    EXPECT_EQ(shellOpenMenuCount(), 0);
    EXPECT_EQ(shellMenuWindow("JTL_Main"), (HWND)NULL);

    broadcast("@JotletTransparent");
    broadcast("@JotletFontSize 17");
    EXPECT_EQ(shellOpenMenuCount(), 0);
    rightClickFrame();
    openSubmenu("JTL_Main", "Configuration", "JTL_Config");
    std::string open = openMenuSnapshot("JTL_Config");
    // The popup shows both toggles made while no menu was open. Font Size is read from the last
    // tree because its submenu is not open.
    EXPECT_EQ(entryField(open, "JTL_Config", "Always on Top", FIELD_CHECKED), "1");
    EXPECT_EQ(entryField(open, "JTL_Config", "Transparency", FIELD_CHECKED), "1");
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Font", "Font Size", FIELD_VALUE), "17");
}

// ---- picking entries as a person would ----

TEST_F(MenuTest, EdgeSizeEnteredInTheMenuMovesTheEditor)
{
    writeSettings(rcPath(), {"jotlet.x: 100", "jotlet.y: 100"});
    start();
    // The editor starts inset by the default edge of 4. After entering 7 in the menu, it must be
    // inset by 7 on every side.
    RECT inset = insetWithin(note(), editor());
    ASSERT_EQ(inset.left, 4);
    rightClickFrame();
    openSubmenu("JTL_Main", "Configuration", "JTL_Config");
    ASSERT_TRUE(shellMenuEnter("JTL_Config", "Edge Size", "7"));
    pumpMessages();
    inset = insetWithin(note(), editor());
    EXPECT_EQ(inset.left, 7);
    EXPECT_EQ(inset.top, 7);
    EXPECT_EQ(inset.right, 7);
    EXPECT_EQ(inset.bottom, 7);
}

TEST_F(MenuTest, FontFaceEnteredInTheMenuIsWrittenBySaveSettingsPicked)
{
    start();
    rightClickFrame();
    openSubmenu("JTL_Main", "Format", "JTL_Format");
    openSubmenu("JTL_Format", "Font", "JTL_Font");
    ASSERT_TRUE(shellMenuEnter("JTL_Font", "Font Face", "Courier New"));
    pumpMessages();
    LOGFONTA described = {};
    // The face entered in the menu is on the editor's font at once. The file keeps Tahoma until
    // Save Settings is picked from the menu.
    ASSERT_TRUE(GetObjectA((HFONT)SendMessageA(editor(), WM_GETFONT, 0, 0), sizeof(described), &described));
    EXPECT_STREQ(described.lfFaceName, "Courier New");
    ASSERT_EQ(settingsValue(rcPath(), "jotlet.font:"), "Tahoma") << "nothing written yet";

    shellHideMenus();
    rightClickFrame();
    openSubmenu("JTL_Main", "Settings", "JTL_Settings");
    ASSERT_TRUE(shellMenuPick("JTL_Settings", "Save Settings"));
    pumpMessages();
    EXPECT_EQ(rawSettingsValue(rcPath(), "jotlet.font:"), "Courier New");
}

TEST_F(MenuTest, AlwaysOnTopPickedInTheMenuRaisesTheNote)
{
    start();
    ASSERT_FALSE(GetWindowLongA(note(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    rightClickFrame();
    openSubmenu("JTL_Main", "Configuration", "JTL_Config");
    ASSERT_TRUE(shellMenuPick("JTL_Config", "Always on Top"));
    pumpMessages();
    EXPECT_TRUE(GetWindowLongA(note(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(entryField(lastMenuSnapshot(), "JTL_Config", "Always on Top", FIELD_CHECKED), "1");
}

// ---- which commands rebuild the menu ----

struct RefreshCase {
    // rebuilds is the expected number of root builds: 1 for a command that changes an entry, 0
    // otherwise.
    const char* label;
    const char* text;
    int answer; // button for a box the command opens
    int rebuilds;
};

void PrintTo(const RefreshCase& c, std::ostream* out)
{
    *out << c.label;
}

// Cancelled colour and font boxes, size and interval values, focus, hide and show, and InSlit
// without a slit change no entry, so they rebuild nothing. Each toggle, value change and
// ReloadSettings rebuilds once.
const RefreshCase refreshCases[] = {
    {"About", "@JotletAbout", IDOK, 0},
    {"WidthSize", "@JotletWidthSize 200", IDOK, 0},
    {"HeightSize", "@JotletHeightSize 150", IDOK, 0},
    {"EdgeSize", "@JotletEdgeSize 6", IDOK, 0},
    {"SaveInterval", "@JotletSaveInterval 30", IDOK, 0},
    {"FontColorCancelled", "@JotletFontColor", IDCANCEL, 0},
    {"BackColorCancelled", "@JotletBackColor", IDCANCEL, 0},
    {"SetFontCancelled", "@JotletSetFont", IDCANCEL, 0},
    {"EditRC", "@JotletEditRC", IDOK, 0},
    {"SaveSettings", "@JotletSaveSettings", IDOK, 0},
    {"SetFocus", "@JotletSetFocus", IDOK, 0},
    {"ShellHide", "@BBHidePlugins", IDOK, 0},
    {"ShellShow", "@BBShowPlugins", IDOK, 0},
    {"InSlitWithoutSlit", "@JotletInSlit", IDOK, 0},
    {"StyleType", "@JotletStyleType 2", IDOK, 1},
    {"FontSize", "@JotletFontSize 14", IDOK, 1},
    {"FontFace", "@JotletFontFace Arial", IDOK, 1},
    {"PluginToggle", "@JotletPluginToggle", IDOK, 1},
    {"OnTop", "@JotletOnTop", IDOK, 1},
    {"Transparent", "@JotletTransparent", IDOK, 1},
    {"AlphaValue", "@JotletAlphaValue 100", IDOK, 1},
    {"SnapToEdge", "@JotletSnapToEdge", IDOK, 1},
    {"ShowBorder", "@JotletShowBorder", IDOK, 1},
    {"ShowScroll", "@JotletShowScroll", IDOK, 1},
    {"LockPosition", "@JotletLockPosition", IDOK, 1},
    {"WordWrap", "@JotletWordWrap", IDOK, 1},
    {"AutoHide", "@JotletAutoHide", IDOK, 1},
    {"AutoSave", "@JotletAutoSave", IDOK, 1},
    {"ReloadSettings", "@JotletReloadSettings", IDOK, 1},
};

class MenuRefresh : public MenuTest, public ::testing::WithParamInterface<RefreshCase> { };

TEST_P(MenuRefresh, RebuildsOnlyWhatChangesAnEntry)
{
    const RefreshCase& c = GetParam();
    writeSettings(rcPath(), {"jotlet.x: 100", "jotlet.y: 100", "jotlet.pluginToggle: true"});
    start();
    // The answerer replies to any box the command opens with the case's button, so the Cancelled
    // cases close their dialogs unchanged.
    DialogAnswerer answerer(c.answer);
    shellLogClear();
    EXPECT_EQ(sendBroadcast(note(), c.text), 0);
    pumpMessages();
    // The settings file opens in its editor, which is no business of the menu.
    if (std::string(c.label) == "EditRC" && waitForNotepad(30000))
        closeNotepads();
    EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main"), c.rebuilds) << shellLogText();
    // The DelMenu count equals the number of builds: one release per build, and none when nothing
    // is built.
    EXPECT_EQ(shellLogCountOf("DelMenu"), c.rebuilds) << "one release per build";
    if (c.rebuilds) {
        // Refresh builds carry the flag 0 and leave no menu open.
        EXPECT_EQ(shellLogCountOf("MakeNamedMenu JTL_Main 0"), c.rebuilds) << "refreshes never pop up";
        EXPECT_EQ(shellOpenMenuCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, MenuRefresh, ::testing::ValuesIn(refreshCases),
                         [](const ::testing::TestParamInfo<RefreshCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
