#include "window/zoom.h"

#include "storage/records.h"
#include "window/appearance.h"

#define ZOOM_STEP_PARTS 10

void zoomFont(bool larger)
{
    int height = settings.fontHeight;
    // A height set outside the range by hand is never zoomed the wrong way.
    if (larger ? height >= FONT_HEIGHT_MOST : height <= FONT_HEIGHT_LEAST)
        return;
    int step = height / ZOOM_STEP_PARTS > 1 ? height / ZOOM_STEP_PARTS : 1;
    int next = larger ? height + step : height - step;
    if (next < FONT_HEIGHT_LEAST)
        next = FONT_HEIGHT_LEAST;
    if (next > FONT_HEIGHT_MOST)
        next = FONT_HEIGHT_MOST;
    if (next != height)
        setFontSize(next);
}

void resetZoom()
{
    if (settings.fontHeight != plugin.startFontHeight)
        setFontSize(plugin.startFontHeight);
}
