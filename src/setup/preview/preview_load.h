#pragma once
// What the preview loader makes of a file, on its own thread: a sound held
// wholly in memory, never streamed, so that the audio thread reads no disk.
// An audio file keeps its first kPreviewSeconds; a loop is rendered slice by
// slice through the loop library at the project's tempo; a clip is rendered
// through a project root of its own. Each answer is bounded by the file's
// size or kPreviewSeconds at the rate.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CAudioFile;
struct CRexApi;

// The format of the renders: the project's rate and tempo when asked, and
// for a clip the plug-in folders its instruments may load from (the
// loader's thread never reads the settings).
struct CPreviewFormat {
    float sampleRate = 44100.0f;
    float tempo = 120.0f;
    std::vector<CStr> pluginFolders;
};

// The sound for the path and the frames of silence before it starts (0;
// -1 for loops and clips: the next beat while the song plays). Null when
// the file is missing or a clip holds no part; an audio file that cannot
// be opened gives a sound that is not loaded, holding no data. rexApi:
// the loop library to use, or null for the program's own (loaded for the
// call; without it a loop gives an empty sound).
CAudioFile* loadPreviewSound(const CStr& path, const CPreviewFormat& format, const CRexApi* rexApi,
                             int32_t* startDelay);

// A sound in memory of 16-bit frames, all zero, opened; null when memory
// runs out.
CAudioFile* newPreviewSound(int32_t rate, int32_t channels, int64_t frames);
// A loop through the given library (never null: an empty sound when the
// library refuses it).
CAudioFile* renderRexPreview(const CRexApi& api, const CStr& path, const CPreviewFormat& format);
// A clip's first part, null without one. The root it renders through never
// becomes the current project, keeps its samples to itself, loads plug-ins
// only from the format's folders (asking nothing) and writes no setting.
CAudioFile* renderClipPreview(const CStr& path, const CPreviewFormat& format);
