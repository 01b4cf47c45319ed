// Input made as a person makes it: xdotool drives the X server that Wine
// draws on, so the pointer and keys pass through the system's hit tests,
// default procedures and key state exactly as a hand's do. Sending button
// messages to a window skips all of that.
#ifndef JOTLET_TESTS_REALINPUT_H
#define JOTLET_TESTS_REALINPUT_H

#include <windows.h>

#include <string>
#include <vector>

// Runs xdotool with these arguments on the display in DISPLAY and waits for
// it to end. Empty when it ran and succeeded, else why not. xdotool only
// hands the events to the X server: pump messages to receive them. Without
// waiting, xdotool runs on while this thread pumps (for input that a modal
// loop of this thread, such as a menu's, must receive).
std::string xdotool(const std::vector<std::string>& args, bool wait = true);
// A screen point as xdotool's mousemove takes it: X puts the top-left corner
// of the virtual screen at its origin.
std::vector<std::string> pointerTo(POINT at);

// Runs a Unix program (argv[0] found on PATH) and waits for it; the exit
// status, or -1 when it could not be started. Without waiting: 0 once it started.
int runUnixProgram(const std::vector<std::string>& argv, bool wait = true);

#endif
