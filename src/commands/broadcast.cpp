#include "commands/broadcast.h"

#include "commands/actions.h"
#include "commands/commandtext.h"
#include "window/autohide.h"
#include "window/layering.h"
#include "window/placement.h"

enum ValueKind { NO_VALUE, INTEGER_VALUE, TEXT_VALUE };

struct CommandArgs {
    int number;
    const char* text;
    WPARAM wParam;
    LPARAM lParam;
};

struct CommandRow {
    const char* name;
    MatchKind match;
    ValueKind value;
    void (*run)(const CommandArgs& args);
};

// One line per command: adapt each effect to the row's arguments.
static void runAbout(const CommandArgs&)
{
    showAbout();
}
static void runStyleType(const CommandArgs& a)
{
    setStyleType(a.number);
}
static void runWidthSize(const CommandArgs& a)
{
    setNoteWidth(a.number, a.wParam, a.lParam);
}
static void runHeightSize(const CommandArgs& a)
{
    setNoteHeight(a.number, a.wParam, a.lParam);
}
static void runEdgeSize(const CommandArgs& a)
{
    setEdgeSize(a.number, a.wParam, a.lParam);
}
static void runFontSize(const CommandArgs& a)
{
    setFontSize(a.number);
}
static void runFontFace(const CommandArgs& a)
{
    setFontFace(a.text);
}
static void runSaveInterval(const CommandArgs& a)
{
    setSaveInterval(a.number);
}
static void runPluginToggle(const CommandArgs&)
{
    togglePluginToggle();
}
static void runOnTop(const CommandArgs&)
{
    toggleOnTop();
}
static void runInSlit(const CommandArgs&)
{
    toggleInSlit();
}
static void runTransparent(const CommandArgs&)
{
    toggleTransparency();
}
static void runAlphaValue(const CommandArgs& a)
{
    setAlphaValue(a.number);
}
static void runSnapToEdge(const CommandArgs&)
{
    toggleSnapToEdge();
}
static void runShowBorder(const CommandArgs&)
{
    toggleShowBorder();
}
static void runShowScroll(const CommandArgs&)
{
    toggleShowScroll();
}
static void runLockPosition(const CommandArgs&)
{
    toggleLockPosition();
}
static void runWordWrap(const CommandArgs&)
{
    toggleWordWrap();
}
static void runAutoHide(const CommandArgs&)
{
    toggleAutoHide();
}
static void runAutoSave(const CommandArgs&)
{
    toggleAutoSave();
}
static void runFontColor(const CommandArgs&)
{
    chooseFontColor();
}
static void runBackColor(const CommandArgs&)
{
    chooseBackColor();
}
static void runSetFont(const CommandArgs&)
{
    chooseFont();
}
static void runEditRC(const CommandArgs&)
{
    editSettingsFile();
}
static void runReloadSettings(const CommandArgs&)
{
    reloadSettings();
}
static void runSaveSettings(const CommandArgs&)
{
    saveSettings();
}
static void runSetFocus(const CommandArgs&)
{
    focusNote();
}

// Tried in this order; the first match decides. No name begins with the name
// of an earlier prefix row, so every row can be reached.
static const CommandRow commandTable[] = {
    {"About", MATCH_WHOLE, NO_VALUE, runAbout},
    {"StyleType", MATCH_PREFIX, INTEGER_VALUE, runStyleType},
    {"WidthSize", MATCH_PREFIX, INTEGER_VALUE, runWidthSize},
    {"HeightSize", MATCH_PREFIX, INTEGER_VALUE, runHeightSize},
    {"EdgeSize", MATCH_PREFIX, INTEGER_VALUE, runEdgeSize},
    {"FontSize", MATCH_PREFIX, INTEGER_VALUE, runFontSize},
    {"FontFace", MATCH_PREFIX, TEXT_VALUE, runFontFace},
    {"SaveInterval", MATCH_PREFIX, INTEGER_VALUE, runSaveInterval},
    {"PluginToggle", MATCH_WHOLE, NO_VALUE, runPluginToggle},
    {"OnTop", MATCH_WHOLE, NO_VALUE, runOnTop},
    {"InSlit", MATCH_WHOLE, NO_VALUE, runInSlit},
    {"Transparent", MATCH_WHOLE, NO_VALUE, runTransparent},
    {"AlphaValue", MATCH_PREFIX, INTEGER_VALUE, runAlphaValue},
    {"SnapToEdge", MATCH_WHOLE, NO_VALUE, runSnapToEdge},
    {"ShowBorder", MATCH_WHOLE, NO_VALUE, runShowBorder},
    {"ShowScroll", MATCH_WHOLE, NO_VALUE, runShowScroll},
    {"LockPosition", MATCH_WHOLE, NO_VALUE, runLockPosition},
    {"WordWrap", MATCH_WHOLE, NO_VALUE, runWordWrap},
    {"AutoHide", MATCH_WHOLE, NO_VALUE, runAutoHide},
    {"AutoSave", MATCH_WHOLE, NO_VALUE, runAutoSave},
    {"FontColor", MATCH_WHOLE, NO_VALUE, runFontColor},
    {"BackColor", MATCH_WHOLE, NO_VALUE, runBackColor},
    {"SetFont", MATCH_WHOLE, NO_VALUE, runSetFont},
    {"EditRC", MATCH_WHOLE, NO_VALUE, runEditRC},
    {"ReloadSettings", MATCH_WHOLE, NO_VALUE, runReloadSettings},
    {"SaveSettings", MATCH_WHOLE, NO_VALUE, runSaveSettings},
    {"SetFocus", MATCH_WHOLE, NO_VALUE, runSetFocus},
};

static void dispatchCommand(const char* command, WPARAM wParam, LPARAM lParam)
{
    for (const CommandRow& row : commandTable) {
        if (!commandMatches(command, row.name, row.match))
            continue;
        CommandArgs args = {0, 0, wParam, lParam};
        if (row.value != NO_VALUE) {
            // A prefix command that stops right after its name has no value
            // to read and is ignored.
            args.text = commandValue(command, row.name);
            if (!args.text)
                return;
            if (row.value == INTEGER_VALUE)
                args.number = readCommandInteger(args.text);
        }
        row.run(args);
        return;
    }
}

// The text is the sender's and lasts only for this message; values are read
// before any command opens a modal window, and nothing keeps a pointer to it.
LRESULT handleBroadcast(WPARAM wParam, LPARAM lParam)
{
    const char* text = (const char*)lParam;
    if (!text)
        return 0;
    if (equalsIgnoringCase(text, "@BBShowPlugins"))
        showPlugins(true);
    else if (equalsIgnoringCase(text, "@BBHidePlugins"))
        showPlugins(false);
    const char* command = commandAfterPrefix(text);
    if (command)
        dispatchCommand(command, wParam, lParam);
    return 0;
}
