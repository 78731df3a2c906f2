// One voice of a sample sound (audio thread): the first zone read at a
// pitch-dependent speed with the audio file's cubic interpolation, looped or
// ended at the zone's end, then per side the state-variable filter and the
// gain ramp. Controls change once per step of at most 1 ms.
#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"
#include "voice_control.h"
#include "voice_filter.h"
#include "voice_output.h"

namespace {

// Speeds beyond these are held (the read's work area is sized for the
// fastest); eight octaves up and twenty down cover every real note.
constexpr double kMaxSpeed = 1024.0;
constexpr double kMinSpeed = 1.0 / 1048576.0;

enum { kStepOn = 0, kStepLoop = 1, kStepStop = 2 };

// Round to nearest, ties to even, as the audio file's read places its
// frames: adding 1.5 x 2^52 leaves no fraction bits (SSE arithmetic).
inline double roundEven(double v) {
    const double magic = 6755399441055744.0;
    return (v + magic) - magic;
}

// Reads n frames at the voice's position and speed into its read pair
// through the audio file's read, in pieces that fit the work area.
void readFrames(CSampleZone* z, CSynthVoice* v, int n, double speed) {
    int done = 0;
    const int room = v->scratchFloats / 2 - 6;  // frames of the work area
    // A tiny speed (a damaged file's rate) gives a piece past int's range.
    const double fit = room / speed;
    int piece = !(fit < n) ? n : fit < 1 ? 1 : static_cast<int>(fit);
    while (done < n) {
        const int k = n - done < piece ? n - done : piece;
        CAudioReadRequest r;
        r.count = k;
        r.left = v->readL + done;
        r.right = v->readR + done;
        r.position = v->position + done * speed;
        r.step = static_cast<float>(speed);
        r.scratch = v->scratch;
        z->read(r);
        done += k;
    }
}

// A float file may hold NaN or infinite samples: such a step reads as
// silence instead of breaking the filter and every effect after it.
void silenceIfBroken(float* l, float* r, int n) {
    float acc = 0.0f;
    for (int i = 0; i < n; ++i) acc += (l[i] - l[i]) + (r[i] - r[i]);
    if (acc == 0.0f) return;
    for (int i = 0; i < n; ++i) l[i] = r[i] = 0.0f;
}

// Frames from the voice's read pair (filled by the audio file's read), in order.
struct CReadPairInput {
    const float* l;
    const float* r;
    float next() {
        ++r;
        return *l++;
    }
    void next(float& a, float& b) { a = *l++, b = *r++; }
};

// Frames straight from a 16-bit zone held in memory: the audio file read's
// placement (the frame nearest the position, ties to even, and the
// fraction t from it, which may be negative) and its cubic through the
// frame before and the two after, written as four weights of t applied to
// the four frames at once (equal to the read's values to float rounding).
// Only for steps whose frames and their neighbours lie inside the file.
template <int Channels>
struct CZone16Input {
    const int16_t* data;
    double position, step;

    // The weights of the frames -1, 0, +1, +2 as cubics in t, scaled from
    // 16-bit integers to floats: ((A t + B) t + C) t + D.
    static __m128 weights(float t) {
        const float k = 1.0f / 32768.0f;
        const __m128 tv = _mm_set1_ps(t);
        __m128 w = _mm_add_ps(_mm_mul_ps(_mm_setr_ps(-0.5f * k, 1.5f * k, -1.5f * k, 0.5f * k), tv),
                              _mm_setr_ps(1.0f * k, -2.5f * k, 2.0f * k, -0.5f * k));
        w = _mm_add_ps(_mm_mul_ps(w, tv), _mm_setr_ps(-0.5f * k, 0.0f, 0.5f * k, 0.0f));
        return _mm_add_ps(_mm_mul_ps(w, tv), _mm_setr_ps(0.0f, 1.0f * k, 0.0f, 0.0f));
    }
    static float sum(__m128 v) {
        v = _mm_add_ps(v, _mm_movehl_ps(v, v));
        return _mm_cvtss_f32(_mm_add_ss(v, _mm_shuffle_ps(v, v, 1)));
    }
    // The frame before the next output frame's rounded position, and t;
    // the position moves on by the step.
    const int16_t* advance(float& t) {
        const double p = position;
        position += step;
        const double kd = roundEven(p);
        t = static_cast<float>(p - kd);
        return data + (truncToInt(kd) - 1) * Channels;
    }
    float next() {
        float t;
        const int16_t* y = advance(t);
        if (Channels == 1) {
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y));
            const __m128 v = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16));
            return sum(_mm_mul_ps(v, weights(t)));
        }
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
        const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16));
        const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(raw, raw), 16));
        return sum(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), weights(t)));
    }
    void next(float& a, float& b) {
        if (Channels == 1) {
            a = b = next();
            return;
        }
        float t;
        const int16_t* y = advance(t);
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));  // L R of 4 frames
        const __m128 lo = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(raw, raw), 16));
        const __m128 hi = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(raw, raw), 16));
        const __m128 w = weights(t);
        a = sum(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), w));
        b = sum(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), w));
    }
};

// Whether a step of n frames from position at speed can read the zone's
// memory directly: a 16-bit file held whole, every frame needed inside it.
bool zoneReadsDirectly(const CSampleZone* z, double position, double speed, int n) {
    if (!z->data || z->streamed || z->bits != 16 || z->bigEndian || (z->channels != 1 && z->channels != 2))
        return false;
    // A frame of margin each side: the positions are summed step by step
    // and may round one frame away from the products checked here.
    const double first = roundEven(position), last = roundEven(position + (n - 1) * speed);
    return first >= 2.0 && last + 3.0 < static_cast<double>(z->frameCount);
}

struct CSampleStep {
    float* outL;
    float* outR;
    float gainL, gainR, slopeL, slopeR;  // ramped gains
    float cutoff, slopeCut;              // ramped filter coefficient
    float damp;                          // 1 - Q
    int tap;
};

// The filter and gain of one step. Shared: a mono input whose two filters
// hold the same state runs one filter for both sides (bit for bit what two
// would give). The filter's chain runs sample by sample into a chunk of
// taps; gains, meters and the sums into the mix go four at a time.
template <int Tap, bool Shared, bool Ramp, class Input>
void filterAndGain(const Input& input, int n, const CSampleStep& c, CSvfState& left, CSvfState& right,
                   float& meterL, float& meterR) {
    // Locals throughout: a store to a buffer may alias any float the
    // compiler cannot prove distinct, and the chain must not wait on memory.
    Input in = input;
    const float cut = c.cutoff, sCut = c.slopeCut, damp = c.damp;
    const CSvfCoefficients still(cut, damp);
    CSvfState l = left, r = right;
    float tapL[kVoiceChunk], tapR[kVoiceChunk];
    for (int c0 = 0; c0 < n; c0 += kVoiceChunk) {
        const int m = n - c0 < kVoiceChunk ? n - c0 : kVoiceChunk;
        for (int i = 0; i < m; ++i) {
            const CSvfCoefficients k = Ramp ? CSvfCoefficients(cut + sCut * static_cast<float>(c0 + i), damp) : still;
            if (Shared) {
                tapL[i] = svfStep<Tap>(l, in.next(), k);
            } else {
                float a, b;
                in.next(a, b);
                tapL[i] = svfStep<Tap>(l, a, k);
                tapR[i] = svfStep<Tap>(r, b, k);
            }
        }
        const float fc = static_cast<float>(c0);
        addGained<false>(tapL, m, c.gainL + c.slopeL * fc, c.slopeL, c.outL + c0, meterL);
        addGained<false>(Shared ? tapL : tapR, m, c.gainR + c.slopeR * fc, c.slopeR, c.outR + c0, meterR);
    }
    left = l;
    right = Shared ? l : r;
}

template <bool Shared, bool Ramp, class Input>
void filterAndGain(const Input& in, int n, const CSampleStep& c, CSvfState& l, CSvfState& r, float& meterL,
                   float& meterR) {
    if (c.tap == kTapBand)
        filterAndGain<kTapBand, Shared, Ramp>(in, n, c, l, r, meterL, meterR);
    else if (c.tap == kTapHigh)
        filterAndGain<kTapHigh, Shared, Ramp>(in, n, c, l, r, meterL, meterR);
    else
        filterAndGain<kTapLow, Shared, Ramp>(in, n, c, l, r, meterL, meterR);
}

// A cutoff that holds still through the step (the usual case) keeps its
// coefficients out of the loop.
template <bool Shared, class Input>
void filterAndGain(const Input& in, int n, const CSampleStep& c, CSvfState& l, CSvfState& r, float& meterL,
                   float& meterR) {
    if (c.slopeCut != 0.0f)
        filterAndGain<Shared, true>(in, n, c, l, r, meterL, meterR);
    else
        filterAndGain<Shared, false>(in, n, c, l, r, meterL, meterR);
}

template <class Input>
void filterAndGain(const Input& in, bool mono, int n, const CSampleStep& c, CSvfState& l, CSvfState& r,
                   float& meterL, float& meterR) {
    if (mono && l.low == r.low && l.band == r.band && l.high == r.high)
        filterAndGain<true>(in, n, c, l, r, meterL, meterR);
    else
        filterAndGain<false>(in, n, c, l, r, meterL, meterR);
}

}  // namespace

void CSampleSound::render(float* left, float* right, CSynthVoice* v, int count) {
    if (runVoiceTail(v, count)) return;
    CSampleZone* z = v->zone;
    if (!z || !z->loaded || !v->readL || !v->readR || !v->scratch ||
        v->scratchFloats < CAudioFile::scratchFloats(1, kMaxSpeed) || v->readFrames < 1) {
        v->state = kVoiceFree;  // nothing it could play
        return;
    }
    const int ms = voiceStepSamples(v);
    const float limit = voiceRampLimit(v);
    const float bend = layer && layer->prog ? layer->prog->bend : 0.0f;
    const double end = v->endFrame;
    float meterL = 0.0f, meterR = 0.0f;  // this voice's block levels

    int remaining = count;
    while (remaining > 0) {
        int n = remaining < ms ? remaining : ms;
        if (n > v->readFrames) n = v->readFrames;
        float* t = targets;
        t[0] = 0.0f;
        t[kTargetPitch] = static_cast<float>(bendRange) * bend;
        t[kTargetVolume] = volume * v->volumeFactor;
        t[kTargetPan] = pan + v->panOffset;
        t[kTargetCutoff] = cutoff * v->cutoffFactor;
        t[kTargetQ] = q;
        for (int i = kTargetOscFB; i < kTargetCount; ++i) t[i] = 0.0f;
        n = shortenVoiceStep(v, n);

        // The end, judged with the speed of the previous step. A loop plays
        // every position before its end, then goes back by its length with
        // the overshoot kept: a loop of a few frames keeps its pitch.
        int step = kStepOn;
        if (z->loopOn == 1 && z->loopStart < v->endFrame) {
            const double room = (end - v->position) / v->speed;
            if (room < n) {
                int before = room > 0.0 ? truncToInt(room) : 0;
                if (before < room) ++before;
                n = before;
                step = kStepLoop;
            }
        } else if (v->position + n * v->speed >= end + 1.0) {
            const double room = (end - v->position) / v->speed;
            n = room >= 1.0 ? (room < n ? truncToInt(room) : n) : 0;
            step = kStepStop;
        }
        evaluateVoiceSources(v, this, n);

        if (n > 0) {
            const int k = v->note == -1 ? 0 : v->note - rootKey(0);
            const double semitones = double(v->pitch) - v->note + k + coarse + fine + t[kTargetPitch];
            double speed = v->speed;
            if (semitones != v->speedSemitones || v->rateRatio != v->speedRatio || v->firstBlock) {
                speed = clampD(exp2Fast(semitones / 12.0) * v->rateRatio, kMinSpeed, kMaxSpeed);
                speed = static_cast<float>(speed);  // the width the file read steps with
                v->speedSemitones = semitones;
                v->speedRatio = v->rateRatio;
            }
            v->speed = speed;

            const CVoiceStepControls c = voiceStepControls(t);
            const bool first = v->firstBlock != 0;
            const float sGainL = rampSlope(v->gainL, c.gainL, n, limit, first);
            const float sGainR = rampSlope(v->gainR, c.gainR, n, limit, first);
            const float sCut = rampSlope(v->cutoff, c.cutoff, n, limit, first);
            t[kTargetQ] = c.q;
            const float damp = 1.0f - c.q;

            CSampleStep st;
            st.outL = left + (count - remaining);
            st.outR = right + (count - remaining);
            st.gainL = v->gainL, st.gainR = v->gainR, st.slopeL = sGainL, st.slopeR = sGainR;
            st.cutoff = v->cutoff, st.slopeCut = sCut, st.damp = damp;
            st.tap = v->tapL;
            CSvfState l = {v->lowL, v->bandL, v->highL}, r = {v->lowR, v->bandR, v->highR};
            const bool mono = z->channels == 1;
            if (zoneReadsDirectly(z, v->position, speed, n)) {
                if (mono) {
                    const CZone16Input<1> in{reinterpret_cast<const int16_t*>(z->data), v->position, speed};
                    filterAndGain(in, true, n, st, l, r, meterL, meterR);
                } else {
                    const CZone16Input<2> in{reinterpret_cast<const int16_t*>(z->data), v->position, speed};
                    filterAndGain(in, false, n, st, l, r, meterL, meterR);
                }
            } else {
                readFrames(z, v, n, speed);
                silenceIfBroken(v->readL, v->readR, n);
                const CReadPairInput in{v->readL, v->readR};
                filterAndGain(in, mono, n, st, l, r, meterL, meterR);
            }
            v->position += n * speed;
            v->lowL = l.low, v->bandL = l.band, v->highL = l.high;
            v->lowR = r.low, v->bandR = r.band, v->highR = r.high;
            const float fn = static_cast<float>(n);
            v->gainL += fn * sGainL;
            v->gainR += fn * sGainR;
            v->cutoff += fn * sCut;
            v->firstBlock = 0;
        }

        if (step == kStepStop) {
            v->state = kVoiceFree;  // at once, no tail
            break;
        }
        if (step == kStepLoop && v->position >= end) {
            const double length = end - z->loopStart;
            v->position = z->loopStart + fractionOf((v->position - end) / length) * length;
        }
        advanceVoice(v, n);
        remaining -= n;
    }

    raiseMeters(meterL, meterR);
    if (v->state == kVoiceSounding) {
        v->lowL = settleState(v->lowL), v->bandL = settleState(v->bandL), v->highL = settleState(v->highL);
        v->lowR = settleState(v->lowR), v->bandR = settleState(v->bandR), v->highR = settleState(v->highR);
        v->gainL = settleState(v->gainL), v->gainR = settleState(v->gainR);
        v->cutoff = settleState(v->cutoff);
    }
}
