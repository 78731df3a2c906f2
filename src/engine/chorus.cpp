#include "chorus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "dsp_math.h"

namespace {
constexpr int kLineMask = CChorus::kLineSize - 1;

// The line read D + 1 - dep x lfo samples behind pos, linearly interpolated.
inline float chorusTap(const float* buf, int pos, double lfo, double D, double dep) {
    const double p = pos - D - 1.0 + dep * lfo;
    // Floor, not truncation: a read point behind the line's start still
    // interpolates between its own two neighbours.
    // p lies within a line's length either side of zero: int32 holds it.
    const double fk = fastFloor(p);
    const int k = truncToInt32(fk) & kLineMask;
    const float f = static_cast<float>(p - fk);
    const float a = buf[k];
    return a + f * (buf[(k + 1) & kLineMask] - a);
}

inline double clampSpan(double v, double lo, double hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }
}

CChorus::CChorus()
    : lfoPhase(0.0), posL(0), posR(0), bufferL(nullptr), bufferR(nullptr), frequency(3.0f), delay(20.0f),
      depth(0.1f), phase(90.0f), feedback(0.0f), sync(0), shape(0.0f), syncMul(1), syncDiv(1) {
    name = "Chorus";
    dry = 0.5f;
    wet = 0.5f;
}

CChorus::~CChorus() { freeStereo(bufferL, bufferR); }

void CChorus::setEnabled(int on) {
    if (on && !bufferL) allocStereo(bufferL, bufferR, kLineSize + 1);
    enabled = on;
}

void CChorus::reset() {
    if (bufferL) std::fill(bufferL, bufferL + kLineSize + 1, 0.0f);
    if (bufferR) std::fill(bufferR, bufferR + kLineSize + 1, 0.0f);
}

namespace {

// Both sides at once, left in lane 0 and right in lane 1, with the scalar
// tap's operations in the same order: the same samples bit for bit. Only for
// LFO positions and read points that int32 holds, so that truncation gives
// the table index and floor stays exact.
void chorusPair(const float* inL, const float* inR, float* outL, float* outR, int n, float* bl, float* br,
                int& pl, int& pr, double& lp, double step, double offset, double D, double dep, const float* table,
                float fb, float dr, float wt) {
    const __m128d lfoOffset = _mm_set_pd(offset, 0.0), stepV = _mm_set1_pd(step);
    const __m128d Dv = _mm_set1_pd(D), depV = _mm_set1_pd(dep), oneD = _mm_set1_pd(1.0);
    const __m128i lineMask = _mm_set1_epi32(kLineMask), tableMask = _mm_set1_epi32(kDspTableMask);
    const __m128i oneI = _mm_set1_epi32(1);
    const __m128 fbV = _mm_set1_ps(fb), drV = _mm_set1_ps(dr), wtV = _mm_set1_ps(wt);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
    __m128d lpV = _mm_set1_pd(lp);
    __m128i pos = _mm_set_epi32(0, 0, pr, pl);
    for (int i = 0; i < n; ++i) {
        const __m128i idx = _mm_and_si128(_mm_cvttpd_epi32(_mm_add_pd(lpV, lfoOffset)), tableMask);
        const __m128 lfoF = _mm_unpacklo_ps(_mm_load_ss(table + _mm_cvtsi128_si32(idx)),
                                            _mm_load_ss(table + _mm_cvtsi128_si32(_mm_srli_si128(idx, 4))));
        const __m128d p = _mm_add_pd(_mm_sub_pd(_mm_sub_pd(_mm_cvtepi32_pd(pos), Dv), oneD),
                                     _mm_mul_pd(depV, _mm_cvtps_pd(lfoF)));
        // Floor: truncation, one lower where that went up (negative p).
        const __m128i t = _mm_cvttpd_epi32(p);
        const __m128d tD = _mm_cvtepi32_pd(t);
        const __m128d up = _mm_cmpgt_pd(tD, p);
        const __m128d fk = _mm_sub_pd(tD, _mm_and_pd(up, oneD));
        const __m128i k = _mm_and_si128(_mm_add_epi32(t, _mm_shuffle_epi32(_mm_castpd_si128(up), _MM_SHUFFLE(3, 3, 2, 0))),
                                        lineMask);
        const __m128i k1 = _mm_and_si128(_mm_add_epi32(k, oneI), lineMask);
        const __m128 f = _mm_cvtpd_ps(_mm_sub_pd(p, fk));
        const int kl = _mm_cvtsi128_si32(k), kr = _mm_cvtsi128_si32(_mm_srli_si128(k, 4));
        const int kl1 = _mm_cvtsi128_si32(k1), kr1 = _mm_cvtsi128_si32(_mm_srli_si128(k1, 4));
        const __m128 a = _mm_unpacklo_ps(_mm_load_ss(bl + kl), _mm_load_ss(br + kr));
        const __m128 b = _mm_unpacklo_ps(_mm_load_ss(bl + kl1), _mm_load_ss(br + kr1));
        const __m128 v = _mm_add_ps(a, _mm_mul_ps(f, _mm_sub_ps(b, a)));
        const __m128 in = _mm_unpacklo_ps(_mm_load_ss(inL + i), _mm_load_ss(inR + i));
        const __m128 w = _mm_add_ps(_mm_mul_ps(fbV, v), in);
        const __m128 kept = _mm_and_ps(w, _mm_cmpnlt_ps(_mm_and_ps(w, absMask), tiny));
        const int wl = _mm_cvtsi128_si32(pos), wr = _mm_cvtsi128_si32(_mm_srli_si128(pos, 4));
        _mm_store_ss(bl + wl, kept);
        _mm_store_ss(br + wr, _mm_shuffle_ps(kept, kept, _MM_SHUFFLE(1, 1, 1, 1)));
        if (wl == 0) bl[CChorus::kLineSize] = bl[0];
        if (wr == 0) br[CChorus::kLineSize] = br[0];
        const __m128 out = _mm_add_ps(_mm_mul_ps(wtV, v), _mm_mul_ps(drV, in));
        _mm_store_ss(outL + i, out);
        _mm_store_ss(outR + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
        pos = _mm_and_si128(_mm_add_epi32(pos, oneI), lineMask);
        lpV = _mm_add_pd(lpV, stepV);
    }
    pl = _mm_cvtsi128_si32(pos);
    pr = _mm_cvtsi128_si32(_mm_srli_si128(pos, 4));
    lp = _mm_cvtsd_f64(lpV);
}

// One side over n samples (a multiple of 4) that read no sample written
// among them, four samples at a time: the pair loop's operations on the
// same values, so the same samples bit for bit. lps: the LFO position of
// each sample.
void chorusRun(const float* in, float* out, int n, float* buf, int pos, const double* lps, double lfoOffset,
               double D, double dep, const float* table, float fb, float dr, float wt) {
    const __m128d offV = _mm_set1_pd(lfoOffset), Dv = _mm_set1_pd(D), depV = _mm_set1_pd(dep), oneD = _mm_set1_pd(1.0);
    const __m128i lineMask = _mm_set1_epi32(kLineMask), tableMask = _mm_set1_epi32(kDspTableMask);
    const __m128 fbV = _mm_set1_ps(fb), drV = _mm_set1_ps(dr), wtV = _mm_set1_ps(wt);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
    // Floor of two read points: truncation, one lower where that went up.
    auto floorPair = [&](__m128d p, __m128d& fk) {
        const __m128i t = _mm_cvttpd_epi32(p);
        const __m128d tD = _mm_cvtepi32_pd(t);
        const __m128d up = _mm_cmpgt_pd(tD, p);
        fk = _mm_sub_pd(tD, _mm_and_pd(up, oneD));
        return _mm_add_epi32(t, _mm_shuffle_epi32(_mm_castpd_si128(up), _MM_SHUFFLE(3, 3, 2, 0)));
    };
    __m128i posV = _mm_and_si128(_mm_add_epi32(_mm_set1_epi32(pos), _mm_setr_epi32(0, 1, 2, 3)), lineMask);
    for (int i = 0; i < n; i += 4) {
        const __m128i idx = _mm_and_si128(_mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(_mm_loadu_pd(lps + i), offV)),
                                                             _mm_cvttpd_epi32(_mm_add_pd(_mm_loadu_pd(lps + i + 2), offV))),
                                          tableMask);
        alignas(16) int32_t ti[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ti), idx);
        const __m128 lfoF = _mm_setr_ps(table[ti[0]], table[ti[1]], table[ti[2]], table[ti[3]]);
        const __m128d p01 = _mm_add_pd(_mm_sub_pd(_mm_sub_pd(_mm_cvtepi32_pd(posV), Dv), oneD), _mm_mul_pd(depV, _mm_cvtps_pd(lfoF)));
        const __m128d p23 = _mm_add_pd(_mm_sub_pd(_mm_sub_pd(_mm_cvtepi32_pd(_mm_srli_si128(posV, 8)), Dv), oneD),
                                       _mm_mul_pd(depV, _mm_cvtps_pd(_mm_movehl_ps(lfoF, lfoF))));
        __m128d fk01, fk23;
        const __m128i k01 = floorPair(p01, fk01), k23 = floorPair(p23, fk23);
        const __m128i k = _mm_and_si128(_mm_unpacklo_epi64(k01, k23), lineMask);
        const __m128 f = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(p01, fk01)), _mm_cvtpd_ps(_mm_sub_pd(p23, fk23)));
        alignas(16) int32_t ka[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ka), k);
        // Each read point's two neighbours in one load (the mirrored end
        // makes the last one's next the first).
        const __m128 ab = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(buf + ka[0])),
                                       reinterpret_cast<const __m64*>(buf + ka[1]));
        const __m128 cd = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(buf + ka[2])),
                                       reinterpret_cast<const __m64*>(buf + ka[3]));
        const __m128 a = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 b = _mm_shuffle_ps(ab, cd, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 v = _mm_add_ps(a, _mm_mul_ps(f, _mm_sub_ps(b, a)));
        const __m128 x = _mm_loadu_ps(in + i);
        const __m128 w = _mm_add_ps(_mm_mul_ps(fbV, v), x);
        const __m128 kept = _mm_and_ps(w, _mm_cmpnlt_ps(_mm_and_ps(w, absMask), tiny));
        const int at = _mm_cvtsi128_si32(posV);
        if (at + 4 <= CChorus::kLineSize) {
            _mm_storeu_ps(buf + at, kept);
            if (at == 0) buf[CChorus::kLineSize] = buf[0];
        } else {
            alignas(16) float k4[4];
            _mm_store_ps(k4, kept);
            for (int j = 0; j < 4; ++j) buf[(at + j) & kLineMask] = k4[j];
            buf[CChorus::kLineSize] = buf[0];
        }
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_mul_ps(wtV, v), _mm_mul_ps(drV, x)));
        posV = _mm_and_si128(_mm_add_epi32(posV, _mm_set1_epi32(4)), lineMask);
    }
}

}  // namespace

void CChorus::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const float dr = dry, wt = wet;
    if (!bufferL || !bufferR) {
        // Never switched on: no lines yet, so the effect part is silent.
        for (int i = 0; i < n; ++i) {
            outL[i] = dr * inL[i];
            outR[i] = dr * inR[i];
        }
        return;
    }
    const float* table = shape == 1.0f ? dspTriangleTable() : dspSineTable();
    const double step = lfoTableStep(sync, syncMul, syncDiv, tempo, frequency, sampleRate);
    // The line holds 65,536 samples: longer delays or swings cannot be read.
    const double span = kLineSize - 2;
    const double D = clampSpan(double(delay) * sampleRate * 0.001, 0.0, span);
    const double offset = wrapPhase(double(phase) * kDspTableSize / 360.0, kDspTableSize);
    const double dep = clampSpan(double(depth) * D, -span, span);
    const float fb = feedback;
    double lp = wrapPhase(lfoPhase, kDspTableSize);
    int pl = posL & kLineMask, pr = posR & kLineMask;
    float* bl = bufferL;
    float* br = bufferR;
    // The paired loop when every LFO position of the block stays inside
    // int32 (always, short of absurd rates); the read points lie within two
    // lines' length of zero.
    if (step >= 0.0 && lp + offset + step * n < 1073741824.0) {
        // Stretches that read only samples written before them (reads lie
        // more than D - |dep| behind and less than a line's length) go four
        // samples at a time; the rest sample by sample.
        constexpr int kStretch = 256;
        const double swing = absDouble(dep);
        const double reach = D - swing - 1.0;
        const int safe = D + swing + 2.0 + kStretch < kLineSize && reach > 0.0
                             ? static_cast<int>(std::min(reach, double(kStretch))) & ~3
                             : 0;
        int done = 0;
        if (safe >= 4) {
            double lps[kStretch];
            while (n - done >= 4) {
                const int len = std::min(safe, (n - done) & ~3);
                for (int i = 0; i < len; ++i) {
                    lps[i] = lp;
                    lp += step;
                }
                chorusRun(inL + done, outL + done, len, bl, pl, lps, 0.0, D, dep, table, fb, dr, wt);
                chorusRun(inR + done, outR + done, len, br, pr, lps, offset, D, dep, table, fb, dr, wt);
                pl = (pl + len) & kLineMask;
                pr = (pr + len) & kLineMask;
                done += len;
            }
        }
        if (done < n)
            chorusPair(inL + done, inR + done, outL + done, outR + done, n - done, bl, br, pl, pr, lp, step, offset, D,
                       dep, table, fb, dr, wt);
        posL = pl;
        posR = pr;
        lfoPhase = wrapPhase(lp, kDspTableSize);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const float l = inL[i], r = inR[i];
        const float vl = chorusTap(bl, pl, table[wrapIndex(lp, kDspTableMask)], D, dep);
        const float vr = chorusTap(br, pr, table[wrapIndex(lp + offset, kDspTableMask)], D, dep);
        bl[pl] = flushTiny(fb * vl + l);
        br[pr] = flushTiny(fb * vr + r);
        if (pl == 0) bl[kLineSize] = bl[0];
        if (pr == 0) br[kLineSize] = br[0];
        outL[i] = wt * vl + dr * l;
        outR[i] = wt * vr + dr * r;
        pl = (pl + 1) & kLineMask;
        pr = (pr + 1) & kLineMask;
        lp += step;
    }
    posL = pl;
    posR = pr;
    lfoPhase = wrapPhase(lp, kDspTableSize);
}
