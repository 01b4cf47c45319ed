// A menu tree rebuilt through the shell's menu functions from the shell's
// own description of it (shellMenuSnapshot): the same menus, identifiers and
// entries the note describes, without the note's decisions. It is the floor
// under a menu refresh.
#ifndef JOTLET_BENCH_MENUREPLAY_H
#define JOTLET_BENCH_MENUREPLAY_H

#include <string>
#include <vector>

#include "host/blackbox.h"

struct ReplayItem {
    std::string kind; // command, int, string, separator or submenu
    std::string title, command, text;
    bool checked;
    int value, minimum, maximum;
    int submenu; // index into ReplayTree::menus for a submenu entry, else -1
};

struct ReplayMenu {
    std::string id, title;
    std::vector<ReplayItem> items;
};

// menus[0] is the root.
struct ReplayTree {
    std::vector<ReplayMenu> menus;
};

// The tree last given to ShowMenu; empty when there is none.
ReplayTree lastShownTree();
// Releases previousRoot (when not null), makes the whole tree with popup
// false and shows it, as a refresh does; returns the new root.
Menu* rebuildTree(const ReplayTree& tree, Menu* previousRoot);

#endif
