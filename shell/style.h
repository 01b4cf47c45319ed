// Style items of the stand-in shell: what GetSettingPtr hands out for the
// style indices and what MakeStyleGradient paints from them.
#ifndef JOTLET_SHELL_STYLE_H
#define JOTLET_SHELL_STYLE_H

#include "host/blackbox.h"

#define STYLE_FILL_FLAT 0
#define STYLE_FILL_VERTICAL 1   // colorFrom at the top row, colorTo at the bottom row
#define STYLE_FILL_HORIZONTAL 2 // colorFrom at the left column, colorTo at the right column

// Borders are drawn inside the rectangle; wider ones are painted this wide.
#define STYLE_BORDER_MAX 8

// The index GetSettingPtr answers every index outside 1..6 with.
#define STYLE_DEFAULT_INDEX 0

// Our layout of a style item. Plugins copy exactly STYLE_ITEM_SIZE bytes and
// hand the copy back, so the record is exactly that long and every field is
// checked again when it comes back.
struct ShellStyle {
    int fill;           // STYLE_FILL_*; anything else paints flat
    COLORREF colorFrom; // the flat colour, or where the gradient starts
    COLORREF colorTo;   // where the gradient ends; equals colorFrom for flat items
    COLORREF borderColor;
    int borderWidth; // pixels; clamped to 0..STYLE_BORDER_MAX when painting
    unsigned char reserved[STYLE_ITEM_SIZE - 5 * sizeof(int)];
};
static_assert(sizeof(ShellStyle) == STYLE_ITEM_SIZE, "a style item is what plugins copy");

// Which colour shellStyleColor answers.
#define STYLE_COLOR_FROM 0
#define STYLE_COLOR_TO 1
#define STYLE_COLOR_BORDER 2

// Current colour of a style item; indices outside 1..6 answer for the default
// item, an unknown `which` answers CLR_INVALID.
COLORREF shellStyleColor(int index, int which);
// Replaces style item 1..6 (as a style change in the shell would); false for
// any other index. The default item cannot be changed.
bool shellSetStyle(int index, const ShellStyle& style);
// Puts every style item back to its built-in look.
void shellResetStyles();

// Paints rect with the item's fill and, when withBorder, its border; the item
// may hold garbage. Used by MakeStyleGradient and by the slit for its own look.
void paintStyle(HDC dc, const RECT& rect, const ShellStyle& style, bool withBorder);

#endif
