// The native builds show no windows.
#include "sequencer/files/busy_cursor.h"

void showSongBusyCursor(CSequencer*, bool) {}
