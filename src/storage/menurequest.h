// The way to the configuration menu from the layers below the commands layer
// that builds it: a request through the runtime record, so that nothing below
// depends on the menu's code.
#ifndef JOTLET_STORAGE_MENUREQUEST_H
#define JOTLET_STORAGE_MENUREQUEST_H

#include "storage/records.h"

// The menu as it stands after a setting changed; an open menu shows it.
inline void refreshMenu()
{
    plugin.buildMenu(false);
}

// The menu opened where the user clicked.
inline void popUpMenu()
{
    plugin.buildMenu(true);
}

#endif
