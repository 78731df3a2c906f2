// The line tool, curve bending and start resizes of a part's lanes: values
// against hand-computed figures, one undo step each, undone whole.
#include <gtest/gtest.h>

#include <climits>

#include "editor_song.h"
#include "editing/lane_line_ops.h"

using namespace edtest;

namespace {

// 96 pixels per quarter (10 ticks a pixel), a 100-pixel lane at content y 0.
struct LineLane {
    LineLane() {
        track = song.addTrack(kTrackInstrument);
        part = song.part<CMidiPart>(track, 0, 3840);
        s.zoom = 96.0f;
        s.partOriginX = 0;
        s.laneOriginY = 0;
        s.laneHeight = 100;
    }
    CMidiEvent* cc(int32_t tick, int number, int value, bool selected = false) {
        return song.message(part, tick, packMidi(0xB0, number, value), selected);
    }
    std::vector<int> values(int status, int number = -1) {
        std::vector<int> v;
        for (CEventNode* e = part->firstEvent(); e; e = e->next) {
            const uint32_t m = static_cast<CMidiEvent*>(e)->message;
            if (midiStatus(m) == status && (number < 0 || midiData1(m) == number)) v.push_back(midiData2(m));
        }
        return v;
    }
    Song song;
    CTrack* track;
    CMidiPart* part;
    CEditState s;
};

}  // namespace

TEST(DrawLaneLine, RampOverControllerValuesGoldenFigures) {
    LineLane l;
    for (int32_t t : {0, 480, 960, 1440, 1920, 2000}) l.cc(t, 7, 5);
    l.cc(960, 10, 5);  // another controller keeps its value
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 100, 192, 0, kKindControlChange, 7);
    // round(m / 1920 x 127): 0, 31.75, 63.5, 95.25, 127; 2000 lies past the line.
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{0, 32, 64, 95, 127, 5}));
    EXPECT_EQ(l.values(0xB0, 10), (std::vector<int>{5}));
    EXPECT_EQ(l.song.root->undoName(), CStr("Edit CC7"));
    l.song.root->undo();
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{5, 5, 5, 5, 5, 5}));
    // Drawn right to left: the same line.
    drawLaneLine(l.song.seq, &l.s, l.part, 192, 0, 0, 100, kKindControlChange, 7);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{0, 32, 64, 95, 127, 5}));
}

TEST(DrawLaneLine, SelectedOnlySixPixelsAheadAndOneTickEnds) {
    LineLane l;
    l.cc(900, 7, 5);
    l.cc(960, 7, 5, true);
    l.cc(1500, 7, 5);
    l.cc(1900, 7, 5, true);
    // A selected event of the kind limits the line to the selected ones.
    drawLaneLine(l.song.seq, &l.s, l.part, 96, 0, 192, 0, kKindControlChange, 7);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{5, 127, 5, 127}));
    l.song.root->undo();
    for (CEventNode* e = l.part->firstEvent(); e; e = e->next) e->flags = 0;
    // Both ends on tick 960 at half height: the events from 900 (6 pixels
    // before) to 960 take the release end's value.
    drawLaneLine(l.song.seq, &l.s, l.part, 96, 0, 96, 50, kKindControlChange, 7);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{64, 64, 5, 5}));
}

TEST(DrawLaneLine, EachKindTakesTheValueWhereItLives) {
    LineLane l;
    l.song.note(l.part, 0, 60, 90, 240);
    l.song.message(l.part, 0, packMidi(0xE0, 0x11, 0x22));
    l.song.message(l.part, 0, packMidi(0xC0, 3, 0));
    l.song.message(l.part, 0, packMidi(0xD0, 30, 0));
    // A flat line at the bottom: velocity keeps 1, the others take 0.
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 100, 50, 100, kKindVelocity, 0);
    EXPECT_EQ(l.values(0x90), (std::vector<int>{1}));
    // At the middle, pitch bend's upper byte: 64 x 128 = 8192.
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 50, 50, 50, kKindPitchBend, 0);
    for (CEventNode* e = l.part->firstEvent(); e; e = e->next) {
        const uint32_t m = static_cast<CMidiEvent*>(e)->message;
        if (midiStatus(m) == 0xE0) {
            EXPECT_EQ(midiData2(m) << 7 | midiData1(m), 8192);
        }
    }
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 0, 50, 0, kKindProgramChange, 0);
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 75, 50, 75, kKindChannelPressure, 0);
    for (CEventNode* e = l.part->firstEvent(); e; e = e->next) {
        const uint32_t m = static_cast<CMidiEvent*>(e)->message;
        if (midiStatus(m) == 0xC0) {
            EXPECT_EQ(midiData1(m), 127);
        }
        if (midiStatus(m) == 0xD0) {
            EXPECT_EQ(midiData1(m), 32);  // round(0.25 x 127)
        }
    }
}

TEST(DrawLaneLine, TinyZoomAndZeroHeightNeverWrap) {
    LineLane l;
    l.cc(960, 7, 5);
    l.s.zoom = 0.001f;
    // 100000 pixels are 9.6e10 ticks: held at the int32 end, no wrap.
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 0, 100000, 100, kKindControlChange, 7);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{127}));
    l.s.zoom = 96.0f;
    l.s.laneHeight = 0;
    const int steps = l.song.root->undoList.count;
    drawLaneLine(l.song.seq, &l.s, l.part, 0, 0, 50, 0, kKindControlChange, 7);
    EXPECT_EQ(l.song.root->undoList.count, steps);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{127}));
}

TEST(DrawLaneLine, AnAliasDrawsIntoItsSource) {
    LineLane l;
    l.cc(0, 7, 5);
    CMidiPart* ghost = l.song.part<CMidiPart>(l.track, 3840, 3840);
    ghost->aliasSource = l.part;
    drawLaneLine(l.song.seq, &l.s, ghost, 0, 0, 50, 0, kKindControlChange, 7);
    EXPECT_EQ(l.values(0xB0, 7), (std::vector<int>{127}));
    ghost->aliasSource = nullptr;
}

TEST(EditCurve, BendsRisingUpAndFallingDownHeldToOne) {
    LineLane l;
    CLaneEvent* a = l.song.point(l.part, 3, 0, 0.2f, true);
    CLaneEvent* b = l.song.point(l.part, 3, 480, 0.5f, true);
    CLaneEvent* c = l.song.point(l.part, 3, 960, 0.3f, true);
    CLaneEvent* d = l.song.point(l.part, 3, 1440, 0.9f, false);
    b->shape = 0.9f;
    c->shape = -0.9f;
    editCurve(l.song.seq, l.part, 3, 0.25f, false);
    std::vector<float> shapes;
    for (CLaneEvent* e = l.part->firstLaneEvent(3); e; e = nextEvent(e)) shapes.push_back(e->shape);
    // The first rises from 0, the second from 0.2, the third falls from 0.5;
    // the unselected fourth keeps its shape.
    EXPECT_EQ(shapes, (std::vector<float>{0.25f, 1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(l.song.root->undoName(), CStr("Edit curve"));
    editCurve(l.song.seq, l.part, 3, 0.0f, true);
    for (CLaneEvent* e = l.part->firstLaneEvent(3); e; e = nextEvent(e)) EXPECT_EQ(e->shape, 0.0f);
    l.song.root->undo();
    l.song.root->undo();
    shapes.clear();
    for (CLaneEvent* e = l.part->firstLaneEvent(3); e; e = nextEvent(e)) shapes.push_back(e->shape);
    EXPECT_EQ(shapes, (std::vector<float>{0.0f, 0.9f, -0.9f, 0.0f}));
    (void)a;
    (void)d;
    // A list outside 0..63 changes nothing.
    editCurve(l.song.seq, l.part, 64, 0.5f, true);
    editCurve(l.song.seq, l.part, -1, 0.5f, true);
}

TEST(ResizeEventStarts, SelectedNotesAndStepsKeepTheirEnds) {
    LineLane l;
    l.song.note(l.part, 0, 60, 100, 480, true);
    l.song.note(l.part, 960, 62, 100, 240, true);
    l.song.note(l.part, 1920, 64, 100, 480);
    auto notes = [&] {
        std::vector<std::pair<int32_t, int32_t>> v;
        int64_t t = 0;
        for (CEventNode* e = l.part->firstEvent(); e; e = e->next)
            v.push_back({static_cast<int32_t>(t += e->delta), static_cast<CMidiEvent*>(e)->length});
        return v;
    };
    resizeEventStarts(l.song.seq, l.part, 120);
    EXPECT_EQ(notes(), (std::vector<std::pair<int32_t, int32_t>>{{120, 360}, {1080, 120}, {1920, 480}}));
    EXPECT_EQ(l.song.root->undoName(), CStr("Resize"));
    l.song.root->undo();
    // Past a note's end: held at one tick; before the content start: held there.
    resizeEventStarts(l.song.seq, l.part, 300);
    EXPECT_EQ(notes(), (std::vector<std::pair<int32_t, int32_t>>{{300, 180}, {1199, 1}, {1920, 480}}));
    l.song.root->undo();
    resizeEventStarts(l.song.seq, l.part, -200);
    EXPECT_EQ(notes(), (std::vector<std::pair<int32_t, int32_t>>{{0, 480}, {760, 440}, {1920, 480}}));

    CTrack* drums = l.song.addTrack(kTrackDrum);
    CDrumPart* dp = l.song.part<CDrumPart>(drums, 0, 3840);
    l.song.step(dp, 480, 0, 240, true);
    resizeEventStarts(l.song.seq, dp, -240);
    EXPECT_EQ(Song::ticks(dp), (std::vector<int32_t>{240}));
    EXPECT_EQ(static_cast<CDrumEvent*>(dp->firstEvent())->length, 480);

    // An audio part: an empty step, nothing moves.
    CTrack* audio = l.song.addTrack(kTrackAudio);
    CAudioPart* ap = l.song.part<CAudioPart>(audio, 0, 3840);
    ap->multiclip = 1;
    l.song.clip(ap, 0, memoryWave(1000, 44100), 0, 999, true);
    resizeEventStarts(l.song.seq, ap, 100);
    EXPECT_EQ(Song::ticks(ap), (std::vector<int32_t>{0}));
}
