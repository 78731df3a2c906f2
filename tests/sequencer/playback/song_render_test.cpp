// A whole song through the engine: three MIDI tracks on synthesizers, a drum
// track on the built-in kit and an audio track, looped over a tempo change,
// played for 30 seconds through the engine's block callback into a WAV
// file. Every note and every drum hit starts on the sample the tempo map
// puts it on, every loop pass repeats the first, and the audio track's
// channel holds its clips' samples unchanged. Natively sox measures the
// files too: the mix's length, peak and RMS, and the audio track's clips
// cut from its own file against the clips' files.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/synth.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_voice.h"
#include "sequencer/model/drum_kit.h"
#include "render_fixture.h"
#include "song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

// The loop: 8192 ticks at 120 BPM (735 blocks), then 8192 at 140 BPM (630
// blocks), so both tempo changes fall on block starts.
constexpr int32_t kLoopEnd = 16384;
constexpr int64_t kLoopSamples = 188160 + 161280;

std::vector<int16_t> fadedTone(int frames, double hz, double level) {
    std::vector<int16_t> v(frames);
    for (int i = 0; i < frames; i++) {
        const double fade = std::min(1.0, std::min(i, frames - 1 - i) / 400.0);
        v[i] = static_cast<int16_t>(std::lround(32767.0 * level * fade * std::sin(2.0 * 3.14159265358979 * hz * i / kRate)));
    }
    return v;
}

struct Heard {
    double sample;  // from the start of the render
    uint32_t message;
};

#ifndef _WIN32
// One "Name: value" figure of sox's statistics of a file (NAN when absent).
double soxFigure(const std::string& path, const std::string& name) {
    FILE* p = popen(("sox '" + path + "' -n stat 2>&1").c_str(), "r");
    if (!p) return NAN;
    char line[512];
    double value = NAN;
    while (std::fgets(line, sizeof line, p)) {
        const std::string s(line);
        if (s.compare(0, name.size(), name) == 0) value = std::atof(s.substr(name.size()).c_str());
    }
    pclose(p);
    return value;
}

// What sox decodes of a file (after its effects) as raw 32-bit floats.
std::vector<float> soxFloats(const std::string& path, const std::string& effects) {
    const std::string raw = path + ".f32";
    std::vector<float> v;
    if (std::system(("sox '" + path + "' -t f32 '" + raw + "' " + effects).c_str()) != 0) return v;
    FILE* f = std::fopen(raw.c_str(), "rb");
    if (!f) return v;
    float x;
    while (std::fread(&x, sizeof x, 1, f) == 1) v.push_back(x);
    std::fclose(f);
    std::remove(raw.c_str());
    return v;
}
#endif

}  // namespace

TEST(SongRender, ThirtySecondsThroughTheEnginePlayInTime) {
    KitSource kit;
    Song song(kBlock, static_cast<float>(kRate));
    CProject* root = song.root;
    CAudioOut* out = addRenderOut(song, 0.5f);

    CProgram* prog = song.program();
    prog->loopOn = 1;  // this render loops
    for (auto tempo : {std::pair<int32_t, float>{0, 120.0f}, {8192, 140.0f}}) {
        CTempoPart* t = new CTempoPart;
        t->start = tempo.first;
        t->bpm = tempo.second;
        prog->tempos.add(t);
    }
    prog->tempoListChanged();
    root->loopOn = 1;
    prog->loopStart = 0;
    prog->loopEnd = kLoopEnd;

    // Three MIDI tracks, each on its own synthesizer.
    std::vector<CSynth*> synths;
    std::vector<CTrack*> midiTracks;
    std::map<const CMidiBuffer*, std::vector<int32_t>> wantTicks;
    for (int k = 0; k < 3; k++) {
        CTrack* t = song.addTrack(kTrackInstrument);
        CSynth* s = new CSynth(root);
        s->createPins();
        s->addProgram(s->createDefaultProgram());
        s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
        out->audioCables.add(out->newAudioCable(s->firstOutputChannel(), out->firstAudioInput()));
        root->children.add(s);
        synths.push_back(s);
        midiTracks.push_back(t);
        CMidiPart* p = song.midiPart(t, 0, kLoopEnd);
        // Notes on and off the grid, across the tempo change and up to the
        // loop's end.
        for (int32_t tick = 37 * k; tick < kLoopEnd; tick += 480 + 113 * k) {
            song.note(p, tick, 48 + 12 * k + tick % 7, 90, 200 + 50 * k);
            wantTicks[s->firstMidiInput()].push_back(tick);
        }
    }
    // The drum track: a bar pattern of kick, snare and hats.
    CTrack* drums = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, drums);
    CDrumPart* dp = new CDrumPart;
    dp->length = kLoopEnd;
    song.lane(drums)->parts.add(dp);
    for (int32_t tick = 0; tick < kLoopEnd; tick += 240) {
        CDrumEvent* d = new CDrumEvent();
        d->row = (tick % 960 == 0) ? 0 : (tick % 1920 == 960 ? 1 : 3);
        d->vol = 0.8f;
        d->cutoff = 1.0f;
        dp->insertEvent(tick, d);
    }
    // The audio track: a clip in each tempo.
    CTrack* audio = song.addTrack(kTrackAudio);
    const std::vector<int16_t> clipA = fadedTone(44100, 440.0, 0.4), clipB = fadedTone(30000, 660.0, 0.3);
    CAudioEvent* a = song.clip(audio, 4000, memoryFile(clipA, kRate));
    CAudioEvent* b = song.clip(audio, 12288, memoryFile(clipB, kRate));
    ASSERT_TRUE(a->sample->loaded && b->sample->loaded);
    const int64_t startA = 91875, startB = 268800;  // the tempo map's samples of ticks 4000 and 12288
    ASSERT_EQ(song.seq->ticksToSamples(0, 4000, kRate), static_cast<double>(startA));
    ASSERT_EQ(song.seq->ticksToSamples(0, 12288, kRate), static_cast<double>(startB));

    // The render file.
    const std::string path = testTempDir() + "song.wav";
    CAudioFile wav;
    wav.setFormat(kRate, 16, 2);
    wav.create(CStr(path.c_str()));
    ASSERT_TRUE(wav.writeHeader());
    // The audio track's channel alone, as floats (16-bit files are not
    // written back to the values they were read as).
    const std::string stemPath = testTempDir() + "song-audio.wav";
    CAudioFile stem;
    stem.setFormat(kRate, 32, 1);
    stem.create(CStr(stemPath.c_str()));
    ASSERT_TRUE(stem.writeHeader());
    CLane* drumLane = song.lane(drums);
    std::vector<Heard> hits;  // drum hits: sample and kit row

    currentProject.store(root);
    root->setPosition(0);
    root->play();
    const int blocks = 30 * kRate / kBlock;
    std::vector<Heard> heard;
    std::vector<float> audioOut, synthOut, mix, mixR;
    audioOut.reserve(blocks * kBlock);
    float* outs[2];
    std::vector<float> left(kBlock), right(kBlock);
    outs[0] = left.data();
    outs[1] = right.data();
    std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
    const auto t0 = std::chrono::steady_clock::now();
    for (int blk = 0; blk < blocks; blk++) {
        audioProcessCallback(nullptr, outs, 0, 2, kBlock, events.data(), 0);
        const double base = static_cast<double>(blk) * kBlock;
        for (CSynth* s : synths)
            for (CMidiBufferEvent* e = s->firstMidiInput()->first(); e; e = e->next)
                if (isNoteOn(e->message)) heard.push_back(Heard{base + e->time, e->message});
        CChannel* ac = audio->firstOutputChannel();
        audioOut.insert(audioOut.end(), ac->bufferL, ac->bufferL + kBlock);
        CChannel* sc = synths[1]->firstOutputChannel();
        synthOut.insert(synthOut.end(), sc->bufferL, sc->bufferL + kBlock);
        mix.insert(mix.end(), left.begin(), left.end());
        mixR.insert(mixR.end(), right.begin(), right.end());
        wav.writeFrames(kBlock, left.data(), right.data(), true);
        stem.writeFrames(kBlock, ac->bufferL, ac->bufferL, true);
        // A pad voice started in this block has played the block's frames
        // from its start on (the kit's sounds play at step 1).
        for (const CClipVoice& v : drumLane->voices) {
            if (v.state != kClipPlaying || !v.padVoice) continue;
            const double played = v.padVoice->position - v.padVoice->startFrame;
            if (played > 0.0 && played <= kBlock) {
                CSynthLayer* layer = drums->drumKitLayer();
                hits.push_back(Heard{base + kBlock - played, static_cast<uint32_t>(layer->sounds.indexOf(v.owner))});
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    currentProject.store(nullptr);
    ASSERT_TRUE(wav.finishWriting());
    ASSERT_TRUE(stem.finishWriting());
    std::printf("[ rendered 30 s of song in %.2f s (%.0fx real time) ]\n", seconds, 30.0 / seconds);

    // Every note: on its tempo-map sample in every loop pass, within one sample.
    const int64_t total = static_cast<int64_t>(blocks) * kBlock;
    size_t passesChecked = 0;
    for (int64_t pass = 0; pass * kLoopSamples < total; pass++) {
        for (int32_t tick : wantTicks.begin()->second) {
            const double want = pass * kLoopSamples + song.seq->ticksToSamples(0, tick, kRate);
            if (want >= total) continue;
            bool found = false;
            for (const Heard& h : heard)
                if (std::fabs(h.sample - want) <= 1.0) found = true;
            EXPECT_TRUE(found) << "tick " << tick << " of pass " << pass;
        }
        passesChecked++;
    }
    EXPECT_GE(passesChecked, 3u);
    // No note is heard that the song does not hold: the count over the
    // render is the song's notes in every pass.
    size_t inRender = 0;
    for (auto& w : wantTicks)
        for (int32_t tick : w.second)
            for (int64_t pass = 0; pass * kLoopSamples < total; pass++)
                inRender += pass * kLoopSamples + song.seq->ticksToSamples(0, tick, kRate) < total;
    EXPECT_EQ(heard.size(), inRender);
    for (const Heard& h : heard) {
        bool onTime = false;
        const double inLoop = std::fmod(h.sample, static_cast<double>(kLoopSamples));
        for (auto& w : wantTicks)
            for (int32_t tick : w.second)
                if (std::fabs(song.seq->ticksToSamples(0, tick, kRate) - inLoop) <= 1.0) onTime = true;
        ASSERT_TRUE(onTime) << h.sample;
    }

    // The audio track: both clips exactly their files' samples, in every pass.
    for (int64_t pass = 0; pass < 3; pass++) {
        const int64_t at = pass * kLoopSamples;
        for (size_t i = 0; i < clipA.size(); i++)
            ASSERT_EQ(audioOut[at + startA + i], clipA[i] / 32768.0f) << "pass " << pass << " frame " << i;
        for (size_t i = 0; i < clipB.size(); i++)
            ASSERT_EQ(audioOut[at + startB + i], clipB[i] / 32768.0f) << "pass " << pass << " frame " << i;
        for (int64_t i = at; i < at + startA; i++) ASSERT_EQ(audioOut[i], 0.0f) << i;
    }
    // Every drum hit on its sample in every pass: the bar pattern and nothing else.
    std::vector<Heard> wantHits;
    for (int64_t pass = 0; pass * kLoopSamples < total; pass++)
        for (int32_t tick = 0; tick < kLoopEnd; tick += 240) {
            const double at = pass * kLoopSamples + song.seq->ticksToSamples(0, tick, kRate);
            const uint32_t row = (tick % 960 == 0) ? 0 : (tick % 1920 == 960 ? 1 : 3);
            if (at < total) wantHits.push_back(Heard{at, row});
        }
    ASSERT_EQ(hits.size(), wantHits.size());
    for (size_t i = 0; i < hits.size(); i++) {
        EXPECT_NEAR(hits[i].sample, wantHits[i].sample, 1.0) << "hit " << i;
        EXPECT_EQ(hits[i].message, wantHits[i].message) << "hit " << i;
    }

    // The second synthesizer is silent until its first note (tick 37), then sounds.
    const int64_t firstNote = std::lround(song.seq->ticksToSamples(0, 37, kRate));
    for (int64_t i = 0; i < firstNote; i++) ASSERT_EQ(synthOut[i], 0.0f);
    float peak = 0.0f;
    for (int64_t i = firstNote; i < firstNote + 2000; i++) peak = std::max(peak, std::fabs(synthOut[i]));
    EXPECT_GT(peak, 0.01f);

    // The file holds the 30 seconds that were heard.
    CAudioFile back;
    ASSERT_TRUE(back.open(CStr(path.c_str())));
    EXPECT_EQ(back.frameCount, blocks * kBlock);
    EXPECT_EQ(back.channels, 2);
    float mixPeak = 0.0f;
    for (float v : mix) mixPeak = std::max(mixPeak, std::fabs(v));
    EXPECT_GT(mixPeak, 0.05f);
    EXPECT_LE(mixPeak, 1.0f);
#ifndef _WIN32
    // sox's view: 30 seconds of two channels, the peak and RMS we played.
    if (std::system("sox --version >/dev/null 2>&1") == 0) {
        double sum = 0.0;
        for (size_t i = 0; i < mix.size(); i++) {
            mixPeak = std::max(mixPeak, std::fabs(mixR[i]));
            sum += static_cast<double>(mix[i]) * mix[i] + static_cast<double>(mixR[i]) * mixR[i];
        }
        const double rms = std::sqrt(sum / (2.0 * mix.size()));
        EXPECT_EQ(soxFigure(path, "Samples read:"), 2.0 * blocks * kBlock);
        EXPECT_NEAR(soxFigure(path, "Length (seconds):"), static_cast<double>(blocks) * kBlock / kRate, 1e-5);
        const double soxPeak = std::max(soxFigure(path, "Maximum amplitude:"), -soxFigure(path, "Minimum amplitude:"));
        EXPECT_NEAR(soxPeak, mixPeak, 2.0 / 32768);
        EXPECT_NEAR(soxFigure(path, "RMS     amplitude:"), rms, 1e-3 * rms + 1.0 / 32768);
        // The clips as sox cuts them from the audio track's file, against
        // the clips' own files: the same samples.
        const std::string clipPath = testTempDir() + "song-clip-a.wav";
        const std::vector<uint8_t> clipBytes = waveBytes(clipA, kRate);
        FILE* cf = std::fopen(clipPath.c_str(), "wb");
        ASSERT_NE(cf, nullptr);
        std::fwrite(clipBytes.data(), 1, clipBytes.size(), cf);
        std::fclose(cf);
        const std::vector<float> wantA = soxFloats(clipPath, "");
        ASSERT_EQ(wantA.size(), clipA.size());
        for (int64_t pass = 0; pass < 3; pass++) {
            const std::string trim =
                "trim " + std::to_string(pass * kLoopSamples + startA) + "s " + std::to_string(clipA.size()) + "s";
            const std::vector<float> got = soxFloats(stemPath, trim);
            ASSERT_EQ(got.size(), wantA.size()) << "pass " << pass;
            for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], wantA[i]) << "pass " << pass << " frame " << i;
        }
        std::remove(clipPath.c_str());
    }
#endif

    root->stop();
    root->children.remove(out);
    for (CSynth* s : synths) {
        root->children.remove(s);
        delete s;
    }
    delete out;
}
