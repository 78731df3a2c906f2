// Cost of each built-in effect in nanoseconds per stereo frame at 44.1 kHz,
// processed in blocks of 1024 as the effect rack does. Run by hand, the
// 32-bit build (the program users run) where the machine can:
//   scripts/wine-session win32 build/win32 /usr/lib/wine/wine build/win32/bench/effects_bench.exe
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/effects_bench.exe
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/bit_crusher.h"
#include "engine/chorus.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/eq_band.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/phaser.h"
#include "engine/reverb.h"

namespace {

constexpr int kBlock = 1024;
// Many short runs: on a loaded machine a short run more often goes
// undisturbed, and the best run counts. About 0.46 s of audio per run, 93 s
// in all.
constexpr int kBlocks = 20;
constexpr int kRuns = 201;

// A signal that keeps every effect busy: two detuned tones and a little noise.
void fillInput(std::vector<float>& l, std::vector<float>& r) {
    unsigned seed = 1;
    for (size_t i = 0; i < l.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float n = 0.05f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        l[i] = 0.3f * std::sin(0.0627f * i) + 0.2f * std::sin(0.0141f * i) + n;
        r[i] = 0.3f * std::sin(0.0631f * i) + 0.2f * std::sin(0.0139f * i) - n;
    }
}

double nsPerFrame(CDsp& fx) {
    std::vector<float> inL(kBlock * 8), inR(kBlock * 8), outL(kBlock), outR(kBlock), bl(kBlock), br(kBlock);
    fillInput(inL, inR);
    fx.setSampleRate(44100.0f);
    fx.setBlockSize(kBlock);
    fx.setEnabled(1);
    auto run = [&](int blocks) {
        for (int b = 0; b < blocks; ++b) {
            // Fresh copies: the amp's gate works in place on its input.
            const size_t at = static_cast<size_t>(b % 8) * kBlock;
            std::copy(inL.begin() + at, inL.begin() + at + kBlock, bl.begin());
            std::copy(inR.begin() + at, inR.begin() + at + kBlock, br.begin());
            std::fill(outL.begin(), outL.end(), 0.0f);
            std::fill(outR.begin(), outR.end(), 0.0f);
            fx.process(bl.data(), br.data(), outL.data(), outR.data(), kBlock);
        }
    };
    run(200);  // warm up
    double best = 1e30;
    for (int rep = 0; rep < kRuns; ++rep) {
        const auto t0 = std::chrono::steady_clock::now();
        run(kBlocks);
        const auto t1 = std::chrono::steady_clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(kBlocks) * kBlock);
        if (ns < best) best = ns;
    }
    return best;
}

// The same loop without an effect: the copies and clears above.
struct CNoEffect : CDsp {};

// The nine in one insert chain, each taking the one before's output.
struct CChain : CDsp {
    std::vector<std::unique_ptr<CDsp>> effects;
    std::vector<float> aL, aR, bL, bR;

    void setSampleRate(float rate) override {
        for (auto& e : effects) e->setSampleRate(rate);
    }
    void setBlockSize(int n) override {
        for (auto& e : effects) e->setBlockSize(n);
        aL.assign(n, 0.0f), aR.assign(n, 0.0f), bL.assign(n, 0.0f), bR.assign(n, 0.0f);
    }
    void setEnabled(int on) override {
        for (auto& e : effects) e->setEnabled(on);
    }
    void process(float* inL, float* inR, float* outL, float* outR, int n) override {
        float *l = inL, *r = inR;
        for (size_t k = 0; k < effects.size(); ++k) {
            const bool last = k + 1 == effects.size();
            float* oL = last ? outL : (k % 2 ? bL.data() : aL.data());
            float* oR = last ? outR : (k % 2 ? bR.data() : aR.data());
            effects[k]->process(l, r, oL, oR, n);
            l = oL, r = oR;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    struct Entry {
        const char* name;
        std::function<std::unique_ptr<CDsp>()> make;
    };
    const Entry entries[] = {
        {"(copy only)", [] { return std::unique_ptr<CDsp>(new CNoEffect); }},
        {"EQ band (peaking)",
         [] {
             auto* e = new CEqBand(CEqBand::Peaking);
             e->setGain(6.0f);
             e->setQ(1.0f);
             return std::unique_ptr<CDsp>(e);
         }},
        {"Reverb", [] { return std::unique_ptr<CDsp>(new CReverb); }},
        {"Delay", [] { return std::unique_ptr<CDsp>(new CDelay); }},
        {"Chorus", [] { return std::unique_ptr<CDsp>(new CChorus); }},
        {"Phaser", [] { return std::unique_ptr<CDsp>(new CPhaser); }},
        {"Bit Crusher", [] { return std::unique_ptr<CDsp>(new CBitCrusher); }},
        {"Filter (band-pass)",
         [] {
             auto* f = new CFilter;
             f->setType(CFilter::BandPass);
             f->setQ(0.7f);
             f->setCutoff(0.4f);
             return std::unique_ptr<CDsp>(f);
         }},
        {"Compressor", [] { return std::unique_ptr<CDsp>(new CCompressor); }},
        {"Guitar Amp (clean)", [] { return std::unique_ptr<CDsp>(new CGuitarAmp); }},
        {"Guitar Amp (crunch)",
         [] {
             auto* a = new CGuitarAmp;
             a->setChannel(1);
             return std::unique_ptr<CDsp>(a);
         }},
        {"Guitar Amp (dirty)",
         [] {
             auto* a = new CGuitarAmp;
             a->setChannel(2);
             return std::unique_ptr<CDsp>(a);
         }},
        {"All nine in one chain",
         [] {
             auto* c = new CChain;
             auto* e = new CEqBand(CEqBand::Peaking);
             e->setGain(6.0f);
             e->setQ(1.0f);
             c->effects.emplace_back(e);
             c->effects.emplace_back(new CReverb);
             c->effects.emplace_back(new CDelay);
             c->effects.emplace_back(new CChorus);
             c->effects.emplace_back(new CPhaser);
             c->effects.emplace_back(new CBitCrusher);
             auto* f = new CFilter;
             f->setType(CFilter::BandPass);
             f->setQ(0.7f);
             f->setCutoff(0.4f);
             c->effects.emplace_back(f);
             c->effects.emplace_back(new CCompressor);
             c->effects.emplace_back(new CGuitarAmp);
             return std::unique_ptr<CDsp>(c);
         }},
    };
#if defined(__i386__)
    const char* build = "i686 (the 32-bit program)";
#elif defined(__x86_64__)
    const char* build = "x86-64 (the test stand-in, not what users run)";
#else
    const char* build = "other";
#endif
    std::printf("build: %s\n", build);
    std::printf("ns per stereo frame, 44.1 kHz, blocks of %d (copy and clear of the block included), best of %d runs\n",
                kBlock, kRuns);
    // An argument picks the entries whose names contain it.
    const char* only = argc > 1 ? argv[1] : nullptr;
    for (const Entry& e : entries) {
        if (only && !std::strstr(e.name, only)) continue;
        std::unique_ptr<CDsp> fx = e.make();
        std::printf("%-22s %7.2f\n", e.name, nsPerFrame(*fx));
    }
    return 0;
}
