#include "storage/settings.h"

#include <string.h>

#include "storage/notename.h"
#include "storage/paths.h"
#include "storage/records.h"
#include "storage/settingrows.h"

// After the note's stem: jotlet.rc, or jotletrc.
#define SETTINGS_FILE_SUFFIX ".rc"
#define SETTINGS_FILE_SUFFIX_ALT "rc"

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

// A value, of the row's kind, into the running settings: an integer, a
// boolean or a colour as a number, a face name as text.
static void setField(const SettingRow& row, int value, const char* text)
{
    switch (row.kind) {
    case INTEGER_SETTING:
        *integerField(settings, row) = value;
        return;
    case BOOLEAN_SETTING:
        *booleanField(settings, row) = value != 0;
        return;
    case COLOUR_SETTING:
        *colourField(settings, row) = (COLORREF)value;
        return;
    case TEXT_SETTING:
        // The shell's text lasts only until its next read: copy it at once. A
        // face name longer than the field is cut.
        copyText(textField(settings, row), FONT_NAME_SIZE, text);
        return;
    }
}

static void setDefault(const SettingRow& row)
{
    setField(row, row.defaultValue, row.defaultText);
}

static void readSetting(const char* path, const SettingRow& row)
{
    char key[DERIVED_NAME_SIZE];
    settingKeyOf(row.key, key, sizeof(key));
    switch (row.kind) {
    case INTEGER_SETTING:
        setField(row, ReadInt(path, key, row.defaultValue), NULL);
        return;
    case BOOLEAN_SETTING:
        setField(row, ReadBool(path, key, row.defaultValue != 0), NULL);
        return;
    case COLOUR_SETTING:
        setField(row, (int)ReadColor(path, key, row.defaultText), NULL);
        return;
    case TEXT_SETTING:
        setField(row, 0, ReadString(path, key, row.defaultText));
        return;
    }
}

static void writeSetting(const char* path, const SettingRow& row)
{
    char key[DERIVED_NAME_SIZE];
    settingKeyOf(writtenKey(row), key, sizeof(key));
    switch (row.kind) {
    case INTEGER_SETTING:
        WriteInt(path, key, *integerField(settings, row));
        return;
    case BOOLEAN_SETTING:
        WriteBool(path, key, *booleanField(settings, row));
        return;
    case COLOUR_SETTING:
        WriteColor(path, key, *colourField(settings, row));
        return;
    case TEXT_SETTING:
        WriteString(path, key, textField(settings, row));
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
    static const char* const suffixes[] = {SETTINGS_FILE_SUFFIX, SETTINGS_FILE_SUFFIX_ALT};
    for (int i = 0; i < 2; i++) {
        char name[DERIVED_NAME_SIZE];
        // A path that rcPath cannot hold whole is never used: a cut path would
        // name some other file.
        if (!stemName(name, sizeof(name), suffixes[i]) || !joinPath(candidate, sizeof(candidate), folder, name) ||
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
    char name[DERIVED_NAME_SIZE];
    return folder[0] && stemName(name, sizeof(name), SETTINGS_FILE_SUFFIX) &&
        joinPath(candidate, size, folder, name) && strlen(candidate) < sizeof(plugin.rcPath);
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
    for (int i = 0; i < settingRowCount; i++)
        readSetting(plugin.rcPath, settingRows[i]);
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
    for (int i = 0; i < settingRowCount; i++)
        setDefault(settingRows[i]);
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
    for (int i = 0; i < settingRowCount; i++)
        if (!onlyChanged || changedSinceStored(settingRows[i]))
            writeSetting(path, settingRows[i]);
    rememberStoredSettings();
}
