// A drum part played through the engine's block callback, as the program
// plays it: the kit's hits reach the Audio Out's device outputs through the
// pads' channels and the track's channel, at the pads' levels, and the
// meters of the pad and of the track move.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/drum_kit.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

constexpr int kDrumMixRate = 44100;
constexpr int kDrumMixBlock = 256;
constexpr int kDrumMixBlocks = 120;  // 0.7 s: the kick at 0.5 s and its first 0.2 s

struct DrumMixResult {
    std::vector<float> deviceL, deviceR, trackL;
    float trackHold = 0.0f, padHold = 0.0f, quietBefore = 0.0f;
};

// A drum track on the built-in kit with one kick at tick 960 (half a second
// at 120 BPM), its kick pad's channel at `padVolume`, played through an
// Audio Out made as a new project makes it.
DrumMixResult playDrumKick(float padVolume, bool cableToOut = true, int workers = 0) {
    DrumMixResult r;
    Song song(kDrumMixBlock, static_cast<float>(kDrumMixRate), workers);
    CProject* root = song.root;
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kDrumMixBlock);
    root->children.insert(0, out);
    root->masterVolume = 1.0f;
    CTrack* drums = song.addTrack(kTrackDrum);
    if (!cableToOut) {
        for (CAudioCable* c : listItems<CAudioCable>(out->audioCables)) delete c;
        out->audioCables.clear();
    }
    buildDefaultDrumKit(song.seq, drums);
    drums->syncPadStrip();
    CDrumPad* kick = dynamic_cast<CDrumPad*>(drums->drumKitLayer()->soundAt(0));
    if (!kick) return r;
    kick->channel->volume = padVolume;
    CDrumPart* part = new CDrumPart;
    part->length = 3840;
    song.lane(drums)->parts.add(part);
    CDrumEvent* hit = new CDrumEvent();
    hit->row = 0;
    hit->vol = 1.0f;
    hit->cutoff = 1.0f;
    part->insertEvent(960, hit);

    currentProject.store(root);
    root->setPosition(0);
    root->play();
    std::vector<float> l(kDrumMixBlock), rr(kDrumMixBlock);
    float* outs[2] = {l.data(), rr.data()};
    std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
    CChannel* track = drums->firstOutputChannel();
    for (int b = 0; b < kDrumMixBlocks; b++) {
        audioProcessCallback(nullptr, outs, 0, 2, kDrumMixBlock, events.data(), 0);
        r.deviceL.insert(r.deviceL.end(), l.begin(), l.end());
        r.deviceR.insert(r.deviceR.end(), rr.begin(), rr.end());
        r.trackL.insert(r.trackL.end(), track->bufferL, track->bufferL + kDrumMixBlock);
        r.trackHold = std::max(r.trackHold, static_cast<float>(track->holdL));
        r.padHold = std::max(r.padHold, static_cast<float>(kick->channel->holdL));
    }
    currentProject.store(nullptr);
    for (int i = 0; i < kDrumMixRate / 2 - kDrumMixBlock; i++)
        r.quietBefore = std::max(r.quietBefore, std::fabs(r.deviceL[i]));
    return r;
}

float drumMixPeak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

}  // namespace

TEST(DrumMix, KitHitReachesTheAudioOutThroughTheTracksChannel) {
    KitSource kit;
    const DrumMixResult full = playDrumKick(1.0f);
    ASSERT_EQ(full.deviceL.size(), static_cast<size_t>(kDrumMixBlocks * kDrumMixBlock));
    EXPECT_EQ(full.quietBefore, 0.0f);
    EXPECT_GT(drumMixPeak(full.deviceL), 0.3f);
    EXPECT_GT(drumMixPeak(full.deviceR), 0.3f);
    // The device gets the track's post-fader channel sample for sample
    // (Audio Out fader and master at unity, nothing else sounding).
    for (size_t i = 0; i < full.deviceL.size(); i++) ASSERT_EQ(full.deviceL[i], full.trackL[i]) << i;
    // The meters of the pad's strip and of the track's strip move with it.
    EXPECT_NEAR(full.trackHold, drumMixPeak(full.trackL), 1e-6f);
    EXPECT_GT(full.padHold, 0.3f);
}

TEST(DrumMix, PadFaderSetsTheHitsLevelAtTheAudioOut) {
    KitSource kit;
    const DrumMixResult full = playDrumKick(1.0f);
    const DrumMixResult half = playDrumKick(0.5f);
    // Fader values apply squared: half the fader is a quarter of the level,
    // on every sample.
    ASSERT_GT(drumMixPeak(full.deviceL), 0.3f);
    for (size_t i = 0; i < full.deviceL.size(); i++)
        ASSERT_NEAR(half.deviceL[i], 0.25f * full.deviceL[i], 1e-6f) << i;
    EXPECT_NEAR(half.padHold, 0.25f * full.padHold, 1e-6f);
}

TEST(DrumMix, WorkersMixTheSameAsTheAudioThreadAlone) {
    KitSource kit;
    const DrumMixResult serial = playDrumKick(1.0f);
    const DrumMixResult pooled = playDrumKick(1.0f, true, 2);
    ASSERT_GT(drumMixPeak(pooled.deviceL), 0.3f);
    EXPECT_EQ(pooled.deviceL, serial.deviceL);
    EXPECT_EQ(pooled.deviceR, serial.deviceR);
}

TEST(DrumMix, AudioTrackClipReachesTheAudioOut) {
    Song song(kDrumMixBlock, static_cast<float>(kDrumMixRate));
    CAudioOut* out = new CAudioOut(song.root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(kDrumMixBlock);
    song.root->children.insert(0, out);
    song.root->masterVolume = 1.0f;
    CTrack* audio = song.addTrack(kTrackAudio);
    std::vector<int16_t> ramp(4000);
    for (size_t i = 0; i < ramp.size(); i++) ramp[i] = static_cast<int16_t>(8 * i);
    song.clip(audio, 0, memoryFile(ramp, kDrumMixRate), 960);
    currentProject.store(song.root);
    song.root->setPosition(0);
    song.root->play();
    std::vector<float> l(kDrumMixBlock), r(kDrumMixBlock), heard;
    float* outs[2] = {l.data(), r.data()};
    std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
    for (int b = 0; b < 20; b++) {
        audioProcessCallback(nullptr, outs, 0, 2, kDrumMixBlock, events.data(), 0);
        heard.insert(heard.end(), l.begin(), l.end());
    }
    currentProject.store(nullptr);
    // The clip's samples at unity through the track's and the Audio Out's
    // faders (a mono clip sounds on both sides).
    for (size_t i = 0; i < ramp.size(); i++) ASSERT_FLOAT_EQ(heard[i], ramp[i] / 32768.0f) << i;
    EXPECT_GT(audio->firstOutputChannel()->holdL, 0.9f * ramp.back() / 32768.0f);
}

TEST(DrumMix, TrackWithoutCableToTheAudioOutIsNotHeard) {
    KitSource kit;
    const DrumMixResult unplugged = playDrumKick(1.0f, false);
    EXPECT_EQ(drumMixPeak(unplugged.deviceL), 0.0f);
    // The track still plays and meters: its strip shows it.
    EXPECT_GT(drumMixPeak(unplugged.trackL), 0.3f);
}
