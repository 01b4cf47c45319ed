// The note's opacity, through the system's layered windows where it has them.
#ifndef JOTLET_WINDOW_LAYERING_H
#define JOTLET_WINDOW_LAYERING_H

#include <windows.h>

// The faintest the note is ever drawn (10%), and the most opaque.
#define ALPHA_FLOOR 26
#define ALPHA_MOST 255

void applyTransparency();
void toggleTransparency();
void setAlphaValue(int alpha);
void togglePluginToggle();

#endif
