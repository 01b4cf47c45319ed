// The monitor layouts the tests run on, and changing them while a test runs.
//
// The default test display is one monitor of 1280 x 1024. run-two-monitors.sh
// shows two (JOTLET_MONITORS names the heads): a 1920 x 1080 primary with a
// 1280 x 1024 monitor to its right, to its left, or above it. It also names a
// file in JOTLET_MONITORS_FILE that the stand-in libXinerama reads in place
// of JOTLET_MONITORS, so a test can take a monitor away and give it back.
#ifndef JOTLET_TESTS_MONITOR_SUPPORT_H
#define JOTLET_TESTS_MONITOR_SUPPORT_H

#include <windows.h>

#include <string>

enum Layout { ONE_MONITOR, MONITOR_RIGHT, MONITOR_LEFT, MONITOR_ABOVE, UNKNOWN_LAYOUT };
const char* layoutName(Layout layout);
// The layout the system shows now, from its monitors.
Layout currentLayout();
// What the system shows, for failure messages.
std::string describeMonitors();
// Set where a test run asks for two monitors: a display that shows fewer must
// then fail the tests, not skip them.
bool twoMonitorsExpected();

// The primary monitor alone, as JOTLET_MONITORS writes it for this layout.
std::string primaryHeadOnly(Layout layout);
// The heads of the layout, as JOTLET_MONITORS writes them.
std::string headsOf(Layout layout);
// Makes the system show these heads: writes the monitors file and has a new
// process apply the display settings, which makes Wine read the monitors
// again and send WM_DISPLAYCHANGE to every window. Pumps this thread's
// messages meanwhile, so its windows receive the change. Empty when done,
// else why not.
std::string showHeads(const std::string& heads);

// The argument that makes the test program apply the display settings and
// end, and what it does then: a process started after the monitors file
// changed reads the new heads, and applying the settings hands them to Wine.
#define APPLY_DISPLAY_SETTINGS_ARGUMENT "--apply-display-settings"
int applyDisplaySettings();

#endif
