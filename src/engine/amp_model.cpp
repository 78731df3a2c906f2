#include "amp_model.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <initializer_list>
#include <new>

#include "dsp_math.h"
#include "eq_band.h"
#include "halfband_oversampler.h"

namespace {

enum Role { Drive, Bass, Mid, Treble, Presence, TopCut, Volume, RoleCount };

constexpr int kMaxParams = 6;
constexpr int kChunk = 128;                   // frames per inner pass at the base rate
// Three half-band steps up to 8x: each later one has a wider transition
// band and needs fewer taps.
constexpr int kOversampleStageAPairs = 11;    // 43 taps, flat to about 17 kHz at 44.1 kHz
constexpr int kOversampleStageBPairs = 5;     // 19 taps, the 2x -> 4x step
constexpr int kOversampleStageCPairs = 3;     // 11 taps, the 4x -> 8x step
constexpr double kKaiserBeta = 8.0;
constexpr float kToneRangeDb = 24.0f;         // a tone control spans +-12 dB
constexpr double kDcBlockHz = 10.0;

struct ModelVoice {
    int paramCount;
    Role roles[kMaxParams];
    float defaults[kMaxParams];
    float driveMinDb, driveMaxDb;  // pre-gain over the drive range (fixed when equal)
    float bias;                    // offset into the curve: even harmonics
    float inputHighPassHz;
    float bassHz, midHz, trebleHz, presenceHz, speakerHz;
};

const ModelVoice kVoices[3] = {
    {4, {Bass, Mid, Treble, Volume}, {0.5f, 0.5f, 0.5f, 0.6f}, 2.0f, 2.0f, 0.05f, 30.0f,
     150.0f, 800.0f, 3200.0f, 0.0f, 10000.0f},
    {5, {Drive, Bass, Treble, TopCut, Volume}, {0.5f, 0.5f, 0.5f, 0.3f, 0.6f}, 6.0f, 36.0f, 0.2f, 60.0f,
     120.0f, 0.0f, 2500.0f, 0.0f, 0.0f},
    {6, {Drive, Bass, Mid, Treble, Presence, Volume}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.6f}, 12.0f, 52.0f, 0.1f,
     100.0f, 100.0f, 650.0f, 2800.0f, 5000.0f, 6500.0f},
};

// The saturation x / sqrt(1 + x^2) has the antiderivative sqrt(1 + x^2);
// the antialiased output (F(u1) - F(u0)) / (u1 - u0) simplifies to
// (u1 + u0) / (F(u1) + F(u0)), which needs no special case for u1 = u0.
struct Saturator {
    float prevU = 0.0f;
    float prevF = 1.0f;

    // At rest the curve sits at its bias point, so silence gives exact zeros.
    void rest(float bias) {
        prevU = bias;
        prevF = _mm_cvtss_f32(sqrtOf(_mm_set_ss(1.0f + bias * bias)));
    }

    static inline __m128 sqrtOf(__m128 s) { return _mm_sqrt_ps(s); }
    // The divider is the loop's bottleneck (with the square root): a
    // reciprocal estimate and one Newton step instead, good to a few units
    // in the last place (the divisor is at least 2).
    static inline __m128 divide(__m128 a, __m128 b) {
        __m128 r = _mm_rcp_ps(b);
        r = _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(b, r)));
        return _mm_mul_ps(a, r);
    }

    // Over a signal split into its even samples e and odd ones o (n of
    // each, n a multiple of 4), in place: an even sample follows the odd one
    // before it, an odd one the even one beside it.
    void runSplit(float* e, float* o, int n, float bias, float biasOut) {
        const __m128 b = _mm_set1_ps(bias), one = _mm_set1_ps(1.0f), bo = _mm_set1_ps(biasOut);
        // The last odd u and F of the previous four sit in lane 3.
        __m128 lastU = _mm_set1_ps(prevU), lastF = _mm_set1_ps(prevF);
        for (int i = 0; i < n; i += 4) {
            const __m128 ue = _mm_add_ps(_mm_loadu_ps(e + i), b);
            const __m128 uo = _mm_add_ps(_mm_loadu_ps(o + i), b);
            const __m128 Fe = sqrtOf(_mm_add_ps(one, _mm_mul_ps(ue, ue)));
            const __m128 Fo = sqrtOf(_mm_add_ps(one, _mm_mul_ps(uo, uo)));
            // Each even sample's predecessor: [last3, o0, o1, o2].
            const __m128 uPrev = _mm_shuffle_ps(_mm_shuffle_ps(lastU, uo, _MM_SHUFFLE(0, 0, 3, 3)), uo, _MM_SHUFFLE(2, 1, 2, 0));
            const __m128 FPrev = _mm_shuffle_ps(_mm_shuffle_ps(lastF, Fo, _MM_SHUFFLE(0, 0, 3, 3)), Fo, _MM_SHUFFLE(2, 1, 2, 0));
            _mm_storeu_ps(e + i, _mm_sub_ps(divide(_mm_add_ps(ue, uPrev), _mm_add_ps(Fe, FPrev)), bo));
            _mm_storeu_ps(o + i, _mm_sub_ps(divide(_mm_add_ps(uo, ue), _mm_add_ps(Fo, Fe)), bo));
            lastU = uo;
            lastF = Fo;
        }
        prevU = _mm_cvtss_f32(_mm_shuffle_ps(lastU, lastU, _MM_SHUFFLE(3, 3, 3, 3)));
        prevF = _mm_cvtss_f32(_mm_shuffle_ps(lastF, lastF, _MM_SHUFFLE(3, 3, 3, 3)));
    }

    // The output at rest, by the same arithmetic as runSplit.
    static float restOutput(float bias) {
        const __m128 u = _mm_set_ss(bias);
        const __m128 F = sqrtOf(_mm_add_ss(_mm_set_ss(1.0f), _mm_mul_ss(u, u)));
        return _mm_cvtss_f32(divide(_mm_add_ss(u, u), _mm_add_ss(F, F)));
    }
};

struct Channel {
    float base[kChunk];
    CHalfbandStage stageA{kOversampleStageAPairs, kKaiserBeta};
    CHalfbandStage stageB{kOversampleStageBPairs, kKaiserBeta};
    CHalfbandStage stageC{kOversampleStageCPairs, kKaiserBeta};
    Saturator saturator;

    void reset(float bias) {
        stageA.reset();
        stageB.reset();
        stageC.reset();
        saturator.rest(bias);
    }
};

// The tone stack and speaker bands as one cascade of six biquads (unused
// ones pass the signal), coefficients from CEqBand objects, volume applied on
// the way out. It runs as a pipeline: at each step stage k takes what stage
// k - 1 gave out one step before, so the stages of a step do not wait for
// each other and two of them share a vector, left and right side by side.
// Each lane does the arithmetic of a plain cascade; the output comes five
// samples later.
struct ToneCascade {
    static constexpr int kStages = 6;
    static constexpr int kPairs = kStages / 2;
    // Lanes 0 and 1: stage 2p, left and right; lanes 2 and 3: stage 2p + 1.
    // Plain floats, four per vector: the model lives on the heap, where the
    // 32-bit build only promises 8-byte alignment.
    float b0[kPairs][4], b1[kPairs][4], b2[kPairs][4], a1[kPairs][4], a2[kPairs][4];
    float x1[kPairs][4], x2[kPairs][4], y1[kPairs][4], y2[kPairs][4];

    ToneCascade() {
        clear();
        for (int k = 0; k < kStages; ++k) setStage(k, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    void clear() {
        std::memset(x1, 0, sizeof(x1));
        std::memset(x2, 0, sizeof(x2));
        std::memset(y1, 0, sizeof(y1));
        std::memset(y2, 0, sizeof(y2));
    }

    void setStage(int k, float c0, float c1, float c2, float d1, float d2) {
        float* coefficients[5] = {b0[k / 2], b1[k / 2], b2[k / 2], a1[k / 2], a2[k / 2]};
        const float values[5] = {c0, c1, c2, d1, d2};
        for (int j = 0; j < 5; ++j) coefficients[j][2 * (k % 2)] = coefficients[j][2 * (k % 2) + 1] = values[j];
    }

    // Stage 0 is a first-order DC blocker: y = p (y[-1] + x - x[-1]).
    void setBands(float dcPole, const CEqBand* const* bands, int n) {
        setStage(0, dcPole, -dcPole, 0.0f, -dcPole, 0.0f);
        for (int k = 1; k < kStages; ++k) {
            if (k - 1 < n)
                setStage(k, bands[k - 1]->b0, bands[k - 1]->b1, bands[k - 1]->b2, bands[k - 1]->a1, bands[k - 1]->a2);
            else
                setStage(k, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }

    // One pair of stages for one step (direct form I).
    static inline __m128 pairStep(__m128 v, __m128 c0, __m128 c1, __m128 c2, __m128 d1, __m128 d2, __m128& x1,
                                  __m128& x2, __m128& y1, __m128& y2) {
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, v), _mm_sub_ps(_mm_mul_ps(c2, x2), _mm_mul_ps(d2, y2))),
                                    _mm_sub_ps(_mm_mul_ps(c1, x1), _mm_mul_ps(d1, y1)));
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        return y;
    }

    // One pass over a chunk, its state in locals (registers where they fit)
    // until finish() hands it back.
    struct Run {
        ToneCascade& t;
        float gain, gainStep;
        __m128 x1a, x2a, y1a, y2a, x1b, x2b, y1b, y2b, x1c, x2c, y1c, y2c;
        __m128 c0[kPairs], c1[kPairs], c2[kPairs], d1[kPairs], d2[kPairs];

        Run(ToneCascade& cascade, float gain0, float step) : t(cascade), gain(gain0), gainStep(step) {
            static_assert(kPairs == 3, "the step below is written out for three pairs");
            x1a = _mm_loadu_ps(t.x1[0]), x2a = _mm_loadu_ps(t.x2[0]), y1a = _mm_loadu_ps(t.y1[0]), y2a = _mm_loadu_ps(t.y2[0]);
            x1b = _mm_loadu_ps(t.x1[1]), x2b = _mm_loadu_ps(t.x2[1]), y1b = _mm_loadu_ps(t.y1[1]), y2b = _mm_loadu_ps(t.y2[1]);
            x1c = _mm_loadu_ps(t.x1[2]), x2c = _mm_loadu_ps(t.x2[2]), y1c = _mm_loadu_ps(t.y1[2]), y2c = _mm_loadu_ps(t.y2[2]);
            for (int p = 0; p < kPairs; ++p) {
                c0[p] = _mm_loadu_ps(t.b0[p]);
                c1[p] = _mm_loadu_ps(t.b1[p]);
                c2[p] = _mm_loadu_ps(t.b2[p]);
                d1[p] = _mm_loadu_ps(t.a1[p]);
                d2[p] = _mm_loadu_ps(t.a2[p]);
            }
        }

        inline void step(const float* inL, const float* inR, float* l, float* r) {
            const __m128 in = _mm_unpacklo_ps(_mm_load_ss(inL), _mm_load_ss(inR));
            // Each stage's input: the previous stage's last output.
            const __m128 va = _mm_movelh_ps(in, y1a);
            const __m128 vb = _mm_shuffle_ps(y1a, y1b, _MM_SHUFFLE(1, 0, 3, 2));
            const __m128 vc = _mm_shuffle_ps(y1b, y1c, _MM_SHUFFLE(1, 0, 3, 2));
            pairStep(va, c0[0], c1[0], c2[0], d1[0], d2[0], x1a, x2a, y1a, y2a);
            pairStep(vb, c0[1], c1[1], c2[1], d1[1], d2[1], x1b, x2b, y1b, y2b);
            const __m128 last = pairStep(vc, c0[2], c1[2], c2[2], d1[2], d2[2], x1c, x2c, y1c, y2c);
            gain += gainStep;
            const __m128 out = _mm_mul_ps(_mm_movehl_ps(last, last), _mm_set1_ps(gain));
            _mm_store_ss(l, out);
            _mm_store_ss(r, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
        }

        void finish() {
            const __m128 px1[kPairs] = {x1a, x1b, x1c}, px2[kPairs] = {x2a, x2b, x2c};
            const __m128 py1[kPairs] = {y1a, y1b, y1c}, py2[kPairs] = {y2a, y2b, y2c};
            // Values this small become exact zeros, so silence ends in zeros.
            const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
            auto flush = [&](__m128 v) { return _mm_and_ps(v, _mm_cmpnlt_ps(_mm_and_ps(v, absMask), tiny)); };
            for (int p = 0; p < kPairs; ++p) {
                _mm_storeu_ps(t.x1[p], flush(px1[p]));
                _mm_storeu_ps(t.x2[p], flush(px2[p]));
                _mm_storeu_ps(t.y1[p], flush(py1[p]));
                _mm_storeu_ps(t.y2[p], flush(py2[p]));
            }
        }
    };
};

float onePoleCoefficient(float hz, float rate) { return static_cast<float>(std::exp(-2.0 * kPi * hz / rate)); }

}  // namespace

struct AmpModel {
    int type;
    const ModelVoice* voice;
    float rate = 44100.0f;
    // Written by the GUI thread; the audio thread takes them over at the
    // start of a block, so filters are only recomputed there.
    volatile float params[kMaxParams];
    float applied[kMaxParams];
    bool rateChanged = true;

    Channel channels[2];
    CEqBand bass{CEqBand::LowShelf};
    CEqBand mid{CEqBand::Peaking};
    CEqBand treble{CEqBand::HighShelf};
    CEqBand presence{CEqBand::HighShelf};
    CEqBand speaker{CEqBand::LowPass};
    ToneCascade tone;
    float inputHp = 0.0f, dcBlock = 0.0f;
    float hpX[4] = {}, hpY[4] = {};  // input high-pass, both sides
    float driven[2][kChunk];          // the next chunk, high-passed and driven
    float preGain = 1.0f, preGainTarget = 1.0f;
    float volume = 1.0f, volumeTarget = 1.0f;
    float biasOut = 0.0f;

    explicit AmpModel(int t) : type(t), voice(&kVoices[t]) {
        for (int i = 0; i < kMaxParams; ++i) {
            params[i] = i < voice->paramCount ? voice->defaults[i] : 0.0f;
            applied[i] = -1.0f;
        }
        biasOut = Saturator::restOutput(voice->bias);
        for (Channel& c : channels) c.reset(voice->bias);
        takeOverParameters();
        preGain = preGainTarget;
        volume = volumeTarget;
    }

    float paramOf(Role role, float fallback) const {
        for (int i = 0; i < voice->paramCount; ++i)
            if (voice->roles[i] == role) return applied[i];
        return fallback;
    }

    void takeOverParameters() {
        bool changed = rateChanged;
        for (int i = 0; i < voice->paramCount; ++i) {
            const float p = params[i];
            if (p != applied[i]) {
                applied[i] = p;
                changed = true;
            }
        }
        if (!changed) return;
        if (rateChanged) {
            for (CEqBand* b : {&bass, &mid, &treble, &presence, &speaker}) b->setSampleRate(rate);
            inputHp = onePoleCoefficient(voice->inputHighPassHz, rate);
            dcBlock = onePoleCoefficient(static_cast<float>(kDcBlockHz), rate);
            rateChanged = false;
        }
        const float drive = paramOf(Drive, 0.0f);
        preGainTarget = std::pow(10.0f, (voice->driveMinDb + drive * (voice->driveMaxDb - voice->driveMinDb)) / 20.0f);
        setShelf(bass, voice->bassHz, paramOf(Bass, 0.5f), 0.7f);
        setShelf(mid, voice->midHz, paramOf(Mid, 0.5f), 0.8f);
        setShelf(treble, voice->trebleHz, paramOf(Treble, 0.5f), 0.7f);
        setShelf(presence, voice->presenceHz, paramOf(Presence, 0.5f), 0.7f);
        // Top Cut sweeps the speaker's low-pass from 12 kHz down to 1.5 kHz.
        const float speakerHz = voice->speakerHz > 0.0f ? voice->speakerHz
                                                        : 12000.0f * std::pow(0.125f, paramOf(TopCut, 0.0f));
        speaker.setQ(0.707f);
        speaker.setFrequency(speakerHz);
        const float v = paramOf(Volume, 0.5f);
        volumeTarget = 2.0f * v * v;
        const CEqBand* bands[ToneCascade::kStages];
        int count = 0;
        if (voice->bassHz > 0.0f) bands[count++] = &bass;
        if (voice->midHz > 0.0f) bands[count++] = &mid;
        if (voice->trebleHz > 0.0f) bands[count++] = &treble;
        if (voice->presenceHz > 0.0f) bands[count++] = &presence;
        bands[count++] = &speaker;
        tone.setBands(dcBlock, bands, count);
    }

    static void setShelf(CEqBand& band, float hz, float param, float q) {
        if (hz <= 0.0f) return;
        band.setQ(q);
        band.setFrequency(hz);
        band.setGain((param - 0.5f) * kToneRangeDb);
    }

    // The input high-pass and drive, both sides at once, into `driven`.
    struct HighPassRun {
        AmpModel& m;
        const float* inL;
        const float* inR;
        __m128 pole, hx, hy;
        float gain, gainStep;

        HighPassRun(AmpModel& model, const float* l, const float* r, int n)
            : m(model), inL(l), inR(r), pole(_mm_set1_ps(model.inputHp)), hx(_mm_loadu_ps(model.hpX)),
              hy(_mm_loadu_ps(model.hpY)), gain(model.preGain), gainStep((model.preGainTarget - model.preGain) / n) {}

        inline void step(int i) {
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(inL + i), _mm_load_ss(inR + i));
            hy = _mm_mul_ps(pole, _mm_sub_ps(_mm_add_ps(hy, x), hx));
            hx = x;
            gain += gainStep;
            const __m128 y = _mm_mul_ps(hy, _mm_set1_ps(gain));
            _mm_store_ss(m.driven[0] + i, y);
            _mm_store_ss(m.driven[1] + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }

        void finish() {
            _mm_storeu_ps(m.hpX, hx);
            const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
            _mm_storeu_ps(m.hpY, _mm_and_ps(hy, _mm_cmpnlt_ps(_mm_and_ps(hy, absMask), _mm_set1_ps(kDenormalLimit))));
            m.preGain = m.preGainTarget;
        }
    };

    // `driven` through the oversampled saturation into each channel's base.
    void saturate(int channelCount, int n) {
        alignas(16) float twice[2 * kChunk];
        alignas(16) float four[4 * kChunk];
        float even[4 * kChunk], odd[4 * kChunk];  // the 8x signal, split
        for (int ch = 0; ch < channelCount; ++ch) {
            Channel& c = channels[ch];
            c.stageA.upsample(driven[ch], twice, n);
            c.stageB.upsample(twice, four, 2 * n);
            c.stageC.upsampleSplit(four, even, odd, 4 * n);
            c.saturator.runSplit(even, odd, 4 * n, voice->bias, biasOut);
            c.stageC.downsampleSplit(even, odd, four, 4 * n);
            c.stageB.downsample(four, twice, 2 * n);
            c.stageA.downsample(twice, c.base, n);
        }
    }

    // The tone stack (with DC blocker, speaker and volume) of the chunk in
    // base, n samples into out, beside the high-pass of the next chunk's
    // nextN samples (none for the last): the two chains from sample to
    // sample are independent, and in one loop the processor overlaps them.
    // A mono caller gets its one channel written once more with the same
    // values.
    void toneAndNextHighPass(float* const* out, int channelCount, int n, float* const* nextIn, int nextN) {
        float* l = out[0];
        float* r = channelCount > 1 ? out[1] : out[0];
        const float* baseL = channels[0].base;
        const float* baseR = channelCount > 1 ? channels[1].base : baseL;
        ToneCascade::Run t(tone, volume, (volumeTarget - volume) / n);
        int i = 0;
        if (nextN > 0) {
            HighPassRun h(*this, nextIn[0], channelCount > 1 ? nextIn[1] : nextIn[0], nextN);
            for (; i < nextN && i < n; ++i) {
                h.step(i);
                t.step(baseL + i, baseR + i, l + i, r + i);
            }
            for (int k = i; k < nextN; ++k) h.step(k);
            h.finish();
        }
        for (; i < n; ++i) t.step(baseL + i, baseR + i, l + i, r + i);
        t.finish();
        volume = volumeTarget;
    }
};

AmpModel* ampModelCreate(int type) {
    if (type < 0 || type > 2) return nullptr;
    return new (std::nothrow) AmpModel(type);
}

void ampModelDestroy(AmpModel* model) { delete model; }

void ampModelSetSampleRate(AmpModel* model, float rate) {
    if (!model || !(rate > 0.0f)) return;
    model->rate = rate;
    model->rateChanged = true;
    for (Channel& c : model->channels) c.reset(model->voice->bias);
    model->tone.clear();
    std::memset(model->hpX, 0, sizeof(model->hpX));
    std::memset(model->hpY, 0, sizeof(model->hpY));
}

void ampModelProcess(AmpModel* model, float** inputs, float** outputs, int channels, int frames) {
    if (!model || channels < 1) return;
    const int count = channels > 2 ? 2 : channels;
    model->takeOverParameters();
    if (frames <= 0) return;
    // Chunk by chunk, the high-pass one chunk ahead of the tone stack (the
    // same operations in the same order for each). In place is safe: a
    // chunk's input is read before its output is written.
    auto chunkAt = [&](int done, float** from, float* (&to)[2]) {
        to[0] = from[0] + done;
        to[1] = count > 1 ? from[1] + done : to[0];
        return frames - done < kChunk ? frames - done : kChunk;
    };
    float* in[2];
    int n = chunkAt(0, inputs, in);
    AmpModel::HighPassRun first(*model, in[0], in[1], n);
    for (int i = 0; i < n; ++i) first.step(i);
    first.finish();
    for (int done = 0; done < frames; done += kChunk) {
        float* out[2];
        chunkAt(done, outputs, out);
        model->saturate(count, n);
        float* next[2] = {nullptr, nullptr};
        const int nextN = done + kChunk < frames ? chunkAt(done + kChunk, inputs, next) : 0;
        model->toneAndNextHighPass(out, count, n, next, nextN);
        n = nextN;
    }
}

void ampModelSetParameter(AmpModel* model, int index, float value) {
    if (!model || index < 0 || index >= model->voice->paramCount) return;
    model->params[index] = !(value >= 0.0f) ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float ampModelGetParameter(AmpModel* model, int index) {
    if (!model || index < 0 || index >= model->voice->paramCount) return 0.0f;
    return model->params[index];
}

int ampModelParameterCount(const AmpModel* model) { return model ? model->voice->paramCount : 0; }
