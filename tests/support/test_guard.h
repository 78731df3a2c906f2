#pragma once
// What every test program does about crashes (Windows builds; natively the
// sanitizers report them):
// - a fault that nobody handles ends the program at once with exit code 3,
//   after a line naming the test and the fault (never a debugger, never a
//   dialog, never exit code 0);
// - a fault the system swallows (Wine and 64-bit Windows drop an access
//   violation inside a window procedure and carry on) still fails the test
//   that was running, and the program;
// - a test still running after 120 s (TONAVOQ_TEST_HANG_SECONDS) ends the
//   program the same way, naming it.

// Installs the guards; call after testing::InitGoogleTest.
void installTestGuards();
// The program's exit code given RUN_ALL_TESTS's result: also non-zero when
// a fault was seen outside every test.
int testGuardExitCode(int testsResult);
