#include "storage/settings.h"

#include <string.h>

#include "plugin/state.h"
#include "storage/paths.h"

JotletSettings settings;

#define SETTINGS_FILE_NAME "jotlet.rc"
#define SETTINGS_FILE_NAME_ALT "jotletrc"

static void setDefaults()
{
    settings.x = 10;
    settings.y = 10;
    settings.width = 120;
    settings.height = 80;
    settings.edgeSize = 4;
    settings.fontHeight = 12;
    settings.alpha = 160;
    settings.styleType = 1;
    settings.saveInterval = 120;
    settings.alwaysontop = false;
    settings.transparency = false;
    settings.snapWindow = true;
    settings.pluginToggle = false;
    settings.inSlit = false;
    settings.showBorder = true;
    settings.showScroll = false;
    settings.lockPos = false;
    settings.wordWrap = false;
    settings.autoHide = false;
    settings.autoSave = false;
    settings.fontColor = RGB(0, 0, 0);
    settings.backColor = RGB(255, 255, 255);
    copyText(settings.font, sizeof(settings.font), "Tahoma");
}

// Looks for the two file names in one folder; on success rcPath names the file.
static bool findIn(const char* folder)
{
    char candidate[PATH_WORK_SIZE];
    static const char* const names[] = {SETTINGS_FILE_NAME, SETTINGS_FILE_NAME_ALT};
    for (int i = 0; i < 2; i++) {
        // A path that rcPath cannot hold whole is never used: a cut path would
        // name some other file.
        if (!joinPath(candidate, sizeof(candidate), folder, names[i]) ||
            strlen(candidate) >= sizeof(plugin.rcPath))
            continue;
        if (FileExists(candidate)) {
            copyText(plugin.rcPath, sizeof(plugin.rcPath), candidate);
            return true;
        }
    }
    return false;
}

// The first-run file goes beside the plugin; when that folder is too long for
// rcPath, beside the shell; when neither fits, rcPath stays empty and the
// settings live in memory only.
static bool fitsRcPath(char* candidate, int size, const char* folder)
{
    return folder[0] && joinPath(candidate, size, folder, SETTINGS_FILE_NAME) &&
           strlen(candidate) < sizeof(plugin.rcPath);
}

static void chooseFirstRunPath(const char* pluginFolder, const char* shellFolder)
{
    char candidate[PATH_WORK_SIZE];
    plugin.rcPath[0] = 0;
    if (fitsRcPath(candidate, sizeof(candidate), pluginFolder) ||
        fitsRcPath(candidate, sizeof(candidate), shellFolder))
        copyText(plugin.rcPath, sizeof(plugin.rcPath), candidate);
}

static void readFields()
{
    const char* path = plugin.rcPath;
    settings.x = ReadInt(path, "jotlet.x:", 10);
    settings.y = ReadInt(path, "jotlet.y:", 10);
    // A note stored beyond the virtual screen would open out of reach.
    if (settings.x >= GetSystemMetrics(SM_CXVIRTUALSCREEN))
        settings.x = 10;
    if (settings.y >= GetSystemMetrics(SM_CYVIRTUALSCREEN))
        settings.y = 10;
    settings.width = ReadInt(path, "jotlet.width:", 120);
    settings.height = ReadInt(path, "jotlet.height:", 80);
    if (settings.width < MIN_NOTE_SIZE)
        settings.width = MIN_NOTE_SIZE;
    if (settings.height < MIN_NOTE_SIZE)
        settings.height = MIN_NOTE_SIZE;
    settings.edgeSize = ReadInt(path, "jotlet.edgeSize:", 4);
    settings.fontHeight = ReadInt(path, "jotlet.fontHeight:", 12);
    settings.alpha = ReadInt(path, "jotlet.alpha:", 160);
    settings.styleType = ReadInt(path, "jotlet.styleType:", 1);
    settings.saveInterval = ReadInt(path, "jotlet.saveInterval(sec):", 120);

    settings.alwaysontop = ReadBool(path, "jotlet.alwaysontop:", false);
    settings.transparency = ReadBool(path, "jotlet.transparency:", false);
    // Written with a capital W; the shell's keys ignore letter case.
    settings.snapWindow = ReadBool(path, "jotlet.snapwindow:", true);
    settings.pluginToggle = ReadBool(path, "jotlet.pluginToggle:", false);
    settings.inSlit = ReadBool(path, "jotlet.inSlit:", false);
    settings.showBorder = ReadBool(path, "jotlet.showBorder:", true);
    settings.showScroll = ReadBool(path, "jotlet.showScroll:", false);
    settings.lockPos = ReadBool(path, "jotlet.lockPos:", false);
    settings.wordWrap = ReadBool(path, "jotlet.wordWrap:", false);
    settings.autoHide = ReadBool(path, "jotlet.autoHide:", false);
    settings.autoSave = ReadBool(path, "jotlet.autoSave:", false);

    settings.fontColor = ReadColor(path, "jotlet.fontColor:", "#000000");
    settings.backColor = ReadColor(path, "jotlet.backColor:", "#FFFFFF");

    // The shell's text lasts only until its next read: copy it at once. A
    // face name longer than the field is cut.
    copyText(settings.font, sizeof(settings.font), ReadString(path, "jotlet.font:", "Tahoma"));
}

void readSettings()
{
    char pluginFolder[PATH_WORK_SIZE];
    char shellFolder[RC_PATH_SIZE];
    if (!moduleFolder(plugin.hInstance, pluginFolder, sizeof(pluginFolder)))
        pluginFolder[0] = 0;
    shellFolder[0] = 0;
    GetBlackboxPath(shellFolder, sizeof(shellFolder));
    shellFolder[sizeof(shellFolder) - 1] = 0;

    if ((pluginFolder[0] && findIn(pluginFolder)) || (shellFolder[0] && findIn(shellFolder))) {
        readFields();
        return;
    }
    chooseFirstRunPath(pluginFolder, shellFolder);
    setDefaults();
    writeSettings();
}

void writeSettings()
{
    const char* path = plugin.rcPath;
    // Without a usable path a write could only land on some other file.
    if (!path[0])
        return;
    WriteInt(path, "jotlet.x:", settings.x);
    WriteInt(path, "jotlet.y:", settings.y);
    WriteInt(path, "jotlet.width:", settings.width);
    WriteInt(path, "jotlet.height:", settings.height);
    WriteInt(path, "jotlet.edgeSize:", settings.edgeSize);
    WriteInt(path, "jotlet.fontHeight:", settings.fontHeight);
    WriteInt(path, "jotlet.alpha:", settings.alpha);
    WriteInt(path, "jotlet.styleType:", settings.styleType);
    WriteInt(path, "jotlet.saveInterval(sec):", settings.saveInterval);

    WriteBool(path, "jotlet.alwaysontop:", settings.alwaysontop);
    WriteBool(path, "jotlet.transparency:", settings.transparency);
    WriteBool(path, "jotlet.snapWindow:", settings.snapWindow);
    WriteBool(path, "jotlet.pluginToggle:", settings.pluginToggle);
    WriteBool(path, "jotlet.inSlit:", settings.inSlit);
    WriteBool(path, "jotlet.showBorder:", settings.showBorder);
    WriteBool(path, "jotlet.showScroll:", settings.showScroll);
    WriteBool(path, "jotlet.lockPos:", settings.lockPos);
    WriteBool(path, "jotlet.wordWrap:", settings.wordWrap);
    WriteBool(path, "jotlet.autoHide:", settings.autoHide);
    WriteBool(path, "jotlet.autoSave:", settings.autoSave);

    WriteColor(path, "jotlet.fontColor:", settings.fontColor);
    WriteColor(path, "jotlet.backColor:", settings.backColor);

    WriteString(path, "jotlet.font:", settings.font);
}
