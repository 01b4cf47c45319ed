#include "plugin/entry.h"
#include "storage/identity.h"

// Index 0 and everything outside 1..6 answer the name and version.
static const char* const infoTexts[] = {
    PLUGIN_NAME_AND_VERSION, PLUGIN_NAME,  PLUGIN_VERSION,
    "The Jotlet developers", "2006-02-10", "https://jotlet.invalid/",
    "jotlet@jotlet.invalid",
};

const char* pluginInfo(int index)
{
    if (index < 1 || index >= (int)(sizeof(infoTexts) / sizeof(infoTexts[0])))
        return infoTexts[0];
    return infoTexts[index];
}
