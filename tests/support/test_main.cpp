#include <gtest/gtest.h>

#include <cstdlib>

#include "test_guard.h"

#ifdef _WIN32
#include <windows.h>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    installTestGuards();
    // Test programs run side by side: an audio thread and workers that each
    // of them pinned to the same processors would queue there while the
    // others stay idle. A setting made outside wins.
#ifdef _WIN32
    if (GetEnvironmentVariableA("TONAVOQ_PIN_THREADS", nullptr, 0) == 0) SetEnvironmentVariableA("TONAVOQ_PIN_THREADS", "0");
#else
    setenv("TONAVOQ_PIN_THREADS", "0", 0);
#endif
    return testGuardExitCode(RUN_ALL_TESTS());
}
