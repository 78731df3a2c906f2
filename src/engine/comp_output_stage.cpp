// Audio thread: a component's output stage (fader, pan, meters, sends),
// split where parameter entries address its channels or their sends.
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/dsp_math.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

namespace {

// Applies volume, pan, mute and solo to a component's output buffers in place, raises the meters
// and passes the result to the sends. outputStage walks the parameter entries of the block, runs
// outputStageRange over the samples before an entry and then applies its value, so a change takes
// effect from its own sample on. outputStageRange splits its range again wherever a gain or pan
// ramp ends. directSends, chosen once per block, decides whether sends are mixed straight into the
// bus inputs or left in a tap per channel.
inline float absf(float x) { return x < 0 ? -x : x; }

// to[i] += f x from[i]: the buffers never overlap, so it vectorises.
void addScaled(float* __restrict to, const float* __restrict from, float f, int n) {
    for (int i = 0; i < n; ++i) to[i] += f * from[i];
}

// The channel or send of `comp` that a parameter entry addresses.
bool findTarget(CComp* comp, void* target, int buses, CChannel** channel, CSend** send) {
    // Sets only one of the two results, so callers start both at null and test which was filled.
    // Sends past the number of buses are not searched, and an entry for one is ignored.
    for (CChannel* c : listItems<CChannel>(comp->outputChannels)) {
        if (c == target) {
            *channel = c;
            return true;
        }
        for (int k = 0; k < buses && k < kSendCount; ++k)
            if (c->sends[k] == target) {
                *send = c->sends[k];
                return true;
            }
    }
    return false;
}

// Whole samples from an entry time, rounded half up, within [lo, hi].
int entrySample(double t, int lo, int hi) {
    // With lo = 0 and hi = 256, 10.5 gives 11 and 255.7 gives 256, which leaves no samples after
    // the entry.
    if (!(t >= lo)) return lo;  // also NaN
    if (t >= hi) return hi;
    return static_cast<int>(t + 0.5);
}

}  // namespace

// Tells outputStage before any audio is processed whether a send level changes within this block.
// Channel entries do not count.
bool CComp::hasSendEntries() {
    CMidiBuffer* pin = firstMidiInput();
    const int buses = project ? project->buses.count : 0;
    if (!pin || buses == 0) return false;
    for (CMidiBufferEvent* e = pin->first(); e; e = e->next) {
        if (e->kind != midiEntryParam || !e->target) continue;
        CChannel* channel = nullptr;
        CSend* send = nullptr;
        if (findTarget(this, e->target, buses, &channel, &send) && send) return true;
    }
    return false;
}

void CComp::outputStage(int frames) {
    // The gains are multiplied into the buffers in place, so a second pass over the same block
    // would apply them twice; without the claim nothing is touched.
    if (!outputStep.claim()) return;
    int pos = 0;
    CMidiBuffer* pin = firstMidiInput();
    const int buses = project ? project->buses.count : 0;
    // A tap holds the signal before the send levels, so it cannot carry a level that changes
    // within the block. Such a block mixes directly even when taps are on.
    directSends = !(project && project->sendTaps.load(std::memory_order_relaxed)) || hasSendEntries();
    for (CMidiBufferEvent* e = pin ? pin->first() : nullptr; e; e = e->next) {
        if (e->kind != midiEntryParam || !e->target) continue;
        CChannel* channel = nullptr;
        CSend* send = nullptr;
        if (!findTarget(this, e->target, buses, &channel, &send)) continue;
        // The lower bound is the current position, so time never runs back: an entry for sample 40
        // that follows one for sample 100 is applied at 100.
        int t = entrySample(e->time, pos, frames);
        // Entries on the same sample run no audio between them, and the last value set holds from
        // there.
        if (t - pos > 0) {
            outputStageRange(t - pos, pos);
            pos = t;
        }
        if (channel)
            channel->setParam(e->index, e->value);
        else if (e->index == 0)
            send->level = e->value;
    }
    // The samples after the last entry, or the whole block when there was none.
    if (frames - pos > 0) outputStageRange(frames - pos, pos);
    directSends = true;
    outputStep.finish();
}

void CComp::outputStageRange(int count, int start) {
    CProject* root = project;
    // These kinds ignore solo at the fader, so they keep sounding while another channel is soloed.
    const bool exempt = type == compAudioOut || type == compGroup || place == placeBus;
    // In this mode the samples are only measured and stay unscaled, but the ramps below still
    // advance.
    const bool measureOnly = root && root->offlineActive.load(std::memory_order_relaxed) && root->skipAudioOutStrips;
    for (CChannel* c : listItems<CChannel>(outputChannels)) {
        if (!c->bufferL || !c->bufferR) continue;
        int n = count;
        if (start < 0 || start >= c->bufferFrames) continue;
        // A range that starts at 200 with 100 samples in a buffer of 256 is cut to 56.
        if (start + n > c->bufferFrames) n = c->bufferFrames - start;
        // The solo factor: 0 while another channel is soloed.
        const float soloOwn = (c->solo || c->anySolo == 0) ? 1.0f : 0.0f;
        const float s = exempt ? 1.0f : soloOwn;
        const float g = (c->mute ? 0.0f : 1.0f) * c->volume * s;
        // Set only on a difference, so ranges with an unchanged value leave a running ramp alone.
        if (g != c->gainTarget) c->setGainTarget(g, true);
        if (c->pan != c->panTarget) c->setPanTarget(c->pan, true);

        float* L = c->bufferL + start;
        float* R = c->bufferR + start;
        int done = 0;
        while (done < n) {
            // A piece ends where the nearer ramp ends, so the steps are constant within it. With
            // 256 samples, a gain ramp of 100 and a pan ramp of 40, the pieces are 40, 60 and 156.
            int piece = n - done;
            if (c->gainRamp > 0 && c->gainRamp < piece) piece = c->gainRamp;
            if (c->panRamp > 0 && c->panRamp < piece) piece = c->panRamp;
            float pl = 0.0f, pr = 0.0f;
            float* l = L + done;
            float* r = R + done;
            if (measureOnly) {
                blockPeaks(l, r, piece, &pl, &pr);
            } else if (c->gainStep == 0.0f && c->panStepL == 0.0f && c->panStepR == 0.0f) {
                // No ramp: the factors of the loop below at i = 0 hold for
                // every sample (a zero step times i is the same zero).
                const float G = c->gain + 0.0f * c->gainStep;
                // The gain is squared, so a volume of 0.5 scales the samples by 0.25 before pan.
                const float G2 = G * G;
                const __m128 kl = _mm_set1_ps(G2 * (c->panL + 0.0f * c->panStepL));
                const __m128 kr = _mm_set1_ps(G2 * (c->panR + 0.0f * c->panStepR));
                int i = 0;
                for (; i + 4 <= piece; i += 4) {
                    _mm_storeu_ps(l + i, _mm_mul_ps(kl, _mm_loadu_ps(l + i)));
                    _mm_storeu_ps(r + i, _mm_mul_ps(kr, _mm_loadu_ps(r + i)));
                }
                for (; i < piece; ++i) {
                    l[i] = _mm_cvtss_f32(kl) * l[i];
                    r[i] = _mm_cvtss_f32(kr) * r[i];
                }
                blockPeaks(l, r, piece, &pl, &pr);
            } else {
                const float g0 = c->gain, gs = c->gainStep;
                const float l0 = c->panL, ls = c->panStepL, r0 = c->panR, rs = c->panStepR;
                for (int i = 0; i < piece; ++i) {
                    const float fi = static_cast<float>(i);
                    // Worked out from the start of the piece, not accumulated; c->gain itself
                    // moves on only after the loop.
                    const float G = g0 + fi * gs;
                    const float G2 = G * G;
                    l[i] = G2 * (l0 + fi * ls) * l[i];
                    r[i] = G2 * (r0 + fi * rs) * r[i];
                    if (absf(l[i]) > pl) pl = absf(l[i]);
                    if (absf(r[i]) > pr) pr = absf(r[i]);
                }
            }
            // The plain load keeps the costlier exchange for when a request is pending. Clearing
            // before the raise lets this piece's peak count towards the new hold.
            if (c->holdClearRequest.load(std::memory_order_relaxed) &&
                c->holdClearRequest.exchange(false, std::memory_order_acquire)) {
                c->holdL.set(0.0f);
                c->holdR.set(0.0f);
            }
            c->holdL.raise(pl);
            c->holdR.raise(pr);
            // The hold keeps the true peak while the meter stops at full scale: 1.4 is held as 1.4
            // and metered as 1.0.
            c->peakL.raise(pl > 1.0f ? 1.0f : pl);
            c->peakR.raise(pr > 1.0f ? 1.0f : pr);
            if (c->gainRamp > 0) {
                c->gain += static_cast<float>(piece) * c->gainStep;
                c->gainRamp -= piece;
                if (c->gainRamp <= 0) {
                    c->gainRamp = 0;
                    // The choice of the constant-factor loop tests the steps, not the ramp counts,
                    // so a finished ramp must zero its step.
                    c->gainStep = 0.0f;
                }
            }
            if (c->panRamp > 0) {
                c->panL += static_cast<float>(piece) * c->panStepL;
                c->panR += static_cast<float>(piece) * c->panStepR;
                c->panRamp -= piece;
                if (c->panRamp <= 0) {
                    c->panRamp = 0;
                    c->panStepL = c->panStepR = 0.0f;
                }
            }
            done += piece;
        }

        if (!root || root->buses.count == 0) continue;
        // Only a bus ignores solo here; the audio output and group kinds, exempt at the fader,
        // still have their sends silenced by it.
        const float sendSolo = (place == placeBus) ? 1.0f : soloOwn;
        // L and R already carry the fader. Mute is applied again so that the sends stop at once,
        // even while the gain is still ramping down.
        const float base = sendSolo * (c->mute ? 0.0f : 1.0f);
        if (!directSends) {
            // Into the channel's own tap; the root adds it into the buses.
            if (!c->tapL || !c->tapR) continue;
            // With no delay and a factor of 1 the tap would equal the output, so only a flag is
            // set and no samples are copied. If the factor drops to 0 at sample 100, samples 0 to
            // 99 are copied first and the tap is used from there.
            const bool same = c->sendDelay->delaySamples <= 0 && base == 1.0f;
            if (c->tapState == 0) {
                c->tapIsOutput = same;
            } else if (c->tapIsOutput && !same) {
                // The block's earlier ranges left their part in the output.
                for (int i = 0; i < start; ++i) {
                    c->tapL[i] = c->bufferL[i];
                    c->tapR[i] = c->bufferR[i];
                }
                c->tapIsOutput = false;
            }
            // Only the first range of a block can set the flag, so once the tap is in use it stays
            // in use to the block's end.
            if (!c->tapIsOutput) {
                float* tl = c->tapL + start;
                float* tr = c->tapR + start;
                c->sendDelay->process(L, R, tl, tr, n);
                for (int i = 0; i < n; ++i) {
                    tl[i] *= base;
                    tr[i] *= base;
                }
            }
            if (c->tapState == 0) {
                c->tapState = 1;
                // The atomic add gives each channel its own slot. The count keeps rising past
                // kMaxTaps, so it must be clamped before it serves as the table's length.
                const int slot = root->tapCount.fetch_add(1, std::memory_order_relaxed);
                if (slot < CProject::kMaxTaps)
                    root->taps[slot] = c;
                else
                    c->tapState = 2;  // beyond the table: this block's sends are lost
            }
            continue;
        }
        if (!root->scratch[2] || n > root->blockSize) continue;
        float* sl = root->scratch[2];
        float* sr = root->scratch[3];
        c->sendDelay->process(L, R, sl, sr, n);
        int k = 0;
        for (CComp* bus : listItems<CComp>(root->buses)) {
            if (k >= kSendCount) break;
            // The index advances even for a bus that is skipped below, which keeps send k paired
            // with bus k.
            CSend* send = c->sends[k++];
            CAudioInPin* in = bus->firstAudioInput();
            if (send->off || !in || !in->bufferL || !in->bufferR) continue;
            // The send level is squared like the fader: 0.5 gives 0.25.
            const float F = send->level * send->level * base;
            if (F == 0.0f) continue;
            int m = n;
            // The bus input may be shorter than the channel's buffer; when m falls to zero or
            // below, addScaled adds nothing.
            if (start + m > in->bufferFrames) m = in->bufferFrames - start;
            addScaled(in->bufferL + start, sl, F, m);
            addScaled(in->bufferR + start, sr, F, m);
        }
    }
}
