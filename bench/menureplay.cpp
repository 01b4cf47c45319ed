/*
 * Reads the shell's text snapshot of the last shown menu tree into a ReplayTree and rebuilds that
 * tree through the shell's menu functions. lastShownTree parses tab-separated "menu" and "item"
 * lines, then links submenu entries to menu indexes only after every menu is read. rebuildTree
 * releases the old root and makes the menus depth-first from menus[0], each submenu before the
 * menu that holds it.
 */
#include "menureplay.h"

#include <stdlib.h>

#include <map>
#include <sstream>

#include "shell/menu.h"

#define SNAPSHOT_SIZE 65536

// Splits on tabs and keeps empty fields, so "item\t\tx" gives "item", "", "x". getline yields
// nothing for a trailing tab, so a line ending in one gets its empty last field added here; an
// empty line gives no fields.
static std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, '\t'))
        parts.push_back(part);
    if (!line.empty() && line.back() == '\t')
        parts.push_back("");
    return parts;
}

ReplayTree lastShownTree()
{
    ReplayTree tree;
    std::vector<char> snapshot(SNAPSHOT_SIZE);
    // A failed or empty snapshot gives an empty tree, which rebuildTree turns into no menu at all.
    if (shellMenuSnapshot(snapshot.data(), (int)snapshot.size()) <= 0)
        return tree;
    std::map<std::string, int> indexOf;
    std::istringstream lines(snapshot.data());
    std::string line;
    // Items may name submenus that come later; they are resolved at the end,
    // after every menu has its place (a vector that still grows moves them).
    struct Pending {
        int menu, item;
        std::string submenuId;
    };
    std::vector<Pending> pending;
    while (std::getline(lines, line)) {
        std::vector<std::string> f = fields(line);
        if (f.size() >= 4 && f[0] == "menu") {
            // With a repeated id, later item lines and every submenu link go to the latest menu of
            // that id; the earlier menu keeps its place in the vector.
            indexOf[f[1]] = (int)tree.menus.size();
            tree.menus.push_back({f[1], f[2], {}});
        } else if (f.size() >= 12 && f[0] == "item" && indexOf.count(f[1])) {
            ReplayItem item = {
                f[3], f[4], f[5], f[10], f[6] == "1", atoi(f[7].c_str()), atoi(f[8].c_str()), atoi(f[9].c_str()), -1};
            ReplayMenu& menu = tree.menus[indexOf[f[1]]];
            menu.items.push_back(item);
            if (item.kind == "submenu")
                pending.push_back({indexOf[f[1]], (int)menu.items.size() - 1, f[11]});
        }
    }
    for (const Pending& entry : pending) {
        ReplayItem& item = tree.menus[entry.menu].items[entry.item];
        // A submenu id with no menu line leaves -1, and makeMenu then adds no entry for that item.
        item.submenu = indexOf.count(entry.submenuId) ? indexOf[entry.submenuId] : -1;
    }
    return tree;
}

// Submenus are made before the menu that holds them, as the note does.
static Menu* makeMenu(const ReplayTree& tree, int index)
{
    const ReplayMenu& source = tree.menus[index];
    std::vector<Menu*> children(source.items.size(), nullptr);
    for (size_t i = 0; i < source.items.size(); i++)
        if (source.items[i].submenu >= 0)
            children[i] = makeMenu(tree, source.items[i].submenu);
    Menu* menu = MakeNamedMenu(source.title.c_str(), source.id.c_str(), false);
    for (size_t i = 0; i < source.items.size(); i++) {
        const ReplayItem& item = source.items[i];
        if (item.kind == "command")
            MakeMenuItem(menu, item.title.c_str(), item.command.c_str(), item.checked);
        else if (item.kind == "int")
            MakeMenuItemInt(menu, item.title.c_str(), item.command.c_str(), item.value, item.minimum, item.maximum);
        else if (item.kind == "string")
            MakeMenuItemString(menu, item.title.c_str(), item.command.c_str(), item.text.c_str());
        else if (item.kind == "separator")
            MakeMenuNOP(menu, NULL);
        else if (children[i])
            MakeSubmenu(menu, children[i], item.title.c_str());
    }
    return menu;
}

Menu* rebuildTree(const ReplayTree& tree, Menu* previousRoot)
{
    if (previousRoot)
        DelMenu(previousRoot);
    if (tree.menus.empty())
        return NULL;
    Menu* root = makeMenu(tree, 0);
    ShowMenu(root);
    return root;
}
