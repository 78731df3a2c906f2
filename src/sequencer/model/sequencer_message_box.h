#pragma once
// The song's messages in the program (win/): a message box under the
// message's own caption, over the song window while it shows, else over
// the main window. The program registers it as the sequencer's message
// hook; without it the messages go to the engine's.

#include "framework/base/str.h"

class CSequencer;

void showSequencerMessageBox(CSequencer* seq, const CStr& caption, const CStr& text);
void registerSequencerMessageBox();
