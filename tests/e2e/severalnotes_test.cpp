// Several copies of the plugin in one shell, each renamed: every copy keeps to
// its own files, settings keys, commands and menu, whatever the names, and
// the copies come from one folder or from two.
#include "harness.h"
#include "settingkeys.h"

#include <algorithm>

#include "shell/menu.h"

namespace {

// folder 0 is pluginFolder and 1 is shellFolder, as folderOf reads it; file is the name the built
// plugin is copied under.
struct NoteCopy {
    int folder; // 0 or 1
    const char* file;
    const char* name; // what its commands are called
};

// With ambiguous null the set has no such text, and owner and bystander go unused. In "three, one
// folder" the text is "@JotletPluginToggle": Toggle for copy 2, JotletPlugin, and PluginToggle for
// copy 0, Jotlet.
struct NameSet {
    const char* label;
    std::vector<NoteCopy> copies;
    // A text spelt for two copies at once (Toggle for one, PluginToggle for
    // the other), the copy it belongs to (the one with the longer name), and
    // the one it must leave alone.
    const char* ambiguous;
    int owner;
    int bystander;
};

// Names chosen to begin alike: "@JotletOnTop" is OnTop for Jotlet and Top
// for JotletOn; "@JotletPluginToggle" is PluginToggle for Jotlet and Toggle
// for JotletPlugin.
const NameSet nameSets[] = {
    {"two, one folder", {{0, "jotlet.dll", "Jotlet"}, {0, "JotletOn.dll", "JotletOn"}}, nullptr, 0, 0},
    {"three, one folder",
     {{0, "jotlet.dll", "Jotlet"}, {0, "JotletOn.dll", "JotletOn"}, {0, "JotletPlugin.dll", "JotletPlugin"}},
     "@JotletPluginToggle",
     2,
     0},
    {"two, two folders", {{0, "jotlet.dll", "Jotlet"}, {1, "jotlet-work.dll", "jotlet-work"}}, nullptr, 0, 0},
    {"three, two folders",
     {{0, "Shop.dll", "Shop"}, {1, "ShopPlugin.dll", "ShopPlugin"}, {1, "jotlet.dll", "Jotlet"}},
     "@ShopPluginToggle",
     1,
     0},
};

std::string lowerCase(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 a valid argument to tolower.
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The next search starts after the inserted text, so a replacement that itself contains from
    // is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class SeveralNotes : public NoteTest {
protected:
    void TearDown() override
    {
        // Copies left running by a failed assertion are ended and unloaded before the base class
        // tears down.
        endCopies();
        NoteTest::TearDown();
    }

    void startCopies(const NameSet& set)
    {
        // Each copy is loaded into slot i and begun; started counts the begun copies, so after an
        // assertion returns early endCopies ends only those.
        copies = set.copies;
        for (size_t i = 0; i < copies.size(); i++) {
            std::string path = folderOf(i) + copies[i].file;
            ASSERT_TRUE(CopyFileA(builtPluginPath().c_str(), path.c_str(), FALSE)) << path;
            ASSERT_TRUE(shellLoadPluginAt((int)i, path.c_str())) << path;
            ASSERT_EQ(shellBeginPluginAt((int)i), 0) << path;
            started = (int)i + 1;
        }
        pumpMessages();
    }

    void endCopies()
    {
        // Ends the begun copies in reverse order of starting, then unloads every slot in reverse.
        for (int i = started - 1; i >= 0; i--)
            shellEndPluginAt(i);
        for (int i = (int)copies.size() - 1; i >= 0; i--)
            shellUnloadPluginAt(i);
        started = 0;
        pumpMessages();
    }

    std::string folderOf(size_t i) const { return copies[i].folder == 0 ? pluginFolder : shellFolder; }
    // The stem is the lower-cased command name, so copy JotletOn keeps jotleton.rc and
    // jotleton.txt in its folder.
    std::string stemOf(size_t i) const { return lowerCase(copies[i].name); }
    std::string fileOf(size_t i, const std::string& suffix) const { return folderOf(i) + stemOf(i) + suffix; }

    HWND noteOf(size_t i) const
    {
        std::string name = copies[i].name;
        // The default copy's window goes by "Jotlet", any other by "Jotlet:" and its name, such as
        // "Jotlet:JotletOn".
        return findOwnWindow(name == "Jotlet" ? "Jotlet" : ("Jotlet:" + name).c_str());
    }
    HWND editorOf(size_t i) const { return FindWindowExA(noteOf(i), NULL, "Edit", NULL); }
    int widthOf(size_t i) const
    {
        RECT r = {};
        GetWindowRect(noteOf(i), &r);
        return r.right - r.left;
    }
    bool onTop(size_t i) const { return (GetWindowLongA(noteOf(i), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
    // For JotletOn and "WidthSize 160" this broadcasts "@JotletOnWidthSize 160".
    void send(size_t i, const std::string& command) { broadcast(std::string("@") + copies[i].name + command); }

    std::vector<NoteCopy> copies;
    int started = 0;
};

TEST_F(SeveralNotes, EachCopyKeepsToItsOwnFilesKeysCommandsAndMenu)
{
    for (const NameSet& set : nameSets) {
        SCOPED_TRACE(set.label);
        startCopies(set);
        ASSERT_EQ(started, (int)set.copies.size());
        // copies.size() means no default copy found yet.
        size_t reference = copies.size();
        for (size_t i = 0; i < copies.size(); i++) {
            SCOPED_TRACE(copies[i].name);
            ASSERT_NE(noteOf(i), (HWND)NULL);
            EXPECT_EQ(textOf(noteOf(i)), copies[i].name == std::string("Jotlet") ? "" : copies[i].name);
            if (copies[i].name == std::string("Jotlet"))
                reference = i;
        }

        // The first-run settings file and the menu are the default note's,
        // with the name in place of "jotlet" and "Jotlet".
        ASSERT_LT(reference, copies.size()) << "each set has the default note to compare with";
        std::string defaultRc = readFileBytes(fileOf(reference, ".rc"));
        // A right-button release on the caption opens the note's menu; its snapshot is taken and
        // the menu closed before the next copy's.
        SendMessageA(noteOf(reference), WM_NCRBUTTONUP, HTCAPTION, 0);
        std::string defaultMenu = lastMenuSnapshot();
        shellHideMenus();
        ASSERT_NE(defaultMenu, "");
        for (size_t i = 0; i < copies.size(); i++) {
            if (i == reference)
                continue;
            SCOPED_TRACE(copies[i].name);
            std::string name = copies[i].name;
            // Putting "jotlet." back in place of the stem makes a renamed copy's first-run file
            // comparable with the default one's.
            EXPECT_EQ(replaceAll(readFileBytes(fileOf(i, ".rc")), stemOf(i) + ".", "jotlet."), defaultRc);
            SendMessageA(noteOf(i), WM_NCRBUTTONUP, HTCAPTION, 0);
            std::string menu = lastMenuSnapshot();
            shellHideMenus();
            if (name != "Jotlet") {
                // Menu ids, command texts and the name shown are mapped back to the default note's
                // spelling before comparing.
                menu = replaceAll(menu, "JTL_" + name + "_", "JTL_");
                menu = replaceAll(menu, "\t@" + name, "\t@Jotlet");
                menu = replaceAll(menu, "\t" + name + "\t", "\tJotlet\t");
            }
            EXPECT_EQ(menu, defaultMenu);
        }

        // Every command reaches its own copy alone.
        for (size_t i = 0; i < copies.size(); i++)
            send(i, "WidthSize " + std::to_string(150 + 10 * i));
        for (size_t i = 0; i < copies.size(); i++) {
            SCOPED_TRACE(copies[i].name);
            EXPECT_EQ(widthOf(i), (int)(150 + 10 * i));
            send(i, "OnTop");
            for (size_t j = 0; j < copies.size(); j++)
                EXPECT_EQ(onTop(j), i == j) << copies[j].name;
            // The second OnTop puts copy i back, so the next copy's check starts with none on top.
            send(i, "OnTop");
            send(i, std::string("Append line of ") + copies[i].name);
        }
        if (set.ambiguous) {
            // Focus is cleared first, so finding it in the owner's editor shows that the text
            // reached the owner as its Toggle.
            SetFocus(NULL);
            broadcast(set.ambiguous);
            EXPECT_EQ(GetFocus(), editorOf(set.owner)) << "the copy the text names did not take it";
        }

        endCopies();
        if (set.ambiguous)
            EXPECT_EQ(settingsValue(fileOf(set.bystander, ".rc"), stemOf(set.bystander) + ".pluginToggle:"), "false")
                << "the copy with the shorter name took the text too";
        for (size_t i = 0; i < copies.size(); i++) {
            SCOPED_TRACE(copies[i].name);
            std::string stem = stemOf(i);
            EXPECT_EQ(readFileBytes(fileOf(i, ".txt")), std::string("line of ") + copies[i].name + std::string(1, '\0'));
            EXPECT_EQ(settingsValue(fileOf(i, ".rc"), stem + ".width:"), std::to_string(150 + 10 * i));
            std::vector<std::string> lines = split(readFileBytes(fileOf(i, ".rc")), '\n');
            ASSERT_EQ(lines.size(), SETTING_KEY_COUNT + 1);
            for (size_t k = 0; k < SETTING_KEY_COUNT; k++)
                EXPECT_EQ(lines[k].rfind(stem + std::string(SETTING_KEYS[k] + 6), 0), 0u) << lines[k];
        }
        // Both folders are emptied and made again, so the next set starts as a first run.
        removeTree(pluginFolder);
        removeTree(shellFolder);
        CreateDirectoryA(pluginFolder.c_str(), NULL);
        CreateDirectoryA(shellFolder.c_str(), NULL);
    }
}

// A library whose name breaks the rule is the default note, as before.
TEST_F(SeveralNotes, ANameOutsideTheRuleIsTheDefaultNote)
{
    // A space, a byte outside ASCII, 33 characters before the extension, and upper case: each is
    // expected to give the default note with jotlet.rc and jotlet.txt.
    const char* const files[] = {"jot let.dll", "n\xE4me.dll", "abcdefghijklmnopqrstuvwxyz0123456.dll", "JOTLET.DLL"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        NameSet set = {"one", {{0, file, "Jotlet"}}, nullptr, 0, 0};
        startCopies(set);
        EXPECT_NE(findOwnWindow("Jotlet"), (HWND)NULL);
        EXPECT_TRUE(fileExists(pluginFolder + "jotlet.rc"));
        EXPECT_TRUE(fileExists(pluginFolder + "jotlet.txt"));
        endCopies();
        // The copied library goes before the next name is tried, leaving only that one in the
        // folder.
        DeleteFileA((pluginFolder + file).c_str());
    }
}

} // namespace
