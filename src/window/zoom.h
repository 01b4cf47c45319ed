// Zoom: Ctrl+wheel, Ctrl+Plus and Ctrl+Minus change the font height setting
// in steps of about a tenth, within the Font Size menu's range; Ctrl+0 goes
// back to the height the note started with.
#ifndef JOTLET_WINDOW_ZOOM_H
#define JOTLET_WINDOW_ZOOM_H

// larger: one step up, else one down.
void zoomFont(bool larger);
void resetZoom();

#endif
