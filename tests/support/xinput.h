// Input through the X server, as a user makes it: xdotool, which Wine starts
// as the Unix program it is, on the display this program runs on. Its events
// pass through the system's input queue, hit tests and message loop exactly
// as a person's keys and clicks do.
#ifndef JOTLET_TESTS_XINPUT_H
#define JOTLET_TESTS_XINPUT_H

#include <string>

// Runs xdotool with these arguments (one line of a shell script) and pumps
// this thread's messages until it has ended. False when it could not be run
// or failed.
bool runXdotool(const std::string& arguments);
// Types the text given in UTF-8 with "xdotool type".
bool typeThroughX(const std::string& utf8);

#endif
