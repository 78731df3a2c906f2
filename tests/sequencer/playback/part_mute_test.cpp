// A drum part muted while its hits sound: the pad voices its hits (and its
// ghosts' hits) started end at once, as an audio part's clips do, while the
// hits of the lane's other parts and a pad played live sound on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/channel.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "render_fixture.h"
#include "sequencer/edit/part_mute.h"
#include "sequencer/model/events.h"

using namespace seqtest;

namespace {

enum { kMutedPad = 0, kOtherPad = 1, kLivePad = 2, kMuteTestPads = 3 };

// A drum track of three pads, each a steady sample longer than the test
// plays: one hit by the part the test mutes (and by its ghost, when there
// is one), one hit by another part of the same lane, one played live.
struct DrumMuteSong {
    std::vector<std::unique_ptr<CSampleZone>> zones;  // outlive the song's pads
    Song song{kBlock, static_cast<float>(kRate)};
    CAudioOut* out = addRenderOut(song, 1.0f);
    CTrack* drums = song.addTrack(kTrackDrum);
    CDrumPad* pads[kMuteTestPads] = {};
    CDrumPart* muted = nullptr;
    CDrumPart* other = nullptr;
    // Per block, the peak of each pad's channel.
    std::vector<float> peaks[kMuteTestPads];

    explicit DrumMuteSong(bool ghost) {
        out->audioCables.add(out->newAudioCable(drums->firstOutputChannel(), out->firstAudioInput()));
        for (CDrumPad*& pad : pads) {
            std::vector<uint8_t> bytes = waveBytes(std::vector<int16_t>(kRate * 3, 16384), kRate);
            CSampleZone* z = new CSampleZone;
            z->openMemory(bytes.data(), static_cast<int64_t>(bytes.size()));
            zones.push_back(std::unique_ptr<CSampleZone>(z));
            pad = new CDrumPad(drums, kBlock, static_cast<float>(kRate));
            pad->addZone(z);
            drums->drumKitLayer()->addSound(pad);
        }
        drums->syncPadStrip();
        song.lane(drums)->ensurePadVoices();
        muted = partHitting(0, kMutedPad);
        other = partHitting(0, kOtherPad);
        if (ghost) {
            // The muted part's hit again at tick 120, through a ghost.
            CDrumPart* g = new CDrumPart;
            g->start = 120;
            g->length = 3840;
            g->aliasSource = muted;
            song.lane(drums)->parts.add(g);
        }
        currentProject.store(song.root);
    }
    ~DrumMuteSong() { currentProject.store(nullptr); }
    DrumMuteSong(const DrumMuteSong&) = delete;
    DrumMuteSong& operator=(const DrumMuteSong&) = delete;

    CDrumPart* partHitting(int32_t start, int pad) {
        CDrumPart* p = new CDrumPart;
        p->start = start;
        p->length = 3840;
        CDrumEvent* hit = new CDrumEvent();
        hit->row = drums->drumKitLayer()->sounds.indexOf(pads[pad]);
        hit->vol = 1.0f;
        hit->cutoff = 1.0f;
        p->insertEvent(0, hit);
        song.lane(drums)->parts.add(p);
        return p;
    }
    // Device blocks, as the driver runs them.
    void blocks(int n) {
        runDeviceBlocks(n, [&](const std::vector<float>&, const std::vector<float>&) {
            for (int i = 0; i < kMuteTestPads; i++) {
                const float* ch = pads[i]->channel->bufferL;
                float peak = 0.0f;
                for (int s = 0; s < kBlock; s++) peak = std::max(peak, std::fabs(ch[s]));
                peaks[i].push_back(peak);
            }
        });
    }
    // The quietest and loudest block of a pad over [from, to) blocks.
    float quietest(int pad, size_t from, size_t to) const {
        float q = 1e9f;
        for (size_t b = from; b < to && b < peaks[pad].size(); b++) q = std::min(q, peaks[pad][b]);
        return q;
    }
    float loudest(int pad, size_t from, size_t to) const {
        float q = 0.0f;
        for (size_t b = from; b < to && b < peaks[pad].size(); b++) q = std::max(q, peaks[pad][b]);
        return q;
    }
};

}  // namespace

TEST(PartMute, AMutedDrumPartsHitsEndAtOnceWhileTheLanesOtherPadsSoundOn) {
    const struct {
        const char* what;
        bool ghost;
    } cases[] = {{"the part's own hit", false}, {"the part's hit and its ghost's", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DrumMuteSong s(c.ghost);
        s.song.play();
        s.blocks(30);
        s.song.seq->playItem(s.pads[kLivePad], 1.0f);
        s.blocks(10);
        // Every pad sounds before the mute (tick 120 lies in block 22).
        for (int pad = 0; pad < kMuteTestPads; pad++) ASSERT_GT(s.quietest(pad, 35, 40), 0.1f) << "pad " << pad;
        ASSERT_EQ(s.song.lane(s.drums)->playingVoices(), c.ghost ? 4 : 3);

        s.muted->flags |= kPartSelected;
        toggleSelectedPartsMute(s.song.seq);
        ASSERT_TRUE(s.muted->flags & kPartMuted);
        s.blocks(40);

        // Its voices end where the song stood: the next block is silent.
        EXPECT_LT(s.loudest(kMutedPad, 40, 80), 1e-6f) << "the muted part's hit sounds on";
        EXPECT_GT(s.quietest(kOtherPad, 40, 80), 0.1f) << "another part's hit was cut";
        EXPECT_GT(s.quietest(kLivePad, 40, 80), 0.1f) << "the pad played live was cut";
        EXPECT_EQ(s.song.lane(s.drums)->playingVoices(), 2);

        // Unmuted, the part's hit plays again from the song's start.
        toggleSelectedPartsMute(s.song.seq);
        ASSERT_FALSE(s.muted->flags & kPartMuted);
        s.song.root->setPosition(0);
        s.blocks(10);
        EXPECT_GT(s.quietest(kMutedPad, 82, 90), 0.1f) << "the unmuted part's hit is not heard";
    }
}
