// The note's place among other windows: above them (always on top) or
// docked into the shell's slit.
#ifndef JOTLET_WINDOW_DOCKING_H
#define JOTLET_WINDOW_DOCKING_H

void toggleOnTop();
void toggleInSlit();

#endif
