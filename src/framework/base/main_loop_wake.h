#pragma once
// The GUI thread's main loop rests between slow ticks while the program is
// quiet. A thread that hands the GUI something to show or act on (a built
// overview, a decoded file, MIDI input the blocks took) wakes it, so the GUI
// answers at once instead of at its next slow tick.

// Ends a rest of the main loop, if one runs; without a rest it costs an
// atomic read. Any thread but a block's own.
void wakeMainLoop();
// A block's thread makes no system call for the GUI: it only asks (an
// atomic store), and a background thread that polls anyway (the project's
// stream thread, every 10 ms) passes the wake on.
void askMainLoopWake();
void passOnMainLoopWake();
// The GUI's waker (null: none), set while its main loop runs.
void setMainLoopWaker(void (*waker)());
