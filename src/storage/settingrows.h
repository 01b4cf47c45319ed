// The settings, one row each: the key read and the key written, the kind of
// value, the field of JotletSettings, and the default. Reading, writing,
// resetting and the first-run file all go by this table, in its order;
// dist/jotlet.rc is the file it writes on a first run (a unit test holds
// the two together).
#ifndef JOTLET_STORAGE_SETTINGROWS_H
#define JOTLET_STORAGE_SETTINGROWS_H

#include <stddef.h>

enum SettingKind { INTEGER_SETTING, BOOLEAN_SETTING, COLOUR_SETTING, TEXT_SETTING };

struct SettingRow {
    const char* key;
    // How the key is spelled when written, where that differs: only
    // snapWindow, written with a capital W. The shell's keys ignore letter
    // case, so what is written is read back.
    const char* writtenAs;
    SettingKind kind;
    size_t offset;
    int defaultValue;        // integers, booleans and colours
    const char* defaultText; // colours as the shell reads them, and the face
};

// In the order of reading and writing.
extern const SettingRow settingRows[];
extern const int settingRowCount;

// The key as the settings file gets it.
inline const char* writtenKey(const SettingRow& row)
{
    return row.writtenAs ? row.writtenAs : row.key;
}

#endif
