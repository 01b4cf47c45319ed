#include "window/edgegeometry.h"

#include <limits.h>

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

static LONG farEdge(int position, int size)
{
    long long edge = (long long)position + size;
    if (edge > INT_MAX)
        return INT_MAX;
    if (edge < INT_MIN)
        return INT_MIN;
    return (LONG)edge;
}

RECT placementRect(int x, int y, int width, int height)
{
    RECT rect = {x, y, farEdge(x, width), farEdge(y, height)};
    return rect;
}

// One axis: the size first, so that the far end of the range it may start in
// never lies before the near end.
static void fitAxis(int nearEnd, int farEnd, int* position, int* size)
{
    if (*size > farEnd - nearEnd)
        *size = farEnd - nearEnd;
    if (*position > farEnd - *size)
        *position = farEnd - *size;
    if (*position < nearEnd)
        *position = nearEnd;
}

void fitInside(const RECT& area, int* x, int* y, int* width, int* height)
{
    fitAxis(area.left, area.right, x, width);
    fitAxis(area.top, area.bottom, y, height);
}
