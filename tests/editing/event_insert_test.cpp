/*
 * Checks inserting, splitting and quantizing as undoable edits. The usual path is to open a step
 * with beginUndoStep, let the operation record its change there, then make it with commitAndApply;
 * undoStep and redoStep swap the old and new states. A step that is not committed has to be
 * deleted by the test. splitEventAt is the exception: it takes no step and cuts a clip in the list
 * at once, so its results are read straight after the call.
 */
#include <gtest/gtest.h>

#include "editor_song.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"

using namespace edtest;

TEST(InsertEventAt, SwapsTheCopyInWhenAppliedAndBackOnUndo) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 1920, 3840);
    p->offset = 100;
    song.note(p, 0, 60, 100, 240);
    CUndoAction* step = song.root->beginUndoStep(CStr("Insert"), song.seq, 0x80);
    CMidiEvent* e = insertEventAt(step, p, 580, noteOn(64, 90));
    ASSERT_NE(e, nullptr);
    // The message carries no length, so the new note gets 240 ticks.
    EXPECT_EQ(e->length, 240);
    CUndoChange* c = static_cast<CUndoChange*>(step->changes.getAt(0));
    EXPECT_EQ(c->changeKind, kChangeNoteAdded);
    // Recorded, not yet made: the lanes may be walking the part's lists.
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
    commitAndApply(song.root, step);
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{0, 480}));  // position 580 less the offset
    // Redo must bring back the very same node, not an equal one, so the step has to keep it alive
    // while the insert is undone.
    EXPECT_EQ(p->firstEvent()->next, e);
    undoStep(song.root);
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
    redoStep(song.root);
    EXPECT_EQ(p->firstEvent()->next, e);

    // A controller starts no note, so its change is not marked as an added note and the kind stays
    // 0.
    CUndoAction* cc = song.root->beginUndoStep(CStr("Insert"), song.seq, 0x80);
    insertEventAt(cc, p, 100, packMidi(0xB0, 7, 1));
    EXPECT_EQ(static_cast<CUndoChange*>(cc->changes.getAt(0))->changeKind, 0);
    delete cc;  // never committed: the copy goes with the step
}

TEST(InsertEventAt, IntoTheAliasSource) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* source = song.part<CMidiPart>(t, 0, 3840);
    CMidiPart* alias = song.part<CMidiPart>(t, 3840, 3840);
    // An alias shows the events of its source, so an insert through the alias has to land in the
    // source's list and leave the alias's own list empty.
    alias->aliasSource = source;
    CUndoAction* step = song.root->beginUndoStep(CStr("Insert"), song.seq, 0x80);
    insertEventAt(step, alias, 10, noteOn(60, 1));
    commitAndApply(song.root, step);
    EXPECT_EQ(Song::count(source->mainList().head()), 1);
    EXPECT_EQ(Song::count(alias->mainList().head()), 0);
}

TEST(SplitEventsAt, NotesDrumStepsAndClips) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 100, 480);
    song.note(p, 240, 62, 100, 480);
    song.note(p, 960, 64, 100, 240);
    // At a note's start or end nothing splits.
    CUndoAction* none = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
    EXPECT_EQ(splitEventsAt(song.seq, p, 1200, none), nullptr);
    EXPECT_EQ(splitEventsAt(song.seq, p, 960, none), nullptr);
    delete none;
    // Two overlapping notes spanning the point both split.
    CUndoAction* step = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
    CUndoChange* c = splitEventsAt(song.seq, p, 360, step);
    ASSERT_NE(c, nullptr);
    // The halves end at no one offset: the sounding notes' note-offs stay due.
    EXPECT_EQ(c->changeKind, 0);
    commitAndApply(song.root, step);
    // The cut at 360 turns 0 to 480 into lengths 360 and 120, and 240 to 720 into 120 and 360. The
    // two new halves share tick 360 and keep the order of the notes they came from.
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{0, 240, 360, 360, 960}));
    std::vector<int32_t> lengths;
    for (CEventNode* n = p->firstEvent(); n; n = n->next) lengths.push_back(static_cast<CMidiEvent*>(n)->length);
    EXPECT_EQ(lengths, (std::vector<int32_t>{360, 120, 120, 360, 240}));

    // A selection limits the split to the selected events.
    CMidiPart* q = song.part<CMidiPart>(t, 3840, 3840);
    song.note(q, 0, 60, 100, 480, true);
    song.note(q, 0, 61, 100, 480);
    CUndoAction* sel = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
    splitEventsAt(song.seq, q, 100, sel);
    commitAndApply(song.root, sel);
    // Both notes span tick 100, but just the selected one is cut: two halves and the untouched
    // note make 3. The halves are left deselected.
    EXPECT_EQ(Song::count(q->firstEvent()), 3);
    for (CEventNode* n = q->firstEvent(); n; n = n->next) EXPECT_FALSE(n->flags & kEventSelected);
}

TEST(SplitEventAt, ReversedClipPlaysEveryFrameOnce) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    p->multiclip = 1;
    CAudioEvent* e = song.clip(p, 0, memoryWave(10000, 44100), 1000, 5000);
    // Played in reverse, the clip begins at regionEnd, so the earlier piece in time must keep the
    // high frames and the copy after it the low ones.
    e->direction = 1;
    e->fadeIn = 5.0f;
    e->fadeOut = 7.0f;
    // 1000 frames in at 120 BPM and 44.1 kHz are ticks * 44100 / 1920.
    const int32_t offset = 1000 * 1920 / 44100 + 1;  // 44 ticks: frame 1010
    ASSERT_TRUE(splitEventAt(song.seq, p, p, e, 0, offset));
    CAudioEvent* c = static_cast<CAudioEvent*>(e->next);
    ASSERT_NE(c, nullptr);
    const int32_t split = 1000 + static_cast<int32_t>(song.seq->ticksToSamples(0, offset, 44100));
    // The first half plays from the end down to the frame after the copy's last.
    EXPECT_EQ(e->regionEnd, 5000);
    // With 1010 frames played before the cut, the first piece keeps 3991 to 5000 and the copy gets
    // 1000 to 3990. Region ends are inclusive, hence the + 1 here and the - 1 below; without them
    // a frame would be played twice or lost.
    EXPECT_EQ(e->regionStart, 5000 - (split - 1000) + 1);
    EXPECT_EQ(c->regionStart, 1000);
    EXPECT_EQ(c->regionEnd, e->regionStart - 1);
    // The fades at the cut are cleared so that the join does not dip, while the fade at the clip's
    // outer start stays.
    EXPECT_FLOAT_EQ(e->fadeOut, 0.0f);
    EXPECT_FLOAT_EQ(c->fadeIn, 0.0f);
    EXPECT_FLOAT_EQ(e->fadeIn, 5.0f);
    // The numbers of the example: 1000..5000 split 1000 frames in.
    CAudioEvent r{};
    r.sample = e->sample;
    r.direction = 1;
    r.stretchMode = kStretchRepitch;
    r.regionStart = 1000;
    r.regionEnd = 5000;
    // Frames 1000 to 5000 inclusive are 4001, so ticks and frames match and the cut at 1000 needs
    // no rounding.
    r.length = 4001;  // one tick a frame
    CAudioPart q;
    q.multiclip = 1;
    CAudioEvent* rr = newAudioEvent(&r);
    q.insertEvent(0, rr);
    ASSERT_TRUE(splitEventAt(song.seq, &q, &q, rr, 0, 1000));
    CAudioEvent* second = static_cast<CAudioEvent*>(rr->next);
    EXPECT_EQ(rr->regionStart, 4001);
    EXPECT_EQ(rr->regionEnd, 5000);
    EXPECT_EQ(second->regionStart, 1000);
    EXPECT_EQ(second->regionEnd, 4000);
    // The lengths add up to the old one, 1000 + 3001 = 4001, as do the frames of the two regions.
    EXPECT_EQ(rr->length, 1000);
    EXPECT_EQ(second->length, 3001);
}

TEST(SplitEventsAt, SingleClipBecomesMultiClipUndoably) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    CAudioEvent* e = song.clip(p, 0, memoryWave(44100, 44100), 0, 44099);
    e->stretchMode = kStretchTime;
    // At 120 BPM 1920 ticks last one second, so the cut at 960 falls in the middle of the clip.
    e->length = 1920;
    CUndoAction* step = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
    ASSERT_NE(splitEventsAt(song.seq, p, 960, step), nullptr);
    commitAndApply(song.root, step);
    EXPECT_EQ(p->multiclip, 1);
    EXPECT_EQ(Song::count(p->firstEvent()), 2);
    // The step has to hold the part's mode as well as its events; with the events alone, undo
    // would leave one clip in a multi-clip part.
    undoStep(song.root);
    EXPECT_EQ(p->multiclip, 0);
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
    // Also where no clip spans the point: the part's list becomes a
    // multi-clip list in the step all the same, and undo takes it back.
    CUndoAction* past = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
    // The clip ends at 1920, so 3000 hits nothing and null is returned, yet the step is not empty
    // and must still be committed.
    EXPECT_EQ(splitEventsAt(song.seq, p, 3000, past), nullptr);
    commitAndApply(song.root, past);
    EXPECT_EQ(p->multiclip, 1);
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
    undoStep(song.root);
    EXPECT_EQ(p->multiclip, 0);
}

TEST(QuantizeEvents, NearestGridLineOrderKept) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    p->offset = 200;
    song.note(p, -120, 50, 100, 10);
    song.note(p, 119, 51, 100, 10);
    song.note(p, 120, 52, 100, 10);
    song.note(p, 230, 53, 100, 10);
    song.note(p, 250, 54, 100, 10);
    CUndoAction* step = song.root->beginUndoStep(CStr("Quantize"), song.seq, 0x80);
    ASSERT_NE(quantizeEvents(step, p, 240, true), nullptr);
    commitAndApply(song.root, step);
    // The lines are multiples of 240 in content ticks; the part's offset of 200 does not shift
    // them. A start halfway between two lines goes away from zero: 120 to 240 and -120 to -240,
    // while 119 falls back to 0.
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{-240, 0, 240, 240, 240}));
    std::vector<int> keys;
    for (CEventNode* n = p->firstEvent(); n; n = n->next) keys.push_back(midiData1(static_cast<CMidiEvent*>(n)->message));
    // Three notes now share tick 240 and must stay in their old order.
    EXPECT_EQ(keys, (std::vector<int>{50, 51, 52, 53, 54}));
    EXPECT_EQ(static_cast<CMidiEvent*>(p->firstEvent())->length, 10);  // only starts move
}

TEST(QuantizeEvents, OnlyTheSelectedWhenAnyIs) {
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 2);
    CDrumPart* p = song.part<CDrumPart>(t, 0, 3840);
    song.step(p, 100, 0, 240, true);
    song.step(p, 300, 1, 240);
    CUndoAction* step = song.root->beginUndoStep(CStr("Quantize"), song.seq, 0x80);
    quantizeEvents(step, p, 240, true);
    commitAndApply(song.root, step);
    // The selected step goes from 100 to 0. The other would have gone to 240, but stays at 300
    // because a selection exists.
    EXPECT_EQ(Song::ticks(p), (std::vector<int32_t>{0, 300}));
}
