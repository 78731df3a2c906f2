// A whole song through the engine: three MIDI tracks on synthesizers, a drum
// track on the built-in kit and an audio track, looped over a tempo change,
// played for 30 seconds through the engine's block callback into a WAV
// file. Every note reaches its synthesizer on the sample the tempo map puts
// it on, every loop pass repeats the first, and the audio track's channel
// holds its clips' samples unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/audio_file.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/synth.h"
#include "sequencer/model/drum_kit.h"
#include "song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 256;
// The loop: 8192 ticks at 120 BPM (735 blocks), then 8192 at 140 BPM (630
// blocks), so both tempo changes fall on block starts.
constexpr int32_t kLoopEnd = 16384;
constexpr int64_t kLoopSamples = 188160 + 161280;

#ifndef _WIN32
bool fileSource(int32_t id, const uint8_t** bytes, int64_t* size) {
    static std::map<int32_t, std::vector<uint8_t>> loaded;
    const char* names[] = {"kick", "snare", "clap", "hat-closed", "hat-open"};
    if (id < 113 || id > 117) return false;
    std::vector<uint8_t>& b = loaded[id];
    if (b.empty()) {
        FILE* f = std::fopen((std::string(TONAVOQ_DRUM_KIT_DIR) + "/" + names[id - 113] + ".wav").c_str(), "rb");
        if (!f) return false;
        for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    *bytes = b.data();
    *size = static_cast<int64_t>(b.size());
    return true;
}
#endif

std::vector<int16_t> tone(int frames, double hz, double level) {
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

}  // namespace

TEST(SongRender, ThirtySecondsThroughTheEnginePlayInTime) {
#ifndef _WIN32
    setBuiltInSoundSource(fileSource);
#endif
    Song song(kBlock, static_cast<float>(kRate));
    CProject* root = song.root;
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kBlock);
    root->children.insert(0, out);
    root->masterVolume = 0.5f;

    CProgram* prog = song.program();
    for (auto tempo : {std::pair<int32_t, float>{0, 120.0f}, {8192, 140.0f}}) {
        CTempoPart* t = new CTempoPart;
        t->start = tempo.first;
        t->bpm = tempo.second;
        prog->tempos.add(t);
    }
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
    const std::vector<int16_t> clipA = tone(44100, 440.0, 0.4), clipB = tone(30000, 660.0, 0.3);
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

    currentProject.store(root);
    root->setPosition(0);
    root->play();
    const int blocks = 30 * kRate / kBlock;
    std::vector<Heard> heard;
    std::vector<float> audioOut, synthOut, mix;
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
        wav.writeFrames(kBlock, left.data(), right.data(), true);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    currentProject.store(nullptr);
    ASSERT_TRUE(wav.finishWriting());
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

    root->stop();
    root->children.remove(out);
    for (CSynth* s : synths) {
        root->children.remove(s);
        delete s;
    }
    delete out;
#ifndef _WIN32
    setBuiltInSoundSource(nullptr);
#endif
}
