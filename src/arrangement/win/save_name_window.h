#pragma once
// The save-file window of the song's clip and track preset files (the
// save hook of sequencer/files/track_preset.h).

#include "framework/base/str.h"

class CSequencer;

// Shows the window over the song view (else the main window) in the folder
// with the extension as its filter and the proposed name in *path; on OK
// *path is the chosen file and true is returned.
bool askSaveNameInWindow(CSequencer* sequencer, const CStr& title, const CStr& folder, const CStr& extension,
                         CStr* path);
