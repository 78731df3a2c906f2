/*
 * Checks event editing from the smallest unit up: the parameters of one drum step, one event
 * handed to editEvent, then whole parts handed to editEvents. The single events are zeroed structs
 * on the stack that belong to no part, so those cases show the value rules alone. The part cases
 * build a Song and also check what a list adds: order by tick, relative deltas and the selection
 * flag that picks the events to edit. The last tests cover the queries on a part and lane kinds
 * that do not match its event type.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor_song.h"
#include "editing/drum_steps.h"
#include "editing/event_edit.h"

using namespace edtest;

TEST(DrumSteps, NewStepParametersAndTable) {
    CDrumEvent* e = newDrumEvent(nullptr);
    EXPECT_EQ(e->row, 0);
    EXPECT_EQ(e->length, 240);
    EXPECT_FLOAT_EQ(e->vol, 1.0f);
    EXPECT_FLOAT_EQ(e->pan, 0.0f);
    EXPECT_FLOAT_EQ(e->cutoff, 1.0f);
    // Pan is bounded to -1..1, so 3 ends at 1 and -7 at -1; the -1 is left in place and read again
    // from the copy below.
    setDrumEventParam(e, kDrumParamPan, 3.0f);
    EXPECT_FLOAT_EQ(e->pan, 1.0f);
    setDrumEventParam(e, kDrumParamPan, -7.0f);
    EXPECT_FLOAT_EQ(e->pan, -1.0f);
    // NAN compares false with every number, so a clamp that just tests for too small and too large
    // would let it through. The volume must come out as a real number.
    setDrumEventParam(e, kDrumParamVol, NAN);  // a damaged value ends at the lower bound
    EXPECT_FLOAT_EQ(e->vol, 0.0f);
    // A write to an unknown index must not spill into a neighbouring field, hence the look at the
    // cutoff afterwards; a read of an unknown index gives 0.
    setDrumEventParam(e, 3, 0.5f);  // no such parameter
    EXPECT_FLOAT_EQ(getDrumEventParam(kDrumParamCutoff, e), 1.0f);
    EXPECT_FLOAT_EQ(getDrumEventParam(5, e), 0.0f);
    EXPECT_EQ(findDrumParamIndex(2), 2);
    EXPECT_EQ(findDrumParamIndex(0x102), 2);  // the low byte counts
    EXPECT_EQ(findDrumParamIndex(7), -1);
    EXPECT_STREQ(drumStepParams[1].name, "Pan");
    // The copy takes the parameter values but not the list link. Neither node is in a part, so the
    // test frees both.
    CDrumEvent* copy = newDrumEvent(e);
    EXPECT_EQ(copy->next, nullptr);
    EXPECT_FLOAT_EQ(copy->pan, -1.0f);
    freeEventNode(copy);
    freeEventNode(e);
}

namespace {

// One call of editEvent: the message and length put in, the arguments in the order they are
// passed, and the message and length expected back. With relative set the arguments are offsets,
// otherwise new values.
struct EditCase {
    const char* what;
    int32_t laneKind;
    bool relative;
    uint32_t before;
    int32_t length;  // of the note before
    // Which of these count depends on the lane kind: param and value stand for the two data bytes
    // of a bend, and for controller number and value in a control change lane.
    int32_t keyDelta, velocity, lengthArg, param, value;
    uint32_t after;
    int32_t lengthAfter;
};

}  // namespace

TEST(EditEvent, ChangesByLaneKind) {
    // Results are held to the MIDI data range: key 126 + 5 = 131 ends at 127, aftertouch 100 + 50
    // = 150 at 127. Velocity 90 - 500 stops at 1 rather than 0, because a note-on of velocity 0
    // means note-off in MIDI. A message that does not belong to the lane kind comes back
    // unchanged, as does a controller whose number is not the lane's.
    const EditCase cases[] = {
        {"key 126 + 5", kKindNotes, true, noteOn(126, 90), 240, 5, 0, 0, 0, 0, noteOn(127, 90), 240},
        {"absolute velocity 0 is no change", kKindNotes, false, noteOn(60, 90), 240, 0, 0, 0, 0, 0, noteOn(60, 90), 240},
        {"absolute velocity 200", kKindVelocity, false, noteOn(60, 90), 240, 0, 200, 0, 0, 0, noteOn(60, 127), 240},
        {"relative velocity down to 1", kKindVelocity, true, noteOn(60, 90), 240, 0, -500, 0, 0, 0, noteOn(60, 1), 240},
        {"relative length to 0 stays", kKindNotes, true, noteOn(60, 90), 240, 0, 0, -240, 0, 0, noteOn(60, 90), 240},
        {"relative length", kKindNotes, true, noteOn(60, 90), 240, 0, 0, 120, 0, 0, noteOn(60, 90), 360},
        {"absolute length 0 stays", kKindNotes, false, noteOn(60, 90), 240, 0, 0, 0, 0, 0, noteOn(60, 90), 240},
        {"a note-off is no note", kKindNotes, true, packMidi(0x80, 60, 0), 0, 3, 0, 0, 0, 0, packMidi(0x80, 60, 0), 0},
        {"relative bend: first byte only", kKindPitchBend, true, packMidi(0xE3, 10, 64), 0, 0, 0, 0, 5, 9,
         packMidi(0xE3, 15, 64), 0},
        {"absolute bend", kKindPitchBend, false, packMidi(0xE3, 10, 64), 0, 0, 0, 0, 1, 2, packMidi(0xE3, 1, 2), 0},
        {"program absolute", kKindProgramChange, false, packMidi(0xC1, 5, 0), 0, 0, 0, 0, 300, 0,
         packMidi(0xC1, 127, 0), 0},
        {"program of a pressure lane", kKindChannelPressure, false, packMidi(0xC1, 5, 0), 0, 0, 0, 0, 9, 0,
         packMidi(0xC1, 5, 0), 0},
        {"aftertouch relative", kKindAftertouch, true, packMidi(0xA0, 60, 100), 0, 0, 0, 0, 0, 50,
         packMidi(0xA0, 60, 127), 0},
        {"cc 7 of a cc 7 lane", kKindControlChange, false, packMidi(0xB2, 7, 3), 0, 0, 0, 0, 7, 99,
         packMidi(0xB2, 7, 99), 0},
        {"cc 10 of a cc 7 lane", kKindControlChange, false, packMidi(0xB2, 10, 3), 0, 0, 0, 0, 7, 99,
         packMidi(0xB2, 10, 3), 0},
    };
    for (const EditCase& c : cases) {
        CMidiEvent e{};
        e.message = c.before;
        e.length = c.length;
        editEvent(&e, c.laneKind, c.relative, c.keyDelta, c.velocity, c.lengthArg, c.param, c.value);
        EXPECT_EQ(e.message, c.after) << c.what;
        EXPECT_EQ(e.length, c.lengthAfter) << c.what;
    }
}

TEST(EditEvent, StepsClipsAndAutomation) {
    CDrumEvent d{};
    d.row = 2;
    d.length = 240;
    editEvent(&d, kKindDrumSteps, true, 3, 0, -100, 0, 0);
    EXPECT_EQ(d.row, 5);
    EXPECT_EQ(d.length, 140);
    // 5 - 10 would be row -5 and is held at 0, while 140 - 140 = 0 is refused and the old length
    // stays; one call can thus clamp one field and skip the other.
    editEvent(&d, kKindDrumSteps, true, -10, 0, -140, 0, 0);
    EXPECT_EQ(d.row, 0);        // no row above the first
    EXPECT_EQ(d.length, 140);   // nor a length of 0
    editEvent(&d, kKindDrumSteps, false, 4, 0, 60, 0, 0);
    EXPECT_EQ(d.row, 0);  // absolute leaves the row alone
    EXPECT_EQ(d.length, 60);

    CAudioEvent a{};
    a.length = 960;
    editEvent(&a, kKindAudio, true, 0, 0, 480, 0, 0);
    EXPECT_EQ(a.length, 1440);

    CLaneEvent p{};
    p.value = 0.5f;
    // For automation the velocity argument carries the lane height and value the distance in
    // pixels, so 25 / 100 adds 0.25 to 0.5.
    editEvent(&p, kKindParam, true, 0, 100, 0, 0, 25);  // 25 pixels of a 100-pixel lane
    EXPECT_FLOAT_EQ(p.value, 0.75f);
    // With a height of 0 there is nothing to divide by, so the point must keep its value.
    editEvent(&p, kKindParam, false, 0, 0, 0, 0, 25);  // a lane of no height changes nothing
    EXPECT_FLOAT_EQ(p.value, 0.75f);
    // 400 / 100 = 4 is above the range of a point and ends at 1.
    editEvent(&p, kKindParam, false, 0, 100, 0, 0, 400);
    EXPECT_FLOAT_EQ(p.value, 1.0f);
}

TEST(EditEvents, MovesSelectedNotesInTimeOrder) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 100, 240, true);
    CMidiEvent* b = song.note(p, 480, 62, 100, 240);
    song.note(p, 960, 64, 100, 240, true);
    // The selected notes go from 0 to 600 and from 960 to 1560, and their keys rise by 1. The
    // first one passes the unselected note at 480, so the list has to be relinked and its deltas
    // worked out anew.
    editEvents(p, kKindNotes, true, 600, 1, 0, 0, 0, 0, 1);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{480, 600, 1560}));
    EXPECT_EQ(p->firstEvent(), b);
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(b)->message), 62);
    EXPECT_EQ(midiData1(static_cast<CMidiEvent*>(b->next)->message), 61);
    EXPECT_EQ(countSelectedEvents(p, kKindNotes, 0), 2);
    EXPECT_EQ(countSelectedEvents(p, kKindControlChange, 7), 0);
}

TEST(EditEvents, AutomationRunNeverPassesItsNeighbours) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.point(p, 3, 0, 0.1f);
    song.point(p, 3, 100, 0.2f, true);
    song.point(p, 3, 200, 0.3f, true);
    song.point(p, 3, 300, 0.4f);
    // Nodes store the distance from the node before, so the ticks are summed up here; a wrong
    // delta would shift all later points as well.
    auto ticksOf = [&] {
        std::vector<int32_t> v;
        int32_t at = 0;
        for (CLaneEvent* e = p->firstLaneEvent(3); e; e = nextEvent(e)) v.push_back(at += e->delta);
        return v;
    };
    // Both selected points move by 50 and still fit between the fixed points at 0 and 300.
    editEvents(p, kKindParam, true, 50, 0, 0, 0, 3, 0, 1);
    EXPECT_EQ(ticksOf(), (std::vector<int32_t>{0, 150, 250, 300}));
    // Past the following point: stopped on it, order kept, no negative delta.
    editEvents(p, kKindParam, true, 500, 0, 0, 0, 3, 0, 1);
    // The run moves as one: its last point may go from 250 to 300 at most, so both points move by
    // 50 instead of 500 and stay 100 apart.
    EXPECT_EQ(ticksOf(), (std::vector<int32_t>{0, 200, 300, 300}));
    // Backwards the first point is the limit: 200 can fall by 200 to reach the neighbour at 0,
    // which takes the second from 300 to 100.
    editEvents(p, kKindParam, true, -1000, 0, 0, 0, 3, 0, 1);
    EXPECT_EQ(ticksOf(), (std::vector<int32_t>{0, 0, 100, 300}));
    for (CLaneEvent* e = p->firstLaneEvent(3); e; e = nextEvent(e)) EXPECT_GE(e->delta, 0);
}

TEST(EventQueries, CountFindMeasureDeselect) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 80, 240, true);
    song.note(p, 0, 64, 110, 480, true);
    song.message(p, 0, packMidi(0xB0, 7, 10), true);
    song.message(p, 0, packMidi(0xB0, 7, 20));
    song.point(p, 5, 10, 0.5f, true);
    // Two notes, one of the two controllers and the automation point: kKindAll counts the
    // automation lists along with the main list.
    EXPECT_EQ(countSelectedEvents(p, kKindAll, 0), 4);
    EXPECT_EQ(countSelectedEvents(p, kKindParam, 5), 1);
    EXPECT_EQ(countSelectedEvents(p, kKindControlChange, 7), 1);
    // The last control change 7 at tick 0, whatever its channel.
    EXPECT_EQ(midiData2(findEventAt(p, 0, 0xB5, 7)->message), 20);
    EXPECT_EQ(findEventAt(p, 1, 0xB0, 7), nullptr);
    EXPECT_EQ(findEventAt(p, 0, 0xC0, -1), nullptr);
    CEditState s;
    measureSelectedNotes(p, &s);
    EXPECT_EQ(s.noteLength, 480);
    EXPECT_EQ(s.velocity, 110);
    deselectAllEvents(p);
    EXPECT_EQ(countSelectedEvents(p, kKindAll, 0), 0);
    measureSelectedNotes(p, &s);  // nothing selected: remembered values stay
    EXPECT_EQ(s.noteLength, 480);
    // Selects from the given node to the end of its list: three of the four main list nodes. The
    // automation point is in another list and stays deselected.
    selectEventList(p->firstEvent()->next);
    EXPECT_EQ(countSelectedEvents(p, kKindAll, 0), 3);
}

TEST(EditEvents, TheNoteLaneKindEditsClipsAndStepsAsWhatTheyAre) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    p->multiclip = 1;
    CAudioFile* f = memoryWave(100, 44100);
    CAudioEvent* e = song.clip(p, 0, f, 0, 99, true);
    e->length = 480;
    // The part editor's lane kind for an audio part is the note lane's.
    editEvents(p, kKindNotes, true, 0, 3, 50, 120, 0, 0, 1);
    EXPECT_EQ(e->sample, f);
    EXPECT_EQ(e->length, 600);
    CTrack* d = song.addTrack(kTrackDrum);
    CDrumPart* q = song.part<CDrumPart>(d, 0, 3840);
    CDrumEvent* step = song.step(q, 0, 2, 240, true);
    // The key offset is applied to the row, 2 + 1 = 3, and the length becomes 240 - 40 = 200.
    editEvents(q, kKindNotes, true, 0, 1, 0, -40, 0, 0, 1);
    EXPECT_EQ(step->row, 3);
    EXPECT_EQ(step->length, 200);
    editEvents(q, kKindPitchBend, false, 0, 0, 0, 0, 5, 5, 1);  // no bend in a drum part
    EXPECT_EQ(step->row, 3);
    EXPECT_FLOAT_EQ(step->vol, 1.0f);
}
