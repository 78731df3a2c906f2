// Cost of the synthesizer's voices in nanoseconds per voice-sample at
// 44.1 kHz in blocks of 1024, through the synthesizer's own block: sustained
// sample voices (a looped 16-bit mono zone, cubic interpolation) at 64, 128
// and 256 voices (64 per synthesizer), and two-oscillator synth voices with
// the filter.
// FluidSynth's figure for the same sample comes from fluidsynth_bench
// (native only); scripts/bench-synth runs both and prints them together.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"

namespace {

constexpr int kBlock = 1024;
constexpr double kRate = 44100.0;

// The bench's zone: one second of 441 Hz (whole cycles) at 16 bits, looped
// from frame 1000 to the end; fluidsynth_bench builds its SoundFont sample
// from the same numbers.
std::vector<uint8_t> zoneWav() {
    const int frames = 44100, loopStart = 1000;
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto id = [&b](const char* s) { b.insert(b.end(), s, s + 4); };
    id("RIFF");
    put(4 + 24 + 8 + frames * 2 + 8 + 60, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
    id("data");
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i)
        put(static_cast<uint32_t>(static_cast<int16_t>(std::lround(16000 * std::sin(2 * 3.141592653589793 * 441 * i / 44100.0)))), 2);
    id("smpl");
    put(60, 4);
    for (int i = 0; i < 7; ++i) put(0, 4);
    put(1, 4), put(0, 4);
    put(0, 4), put(0, 4), put(loopStart, 4), put(frames - 1, 4), put(0, 4), put(0, 4);
    return b;
}

// One synthesizer with one sound (its default one muted), 64 notes held.
struct Instrument {
    Instrument(CProject* project, CSound* sound) : synth(new CSynth(project)) {
        synth->createPorts();
        synth->allocPinBuffers(kBlock);
        synth->place = placeChild;
        CSynthLayer* layer = synth->currentLayer();
        layer->soundAt(0)->mute = 1;
        layer->addSound(sound);
        for (int n = 0; n < kSynthVoices; ++n) {
            CMidiBufferEvent e{};
            e.kind = midiEntryMessage;
            e.message = packMidi(0x90, 36 + n, 100);
            synth->handleEvent(&e);
        }
    }
    ~Instrument() { delete synth; }
    void render() {
        synth->prepare(kBlock);
        synth->processBlock(kBlock);
    }
    CSynth* synth;
};

// Seconds of processor time this thread has used: on a machine shared by
// other work the wall clock also counts the time the thread waited.
double threadSeconds() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    return (double(user.dwHighDateTime) * 4294967296.0 + user.dwLowDateTime +
            double(kernel.dwHighDateTime) * 4294967296.0 + kernel.dwLowDateTime) * 1e-7;
#else
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}

// Best of several runs (the least disturbed by the machine's other load),
// each long enough (about 0.4 s) that the coarse thread clock of some
// systems (10 ms under Wine) does not matter.
double nsPerVoiceSample(std::vector<std::unique_ptr<Instrument>>& instruments) {
    int voices = 0;
    for (auto& i : instruments) voices += i->synth->voices.soundingCount();
    auto run = [&](int n) {
        for (int b = 0; b < n; ++b)
            for (auto& i : instruments) i->render();
    };
    const double c0 = threadSeconds();
    run(40);
    const double perBlock = (threadSeconds() - c0) / 40;
    const int blocks = perBlock > 0 ? std::max(40, static_cast<int>(0.4 / perBlock)) : 400;
    double best = 1e30;
    for (int rep = 0; rep < 5; ++rep) {
        const double t0 = threadSeconds();
        run(blocks);
        const double ns = (threadSeconds() - t0) * 1e9;
        best = std::min(best, ns / (double(blocks) * kBlock * voices));
    }
    return voices == kSynthVoices * static_cast<int>(instruments.size()) ? best : -1.0;
}

}  // namespace

int main(int argc, char** argv) {
    // "sample" or "synth" runs one part only.
    const std::string only = argc > 1 ? argv[1] : "";
    CProject project(nullptr, true);
    project.setBlockSize(kBlock);
    const std::vector<uint8_t> wav = zoneWav();
    CSampleZone zone;
    if (!zone.openMemory(wav.data(), static_cast<int64_t>(wav.size())) || zone.loopOn != 1) {
        std::printf("synth_bench: the bench zone did not open\n");
        return 1;
    }
#if defined(_WIN32) && !defined(_WIN64)
    const char* build = "i686";
#elif defined(_WIN64)
    const char* build = "x86-64 (Windows)";
#else
    const char* build = "x86-64 (native)";
#endif
    std::printf("synth_bench, %s build: ns per voice-sample, 44.1 kHz, block %d\n", build, kBlock);
    for (int voices : {64, 128, 256}) {
        if (only == "synth") break;
        std::vector<std::unique_ptr<Instrument>> set;
        for (int i = 0; i < voices / kSynthVoices; ++i) {
            auto* s = new CSampleSound(kBlock, static_cast<float>(kRate));
            s->addZone(&zone);
            set.push_back(std::make_unique<Instrument>(&project, s));
        }
        std::printf("  sample voices (cubic, looped), %3d voices: %6.2f\n", voices, nsPerVoiceSample(set));
    }
    struct SynthCase {
        const char* what;
        float feedback;
        int dist;
    } synthCases[] = {
        {"2 osc, phase mod, filter", 0.0f, 0},
        {"2 osc, phase mod, feedback, filter", 0.25f, 0},
        {"2 osc, phase mod, feedback, filter, tanh", 0.25f, 1},
    };
    for (const SynthCase& c : synthCases) {
        if (only == "sample") break;
        for (int voices : {64, 256}) {
            std::vector<std::unique_ptr<Instrument>> set;
            for (int i = 0; i < voices / kSynthVoices; ++i) {
                auto* s = new CSynthSound(kBlock, static_cast<float>(kRate));
                s->phaseMod = 0.4f, s->feed1 = c.feedback, s->feed2 = c.feedback, s->detune = 0.3f, s->width = 0.5f;
                s->cutoff = 0.6f, s->q = 0.4f, s->dist = static_cast<uint8_t>(c.dist);
                s->lfo[0].params[0].amount = 0.1f;  // vibrato: the increments move every step
                set.push_back(std::make_unique<Instrument>(&project, s));
            }
            std::printf("  synth voices (%s), %3d voices: %6.2f\n", c.what, voices, nsPerVoiceSample(set));
        }
    }
    return 0;
}
