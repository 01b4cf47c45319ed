#include "commands/menu.h"

#include "storage/earlierlist.h"
#include "storage/paths.h"
#include "storage/records.h"

#define RESTORE_COMMAND "@JotletRestore "
#define RESTORE_COMMAND_SIZE (sizeof(RESTORE_COMMAND) + EARLIER_NAME_SIZE)

struct ToggleEntry {
    const char* title;
    const char* command;
    const bool* indicator;
};

// "In Slit" is added before these only when a slit exists.
static const ToggleEntry configToggles[] = {
    {"Plugin Toggle", "@JotletPluginToggle", &settings.pluginToggle},
    {"Always on Top", "@JotletOnTop", &settings.alwaysontop},
    {"Transparency", "@JotletTransparent", &settings.transparency},
};

static const ToggleEntry placementToggles[] = {
    {"Snap To Edge", "@JotletSnapToEdge", &settings.snapWindow},
    {"Show Border", "@JotletShowBorder", &settings.showBorder},
    {"Lock Position", "@JotletLockPosition", &settings.lockPos},
    {"Auto Hide", "@JotletAutoHide", &settings.autoHide},
};

static const char* const styleTitles[] = {"Toolbar", "Button", "ButtonP", "Label", "WinLabel", "Clock"};
static const char* const styleCommands[] = {"@JotletStyleType 1", "@JotletStyleType 2", "@JotletStyleType 3",
                                            "@JotletStyleType 4", "@JotletStyleType 5", "@JotletStyleType 6"};

#define COUNT_OF(table) ((int)(sizeof(table) / sizeof((table)[0])))

static void addToggles(Menu* menu, const ToggleEntry* entries, int count)
{
    for (int i = 0; i < count; i++)
        MakeMenuItem(menu, entries[i].title, entries[i].command, *entries[i].indicator);
}

static Menu* makeConfigMenu(bool popup)
{
    Menu* menu = MakeNamedMenu("Configuration", "JTL_Config", popup);
    MakeMenuItemInt(menu, "Width Size", "@JotletWidthSize", settings.width, 10, plugin.screenWidth);
    MakeMenuItemInt(menu, "Height Size", "@JotletHeightSize", settings.height, 10, plugin.screenHeight);
    MakeMenuItemInt(menu, "Edge Size", "@JotletEdgeSize", settings.edgeSize, 1, 10);
    MakeMenuNOP(menu, NULL);
    if (plugin.slitWnd)
        MakeMenuItem(menu, "In Slit", "@JotletInSlit", settings.inSlit);
    addToggles(menu, configToggles, COUNT_OF(configToggles));
    MakeMenuItemInt(menu, "Alpha Value", "@JotletAlphaValue", settings.alpha, 0, 255);
    addToggles(menu, placementToggles, COUNT_OF(placementToggles));
    MakeMenuNOP(menu, NULL);
    MakeMenuItem(menu, "Show Scroll", "@JotletShowScroll", settings.showScroll);
    MakeMenuItem(menu, "Auto Save", "@JotletAutoSave", settings.autoSave);
    MakeMenuItemInt(menu, "Save Interval (sec)", "@JotletSaveInterval", settings.saveInterval, 1, 3600);
    return menu;
}

static Menu* makeStyleMenu(bool popup)
{
    Menu* menu = MakeNamedMenu("Style Type", "JTL_StyleType", popup);
    for (int i = 0; i < COUNT_OF(styleTitles); i++)
        MakeMenuItem(menu, styleTitles[i], styleCommands[i], settings.styleType == i + 1);
    return menu;
}

// The list is read again only when the menu pops up; a refresh shows it as
// the note last left it.
static Menu* makeEarlierMenu(bool popup)
{
    if (popup)
        refreshEarlierList();
    Menu* menu = MakeNamedMenu("Earlier Texts", "JTL_Earlier", popup);
    for (int i = 0; i < plugin.earlierCount; i++) {
        char command[RESTORE_COMMAND_SIZE];
        joinPath(command, sizeof(command), RESTORE_COMMAND, plugin.earlier[i].name);
        MakeMenuItem(menu, plugin.earlier[i].title, command, false);
    }
    if (plugin.earlierCount == 0)
        MakeMenuNOP(menu, "No earlier texts yet");
    MakeMenuNOP(menu, NULL);
    MakeMenuItem(menu, "Open Folder", "@JotletOpenHistory", false);
    return menu;
}

void dropMenu()
{
    if (plugin.rootMenu) {
        DelMenu(plugin.rootMenu);
        plugin.rootMenu = NULL;
    }
}

// The shell finds an open menu by these identifiers, so a refresh of a tree
// that was just released still updates what the user sees.
bool buildMenu(bool popup)
{
    dropMenu();
    Menu* configMenu = makeConfigMenu(popup);

    Menu* formatMenu = MakeNamedMenu("Format", "JTL_Format", popup);
    MakeMenuItem(formatMenu, "Word Wrap", "@JotletWordWrap", settings.wordWrap);

    Menu* fontMenu = MakeNamedMenu("Font", "JTL_Font", popup);
    MakeMenuItemInt(fontMenu, "Font Size", "@JotletFontSize", settings.fontHeight, 1, 64);
    MakeMenuItemString(fontMenu, "Font Face", "@JotletFontFace", settings.font);
    MakeMenuItem(fontMenu, "Font Color", "@JotletFontColor", false);
    MakeMenuItem(fontMenu, "Browse...", "@JotletSetFont", false);
    MakeSubmenu(formatMenu, fontMenu, "Font");
    MakeMenuItem(formatMenu, "Back Color", "@JotletBackColor", false);

    Menu* styleMenu = makeStyleMenu(popup);

    Menu* settingsMenu = MakeNamedMenu("Settings", "JTL_Settings", popup);
    MakeMenuItem(settingsMenu, "Edit Settings", "@JotletEditRC", false);
    MakeMenuItem(settingsMenu, "Reload Settings", "@JotletReloadSettings", false);
    MakeMenuItem(settingsMenu, "Save Settings", "@JotletSaveSettings", false);

    Menu* earlierMenu = makeEarlierMenu(popup);

    plugin.rootMenu = MakeNamedMenu("Jotlet", "JTL_Main", popup);
    MakeSubmenu(plugin.rootMenu, configMenu, "Configuration");
    MakeSubmenu(plugin.rootMenu, formatMenu, "Format");
    MakeSubmenu(plugin.rootMenu, styleMenu, "Style Type");
    MakeSubmenu(plugin.rootMenu, settingsMenu, "Settings");
    MakeSubmenu(plugin.rootMenu, earlierMenu, "Earlier Texts");
    MakeMenuItem(plugin.rootMenu, "About", "@JotletAbout", false);
    return ShowMenu(plugin.rootMenu);
}
