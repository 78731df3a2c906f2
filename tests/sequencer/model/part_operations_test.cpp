// The arrangement's part operations: split (its four modes, audio clips),
// glue, un-ghost, ghost and independent copies, moving parts across lanes
// (joining an insert's pending step), nudging event values, the lane tree's
// mute and solo marks, and programs added and deleted while playing.
#include <gtest/gtest.h>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/part_operations.h"
#include "sequencer/model/program_selector.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

// A copy of the pointers, so a test can compare identity and order and keep the result while later
// edits change the lane. The parts still belong to the song.
std::vector<CPart*> lanePartsOf(CLane* l) {
    std::vector<CPart*> r;
    for (CPart* p : listItems<CPart>(l->parts)) r.push_back(p);
    return r;
}

// The parts of a note that these tests compare; velocity is left out, so a change to it would not
// show here. The tick counts from the part's start.
struct SplitNote {
    int32_t tick, key, length;
    bool operator==(const SplitNote& o) const { return tick == o.tick && key == o.key && length == o.length; }
};
std::ostream& operator<<(std::ostream& o, const SplitNote& n) { return o << "{" << n.tick << "," << n.key << "," << n.length << "}"; }

// Adds up the deltas and casts each event to CMidiEvent without looking at its type, so it suits
// MIDI parts but not audio or drum parts.
std::vector<SplitNote> noteList(CPart* p) {
    std::vector<SplitNote> r;
    int32_t t = 0;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) {
        t += e->delta;
        const CMidiEvent* m = static_cast<CMidiEvent*>(e);
        r.push_back(SplitNote{t, static_cast<int32_t>((m->message >> 8) & 0x7F), m->length});
    }
    return r;
}

// Runs one split inside its own undo step, so a single undo reverses it. The offset counts from
// the part's start, not from the song's. The step is committed even when the split is refused, and
// the caller gets splitPart's answer.
bool splitAt(Song& s, CLane* l, CPart* p, int32_t offset, int32_t extra, int32_t mode) {
    CUndoAction* step = s.root->beginUndoStep(CStr("Split part"), s.seq, 0x80);
    const bool r = s.seq->splitPart(l, p, offset, extra, mode, step);
    s.root->commitUndoStep(step, false);
    return r;
}

}  // namespace

TEST(PartOperations, SplitKeepsACrossingNoteWholeOnTheLeft) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 1000, 3840);
    p->colour = 0x123456;
    // Notes are given in song ticks: 1900 is 900 within the part. It lasts until 1140, past the
    // cut at 960, and must keep its 240 ticks. The note at 2500 becomes 2500 - 1000 - 960 = 540 in
    // the right half.
    s.note(p, 1900, 60, 100, 240);
    s.note(p, 2500, 62, 100, 100);
    ASSERT_TRUE(splitAt(s, s.lane(t), p, 960, 0, CSequencer::kSplitBoth));
    std::vector<CPart*> parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->start, 1000);
    EXPECT_EQ(parts[0]->length, 960);
    EXPECT_EQ(parts[1]->start, 1960);
    EXPECT_EQ(parts[1]->length, 2880);
    EXPECT_EQ(noteList(parts[0]), (std::vector<SplitNote>{{900, 60, 240}}));
    EXPECT_EQ(noteList(parts[1]), (std::vector<SplitNote>{{540, 62, 100}}));
    EXPECT_EQ(parts[0]->colour, 0x123456);
    // Undo brings the one part back.
    s.root->undo();
    // The comparison is by pointer: undo must restore the same part object, not an equal one.
    EXPECT_EQ(lanePartsOf(s.lane(t)), std::vector<CPart*>{p});
}

TEST(PartOperations, SplitModesAsATable) {
    // The extra 480 means something else in each mode. Splitting both moves the right half to 960
    // + 480 = 1440; keeping the right puts it at 0 + 480; cutting out drops the 480 ticks after
    // the split and closes the gap, so what remains is 1920 - 1440 = 480 long and starts at 960.
    struct Case {
        int32_t mode;
        std::vector<int32_t> starts, lengths;
        std::vector<std::vector<int32_t>> ticks;  // of each remaining half
    };
    // A part at 0, 1920 long, notes at 100, 1000 and 1200; split at 960,
    // extra 480.
    const Case cases[] = {
        {CSequencer::kSplitBoth, {0, 1440}, {960, 960}, {{100}, {40, 240}}},
        {CSequencer::kSplitKeepRight, {480}, {960}, {{40, 240}}},
        {CSequencer::kSplitKeepLeft, {0}, {960}, {{100}}},
        {CSequencer::kSplitCutOut, {0, 960}, {960, 480}, {{100}, {}}},
    };
    for (const Case& c : cases) {
        // A new song for each mode, so neither parts nor undo steps carry over to the next.
        Song s;
        CTrack* t = s.addTrack(kTrackInstrument);
        CMidiPart* p = s.midiPart(t, 0, 1920);
        s.note(p, 100, 60, 100, 10);
        s.note(p, 1000, 61, 100, 10);
        s.note(p, 1500, 62, 100, 10);
        if (c.mode == CSequencer::kSplitBoth || c.mode == CSequencer::kSplitKeepRight) {
            // The right half holds 1000 and 1500 at 40 and 540.
        }
        ASSERT_TRUE(splitAt(s, s.lane(t), p, 960, 480, c.mode)) << c.mode;
        std::vector<CPart*> parts = lanePartsOf(s.lane(t));
        ASSERT_EQ(parts.size(), c.starts.size()) << c.mode;
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i]->start, c.starts[i]) << c.mode << " " << i;
            EXPECT_EQ(parts[i]->length, c.lengths[i]) << c.mode << " " << i;
            std::vector<int32_t> ticks;
            for (const SplitNote& n : noteList(parts[i])) ticks.push_back(n.tick);
            // A right half kept whole has its notes at 1000 - 960 = 40 and 1500 - 960 = 540. With
            // the cut, the note at 1000 lies in the removed stretch from 960 to 1440 and goes with
            // it.
            std::vector<int32_t> want = c.ticks[i];
            // Modes that keep the right half whole hold the note at 1500 too.
            if (c.mode != CSequencer::kSplitKeepLeft && i == parts.size() - 1 && c.mode != CSequencer::kSplitCutOut)
                want = {40, 540};
            if (c.mode == CSequencer::kSplitCutOut && i == 1) want = {60};  // 1500 - (960 + 480)
            EXPECT_EQ(ticks, want) << c.mode << " " << i;
        }
    }
}

TEST(PartOperations, SingleClipSplitsAsATable) {
    // A clip of 1000 frames; at 1920 Hz one tick is one frame, at 480 Hz a
    // quarter of one. Left and right regions (first, last); none: no split.
    struct Case {
        // The region ends are inclusive: 0 to 399 is 400 frames. At 480 Hz, tick 1600 is frame
        // 1600 / 4 = 400, while tick 1 is still within frame 0 and would leave the left half
        // nothing to play.
        int rate, direction, offset;
        bool splits;
        int32_t l1, l2, r1, r2;
    } cases[] = {
        {1920, 0, 400, true, 0, 399, 400, 999},
        {1920, 1, 400, true, 600, 999, 0, 599},  // reversed: the left half plays the region's end
        {1920, 0, 999, false, 0, 0, 0, 0},       // the last frame
        {480, 0, 1, false, 0, 0, 0, 0},          // the first frame
        {480, 0, 1600, true, 0, 399, 400, 999},
    };
    for (const Case& c : cases) {
        Song s;
        CTrack* t = s.addTrack(kTrackAudio);
        // The song runs at 1920 ticks a second, so the 1000 frames last 1000 ticks at 1920 Hz and
        // 4000 at 480 Hz.
        const int32_t ticks = 1000 * 1920 / c.rate;
        CAudioEvent* clip = s.clip(t, 0, memoryFile(std::vector<int16_t>(1000, 1000), c.rate), ticks);
        clip->direction = c.direction;
        CPart* p = lanePartsOf(s.lane(t))[0];
        ASSERT_EQ(s.seq->partLength(p), ticks);
        EXPECT_EQ(splitAt(s, s.lane(t), p, c.offset, 0, CSequencer::kSplitBoth), c.splits) << c.rate << " " << c.offset;
        std::vector<CPart*> parts = lanePartsOf(s.lane(t));
        if (!c.splits) {
            // A refused split must leave the lane with the very same part, not a replaced one.
            EXPECT_EQ(parts, std::vector<CPart*>{p});
            continue;
        }
        ASSERT_EQ(parts.size(), 2u);
        // Each half is a part with its own clip event. Both play from the same 1000 frames, so the
        // regions must meet without a gap or overlap.
        const CAudioEvent* l = static_cast<CAudioEvent*>(parts[0]->firstEvent());
        const CAudioEvent* r = static_cast<CAudioEvent*>(parts[1]->firstEvent());
        EXPECT_EQ(l->regionStart, c.l1);
        EXPECT_EQ(l->regionEnd, c.l2);
        EXPECT_EQ(r->regionStart, c.r1);
        EXPECT_EQ(r->regionEnd, c.r2);
        EXPECT_EQ(parts[1]->start, c.offset);
        EXPECT_EQ(parts[0]->colour, -1);
    }
}

TEST(PartOperations, GlueMakesOnePartPerRunFromTheEarliestStart) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    // In list order: a (1000), b (0, earlier than a), unselected c, d.
    CMidiPart* a = s.midiPart(t, 1000, 960);
    // b ends at 960 and a starts at 1000; this gap does not break the run. The unselected c does,
    // so d is not joined to them.
    CMidiPart* b = s.midiPart(t, 0, 960);
    CMidiPart* c = s.midiPart(t, 2000, 960);
    CMidiPart* d = s.midiPart(t, 4000, 960);
    a->setName(CStr("first"));
    s.note(a, 1100, 60, 100, 10);
    s.note(b, 50, 61, 100, 10);
    s.note(d, 4100, 62, 100, 10);
    a->flags = b->flags = d->flags = kPartSelected;
    s.seq->glue();
    // The lane keeps its parts in start order: the glued run first.
    std::vector<CPart*> parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], c);
    CPart* g = parts[0];
    // The name comes from a, although b starts earlier. The length runs from b's start to a's end:
    // 1000 + 960 - 0 = 1960.
    EXPECT_STREQ(g->getName().text(), "first");
    EXPECT_EQ(g->start, 0);
    EXPECT_EQ(g->length, 1960);
    EXPECT_TRUE(g->flags & kPartSelected);
    // b's early note is kept (a negative offset would have lost it).
    EXPECT_EQ(noteList(g), (std::vector<SplitNote>{{50, 61, 10}, {1100, 60, 10}}));
    EXPECT_EQ(noteList(parts[2]), (std::vector<SplitNote>{{100, 62, 10}}));
    s.root->undo();
    EXPECT_EQ(lanePartsOf(s.lane(t)), (std::vector<CPart*>{b, a, c, d}));
}

TEST(PartOperations, GlueCutsANoteWhereItsOwnPartEnded) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* a = s.midiPart(t, 0, 960);
    CMidiPart* b = s.midiPart(t, 960, 960);
    // a's note runs 480 ticks past a's end, where a cuts it when played;
    // b's note runs past b's end, the end of the glued part.
    s.note(a, 480, 60, 100, 960);
    s.note(b, 1440, 62, 100, 960);
    a->flags = b->flags = kPartSelected;
    s.seq->glue();
    std::vector<CPart*> parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->length, 1920);
    // Both sound as long as before the glue.
    EXPECT_EQ(noteList(parts[0]), (std::vector<SplitNote>{{480, 60, 480}, {1440, 62, 480}}));
}

// Ctrl copies as a ghost: both parts then read their events from one shared source. Adding Shift
// copies the events themselves. The selection moves from the original to the copy, so the original
// has to be selected again before the second copy.
TEST(PartOperations, GhostCopiesFollowTheirSourceShiftCopiesDoNot) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 960);
    s.note(p, 100, 60, 100, 10);
    p->flags = kPartSelected;
    s.seq->copySelectedParts(960, 0, kMouseLeft | kMouseCtrl, nullptr);
    std::vector<CPart*> parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 2u);
    CPart* ghost = parts[1];
    // The original became an alias of a pooled source inside the step.
    ASSERT_NE(p->aliasSource, nullptr);
    EXPECT_EQ(ghost->aliasSource, p->aliasSource);
    EXPECT_EQ(ghost->start, 960);
    EXPECT_TRUE(ghost->flags & kPartSelected);
    EXPECT_FALSE(p->flags & kPartSelected);
    EXPECT_EQ(p->aliasSource->aliasCount, 2);
    // An edit of the original shows in the ghost.
    s.seq->nudgeEventValues(p, 0);  // no amount: nothing
    p->markEvents(true);
    s.seq->nudgeEventValues(p, -8);
    // Velocity is the third byte of the message: 100 - 8 = 92, read through the ghost although the
    // edit was made on p.
    EXPECT_EQ((static_cast<CMidiEvent*>(ghost->firstEvent())->message >> 16) & 0x7F, 92u);
    // Undo of the edit, then of the copy: a plain part again.
    s.root->undo();
    s.root->undo();
    EXPECT_EQ(p->aliasSource, nullptr);
    EXPECT_EQ(lanePartsOf(s.lane(t)).size(), 1u);
    // With Shift: an independent copy.
    p->flags = kPartSelected;
    s.seq->copySelectedParts(960, 0, kMouseLeft | kMouseCtrl | kMouseShift, nullptr);
    parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->aliasSource, nullptr);
    EXPECT_EQ(p->aliasSource, nullptr);
    EXPECT_EQ(noteList(parts[1]), (std::vector<SplitNote>{{100, 60, 10}}));
}

// With no offset in time or lanes, the copy would lie exactly on its original. It is dropped, and
// the empty undo name shows that no empty step is left behind.
TEST(PartOperations, ACopyReleasedAtItsStartLeavesNoStep) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 960);
    p->flags = kPartSelected;
    s.seq->copySelectedParts(0, 0, kMouseLeft | kMouseCtrl, nullptr);
    EXPECT_EQ(s.root->undoName().length(), 0);
    EXPECT_EQ(lanePartsOf(s.lane(t)).size(), 1u);
}

TEST(PartOperations, UnghostMakesAnIndependentPart) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 960);
    s.note(p, 100, 60, 100, 10);
    p->flags = kPartSelected;
    s.seq->copySelectedParts(960, 0, kMouseLeft | kMouseCtrl, nullptr);
    CPart* ghost = lanePartsOf(s.lane(t))[1];
    // Works on the selection, which the copy above left on the ghost, so nothing needs selecting
    // here.
    s.seq->unghost();
    std::vector<CPart*> parts = lanePartsOf(s.lane(t));
    ASSERT_EQ(parts.size(), 2u);
    CPart* free = parts[1];
    // The ghost is replaced by a new part rather than changed in place, so pointers taken before
    // the call no longer refer to the part in the lane.
    EXPECT_NE(free, ghost);
    EXPECT_EQ(free->aliasSource, nullptr);
    EXPECT_EQ(free->start, 960);
    // Editing the former source leaves it unchanged.
    p->markEvents(true);
    s.seq->nudgeEventValues(p, -8);
    EXPECT_EQ((static_cast<CMidiEvent*>(free->firstEvent())->message >> 16) & 0x7F, 100u);
}

TEST(PartOperations, MoveAcrossLanesKeepsPartsOfOtherTypes) {
    Song s;
    CTrack* a = s.addTrack(kTrackInstrument);
    CTrack* b = s.addTrack(kTrackInstrument);
    CTrack* c = s.addTrack(kTrackAudio);
    CMidiPart* p = s.midiPart(a, 0, 960);
    CMidiPart* q = s.midiPart(b, 100, 960);
    p->flags = q->flags = kPartSelected;
    // One lane down: p to b's lane; q would land on the audio track and stays.
    s.seq->moveSelectedParts(480, 1, true, nullptr, nullptr);
    // Parts stay in start order, so q at 100 comes before p at 480. q keeps its start as well: a
    // part that cannot change lanes is not moved in time either.
    EXPECT_EQ(lanePartsOf(s.lane(b)), (std::vector<CPart*>{q, p}));
    EXPECT_EQ(p->start, 480);
    EXPECT_EQ(lanePartsOf(s.lane(c)).size(), 0u);
    EXPECT_EQ(q->start, 100);
    s.root->undo();
    EXPECT_EQ(lanePartsOf(s.lane(a)), (std::vector<CPart*>{p}));
    EXPECT_EQ(p->start, 0);
    s.root->redo();
    EXPECT_EQ(p->start, 480);
}

TEST(PartOperations, InsertThenMoveIsOneStepWithThePartInItsLaneOnce) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CUndoAction* step = s.root->beginUndoStep(CStr("Insert part"), s.seq, 0x1080);
    CMidiPart* p = new CMidiPart;
    p->start = 960;
    p->length = 3840;
    p->flags = kPartSelected;
    // The step itself puts the part into the lane, so there is no parts.add here; doing both would
    // list it twice.
    step->recordInsert(p, &s.lane(t)->parts, -1);
    s.root->commitUndoStep(step, false);
    // Passing the insert's step makes the move join it instead of opening its own. One undo then
    // takes the part away and leaves no step, and redo brings it back at 1920, not at 960.
    s.seq->moveSelectedParts(960, 0, false, nullptr, step);
    EXPECT_EQ(lanePartsOf(s.lane(t)), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 1920);
    s.root->undo();
    EXPECT_EQ(lanePartsOf(s.lane(t)).size(), 0u);
    EXPECT_EQ(s.root->undoName().length(), 0);
    s.root->redo();
    EXPECT_EQ(lanePartsOf(s.lane(t)), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 1920);
}

TEST(PartOperations, NudgeLimitsAndSteps) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 3840);
    // Velocities at both limits: 127 + 8 must stay 127. The soft note goes from 1 to 9, back to 1,
    // and stays there, since a note-on with velocity 0 would mean note-off.
    CMidiEvent* loud = s.note(p, 0, 60, 127, 10);
    CMidiEvent* soft = s.note(p, 10, 61, 1, 10);
    CMidiEvent* bend = s.message(p, 20, packMidi(0xE0, 0, 64));  // 8192
    CLaneEvent* point = s.point(p, 3, 0, 0.5f);
    p->markEvents(true);
    s.seq->nudgeEventValues(p, 8);
    // Velocity of the event at position i in time order. The walk has no null check, so i must be
    // below the number of events.
    auto vel = [&](int i) {
        CEventNode* e = p->firstEvent();
        while (i-- > 0) e = e->next;
        return (static_cast<CMidiEvent*>(e)->message >> 16) & 0x7F;
    };
    EXPECT_EQ(vel(0), 127u);
    // Points on controller lanes are kept apart from the notes but are marked and nudged with
    // them: an amount of 8 adds 0.05.
    EXPECT_NEAR(p->firstLaneEvent(3)->value, 0.55f, 1e-6);
    s.seq->nudgeEventValues(p, -8);
    s.seq->nudgeEventValues(p, -8);
    EXPECT_EQ(vel(1), 1u);
    // Three nudges made three steps, so three undos return to the starting values before the other
    // amount is tried.
    s.root->undo();
    s.root->undo();
    s.root->undo();
    s.seq->nudgeEventValues(p, 1);  // Shift+Alt+Up
    CMidiEvent* b = static_cast<CMidiEvent*>(p->firstEvent()->next->next);
    // Pitch bend has 14 bits, with the high seven in the last byte: 64 * 128 + 8 = 8200. The
    // amount 1 is therefore not an eighth of 8: it moves the bend by 8 and the point by 0.4.
    EXPECT_EQ(((b->message >> 16) & 0x7F) << 7 | ((b->message >> 8) & 0x7F), 8200u);
    EXPECT_NEAR(p->firstLaneEvent(3)->value, 0.9f, 1e-6);  // 0.5 + 0.4
    (void)loud;
    (void)soft;
    (void)bend;
    (void)point;
}

TEST(PartOperations, DrumNudgeChangesOnlyTheParameterItsRowShows) {
    // The source has to be in place before the kit is built, because building it loads the
    // built-in sounds.
    KitSource kit;
    Song s;
    CTrack* t = s.addTrack(kTrackDrum);
    buildDefaultDrumKit(s.seq, t);
    ASSERT_GE(drumPadCount(t), 2);
    CSound* pad = drumPadAt(t, 1);
    // The new flag is added to those the pad already has. Step parameter 1 turns out to be pan:
    // the nudge reaches that field and leaves volume and cutoff alone.
    setPadFlags(pad, padFlags(pad) | kPadRowExpanded);
    setPadStepParam(pad, 1);
    CDrumPart* p = new CDrumPart;
    p->length = 3840;
    s.lane(t)->parts.add(p);
    CDrumEvent* e = newDrumEvent(nullptr);
    // The row links the event to pad 1, the one set up above; the nudge looks up there which
    // parameter to change.
    e->row = 1;
    e->vol = 0.5f;
    e->flags = kEventSelected;
    p->insertEvent(0, e);
    s.seq->nudgeEventValues(p, 1);
    const CDrumEvent* d = static_cast<CDrumEvent*>(p->firstEvent());
    EXPECT_NEAR(d->pan, 0.01f, 1e-6);
    EXPECT_FLOAT_EQ(d->vol, 0.5f);
    EXPECT_FLOAT_EQ(d->cutoff, 1.0f);
}

TEST(PartOperations, MuteAllWithFoldersThroughTheLaneFlags) {
    Song s;
    CTrack* folder = s.addTrack(kTrackFolder);
    CTrack* a = s.addTrack(kTrackInstrument);
    CTrack* b = s.addTrack(kTrackInstrument);
    a->folder = folder;
    CProgram* prog = s.program();
    // Muting a folder's lane reaches the tracks whose folder field points to it. b stands outside
    // and stays unmarked.
    muteLaneTree(prog, s.lane(folder));
    EXPECT_TRUE(s.lane(a)->readFlags() & kLaneMuted);
    EXPECT_FALSE(s.lane(b)->readFlags() & kLaneMuted);
    unmuteLaneTree(prog, s.lane(a));  // unmarks the folder holding it too
    EXPECT_FALSE(s.lane(folder)->readFlags() & kLaneMuted);
    // A bit unrelated to muting, set here so that the toggle can be seen to change its own bit and
    // not overwrite the whole word.
    s.lane(b)->setFlags(kLaneSeek);
    toggleMuteAll(prog);  // none muted: all
    for (CTrack* x : {folder, a, b}) EXPECT_TRUE(s.lane(x)->readFlags() & kLaneMuted);
    EXPECT_TRUE(s.lane(b)->readFlags() & kLaneSeek);  // other bits kept
    // Leaves the folder and a muted with b clear. In this mixed state the toggle must unmute
    // rather than mute the rest.
    unmuteLaneTree(prog, s.lane(b));
    toggleMuteAll(prog);  // some muted: none
    for (CTrack* x : {folder, a, b}) EXPECT_FALSE(s.lane(x)->readFlags() & kLaneMuted);
    toggleSoloAll(prog);
    EXPECT_TRUE(s.lane(a)->readFlags() & kLaneSoloed);
}

TEST(PartOperations, AddingAProgramNamesTheFirstFreeMixAndDeletingTheOnlyOneKeepsOne) {
    Song s;
    s.addTrack(kTrackInstrument);
    s.program()->setName(CStr("Mix 1"));
    addProgram(s.seq);
    // addProgram makes the new program current, so this renames the added one. With 1 and 3 taken,
    // the next gets the free number 2, where a name made from the count would clash with Mix 3.
    s.program()->setName(CStr("Mix 3"));
    addProgram(s.seq);
    EXPECT_STREQ(s.program()->getName().text(), "Mix 2");
    EXPECT_EQ(s.seq->currentProgramIndex, 2);

    Song one;
    CProgram* only = one.program();
    // A sequencer must have a program, so deleting the last one puts a fresh one in its place.
    // Undo brings back the original object.
    deleteProgram(one.seq);
    ASSERT_EQ(one.seq->programs.count, 1);
    EXPECT_NE(one.program(), only);
    one.root->undo();
    EXPECT_EQ(one.program(), only);
}

TEST(PartOperations, AddingAProgramWhilePlayingHandsOverWithoutAHangingNote) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 3840);
    // Long enough to be still sounding when the program changes, so the note-off seen below comes
    // from the handover and not from the note's own end.
    s.note(p, 10, 60, 100, 1000);
    std::vector<Ev>* out = s.watch(t);
    s.root->loopOn = 0;
    s.play();
    s.blocks(2);
    CProgram* first = s.program();
    addProgram(s.seq);
    s.blocks(2);
    EXPECT_EQ(first->started, 0);
    EXPECT_EQ(s.program()->started, 1);
    // The new program takes over at the running position; starting again from 0 would leave it
    // below 100.
    EXPECT_GT(s.program()->position, 100.0);
    const std::vector<Ev> n = s.notesOf(*out);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(midiStatus(n[1].message), 0x80);
    // Undo makes the first current again, playing.
    s.root->undo();
    s.blocks(2);
    EXPECT_EQ(s.program(), first);
    EXPECT_EQ(first->started, 1);
}

TEST(PartOperations, AnEventExchangeNotesTheSelectedNoteOnsOfBothSides) {
    Song s;
    CTrack* t = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(t, 0, 3840);
    CMidiEvent* a = s.note(p, 0, 60, 100, 10);
    s.note(p, 100, 61, 100, 10);
    // One of the two notes is selected. The other must not appear in the change's list, so the
    // count of 2 is one note from each side.
    a->flags = kEventSelected;
    CUndoAction* step = s.root->beginUndoStep(CStr("Move"), s.seq, 0x80);
    CPart* copy = p->clone(false);
    // The swap trades the events of the two parts: a now belongs to the copy, and p holds the
    // cloned nodes. Pointers to p's events taken earlier therefore lead to the other part.
    CUndoChange* c = recordEventSwap(step, p, copy);
    c->changeKind = 7;
    s.root->commitUndoStep(step, false);
    // The old selected note (now the copy's) and the new one (the part's).
    ASSERT_EQ(c->scratch.count, 2);
    EXPECT_EQ(c->scratch.getAt(0), a);
    EXPECT_EQ(c->scratch.getAt(1), p->firstEvent());
    s.root->undo();
    s.root->redo();
    // The list is made anew when the change is applied again; if it were added to, the count would
    // grow with each undo and redo.
    EXPECT_EQ(c->scratch.count, 2);
}
