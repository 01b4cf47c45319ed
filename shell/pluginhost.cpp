// Loads plugin libraries and calls their entries, as the shell does. Several
// plugins may run at once, each in a slot of its own; slot 0 is the one the
// single-plugin calls mean.
#include "shell/standin.h"

// Keeps a fixed table of plugin slots, each holding a loaded library and the entry functions
// looked up in it. Loading fills an empty slot, the begin and end calls pass the slot's module
// handle to the plugin's entries, and unloading frees the library and clears the slot for reuse.
// Any call on an index outside the table or on a slot without the needed entry returns -1 or null
// instead of calling. The slot-free functions forward to slot 0.
typedef const char* (*PluginInfoEntry)(int);
typedef int (*BeginPluginEntry)(HINSTANCE);
typedef int (*BeginSlitPluginEntry)(HINSTANCE, HWND);
typedef int (*EndPluginEntry)(HINSTANCE);

struct LoadedPlugin {
    HMODULE module;
    PluginInfoEntry pluginInfo;
    BeginPluginEntry beginPlugin;
    BeginSlitPluginEntry beginSlitPlugin;
    EndPluginEntry endPlugin;
};

// Static storage starts zeroed, so every slot begins empty with a null module.
static LoadedPlugin plugins[SHELL_MAX_PLUGINS];

// Gives null for any index outside 0 to SHELL_MAX_PLUGINS - 1; each slot call checks this first.
static LoadedPlugin* slotOf(int slot)
{
    return slot >= 0 && slot < SHELL_MAX_PLUGINS ? &plugins[slot] : NULL;
}

// GetProcAddress gives a generic function pointer; each entry is cast once here.
template <typename Entry> static Entry findEntry(HMODULE module, const char* name)
{
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

bool shellLoadPluginAt(int slot, const char* path)
{
    LoadedPlugin* plugin = slotOf(slot);
    // An occupied slot is refused, so a second load never replaces a module still held.
    if (!plugin || plugin->module || !path) {
        return false;
    }
    plugin->module = LoadLibraryA(path);
    if (!plugin->module) {
        return false;
    }
    plugin->pluginInfo = findEntry<PluginInfoEntry>(plugin->module, "pluginInfo");
    plugin->beginPlugin = findEntry<BeginPluginEntry>(plugin->module, "beginPlugin");
    plugin->beginSlitPlugin = findEntry<BeginSlitPluginEntry>(plugin->module, "beginSlitPlugin");
    // The same entry under its second export name.
    if (!plugin->beginSlitPlugin) {
        plugin->beginSlitPlugin = findEntry<BeginSlitPluginEntry>(plugin->module, "beginPluginEx");
    }
    plugin->endPlugin = findEntry<EndPluginEntry>(plugin->module, "endPlugin");
    // Only beginPlugin and endPlugin are required; pluginInfo and beginSlitPlugin may stay null.
    // Without them the library is freed and the slot cleared again.
    if (!plugin->beginPlugin || !plugin->endPlugin) {
        shellUnloadPluginAt(slot);
        return false;
    }
    return true;
}

int shellBeginPluginAt(int slot)
{
    LoadedPlugin* plugin = slotOf(slot);
    if (!plugin || !plugin->beginPlugin) {
        return -1;
    }
    // The module handle serves as the plugin's instance handle.
    return plugin->beginPlugin((HINSTANCE)plugin->module);
}

int shellBeginSlitPluginAt(int slot, HWND slit)
{
    LoadedPlugin* plugin = slotOf(slot);
    if (!plugin || !plugin->beginSlitPlugin) {
        return -1;
    }
    return plugin->beginSlitPlugin((HINSTANCE)plugin->module, slit);
}

int shellEndPluginAt(int slot)
{
    LoadedPlugin* plugin = slotOf(slot);
    if (!plugin || !plugin->endPlugin) {
        return -1;
    }
    return plugin->endPlugin((HINSTANCE)plugin->module);
}

void shellUnloadPluginAt(int slot)
{
    LoadedPlugin* plugin = slotOf(slot);
    if (!plugin) {
        return;
    }
    // An empty slot skips FreeLibrary; the value-initialised struct then nulls every field so the
    // slot can be loaded again.
    if (plugin->module) {
        FreeLibrary(plugin->module);
    }
    *plugin = LoadedPlugin();
}

HMODULE shellPluginModuleAt(int slot)
{
    LoadedPlugin* plugin = slotOf(slot);
    return plugin ? plugin->module : NULL;
}

bool shellLoadPlugin(const char* path)
{
    return shellLoadPluginAt(0, path);
}

int shellBeginPlugin()
{
    return shellBeginPluginAt(0);
}

int shellBeginSlitPlugin(HWND slit)
{
    return shellBeginSlitPluginAt(0, slit);
}

int shellEndPlugin()
{
    return shellEndPluginAt(0);
}

const char* shellPluginInfo(int index)
{
    // pluginInfo is optional, so a plugin without it reads as null here.
    if (!plugins[0].pluginInfo) {
        return NULL;
    }
    return plugins[0].pluginInfo(index);
}

void shellUnloadPlugin()
{
    shellUnloadPluginAt(0);
}

HMODULE shellPluginModule()
{
    return shellPluginModuleAt(0);
}
