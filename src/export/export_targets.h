#pragma once
// The targets of a one-file-per-track export: a writer for every track
// with parts and every FX bus, on the channels that carry them, named
// "track_NN_name" and "fx_NN_name" in the chosen folder.

#include <vector>

#include "framework/base/str.h"
#include "sequencer/model/file_names.h"

class CRenderJob;

struct CExportTargets {
    int made = 0;
    std::vector<CStr> failed;  // paths that could not be created
};

// Empties the job's capture list, turns mix-down off and captures: an
// instrument track's components (each channel once, however many tracks
// feed it), an audio or drum track's first channel, every bus's channels.
// Writers are kept on disk when deleted and hold the job's format; an MP3
// export's names are unique against the ".mp3" too.
CExportTargets captureExportTargets(CRenderJob* job, const CStr& folder, CFileExistsFn exists);
