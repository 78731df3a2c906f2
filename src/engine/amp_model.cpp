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
        prevF = std::sqrt(1.0f + bias * bias);
    }

    void run(float* x, int n, float bias, float biasOut) {
        alignas(16) float u[8 * kChunk + 4];
        alignas(16) float F[8 * kChunk + 4];
        u[3] = prevU;
        F[3] = prevF;
        const __m128 b = _mm_set1_ps(bias), one = _mm_set1_ps(1.0f);
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 v = _mm_add_ps(_mm_loadu_ps(x + i), b);
            _mm_store_ps(u + 4 + i, v);
            _mm_store_ps(F + 4 + i, _mm_sqrt_ps(_mm_add_ps(one, _mm_mul_ps(v, v))));
        }
        for (; i < n; ++i) {
            u[4 + i] = x[i] + bias;
            F[4 + i] = std::sqrt(1.0f + u[4 + i] * u[4 + i]);
        }
        const __m128 bo = _mm_set1_ps(biasOut);
        i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 num = _mm_add_ps(_mm_load_ps(u + 4 + i), _mm_loadu_ps(u + 3 + i));
            const __m128 den = _mm_add_ps(_mm_load_ps(F + 4 + i), _mm_loadu_ps(F + 3 + i));
            _mm_storeu_ps(x + i, _mm_sub_ps(_mm_div_ps(num, den), bo));
        }
        for (; i < n; ++i) x[i] = (u[4 + i] + u[3 + i]) / (F[4 + i] + F[3 + i]) - biasOut;
        prevU = u[3 + n];
        prevF = F[3 + n];
    }
};

struct Channel {
    alignas(16) float base[kChunk];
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

// The tone stack and speaker bands as one cascade of biquads, left and
// right side by side in the low lanes of a vector; coefficients come from
// CEqBand objects. Volume is applied on the way out.
struct ToneCascade {
    static constexpr int kMaxBands = 6;
    int count = 0;
    __m128 b0[kMaxBands], b1[kMaxBands], b2[kMaxBands], a1[kMaxBands], a2[kMaxBands];
    __m128 x1[kMaxBands], x2[kMaxBands], y1[kMaxBands], y2[kMaxBands];

    ToneCascade() { clear(); }

    void clear() {
        for (int k = 0; k < kMaxBands; ++k) x1[k] = x2[k] = y1[k] = y2[k] = _mm_setzero_ps();
    }

    // Section 0 is a first-order DC blocker: y = p (y[-1] + x - x[-1]).
    void setBands(float dcPole, const CEqBand* const* bands, int n) {
        count = n + 1 < kMaxBands ? n + 1 : kMaxBands;
        b0[0] = _mm_set1_ps(dcPole);
        b1[0] = _mm_set1_ps(-dcPole);
        a1[0] = _mm_set1_ps(-dcPole);
        b2[0] = a2[0] = _mm_setzero_ps();
        for (int k = 1; k < count; ++k) {
            b0[k] = _mm_set1_ps(bands[k - 1]->b0);
            b1[k] = _mm_set1_ps(bands[k - 1]->b1);
            b2[k] = _mm_set1_ps(bands[k - 1]->b2);
            a1[k] = _mm_set1_ps(bands[k - 1]->a1);
            a2[k] = _mm_set1_ps(bands[k - 1]->a2);
        }
    }

    void process(const float* inL, const float* inR, float* l, float* r, int n, float gain0, float gainStep) {
        float gain = gain0;
        for (int i = 0; i < n; ++i) {
            __m128 v = _mm_unpacklo_ps(_mm_load_ss(inL + i), _mm_load_ss(inR + i));
            for (int k = 0; k < count; ++k) {
                const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(b0[k], v), _mm_sub_ps(_mm_mul_ps(b2[k], x2[k]), _mm_mul_ps(a2[k], y2[k]))),
                                            _mm_sub_ps(_mm_mul_ps(b1[k], x1[k]), _mm_mul_ps(a1[k], y1[k])));
                x2[k] = x1[k];
                x1[k] = v;
                y2[k] = y1[k];
                y1[k] = y;
                v = y;
            }
            gain += gainStep;
            v = _mm_mul_ps(v, _mm_set1_ps(gain));
            _mm_store_ss(l + i, v);
            _mm_store_ss(r + i, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
        for (int k = 0; k < count; ++k) {
            y1[k] = _mm_and_ps(y1[k], _mm_cmpnlt_ps(_mm_and_ps(y1[k], absMask), tiny));
            y2[k] = _mm_and_ps(y2[k], _mm_cmpnlt_ps(_mm_and_ps(y2[k], absMask), tiny));
        }
    }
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
    __m128 hpX = _mm_setzero_ps(), hpY = _mm_setzero_ps();  // input high-pass, both sides
    float preGain = 1.0f, preGainTarget = 1.0f;
    float volume = 1.0f, volumeTarget = 1.0f;
    float biasOut = 0.0f;

    explicit AmpModel(int t) : type(t), voice(&kVoices[t]) {
        for (int i = 0; i < kMaxParams; ++i) {
            params[i] = i < voice->paramCount ? voice->defaults[i] : 0.0f;
            applied[i] = -1.0f;
        }
        biasOut = voice->bias / std::sqrt(1.0f + voice->bias * voice->bias);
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
        const CEqBand* bands[ToneCascade::kMaxBands];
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

    void processChunk(float* const* in, float* const* out, int channelCount, int n) {
        alignas(16) float twice[2 * kChunk];
        alignas(16) float four[4 * kChunk];
        alignas(16) float eight[8 * kChunk];
        float* baseL = channels[0].base;
        float* baseR = channels[1].base;
        const float* inR = channelCount > 1 ? in[1] : in[0];
        // Input high-pass and drive, both sides at once.
        const __m128 pole = _mm_set1_ps(inputHp);
        float gain = preGain;
        const float gainStep = (preGainTarget - preGain) / n;
        __m128 hx = hpX, hy = hpY;
        for (int i = 0; i < n; ++i) {
            const __m128 x = _mm_unpacklo_ps(_mm_load_ss(in[0] + i), _mm_load_ss(inR + i));
            hy = _mm_mul_ps(pole, _mm_sub_ps(_mm_add_ps(hy, x), hx));
            hx = x;
            gain += gainStep;
            const __m128 y = _mm_mul_ps(hy, _mm_set1_ps(gain));
            _mm_store_ss(baseL + i, y);
            _mm_store_ss(baseR + i, _mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        hpX = hx;
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        hpY = _mm_and_ps(hy, _mm_cmpnlt_ps(_mm_and_ps(hy, absMask), _mm_set1_ps(kDenormalLimit)));
        preGain = preGainTarget;
        for (int ch = 0; ch < channelCount; ++ch) {
            Channel& c = channels[ch];
            c.stageA.upsample(c.base, twice, n);
            c.stageB.upsample(twice, four, 2 * n);
            c.stageC.upsample(four, eight, 4 * n);
            c.saturator.run(eight, 8 * n, voice->bias, biasOut);
            c.stageC.downsample(eight, four, 4 * n);
            c.stageB.downsample(four, twice, 2 * n);
            c.stageA.downsample(twice, c.base, n);
        }
        // DC blocker, tone stack, speaker and volume; a mono caller gets its
        // one channel written once more with the same values.
        float* l = out[0];
        float* r = channelCount > 1 ? out[1] : out[0];
        tone.process(baseL, channelCount > 1 ? baseR : baseL, l, r, n, volume, (volumeTarget - volume) / n);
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
    model->hpX = model->hpY = _mm_setzero_ps();
}

void ampModelProcess(AmpModel* model, float** inputs, float** outputs, int channels, int frames) {
    if (!model || channels < 1) return;
    const int count = channels > 2 ? 2 : channels;
    model->takeOverParameters();
    for (int done = 0; done < frames; done += kChunk) {
        const int n = frames - done < kChunk ? frames - done : kChunk;
        float* in[2] = {inputs[0] + done, count > 1 ? inputs[1] + done : nullptr};
        float* out[2] = {outputs[0] + done, count > 1 ? outputs[1] + done : nullptr};
        model->processChunk(in, out, count, n);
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
