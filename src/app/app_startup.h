#pragma once
// The program's whole life: start-up in a fixed order, the main loop and
// the teardown. WinMain calls appStartup and returns 0.

// The program instance (a module handle), set by WinMain.
extern void* appInstance;

void appStartup();

// The main window's rectangle when [editor] has none.
constexpr int kDefaultLeft = 100, kDefaultTop = 100, kDefaultWidth = 960, kDefaultHeight = 640;
