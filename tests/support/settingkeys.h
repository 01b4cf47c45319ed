// The settings file's keys as the note writes them, in the order it writes
// them. Plain C++ with no Windows header, so that the native fuzzers read the
// same list as the tests under Wine.
#ifndef JOTLET_TESTS_SETTINGKEYS_H
#define JOTLET_TESTS_SETTINGKEYS_H

#include <stddef.h>

const char* const SETTING_KEYS[] = {
    "jotlet.x:",
    "jotlet.y:",
    "jotlet.width:",
    "jotlet.height:",
    "jotlet.edgeSize:",
    "jotlet.fontHeight:",
    "jotlet.alpha:",
    "jotlet.styleType:",
    "jotlet.saveInterval(sec):",
    "jotlet.alwaysontop:",
    "jotlet.transparency:",
    "jotlet.snapWindow:",
    "jotlet.pluginToggle:",
    "jotlet.inSlit:",
    "jotlet.showBorder:",
    "jotlet.showScroll:",
    "jotlet.lockPos:",
    "jotlet.wordWrap:",
    "jotlet.autoHide:",
    "jotlet.autoSave:",
    "jotlet.fontColor:",
    "jotlet.backColor:",
    "jotlet.font:",
};
const size_t SETTING_KEY_COUNT = sizeof(SETTING_KEYS) / sizeof(SETTING_KEYS[0]);

#endif
