// The audio part functions: sample processing into new files, "Beatslice"
// at grid steps and "Autoslice" at attacks.
#include "audio_functions.h"

#include <algorithm>
#include <cmath>

#include "audio_event_geometry.h"
#include "audio_frames.h"
#include "clipboard.h"
#include "edit_math.h"
#include "engine/audio_file.h"
#include "engine/comp_panel.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "engine/undo.h"
#include "part_copy.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

// Indexed by the function number, so the order must stay: applyAudioFunction tests 3, 4 and 10 for
// the entries "Beatslice", "Autoslice" and "Flatten".
const char* const kAudioFunctionNames[] = {"Normalize", "Delete", "Trim",    "Beatslice", "Autoslice", "Fade In",
                                           "Fade Out",  "Reverse", "Cut",    "Convert to mono", "Flatten"};

// A part with the lane it was found in: the slicing commands change that lane's list, and
// applyAudioFunction skips by lane after a failure.
struct CLanePart {
    CLane* lane;
    CPart* part;
};

// Null unless the part is an audio part that is not marked multiclip, so callers use it both as a
// test and to fetch the clip.
CAudioEvent* singleClipOf(CPart* p) {
    if (!p || p->type != kPartAudio || static_cast<CAudioPart*>(p)->multiclip != 0) return nullptr;
    return static_cast<CAudioEvent*>(p->firstEvent());
}

// The selected single-clip audio parts of the current lanes, each source once.
std::vector<CLanePart> selectedClips(CSequencer* seq) {
    std::vector<CLanePart> r;
    std::vector<CPart*> done;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (!(p->flags & kPartSelected) || !singleClipOf(p)) continue;
            // Parts with a common root play the same source, so handling a second one would
            // process that source again.
            if (std::find(done.begin(), done.end(), p->rootPart()) != done.end()) continue;
            done.push_back(p->rootPart());
            r.push_back(CLanePart{l, p});
        }
    return r;
}

// A slice of the part: a copy without its automation lists starting at
// start, whose clip plays the frames [first, last], without fades.
CPart* sliceOf(CPart* part, int32_t start, int64_t first, int64_t last) {
    // The clone is taken from the root, but start, length and name come from the part itself, and
    // clearing aliasSource makes the slice independent of the source.
    CPart* c = part->rootPart()->clone(true);
    c->aliasSource = nullptr;
    c->start = start;
    c->offset = 0;
    // Autoslice keeps this length; beatslice replaces it with the grid step.
    c->length = part->length;
    c->setName(part->getName());
    CAudioEvent* e = static_cast<CAudioEvent*>(c->firstEvent());
    e->regionStart = clampInt64(first, 0, INT32_MAX);
    // last is raised to first when it lies before it, so a slice holds at least one frame.
    e->regionEnd = clampInt64(std::max(first, last), 0, INT32_MAX);
    e->fadeIn = 0.0f;
    e->fadeOut = 0.0f;
    return c;
}

// Amplitudes of a file's first channel, decoded a block at a time around
// the frames asked for (mostly forward, sometimes one window back).
class CAmplitudes {
public:
    explicit CAmplitudes(CAudioFile* f)
        : file(f),
          channels(f->channels > 1 ? f->channels : 1),
          // What the normal read path plays; anything else reads as silence.
          usable((f->bits == 16 || f->bits == 24 || f->bits == 32) && (f->channels == 1 || f->channels == 2)),
          raw(static_cast<size_t>(kBlock + 5) * channels) {}
    float at(int64_t frame) {
        if (!usable) return 0.0f;
        if (frame < from || frame >= from + kBlock) {
            // Loading from 2048 frames before the request keeps autosliceCuts' step back of 1024
            // frames inside the block. Asking for frame 16384 loads from 14336, which covers
            // frames up to 30719.
            from = std::max<int64_t>(0, frame - 2048);
            // raw[j] holds frame from - 1 + j (the read's layout).
            file->readRaw(raw.data(), static_cast<int>(from), kBlock, 1.0);
        }
        // The samples are interleaved, so stepping by channels stays on the first one.
        return std::fabs(raw[static_cast<size_t>(frame - from + 1) * channels]);
    }

private:
    static constexpr int32_t kBlock = 16384;
    CAudioFile* file;
    int32_t channels;
    bool usable;
    std::vector<float> raw;
    // Places the block at frames -16385 to -2, so the first request for a frame from 0 on has to
    // load.
    int64_t from = -kBlock - 1;
};

}  // namespace

CStr audioFunctionName(int function) {
    if (function < 0 || function > 10) return CStr();
    return CStr(kAudioFunctionNames[function]);
}

std::vector<int64_t> autosliceCuts(CAudioFile* file, int64_t begin, int64_t end) {
    std::vector<int64_t> cuts;
    if (!file || begin >= end) return cuts;
    CAmplitudes amp(file);
    // p is the frame being measured and t stays 1024 behind it, so t is the window's first frame
    // when the window closes. lastCut counts from the file's frame 0, so no cut is made until p
    // passes 4096.
    int64_t p = begin, t = p - 1024, lastCut = 0;
    int32_t m = 0;
    float peak = 0.0f, previousPeak = 0.0f;
    // This is p < end; a window still filling when the region ends is not tested for a cut.
    while (t + 1024 < end) {
        const float a = amp.at(p);
        // 1024 frames go into the peak, and the frame after them closes the window without being
        // measured. From begin 0 the first window is 0 to 1023, frame 1024 closes it and the next
        // starts at 1025.
        if (m < 1024) {
            m++;
            if (a > peak) peak = a;
        } else {
            // A peak rising from 0.1 to 0.3 cuts, a rise from 0.1 to 0.25 does not.
            if (static_cast<double>(peak) - previousPeak > 0.15345500822186486 && t + 1024 - lastCut > 4096) {
                // Without a quiet frame the cut stays at the window's start. Each quiet frame
                // moves it on, until a frame above 0.1 follows one.
                int64_t cut = t;
                bool quiet = false;
                for (int64_t k = t; k < t + 1024; k++) {
                    const float x = amp.at(k);
                    if (x < 0.01f) {
                        cut = k;
                        quiet = true;
                    } else if (quiet && x > 0.1f) {
                        break;
                    }
                }
                cuts.push_back(cut);
                // Spacing is measured from the window's end and not from the cut itself, so two
                // cuts can lie somewhat closer than 4096 frames.
                lastCut = t + 1024;
            }
            m = 0;
            previousPeak = peak;
            peak = 0.0f;
        }
        p++;
        t++;
    }
    return cuts;
}

// Functions 10, 3 and 4 go to commands of their own. The others render a new file for each
// selected clip, point a copy of the part at it and swap the copy's events into the source, all in
// one undo step.
void CSequencer::applyAudioFunction(int function) {
    if (function == 10) {
        flattenCommand();
        return;
    }
    if (function == 3) {
        beatslice();
        return;
    }
    if (function == 4) {
        autoslice();
        return;
    }
    if (function < 0 || function > 9 || !project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Edit"), this, 0x80 | 0x400000);
    step->label = audioFunctionName(function);
    CLane* failedLane = nullptr;
    bool failed = false;
    for (const CLanePart& lp : selectedClips(this)) {
        // The clips come lane by lane, so remembering the last failed lane is enough to skip the
        // rest of it while other lanes still get processed.
        if (lp.lane == failedLane) continue;
        CPart* part = lp.part;
        CAudioEvent* clip = singleClipOf(part);
        if (!clip->sample) continue;
        showWaitCursor(true);
        CPart* source = part->rootPart();
        CPart* copy = editableCopy(part);
        int32_t from = 0, to = 0;
        const bool ranged = editRangeInPart(part, &from, &to);
        if (!ranged) {
            from = clip->regionStart;
            // to is exclusive but regionEnd inclusive: a region from 0 to 999 gives from 0 and to
            // 1000.
            to = clip->regionEnd + 1;
        }
        // Only the render uses f; the label and the cut test below keep using function.
        int f = function;
        // A fade follows what is heard: a reversed clip is heard from its end.
        if (clip->direction && f == audioFadeIn) f = audioFadeOut;
        else if (clip->direction && f == audioFadeOut) f = audioFadeIn;
        CRecorder recorder(project);
        CAudioFile* out = recorder.processSample(f, clip->sample, from, to);
        if (!out) {
            // The copy has not been handed to the step yet, so it must be freed here.
            delete copy;
            showWaitCursor(false);
            failedLane = lp.lane;
            failed = true;
            continue;
        }
        out->keepFile = 1;
        CAudioEvent* e = static_cast<CAudioEvent*>(copy->firstEvent());
        e->sample = out;
        // A cut leaves a shorter file: a region ending at 999 with 600 frames left now ends at
        // 599.
        e->regionEnd = std::min(e->regionEnd, out->frameCount - 1);
        if (function == audioRemoveRange) {
            const int64_t regionFrames = static_cast<int64_t>(clip->regionEnd) - clip->regionStart + 1;
            const int64_t cutFrames = static_cast<int64_t>(to) - from;
            // The range marked frames that are now gone. Clearing it through the step lets an undo
            // bring it back.
            step->setIntValue(&editState->rangeStart, 0);
            step->setIntValue(&editState->rangeEnd, 0);
            // The stretching modes use a stored tick length, so it must shrink with the region:
            // 1920 ticks with 250 of 1000 frames cut become 1440. In Normal mode the length
            // follows from the frames.
            const bool stretched = clip->stretchMode == kStretchRepitch || clip->stretchMode == kStretchTime;
            // A clip cut away whole keeps a tick: a part is never empty.
            if (stretched && regionFrames > 0) {
                e->length = clampInt64(static_cast<int64_t>(clip->length) * (regionFrames - cutFrames) / regionFrames, 1,
                                       INT32_MAX);
                // The source belongs to the song, so its length changes through the step, while
                // the copy's event above is still private and is set directly.
                step->setIntValue(&source->length,
                                  clampInt64(static_cast<int64_t>(source->length) * (regionFrames - cutFrames) / regionFrames,
                                             1, INT32_MAX));
            }
            // The clipboard takes the piece that was cut: the part as it was
            // (a ghost's through its source), playing only the range.
            clearClipboard();
            // Cloned before recordEventSwap, while the source still holds the old clip with its
            // uncut sample.
            CPart* piece = source->clone(false);
            piece->start = part->start;
            clipboardLaneOffset(piece) = 0;
            if (CAudioEvent* pe = singleClipOf(piece)) {
                pe->regionStart = from;
                pe->regionEnd = std::max(from, to - 1);
                if (stretched && regionFrames > 0) {
                    pe->length = clampInt64(static_cast<int64_t>(clip->length) * cutFrames / regionFrames, 1, INT32_MAX);
                    piece->length = pe->length;
                }
            }
            clipboard.add(piece);
            ++clipboardGeneration;
        }
        // The new file joins the project's list in the same step as the events that play it, so an
        // undo takes back both.
        step->recordInsert(out, &project->audioFiles, -1);
        recordEventSwap(step, source, copy);
        showWaitCursor(false);
    }
    project->commitUndoStep(step, false);
    // Told once for the command: the clips that could not be written stay
    // as they were, those written before stay in the step.
    if (failed) showMessage(audioFunctionName(function), CStr("Could not write a new audio file"));
}

void CSequencer::showWaitCursor(bool wait) {
    if (project && project->mainWindow) panelLink(project->mainWindow)->showWaitCursor(wait);
}

// Replaces each selected clip with one slice per grid step; the frames at the step's two edges
// bound what the slice plays.
void CSequencer::beatslice() {
    if (!project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Beatslice"), this, 0x80);
    const int32_t s = grid->stepTicks();
    for (const CLanePart& lp : selectedClips(this)) {
        CPart* part = lp.part;
        CAudioEvent* clip = singleClipOf(part);
        const int32_t length = partLength(part);
        const double tempo = project->tempo;
        // The loop below still reads the part and its clip, so recording the removal must not free
        // them.
        step->recordRemove(part, &lp.lane->parts);
        // A length of 1000 with a step of 240 gives slices at 0, 240, 480, 720 and 960. The last
        // keeps the full 240 ticks although only 40 remain. The 64-bit counter keeps g + s from
        // overflowing.
        for (int64_t g = 0; g < length; g += s) {
            int64_t a = audioEventPlaySampleAt(clip, static_cast<int32_t>(g), length, tempo);
            int64_t b = audioEventPlaySampleAt(clip, clampInt64(g + s, 0, INT32_MAX), length, tempo);
            // In a reversed clip later ticks play earlier frames, so the edges are swapped to keep
            // a at or below b.
            if (clip->direction) std::swap(a, b);
            // Edges computed outside the region are pulled back to its first or last frame.
            a = std::min<int64_t>(std::max<int64_t>(a, clip->regionStart), clip->regionEnd);
            b = std::min<int64_t>(std::max<int64_t>(b, clip->regionStart), clip->regionEnd);
            CPart* slice = sliceOf(part, clampInt64(part->start + g, 0, INT32_MAX), a, b);
            slice->length = s;
            static_cast<CAudioEvent*>(slice->firstEvent())->length = s;
            step->recordInsert(slice, &lp.lane->parts, -1);
        }
    }
    project->commitUndoStep(step, false);
}

void CSequencer::autoslice() {
    if (!project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Autoslice"), this, 0x80);
    for (const CLanePart& lp : selectedClips(this)) {
        CPart* part = lp.part;
        CAudioEvent* clip = singleClipOf(part);
        // Tested before the removal is recorded, so a clip without a sample keeps its part.
        if (!clip->sample) continue;
        step->recordRemove(part, &lp.lane->parts);
        const int64_t begin = clip->regionStart;
        const int64_t end = static_cast<int64_t>(clip->regionEnd) + 1;
        int64_t sliceStart = begin;
        // Places a slice by its distance from the region's first frame, so the first slice starts
        // where the part did.
        auto add = [&](int64_t first, int64_t last) {
            const int64_t start = part->start + static_cast<int64_t>(project->samplesToTicks(static_cast<double>(first - begin)));
            step->recordInsert(sliceOf(part, clampInt64(start, 0, INT32_MAX), first, last), &lp.lane->parts, -1);
        };
        // Cuts at 5000 and 9000 in a region from 0 to 11999 give 0 to 4999, 5000 to 8999 and, from
        // the call after the loop, 9000 to 11999. Without cuts that last call makes one slice of
        // the whole region.
        for (int64_t cut : autosliceCuts(clip->sample, begin, end)) {
            add(sliceStart, cut - 1);
            sliceStart = cut;
        }
        add(sliceStart, end - 1);
    }
    project->commitUndoStep(step, false);
}
