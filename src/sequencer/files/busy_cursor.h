#pragma once
// The wait cursor on the sequencer's song window while a file is read into
// the song (a track preset); the arrow again once it is done.

class CSequencer;

void showSongBusyCursor(CSequencer* sequencer, bool busy);
