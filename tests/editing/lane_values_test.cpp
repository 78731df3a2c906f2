/*
 * Exercises the lane, drum-row, preview, step-cursor, grid and edit-state helpers on small songs
 * built in memory, calling a helper and then reading the model back. The recorded edits gather
 * their changes in the edit state's pendingUndo; commitAndApply gives that step to the project
 * root and undoStep puts the old values back. Times are in ticks, 960 to a quarter, and the zoom
 * turns them into pixels. Lane heights count downwards, so the top of a lane is its largest value.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor_song.h"
#include "editing/drum_steps.h"
#include "editing/event_edit.h"
#include "editing/lane_captions.h"
#include "editing/lane_values.h"
#include "engine/channel.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

TEST(LaneValueToMessage, HalfwayTopAndBottom) {
    CEditState s;
    s.laneHeight = 100;
    s.laneKind = kKindControlChange;
    s.laneIndex = 74;
    EXPECT_EQ(laneValueToMessage(&s, 50), packMidi(0xB0, 74, 63));
    EXPECT_EQ(laneValueToMessage(&s, 0), packMidi(0xB0, 74, 127));
    EXPECT_EQ(laneValueToMessage(&s, 100), packMidi(0xB0, 74, 0));
    EXPECT_EQ(laneValueToMessage(&s, 500), packMidi(0xB0, 74, 0));
    // Pitch bend scales over 14 bits, low seven in the first data byte: 0.5 x 16383 = 8191.5 is
    // cut to 8191, which is 63 x 128 + 127.
    s.laneKind = kKindPitchBend;
    EXPECT_EQ(laneValueToMessage(&s, 50), packMidi(0xE0, 127, 63));
    EXPECT_EQ(laneValueToMessage(&s, 0), packMidi(0xE0, 127, 127));
    EXPECT_EQ(laneValueToMessage(&s, 100), packMidi(0xE0, 0, 0));
    // Program change and channel pressure carry their value in the first data byte, leaving the
    // second at 0. The origin set here stays for the checks that follow: y 70 is 50 pixels into
    // the lane, and y 20 is its top.
    s.laneKind = kKindProgramChange;
    s.laneOriginY = -20;  // the lane starts 20 pixels down
    EXPECT_EQ(laneValueToMessage(&s, 70), packMidi(0xC0, 63, 0));
    s.laneKind = kKindChannelPressure;
    EXPECT_EQ(laneValueToMessage(&s, 20), packMidi(0xD0, 127, 0));
    // A velocity belongs to a note, so there is no message to build and the result is 0, the same
    // answer as for a lane without height.
    s.laneKind = kKindVelocity;
    EXPECT_EQ(laneValueToMessage(&s, 20), 0u);
    s.laneKind = kKindControlChange;
    s.laneHeight = 0;  // no division by a lane of no height
    EXPECT_EQ(laneValueToMessage(&s, 20), 0u);
}

// The value goes to the events of one kind and number nearest the given tick, and to their
// neighbours on the same tick. The status byte 0xB1 must survive with its channel, since only the
// data byte is the lane's to change.
TEST(SetControllerValueAt, NearestEventAndItsSameTimeNeighboursRecorded) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* a = song.message(p, 0, packMidi(0xB1, 7, 0));
    CMidiEvent* b = song.message(p, 0, packMidi(0xB1, 7, 1));
    CMidiEvent* other = song.message(p, 0, packMidi(0xB1, 8, 2));
    CMidiEvent* far = song.message(p, 960, packMidi(0xB1, 7, 3));
    CEditState s;  // 64 pixels a quarter: 15 ticks a pixel
    s.pendingUndo = new CUndoAction(CStr("Edit CC7"), song.seq, 0x80);
    // The event's x plus 3 is compared: 45 ticks is 3 pixels.
    EXPECT_EQ(setControllerValueAt(p, kKindControlChange, 7, 45, 0.5f, 0, &s), a);
    EXPECT_EQ(a->message, packMidi(0xB1, 7, 63));
    EXPECT_EQ(b->message, packMidi(0xB1, 7, 63));
    EXPECT_EQ(other->message, packMidi(0xB1, 8, 2));  // another controller at the same tick
    EXPECT_EQ(far->message, packMidi(0xB1, 7, 3));
    // One change for each event written, a and b. The controller 8 event on the same tick must not
    // add a third.
    EXPECT_EQ(s.pendingUndo->changes.count, 2);
    // 10 pixels or more away: nothing.
    EXPECT_EQ(setControllerValueAt(p, kKindControlChange, 7, 45 + 150, 1.0f, 0, &s), nullptr);
    // Only selected events once some are.
    far->flags = kEventSelected;
    // The 1 limits the search to selected events. The only one, far, is at pixel 64, out of reach
    // of tick 45, and the nearer a and b no longer count.
    EXPECT_EQ(setControllerValueAt(p, kKindControlChange, 7, 45, 1.0f, 1, &s), nullptr);
    // The tick works out as 64 pixels x 15 + 45 = 1005, which is pixel 67: exactly far's x of 64
    // plus the 3 that the comparison adds.
    EXPECT_EQ(setControllerValueAt(p, kKindControlChange, 7, 960 * 64 / 960 * 15 + 45, 1.0f, 1, &s), far);
    EXPECT_EQ(far->message, packMidi(0xB1, 7, 127));
    // Both successful calls wrote into the same pending step, so the single undo below has to
    // restore a and far together.
    commitAndApply(song.root, s.pendingUndo);
    s.pendingUndo = nullptr;
    undoStep(song.root);
    EXPECT_EQ(a->message, packMidi(0xB1, 7, 0));
    EXPECT_EQ(far->message, packMidi(0xB1, 7, 3));
}

// In MIDI a note-on with velocity 0 means note-off, so a value of 0.0 is held at 1. No undo step
// is set in the edit state here, and the value is written all the same.
TEST(SetControllerValueAt, VelocityStaysANoteOn) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* n = song.note(p, 0, 60, 100, 240);
    CEditState s;
    setControllerValueAt(p, kKindVelocity, 0, 45, 0.0f, 0, &s);
    EXPECT_EQ(n->message, noteOn(60, 1));
    setControllerValueAt(p, kKindPitchBend, 0, 45, 1.0f, 0, &s);  // no bend there
    EXPECT_EQ(n->message, noteOn(60, 1));
}

// Parameters arrive as 0 to 1. Pan is spread over both sides, 0.25 x 2 - 1 = -0.5, while volume
// and cutoff are held to the range: 2.0 becomes 1 and -1.0 becomes 0.
TEST(DrumParamRecorded, PanMapsToBothSidesAndUndoes) {
    Song song;
    CEditState s;
    s.pendingUndo = new CUndoAction(CStr("Drum param"), song.seq, 0x80);
    CDrumEvent* e = newDrumEvent(nullptr);
    setDrumEventParamRecorded(&s, e, kDrumParamPan, 0.25f);
    EXPECT_FLOAT_EQ(e->pan, -0.5f);
    setDrumEventParamRecorded(&s, e, kDrumParamVol, 2.0f);
    EXPECT_FLOAT_EQ(e->vol, 1.0f);
    setDrumEventParamRecorded(&s, e, kDrumParamCutoff, -1.0f);
    EXPECT_FLOAT_EQ(e->cutoff, 0.0f);
    commitAndApply(song.root, s.pendingUndo);
    s.pendingUndo = nullptr;  // the project's now
    undoStep(song.root);
    EXPECT_FLOAT_EQ(e->pan, 0.0f);
    EXPECT_FLOAT_EQ(e->cutoff, 1.0f);
    // The event is in no part, so the test frees it itself. The history goes first because its
    // step still refers to the event.
    song.root->clearUndoHistory();
    freeEventNode(e);
}

// Without a given event, the preview takes the selected notes that share the earliest selected
// start, here tick 100, and shifts them by 2 keys: 60 and 64 sound as 62 and 66 with their own
// velocities. Key 67 is unselected, 72 starts later and 50 is neither selected nor on that tick.
TEST(PreviewEventNotes, KeysOfTheSelectionStartingTogether) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 50, 10, 240);
    song.note(p, 100, 60, 20, 240, true);
    song.note(p, 100, 64, 30, 240, true);
    song.note(p, 100, 67, 40, 240);
    song.note(p, 200, 72, 50, 240, true);
    previewEventNotes(t, p, nullptr, 2);
    EXPECT_EQ(t->keyboardNotes[62], 20);
    EXPECT_EQ(t->keyboardNotes[66], 30);
    EXPECT_EQ(t->keyboardNotes[69], 0);
    EXPECT_EQ(t->keyboardNotes[74], 0);
    EXPECT_EQ(t->keyboardNotes[52], 0);
    stopPreviewNotes(t);
    EXPECT_EQ(t->keyboardNotes[62], 0);
    previewEventNotes(t, p, p->firstEvent(), 100);  // key 150: nothing
    // With the preview switch off, even a key within range stays silent.
    song.seq->previewSwitch = 0;
    previewEventNotes(t, p, p->firstEvent(), 0);
    EXPECT_EQ(t->keyboardNotes[50], 0);
}

// A closed row is 20 pixels high and an open one 44 more. With the first of three open, the rows
// start at 0, 64 and 84 and end at 104.
TEST(DrumRows, RowsTopsHeightsAndExpanding) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    EXPECT_EQ(t->drumRowsHeight(), 60);
    const int32_t open = t->noteViewHeight;
    toggleDrumRowExpanded(drumPadAt(t, 0), t, song.seq);
    EXPECT_TRUE(padExpanded(drumPadAt(t, 0)));
    EXPECT_EQ(t->noteViewHeight, open + 44);
    // Both bits of 0x90 must be raised by the toggle; other flags may be set as well.
    EXPECT_EQ(song.seq->changeFlags.load() & 0x90, 0x90);
    EXPECT_EQ(t->drumRowsHeight(), 104);
    EXPECT_EQ(padRowTop(t, drumPadAt(t, 2)), 84);
    // A y above the rows counts as row 0, and one at or past 104 gives 3, one more than the last
    // row's index, so callers must check it before taking a pad.
    const struct {
        int32_t y, row;
    } rows[] = {{-5, 0}, {0, 0}, {63, 0}, {64, 1}, {83, 1}, {84, 2}, {103, 2}, {104, 3}, {10000, 3}};
    for (const auto& r : rows) EXPECT_EQ(t->drumRowAtY(r.y), r.row) << r.y;
    toggleDrumRowExpanded(drumPadAt(t, 0), t, song.seq);
    EXPECT_FALSE(padExpanded(drumPadAt(t, 0)));
    EXPECT_EQ(t->noteViewHeight, open);
    CTrack* keys = song.addTrack(kTrackInstrument);
    // A track of another type has no drum rows, so height and row are both 0 whatever the y.
    EXPECT_EQ(keys->drumRowsHeight(), 0);
    EXPECT_EQ(keys->drumRowAtY(50), 0);
}

// Collapsing rows of a track whose open height was dragged (or loaded)
// short of its rows stops at the least height a row keeps; expanding again
// grows from there.
TEST(DrumRows, CollapsingAShortOpenHeightStopsAtTheLeastARowKeeps) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    toggleDrumRowExpanded(drumPadAt(t, 0), t, song.seq);
    toggleDrumRowExpanded(drumPadAt(t, 1), t, song.seq);
    t->noteViewHeight = 80;  // a height drag stops there
    // Each step builds on the height the one before left: 80 - 44 = 36, then 36 - 44 would be
    // below zero and is held at 24. Expanding adds the full 44 to that: 68, and 112 with both
    // open.
    const struct {
        int pad;
        int32_t height;
    } steps[] = {{0, 36}, {1, 24}, {0, 68}, {0, 24}, {1, 68}, {0, 112}};
    for (const auto& st : steps) {
        toggleDrumRowExpanded(drumPadAt(t, st.pad), t, song.seq);
        EXPECT_EQ(st.height, t->noteViewHeight) << "pad " << st.pad;
    }
}

// A plain lane is named by its kind and number. A parameter lane is named by its output, and by
// its target when the output is a parameter; a missing target or an unknown kind gives an empty
// caption.
TEST(ControllerLaneName, Captions) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CComp* bus = new CComp(song.root);
    bus->setName("Reverb bus");
    CComp* bus2 = new CComp(song.root);
    bus2->setName("Delay bus");
    // The order of adding matters: the send at index 1 is expected to carry the name of the second
    // bus.
    song.root->buses.add(bus);
    song.root->buses.add(bus2);
    CChannel* ch = t->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    struct Case {
        int32_t kind, output, number;
        CBase* target;
        std::string caption;
    };
    const Case cases[] = {
        {kKindVelocity, 0, 0, nullptr, "Velocity"},
        {kKindProgramChange, 0, 0, nullptr, "Program Change"},
        {kKindAftertouch, 0, 0, nullptr, "Aftertouch"},
        {kKindPitchBend, 0, 0, nullptr, "Pitch Wheel"},
        {kKindChannelPressure, 0, 0, nullptr, "Channel pressure"},
        {kKindControlChange, 0, 74, nullptr, "CC74"},
        {kKindParam, kLaneOutputPitchBend, 0, nullptr, "Pitch Wheel"},
        {kKindParam, kLaneOutputController, 11, nullptr, "CC11"},
        {kKindParam, kLaneOutputParam, 0, nullptr, ""},
        {kKindParam, kLaneOutputParam, 0, ch, ch->paramName(0).text()},
        {kKindParam, kLaneOutputParam, 3, t, t->paramName(3).text()},
        {kKindParam, kLaneOutputParam, 0, ch->sends[1], "Send > Delay bus"},
        {-7, 0, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        CControllerLane lane;
        lane.laneKind = c.kind;
        lane.outputKind = c.output;
        lane.number = c.number;
        lane.target = reinterpret_cast<CComp*>(c.target);
        EXPECT_EQ(controllerLaneName(song.seq, &lane), c.caption.c_str()) << c.kind << " " << c.caption;
    }
    // The test made the buses and deletes them, so the song's list has to let go of them first.
    song.root->buses.clear();
    delete bus;
    delete bus2;
}

TEST(StepCursor, PartAndPositionTravelTogetherAndLeaveWithThePart) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    int32_t position = -1;
    EXPECT_FALSE(song.seq->stepCursor.active(&position));
    song.seq->stepCursor.set(p, 64, 480);
    EXPECT_TRUE(song.seq->stepCursor.active(&position));
    EXPECT_EQ(position, 480);
    EXPECT_EQ(song.seq->stepCursor.note(), 64);
    // The part is taken out of its lane: step recording stops when the
    // step is applied, before the part can be freed with the step.
    CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
    // Recording the removal changes nothing yet; the cursor is expected to be cleared once the
    // step is applied.
    step->recordRemove(p, &song.lane(t)->parts);
    commitAndApply(song.root, step);
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);
    EXPECT_FALSE(song.seq->stepCursor.active(&position));
    // An inactive cursor leaves the caller's variable alone, so the 480 read earlier is still
    // there.
    EXPECT_EQ(position, 480);
}

TEST(SequencerGrid, FollowsTheSongsTimeSignatureAndIsTheEditStates) {
    Song song;
    CGrid* grid = song.seq->editState->grid;
    EXPECT_EQ(grid, song.seq->grid);  // the song's stored grid
    // The grid index is set before the signature, yet the snap follows it: 3/4 gives 3 x 960 =
    // 2880 ticks.
    grid->setIndex(6);
    song.seq->options[kOptNumerator] = 3;
    song.seq->options[kOptDenominator] = 4;
    EXPECT_EQ(grid->snapStep(), 2880);
    song.seq->options[kOptDenominator] = 3;  // no bar has it: the last signature stays
    EXPECT_EQ(grid->snapStep(), 2880);
    EXPECT_EQ(song.seq->editState->noteLength, 240);
    EXPECT_EQ(song.seq->editState->velocity, 100);
    EXPECT_FLOAT_EQ(song.seq->editState->zoom, 64.0f);
}

TEST(EditState, ResetKeepsTheAudioRangeOnlyForMovesScrollsAndMenus) {
    CEditState s;
    CMidiPart part;
    for (int kind : {kEditMove, kEditScroll, kEditMenu, kEditCopy}) {
        // The range and offsets are filled in again on every round, because the reset before
        // cleared some of them.
        s.rangePart = &part;
        s.rangeStart = 10;
        s.rangeEnd = 20;
        s.deltaTime = 5;
        s.timeCarry = 7;
        s.reset(kind, 3, 4, kMouseLeft);
        EXPECT_EQ(s.rangePart == &part, kind != kEditCopy) << kind;
        EXPECT_EQ(s.deltaTime, 0);
        EXPECT_EQ(s.timeCarry, 0);
        EXPECT_EQ(s.pressPoint.x, 3);
        EXPECT_EQ(s.currentPoint.y, 4);
    }
    // With Alt from the press the time offset is the carry alone; in an
    // automation lane it is always the plain offset.
    s.reset(kEditMove, 0, 0, kMouseLeft | kMouseAlt);
    // The offsets are set after the reset, which would have zeroed them. The length offset ignores
    // the carry and stays at the plain 30.
    s.timeCarry = 100;
    s.deltaTime = 30;
    EXPECT_EQ(s.timeOffset(), 100);
    EXPECT_EQ(s.lengthOffset(), 30);
    s.laneKind = kKindParam;
    EXPECT_EQ(s.timeOffset(), 30);
}
