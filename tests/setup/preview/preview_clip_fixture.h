#pragma once
// A clip file for the preview tests: an audio part holding one clip of a
// constant sound, written as the song view's "Save as..." writes it.

#include <string>
#include <vector>

#include "engine/audio_file.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "preview_fixture.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace previewtest {

// An audio output and a sequencer added to the root; the sequencer.
inline CSequencer* addSongComps(CProject* root) {
    CAudioOut* out = new CAudioOut(root);
    out->createPorts();
    root->children.add(out);
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    return seq;
}

// A clip of `frames` frames of value at 44.1 kHz; without a part when
// `withPart` is false.
inline std::string writeTestClip(const std::string& path, int frames, float value, bool withPart = true) {
    CProject root(nullptr, true);
    CSequencer* seq = addSongComps(&root);
    CLane* lane = seq->linkTrack(kTrackAudio, nullptr, -1);
    const std::string wav = monoWav(path + ".wav", 44100, frames, [value](int) { return value; });
    CAudioFile* file = new CAudioFile;
    file->open(CStr(wav.c_str()));
    root.audioFiles.add(file);
    CAudioPart* part = new CAudioPart;
    part->length = 3840;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = file;
    e->regionEnd = frames - 1;
    part->insertEvent(0, e);
    part->flags = 1;
    lane->parts.add(part);
    CMemStream m;
    if (withPart) writeClip(&m, seq, lane->track, part);
    m.saveToFile(CStr(path.c_str()));
    return path;
}

}  // namespace previewtest
