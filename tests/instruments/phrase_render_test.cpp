// A short phrase played as a musician would (a pad chord, a gliding mono
// line, a looped sample bass), written to a WAV file and measured: no click
// at any note's start or end, no DC, nothing broken; natively also by sox.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "instruments/synth.h"
#include "instruments/synth_math.h"
#include "synth_rig.h"
#include "test_support.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kTwoPi = 6.283185307179586;

struct Event {
    int at;  // sample
    int note;
    bool on;
};

// A project root with one synthesizer whose default sound is muted; the
// events go into its input pin at their sample offsets, block by block.
struct PhraseSynth {
    explicit PhraseSynth(int block) : project(new CProject(nullptr, true)), block(block) {
        project->setBlockSize(block);
        synth = new CSynth(project.get());
        synth->createPorts();
        synth->place = placeChild;
        project->children.add(synth);
        layer = synth->currentLayer();
        layer->soundAt(0)->mute = 1;
    }
    template <typename T>
    T* add(T* sound) {
        layer->addSound(sound);
        return sound;
    }
    Stereo play(const std::vector<Event>& events, int total) {
        Stereo out;
        size_t e = 0;
        for (int at = 0; at < total; at += block) {
            const int n = std::min(block, total - at);
            synth->prepare(n);
            for (; e < events.size() && events[e].at < at + n; ++e)
                synth->firstMidiInput()->addMessage(events[e].at - at,
                                                    packMidi(events[e].on ? 0x90 : 0x80, events[e].note, 100));
            synth->processBlock(n);
            CChannel* c = synth->firstOutputChannel();
            out.l.insert(out.l.end(), c->bufferL, c->bufferL + n);
            out.r.insert(out.r.end(), c->bufferR, c->bufferR + n);
        }
        return out;
    }
    std::unique_ptr<CProject> project;
    int block;
    CSynth* synth;
    CSynthLayer* layer;
};

double largestStep(const std::vector<float>& v) {
    double m = 0;
    for (size_t i = 1; i < v.size(); ++i) m = std::max(m, std::fabs(double(v[i]) - v[i - 1]));
    return m;
}

#ifndef _WIN32
// One "Name: value" figure from sox's statistics of a file.
double soxFigure(const std::string& path, const char* effect, const std::string& name) {
    const std::string cmd = "sox '" + path + "' -n " + effect + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return NAN;
    char line[512];
    double value = NAN;
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        if (s.compare(0, name.size(), name) == 0) value = std::atof(s.substr(s.find_first_of("-0123456789", name.size())).c_str());
    }
    pclose(p);
    return value;
}
#endif

}  // namespace

TEST(PhraseRender, APhraseHasNoClicksNoDcAndSurvivesSox) {
    PhraseSynth rig(256);
    // Pad: soft attack and release, a little vibrato, a filter a little closed.
    CSynthSound* pad = rig.add(new CSynthSound(256, 44100.0f));
    pad->keyLow = 60;
    pad->keyHigh = 79;
    pad->volume = 0.6f;
    pad->cutoff = 0.8f;
    pad->q = 0.3f;
    pad->envelope[0].attack = 0.05f;
    pad->envelope[0].releaseTime = 0.2f;
    pad->lfo[0].wave = kLfoSine;
    pad->lfo[0].rate = 5.0f;
    pad->lfo[0].params[0].amount = 0.2f;
    // Lead: mono with glide.
    CSynthSound* lead = rig.add(new CSynthSound(256, 44100.0f));
    lead->keyLow = 80;
    lead->mode = kSoundMono;
    lead->glide = 60;
    lead->volume = 0.6f;
    lead->envelope[0].attack = 0.03f;
    // Bass: a sample whose loop holds whole cycles.
    auto zone = zoneFromSamples(1, 44100, audiotest::tone16(441.0, 44100, 4000, 0.6), {1000});
    ASSERT_TRUE(zone);
    CSampleSound* bass = rig.add(new CSampleSound(256, 44100.0f));
    bass->addZone(zone.get());
    bass->keyHigh = 59;
    bass->volume = 0.7f;
    bass->envelope[0].attack = 0.02f;
    bass->envelope[0].releaseTime = 0.15f;

    const std::vector<Event> events = {
        {0, 60, true},       {0, 64, true},        {0, 67, true},       {0, 36, true},
        {22050, 84, true},   {33075, 86, true},    {44100, 88, true},   {55125, 84, false},
        {55125, 86, false},  {55125, 88, false},   {66150, 36, false},  {66150, 43, true},
        {88200, 60, false},  {88200, 64, false},   {88200, 67, false},  {88200, 62, true},
        {88200, 65, true},   {88200, 69, true},    {110250, 43, false}, {121275, 62, false},
        {121275, 65, false}, {121275, 69, false},
    };
    const int total = 150000;
    const Stereo out = rig.play(events, total);
    ASSERT_EQ(out.size(), size_t(total));
    EXPECT_EQ(rig.synth->voices.soundingCount(), 0);  // every voice ended after its release

    // What the waveforms allow from one sample to the next: every voice at
    // its highest pitch and level at once (the filter's resonance and the
    // pan law given a margin).
    const double padStep = 0.36 * 0.36 * kTwoPi * noteHz(69.2) / kRate;
    const double leadStep = 0.36 * 0.36 * kTwoPi * noteHz(88) / kRate;
    const double bassStep = 0.7 * 0.7 * 0.6 * kTwoPi * 441.0 * std::pow(2.0, (43 - 60) / 12.0) / kRate;
    const double allowed = 1.3 * (3 * padStep + leadStep + bassStep);
    EXPECT_LT(largestStep(out.l), allowed);
    EXPECT_LT(largestStep(out.r), allowed);
    double sum = 0;
    for (float x : out.l) sum += x;
    EXPECT_LT(std::fabs(sum / total), 1e-3);
    EXPECT_TRUE(allFinite(out.l) && allFinite(out.r));
    EXPECT_GT(peakOf(out.l), 0.3f);
    EXPECT_LT(peakOf(out.l), 1.0f);

    const std::string path = testTempDir() + "phrase.wav";
    {
        std::unique_ptr<CAudioFile> f(createAudioFileForWriting(CStr(path.c_str())));
        ASSERT_TRUE(f);
        f->setFormat(44100, 32, 2);
        for (int at = 0; at < total; at += 4096)
            ASSERT_TRUE(f->writeFrames(std::min(4096, total - at), out.l.data() + at, out.r.data() + at, false));
        ASSERT_TRUE(f->finishWriting());
        f->keepFile = 1;
    }
#ifndef _WIN32
    // sox's own view of the file: the same steps, no DC, a sane level.
    const double soxDelta = soxFigure(path, "stat", "Maximum delta:");
    const double soxDc = soxFigure(path, "stats", "DC offset");
    const double soxPeak = soxFigure(path, "stats", "Pk lev dB");
    ASSERT_FALSE(std::isnan(soxDelta)) << "sox did not read " << path;
    EXPECT_LT(soxDelta, allowed);
    EXPECT_NEAR(soxDelta, std::max(largestStep(out.l), largestStep(out.r)), 1e-4);
    EXPECT_LT(std::fabs(soxDc), 1e-3);
    EXPECT_LT(soxPeak, 0.0);
    EXPECT_GT(soxPeak, -12.0);
#endif
}

TEST(PhraseRender, LongSilenceInsideANoteLeavesNoDenormals) {
    // A held sample whose loop is silence, through a filter that decays from
    // 1e-10 to far below the normal range within one step, and a synth
    // voice whose volume is pulled to nothing.
    std::vector<int> samples = audiotest::tone16(441.0, 44100, 2000, 0.9);
    samples.resize(6000, 0);
    auto zone = zoneFromSamples(1, 44100, samples, {3000});
    SynthRig rig(kRate, 256);
    CSampleSound* s = rig.addSample(zone.get());
    s->cutoff = 0.99f;
    s->q = 0.02f;
    CSynthSound* quiet = rig.addSynth();
    rig.noteOn(60);
    rig.render(4410);
    quiet->volume = 0.0f;
    auto statesAreNormal = [&] {
        for (const CSynthVoice& v : rig.pool.voices) {
            if (v.state != kVoiceSounding) continue;
            for (float x : {v.lowL, v.bandL, v.highL, v.lowR, v.bandR, v.highR, v.gainL, v.gainR, v.cutoff})
                if (std::fpclassify(x) == FP_SUBNORMAL || !std::isfinite(x)) return false;
        }
        return true;
    };
    // Between steps the states settle to exact zeros by themselves.
    for (int block = 0; block < 30 * 44100 / 256; ++block) {
        rig.render(256);
        ASSERT_TRUE(statesAreNormal()) << block;
    }
    // Inside a step only flush-to-zero keeps the arithmetic out of the
    // denormal range: the synthesizer sets it around its block.
    rig.noteOn(60);
    int subnormal = 0;
    {
        CDenormalGuard guard;
        for (int block = 0; block < 30 * 44100 / 256; ++block) {
            const Stereo part = rig.render(256);
            for (size_t i = 0; i < part.size(); ++i)
                subnormal += std::fpclassify(part.l[i]) == FP_SUBNORMAL || !std::isfinite(part.l[i]);
        }
    }
    EXPECT_EQ(subnormal, 0);
    EXPECT_TRUE(statesAreNormal());
    EXPECT_EQ(rig.pool.soundingCount(), 4);
}
