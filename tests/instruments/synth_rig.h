/*
 * Sets up just enough around a voice pool to render notes with no synthesizer or project. SynthRig
 * ties one program and one layer to the pool and lends it working buffers; notes then go in
 * through noteOn and noteOff, and render returns the sound. The free functions build a zone from
 * integer samples and reduce rendered audio to a frequency, a peak or a finiteness check, so tests
 * compare numbers instead of waveforms.
 */
#pragma once
// A program with one layer played through a voice pool, block by block, as
// the synthesizer drives it; sample zones made from WAV bytes in memory; and
// the measurements the instrument tests share.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../engine/audio_test_util.h"
#include "engine/midi_message.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/voice_pool.h"

struct Stereo {
    std::vector<float> l, r;
    size_t size() const { return l.size(); }
};

class SynthRig {
public:
    // The initialisers read the parameter block, which hides the member of the same name; program
    // is built first because members follow declaration order.
    explicit SynthRig(double rate = 44100.0, int block = 256)
        : program(nullptr, block, static_cast<float>(rate)), block(block) {
        layer = new CSynthLayer;
        program.addLayer(layer);
        pool.project.sampleRate = rate;
        readL.assign(block, 0.0f);
        readR.assign(block, 0.0f);
        scratch.assign(32768, 0.0f);
        mixL.assign(block, 0.0f);
        mixR.assign(block, 0.0f);
        // The pool holds plain pointers into the rig's vectors, so these must not be resized, nor
        // the rig copied, after this.
        pool.readL = readL.data();
        pool.readR = readR.data();
        pool.readFrames = block;
        pool.scratch = scratch.data();
        pool.scratchFloats = static_cast<int>(scratch.size());
    }

    CSynthSound* addSynth() {
        auto* s = new CSynthSound(block, static_cast<float>(pool.project.sampleRate));
        layer->addSound(s);
        return s;
    }
    CSampleSound* addSample(CSampleZone* zone) {
        auto* s = new CSampleSound(block, static_cast<float>(pool.project.sampleRate));
        if (zone) s->addZone(zone);
        layer->addSound(s);
        return s;
    }

    void noteOn(int note, int velocity = 100, int channel = 0, bool listed = true) {
        pool.noteOn(&program, packMidi(0x90 + channel, note, velocity), listed);
    }
    void noteOff(int note) { pool.noteOff(note); }

    // n samples in blocks of at most `block`.
    Stereo render(int n) {
        Stereo out;
        out.l.assign(n, 0.0f);
        out.r.assign(n, 0.0f);
        for (int at = 0; at < n; at += block) {
            const int k = n - at < block ? n - at : block;
            // For n = 600 and blocks of 256, k is 256, 256 and 88; it never exceeds block, the
            // length of the mix buffers.
            pool.renderVoices(&program, k, 0, mixL.data(), mixR.data(), out.l.data() + at, out.r.data() + at);
        }
        return out;
    }

    CSynthVoice* firstSounding() {
        for (CSynthVoice& v : pool.voices)
            if (v.state == kVoiceSounding) return &v;
        return nullptr;
    }

    CSynthProgram program;
    CSynthLayer* layer;
    CVoicePool pool;
    int block;
    std::vector<float> readL, readR, scratch, mixL, mixR;
};

// A zone from 16-bit WAV bytes (mono or stereo, interleaved samples).
inline std::unique_ptr<CSampleZone> zoneFromSamples(int channels, int rate, const std::vector<int>& samples,
                                                    const std::vector<int>& loopStarts = {}) {
    using namespace audiotest;
    Bytes c;
    chunkLE(c, "fmt ", fmtBody(1, channels, rate, 16));
    chunkLE(c, "data", pcm16(samples));
    if (!loopStarts.empty()) chunkLE(c, "smpl", smplBody(loopStarts));
    auto z = std::make_unique<CSampleZone>();
    const Bytes wav = riff(c);
    if (!z->openMemory(wav.data(), static_cast<int64_t>(wav.size()))) return nullptr;
    return z;
}

// Frequency from the rising zero crossings of v[from, to), with the
// crossings placed by linear interpolation.
inline double measureFrequency(const std::vector<float>& v, double rate, size_t from = 0, size_t to = 0) {
    if (to == 0 || to > v.size()) to = v.size();
    double first = -1, last = -1;
    // Starts at -1 because the first crossing only opens a cycle: crossings at 100, 200 and 300
    // give 2 cycles over 200 samples, 441 Hz at a rate of 44100.
    int cycles = -1;
    for (size_t i = from + 1; i < to; ++i) {
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) {
            // A step from -0.25 to 0.75 puts the crossing a quarter of a sample after i - 1.
            const double t = double(i - 1) + double(-v[i - 1]) / double(v[i] - v[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * rate / (last - first) : 0.0;
}

inline float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = 0) {
    if (to == 0 || to > v.size()) to = v.size();
    float p = 0.0f;
    // A NaN loses both comparisons and leaves p as it was, so bad samples show up only through
    // allFinite.
    for (size_t i = from; i < to; ++i) p = std::fabs(v[i]) > p ? std::fabs(v[i]) : p;
    return p;
}

inline bool allFinite(const std::vector<float>& v) {
    for (float x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// Twelve notes double the frequency: 57 gives 220 Hz, 69 gives 440 Hz.
inline double noteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
