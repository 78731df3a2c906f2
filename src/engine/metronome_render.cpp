// Audio thread: the metronome's click, mixed into the first Audio Out.
#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/metronome.h"
#include "engine/project.h"

namespace {

// Nearest integer of a value that is not negative (no runtime call).
inline int nearest(double v) { return v > 0 ? static_cast<int>(v + 0.5) : 0; }

}  // namespace

// Uses the project's first two scratch buffers as work space. Without a project they are null, and
// the call below returns at once.
void CMetronome::render(CChannel* channel, int frames) {
    float* wl = project ? project->scratch[0] : nullptr;
    float* wr = project ? project->scratch[1] : nullptr;
    render(channel, frames, wl, wr);
}

// Cuts the block into segments that end on a beat or at the block's end, and mixes what is left of
// the click into the start of each.
void CMetronome::render(CChannel* channel, int frames, float* workL, float* workR) {
    if (!project || frames <= 0 || beatLength <= 0) return;
    if (!project->playing && !project->recording) return;
    const double beat = beatLength;
    const float gain = level * level * 3.0f;
    int done = 0;
    // Every pass ends on a beat or at the block's end; the bound only keeps
    // a broken tempo from looping.
    for (int pass = 0; done < frames && pass < frames + 8; ++pass) {
        const int rest = frames - done;
        const double toBeat = beat - position;
        int segment = rest;
        bool onBeat = false;
        // The comparison is strict: a beat exactly at the block's end is left to the next block,
        // which opens with a segment of 0 samples and starts the click on its first sample.
        if (toBeat < project->samplesToTicks(rest)) {
            segment = nearest(project->ticksToSamples(toBeat));
            if (segment > rest) segment = rest;
            onBeat = true;
        }
        int n = segment;
        // Output samples until the click runs out: at frame 3996 of 4096 with step 2, 50 remain.
        // Past the end the value is negative and counts as 0.
        const double left = (kClickFrames - readPosition) / clickStep;
        const int clickLeft = left > 0 ? nearest(left) : 0;
        if (clickLeft < n) n = clickLeft;
        // With mode 6 the click sounds while recording or counting in, but not during plain
        // playback.
        const bool due = ((mode & 4) && countIn > 0) || ((mode & 2) && project->recording) ||
                         ((mode & 1) && project->playing);
        if (n >= 1 && enabled && clickReady && due && channel && channel->bufferL && channel->bufferR && workL &&
            workR && done + n <= channel->bufferFrames &&
            CAudioFile::scratchFloats(n, clickStep) <= scratchSize) {
            CAudioReadRequest r;
            r.mode = 0;
            r.count = n;
            r.left = workL;
            r.right = workR;
            r.position = readPosition;
            r.step = clickStep;
            r.scratch = scratch;
            click->read(r);
            float* L = channel->bufferL + done;
            float* R = channel->bufferR + done;
            for (int j = 0; j < n; ++j) {
                L[j] += gain * workL[j];
                R[j] += gain * workR[j];
            }
        }
        // Both positions advance by the whole segment, also when nothing was mixed, so a click
        // enabled in mid-beat is not out of step.
        readPosition += segment * static_cast<double>(clickStep);
        position += project->samplesToTicks(segment);
        if (onBeat) {
            readPosition = 0;
            // Subtracting the beat keeps the rounding remainder: if the beat was 99.6 samples
            // away, the segment is 100 and the position starts 0.4 samples into the new beat.
            // Setting it to 0 would let the tempo drift.
            position -= beat;
        }
        if (countIn > 0) countIn -= segment;
        done += segment;
    }
}
