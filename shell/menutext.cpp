// The texts of menu items: what an item shows, what it broadcasts, and the
// snapshot line that describes it to the tests.
#include "shell/menutree.h"
#include "shell/rcvalue.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

// Copies as much as fits and always terminates; false when the text was cut.
bool menuCopyText(char* dest, size_t size, const char* source)
{
    if (size == 0) {
        return false;
    }
    if (!source) {
        dest[0] = '\0';
        return true;
    }
    size_t length = strnlen(source, size);
    bool fits = length < size;
    if (!fits) {
        length = size - 1;
    }
    memcpy(dest, source, length);
    dest[length] = '\0';
    return fits;
}

// A reversed range is read the other way round rather than refused.
int menuClamp(int value, int minimum, int maximum)
{
    if (minimum > maximum) {
        int swap = minimum;
        minimum = maximum;
        maximum = swap;
    }
    if (value < minimum) {
        return minimum;
    }
    if (value > maximum) {
        return maximum;
    }
    return value;
}

// The settings files' integer reader, with spaces allowed around the number
// as a person may type them; numbers beyond int saturate, so that clamping to
// the range still gives the nearest end.
bool menuParseInt(const char* text, int* value)
{
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') {
        length--;
    }
    while (length > 0 && *text == ' ') {
        text++;
        length--;
    }
    return rcParseInt(text, length, value);
}

const char* menuKindName(MenuItemKind kind)
{
    static const char* const names[] = {"command", "int", "string", "separator", "submenu"};
    if ((int)kind < 0 || (int)kind >= (int)(sizeof(names) / sizeof(names[0]))) {
        return "?";
    }
    return names[kind];
}

void menuItemLabel(const MenuItem* item, char* out, size_t size)
{
    switch (item->kind) {
    case MENU_ITEM_INT:
        snprintf(out, size, "%s: %d", item->title, item->value);
        return;
    case MENU_ITEM_STRING:
        snprintf(out, size, "%s: %s", item->title, item->text);
        return;
    default:
        menuCopyText(out, size, item->title);
        return;
    }
}

// "COMMAND VALUE" or "COMMAND TEXT". False when an integer item was given
// something that is not a number; out is then left empty.
bool menuEntryText(const MenuItem* item, const char* entered, char* out, size_t size)
{
    out[0] = '\0';
    if (item->kind == MENU_ITEM_INT) {
        int value = 0;
        if (!menuParseInt(entered, &value)) {
            return false;
        }
        snprintf(out, size, "%s %d", item->command, menuClamp(value, item->minimum, item->maximum));
        return true;
    }
    if (item->kind == MENU_ITEM_STRING) {
        snprintf(out, size, "%s %s", item->command, entered);
        return true;
    }
    return false;
}

// The value an integer edit shows after the arrow keys or the wheel moved it
// by steps; text that is no number starts again from the item's value.
int menuStepValue(const MenuItem* item, const char* current, int steps)
{
    int value = item->value;
    menuParseInt(current, &value);
    long long moved = (long long)value + steps;
    if (moved > INT_MAX) {
        moved = INT_MAX;
    }
    if (moved < INT_MIN) {
        moved = INT_MIN;
    }
    return menuClamp((int)moved, item->minimum, item->maximum);
}

// Appends the menu's lines at out + used; returns the new length, or -1 when
// they do not fit (out then keeps what it had).
int menuAppendSnapshot(const Menu* menu, char* out, int size, int used)
{
    char line[MENU_ID_SIZE * 2 + MENU_TITLE_SIZE + MENU_COMMAND_SIZE + MENU_TEXT_SIZE + 96];
    int length = snprintf(line, sizeof(line), "menu\t%s\t%s\t%d\n", menu->id, menu->title, menu->itemCount);
    if (length < 0 || length >= (int)sizeof(line) || used + length >= size) {
        return -1;
    }
    memcpy(out + used, line, (size_t)length + 1);
    int total = used + length;
    for (int i = 0; i < menu->itemCount; i++) {
        const MenuItem* item = &menu->items[i];
        length = snprintf(line, sizeof(line), "item\t%s\t%d\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%s\t%s\n", menu->id, i,
                          menuKindName(item->kind), item->title, item->command, item->checked ? 1 : 0, item->value,
                          item->minimum, item->maximum, item->text, item->submenu ? item->submenu->id : "");
        if (length < 0 || length >= (int)sizeof(line) || total + length >= size) {
            out[used] = '\0';
            return -1;
        }
        memcpy(out + total, line, (size_t)length + 1);
        total += length;
    }
    return total;
}
