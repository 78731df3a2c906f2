#include <gtest/gtest.h>

#include "test_guard.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    installTestGuards();
    return testGuardExitCode(RUN_ALL_TESTS());
}
