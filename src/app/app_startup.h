#pragma once
// The program's whole life: start-up in a fixed order, the main loop and
// the teardown. WinMain calls appStartup and returns 0.

// The program instance (a module handle), set by WinMain.
extern void* appInstance;

void appStartup();
