/*
 * Holds the one table that settings.cpp walks to read, write, reset and compare every setting.
 * Each colour row carries its default twice: defaultValue is what a reset or first run stores,
 * while defaultText is what the shell parses when the key is absent. The two must name the same
 * colour, or a missing key and a fresh file would disagree.
 */
#include "storage/settingrows.h"

#include "storage/records.h"

// Gives the byte offset of a JotletSettings member. settings.cpp adds it to a record's address and
// casts by the row's kind, so each kind must match its field's type: int, bool, COLORREF, or a
// char array of FONT_NAME_SIZE.
#define FIELD(name) offsetof(JotletSettings, name)

// Key, key as written where it differs, kind, field, default (a number, or
// the text: a colour as the shell reads it, the face).
const SettingRow settingRows[] = {
    {"jotlet.x:", NULL, INTEGER_SETTING, FIELD(x), 10, NULL},
    {"jotlet.y:", NULL, INTEGER_SETTING, FIELD(y), 10, NULL},
    {"jotlet.width:", NULL, INTEGER_SETTING, FIELD(width), 120, NULL},
    {"jotlet.height:", NULL, INTEGER_SETTING, FIELD(height), 80, NULL},
    {"jotlet.edgeSize:", NULL, INTEGER_SETTING, FIELD(edgeSize), 4, NULL},
    {"jotlet.fontHeight:", NULL, INTEGER_SETTING, FIELD(fontHeight), 12, NULL},
    {"jotlet.alpha:", NULL, INTEGER_SETTING, FIELD(alpha), 160, NULL},
    {"jotlet.styleType:", NULL, INTEGER_SETTING, FIELD(styleType), 1, NULL},
    {"jotlet.saveInterval(sec):", NULL, INTEGER_SETTING, FIELD(saveInterval), 120, NULL},
    {"jotlet.alwaysontop:", NULL, BOOLEAN_SETTING, FIELD(alwaysontop), false, NULL},
    {"jotlet.transparency:", NULL, BOOLEAN_SETTING, FIELD(transparency), false, NULL},
    {"jotlet.snapwindow:", "jotlet.snapWindow:", BOOLEAN_SETTING, FIELD(snapWindow), true, NULL},
    {"jotlet.pluginToggle:", NULL, BOOLEAN_SETTING, FIELD(pluginToggle), false, NULL},
    {"jotlet.inSlit:", NULL, BOOLEAN_SETTING, FIELD(inSlit), false, NULL},
    {"jotlet.showBorder:", NULL, BOOLEAN_SETTING, FIELD(showBorder), true, NULL},
    {"jotlet.showScroll:", NULL, BOOLEAN_SETTING, FIELD(showScroll), false, NULL},
    {"jotlet.lockPos:", NULL, BOOLEAN_SETTING, FIELD(lockPos), false, NULL},
    {"jotlet.wordWrap:", NULL, BOOLEAN_SETTING, FIELD(wordWrap), false, NULL},
    {"jotlet.autoHide:", NULL, BOOLEAN_SETTING, FIELD(autoHide), false, NULL},
    {"jotlet.autoSave:", NULL, BOOLEAN_SETTING, FIELD(autoSave), false, NULL},
    {"jotlet.fontColor:", NULL, COLOUR_SETTING, FIELD(fontColor), RGB(0, 0, 0), "#000000"},
    {"jotlet.backColor:", NULL, COLOUR_SETTING, FIELD(backColor), RGB(255, 255, 255), "#FFFFFF"},
    {"jotlet.font:", NULL, TEXT_SETTING, FIELD(font), 0, "Tahoma"},
};

// Derived from the array's size, so a new row is counted without other edits here.
const int settingRowCount = (int)(sizeof(settingRows) / sizeof(settingRows[0]));
