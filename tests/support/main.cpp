#include <gtest/gtest.h>
#include <windows.h>

#include "standin.h"

int main(int argc, char** argv)
{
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
