// The reference peer's figure for synth_bench: FluidSynth (Debian's
// libfluidsynth, native build only, never part of the program) playing the
// same one-second 441 Hz 16-bit sample, looped from frame 1000, with its
// default interpolation, at 44.1 kHz in blocks of 1024, reverb and chorus
// off. Prints nanoseconds per voice-sample for 64, 128 and 256 voices.
#include <fluidsynth.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Frames rendered by one call; the output buffers have this length, and the final division counts
// it as samples per voice.
constexpr int kBlock = 1024;
constexpr int kFrames = 44100;
constexpr int kLoopStart = 1000;

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, lowest first, the order RIFF files use on every host: 44100 in 4
// bytes becomes 44 AC 00 00. n must not exceed 4, the width of v.
void put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Fills a field of exactly n bytes, zeros after the name. A name of n or more letters is cut and
// gets no closing zero.
void putName(Bytes& b, const char* s, int n) {
    for (int i = 0; i < n; ++i) b.push_back(i < static_cast<int>(strlen(s)) ? static_cast<uint8_t>(s[i]) : 0);
}
// The size field leaves out the id, itself and the padding. An odd body gets one zero so that the
// next chunk starts on an even offset: a 5-byte body is stored as 14 bytes with size 5.
Bytes chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    put(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
// The four letters of the type belong to the body, so they count in the LIST size. The chunks
// arrive already padded and are simply joined.
Bytes list(const char* type, const std::vector<Bytes>& chunks) {
    Bytes body(type, type + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return chunk("LIST", body);
}

// A SoundFont with one preset, one instrument and one looped sample.
Bytes soundFont() {
    Bytes ifil;
    put(ifil, 2, 2), put(ifil, 1, 2);
    Bytes isng, inam;
    putName(isng, "EMU8000", 8);
    putName(inam, "bench", 6);
    Bytes smpl;
    // One period is 100 frames. The cast through int16_t keeps the two's complement bits, so
    // -16000 is written as 80 C1.
    for (int i = 0; i < kFrames; ++i)
        put(smpl, static_cast<uint32_t>(static_cast<int16_t>(std::lround(16000 * std::sin(2 * 3.141592653589793 * 441 * i / 44100.0)))), 2);
    for (int i = 0; i < 46; ++i) put(smpl, 0, 2);  // the zeros a sample must end with

    // Each table ends with a closing record. An entry stores only where its range starts; the next
    // record's index ends it, so the last real entry needs the closing one.
    Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
    putName(phdr, "loop", 20), put(phdr, 0, 2), put(phdr, 0, 2), put(phdr, 0, 2), put(phdr, 0, 4), put(phdr, 0, 4), put(phdr, 0, 4);
    // The bag index 1 here ends the preset's zones, leaving it zone 0 alone.
    putName(phdr, "EOP", 20), put(phdr, 0, 2), put(phdr, 0, 2), put(phdr, 1, 2), put(phdr, 0, 4), put(phdr, 0, 4), put(phdr, 0, 4);
    put(pbag, 0, 2), put(pbag, 0, 2), put(pbag, 1, 2), put(pbag, 0, 2);
    for (int i = 0; i < 10; ++i) pmod.push_back(0);
    put(pgen, 41, 2), put(pgen, 0, 2);  // instrument 0
    put(pgen, 0, 4);
    putName(inst, "loop", 20), put(inst, 0, 2);
    putName(inst, "EOI", 20), put(inst, 1, 2);
    // The closing 3 gives the zone generators 0 to 2. Adding a generator to igen means raising it.
    put(ibag, 0, 2), put(ibag, 0, 2), put(ibag, 3, 2), put(ibag, 0, 2);
    for (int i = 0; i < 10; ++i) imod.push_back(0);
    put(igen, 54, 2), put(igen, 1, 2);   // sampleModes: loop
    put(igen, 58, 2), put(igen, 60, 2);  // root key 60
    // The sample must be the last generator of its zone; readers ignore what follows it.
    put(igen, 53, 2), put(igen, 0, 2);   // sample 0
    put(igen, 0, 4);
    // Positions count frames, not bytes. The end, 44100, leaves out the 46 zeros after the sample.
    putName(shdr, "sine", 20), put(shdr, 0, 4), put(shdr, kFrames, 4), put(shdr, kLoopStart, 4), put(shdr, kFrames - 1, 4);
    put(shdr, 44100, 4), shdr.push_back(60), shdr.push_back(0), put(shdr, 0, 2), put(shdr, 1, 2);
    putName(shdr, "EOS", 20);
    for (int i = 0; i < 26; ++i) shdr.push_back(0);

    Bytes body{'s', 'f', 'b', 'k'};
    for (const Bytes& l : {list("INFO", {chunk("ifil", ifil), chunk("isng", isng), chunk("INAM", inam)}),
                           list("sdta", {chunk("smpl", smpl)}),
                           list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod),
                                         chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                         chunk("imod", imod), chunk("igen", igen), chunk("shdr", shdr)})})
        body.insert(body.end(), l.begin(), l.end());
    return chunk("RIFF", body);
}

// Seconds of processor time this thread has used (synth_bench measures the
// same way).
double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Returns the lowest of five timings, or -1 when the font does not load or the wanted number of
// voices is not sounding.
double nsPerVoiceSample(const std::string& path, int voices) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
    // Above the largest voice count asked for, 256, so no note is dropped or stolen.
    fluid_settings_setint(settings, "synth.polyphony", 512);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    // Keeps the rendering on the calling thread, the only one threadSeconds measures.
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    double best = -1.0;
    // The 1 makes the channels take their presets from the new font, which the notes below need.
    if (fluid_synth_sfload(synth, path.c_str(), 1) >= 0) {
        // 64 notes a channel (as synth_bench plays 36..99 on each synthesizer):
        // no note struck twice on a channel, and channel 10's drum bank unused.
        for (int v = 0; v < voices; ++v) fluid_synth_noteon(synth, v / 64, 36 + v % 64, 100);
        std::vector<float> l(kBlock), r(kBlock);
        auto run = [&](int blocks) {
            for (int b = 0; b < blocks; ++b) fluid_synth_write_float(synth, kBlock, l.data(), 0, 1, r.data(), 0, 1);
        };
        const double c0 = threadSeconds();
        // These 40 blocks, about 0.93 s of sound, bring the voices past their start and give the
        // cost of a block.
        run(40);
        const double perBlock = (threadSeconds() - c0) / 40;
        // Aims at 0.4 s of processor time per repetition: 0.003 s a block gives 133 blocks, while
        // 0.02 s gives 20, raised to 40. A clock that did not advance gives 400.
        const int blocks = perBlock > 0 ? std::max(40, static_cast<int>(0.4 / perBlock)) : 400;
        // The result is divided by voices, so a missing voice would make it look too fast.
        if (fluid_synth_get_active_voice_count(synth) == voices) {
            best = 1e30;
            for (int rep = 0; rep < 5; ++rep) {
                const double t0 = threadSeconds();
                run(blocks);
                best = std::min(best, (threadSeconds() - t0) * 1e9 / (double(blocks) * kBlock * voices));
            }
        }
    }
    // The synthesizer goes before the settings it was built from.
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return best;
}

}  // namespace

int main() {
    const std::string path = "/tmp/tonavoq-fluidsynth-bench.sf2";
    const Bytes sf2 = soundFont();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(sf2.data(), 1, sf2.size(), f) != sf2.size()) {
        std::printf("fluidsynth_bench: cannot write %s\n", path.c_str());
        return 1;
    }
    // Closing flushes the buffered bytes, so the font is complete on disk before FluidSynth opens
    // it.
    fclose(f);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    std::printf("fluidsynth_bench, FluidSynth %s (native x86-64): ns per voice-sample, 44.1 kHz, block %d\n",
                fluid_version_str(), kBlock);
    // Multiples of 64 fill 1, 2 and 4 channels completely.
    for (int voices : {64, 128, 256})
        std::printf("  sample voices (default interpolation, looped), %3d voices: %6.2f\n", voices,
                    nsPerVoiceSample(path, voices));
    remove(path.c_str());
    return 0;
}
