// GUI thread: the loop import. The slice table is asked once and its counts
// are the ones used later; sums are made in 64 bits under a bound.
#include "sequencer/files/rex_import.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "sequencer/files/rex_library.h"
#include "sequencer/files/rex_session.h"
#include "sequencer/files/sample_compare.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

struct CSlice {
    int32_t index;
    int32_t tick;
    int32_t frameOffset;
    int32_t frames;
};

// The loop's data rendered into a new file; null when memory runs out
// (nothing here throws: the caller tells the user the loop was not read).
CAudioFile* renderSlices(CRexSession& rex, int channels, const std::vector<CSlice>& slices,
                         int64_t totalFrames) {
    CAudioFile* f = new CAudioFile;
    f->setFormat(kRexRate, 16, channels == 1 ? 1 : 2);
    const int64_t bytes = totalFrames * f->frameBytes;
    f->data = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1]();
    if (!f->data) {
        delete f;
        return nullptr;
    }
    f->frameCount = static_cast<int32_t>(totalFrames);
    f->streamed = 0;
    f->loaded = 1;
    // A loop of another channel count stays silent.
    if (channels != 1 && channels != 2) return f;
    int32_t most = 0;
    for (const CSlice& s : slices) most = s.frames > most ? s.frames : most;
    const size_t n = static_cast<size_t>(most) + 1;
    std::unique_ptr<float[]> left(new (std::nothrow) float[n]), right(new (std::nothrow) float[n]);
    if (!left || !right) {
        delete f;
        return nullptr;
    }
    int16_t* out = reinterpret_cast<int16_t*>(f->data);
    for (const CSlice& s : slices) {
        std::fill(left.get(), left.get() + n, 0.0f);
        std::fill(right.get(), right.get() + n, 0.0f);
        rex.render(s.index, s.frames, left.get(), channels == 2 ? right.get() : nullptr);
        int16_t* at = out + static_cast<int64_t>(s.frameOffset) * channels;
        for (int32_t i = 0; i < s.frames; ++i) {
            *at++ = rexSample16(left[static_cast<size_t>(i)]);
            if (channels == 2) *at++ = rexSample16(right[static_cast<size_t>(i)]);
        }
    }
    return f;
}

CAudioPart* build(CRexSession& rex, CSequencer* seq, CLane* lane, const CStr& path, CUndoAction* step,
                  int32_t startTick) {
    const int32_t count = rex.slices();
    if (count <= 0 || count > kRexMaxSlices) return nullptr;
    const int channels = rex.channels();
    const int64_t frameBytes = channels == 1 ? 2 : 4;
    std::vector<CSlice> slices;
    slices.reserve(static_cast<size_t>(count));
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t position = 0;
        const int32_t frames = rex.sliceFrames(i, &position);
        // A slice longer than a loop holds is a damaged file: its buffers
        // alone could take what the program has.
        if (frames > kRexMaxSliceFrames) return nullptr;
        if (total + frames > INT32_MAX || (total + frames) * frameBytes > kRexMaxBytes) return nullptr;
        // 15360ths of a quarter note to ticks of 960, truncated toward zero.
        const int32_t tick = position / 16;
        slices.push_back(CSlice{i, tick > 0 ? tick : 0, static_cast<int32_t>(total), frames});
        total += frames;
    }
    CProject* project = seq->project;
    if (!lane || !lane->track || lane->track->trackType != kTrackAudio) {
        // A track as the add-track command makes it; without a step (a
        // song being built) it is linked at once.
        lane = step ? seq->addTrack(kTrackAudio, seq->currentProgram(), step, -1) : seq->linkTrack(kTrackAudio, step, -1);
        if (!lane || !lane->track) return nullptr;
        seq->clearTrackSelection();
        lane->track->flags |= 0x401;
    }
    CAudioFile* file = renderSlices(rex, channels, slices, total);
    if (!file) return nullptr;
    CAudioPart* part = new CAudioPart;
    part->start = startTick;
    CStr name = pathFileName(path);
    const CStr ext = pathExt(name);
    if (!ext.isEmpty() && name.length() > ext.length()) name = name.mid(0, name.length() - ext.length());
    part->setName(name);
    part->flags |= 1;
    if (count > 1) part->multiclip = 1;
    file->path = name;
    CAudioFile* same = project ? findIdenticalSample(file, project->audioFiles) : nullptr;
    const bool shared = same != nullptr;
    if (shared) {
        delete file;
        file = same;
    }
    for (const CSlice& s : slices) {
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        e->regionStart = s.frameOffset;
        e->regionEnd = s.frameOffset + s.frames - 1;
        part->insertEvent(s.tick, e);
        // The part grows by quarter notes until the slice starts inside it.
        if (s.tick >= part->length) part->length += ((s.tick - part->length) / 960 + 1) * 960;
    }
    if (step) step->recordInsert(part, &lane->parts, -1);
    else lane->parts.add(part);
    if (project && !shared) {
        project->pauseBackgroundThreads();
        project->audioFiles.add(file);
        project->resumeBackgroundThreads();
        project->wakeLoader();
    }
    // Without a step the lane seeks again itself; a step's application does it.
    if (!step) lane->flags |= 0x40;
    return part;
}

}  // namespace

CAudioPart* importRexLoopWith(const CRexApi& api, CSequencer* seq, CLane* lane, const CStr& path, CUndoAction* step,
                              int32_t startTick) {
    if (!seq) return nullptr;
    CRexSession rex(api, path);
    return rex.ok() ? build(rex, seq, lane, path, step, startTick) : nullptr;
}

CAudioPart* importRexLoop(CSequencer* seq, CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick) {
    CRexApi api = CRexApi();
    if (!loadRexLibrary(rexLibraryPath(), &api)) return nullptr;
    CAudioPart* part = importRexLoopWith(api, seq, lane, path, step, startTick);
    releaseRexLibrary(&api);
    return part;
}

CStr rexLibraryPath() { return programFolder() + CStr("REX Shared Library.dll"); }
