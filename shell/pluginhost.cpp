// Loads one plugin library and calls its entries, as the shell does.
#include "shell/standin.h"

typedef const char* (*PluginInfoEntry)(int);
typedef int (*BeginPluginEntry)(HINSTANCE);
typedef int (*BeginSlitPluginEntry)(HINSTANCE, HWND);
typedef int (*EndPluginEntry)(HINSTANCE);

static HMODULE pluginModule;
static PluginInfoEntry pluginInfoEntry;
static BeginPluginEntry beginPluginEntry;
static BeginSlitPluginEntry beginSlitPluginEntry;
static EndPluginEntry endPluginEntry;

// GetProcAddress gives a generic function pointer; each entry is cast once here.
template <typename Entry> static Entry findEntry(const char* name)
{
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(pluginModule, name)));
}

bool shellLoadPlugin(const char* path)
{
    if (pluginModule || !path) {
        return false;
    }
    pluginModule = LoadLibraryA(path);
    if (!pluginModule) {
        return false;
    }
    pluginInfoEntry = findEntry<PluginInfoEntry>("pluginInfo");
    beginPluginEntry = findEntry<BeginPluginEntry>("beginPlugin");
    beginSlitPluginEntry = findEntry<BeginSlitPluginEntry>("beginSlitPlugin");
    // The same entry under its second export name.
    if (!beginSlitPluginEntry) {
        beginSlitPluginEntry = findEntry<BeginSlitPluginEntry>("beginPluginEx");
    }
    endPluginEntry = findEntry<EndPluginEntry>("endPlugin");
    if (!beginPluginEntry || !endPluginEntry) {
        shellUnloadPlugin();
        return false;
    }
    return true;
}

int shellBeginPlugin()
{
    if (!beginPluginEntry) {
        return -1;
    }
    return beginPluginEntry((HINSTANCE)pluginModule);
}

int shellBeginSlitPlugin(HWND slit)
{
    if (!beginSlitPluginEntry) {
        return -1;
    }
    return beginSlitPluginEntry((HINSTANCE)pluginModule, slit);
}

int shellEndPlugin()
{
    if (!endPluginEntry) {
        return -1;
    }
    return endPluginEntry((HINSTANCE)pluginModule);
}

const char* shellPluginInfo(int index)
{
    if (!pluginInfoEntry) {
        return NULL;
    }
    return pluginInfoEntry(index);
}

void shellUnloadPlugin()
{
    if (pluginModule) {
        FreeLibrary(pluginModule);
    }
    pluginModule = NULL;
    pluginInfoEntry = NULL;
    beginPluginEntry = NULL;
    beginSlitPluginEntry = NULL;
    endPluginEntry = NULL;
}

HMODULE shellPluginModule()
{
    return pluginModule;
}
