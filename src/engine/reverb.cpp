#include "reverb.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>
#include <emmintrin.h>

#include "dsp_math.h"

namespace {
constexpr int kLineLengths[CReverb::kLines] = {601, 691, 773, 839, 919, 997, 1061, 1093, 1129, 1151, 1171, 1187};
constexpr int kPreDelaySamples = 48000;
constexpr int kMaxPreDelayMs = 250;
constexpr int kMinSizeMs = 1000;
constexpr double kLfoHz = 2.0;
constexpr float kOutScale = 0.167f;
// High-frequency reverberation time relative to the size.
constexpr double kHighRatio = 0.41666666;
constexpr double kSleepSeconds = 2.0;  // the same sleep time as the plug-in host's

// The modulated lines' read offsets (bias + depth x sine) at a phase.
inline float modOffset(const CModDelayLine& l, double phase) {
    const float s = l.lfo[static_cast<int>(phase * CModDelayLine::kLfoSize) & (CModDelayLine::kLfoSize - 1)];
    return static_cast<float>(l.depth) * s + static_cast<float>(CModDelayLine::kOffsetBias);
}

// Up to four modulated lines read side by side, one per vector lane (K of
// them used). The 2 Hz sweep moves the read point by under a thousandth of
// a sample per sample, so over a sub-block it is the straight line between
// the offsets at its ends (a few thousandths of a sample from the sine).
// Each lane's first-order allpass interpolation is a serial chain; the
// lanes run in parallel. Each line's stretch of the ring that the
// sub-block can reach is read in place, or copied out where the ring wraps
// within it, so that the reads need no wrapping. The offsets' whole parts
// seldom change (at 44.1 kHz at most once a sub-block): the lanes' read
// pointers are set anew only when one does.
template <int K>
struct ModLanes {
    static constexpr int kReach = 2 * CModDelayLine::kOffsetBias;  // the offset's range, and one neighbour
    static constexpr int kStretch = CReverbLines::kSubBlock + kReach;
    CModDelayLine* lines[K];
    const float* stretch[4];
    const float* at[4];  // stretch + the whole part of the offset
    __m128 off0, slope, last;
    __m128i whole;

    // scratch: room for K stretches. Unused lanes stay at zero.
    ModLanes(CModDelayLine* const* group, int n, float* scratch) {
        alignas(16) float o[4] = {}, d[4] = {}, l[4] = {};
        for (int i = 0; i < 4; ++i) {
            stretch[i] = at[i] = scratch;
            if (i >= K) continue;
            CModDelayLine* m = group[i];
            lines[i] = m;
            // From offset 0 on: the ring kOffsetBias behind the read position.
            int from = m->readPos - CModDelayLine::kOffsetBias;
            if (from < 0) from += m->length;
            const float* b = m->buffer.data();
            if (from + n + kReach <= m->length) {
                stretch[i] = b + from;
            } else {
                float* s = scratch + i * kStretch;
                const int first = m->length - from;
                std::copy(b + from, b + from + first, s);
                std::copy(b, b + (n + kReach - first), s + first);
                stretch[i] = s;
            }
            double end = m->lfoPhase + m->lfoIncrement * n;
            end -= static_cast<int>(end);  // positive: truncation floors
            // The sine entry the next sub-block ends on lies kilobytes past
            // this one's, seldom in cache: fetched while this one runs.
            const double next = end + m->lfoIncrement * CReverbLines::kSubBlock;
            const int e = static_cast<int>(next * CModDelayLine::kLfoSize) & (CModDelayLine::kLfoSize - 1);
            _mm_prefetch(reinterpret_cast<const char*>(m->lfo + e), _MM_HINT_T0);
            o[i] = modOffset(*m, m->lfoPhase);
            d[i] = (modOffset(*m, end) - o[i]) / static_cast<float>(n);
            l[i] = m->lastOut;
        }
        off0 = _mm_load_ps(o);
        slope = _mm_load_ps(d);
        last = _mm_load_ps(l);
        whole = _mm_set1_epi32(-1);  // matches no offset: the pointers are set at the first step
    }

    // Sample t of the sub-block; tf is t as floats.
    inline __m128 step(int t, __m128 tf) {
        const __m128 off = _mm_add_ps(off0, _mm_mul_ps(slope, tf));
        const __m128i w = _mm_cvttps_epi32(off);  // offsets are positive: truncation floors
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, whole)) != 0xFFFF) moveTo(w);
        const __m128 frac = _mm_sub_ps(off, _mm_cvtepi32_ps(w));
        // Each lane's sample and the next in one load.
        const __m128 ab = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at[0] + t)),
                                       reinterpret_cast<const __m64*>(at[1] + t));
        const __m128 cd = K > 2 ? _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at[2] + t)),
                                               reinterpret_cast<const __m64*>(at[3] + t))
                                : _mm_setzero_ps();
        const __m128 x0 = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 x1 = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1));
        last = _mm_add_ps(x0, _mm_mul_ps(frac, _mm_sub_ps(x1, last)));
        return last;
    }
    void moveTo(__m128i w) {
        alignas(16) int32_t a[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(a), w);
        for (int i = 0; i < K; ++i) at[i] = stretch[i] + a[i];
        whole = w;
    }
    void store(int n) {
        alignas(16) float l[4];
        _mm_store_ps(l, last);
        for (int i = 0; i < K; ++i) {
            CModDelayLine* m = lines[i];
            m->lastOut = l[i];
            m->readPos += n;
            if (m->readPos >= m->length) m->readPos -= m->length;
            double end = m->lfoPhase + m->lfoIncrement * n;
            m->lfoPhase = end - static_cast<int>(end);
        }
    }
};

}


CReverbLines::CReverbLines(const int32_t* delays, double lfoIncrement)
    : preDelayLine(kPreDelaySamples), work((2 * kLines + 4) * kSubBlock + kModLines * ModLanes<4>::kStretch, 0.0f) {
    for (int i = 0; i < kModLines; ++i) modLines[i] = new CModDelayLine(delays[i], i * 45.0 / 360.0, lfoIncrement);
    for (int i = kModLines; i < kLines; ++i) lines[i - kModLines] = new CDelayLine(delays[i]);
}

CReverbLines::~CReverbLines() {
    for (CModDelayLine* l : modLines) delete l;
    for (CDelayLine* l : lines) delete l;
}

CReverb::CReverb(bool linesNow)
    : state(Asleep), silentFrames(0), size(4000), preDelay(20), lfoIncrement(kLfoHz / sampleRate) {
    name = "Reverb";
    dry = 1.0f;
    wet = 0.2f;
    for (int i = 0; i < kLines; ++i) {
        delays[i] = kLineLengths[i];
        signL[i] = (i % 2 == 0) ? 1.0f : -1.0f;
        signR[i] = (i % 4 < 2) ? 1.0f : -1.0f;
    }
    if (linesNow) allocateLines();
    setSize(4000);
}

CReverb::~CReverb() { delete net.load(); }

void CReverb::allocateLines() {
    if (net.load(std::memory_order_acquire)) return;
    // Built whole before the audio thread can see it.
    net.store(new CReverbLines(delays, lfoIncrement), std::memory_order_release);
}

void CReverb::setPreDelay(int ms) { preDelay = ms < 0 ? 0 : (ms > kMaxPreDelayMs ? kMaxPreDelayMs : ms); }

void CReverb::setSize(int ms) {
    size = ms < kMinSizeMs ? kMinSizeMs : ms;
    computeDecay();
}

void CReverb::setSizeTruncated(int ms) { setSize(ms / 1000 * 1000); }

// A rate change keeps the reverberation time, which the size gives in
// milliseconds; the lines and their sweep stay as they are in samples.
void CReverb::setSampleRate(float rate) {
    sampleRate = rate;
    computeDecay();
}

void CReverb::computeDecay() {
    const double T = size * 0.001;
    const double K = 1.0 - 1.0 / (kHighRatio * kHighRatio);
    for (int i = 0; i < kLines; ++i) {
        // The gain that decays 60 dB in T seconds over this line's length.
        const double g = std::pow(10.0, -3.0 * delays[i] / (T * sampleRate));
        const double c = std::log(g) * K * 0.25;
        decay[i].b0 = static_cast<float>(g * (1.0 - c));
        decay[i].a = static_cast<float>(-c);
    }
}

void CReverb::requestSize(int ms) {
    size = ms < kMinSizeMs ? kMinSizeMs : ms;
    pendingDecay.store(1);
}

// Switched off, the lines are emptied by the audio thread on its next call
// (the first after switching on again), never under a running process.
void CReverb::setEnabled(int on) {
    if (on) allocateLines();
    if (!on) pendingClear.store(1);
    std::atomic_thread_fence(std::memory_order_release);
    enabled = on;
}

void CReverb::clear() {
    if (CReverbLines* l = net.load(std::memory_order_acquire)) {
        for (CModDelayLine* m : l->modLines) m->clearModulated();
        for (CDelayLine* d : l->lines) d->clear();
        l->preDelayLine.clear();
    }
    for (CDecayFilter& d : decay) d.clear();
}

void CReverb::process(float* inL, float* inR, float* outL, float* outR, int n) {
    if (pendingClear.exchange(0)) clear();
    if (pendingDecay.exchange(0)) computeDecay();
    // Never switched on: no network yet, nothing to add.
    CReverbLines* net_ = net.load(std::memory_order_acquire);
    if (!net_) return;
    if (state == Asleep) {
        float energy = 0.0f;
        for (int i = 0; i < n; ++i) energy += inL[i] * inL[i] + inR[i] * inR[i];
        if (!(energy > kDenormalLimit)) return;
        state = Running;
        silentFrames = 0;
    }
    int p = static_cast<int>(preDelay * sampleRate * 0.001f);
    if (p < 0) p = 0;
    if (p > kPreDelaySamples) p = kPreDelaySamples;

    float energy = 0.0f;
    for (int done = 0; done < n;) {
        const int len = n - done < kSubBlock ? n - done : kSubBlock;
        energy += processSubBlock(*net_, inL + done, inR + done, outL + done, outR + done, len, p);
        done += len;
    }
    for (CModDelayLine* l : net_->modLines) l->lastOut = flushTiny(l->lastOut);

    if (energy < kDenormalLimit) {
        silentFrames += n;
        if (silentFrames >= static_cast<int32_t>(kSleepSeconds * sampleRate)) state = Asleep;
    }
}

// Every line is longer than a sub-block (the shortest reads 594 samples
// back), so a sub-block reads only samples written before it: all reads
// first, then the decay filters sample by sample (the one recurrence), then
// the mix and the outputs four samples at a time, which write the lines'
// inputs. The rings are read and written in place wherever a sub-block's
// run of them does not wrap (most sub-blocks), else through copies.
float CReverb::processSubBlock(CReverbLines& l, const float* inL, const float* inR, float* outL, float* outR, int n,
                              int p) {
    constexpr int W = kLines;
    constexpr int kFixed = kLines - kModLines;
    static_assert(kModLines == 6 && W == 12, "the lines are read six modulated, six fixed");
    static_assert(kSubBlock % 4 == 0, "sub-blocks are whole vectors");
    CModDelayLine* const* modLines = l.modLines;
    CDelayLine* const* lines = l.lines;
    const int n4 = (n + 3) & ~3;
    float* v = l.work.data();                    // [t][12] line outputs, then decayed
    float* y = v + W * kSubBlock;                // fixed lines whose rings wrap; later [j][n4] line inputs likewise
    float* x = y + W * kSubBlock;                // mono input
    float* w = x + kSubBlock;                    // pre-delayed input
    float* accL = w + kSubBlock;                 // the wet sums of a last partial vector
    float* accR = accL + kSubBlock;
    // The fixed lines turned into the rows four samples at a time (the
    // rows past n are read too: runs in place reach n4).
    const float* f[kFixed];
    for (int k = 0; k < kFixed; ++k) f[k] = lines[k]->readRun(n, n4, y + k * kSubBlock);
    for (int t = 0; t < n4; t += 4) {
        const __m128 l6 = _mm_loadu_ps(f[0] + t), l7 = _mm_loadu_ps(f[1] + t);
        const __m128 lo = _mm_unpacklo_ps(l6, l7), hi = _mm_unpackhi_ps(l6, l7);
        float* row = v + t * W;
        _mm_storel_pi(reinterpret_cast<__m64*>(row + 6), lo);
        _mm_storeh_pi(reinterpret_cast<__m64*>(row + W + 6), lo);
        _mm_storel_pi(reinterpret_cast<__m64*>(row + 2 * W + 6), hi);
        _mm_storeh_pi(reinterpret_cast<__m64*>(row + 3 * W + 6), hi);
        __m128 r0 = _mm_loadu_ps(f[2] + t), r1 = _mm_loadu_ps(f[3] + t);
        __m128 r2 = _mm_loadu_ps(f[4] + t), r3 = _mm_loadu_ps(f[5] + t);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(row + 8, r0);
        _mm_storeu_ps(row + W + 8, r1);
        _mm_storeu_ps(row + 2 * W + 8, r2);
        _mm_storeu_ps(row + 3 * W + 8, r3);
    }

    // Lines 0-3 modulated, 4-5 modulated and 6-7 fixed, 8-11 fixed. The
    // modulated reads and the decay filters are two independent chains
    // from sample to sample: one loop lets them overlap.
    __m128 b0[3], a[3], st[3];
    for (int q = 0; q < 3; ++q) {
        const int j = 4 * q;
        b0[q] = _mm_setr_ps(decay[j].b0, decay[j + 1].b0, decay[j + 2].b0, decay[j + 3].b0);
        a[q] = _mm_setr_ps(decay[j].a, decay[j + 1].a, decay[j + 2].a, decay[j + 3].a);
        st[q] = _mm_setr_ps(decay[j].state, decay[j + 1].state, decay[j + 2].state, decay[j + 3].state);
    }
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 tiny = _mm_set1_ps(kDenormalLimit);
    {
        float* stretches = accR + kSubBlock;
        ModLanes<4> ma(modLines, n, stretches);
        ModLanes<2> mb(modLines + 4, n, stretches + 4 * ModLanes<4>::kStretch);
        // Named registers, not arrays: the state must not pass through memory.
        const __m128 b00 = b0[0], b01 = b0[1], b02 = b0[2], a0 = a[0], a1 = a[1], a2 = a[2];
        __m128 st0 = st[0], st1 = st[1], st2 = st[2];
        auto decayStep = [&](__m128 in, __m128 c, __m128 d, __m128& state, float* to) {
            __m128 yq = _mm_sub_ps(_mm_mul_ps(c, in), _mm_mul_ps(d, state));
            // Values this small become exact zeros (NaN is kept).
            yq = _mm_and_ps(yq, _mm_cmpnlt_ps(_mm_and_ps(yq, absMask), tiny));
            state = yq;
            _mm_storeu_ps(to, yq);
        };
        __m128 tf = _mm_setzero_ps();
        for (int t = 0; t < n; ++t) {
            float* row = v + t * W;
            const __m128 in1 = _mm_movelh_ps(mb.step(t, tf), _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(row + 6)));
            const __m128 in2 = _mm_loadu_ps(row + 8);
            decayStep(ma.step(t, tf), b00, a0, st0, row);
            tf = _mm_add_ps(tf, _mm_set1_ps(1.0f));
            decayStep(in1, b01, a1, st1, row + 4);
            decayStep(in2, b02, a2, st2, row + 8);
        }
        ma.store(n);
        mb.store(n);
        st[0] = st0, st[1] = st1, st[2] = st2;
    }
    for (int q = 0; q < 3; ++q) {
        alignas(16) float s[4];
        _mm_store_ps(s, st[q]);
        for (int k = 0; k < 4; ++k) decay[4 * q + k].state = s[k];
    }
    for (int t = n; t < n4; ++t)
        for (int j = 0; j < W; ++j) v[t * W + j] = 0.0f;

    // The pre-delay: samples from earlier blocks are read before this block's
    // writes, which may land where they were (the ring is barely longer than
    // the longest delay).
    // Where they lie apart on the ring (a pre-delay of a sub-block or more,
    // and not all of the ring) both stay in place unless they wrap.
    CDelayLine& pd = l.preDelayLine;
    const bool apart = n == n4 && p >= n && p <= pd.length - n;
    float* const xRun = apart ? pd.writeRun(n) : nullptr;
    float* const xp = xRun ? xRun : x;
    for (int t = 0; t < n; ++t) xp[t] = (inL[t] + inR[t]) * 0.5f;
    for (int t = n; t < n4; ++t) x[t] = 0.0f;
    const float* wp = w;
    if (apart) {
        if (const float* run = pd.backRun(p, n))
            wp = run;
        else
            pd.readBack(w, p, n);
        if (xRun)
            pd.skipWrite(n);
        else
            pd.writeBlock(x, n, 1);
    } else {
        const int early = p < n ? p : n;
        if (early > 0) pd.readBack(w, p, early);
        pd.writeBlock(x, n, 1);
        for (int t = early; t < n; ++t) w[t] = x[t - p];
        for (int t = n; t < n4; ++t) w[t] = 0.0f;
    }

    // Each line's inputs go straight into its ring where the sub-block's
    // run of it does not wrap (and is whole vectors), else into y.
    CDelayLine* all[W];
    float* to[W];
    for (int j = 0; j < W; ++j) {
        all[j] = j < kModLines ? static_cast<CDelayLine*>(modLines[j]) : lines[j - kModLines];
        float* run = n == n4 ? all[j]->writeRun(n) : nullptr;
        to[j] = run ? run : y + j * n4;
    }

    // The sums over the lines in the order the lanes of a sample-wise
    // vector add them: ((y0 + y4) + y8 + (y1 + y5) + y9) + (... + y10 + ... + y11).
    __m128 sL[W], sR[W];
    for (int j = 0; j < W; ++j) {
        sL[j] = _mm_set1_ps(signL[j]);
        sR[j] = _mm_set1_ps(signR[j]);
    }
    const float wetScale = kOutScale * wet;
    const float dryScale = dry;
    const __m128 ws = _mm_set1_ps(wetScale), ds = _mm_set1_ps(dryScale);
    __m128 energy4 = _mm_setzero_ps();
    for (int t = 0; t < n4; t += 4) {
        // Four rows turned into each line's four samples.
        __m128 yj[W];
#pragma GCC unroll 3
        for (int q = 0; q < 3; ++q) {
            const float* row = v + t * W + 4 * q;
            __m128 r0 = _mm_loadu_ps(row), r1 = _mm_loadu_ps(row + W);
            __m128 r2 = _mm_loadu_ps(row + 2 * W), r3 = _mm_loadu_ps(row + 3 * W);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            yj[4 * q] = r0, yj[4 * q + 1] = r1, yj[4 * q + 2] = r2, yj[4 * q + 3] = r3;
        }
        __m128 sum[4], dotL[4], dotR[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            sum[k] = _mm_add_ps(_mm_add_ps(yj[k], yj[k + 4]), yj[k + 8]);
            dotL[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(sL[k], yj[k]), _mm_mul_ps(sL[k + 4], yj[k + 4])),
                                 _mm_mul_ps(sL[k + 8], yj[k + 8]));
            dotR[k] = _mm_add_ps(_mm_add_ps(_mm_mul_ps(sR[k], yj[k]), _mm_mul_ps(sR[k + 4], yj[k + 4])),
                                 _mm_mul_ps(sR[k + 8], yj[k + 8]));
        }
        const __m128 total = _mm_add_ps(_mm_add_ps(sum[0], sum[1]), _mm_add_ps(sum[2], sum[3]));
        const __m128 totalL = _mm_add_ps(_mm_add_ps(dotL[0], dotL[1]), _mm_add_ps(dotL[2], dotL[3]));
        const __m128 totalR = _mm_add_ps(_mm_add_ps(dotR[0], dotR[1]), _mm_add_ps(dotR[2], dotR[3]));
        // Householder mix with a rotation: line j hears line j + 1.
        const __m128 base = _mm_sub_ps(_mm_loadu_ps(wp + t), _mm_mul_ps(total, _mm_set1_ps(1.0f / 6.0f)));
#pragma GCC unroll 12
        for (int j = 0; j < W; ++j) _mm_storeu_ps(to[j] + t, _mm_add_ps(base, yj[(j + 1) % W]));
        const __m128 xt = _mm_loadu_ps(xp + t);
        const __m128 aL = _mm_add_ps(xt, totalL), aR = _mm_add_ps(xt, totalR);
        energy4 = _mm_add_ps(energy4, _mm_add_ps(_mm_mul_ps(aL, aL), _mm_mul_ps(aR, aR)));
        if (t + 4 <= n) {
            _mm_storeu_ps(outL + t, _mm_add_ps(_mm_loadu_ps(outL + t), _mm_add_ps(_mm_mul_ps(ws, aL),
                                                                                  _mm_mul_ps(_mm_loadu_ps(inL + t), ds))));
            _mm_storeu_ps(outR + t, _mm_add_ps(_mm_loadu_ps(outR + t), _mm_add_ps(_mm_mul_ps(ws, aR),
                                                                                  _mm_mul_ps(_mm_loadu_ps(inR + t), ds))));
        } else {
            _mm_storeu_ps(accL + t, aL);
            _mm_storeu_ps(accR + t, aR);
        }
    }
    for (int t = n & ~3; t < n; ++t) {
        outL[t] += wetScale * accL[t] + inL[t] * dryScale;
        outR[t] += wetScale * accR[t] + inR[t] * dryScale;
    }

    for (int j = 0; j < W; ++j) {
        if (to[j] == y + j * n4)
            all[j]->writeBlock(to[j], n, 1);
        else
            all[j]->skipWrite(n);
    }
    alignas(16) float e[4];
    _mm_store_ps(e, energy4);
    return (e[0] + e[1]) + (e[2] + e[3]);
}
