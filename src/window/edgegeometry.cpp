#include "window/edgegeometry.h"

// Left and right win over top and bottom, so a note in a corner goes sideways.
bool hiddenPlacement(const RECT& monitor, int x, int y, int width, int height, POINT* hidden)
{
    hidden->x = x;
    hidden->y = y;
    if (x == monitor.left)
        hidden->x = monitor.left + 1 - width;
    else if (x == monitor.right - width)
        hidden->x = monitor.right - 1;
    else if (y == monitor.top)
        hidden->y = monitor.top + 1 - height;
    else if (y == monitor.bottom - height)
        hidden->y = monitor.bottom - 1;
    else
        return false;
    return true;
}

// The half truncates toward zero, so with an odd old size a note exactly at
// the half stays and one a pixel further moves.
int keepDistance(int position, int oldSize, int newSize)
{
    if (position > oldSize / 2)
        return position + newSize - oldSize;
    return position;
}
