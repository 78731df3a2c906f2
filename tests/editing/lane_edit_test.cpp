#include <gtest/gtest.h>

#include "editor_song.h"
#include "editing/event_edit.h"
#include "editing/lane_edit.h"
#include "editing/lane_edit_steps.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

// The part editor's way: limits computed whenever an edit starts.
void limitsOnReset(CPart** part, CTimeScale* scale) {
    CEditState* s = static_cast<CEditState*>(scale);
    if (*part && s->dragKind != 0) computeEditLimits(*part, s, s->dragKind, s->editTrack ? s->editTrack->sequencer : nullptr, nullptr);
}

struct NoteLane {
    NoteLane() {
        track = song.addTrack(kTrackInstrument);
        part = song.part<CMidiPart>(track, 0, 7680);
        s.zoom = 96.0f;  // 10 ticks a pixel
        s.laneKind = kKindNotes;
        s.setObserver(new CTimeScaleObserver(&edited, &limitsOnReset));
        edited = part;
    }
    // A press, drags and a release at content pixels of note key's row.
    int32_t y(int key) const { return (127 - key) * 8 + 3; }
    void press(int x, int yy, int flags) { beginLaneEdit(x, yy, flags, &s, part, song.seq, 8, track); }
    bool drag(int x, int yy, int flags) {
        s.currentPoint = makePoint(x, yy);
        return updateLaneEdit(&s, x, yy, flags, song.seq, 8, part);
    }

    Song song;
    CTrack* track;
    CMidiPart* part;
    CPart* edited = nullptr;
    CEditState s;
};

}  // namespace

TEST(HitTestEvent, EdgeZonesByNoteWidth) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 7680);
    const double zoom = 96.0;  // 10 ticks a pixel
    struct Case {
        int32_t width;  // pixels
        int32_t startEdge, endEdge;
    } cases[] = {{8, 0, 0}, {9, 0, 3}, {15, 3, 5}, {40, 3, 8}};
    int32_t at = 0;
    for (const Case& c : cases) {
        song.note(p, at, 60, 100, c.width * 10);
        const int32_t y = 67 * 8 + 2;  // key 60 with 8-pixel rows
        auto zoneAt = [&](int32_t px) {
            int32_t zone = -1;
            hitTestEvent(song.seq, t, p, at + px * 10, y, &zone, zoom, 0, 8, nullptr);
            return zone;
        };
        int32_t start = 0, end = 0;
        for (int32_t px = 0; px < c.width; px++) {
            const int32_t z = zoneAt(px);
            start += z == kZoneStart;
            end += z == kZoneEnd;
        }
        EXPECT_EQ(start, c.startEdge) << c.width;
        EXPECT_EQ(end, c.endEdge) << c.width;
        at += 1000;
    }
    int32_t zone = 0;
    EXPECT_EQ(hitTestEvent(song.seq, t, p, 50, 66 * 8, &zone, zoom, 0, 8, nullptr), nullptr);  // another key
    EXPECT_EQ(hitTestEvent(song.seq, t, p, 50, -1, &zone, zoom, 0, 8, nullptr), nullptr);
    // Of overlapping notes the later one wins.
    CMidiEvent* a = song.note(p, 5000, 70, 100, 400);
    CMidiEvent* b = song.note(p, 5100, 70, 100, 400);
    EXPECT_EQ(hitTestEvent(song.seq, t, p, 5200, 57 * 8, &zone, zoom, 0, 8, nullptr), b);
    EXPECT_EQ(hitTestEvent(song.seq, t, p, 5050, 57 * 8, &zone, zoom, 0, 8, nullptr), a);
}

TEST(HitTestEvent, DrumStepsParamAreaAutomationAndControllers) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    setPadFlags(drumPadAt(t, 1), kPadRowExpanded);
    CDrumPart* d = song.part<CDrumPart>(t, 0, 3840);
    CDrumEvent* step = song.step(d, 240, 1, 240);
    int32_t zone = 0;
    EXPECT_EQ(hitTestEvent(song.seq, t, d, 300, 25, &zone, 64, 0, 20, nullptr), step);
    EXPECT_EQ(zone, kZoneBody);
    EXPECT_EQ(hitTestEvent(song.seq, t, d, 300, 45, &zone, 64, 0, 20, nullptr), step);
    EXPECT_EQ(zone, kZoneDrumParam);
    EXPECT_EQ(hitTestEvent(song.seq, t, d, 300, 90, &zone, 64, 0, 20, nullptr), nullptr);  // row 2

    CTrack* k = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(k, 0, 3840);
    CControllerLane lane;
    lane.laneKind = kKindParam;
    lane.automationList = 2;
    CLaneEvent* p0 = song.point(p, 2, 0, 0.0f);
    CLaneEvent* p1 = song.point(p, 2, 960, 1.0f);
    // 64 pixels a quarter, a 100-pixel lane: the handle of the segment
    // sits at 480 ticks and halfway up.
    EXPECT_EQ(hitTestEvent(song.seq, k, p, 480, 50, &zone, 64, 100, 8, &lane), p1);
    EXPECT_EQ(zone, kZoneCurve);
    EXPECT_EQ(hitTestEvent(song.seq, k, p, 960, 2, &zone, 64, 100, 8, &lane), p1);
    EXPECT_EQ(zone, kZoneBody);
    EXPECT_EQ(hitTestEvent(song.seq, k, p, 30, 98, &zone, 64, 100, 8, &lane), p0);

    CControllerLane cc;
    cc.laneKind = kKindControlChange;
    cc.number = 7;
    CMidiEvent* c7 = song.message(p, 960, packMidi(0xB0, 7, 64));
    song.message(p, 960, packMidi(0xB0, 8, 64));
    EXPECT_EQ(hitTestEvent(song.seq, k, p, 960 + 45, 0, &zone, 64, 100, 8, &cc), c7);
    EXPECT_EQ(hitTestEvent(song.seq, k, p, 960 + 200, 0, &zone, 64, 100, 8, &cc), nullptr);
}

TEST(LaneDrag, FourPixelsMoveNothingWithSnapAnySnapOff) {
    NoteLane l;
    l.song.note(l.part, 100, 60, 100, 240);
    l.press(20, l.y(60), kMouseLeft);
    ASSERT_EQ(l.s.dragKind, kEditMove);
    EXPECT_FALSE(l.drag(24, l.y(60), kMouseLeft));
    EXPECT_EQ(l.s.deltaTime, 0);
    l.s.grid->snapOn = 0;
    EXPECT_TRUE(l.drag(22, l.y(60), kMouseLeft));
    EXPECT_EQ(l.s.deltaTime, 20);
}

TEST(LaneDrag, AbsoluteSnapLandsOnTheLineRelativeMovesByAStep) {
    for (int relative = 0; relative < 2; relative++) {
        NoteLane l;
        l.s.grid->relativeSnap = static_cast<uint8_t>(relative);
        CMidiEvent* n = l.song.note(l.part, 100, 60, 100, 240);
        l.press(20, l.y(60), kMouseLeft);
        // A little more than half a step (240 ticks): 13 pixels.
        l.drag(20 + 13, l.y(60), kMouseLeft);
        EXPECT_EQ(l.s.deltaTime + 100, relative ? 340 : 240);
        EXPECT_EQ(l.s.timeOffset(), l.s.deltaTime);
        (void)n;
    }
}

TEST(LaneDrag, MoveStopsAtThePartStartAndResizeKeepsOneTick) {
    NoteLane l;
    l.song.note(l.part, 480, 60, 100, 240);
    l.song.note(l.part, 960, 72, 100, 120);
    l.part->markEvents(true);
    computeEditLimits(l.part, &l.s, kEditMove, l.song.seq, nullptr);
    EXPECT_EQ(l.s.minDeltaTime, -480);
    EXPECT_EQ(l.s.minLengthDelta, -119);
    EXPECT_EQ(l.s.minDeltaValue, -60);
    EXPECT_EQ(l.s.maxDeltaValue, 55);
    EXPECT_EQ(l.s.snapStartRef, 480);
    EXPECT_EQ(l.s.snapEndRef, 720);
    computeEditLimits(l.part, &l.s, kEditResizeStart, l.song.seq, nullptr);
    EXPECT_EQ(l.s.maxDeltaTime, 119);
    l.s.grid->relativeSnap = 1;
    computeEditLimits(l.part, &l.s, kEditMove, l.song.seq, nullptr);
    EXPECT_EQ(l.s.snapStartRef, 0);

    l.s.grid->relativeSnap = 0;
    l.press(60, l.y(60), kMouseLeft);
    l.drag(60 - 200, l.y(60), kMouseLeft);
    EXPECT_EQ(l.s.deltaTime, -480);
    // The end edge of the 240-tick note (24 pixels wide): resize.
    l.s.reset(0, 0, 0, 0);
    l.press(48 + 23, l.y(60), kMouseLeft);
    ASSERT_EQ(l.s.dragKind, kEditResizeEnd);
    l.drag(48 + 23 - 60, l.y(60), kMouseLeft);
    EXPECT_EQ(l.s.deltaTime, 0);  // below 1 - 120: the previous size stays
}

TEST(LaneDrag, NothingSelectedLimitsEveryMovement) {
    NoteLane l;
    l.song.note(l.part, 480, 60, 100, 240);
    computeEditLimits(l.part, &l.s, kEditMove, l.song.seq, nullptr);
    EXPECT_EQ(l.s.snapStartRef, 0);
    EXPECT_EQ(l.s.snapEndRef, 0);
    EXPECT_EQ(l.s.minDeltaTime, 0);
    EXPECT_EQ(l.s.maxDeltaTime, 0);
}

TEST(LaneDrag, AltSwitchesToLengthAndVelocityKeepingTheMove) {
    NoteLane l;
    l.song.note(l.part, 0, 60, 100, 480);
    l.press(10, l.y(60), kMouseLeft);
    l.drag(10 + 24, l.y(62), kMouseLeft);  // a step right, two keys up
    EXPECT_EQ(l.s.deltaTime, 240);
    EXPECT_EQ(l.s.deltaValue, 2);
    l.drag(10 + 24, l.y(62), kMouseLeft | kMouseAlt);  // Alt: the move is banked
    EXPECT_EQ(l.s.timeCarry, 240);
    EXPECT_EQ(l.s.valueCarry, 2);
    l.drag(10 + 24 + 24, l.y(62) - 20, kMouseLeft | kMouseAlt);
    EXPECT_EQ(l.s.timeOffset(), 240);
    EXPECT_EQ(l.s.valueOffset(), 2);
    EXPECT_EQ(l.s.lengthOffset(), 240);
    EXPECT_EQ(l.s.velocityOffset(), 10);
}

TEST(LanePress, DoubleClickInsertsOneTickNoteOfVelocity100) {
    NoteLane l;
    l.s.grid->snapOn = 0;
    l.song.seq->options[kOptNoteSettings] = 0;
    l.s.noteLength = 999;
    l.s.velocity = 33;
    const int32_t steps = l.song.root->undoList.count;
    l.press(37, l.y(64), kMouseLeft | kMouseDouble);
    EXPECT_EQ(l.song.root->undoList.count, steps + 1);
    EXPECT_EQ(l.song.root->undoName(), "Insert");
    // The step was committed and applied at the press: the note is there.
    ASSERT_EQ(Song::count(l.part->firstEvent()), 1);
    CMidiEvent* n = static_cast<CMidiEvent*>(l.part->firstEvent());
    EXPECT_EQ(n->message, noteOn(64, 100));
    EXPECT_EQ(n->length, 1);
    EXPECT_EQ(Song::ticks(l.part), (std::vector<int32_t>{370}));
    EXPECT_TRUE(n->flags & kEventSelected);
    EXPECT_EQ(l.s.dragKind, kEditMove);
    EXPECT_EQ(l.s.minDeltaTime, -370);
    EXPECT_EQ(l.s.minLengthDelta, 0);
    // With the remembered settings and snapping: their length and velocity.
    l.s.reset(0, 0, 0, 0);
    l.s.grid->snapOn = 1;
    l.song.seq->options[kOptNoteSettings] = 1;
    l.press(37, l.y(50), kMouseLeft | kMouseAlt);
    CMidiEvent* m = static_cast<CMidiEvent*>(l.part->firstEvent());
    EXPECT_EQ(m->message, noteOn(50, 33));
    EXPECT_EQ(m->length, 999);
    EXPECT_EQ(Song::ticks(l.part), (std::vector<int32_t>{240, 370}));
    undoStep(l.song.root);
    EXPECT_EQ(Song::count(l.part->firstEvent()), 1);
}

TEST(LanePress, ControllerInsertRecordsTheDrawingIntoItsStep) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->midiChannel = 2;
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CControllerLane lane;
    lane.laneKind = kKindPitchBend;
    CEditState s;
    s.laneKind = kKindPitchBend;
    s.controllerLane = &lane;
    s.laneHeight = 100;
    beginLaneEdit(20, 0, kMouseLeft | kMouseDouble, &s, p, song.seq, 8, t);
    EXPECT_EQ(song.root->undoName(), "Insert Pitch Wheel");
    ASSERT_EQ(Song::count(p->firstEvent()), 1);
    CMidiEvent* bend = static_cast<CMidiEvent*>(p->firstEvent());
    EXPECT_EQ(bend->message, packMidi(0xE2, 127, 127));
    EXPECT_EQ(s.dragKind, kEditDraw);
    // Drawing on records into the insert's step (already applied) ...
    s.currentPoint = makePoint(20, 50);
    EXPECT_TRUE(updateLaneEdit(&s, 20, 50, kMouseLeft, song.seq, 8, p));
    EXPECT_EQ(bend->message, packMidi(0xE2, 127, 63));  // 8191 of 16383
    // ... and with Alt inserts there too.
    s.currentPoint = makePoint(60, 100);
    EXPECT_TRUE(updateLaneEdit(&s, 60, 100, kMouseLeft | kMouseAlt, song.seq, 8, p));
    EXPECT_EQ(Song::count(p->firstEvent()), 2);
    endLaneEdit(&s, 60, 100, kMouseLeft, song.seq, p, nullptr);
    EXPECT_EQ(song.root->undoList.count, 1);
    undoStep(song.root);
    EXPECT_EQ(Song::count(p->firstEvent()), 0);
    redoStep(song.root);
    EXPECT_EQ(Song::count(p->firstEvent()), 2);
    EXPECT_EQ(static_cast<CMidiEvent*>(p->firstEvent())->message, packMidi(0xE2, 127, 63));
}

TEST(LanePress, ControllerDrawingIsOneEditStep) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* e = song.message(p, 0, packMidi(0xB0, 7, 10));
    CControllerLane lane;
    lane.laneKind = kKindControlChange;
    lane.number = 7;
    CEditState s;
    s.laneKind = kKindControlChange;
    s.laneIndex = 7;
    s.controllerLane = &lane;
    s.laneHeight = 128;
    beginLaneEdit(3, 0, kMouseLeft, &s, p, song.seq, 8, t);
    EXPECT_EQ(s.dragKind, kEditDraw);
    EXPECT_EQ(midiData2(e->message), 127);
    EXPECT_EQ(song.root->undoList.count, 0);  // kept until the release
    endLaneEdit(&s, 3, 0, kMouseLeft, song.seq, p, nullptr);
    EXPECT_EQ(song.root->undoName(), "Edit CC7");
    undoStep(song.root);
    EXPECT_EQ(midiData2(e->message), 10);
}

TEST(LanePress, DrumInsertRubberBandMenuDeleteAndSplit) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 4);
    CDrumPart* p = song.part<CDrumPart>(t, 0, 3840);
    CEditState s;
    s.laneKind = kKindDrumSteps;
    beginLaneEdit(32, 45, kMouseLeft | kMouseAlt, &s, p, song.seq, 20, t);  // row 2 at 480 ticks
    ASSERT_EQ(Song::count(p->firstEvent()), 1);
    CDrumEvent* d = static_cast<CDrumEvent*>(p->firstEvent());
    EXPECT_EQ(d->row, 2);
    EXPECT_EQ(d->length, 240);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480}));
    s.reset(0, 0, 0, 0);
    beginLaneEdit(32, 200, kMouseLeft | kMouseAlt, &s, p, song.seq, 20, t);  // below the last row
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
    // On nothing: the rubber band, everything deselected.
    beginLaneEdit(200, 5, kMouseLeft, &s, p, song.seq, 20, t);
    EXPECT_EQ(s.dragKind, kEditRubberBand);
    EXPECT_FALSE(d->flags & kEventSelected);
    beginLaneEdit(200, 5, kMouseRight, &s, p, song.seq, 20, t);
    EXPECT_EQ(s.dragKind, kEditMenu);
    beginLaneEdit(33, 45, kMouseRight, &s, p, song.seq, 20, t);
    EXPECT_EQ(s.dragKind, kEditDelete);
    EXPECT_TRUE(d->flags & kEventSelected);
    // Right with Alt: split at the nearest grid line, committed at once.
    s.grid->setIndex(2);  // 120 ticks
    beginLaneEdit(32 + 9, 45, kMouseRight | kMouseAlt, &s, p, song.seq, 20, t);  // 615 ticks -> 600
    EXPECT_EQ(song.root->undoName(), "Split");
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480, 600}));
    CUndoAction* split = static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoIndex));
    EXPECT_EQ(static_cast<CUndoChange*>(split->changes.getAt(0))->changeValue, 120 - 240);
}

TEST(LanePress, AltRightOnANoteInTheVelocityLaneSplitsIt) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* n = song.note(p, 480, 60, 100, 480);
    CControllerLane lane;
    lane.laneKind = kKindVelocity;
    CEditState s;
    s.laneKind = kKindVelocity;
    s.controllerLane = &lane;
    s.laneHeight = 100;
    s.grid->setIndex(2);  // 120 ticks
    // 40 pixels at 64 per quarter: 600 ticks, on the note's bar.
    beginLaneEdit(40, 50, kMouseRight | kMouseAlt, &s, p, song.seq, 8, t);
    EXPECT_EQ(s.dragKind, kEditNone);
    EXPECT_EQ(song.root->undoName(), "Split");
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480, 600}));
    (void)n;
}

TEST(LanePress, DrumParamAreaDrawsTheRowsParameter) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    CSound* pad = drumPadAt(t, 0);
    setPadFlags(pad, kPadRowExpanded);
    setPadStepParam(pad, 1);  // Pan
    CDrumPart* p = song.part<CDrumPart>(t, 0, 3840);
    CDrumEvent* a = song.step(p, 0, 0, 240);
    CDrumEvent* b = song.step(p, 240, 0, 240);
    CEditState s;
    s.laneKind = kKindDrumSteps;
    beginLaneEdit(5, 20 + 11, kMouseLeft, &s, p, song.seq, 20, t);  // a quarter of the way down the area
    EXPECT_EQ(s.dragKind, kEditDrumParam);
    EXPECT_EQ(s.paramPad, pad);
    EXPECT_EQ(s.laneHeight, 44);
    EXPECT_FLOAT_EQ(a->pan, 0.5f);
    s.currentPoint = makePoint(20, 64);
    EXPECT_TRUE(updateLaneEdit(&s, 20, 64, kMouseLeft, song.seq, 20, p));  // the bottom of b's area
    EXPECT_FLOAT_EQ(b->pan, -1.0f);
    endLaneEdit(&s, 20, 64, kMouseLeft, song.seq, p, nullptr);
    EXPECT_EQ(song.root->undoName(), "Drum param");
    undoStep(song.root);
    EXPECT_FLOAT_EQ(a->pan, 0.0f);
    EXPECT_FLOAT_EQ(b->pan, 0.0f);
}

// While step recording a press puts the cursor on the grid step under the
// pointer: the cursor is drawn at the part's offset plus its position, so
// in a part whose start was trimmed the position is that step less the
// offset. Keys start it at the part's start (-offset) and walk the same steps.
TEST(LanePress, StepRecordingPressPutsTheCursorOnTheGridStepUnderThePointer) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 4);
    struct Case {
        bool drum;
        int32_t offset;
        int32_t x;      // 15 ticks a pixel
        int32_t shown;  // the grid step of the press, from the part's start
    } cases[] = {
        {false, 0, 20, 240},       {false, -100, 20, 240}, {false, 100, 20, 240},
        {false, -960 * 16, 70, 960}, {false, 130, 7, 0},   {true, -100, 20, 240},
        {true, 50, 40, 480},
    };
    for (const Case& c : cases) {
        CPart* p = c.drum ? static_cast<CPart*>(song.part<CDrumPart>(drums, 0, 3840))
                          : static_cast<CPart*>(song.part<CMidiPart>(keys, 0, 3840));
        p->offset = c.offset;
        song.seq->stepCursor.set(p, c.drum ? 0 : 60, 0);
        CEditState s;
        s.laneKind = c.drum ? kKindDrumSteps : kKindNotes;
        beginLaneEdit(c.x, c.drum ? 45 : (127 - 64) * 8 + 3, kMouseLeft, &s, p, song.seq, 8, c.drum ? drums : keys);
        ASSERT_EQ(song.seq->stepCursor.part(), p);
        EXPECT_EQ(song.seq->stepCursor.position() + c.offset, c.shown) << c.offset << " at " << c.x;
        EXPECT_EQ(song.seq->stepCursor.note(), c.drum ? 2 : 64);
        EXPECT_EQ(s.dragKind, kEditNone);
    }
    song.seq->stepCursor.clear();
}

namespace {

struct RecordingActions : CLaneEditActions {
    void moveOrEdit(CEditState*, CPart*, int32_t m, int32_t k, int32_t l, int32_t v) override {
        move = m, key = k, length = l, velocity = v;
    }
    int32_t move = 0, key = 0, length = 0, velocity = 0;
};

}  // namespace

TEST(LaneRelease, MoveHandsTheBankedAmountsOn) {
    NoteLane l;
    l.song.note(l.part, 0, 60, 100, 480);
    l.press(10, l.y(60), kMouseLeft);
    l.drag(10 + 24, l.y(62), kMouseLeft);
    l.drag(10 + 24, l.y(62), kMouseLeft | kMouseAlt);
    l.drag(10 + 48, l.y(62) - 20, kMouseLeft | kMouseAlt);
    RecordingActions a;
    EXPECT_EQ(endLaneEdit(&l.s, 58, l.y(62) - 20, kMouseLeft, l.song.seq, l.part, &a), kEditMove);
    EXPECT_EQ(a.move, 240);
    EXPECT_EQ(a.key, 2);
    EXPECT_EQ(a.length, 240);
    EXPECT_EQ(a.velocity, 10);
    EXPECT_EQ(l.s.dragKind, 0);
    EXPECT_EQ(l.s.editTrack, nullptr);
}

TEST(LaneRelease, RubberBandOverASingleClipMarksTheRange) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 1920);
    CAudioEvent* e = song.clip(p, 0, memoryWave(44100, 44100), 0, 44099);
    e->stretchMode = kStretchTime;
    e->length = 1920;
    CEditState& s = *song.seq->editState;
    s.zoom = 96.0f;
    s.laneKind = kKindNotes;
    beginLaneEdit(130, 5, kMouseLeft, &s, p, song.seq, 8, t);
    EXPECT_EQ(s.dragKind, kEditRubberBand);
    s.currentPoint = makePoint(20, 5);
    endLaneEdit(&s, 20, 5, kMouseLeft, song.seq, p, nullptr);
    EXPECT_EQ(s.rangePart, p);
    EXPECT_EQ(s.rangeStart, 240);
    EXPECT_EQ(s.rangeEnd, 1200);
    // Pressing at the end edge continues the range from its start.
    s.reset(0, 0, 0, 0);
    s.rangePart = p;
    s.rangeStart = 240;
    s.rangeEnd = 1200;
    int32_t zone = 0;
    hitTestEvent(song.seq, t, p, 1190, 5, &zone, 96, 0, 8, nullptr);
    EXPECT_EQ(zone, kZoneRangeEnd);
    beginLaneEdit(119, 5, kMouseLeft, &s, p, song.seq, 8, t);
    EXPECT_EQ(s.pressPoint.x, 24);
}

TEST(LaneTicks, TinyZoomClampsInsteadOfWrapping) {
    CEditState s;
    s.zoom = 0.001f;  // past 2,237 pixels the ticks leave the int32 range
    EXPECT_NEAR(laneTickAt(&s, 2000), 1920000000, 200);  // the zoom is a float
    EXPECT_EQ(laneTickAt(&s, 3000), INT32_MAX);
    EXPECT_EQ(laneTickAt(&s, -3000), INT32_MIN);
    s.zoom = 0.0f;
    EXPECT_EQ(laneTickAt(&s, 100), 0);
    s.zoom = 64.0f;
    s.partOriginX = 100;
    EXPECT_EQ(laneTickAt(&s, 164), 960);
}

// An undo or redo while a drag records into its step would leave the step
// pointing at events the undo moved away: it is refused until the release;
// after the release a step not yet committed is committed and taken back.
TEST(LaneEditUndo, RefusedDuringADragAndTakesBackTheOpenStepAfterIt) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CProject* root = song.root;
    CEditState* s = song.seq->editState;
    CUndoAction* first = root->beginUndoStep(CStr("Length"), song.seq, 0x80);
    first->setIntValue(&p->length, 7680);
    root->commitUndoStep(first, false);
    CUndoAction* open = root->beginUndoStep(CStr("Edit"), song.seq, 0x80);
    open->setIntValue(&p->start, 960);
    keepPendingStep(s, open, false);
    s->dragKind = kEditDraw;
    root->undo();
    root->redo();
    EXPECT_EQ(p->length, 7680);
    EXPECT_EQ(p->start, 960);
    s->dragKind = kEditNone;
    root->undo();  // commits "Edit", then takes it back
    EXPECT_EQ(p->start, 0);
    EXPECT_EQ(p->length, 7680);
    EXPECT_STREQ(root->redoName().text(), "Edit");
    root->undo();
    EXPECT_EQ(p->length, 3840);
    root->redo();
    root->redo();
    EXPECT_EQ(p->start, 960);
}

// The part editor window's edit state holds undo off as the song view's
// does; drawing values also after its step was committed for an insert
// (it goes on recording into that step), while a move that goes on from a
// committed insert lets the insert be undone.
TEST(LaneEditUndo, ThePartEditorsDragAndCommittedDrawingAlsoHoldUndoOff) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CProject* root = song.root;
    CEditState window;
    song.seq->editorComp->windowEditState = &window;
    CUndoAction* first = root->beginUndoStep(CStr("Length"), song.seq, 0x80);
    first->setIntValue(&p->length, 7680);
    root->commitUndoStep(first, false);
    CUndoAction* open = root->beginUndoStep(CStr("Drum param"), song.seq, 0x80);
    open->setIntValue(&p->start, 960);
    keepPendingStep(&window, open, false);
    window.dragKind = kEditDrumParam;
    root->undo();
    EXPECT_EQ(p->length, 7680);
    EXPECT_EQ(root->undoIndex, 0);
    window.dragKind = kEditNone;
    root->undo();  // commits "Drum param", then takes it back
    EXPECT_EQ(p->start, 0);
    EXPECT_STREQ(root->redoName().text(), "Drum param");
    root->redo();
    window.pendingUndo = nullptr;
    window.pendingCommitted = 0;
    // The song view draws into a step committed for an insert.
    CEditState* s = song.seq->editState;
    CUndoAction* insert = root->beginUndoStep(CStr("Insert"), song.seq, 0x80);
    insert->setIntValue(&p->offset, 240);
    root->commitUndoStep(insert, false);
    keepPendingStep(s, insert, true);
    s->dragKind = kEditDraw;
    root->undo();
    EXPECT_EQ(p->offset, 240);
    // A move from the insert may take it back.
    s->dragKind = kEditMove;
    root->undo();
    EXPECT_EQ(p->offset, 0);
    s->dragKind = kEditNone;
    s->pendingUndo = nullptr;
    s->pendingCommitted = 0;
    song.seq->editorComp->windowEditState = nullptr;
}
