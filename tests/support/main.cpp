#include <gtest/gtest.h>
#include <windows.h>

#include "monitor_support.h"
#include "shell/standin.h"

int main(int argc, char** argv)
{
    // A second process that only hands a changed monitor layout to Wine.
    if (argc == 2 && strcmp(argv[1], APPLY_DISPLAY_SETTINGS_ARGUMENT) == 0)
        return applyDisplaySettings();
    ::testing::InitGoogleTest(&argc, argv);
    // The plugin's imports resolve against the running program only when its
    // file is named blackbox.exe.
    if (GetModuleHandleA("blackbox.exe") != GetModuleHandleA(NULL)) {
        fprintf(stderr, "the test program must be named blackbox.exe\n");
        return 2;
    }
    shellInit(GetModuleHandleA(NULL));
    int result = RUN_ALL_TESTS();
    shellShutdown();
    return result;
}
