// The song window's idle when nothing changes: once painted, the header
// indicators (the lamp, the track and pad meters, the controller sub-rows'
// level marks) and the strip column's meter, fader and buttons answer that
// they need no paint, so a stopped program paints nothing 25 times a second.
#include <gtest/gtest.h>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "../../mixer/win/mixer_fixture.h"
#include "arrangement/win/song_track_strip.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project_options.h"
#include "mixer/win/strip_controls.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_lane.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

class SongIdleTest : public SongWindowTest {
protected:
    // A song of every kind of row: an instrument track with an open
    // controller sub-row, another instrument, an audio track (selected: the
    // strip column shows its channel) and a drum track with its pads open.
    void SetUp() override {
        SongWindowTest::SetUp();
        mixtest::mixerLookColours();
        song.seq->options[kOptMixerStrip] = 1;
        song.seq->options[kOptObjectBar] = 1;
        namedValueFor(&song.root->options, CStr("mixer-panel"))->value = 1;
        keys = song.addTrack(kTrackInstrument);
        CControllerLane* cc = new CControllerLane;
        cc->laneKind = kKindControlChange;
        cc->number = 7;
        cc->shown = 1;
        keys->controllerLanes.add(cc);
        keys->flags |= kTrackRowsOpen;
        keys->laneStacking = 1;
        keys->laneOverlay = 0;
        song.addTrack(kTrackInstrument);
        audio = song.addTrack(kTrackAudio);
        audio->flags |= kTrackSelected;
        CTrack* drums = song.addTrack(kTrackDrum);
        song.addPads(drums, 2);
        drums->flags |= kTrackRowsOpen;
        song.seq->editorRect = CEditorRect{20, 20, 900, 600, 0, 0, -1, -1, {0, 0, 0}};
        openAt(makeRect(20, 20, 920, 620));
        idle();
    }
    // The program's idle: the song's, then the messages it left.
    void quietIdle() {
        song.seq->idle();
        pumpPending();
    }
    CTrack* keys = nullptr;
    CTrack* audio = nullptr;
};

}  // namespace

TEST_F(SongIdleTest, IndicatorsOfAStoppedSongAskForNoPaintAfterTheirFirst) {
    int kinds[4] = {0, 0, 0, 0};
    for (CHeaderIndicator* m : listItems<CHeaderIndicator>(*view->trackList->indicators)) {
        ++kinds[m->kind];
        EXPECT_FALSE(m->pollChanged()) << "kind " << m->kind;
    }
    // Every kind was there to be asked.
    EXPECT_GT(kinds[CHeaderIndicator::lamp], 0);
    EXPECT_GT(kinds[CHeaderIndicator::trackMeter], 0);
    EXPECT_GT(kinds[CHeaderIndicator::padMeter], 0);
    EXPECT_GT(kinds[CHeaderIndicator::laneLevel], 0);
}

// Counted by the toolkit's paints, not timed: a second of idles with
// nothing changed begins no paint; a level that reaches the strip's meter
// paints it again, and once it is shown the idles are quiet again.
TEST_F(SongIdleTest, IdlesOfAStoppedSongPaintNothingUntilALevelChanges) {
    std::vector<CStripMeter*> meters;
    collect(view->trackStrip->content, meters);
    ASSERT_FALSE(meters.empty());
    quietIdle();
    const uint32_t before = app.paintsBegun;
    for (int i = 0; i < 25; ++i) quietIdle();
    EXPECT_EQ(app.paintsBegun, before);

    CChannel* ch = audio->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    ch->peakL.raise(0.5f);
    ch->holdL.raise(0.5f);
    quietIdle();
    EXPECT_GT(app.paintsBegun, before);
    // The level falls in the project's idle; with it held, nothing moves.
    const uint32_t shown = app.paintsBegun;
    for (int i = 0; i < 25; ++i) quietIdle();
    EXPECT_EQ(app.paintsBegun, shown);
}
