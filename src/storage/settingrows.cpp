#include "storage/settingrows.h"

#include "storage/records.h"

#define FIELD(name) offsetof(JotletSettings, name)

const SettingRow settingRows[] = {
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

const int settingRowCount = (int)(sizeof(settingRows) / sizeof(settingRows[0]));
