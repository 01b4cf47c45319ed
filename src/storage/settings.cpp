#include "storage/settings.h"

#include <stddef.h>
#include <string.h>

#include "storage/records.h"
#include "storage/paths.h"

#define SETTINGS_FILE_NAME "jotlet.rc"
#define SETTINGS_FILE_NAME_ALT "jotletrc"

enum SettingKind { INTEGER_SETTING, BOOLEAN_SETTING, COLOUR_SETTING, TEXT_SETTING };

struct SettingRow {
    const char* readKey;
    // The same key but for snapWindow, written with a capital W; the
    // shell's keys ignore letter case, so what is written is read back.
    const char* writeKey;
    SettingKind kind;
    size_t offset;
    int defaultValue;        // integers, booleans and colours
    const char* defaultText; // colours as the shell reads them, and the face
};

#define FIELD(name) offsetof(JotletSettings, name)

// In the order of reading and writing.
static const SettingRow settingRows[] = {
    {"jotlet.x:", "jotlet.x:", INTEGER_SETTING, FIELD(x), 10, NULL},
    {"jotlet.y:", "jotlet.y:", INTEGER_SETTING, FIELD(y), 10, NULL},
    {"jotlet.width:", "jotlet.width:", INTEGER_SETTING, FIELD(width), 120, NULL},
    {"jotlet.height:", "jotlet.height:", INTEGER_SETTING, FIELD(height), 80, NULL},
    {"jotlet.edgeSize:", "jotlet.edgeSize:", INTEGER_SETTING, FIELD(edgeSize), 4, NULL},
    {"jotlet.fontHeight:", "jotlet.fontHeight:", INTEGER_SETTING, FIELD(fontHeight), 12, NULL},
    {"jotlet.alpha:", "jotlet.alpha:", INTEGER_SETTING, FIELD(alpha), 160, NULL},
    {"jotlet.styleType:", "jotlet.styleType:", INTEGER_SETTING, FIELD(styleType), 1, NULL},
    {"jotlet.saveInterval(sec):", "jotlet.saveInterval(sec):", INTEGER_SETTING, FIELD(saveInterval), 120, NULL},
    {"jotlet.alwaysontop:", "jotlet.alwaysontop:", BOOLEAN_SETTING, FIELD(alwaysontop), false, NULL},
    {"jotlet.transparency:", "jotlet.transparency:", BOOLEAN_SETTING, FIELD(transparency), false, NULL},
    {"jotlet.snapwindow:", "jotlet.snapWindow:", BOOLEAN_SETTING, FIELD(snapWindow), true, NULL},
    {"jotlet.pluginToggle:", "jotlet.pluginToggle:", BOOLEAN_SETTING, FIELD(pluginToggle), false, NULL},
    {"jotlet.inSlit:", "jotlet.inSlit:", BOOLEAN_SETTING, FIELD(inSlit), false, NULL},
    {"jotlet.showBorder:", "jotlet.showBorder:", BOOLEAN_SETTING, FIELD(showBorder), true, NULL},
    {"jotlet.showScroll:", "jotlet.showScroll:", BOOLEAN_SETTING, FIELD(showScroll), false, NULL},
    {"jotlet.lockPos:", "jotlet.lockPos:", BOOLEAN_SETTING, FIELD(lockPos), false, NULL},
    {"jotlet.wordWrap:", "jotlet.wordWrap:", BOOLEAN_SETTING, FIELD(wordWrap), false, NULL},
    {"jotlet.autoHide:", "jotlet.autoHide:", BOOLEAN_SETTING, FIELD(autoHide), false, NULL},
    {"jotlet.autoSave:", "jotlet.autoSave:", BOOLEAN_SETTING, FIELD(autoSave), false, NULL},
    {"jotlet.fontColor:", "jotlet.fontColor:", COLOUR_SETTING, FIELD(fontColor), RGB(0, 0, 0), "#000000"},
    {"jotlet.backColor:", "jotlet.backColor:", COLOUR_SETTING, FIELD(backColor), RGB(255, 255, 255), "#FFFFFF"},
    {"jotlet.font:", "jotlet.font:", TEXT_SETTING, FIELD(font), 0, "Tahoma"},
};

static int* integerField(JotletSettings& record, const SettingRow& row)
{
    return (int*)((char*)&record + row.offset);
}

static bool* booleanField(JotletSettings& record, const SettingRow& row)
{
    return (bool*)((char*)&record + row.offset);
}

static COLORREF* colourField(JotletSettings& record, const SettingRow& row)
{
    return (COLORREF*)((char*)&record + row.offset);
}

static char* textField(JotletSettings& record, const SettingRow& row)
{
    return (char*)&record + row.offset;
}

static void setDefault(const SettingRow& row)
{
    switch (row.kind) {
    case INTEGER_SETTING:
        *integerField(settings, row) = row.defaultValue;
        return;
    case BOOLEAN_SETTING:
        *booleanField(settings, row) = row.defaultValue != 0;
        return;
    case COLOUR_SETTING:
        *colourField(settings, row) = (COLORREF)row.defaultValue;
        return;
    case TEXT_SETTING:
        copyText(textField(settings, row), FONT_NAME_SIZE, row.defaultText);
        return;
    }
}

static void readSetting(const char* path, const SettingRow& row)
{
    switch (row.kind) {
    case INTEGER_SETTING:
        *integerField(settings, row) = ReadInt(path, row.readKey, row.defaultValue);
        return;
    case BOOLEAN_SETTING:
        *booleanField(settings, row) = ReadBool(path, row.readKey, row.defaultValue != 0);
        return;
    case COLOUR_SETTING:
        *colourField(settings, row) = ReadColor(path, row.readKey, row.defaultText);
        return;
    case TEXT_SETTING:
        // The shell's text lasts only until its next read: copy it at once. A
        // face name longer than the field is cut.
        copyText(textField(settings, row), FONT_NAME_SIZE, ReadString(path, row.readKey, row.defaultText));
        return;
    }
}

static void writeSetting(const char* path, const SettingRow& row)
{
    switch (row.kind) {
    case INTEGER_SETTING:
        WriteInt(path, row.writeKey, *integerField(settings, row));
        return;
    case BOOLEAN_SETTING:
        WriteBool(path, row.writeKey, *booleanField(settings, row));
        return;
    case COLOUR_SETTING:
        WriteColor(path, row.writeKey, *colourField(settings, row));
        return;
    case TEXT_SETTING:
        WriteString(path, row.writeKey, textField(settings, row));
        return;
    }
}

// Whether the note changed this value since it last read or wrote the file.
static bool changedSinceStored(const SettingRow& row)
{
    switch (row.kind) {
    case INTEGER_SETTING:
        return *integerField(settings, row) != *integerField(plugin.rcSettings, row);
    case BOOLEAN_SETTING:
        return *booleanField(settings, row) != *booleanField(plugin.rcSettings, row);
    case COLOUR_SETTING:
        return *colourField(settings, row) != *colourField(plugin.rcSettings, row);
    case TEXT_SETTING:
        return strcmp(textField(settings, row), textField(plugin.rcSettings, row)) != 0;
    }
    return true;
}

// Looks for the two file names in one folder; on success rcPath names the file.
static bool findIn(const char* folder)
{
    char candidate[PATH_WORK_SIZE];
    static const char* const names[] = {SETTINGS_FILE_NAME, SETTINGS_FILE_NAME_ALT};
    for (int i = 0; i < 2; i++) {
        // A path that rcPath cannot hold whole is never used: a cut path would
        // name some other file.
        if (!joinPath(candidate, sizeof(candidate), folder, names[i]) || strlen(candidate) >= sizeof(plugin.rcPath))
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
    if (fitsRcPath(candidate, sizeof(candidate), pluginFolder) || fitsRcPath(candidate, sizeof(candidate), shellFolder))
        copyText(plugin.rcPath, sizeof(plugin.rcPath), candidate);
}

static void rememberStoredSettings()
{
    plugin.rcSettings = settings;
    plugin.rcStamp = stampOf(plugin.rcPath);
}

static void readFields()
{
    for (const SettingRow& row : settingRows)
        readSetting(plugin.rcPath, row);
    // A note stored beyond the virtual screen would open out of reach.
    if (settings.x >= GetSystemMetrics(SM_CXVIRTUALSCREEN))
        settings.x = 10;
    if (settings.y >= GetSystemMetrics(SM_CYVIRTUALSCREEN))
        settings.y = 10;
    // A note too small to see or reach with the pointer is as small as the
    // menu lets it be.
    if (settings.width < MIN_NOTE_SIZE)
        settings.width = MIN_NOTE_SIZE;
    if (settings.height < MIN_NOTE_SIZE)
        settings.height = MIN_NOTE_SIZE;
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

    plugin.rcEditedByHand = false;
    if ((pluginFolder[0] && findIn(pluginFolder)) || (shellFolder[0] && findIn(shellFolder))) {
        readFields();
        rememberStoredSettings();
        return;
    }
    chooseFirstRunPath(pluginFolder, shellFolder);
    for (const SettingRow& row : settingRows)
        setDefault(row);
    writeSettings();
}

void writeSettings()
{
    const char* path = plugin.rcPath;
    // Without a usable path a write could only land on some other file.
    if (!path[0])
        return;
    // A file changed on disk since the note last read or wrote it holds hand
    // edits the note never read: only what the note itself changed since is
    // written over them, until a full read takes the edits in.
    FileStamp now = stampOf(path);
    if (now.present && !sameStamp(now, plugin.rcStamp))
        plugin.rcEditedByHand = true;
    bool onlyChanged = plugin.rcEditedByHand && now.present;
    for (const SettingRow& row : settingRows)
        if (!onlyChanged || changedSinceStored(row))
            writeSetting(path, row);
    rememberStoredSettings();
}
