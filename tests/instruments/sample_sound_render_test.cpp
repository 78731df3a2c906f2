// The sample voice, measured: speed by note and file rate, the end of a
// one-shot zone, loops, meters, and files or settings that must not break it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <algorithm>
#include <limits>

#include "synth_rig.h"

namespace {

constexpr int kSampleRate = 44100;

// A mono zone of `seconds` of a sine at hz (amplitude amp), root key 60.
std::unique_ptr<CSampleZone> sineZone(double hz, int rate = kSampleRate, double seconds = 3.0, double amp = 0.5,
                                      const std::vector<int>& loops = {}) {
    return zoneFromSamples(1, rate, audiotest::tone16(hz, rate, static_cast<int>(rate * seconds), amp), loops);
}

// 32-bit float WAV bytes in a zone.
std::unique_ptr<CSampleZone> floatZone(const std::vector<float>& samples, int channels = 1,
                                       const std::vector<int>& loops = {}) {
    using namespace audiotest;
    Bytes data(samples.size() * 4);
    memcpy(data.data(), samples.data(), data.size());
    Bytes c;
    chunkLE(c, "fmt ", fmtBody(3, channels, kSampleRate, 32));
    chunkLE(c, "data", data);
    if (!loops.empty()) chunkLE(c, "smpl", smplBody(loops));
    const Bytes wav = riff(c);
    auto z = std::make_unique<CSampleZone>();
    if (!z->openMemory(wav.data(), static_cast<int64_t>(wav.size()))) return nullptr;
    return z;
}

}  // namespace

TEST(SampleSoundRender, SpeedFollowsTheNoteTheTuningAndTheFileRate) {
    struct Case {
        const char* what;
        double fileHz;
        int fileRate;
        int note;
        float coarse;
        double expectHz;
    } cases[] = {
        {"root key", 441.0, 44100, 60, 0.0f, 441.0},
        {"12 semitones up: twice the speed", 441.0, 44100, 72, 0.0f, 882.0},
        {"an octave down", 441.0, 44100, 48, 0.0f, 220.5},
        {"coarse +12", 441.0, 44100, 60, 12.0f, 882.0},
        {"a 48 kHz file keeps its pitch", 480.0, 48000, 60, 0.0f, 480.0},
        {"a 22.05 kHz file keeps its pitch", 441.0, 22050, 60, 0.0f, 441.0},
    };
    for (const Case& c : cases) {
        auto zone = sineZone(c.fileHz, c.fileRate);
        ASSERT_TRUE(zone);
        SynthRig rig;
        CSampleSound* s = rig.addSample(zone.get());
        s->coarse = c.coarse;
        rig.noteOn(c.note);
        const Stereo out = rig.render(kSampleRate);
        EXPECT_NEAR(measureFrequency(out.l, kSampleRate, 100), c.expectHz, c.expectHz * 2e-5) << c.what;
        // No 0.6 here: volume 1 squared; the open filter delays by a sample.
        EXPECT_NEAR(peakOf(out.l, 100), 0.5f, 2e-3f) << c.what;
        EXPECT_EQ(out.l, out.r) << c.what;
    }
}

TEST(SampleSoundRender, RootKeyOfTheZoneSetsTheUnshiftedNote) {
    auto zone = sineZone(441.0);
    zone->rootKey = 69;
    SynthRig rig;
    rig.addSample(zone.get());
    rig.noteOn(81);
    EXPECT_NEAR(measureFrequency(rig.render(kSampleRate).l, kSampleRate, 100), 882.0, 0.02);
}

TEST(SampleSoundRender, OneShotZoneFreesTheVoiceAtItsEndWhileHeld) {
    auto zone = sineZone(441.0, kSampleRate, 1000.0 / kSampleRate);
    ASSERT_EQ(zone->endFrame, 999);
    SynthRig rig(kSampleRate, 1);
    rig.addSample(zone.get());
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    int freedAt = -1;
    Stereo all;
    for (int i = 0; i < 2000 && freedAt < 0; ++i) {
        const Stereo part = rig.render(1);
        all.l.push_back(part.l[0]);
        if (v->state == kVoiceFree) freedAt = i;
    }
    // The step that would pass the end frame is cut short and ends the voice.
    EXPECT_GE(freedAt, 950);
    EXPECT_LE(freedAt, 999);
    EXPECT_EQ(v->tail, 0);  // no tail: freed at once
    EXPECT_GT(peakOf(all.l, 900, 950), 0.4f);
}

TEST(SampleSoundRender, LoopingZoneJumpsBackToItsLoopStart) {
    auto zone = sineZone(441.0, kSampleRate, 3000.0 / kSampleRate, 0.5, {1000});
    ASSERT_EQ(zone->loopOn, 1);
    ASSERT_EQ(zone->loopStart, 1000);
    SynthRig rig(kSampleRate, 44);
    rig.addSample(zone.get());
    rig.noteOn(60);
    CSynthVoice* v = rig.firstSounding();
    std::vector<double> jumps;
    double last = v->position;
    Stereo all;
    for (int i = 0; i < 200; ++i) {
        const Stereo part = rig.render(44);
        all.l.insert(all.l.end(), part.l.begin(), part.l.end());
        if (v->position < last) jumps.push_back(v->position);
        last = v->position;
    }
    ASSERT_GE(jumps.size(), 3u);  // 8800 samples through a 2000-frame loop
    for (double j : jumps) EXPECT_LE(j, 1000.0 + 44);
    EXPECT_EQ(v->state, kVoiceSounding);
    // The loop holds whole cycles of the tone: it plays on without a gap.
    EXPECT_NEAR(measureFrequency(all.l, kSampleRate, 100), 441.0, 0.5);
    EXPECT_GT(peakOf(all.l, 7000, 8800), 0.45f);
}

TEST(SampleSoundRender, DistortionDoesNotActOnSampleSounds) {
    auto zone = sineZone(441.0);
    Stereo plain, dist;
    for (int d : {0, 1}) {
        SynthRig rig;
        CSampleSound* s = rig.addSample(zone.get());
        s->dist = static_cast<uint8_t>(d);
        rig.noteOn(60);
        (d ? dist : plain) = rig.render(4410);
    }
    EXPECT_EQ(plain.l, dist.l);
}

TEST(SampleSoundRender, MetersStopAtOnePeaksHoldTheHighest) {
    auto zone = sineZone(441.0, kSampleRate, 1.0, 1.0);
    SynthRig rig;
    CSampleSound* s = rig.addSample(zone.get());
    s->pan = -1.0f;  // hard left: 1.5 on the left
    rig.noteOn(60);
    const Stereo out = rig.render(4410);
    EXPECT_NEAR(peakOf(out.l), 1.5f, 0.01f);
    EXPECT_EQ(s->meterL, 1.0f);
    EXPECT_NEAR(s->peakL, 1.5f, 0.01f);
    EXPECT_EQ(s->meterR, 0.0f);
}

TEST(SampleSoundRender, StereoZoneKeepsItsSides) {
    std::vector<int> frames;
    const auto l = audiotest::tone16(441.0, kSampleRate, kSampleRate), r = audiotest::tone16(882.0, kSampleRate, kSampleRate);
    for (int i = 0; i < kSampleRate; ++i) frames.push_back(l[i]), frames.push_back(r[i]);
    auto zone = zoneFromSamples(2, kSampleRate, frames);
    SynthRig rig;
    rig.addSample(zone.get());
    rig.noteOn(60);
    const Stereo out = rig.render(22050);
    EXPECT_NEAR(measureFrequency(out.l, kSampleRate, 100), 441.0, 0.05);
    EXPECT_NEAR(measureFrequency(out.r, kSampleRate, 100), 882.0, 0.05);
}

TEST(SampleSoundRender, BadFilesAndSettingsNeitherBreakNorHang) {
    // NaN and infinite samples in a float file.
    std::vector<float> broken(20000, 0.25f);
    broken[5000] = std::numeric_limits<float>::quiet_NaN();
    broken[9000] = std::numeric_limits<float>::infinity();
    auto nanZone = floatZone(broken);
    ASSERT_TRUE(nanZone);
    // A two-frame loop played far faster than one frame a sample.
    auto tinyLoop = sineZone(441.0, kSampleRate, 3000.0 / kSampleRate, 0.5, {2998});
    auto plain = sineZone(441.0);

    struct Case {
        const char* what;
        CSampleZone* zone;
        void (*setUp)(CSampleSound&);
    } cases[] = {
        {"NaN samples", nanZone.get(), [](CSampleSound&) {}},
        {"tiny loop, four octaves up", tinyLoop.get(), [](CSampleSound& s) { s.coarse = 48.0f; }},
        {"a million semitones up", plain.get(), [](CSampleSound& s) { s.coarse = 1e6f; }},
        {"a million semitones down", plain.get(), [](CSampleSound& s) { s.coarse = -1e6f; }},
        {"NaN tuning", plain.get(), [](CSampleSound& s) { s.fine = std::numeric_limits<float>::quiet_NaN(); }},
        {"cutoff far beyond the table", plain.get(), [](CSampleSound& s) { s.cutoff = 30.0f; }},
        {"start after the end", plain.get(), [](CSampleSound&) {}},
    };
    for (const Case& c : cases) {
        SynthRig rig;
        CSampleSound* s = rig.addSample(c.zone);
        c.setUp(*s);
        if (std::string(c.what) == "start after the end") plain->startFrame = plain->endFrame + 500;
        rig.noteOn(60);
        const Stereo out = rig.render(kSampleRate);
        EXPECT_TRUE(allFinite(out.l) && allFinite(out.r)) << c.what;
        EXPECT_LT(peakOf(out.l), 4.0f) << c.what;
        plain->startFrame = 0;
    }
}

TEST(SampleSoundRender, SoundWithoutZoneFreesItsVoice) {
    SynthRig rig;
    rig.addSample(nullptr);
    rig.noteOn(60);
    ASSERT_EQ(rig.pool.soundingCount(), 1);
    const Stereo out = rig.render(256);
    EXPECT_EQ(rig.pool.soundingCount(), 0);
    EXPECT_EQ(peakOf(out.l), 0.0f);
}

TEST(SampleSoundRender, SixteenBitZoneSoundsAsItsFloatCopy) {
    // 16-bit zones held in memory are read straight from their bytes; any
    // other goes through the audio file's read. The same samples as floats
    // (exact: every 16-bit value is a float) must give the same output.
    for (int channels : {1, 2}) {
        std::vector<int> ints = audiotest::tone16(313.0, kSampleRate, 6000 * channels, 0.7);
        for (size_t i = 0; i < ints.size(); i += 7) ints[i] /= 3;  // some roughness for the cubic
        std::vector<float> floats(ints.size());
        for (size_t i = 0; i < ints.size(); ++i) floats[i] = static_cast<float>(ints[i]) / 32768.0f;
        auto direct = zoneFromSamples(channels, kSampleRate, ints, {1500});
        auto viaRead = floatZone(floats, channels, {1500});
        ASSERT_TRUE(direct && viaRead);
        for (int note : {60, 67, 41, 84}) {
            Stereo out[2];
            for (int k = 0; k < 2; ++k) {
                SynthRig rig;
                CSampleSound* s = rig.addSample(k == 0 ? direct.get() : viaRead.get());
                s->cutoff = 0.7f;
                s->q = 0.5f;
                s->lfo[1].params[0].amount = 0.5f;  // a moving volume: ramped gains
                s->lfo[1].rate = 9.0f;
                rig.noteOn(note);
                out[k] = rig.render(20000);
            }
            double worst = 0;
            for (size_t i = 0; i < out[0].size(); ++i)
                worst = std::max({worst, std::fabs(double(out[0].l[i]) - out[1].l[i]),
                                  std::fabs(double(out[0].r[i]) - out[1].r[i])});
            EXPECT_LT(worst, 2e-6) << channels << " channels, note " << note;
            EXPECT_GT(peakOf(out[0].l), 0.1f);
        }
    }
}

namespace {

// The zone of the reference render: a rough waveform made of integers only
// (a saw with a pseudo-random part), so that it is the same on every build.
std::vector<int> roughFrames(int channels, int frames) {
    std::vector<int> v;
    uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            seed = seed * 1664525u + 1013904223u;
            const int saw = ((i * (37 + 11 * c)) % 400) * 60 - 12000;
            v.push_back(saw + static_cast<int>(seed >> 20) - 2048);
        }
    return v;
}

struct CReferenceCase {
    int channels, note, block;
    float cutoff, q, lfoAmount;  // the LFO on the volume: ramped gains
    bool loop;
    int filter;
};

// Stereo frames of each case, one after the other (left, right interleaved).
constexpr int kReferenceFrames = 1536;
const CReferenceCase kReferenceCases[] = {
    {1, 60, 256, 1.0f, 0.0f, 0.0f, false, kFilterLowPass},  // open filter, steady gains
    {1, 67, 256, 0.7f, 0.5f, 0.5f, true, kFilterLowPass},   // ramps, a loop
    {1, 84, 100, 0.4f, 0.8f, 0.3f, true, kFilterLowPass},   // fast: many trips through a short loop
    {2, 41, 256, 0.6f, 0.3f, 0.5f, true, kFilterLowPass},   // stereo, slow
    {2, 72, 64, 0.9f, 0.1f, 0.0f, false, kFilterLowPass},   // stereo, one-shot to its end
    {1, 55, 256, 1.05f, 0.97f, 0.0f, true, kFilterLowPass},  // the most resonant filter
    {1, 62, 128, 0.5f, 0.9f, 0.2f, true, kFilterBandPass},
    {2, 65, 256, 0.3f, 0.6f, 0.0f, true, kFilterHighPass},
};

std::vector<float> referenceRender() {
    std::vector<float> all;
    for (const CReferenceCase& c : kReferenceCases) {
        auto zone = zoneFromSamples(c.channels, kSampleRate, roughFrames(c.channels, 3000),
                                    c.loop ? std::vector<int>{1200} : std::vector<int>{});
        SynthRig rig(kSampleRate, c.block);
        CSampleSound* s = rig.addSample(zone.get());
        s->cutoff = c.cutoff;
        s->q = c.q;
        s->setFilter(c.filter);
        s->lfo[1].params[0].amount = c.lfoAmount;
        s->lfo[1].rate = 9.0f;
        rig.noteOn(c.note);
        const Stereo out = rig.render(kReferenceFrames);
        for (int i = 0; i < kReferenceFrames; ++i) all.push_back(out.l[i]), all.push_back(out.r[i]);
    }
    return all;
}

}  // namespace

TEST(SampleSoundRender, PlaysAsTheReferenceRender) {
    // The fixture holds the voice's output as first written; a faster voice
    // must play the same. TONAVOQ_WRITE_REFERENCE=1 writes it anew.
    const std::string path = audiotest::fixture("sample_voice_reference.f32");
    const std::vector<float> got = referenceRender();
    if (const char* w = std::getenv("TONAVOQ_WRITE_REFERENCE"); w && *w == '1') {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(got.data(), sizeof(float), got.size(), f);
        std::fclose(f);
    }
    std::vector<float> want(got.size() + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f) << path;
    const size_t n = std::fread(want.data(), sizeof(float), want.size(), f);
    std::fclose(f);
    ASSERT_EQ(n, got.size());
    size_t worstAt = 0;
    double worst = 0;
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(double(got[i]) - want[i]) > worst) worst = std::fabs(double(got[i]) - want[i]), worstAt = i;
    EXPECT_LE(worst, 1e-6) << "sample " << worstAt / 2 << " of the run, side " << worstAt % 2;
    EXPECT_GT(peakOf(got), 0.2f);
}
