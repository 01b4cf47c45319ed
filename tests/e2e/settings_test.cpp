// Finding, reading and writing the settings file.
#include "harness.h"
#include "pinned.h"

namespace {

using SettingsFile = NoteTest;

// Gives the note's outer rectangle in screen coordinates; should GetWindowRect fail, the zeroed
// rectangle comes back, so a missing note reads as placed at 0,0.
RECT notePlacement(HWND window)
{
    RECT placed = {};
    GetWindowRect(window, &placed);
    return placed;
}

// Each candidate file holds its own x, so the note's position tells which
// file was read; endPlugin must write back to that same file.
TEST_F(SettingsFile, SearchOrderAndWritesGoBackToTheFileRead)
{
    // Each flag says whether that candidate is written for the case; expectedX is 101 plus the
    // index, in files[], of the file the note must read.
    struct Case {
        const char* name;
        bool pluginRc, pluginRcAlt, shellRc, shellRcAlt;
        int expectedX;
    } cases[] = {
        {"both in plugin folder", true, true, true, true, 101},
        {"plugin jotletrc before shell jotlet.rc", false, true, true, true, 102},
        {"shell jotlet.rc only", false, false, true, false, 103},
        {"shell jotletrc only", false, false, false, true, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The search order under test: the plugin folder's jotlet.rc, then its jotletrc, then the
        // shell folder's two. The file at index i holds x 101+i, so with only the shell's
        // jotlet.rc present the note opens at x 103.
        std::string files[] = {pluginFolder + "jotlet.rc", pluginFolder + "jotletrc", shellFolder + "jotlet.rc",
                               shellFolder + "jotletrc"};
        bool present[] = {c.pluginRc, c.pluginRcAlt, c.shellRc, c.shellRcAlt};
        for (int i = 0; i < 4; i++) {
            // The folders are not reset between cases, so every candidate is deleted first and
            // only the case's own files exist when the note starts.
            DeleteFileA(files[i].c_str());
            if (present[i])
                writeSettings(
                    files[i],
                    {"# kept comment", "jotlet.x: " + std::to_string(101 + i), "jotlet.y: 40", "other.key: stays"});
        }
        start();
        EXPECT_EQ(notePlacement(note()).left, c.expectedX);
        EXPECT_EQ(notePlacement(note()).top, 40);
        broadcast("@JotletEdgeSize 9");
        EXPECT_NE(stop(), 0);
        // expectedX - 101 maps back to an index: 102 gives files[1], the plugin folder's jotletrc.
        const std::string& used = files[c.expectedX - 101];
        EXPECT_EQ(settingsValue(used, "jotlet.edgeSize:"), "9");
        EXPECT_EQ(settingsLineCount(used), 24) << "23 keys and the foreign key";
        EXPECT_EQ(settingsValue(used, "other.key:"), "stays");
        EXPECT_NE(readFileBytes(used).find("# kept comment"), std::string::npos);
        // The other files present were read by nobody, so they must not receive the edgeSize 9
        // that stop wrote.
        for (int i = 0; i < 4; i++)
            if (files[i] != used && present[i])
                EXPECT_EQ(settingsValue(files[i], "jotlet.edgeSize:"), "") << files[i];
        unload();
    }
}

TEST_F(SettingsFile, PositionRuleBringsBackNotesBeyondTheVirtualScreen)
{
    // Cases at or beyond the virtual screen's width or height are brought back to 10 on that axis;
    // one pixel inside stays. With x equal to the width, the note would start just off the right
    // edge, so x becomes 10 while y stays 20.
    int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct Case {
        int x, y;
        int expectedX, expectedY;
    } cases[] = {
        {screenWidth, 20, 10, 20},
        {screenWidth + 500, 20, 10, 20},
        {screenWidth - 1, 20, screenWidth - 1, 20},
        {30, screenHeight, 30, 10},
        // Partly on the screen; places on no monitor are OpeningPlace's.
        {-60, 20, -60, 20},
        {30, -50, 30, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Snapping is off so that an edge snap cannot move the note away from the value the
        // position rule produced.
        writeSettings(
            rcPath(),
            {"jotlet.x: " + std::to_string(c.x), "jotlet.y: " + std::to_string(c.y), "jotlet.snapWindow: false"});
        start();
        RECT placed = notePlacement(note());
        EXPECT_EQ(placed.left, c.expectedX);
        EXPECT_EQ(placed.top, c.expectedY);
        EXPECT_NE(stop(), 0);
        // The corrected position, not the one read, is what stop writes back.
        EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), std::to_string(c.expectedX));
        unload();
    }
}

TEST_F(SettingsFile, SnapWindowIsWrittenWithCapitalWAndReadBackThroughLowerCase)
{
    start();
    // From the first-run value this toggle leaves snapping off, so stop writes false.
    broadcast("@JotletSnapToEdge");
    EXPECT_NE(stop(), 0);
    std::string bytes = readFileBytes(rcPath());
    EXPECT_NE(bytes.find("jotlet.snapWindow:"), std::string::npos);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.snapwindow:"), "false");
    // A second run reads it back as false: it writes false again.
    start();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.snapWindow:"), "false");
    // The lower-case read must not have added a second line for the same key.
    EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT) << "one line per key, whatever the letter case";
}

// Only a size below the note's minimum, or beyond the whole screen, is read
// as that limit; an alpha beyond its range is kept as written.
TEST_F(SettingsFile, MissingKeysGetDefaultsAndOutOfRangeValuesStayAsRead)
{
    // Width 5 is below the minimum and reads as 10; height 5000 reads as the virtual screen
    // height. The other three values are out of range but come back unchanged; fontHeight and font
    // are absent and get their defaults.
    writeSettings(
        rcPath(),
        {"jotlet.width: 5", "jotlet.height: 5000", "jotlet.edgeSize: 40", "jotlet.styleType: 9", "jotlet.alpha: 300"});
    start();
    EXPECT_NE(stop(), 0);
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.width:"), "10");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.height:"), std::to_string(GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "40");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.styleType:"), "9");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.alpha:"), "300");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.fontHeight:"), "12");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.font:"), "Tahoma");
    EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
}

TEST_F(SettingsFile, GarbageAndOverlongValuesAreReadSafely)
{
    // Lines without a colon, an empty key and value, text where a number belongs, trailing junk, a
    // 300-character face name and a 5000-character line.
    std::string longFace(300, 'F');
    std::string longLine(5000, 'z');
    writeSettings(rcPath(),
                  {"no colon on this line", longLine, ":", "jotlet.x:", "jotlet.y: twelve", "jotlet.fontHeight: 14junk",
                   "jotlet.font: " + longFace, "jotlet.fontColor: not-a-colour", "jotlet.autoSave: maybe"});
    start();
    ASSERT_NE(note(), (HWND)NULL);
    EXPECT_NE(stop(), 0);
    std::string face = settingsValue(rcPath(), "jotlet.font:");
    EXPECT_EQ(face, std::string(255, 'F')) << "the face name is cut to the field's 255 characters";
    // Unreadable values fall back: the colour to #000000, the boolean to false.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.fontColor:"), "#000000");
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.autoSave:"), "false");
    EXPECT_NE(readFileBytes(rcPath()).find(longLine), std::string::npos) << "foreign lines are kept";
}

TEST_F(SettingsFile, ReloadAfterTheFileVanishedStartsAFreshDefaultFile)
{
    writeSettings(rcPath(), {"jotlet.edgeSize: 6", "jotlet.x: 50"});
    start();
    // The file vanishes while the note runs; EdgeSize 8 changes only the note's memory, and the
    // reload then finds no file, so it writes a fresh default one with edgeSize 4, not 6 or 8.
    ASSERT_TRUE(DeleteFileA(rcPath().c_str()));
    broadcast("@JotletEdgeSize 8");
    broadcast("@JotletReloadSettings");
    ASSERT_TRUE(fileExists(rcPath()));
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.edgeSize:"), "4");
    EXPECT_EQ(settingsLineCount(rcPath()), SETTINGS_KEY_COUNT);
    // The note is not moved by a reload; the defaults are what shutdown writes.
    EXPECT_EQ(notePlacement(note()).left, 50);
    EXPECT_NE(stop(), 0);
    // Although the note stayed at 50 on screen, shutdown writes the reloaded default x.
    EXPECT_EQ(settingsValue(rcPath(), "jotlet.x:"), "10");
}

} // namespace
