// The drum pad sound: its name, its channel, its settings through the
// sound blocks, and its render.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/channel.h"
#include "instruments/drum_pad.h"
#include "instruments/zone_index.h"
#include "synth_data_fixture.h"
#include "synth_rig.h"

TEST(DrumPad, NameWithoutItsExtension) {
    struct Case {
        const char* stored;
        const char* reported;
    } cases[] = {{"Snare.wav", "Snare"}, {"Kick", "Kick"}, {"Hat 1.2.aif", "Hat 1.2"}, {".wav", ".wav"}, {"", ""}};
    for (const Case& c : cases) {
        CDrumPad pad(nullptr, 256, 44100.0f);
        pad.setName(c.stored);
        EXPECT_EQ(pad.getName(), c.reported) << c.stored;
        EXPECT_EQ(pad.name, c.stored);
    }
    // A zone names a new pad after its file.
    CDrumPad pad(nullptr, 256, 44100.0f);
    auto zone = zoneFromSamples(1, 44100, {0, 1000, -1000, 0});
    zone->path = "C:\\kits\\808\\Snare.wav";
    pad.addZone(zone.get());
    EXPECT_EQ(pad.getName(), "Snare");
}

TEST(DrumPad, OwnChannelWithBlockBuffersAndEnvelopesOff) {
    auto* pad = new CDrumPad(nullptr, 512, 44100.0f);
    EXPECT_EQ(pad->type, kSoundSample);
    ASSERT_NE(pad->channel, nullptr);
    EXPECT_EQ(pad->channel->bufferFrames, 512);
    ASSERT_NE(pad->channel->bufferL, nullptr);
    ASSERT_NE(pad->channel->bufferR, nullptr);
    pad->channel->bufferL[511] = 1.0f;  // whole buffers, both sides
    pad->channel->bufferR[511] = 1.0f;
    EXPECT_EQ(pad->envelope[0].on, 0);
    EXPECT_EQ(pad->envelope[1].on, 0);
    for (int32_t v : pad->padInts) EXPECT_EQ(v, 0);
    delete pad;  // the channel and its buffers go with it (the leak check watches)
}

TEST(DrumPad, SettingsTravelInTheSoundBlocks) {
    auto zone = zoneFromSamples(1, 44100, {0, 1000, -1000, 0});
    zone->path = "Snare.wav";
    CZoneIndex pool;
    pool.add(zone.get());
    CDrumPad a(nullptr, 256, 44100.0f);
    a.addZone(zone.get());
    a.volume = 0.6f, a.pan = -0.25f, a.chokeGroup = 2, a.keyLow = a.keyHigh = 38, a.mute = 1;
    a.envelope[3].attack = 0.3f;
    CMemStream m;
    a.writeBlock(&m, pool);
    a.writeModBlock(&m);
    a.writeFxBlock(&m);

    CDrumPad b(nullptr, 256, 44100.0f);
    m.seek(0, 0);
    CBlockReader r(&m);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(m.readByte(), kSoundSample);
    b.readBlock(&m, pool);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.name, "soundmod");
    b.readModBlock(&m);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.name, "soundfx");
    b.readFxBlock(&m);
    EXPECT_EQ(m.tell(), m.size);
    expectSameSound(&a, &b);
    EXPECT_EQ(b.zones[0], zone.get());
    EXPECT_EQ(b.getName(), "Snare");
}

// A pad renders with flush-to-zero of its own (the drum track renders it
// outside the synthesizer's block): a quiet tail after a burst ends in
// zeros, never in denormals.
TEST(DrumPad, RendersNoDenormals) {
    std::vector<int> samples(4000, 1);
    for (int i = 0; i < 400; ++i) samples[i] = (i % 2) ? 20000 : -20000;
    auto zone = zoneFromSamples(1, 44100, samples);
    SynthRig rig(44100.0, 256);
    auto* pad = new CDrumPad(nullptr, 256, 44100.0f);
    pad->addZone(zone.get());
    pad->volume = 1e-18f;  // squared, the tail's products fall below the normal floats
    rig.layer->addSound(pad);
    rig.noteOn(pad->rootKey());
    const Stereo out = rig.render(3000);
    int denormals = 0, nonZero = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        denormals += std::fpclassify(out.l[i]) == FP_SUBNORMAL || std::fpclassify(out.r[i]) == FP_SUBNORMAL;
        nonZero += out.l[i] != 0.0f;
    }
    EXPECT_GT(nonZero, 100);  // the burst is heard
    EXPECT_EQ(denormals, 0);
}
