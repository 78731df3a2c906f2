// What the track headers' indicators and value boxes show: the activity
// lamp lit by the audio thread's block count and falling by 0.15 an idle,
// level bars and lane marks, and the parameter a value box follows (a
// channel's pan shown centred at 0).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../editing/editor_song.h"
#include "arrangement/header_meters.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"

using namespace edtest;

TEST(SongHeaderMeters, ActivityLampLightsOnNewBlocksAndFallsBy015EachIdle) {
    CActivityLamp lamp;
    EXPECT_FALSE(updateActivity(&lamp, 0));  // nothing sent: stays dark
    EXPECT_TRUE(updateActivity(&lamp, 1));
    EXPECT_EQ(lamp.level, 1.0f);
    // Each idle without new blocks: 0.15 lower, never below 0.
    for (float want : {0.85f, 0.70f, 0.55f, 0.40f, 0.25f, 0.10f}) {
        EXPECT_TRUE(updateActivity(&lamp, 1));
        EXPECT_NEAR(lamp.level, want, 1e-5f);
        EXPECT_TRUE(activityLit(lamp.level));
    }
    EXPECT_TRUE(updateActivity(&lamp, 1));  // out
    EXPECT_EQ(lamp.level, 0.0f);
    EXPECT_FALSE(activityLit(lamp.level));
    EXPECT_FALSE(updateActivity(&lamp, 1));
    EXPECT_EQ(lamp.level, 0.0f);
    // A wrapped count still counts as new activity.
    lamp.seen = 0xFFFFFFFFu;
    EXPECT_TRUE(updateActivity(&lamp, 0));
}

TEST(SongHeaderMeters, BarsAndLaneMarks) {
    struct Case {
        float peak;
        int32_t height, bar;
    } cases[] = {{0.0f, 40, 0}, {0.5f, 40, 19}, {1.0f, 40, 38}, {4.0f, 40, 38}, {-1.0f, 40, 0}, {0.5f, 2, 0}};
    for (const Case& c : cases) EXPECT_EQ(c.bar, meterBarHeight(c.peak, c.height)) << c.peak << " " << c.height;
    EXPECT_EQ(0, meterBarHeight(std::nanf(""), 40));
    EXPECT_EQ(10 + 36 - 1, laneLevelY(10, 36, 0.0f, false));
    EXPECT_EQ(10 + 18 - 1, laneLevelY(10, 36, 0.5f, false));
    EXPECT_EQ(10 - 1, laneLevelY(10, 36, 1.0f, false));  // full: the bar's top row above the top
    EXPECT_EQ(-1, laneLevelY(0, 36, 1.0f, false));
    EXPECT_EQ(kNoLaneLevel, laneLevelY(10, 36, -1.0f, false));  // nothing sent yet
    EXPECT_EQ(kNoLaneLevel, laneLevelY(10, 36, 0.5f, true));    // bypassed
}

TEST(SongHeaderMeters, ValueBoxesFollowComponentsChannelsAndSends) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CChannel* ch = t->firstOutputChannel();
    ASSERT_NE(nullptr, ch);
    CControllerLane pan;
    pan.laneKind = kKindParam;
    pan.number = 1;
    pan.target = reinterpret_cast<CComp*>(ch);
    EXPECT_EQ(kLaneTargetChannel, laneTargetKind(song.root, &pan));
    int32_t lo = 0, hi = 0;
    headerBoxRange(song.root, &pan, &lo, &hi);
    EXPECT_EQ(-64, lo);
    EXPECT_EQ(64, hi);
    // Automation moves the pan: the box shows it centred at 0.
    struct Case {
        float pan;
        int32_t box;
    } cases[] = {{0.0f, 0}, {1.0f, 64}, {-1.0f, -64}, {0.5f, 32}};
    for (const Case& c : cases) {
        ch->pan = c.pan;
        EXPECT_EQ(c.box, headerBoxValue(laneParamValue(song.root, &pan), hi, true)) << c.pan;
        // And a box value sets the pan it shows.
        EXPECT_FLOAT_EQ((c.pan + 1.0f) / 2.0f, headerBoxParam(c.box, hi, true)) << c.pan;
    }
    CControllerLane volume;
    volume.laneKind = kKindParam;
    volume.number = 0;
    volume.target = reinterpret_cast<CComp*>(ch);
    headerBoxRange(song.root, &volume, &lo, &hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(127, hi);
    ch->volume = 0.5f;
    EXPECT_EQ(64, headerBoxValue(laneParamValue(song.root, &volume), hi, false));
    // The track itself, and a target the song no longer holds.
    volume.target = t;
    EXPECT_EQ(kLaneTargetComp, laneTargetKind(song.root, &volume));
    CChannel gone(nullptr);
    volume.target = reinterpret_cast<CComp*>(&gone);
    EXPECT_EQ(kLaneTargetNone, laneTargetKind(song.root, &volume));
    EXPECT_EQ(0.0f, laneParamValue(song.root, &volume));
    EXPECT_EQ(0, headerBoxValue(std::numeric_limits<float>::infinity(), 127, false));
}

TEST(SongHeaderMeters, AnAudioTrackListsWhatItsChannelsFeed) {
    Song song;
    CTrack* voice = song.addTrack(kTrackAudio);
    CTrack* keys = song.addTrack(kTrackInstrument);
    EXPECT_TRUE(trackDestinations(song.root, keys).empty());
    // What a new audio track is cabled to, one line each.
    const std::vector<CStr> lines = trackDestinations(song.root, voice);
    int cables = 0;
    for (CComp* c : listItems<CComp>(song.root->children))
        for (CAudioCable* k : listItems<CAudioCable>(c->audioCables))
            if (voice->outputChannels.indexOf(k->sourceChannel) >= 0) ++cables;
    for (CAudioCable* k : listItems<CAudioCable>(song.root->audioCables))
        if (voice->outputChannels.indexOf(k->sourceChannel) >= 0) ++cables;
    EXPECT_EQ(static_cast<size_t>(cables), lines.size());
    // A cable made by hand into another component shows its name and input.
    CTrack* bus = song.addTrack(kTrackAudio);
    CAudioCable* k = new CAudioCable;
    k->source = voice;
    k->sourceChannel = voice->firstOutputChannel();
    k->target = bus;
    k->targetPin = nullptr;
    song.root->children.add(bus);
    bus->audioCables.add(k);
    const std::vector<CStr> more = trackDestinations(song.root, voice);
    ASSERT_EQ(lines.size() + 1, more.size());
    EXPECT_EQ(0, std::string(more.front().text()).find(bus->getName().text()));
    bus->audioCables.remove(k);
    song.root->children.remove(bus);
    delete k;
}
