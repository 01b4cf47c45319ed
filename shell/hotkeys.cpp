// Keys bound to command texts, as the shell's key-binding component has
// them: each is a system-wide hot key of the shell window, and each press
// broadcasts its text to the plugins.
#include "shell/standin.h"

#include <stdio.h>
#include <string.h>

// A part between '+' signs that is 16 characters or longer makes the binding unreadable.
#define KEY_NAME_SIZE 16

// One registered hot key; its index in bindings plus one is its hot-key identifier.
struct Binding {
    UINT modifiers;
    UINT key;
    char text[SHELL_BROADCAST_SIZE];
};

struct NamedKey {
    const char* name;
    UINT key;
};

static const NamedKey namedKeys[] = {
    {"Space", VK_SPACE},   {"Enter", VK_RETURN},   {"Tab", VK_TAB},         {"Escape", VK_ESCAPE},
    {"Insert", VK_INSERT}, {"Delete", VK_DELETE},  {"Home", VK_HOME},       {"End", VK_END},
    {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT},  {"Left", VK_LEFT},       {"Right", VK_RIGHT},
    {"Up", VK_UP},         {"Down", VK_DOWN},
};

// Here the key field holds a MOD_ flag for RegisterHotKey, not a virtual key.
static const NamedKey modifierNames[] = {
    {"Ctrl", MOD_CONTROL},
    {"Alt", MOD_ALT},
    {"Shift", MOD_SHIFT},
    {"Win", MOD_WIN},
};

// Only the first bindingCount entries are live; the entry at bindingCount is parsed into before
// its key is registered.
static Binding bindings[SHELL_MAX_BINDINGS];
static int bindingCount;
// The window the keys were registered on: they go with it.
static HWND boundWindow;

#define COUNT_OF(table) (sizeof(table) / sizeof((table)[0]))

static bool keyOfName(const char* name, UINT* key)
{
    size_t length = strlen(name);
    // Letter keys have the virtual key of their upper-case character, so clearing bit 0x20 maps
    // 'j' (0x6A) to 'J' (0x4A).
    if (length == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'))) {
        *key = (UINT)(name[0] & ~0x20);
        return true;
    }
    if (length == 1 && name[0] >= '0' && name[0] <= '9') {
        *key = (UINT)name[0];
        return true;
    }
    int number = 0;
    char rest = 0;
    // sscanf returns 1 only when nothing follows the number: "F12" gives VK_F1 + 11, while "F12x"
    // reads the 'x' too and is refused, as are "F0" and "F25".
    if ((name[0] == 'F' || name[0] == 'f') && name[1] >= '1' && name[1] <= '9' &&
        sscanf(name + 1, "%d%c", &number, &rest) == 1 && number <= 24) {
        *key = (UINT)(VK_F1 + number - 1);
        return true;
    }
    for (size_t i = 0; i < COUNT_OF(namedKeys); i++) {
        if (_stricmp(name, namedKeys[i].name) == 0) {
            *key = namedKeys[i].key;
            return true;
        }
    }
    return false;
}

bool shellReadBinding(const char* binding, UINT* modifiers, UINT* key, char* text)
{
    if (!binding) {
        return false;
    }
    // The first '=' splits keys from text, so the text may hold further '=' signs.
    const char* equals = strchr(binding, '=');
    if (!equals || !equals[1] || strlen(equals + 1) >= SHELL_BROADCAST_SIZE) {
        return false;
    }
    *modifiers = 0;
    *key = 0;
    const char* part = binding;
    // Parts split by '+' are modifiers, and the one that ends at '=' is the key: "Ctrl+Alt+J=@x"
    // gives MOD_CONTROL|MOD_ALT and 'J'. A repeated modifier is simply ORed in again.
    while (part < equals) {
        const char* end = part;
        while (end < equals && *end != '+') {
            end++;
        }
        char name[KEY_NAME_SIZE];
        size_t length = (size_t)(end - part);
        if (length == 0 || length >= sizeof(name)) {
            return false;
        }
        memcpy(name, part, length);
        name[length] = 0;
        bool last = end == equals;
        if (last) {
            if (!keyOfName(name, key)) {
                return false;
            }
        } else {
            UINT modifier = 0;
            for (size_t i = 0; i < COUNT_OF(modifierNames); i++) {
                if (_stricmp(name, modifierNames[i].name) == 0) {
                    modifier = modifierNames[i].key;
                }
            }
            if (!modifier) {
                return false;
            }
            *modifiers |= modifier;
        }
        part = last ? end : end + 1;
        // "Ctrl+" ends in a separator with no key after it.
        if (!last && part == equals) {
            return false;
        }
    }
    // The length was checked against SHELL_BROADCAST_SIZE above, so text must have room for that
    // many characters.
    strcpy(text, equals + 1);
    // "=text" never enters the loop, so the key stays 0 and the binding is refused.
    return *key != 0;
}

BindResult shellBindKey(const char* binding)
{
    if (bindingCount == SHELL_MAX_BINDINGS) {
        shellLog("BindKey refused: %d keys bound", SHELL_MAX_BINDINGS);
        return BIND_FULL;
    }
    Binding* slot = &bindings[bindingCount];
    if (!shellReadBinding(binding, &slot->modifiers, &slot->key, slot->text)) {
        shellLog("BindKey unreadable");
        return BIND_UNREADABLE;
    }
    // Identifiers from 1: a hot key of an application lies in 0..0xBFFF.
    if (!RegisterHotKey(GetBBWnd(), bindingCount + 1, slot->modifiers, slot->key)) {
        shellLog("BindKey taken %s", slot->text);
        return BIND_KEY_TAKEN;
    }
    // Kept so that shellUnbindKeys can unregister on this window even after the shell window is
    // gone.
    boundWindow = GetBBWnd();
    bindingCount++;
    shellLog("BindKey %s", slot->text);
    return BIND_DONE;
}

void shellUnbindKeys()
{
    for (int i = 0; i < bindingCount; i++) {
        // The identifiers match the bindingCount + 1 used when each key was registered.
        UnregisterHotKey(boundWindow, i + 1);
    }
    bindingCount = 0;
    boundWindow = NULL;
}

void shellOnHotKey(WPARAM id)
{
    // After shellUnbindKeys the count is 0, so any late WM_HOTKEY is ignored here.
    if (id < 1 || id > (WPARAM)bindingCount) {
        return;
    }
    shellLog("WM_HOTKEY %s", bindings[id - 1].text);
    shellBroadcast(bindings[id - 1].text);
}
