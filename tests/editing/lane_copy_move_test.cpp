// Copying and moving the selected events of a part's lanes: a copy drag in
// an automation lane copies the points, a move of the selection by the keys
// or buttons takes the selected points of every automation list along, a
// start resize moves selected controller events too, and a rubber band over
// a multi-clip part measures its clips through the tempo map.
#include <gtest/gtest.h>

#include <vector>

#include "editor_song.h"
#include "editing/lane_event_ops.h"
#include "editing/lane_line_ops.h"

using namespace edtest;

namespace {

std::vector<int32_t> copyMovePointTicks(CPart* p, int32_t list) {
    std::vector<int32_t> v;
    int64_t t = 0;
    for (CLaneEvent* e = p->firstLaneEvent(list); e; e = nextEvent(e)) v.push_back(static_cast<int32_t>(t += e->delta));
    return v;
}

std::vector<float> copyMovePointValues(CPart* p, int32_t list) {
    std::vector<float> v;
    for (CLaneEvent* e = p->firstLaneEvent(list); e; e = nextEvent(e)) v.push_back(e->value);
    return v;
}

}  // namespace

TEST(LaneCopyMove, ACopyInAnAutomationLaneCopiesItsSelectedPoints) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* n = song.note(p, 0, 60, 100, 240, true);  // a selected note stays as it is
    song.point(p, 3, 0, 0.2f);
    song.point(p, 3, 480, 0.5f, true);
    CControllerLane lane;
    lane.laneKind = kKindParam;
    lane.automationList = 3;
    CEditState s;
    s.laneKind = kKindParam;
    s.controllerLane = &lane;
    s.laneHeight = 100;
    s.deltaValue = 30;  // 30 pixels up: + 0.3
    copyLaneEvents(song.seq, &s, p, kKindParam, 960, 30);
    EXPECT_EQ(copyMovePointTicks(p, 3), (std::vector<int32_t>{0, 480, 1440}));
    const std::vector<float> values = copyMovePointValues(p, 3);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_NEAR(values[2], 0.8f, 1e-6f);
    // The original is deselected, the copy selected; the notes untouched.
    CLaneEvent* second = nextEvent(p->firstLaneEvent(3));
    EXPECT_FALSE(second->flags & kEventSelected);
    EXPECT_TRUE(nextEvent(second)->flags & kEventSelected);
    ASSERT_EQ(Song::count(p->firstEvent()), 1);
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(p->firstEvent())->message), 60);
    EXPECT_STREQ(song.root->undoName().text(), "Copy");
    song.root->undo();
    EXPECT_EQ(copyMovePointTicks(p, 3), (std::vector<int32_t>{0, 480}));
    // A value past the top is held at 1.
    s.deltaValue = 90;
    copyLaneEvents(song.seq, &s, p, kKindParam, 960, 90);
    EXPECT_FLOAT_EQ(copyMovePointValues(p, 3).back(), 1.0f);
    (void)n;
}

TEST(LaneCopyMove, AMoveOfTheSelectionTakesTheSelectedPointsOfEveryList) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 7680);
    song.note(p, 480, 60, 100, 240, true);
    song.note(p, 960, 62, 100, 240);
    song.point(p, 0, 0, 0.5f);
    song.point(p, 0, 960, 0.5f, true);
    song.point(p, 0, 3840, 0.5f);
    song.point(p, 5, 240, 0.25f, true);
    moveOrEditEvents(song.seq, nullptr, p, 240, 2, 0, 0);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{720, 960}));
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(p->firstEvent())->message), 62);
    EXPECT_EQ(copyMovePointTicks(p, 0), (std::vector<int32_t>{0, 1200, 3840}));
    EXPECT_EQ(copyMovePointTicks(p, 5), (std::vector<int32_t>{480}));
    // A key change leaves the points' values as they were.
    EXPECT_EQ(copyMovePointValues(p, 5), (std::vector<float>{0.25f}));
    EXPECT_STREQ(song.root->undoName().text(), "Move");
    song.root->undo();
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480, 960}));
    EXPECT_EQ(copyMovePointTicks(p, 0), (std::vector<int32_t>{0, 960, 3840}));
    EXPECT_EQ(copyMovePointTicks(p, 5), (std::vector<int32_t>{240}));
    // Only points selected: they move alone.
    static_cast<CMidiEvent*>(p->firstEvent())->flags = 0;
    moveOrEditEvents(song.seq, nullptr, p, -240, 0, 0, 0);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480, 960}));
    EXPECT_EQ(copyMovePointTicks(p, 0), (std::vector<int32_t>{0, 720, 3840}));
    EXPECT_EQ(copyMovePointTicks(p, 5), (std::vector<int32_t>{0}));
}

TEST(LaneCopyMove, AStartResizeMovesSelectedControllerEventsToo) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 100, 480, true);
    song.message(p, 240, packMidi(0xB0, 7, 90), true);
    song.message(p, 600, packMidi(0xB0, 7, 20));
    resizeEventStarts(song.seq, p, 120);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{120, 360, 600}));
    EXPECT_EQ(static_cast<CMidiEvent*>(p->firstEvent())->length, 360);
    song.root->undo();
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{0, 240, 600}));
}

TEST(LaneCopyMove, ARubberBandOverClipsMeasuresThemThroughTheTempoMap) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 7680);
    p->multiclip = 1;
    // A second of sound: 1920 ticks at 120 BPM, though the clip's stored
    // length says one tick.
    CAudioEvent* e = song.clip(p, 0, memoryWave(44100, 44100), 0, 44099);
    e->length = 1;
    CEditState s;
    s.zoom = 96.0f;  // 10 ticks a pixel
    s.laneKind = kKindNotes;
    s.laneHeight = 100;
    // A band from tick 1000 to 1500 meets the sounding clip.
    selectEventsInRect(song.seq, &s, t, p, 100, 10, 150, 50, kKindNotes, 0, 8, nullptr);
    EXPECT_TRUE(e->flags & kEventSelected);
    // From tick 2000 on it does not.
    selectEventsInRect(song.seq, &s, t, p, 200, 10, 250, 50, kKindNotes, 0, 8, nullptr);
    EXPECT_FALSE(e->flags & kEventSelected);
}
