// The note's opacity, through the system's layered windows where it has them.
#ifndef JOTLET_WINDOW_LAYERING_H
#define JOTLET_WINDOW_LAYERING_H

#include <windows.h>

void applyTransparency();
void toggleTransparency();
void setAlphaValue(int alpha);
void togglePluginToggle();

#endif
