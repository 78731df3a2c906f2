#pragma once
// The main loop's rest: while the program is quiet its idle timer slows.
//
// The owner of a repeating timer (the main window's idle) reports each of
// its ticks. After quietTicksToRest quiet ticks in a row, with no message,
// paint, popup, nested loop, held button, drag or stayAwake between them,
// the timer fires only every restPeriod ms. A message, a menu's or dialog's
// loop, or wakeMainLoop() from another thread ends the rest at once: the
// timer fires again within its own period and the count starts afresh. One
// main loop runs per process, so the rest is the process's.

#include <cstdint>

class CApp;
class CControl;

void reportIdleTick(CApp* app, CControl* timerControl, bool quiet);
// Work under way that the next ticks must see at their own rate (a
// plug-in's editor, a job that an idle polls): no rest after this tick.
void stayAwake();
bool mainLoopResting();
// Ends a rest now (GUI thread).
void endMainLoopRest();

struct CRestTiming {
    int32_t restPeriod = 250;  // ms between the ticks of a resting timer
    int32_t quietTicksToRest = 25;
};
// What the rest keeps to (tests shorten it).
CRestTiming& mainLoopRestTiming();
