/*
 * Builds the note's menu tree with the shell's menu calls: the Configuration, Format with its Font
 * submenu, Style Type, Settings and Earlier Texts submenus first, then the root that holds them,
 * kept in plugin.rootMenu. Each item carries a command text of "@", the note's name and a command,
 * so choosing it comes back as a broadcast for this note alone. Checkmarks and numbers are read
 * from settings when the tree is built. buildMenu drops the previous tree before making a new one,
 * and a popup build also rereads the earlier-text list.
 */
#include "commands/menu.h"

#include "storage/earlierlist.h"
#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"
#include "window/appearance.h"
#include "window/layering.h"

// "@" + the note's name + "Restore", a space and an earlier text's name.
#define RESTORE_COMMAND_SIZE (DERIVED_NAME_SIZE + 1 + EARLIER_NAME_SIZE)

// indicator points into settings and is dereferenced at build time, so each checkmark shows the
// value as it stands then.
struct ToggleEntry {
    const char* title;
    const char* command;
    const bool* indicator;
};

// Commands are named without their prefix: each entry sends "@" + the note's
// name + command, so that it reaches this note alone.
// "In Slit" is added before these only when a slit exists.
static const ToggleEntry configToggles[] = {
    {"Plugin Toggle", "PluginToggle", &settings.pluginToggle},
    {"Always on Top", "OnTop", &settings.alwaysontop},
    {"Transparency", "Transparent", &settings.transparency},
};

// Added after the Alpha Value item, so they sit apart from configToggles.
static const ToggleEntry placementToggles[] = {
    {"Snap To Edge", "SnapToEdge", &settings.snapWindow},
    {"Show Border", "ShowBorder", &settings.showBorder},
    {"Lock Position", "LockPosition", &settings.lockPos},
    {"Auto Hide", "AutoHide", &settings.autoHide},
};

static const char* const styleTitles[] = {"Toolbar", "Button", "ButtonP", "Label", "WinLabel", "Clock"};
static const char* const styleCommands[] = {"StyleType 1", "StyleType 2", "StyleType 3",
                                            "StyleType 4", "StyleType 5", "StyleType 6"};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

// The shell copies every text it is given: one buffer serves each call.
static const char* command(const char* name)
{
    // Each call overwrites the previous result, so the text must be handed to the shell before the
    // next call.
    static char text[DERIVED_NAME_SIZE];
    commandOf(name, text, sizeof(text));
    return text;
}

static Menu* makeMenu(const char* title, const char* idPart, bool popup)
{
    char id[DERIVED_NAME_SIZE];
    menuIdOf(idPart, id, sizeof(id));
    return MakeNamedMenu(title, id, popup);
}

static void addToggles(Menu* menu, const ToggleEntry* entries, int count)
{
    for (int i = 0; i < count; i++)
        MakeMenuItem(menu, entries[i].title, command(entries[i].command), *entries[i].indicator);
}

static Menu* makeConfigMenu(bool popup)
{
    Menu* menu = makeMenu("Configuration", "Config", popup);
    // Width and height range from 10 up to the screen's size in that direction.
    MakeMenuItemInt(menu, "Width Size", command("WidthSize"), settings.width, 10, plugin.screenWidth);
    MakeMenuItemInt(menu, "Height Size", command("HeightSize"), settings.height, 10, plugin.screenHeight);
    MakeMenuItemInt(menu, "Edge Size", command("EdgeSize"), settings.edgeSize, 1, 10);
    MakeMenuNOP(menu, NULL);
    // Without a slit there is nothing to dock in, so the item is left out.
    if (plugin.slitWnd)
        MakeMenuItem(menu, "In Slit", command("InSlit"), settings.inSlit);
    addToggles(menu, configToggles, COUNT_OF(configToggles));
    MakeMenuItemInt(menu, "Alpha Value", command("AlphaValue"), settings.alpha, ALPHA_FLOOR, ALPHA_MOST);
    addToggles(menu, placementToggles, COUNT_OF(placementToggles));
    MakeMenuNOP(menu, NULL);
    MakeMenuItem(menu, "Show Scroll", command("ShowScroll"), settings.showScroll);
    MakeMenuItem(menu, "Auto Save", command("AutoSave"), settings.autoSave);
    MakeMenuItemInt(menu, "Save Interval (sec)", command("SaveInterval"), settings.saveInterval, 1, 3600);
    return menu;
}

static Menu* makeStyleMenu(bool popup)
{
    Menu* menu = makeMenu("Style Type", "StyleType", popup);
    for (int i = 0; i < COUNT_OF(styleTitles); i++)
        MakeMenuItem(menu, styleTitles[i], command(styleCommands[i]), settings.styleType == i + 1);
    return menu;
}

// The list is read again only when the menu pops up; a refresh shows it as
// the note last left it.
static Menu* makeEarlierMenu(bool popup)
{
    if (popup)
        refreshEarlierList();
    Menu* menu = makeMenu("Earlier Texts", "Earlier", popup);
    char restore[DERIVED_NAME_SIZE];
    // The trailing space is the one separator commandValue skips, leaving the earlier text's bare
    // name as the value.
    commandOf("Restore ", restore, sizeof(restore));
    for (int i = 0; i < plugin.earlierCount; i++) {
        // Sized for the prefixed Restore command plus an earlier name.
        char text[RESTORE_COMMAND_SIZE];
        joinPath(text, sizeof(text), restore, plugin.earlier[i].name);
        MakeMenuItem(menu, plugin.earlier[i].title, text, false);
    }
    // An empty list still gets a disabled line instead of an empty submenu.
    if (plugin.earlierCount == 0)
        MakeMenuNOP(menu, "No earlier texts yet");
    MakeMenuNOP(menu, NULL);
    MakeMenuItem(menu, "Open Folder", command("OpenHistory"), false);
    return menu;
}

void dropMenu()
{
    // Clearing the pointer makes a second call, or buildMenu right after, do nothing instead of
    // deleting the same tree twice.
    if (plugin.rootMenu) {
        DelMenu(plugin.rootMenu);
        plugin.rootMenu = NULL;
    }
}

// The shell finds an open menu by these identifiers, so a refresh of a tree
// that was just released still updates what the user sees.
bool buildMenu(bool popup)
{
    // Releases the tree of the last build so only one is ever kept.
    dropMenu();
    Menu* configMenu = makeConfigMenu(popup);

    Menu* formatMenu = makeMenu("Format", "Format", popup);
    MakeMenuItem(formatMenu, "Word Wrap", command("WordWrap"), settings.wordWrap);

    Menu* fontMenu = makeMenu("Font", "Font", popup);
    MakeMenuItemInt(fontMenu, "Font Size", command("FontSize"), settings.fontHeight, FONT_HEIGHT_LEAST, FONT_HEIGHT_MOST);
    MakeMenuItemString(fontMenu, "Font Face", command("FontFace"), settings.font);
    MakeMenuItem(fontMenu, "Font Color", command("FontColor"), false);
    MakeMenuItem(fontMenu, "Browse...", command("SetFont"), false);
    MakeSubmenu(formatMenu, fontMenu, "Font");
    MakeMenuItem(formatMenu, "Back Color", command("BackColor"), false);

    Menu* styleMenu = makeStyleMenu(popup);

    Menu* settingsMenu = makeMenu("Settings", "Settings", popup);
    MakeMenuItem(settingsMenu, "Edit Settings", command("EditRC"), false);
    MakeMenuItem(settingsMenu, "Reload Settings", command("ReloadSettings"), false);
    MakeMenuItem(settingsMenu, "Save Settings", command("SaveSettings"), false);

    Menu* earlierMenu = makeEarlierMenu(popup);

    // Made after all the submenus, so it can take each one in turn; its title is the note's own
    // name.
    plugin.rootMenu = makeMenu(noteName(), "Main", popup);
    MakeSubmenu(plugin.rootMenu, configMenu, "Configuration");
    MakeSubmenu(plugin.rootMenu, formatMenu, "Format");
    MakeSubmenu(plugin.rootMenu, styleMenu, "Style Type");
    MakeSubmenu(plugin.rootMenu, settingsMenu, "Settings");
    MakeSubmenu(plugin.rootMenu, earlierMenu, "Earlier Texts");
    MakeMenuItem(plugin.rootMenu, "About", command("About"), false);
    // ShowMenu's result is passed on as buildMenu's answer.
    return ShowMenu(plugin.rootMenu);
}
