// Audio thread: a lane's clip voices. Audio events and frozen files read
// their frames from the audio file in chunks (at most 32 samples while a
// fade runs), add them squared-gain into their channel and end in a short
// release tail; drum hits are rendered by their pad sound into the pad's own
// channel, which then runs its strip and joins the drum track's channel.
// Nothing here allocates: 64 fixed slots per lane.
#include <algorithm>
#include <cmath>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/dsp_math.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/time_stretch.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_voice.h"
#include "pad_voice.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/live_value.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

inline int32_t nearestInt(double x) {
    const double r = fastFloor(x + 0.5);
    return r < -2.0e9 ? -2000000000 : (r > 2.0e9 ? 2000000000 : static_cast<int32_t>(r));
}

constexpr float kTailFactor = 0.999f;
// Voices faster than this are read in pieces (the work area holds a block
// at 16 source frames per output frame).
constexpr double kMaxStep = 1024.0;
constexpr double kMinStep = 1.0 / 1048576.0;

double clampStep(double s) { return s > kMaxStep ? kMaxStep : (s > kMinStep ? s : kMinStep); }

}  // namespace

double pitchFactor(double semitones) {
    if (semitones == 0.0) return 1.0;
    if (!(semitones > -1200.0 && semitones < 1200.0)) return 1.0;
    return fastExp2(semitones / 12.0);
}

CClipVoice* CLane::startVoice(CPart* part, CEventNode* event, CAudioFile* file, int32_t regionBegin, int32_t regionEnd,
                              int32_t mode, uint8_t reverse, int32_t semitones, float fine, int32_t lengthTicks,
                              double start, CBase* owner, uint8_t key, int32_t eventTick) {
    if (!file || !file->loaded || file->frameCount <= 0 || !track || file == track->takeFile) return nullptr;
    if (owner && !padVoices) return nullptr;
    CSequencer* seq = program ? program->sequencer : nullptr;
    CProject* root = seq ? seq->project : nullptr;
    if (!seq || !root) return nullptr;
    // A region outside the file plays what lies inside it; one whose begin
    // would pass its end is empty.
    if (regionBegin < 0) regionBegin = 0;
    if (regionEnd > file->frameCount - 1) regionEnd = file->frameCount - 1;
    if (regionBegin > regionEnd) return nullptr;
    if (mode < 0 || mode > 2) mode = 0;

    CClipVoice* slot = nullptr;
    for (CClipVoice& v : voices) {
        if (v.state != kClipPlaying) {
            slot = &v;
            if (key == 0) break;
            continue;
        }
        if (key != 0 && v.key == key) {
            slot = &v;
            break;
        }
    }
    if (!slot) return nullptr;

    const double R = root->sampleRate > 0.0f ? root->sampleRate : 44100.0;
    const double T = root->tempo > 0.0f ? root->tempo : 120.0;
    const double step = clampStep(pitchFactor(semitones + static_cast<double>(fine)) * file->sampleRate / R);
    const int32_t length = lengthTicks > 0 ? lengthTicks : 960;
    double stretchFactor = 0.0;
    if (mode != 0) stretchFactor = (static_cast<double>(regionEnd) - regionBegin) * 16.0 / (length * R);
    double position = regionBegin;
    int32_t delay = 0;
    if (start < 0.0) {
        const double d = root->ticksToSamples(-start);
        delay = nearestInt(d);
    } else if (mode != 0) {
        position = regionBegin + (static_cast<double>(regionEnd) - regionBegin + 1.0) * start / length;
    } else {
        const int32_t from = eventTick >= 0 ? eventTick : 0;
        position = regionBegin + step * seq->ticksToSamples(from, static_cast<int32_t>(start), static_cast<int32_t>(R));
    }
    if (!(position <= regionEnd)) return nullptr;

    // A voice taken over by its key ends its pad voice and stretch first.
    if (slot->state == kClipPlaying) releaseVoice(slot);
    CClipVoice& v = *slot;
    v = CClipVoice();
    v.destL = seq->blockL;
    v.destR = seq->blockR;
    v.mode = mode;
    v.delay = delay;
    v.position = position;
    v.step = step;
    v.stretchFactor = stretchFactor;
    v.gain = 1.0f;
    v.cutoff = 1.0f;
    v.file = file;
    v.regionBegin = regionBegin;
    v.regionEnd = regionEnd;
    v.lengthTicks = length;
    v.key = key;
    v.reverse = reverse ? 1 : 0;
    v.rateRatio = static_cast<float>(file->sampleRate / R);
    v.projectRate = static_cast<int32_t>(R);
    v.semitones = semitones;
    v.fine = fine;
    v.part = part;
    v.event = event;
    v.owner = owner;
    v.fadeOutCounter = -1;
    if (mode == 2) {
        if (event) v.stretch = root->stretchPool.acquire();
        v.intPosition = static_cast<int32_t>(position - regionBegin);
        const double sf = T * stretchFactor;
        v.stretchRatio = sf > 0.0 ? static_cast<float>(1.0 / sf) : 1.0f;
        v.framesLeft = static_cast<int32_t>((regionEnd - position + 1.0) * v.stretchRatio);
    }
    if (owner) {
        v.padVoice = &padVoices[slot - voices];
        startPadVoice(v.padVoice, static_cast<CSound*>(owner), &seq->voiceProject, seq->blockL, seq->blockR,
                      seq->blockFrames, seq->readWork, seq->readWorkFloats, key);
        v.padVoice->position = position;
    }
    v.state = kClipPlaying;
    return &v;
}

void CLane::releaseVoice(CClipVoice* v) {
    if (v->stretch) {
        v->stretch->release();
        v->stretch = nullptr;
    }
    if (v->padVoice) v->padVoice->state = kVoiceFree;
    v->state = kClipFree;
}

// The clip voice ends after frames more (its release tail still plays).
void CLane::cutVoice(CClipVoice* v, int frames) {
    if (v->release > 0) return;
    if (v->delay > 0 && v->delay >= frames) {
        releaseVoice(v);  // it would not have begun by then
        return;
    }
    // It plays out at the pitch it has: its event may leave the song
    // before the voice's last block.
    v->event = nullptr;
    const int n = frames - v->delay;
    const double to = v->mode == 2 ? v->position + n / (v->stretchRatio > 0.0f ? v->stretchRatio : 1.0f)
                                   : v->position + n * v->step;
    const double cut = std::floor(to);
    if (cut < v->regionEnd) v->regionEnd = cut < v->regionBegin ? v->regionBegin : static_cast<int32_t>(cut);
    if (v->mode == 2) {
        const double left = (v->regionEnd - v->position + 1.0) * v->stretchRatio;
        if (left < v->framesLeft) v->framesLeft = left > 0.0 ? static_cast<int32_t>(left) : 0;
    }
}

void CLane::advanceVoices(int frames, bool all) {
    for (CClipVoice& v : voices) {
        if (v.state != kClipPlaying) continue;
        if (v.owner) {
            // A pad's voice is its own: only a stop ends it.
            if (all) releaseVoice(&v);
            continue;
        }
        cutVoice(&v, frames);
    }
    flushPendingTo(frames);
}

void CLane::endPartClips(const CPart* part) {
    const void* one = part;
    if (part) endPartClips(&one, 1);
}

void CLane::endPartClips(const void* const* sortedParts, size_t count) {
    if (count == 0) return;
    auto among = [&](const void* p) { return std::binary_search(sortedParts, sortedParts + count, p); };
    // A clip ends where it stands, into its release tail; a drum hit's pad
    // voice ends there at once, as it does at the end of its sample. Pads
    // played live have no part and sound on.
    auto end = [this](CClipVoice& v) {
        if (v.owner) releaseVoice(&v);
        else cutVoice(&v, 0);
    };
    // A voice's part is only compared by address: a voice may outlive the
    // part it played.
    bool others = false;
    for (CClipVoice& v : voices) {
        if (v.state != kClipPlaying || !v.part) continue;
        if (among(v.part)) end(v);
        else others = true;
    }
    if (!others) return;
    // The ghosts of the parts, found among the lane's own in one walk.
    for (CPart* q : listItems<CPart>(parts)) {
        if (!q->aliasSource || !among(q->aliasSource)) continue;
        for (CClipVoice& v : voices)
            if (v.state == kClipPlaying && v.part == q) end(v);
    }
}

void CLane::flushPendingTo(int frame) {
    CMidiBuffer* out = track ? track->firstMidiOutput() : nullptr;
    if (out)
        for (int i = 0; i < pending->count; i++) {
            const CMidiBufferEvent& e = pending->entries[i];
            out->insertSorted(frame < 0 ? 0.0 : frame, e.message, e.kind, 1.0f, e.index, e.event, e.part);
        }
    pending->clear();
}

void CLane::stopVoices() {
    advanceVoices(0, true);
    clearFlags(kLaneActive);
}

void CLane::freeVoices() {
    for (CClipVoice& v : voices)
        if (v.state == kClipPlaying) releaseVoice(&v);
}

void CLane::endVoicesOf(const CAudioFile* file) {
    for (CClipVoice& v : voices)
        if (v.state == kClipPlaying && v.file == file) releaseVoice(&v);
}

void CLane::giveBackStretches() {
    for (CClipVoice& v : voices)
        if (v.state == kClipPlaying && v.stretch) {
            v.stretch->release();
            v.stretch = nullptr;
            v.stretchLost = 1;
        }
}

void CLane::renderVoices(int frames, int offset) {
    CSequencer* seq = program ? program->sequencer : nullptr;
    CProject* root = seq ? seq->project : nullptr;
    if (!seq || !root || frames <= 0) return;
    const bool offline = root->offlineActive.load(std::memory_order_relaxed) != 0;
    const bool clips = track->trackType == kTrackAudio || (freezeEntries.count > 0 && !offline);
    if (clips)
        for (CClipVoice& v : voices)
            if (v.state == kClipPlaying && !v.owner && v.channel) renderVoice(&v, frames, offset);
    if (track->trackType == kTrackDrum) renderPadVoices(frames, offset);
}

void CLane::renderVoice(CClipVoice* v, int frames, int offset) {
    CChannel* ch = v->channel;
    CSequencer* seq = program->sequencer;
    CProject* root = seq->project;
    if (!ch->bufferL || !ch->bufferR || !seq->blockL || offset < 0) return;
    if (offset + frames > ch->bufferFrames) frames = ch->bufferFrames - offset;
    if (frames > seq->blockFrames) frames = seq->blockFrames;
    if (frames <= 0) return;
    if (v->delay >= frames) {
        v->delay -= frames;
        return;
    }
    int i = v->delay;
    v->delay = 0;

    const double R = root->sampleRate > 0.0f ? root->sampleRate : 44100.0;
    const double T = root->tempo > 0.0f ? root->tempo : 120.0;
    if (v->mode == 2 && v->stretchLost) {
        // Its wrapper went with the old pool: the stream starts over here.
        v->stretch = root->stretchPool.acquire();
        if (v->stretch) v->stretchLost = 0;
    }
    if (v->mode == 1) {
        v->step = clampStep(T * v->stretchFactor);
    } else {
        // A clip's transpose and fine tune may change while it plays: its
        // step follows them from the next block on.
        if (v->event && v->release == 0) {
            const CAudioEvent* e = static_cast<const CAudioEvent*>(v->event);
            v->semitones = liveValue(e->semitones);
            v->fine = liveValue(e->fine);
        }
        v->step = clampStep(pitchFactor(v->semitones + static_cast<double>(v->fine)) * v->file->sampleRate / R);
        if (v->mode == 2) {
            const double sf = T * v->stretchFactor;
            v->stretchRatio = sf > 0.0 ? static_cast<float>(1.0 / sf) : 1.0f;
            const double left = (v->regionEnd - (v->regionBegin + v->intPosition) + 1.0) * v->stretchRatio;
            v->framesLeft = left > 0.0 ? (left < 2.0e9 ? static_cast<int32_t>(left) : 2000000000) : 0;
        }
    }
    float* L = ch->bufferL + offset;
    float* Rb = ch->bufferR + offset;
    // A chunk of at least one sample moves every pass on; the bound only
    // guards against a state no setting makes.
    for (int guard = 0; i < frames && v->state == kClipPlaying && guard < 4 * frames + 16; guard++) {
        if (v->release > 0) {
            int n = frames - i < v->release ? frames - i : v->release;
            float l = v->lastL, r = v->lastR;
            // Each sample adds the last value, which then decays.
            for (int k = 0; k < n; k++) {
                L[i + k] += l;
                Rb[i + k] += r;
                l *= kTailFactor;
                r *= kTailFactor;
            }
            v->lastL = flushTiny(l);
            v->lastR = flushTiny(r);
            v->release -= n;
            i += n;
            if (v->release <= 0) releaseVoice(v);
            break;
        }
        int chunk = frames - i;
        float g = 1.0f;
        if (v->fadeInCounter < v->fadeInLength) {
            if (chunk > kFadeChunk) chunk = kFadeChunk;
            g = static_cast<float>(v->fadeInCounter) / v->fadeInLength;
        }
        // Output samples until the region's end at this step.
        const double remain = v->mode == 2 ? static_cast<double>(v->framesLeft)
                                           : std::ceil((v->regionEnd + 0.5 - v->position) / v->step);
        if (v->fadeOutLength > 0) {
            if (v->fadeOutCounter < 0) {
                const double startIn = remain - v->fadeOutLength;
                if (startIn <= 0.0) {
                    v->fadeOutCounter = 0;
                } else if (chunk > startIn) {
                    chunk = static_cast<int>(startIn);
                    if (chunk < 1) {
                        v->fadeOutCounter = 0;
                        chunk = 1;
                    }
                }
            }
            if (v->fadeOutCounter >= 0) {
                if (chunk > kFadeChunk) chunk = kFadeChunk;
                float f = 1.0f - static_cast<float>(v->fadeOutCounter) / v->fadeOutLength;
                g *= f > 0.0f ? f : 0.0f;
            }
        }
        bool ends = false;
        if (v->mode == 2) {
            if (v->framesLeft < chunk) {
                chunk = v->framesLeft > 0 ? v->framesLeft : 0;
                ends = true;
            }
        } else if (nearestInt(v->position + chunk * v->step) > v->regionEnd) {
            const double left = remain > 0.0 ? remain : 0.0;
            if (chunk > left) chunk = static_cast<int>(left);
            ends = true;
        }
        if (chunk > 0) {
            readChunk(v, chunk);
            const float gg = (g * v->gain) * (g * v->gain);
            const float* sl = seq->blockL;
            const float* sr = seq->blockR;
            for (int k = 0; k < chunk; k++) {
                L[i + k] += gg * sl[k];
                Rb[i + k] += gg * sr[k];
            }
            v->lastL = gg * sl[chunk - 1];
            v->lastR = gg * sr[chunk - 1];
            if (v->mode == 2) {
                v->position += chunk / static_cast<double>(v->stretchRatio > 0.0f ? v->stretchRatio : 1.0f);
                v->framesLeft -= chunk;
            } else {
                v->position += chunk * v->step;
            }
            if (v->fadeInCounter < v->fadeInLength) v->fadeInCounter += chunk;
            if (v->fadeOutCounter >= 0) v->fadeOutCounter += chunk;
            i += chunk;
        }
        if (ends) v->release = kReleaseTail;
    }
}

void CLane::readChunk(CClipVoice* v, int chunk) {
    CSequencer* seq = program->sequencer;
    CAudioReadRequest r;
    r.mode = v->mode;
    r.reverse = v->reverse;
    r.regionStart = v->regionBegin;
    r.regionLength = v->regionEnd - v->regionBegin + 1;
    r.scratch = seq->readWork;
    if (v->mode == 2) {
        r.count = chunk;
        r.left = seq->blockL;
        r.right = seq->blockR;
        r.ratio = v->stretchRatio;
        r.step = static_cast<float>(v->step);
        r.stretch = v->stretch;
        // The read counts forward frames from the file's start, reversed
        // ones from the region's start.
        int32_t counter = v->reverse ? v->intPosition : v->regionBegin + v->intPosition;
        r.counter = &counter;
        if (v->stretch && CAudioFile::scratchFloats(v->stretch->inputFrames, 1.0) <= seq->readWorkFloats)
            v->file->read(r);
        else
            for (int k = 0; k < chunk; k++) seq->blockL[k] = seq->blockR[k] = 0.0f;
        v->intPosition = v->reverse ? counter : counter - v->regionBegin;
        return;
    }
    // In pieces that fit the work area.
    const double step = v->step;
    // A tiny step (a damaged file's rate) gives a piece past int's range.
    const double fit = (seq->readWorkFloats / 2 - 6) / step;
    const int piece = !(fit < chunk) ? chunk : fit < 1 ? 1 : static_cast<int>(fit);
    for (int done = 0; done < chunk;) {
        const int k = chunk - done < piece ? chunk - done : piece;
        r.count = k;
        r.left = seq->blockL + done;
        r.right = seq->blockR + done;
        r.step = static_cast<float>(step);
        r.position = v->position + done * step;
        v->file->read(r);
        done += k;
    }
}

void CLane::renderPadVoices(int frames, int offset) {
    CSynthLayer* layer = track->drumKitLayer();
    CChannel* own = track->firstOutputChannel();
    if (!layer || !own || !own->bufferL || !padVoices) return;
    CSequencer* seq = program->sequencer;
    // Pads render into their own channels (cleared by the track's
    // preparation); the track's channel step mixes them into its channel.
    for (CClipVoice& v : voices) {
        if (v.state != kClipPlaying || !v.owner || !v.padVoice) continue;
        CChannel* ch = padChannelOf(static_cast<CSound*>(v.owner));
        if (!ch || !ch->bufferL || offset + frames > ch->bufferFrames) continue;
        if (v.delay >= frames) {
            v.delay -= frames;
            continue;
        }
        const int d = v.delay;
        v.delay = 0;
        CSynthVoice* pv = v.padVoice;
        pv->readL = seq->blockL;
        pv->readR = seq->blockR;
        pv->readFrames = seq->blockFrames;
        pv->scratch = seq->readWork;
        pv->scratchFloats = seq->readWorkFloats;
        static_cast<CSound*>(v.owner)->render(ch->bufferL + offset + d, ch->bufferR + offset + d, pv, frames - d);
        if (pv->state == kVoiceFree) releaseVoice(&v);
    }
}
