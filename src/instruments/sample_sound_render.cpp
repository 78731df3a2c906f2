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

// The voice's inner loop must not call out per four frames.
#define TONAVOQ_ALWAYS_INLINE inline __attribute__((always_inline))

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
    __m128 next4() {
        const __m128 a = _mm_loadu_ps(l);
        l += 4, r += 4;
        return a;
    }
    void next4(__m128& a, __m128& b) {
        a = _mm_loadu_ps(l), b = _mm_loadu_ps(r);
        l += 4, r += 4;
    }
};

// Frames straight from a 16-bit zone held in memory: the audio file read's
// placement (the frame nearest the position, ties to even, and the
// fraction t from it, which may be negative) and its cubic through the
// frame before and the two after, written as four weights of t applied to
// the four frames (equal to the read's values to float rounding). Four
// output frames at a time go through the same operations in the order of
// one (the same floats), with the four frames in lanes: the weights are
// made once for four, and no horizontal sums remain.
// Only for steps whose frames and their neighbours lie inside the file.
template <int Channels>
struct CZone16Input {
    const int16_t* data;
    double position, step;

    // The weights' cubics ((A t + B) t + C) t + D of the frames -1, 0, +1,
    // +2, scaled from 16-bit integers to floats.
    static constexpr float kScale = 1.0f / 32768.0f;
    static constexpr float kA[4] = {-0.5f * kScale, 1.5f * kScale, -1.5f * kScale, 0.5f * kScale};
    static constexpr float kB[4] = {1.0f * kScale, -2.5f * kScale, 2.0f * kScale, -0.5f * kScale};
    static constexpr float kC[4] = {-0.5f * kScale, 0.0f, 0.5f * kScale, 0.0f};
    static constexpr float kD[4] = {0.0f, 1.0f * kScale, 0.0f, 0.0f};

    static __m128 weights(float t) {
        const __m128 tv = _mm_set1_ps(t);
        __m128 w = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(kA), tv), _mm_loadu_ps(kB));
        w = _mm_add_ps(_mm_mul_ps(w, tv), _mm_loadu_ps(kC));
        return _mm_add_ps(_mm_mul_ps(w, tv), _mm_loadu_ps(kD));
    }
    // Weight j for four values of t, by the same steps as weights(). A zero
    // term is left out: adding it changes at most the sign of a zero,
    // which no sum of the weighted frames keeps.
    template <int J>
    static __m128 weight(__m128 t) {
        __m128 w = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kA[J]), t), _mm_set1_ps(kB[J]));
        w = _mm_mul_ps(w, t);
        if constexpr (kC[J] != 0.0f) w = _mm_add_ps(w, _mm_set1_ps(kC[J]));
        w = _mm_mul_ps(w, t);
        if constexpr (kD[J] != 0.0f) w = _mm_add_ps(w, _mm_set1_ps(kD[J]));
        return w;
    }
    static float sum(__m128 v) {
        v = _mm_add_ps(v, _mm_movehl_ps(v, v));
        return _mm_cvtss_f32(_mm_add_ss(v, _mm_shuffle_ps(v, v, 1)));
    }
    // (y0 w0 + y2 w2) + (y1 w1 + y3 w3): the order of sum() above.
    static __m128 sum4(__m128 y0, __m128 y1, __m128 y2, __m128 y3, const __m128* w) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(y0, w[0]), _mm_mul_ps(y2, w[2])),
                          _mm_add_ps(_mm_mul_ps(y1, w[1]), _mm_mul_ps(y3, w[3])));
    }
    static __m128 lowWords(__m128i v) { return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)); }
    static __m128 highWords(__m128i v) { return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16)); }

    // The frame before the next output frame's rounded position, and t;
    // the position moves on by the step.
    const int16_t* advance(float& t) {
        const double p = position;
        position += step;
        const double kd = roundEven(p);
        t = static_cast<float>(p - kd);
        return data + (truncToInt(kd) - 1) * Channels;
    }
    // The same for the next four output frames: their first frames and
    // their four weights. The positions are summed one by one as advance()
    // sums them.
    TONAVOQ_ALWAYS_INLINE void advance4(const int16_t** y, __m128* w) {
        const double p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        position = p3 + step;
        const __m128d magic = _mm_set1_pd(6755399441055744.0);
        const __m128d a = _mm_setr_pd(p0, p1), b = _mm_setr_pd(p2, p3);
        const __m128d ka = _mm_sub_pd(_mm_add_pd(a, magic), magic), kb = _mm_sub_pd(_mm_add_pd(b, magic), magic);
        const __m128 t = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(a, ka)), _mm_cvtpd_ps(_mm_sub_pd(b, kb)));
        const __m128i k = _mm_sub_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(ka), _mm_cvttpd_epi32(kb)), _mm_set1_epi32(1));
        y[0] = data + _mm_cvtsi128_si32(k) * Channels;
        y[1] = data + _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0x55)) * Channels;
        y[2] = data + _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0xAA)) * Channels;
        y[3] = data + _mm_cvtsi128_si32(_mm_shuffle_epi32(k, 0xFF)) * Channels;
        w[0] = weight<0>(t), w[1] = weight<1>(t), w[2] = weight<2>(t), w[3] = weight<3>(t);
    }
    float next() {
        float t;
        const int16_t* y = advance(t);
        if (Channels == 1) {
            const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y));
            return sum(_mm_mul_ps(lowWords(raw), weights(t)));
        }
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
        const __m128 lo = lowWords(raw), hi = highWords(raw);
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
        const __m128 lo = lowWords(raw), hi = highWords(raw);
        const __m128 w = weights(t);
        a = sum(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), w));
        b = sum(_mm_mul_ps(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), w));
    }
    // Four output frames of a mono zone (one side), or of the left side.
    TONAVOQ_ALWAYS_INLINE __m128 next4() {
        if (Channels == 2) {
            __m128 a, b;
            next4(a, b);
            return a;
        }
        const int16_t* y[4];
        __m128 w[4];
        advance4(y, w);
        // Frames -1..2 of each output frame, turned into lanes: frame j of
        // output frames 0-3.
        const __m128i r0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y[0]));
        const __m128i r1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y[1]));
        const __m128i r2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y[2]));
        const __m128i r3 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y[3]));
        const __m128i a = _mm_unpacklo_epi16(r0, r1), b = _mm_unpacklo_epi16(r2, r3);
        const __m128i f01 = _mm_unpacklo_epi32(a, b), f23 = _mm_unpackhi_epi32(a, b);
        return sum4(lowWords(f01), highWords(f01), lowWords(f23), highWords(f23), w);
    }
    TONAVOQ_ALWAYS_INLINE void next4(__m128& left, __m128& right) {
        if (Channels == 1) {
            left = right = next4();
            return;
        }
        const int16_t* y[4];
        __m128 w[4];
        advance4(y, w);
        // Each load holds the L R pairs of frames -1..2: a 4 x 4 turn of
        // 32-bit pairs gives pair j of output frames 0-3.
        __m128 p0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y[0])));
        __m128 p1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y[1])));
        __m128 p2 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y[2])));
        __m128 p3 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y[3])));
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
        const __m128i q[4] = {_mm_castps_si128(p0), _mm_castps_si128(p1), _mm_castps_si128(p2), _mm_castps_si128(p3)};
        __m128 l[4], r[4];
        for (int j = 0; j < 4; ++j) {
            l[j] = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(q[j], 16), 16));
            r[j] = _mm_cvtepi32_ps(_mm_srai_epi32(q[j], 16));
        }
        left = sum4(l[0], l[1], l[2], l[3], w);
        right = sum4(r[0], r[1], r[2], r[3], w);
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
    const CSvfBlock4* block;  // the filter's four-frame weights while the cutoff holds
};

// The filter and gain of one step. Shared: a mono input whose two filters
// hold the same state runs one filter for both sides (bit for bit what two
// would give). While the cutoff holds, four frames at a time go through the
// filter and on through the gains into the mix; a ramped cutoff runs the
// filter sample by sample into a chunk of taps, then the gains go four at
// a time.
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
        const float fc = static_cast<float>(c0);
        const float gainL = c.gainL + c.slopeL * fc, gainR = c.gainR + c.slopeR * fc;
        float* outL = c.outL + c0;
        float* outR = c.outR + c0;
        CGainRun gl(gainL, c.slopeL, meterL), gr(gainR, c.slopeR, meterR);
        // Four frames at a time through the filter and the gains while the
        // filter's coefficients hold, the rest frame by frame.
        int i = 0;
        if (!Ramp) {
            const CSvfBlock4& block = *c.block;
            CSvfRun4<Tap> runL(l), runR(r);
            for (; i + 4 <= m; i += 4) {
                if (Shared) {
                    const __m128 tap = runL.step(in.next4(), block);
                    gl.add4<false>(tap, outL + i);
                    gr.add4<false>(tap, outR + i);
                } else {
                    __m128 a, b;
                    in.next4(a, b);
                    gl.add4<false>(runL.step(a, block), outL + i);
                    gr.add4<false>(runR.step(b, block), outR + i);
                }
            }
            runL.end(l, block);
            if (!Shared) runR.end(r, block);
        }
        const int first = i;
        for (; i < m; ++i) {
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
        if (Ramp) {
            addGained<false>(tapL, m, gainL, c.slopeL, outL, meterL);
            addGained<false>(Shared ? tapL : tapR, m, gainR, c.slopeR, outR, meterR);
        } else {
            meterL = gl.finish<false>(tapL, first, m, gainL, c.slopeL, outL);
            meterR = gr.finish<false>(Shared ? tapL : tapR, first, m, gainR, c.slopeR, outR);
        }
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
    // The filter's four-frame weights, made again when a step's held
    // coefficients differ from the last step's.
    CSvfBlock4 block4;
    float block4Cutoff = -1.0f, block4Damp = -1.0f;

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
            st.block = nullptr;
            if (sCut == 0.0f) {
                if (v->cutoff != block4Cutoff || damp != block4Damp) {
                    block4.set(CSvfCoefficients(v->cutoff, damp));
                    block4Cutoff = v->cutoff, block4Damp = damp;
                }
                st.block = &block4;
            }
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
