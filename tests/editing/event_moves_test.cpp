// Edits recorded as only the events they change: applied, undone and redone,
// the part's whole list matches what exchanging an edited copy gives (ticks,
// order of equal ticks, contents), and undo restores it exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor_song.h"
#include "editing/event_edit.h"
#include "editing/lane_event_ops.h"
#include "editing/lane_line_ops.h"
#include "sequencer/edit/part_copy.h"
#include "sequencer/model/event_moves.h"

using namespace edtest;

namespace {

// One line per node in list order: tick and the node's contents.
std::vector<std::string> snapshot(CPart* p) {
    std::vector<std::string> out;
    // The deltas are summed so that a line shows the absolute tick; two lists then compare equal
    // just when ticks, contents and the order within a tick all agree.
    int64_t at = 0;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) {
        at += e->delta;
        char line[160];
        // The nodes carry no type that is looked at here, so the part's type decides the cast. A
        // part that is not a drum part is read as MIDI, so audio parts must not be passed in.
        if (p->type == kPartDrum) {
            const CDrumEvent* d = static_cast<CDrumEvent*>(e);
            std::snprintf(line, sizeof line, "%lld row %d len %d %g %g %g", static_cast<long long>(at), d->row,
                          d->length, d->vol, d->pan, d->cutoff);
        } else {
            const CMidiEvent* m = static_cast<CMidiEvent*>(e);
            std::snprintf(line, sizeof line, "%lld msg %08x len %d", static_cast<long long>(at), m->message,
                          m->length);
        }
        out.push_back(line);
    }
    return out;
}

// A part dense with equal ticks: notes and controllers on a 60-tick grid
// (several per tick), every third one selected; or drum steps.
struct MovesFixture {
    // 37 and 50 share no factor, so i * 37 % 50 reaches all 50 grid places before it repeats: the
    // 300 events lie six to a tick, from 0 to 2940. They are inserted out of time order, at 0,
    // 2220, 1440 and so on. Events on one tick are 50 apart in i, so two of each six are selected
    // and the order among equal ticks is really put to the test.
    explicit MovesFixture(bool drum) {
        track = song.addTrack(drum ? kTrackDrum : kTrackInstrument);
        if (drum) {
            part = song.part<CDrumPart>(track, 0, 96000);
            for (int i = 0; i < 300; i++) song.step(part, (i * 37 % 50) * 60, i % 7, 30 + i % 5, i % 3 == 0);
        } else {
            part = song.part<CMidiPart>(track, 0, 96000);
            for (int i = 0; i < 300; i++) {
                const int32_t tick = (i * 37 % 50) * 60;
                // Every fourth event is a controller, while every third is selected, so both kinds
                // occur selected and unselected.
                if (i % 4 == 3)
                    song.message(part, tick, packMidi(0xB0, 7, i % 128), i % 3 == 0);
                else
                    song.note(part, tick, 30 + i % 60, 1 + i % 126, 10 + i % 90, i % 3 == 0);
            }
        }
        s.zoom = 96.0f;
        s.laneHeight = 100;
    }
    Song song;
    CTrack* track;
    CPart* part;
    CEditState s;
};

// One edit, given as offsets. For a controller lane key holds the value offset instead of a
// transposition, and a field of 0 leaves that property alone.
struct MoveCase {
    const char* name;
    bool drum;
    int32_t laneKind, time, key, length, velocity;
};

}  // namespace

TEST(EventMoves, EditsMatchTheEditedCopyThroughApplyUndoAndRedo) {
    const MoveCase cases[] = {
        {"move later onto taken ticks", false, kKindNotes, 120, 0, 0, 0},
        {"move earlier", false, kKindNotes, -60, 0, 0, 0},
        {"Ctrl+Right by one tick", false, kKindNotes, 1, 0, 0, 0},
        {"transpose up, clamped at 127", false, kKindNotes, 0, 100, 0, 0},
        {"move and transpose down", false, kKindNotes, 600, -12, 0, 0},
        {"length and velocity", false, kKindNotes, 0, 0, 45, -200},
        {"controller values", false, kKindControlChange, 0, 20, 0, 0},
        {"drum steps move and rows", true, kKindDrumSteps, 180, 3, 0, 0},
        {"drum step lengths", true, kKindDrumSteps, 0, 0, -10, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two songs are built alike, one for each way of editing, since an edit changes the nodes
        // themselves. The check that both snapshots agree makes sure that a later difference comes
        // from the edit.
        MovesFixture live(c.drum), reference(c.drum);
        const std::vector<std::string> before = snapshot(live.part);
        ASSERT_EQ(before, snapshot(reference.part));
        // The fixture's controllers all have number 7; the other lane kinds used here need no
        // number.
        const int32_t number = c.laneKind == kKindControlChange ? 7 : 0;
        const int32_t valueOffset = c.key;
        // This call opens and commits its own undo step, which the undo further down takes back.
        moveOrEditLaneEvents(live.song.seq, &live.s, live.part, c.laneKind, number, c.time, valueOffset, c.length,
                             c.velocity, nullptr);
        // The whole-part way: a copy edited and exchanged.
        {
            CSequencer* seq = reference.song.seq;
            CUndoAction* step = seq->project->beginUndoStep(CStr("Move"), seq, 0x80);
            // The edit is made on the copy and the part's events are then exchanged for it, so the
            // order is copy, edit, record, commit. The same offset is passed twice, as key offset
            // for notes and as value offset for controllers.
            CPart* copy = editableCopy(reference.part);
            const int32_t kind = c.drum ? kKindDrumSteps : c.laneKind;
            editEvents(copy, kind, true, c.time, valueOffset, c.velocity, c.length, number, valueOffset, 1);
            recordEventSwap(step, reference.part, copy);
            seq->project->commitUndoStep(step, false);
        }
        const std::vector<std::string> after = snapshot(reference.part);
        // An edit that did nothing on both sides would also match, so the list has to differ from
        // the start.
        if (c.length || c.velocity || c.time || c.key) { EXPECT_NE(after, before); }
        EXPECT_EQ(snapshot(live.part), after);
        live.song.root->undo();
        EXPECT_EQ(snapshot(live.part), before);
        live.song.root->redo();
        EXPECT_EQ(snapshot(live.part), after);
        // A second round shows that redo leaves the record fit to be undone again, not just
        // applied once.
        live.song.root->undo();
        live.song.root->redo();
        EXPECT_EQ(snapshot(live.part), after);
    }
}

TEST(EventMoves, OnlyTheChangedNodesAreRecordedAndTheNodesStay) {
    MovesFixture f(false);
    // The node addresses are kept so that they can be compared after the edit; a solution that
    // replaced nodes by copies would pass a snapshot but not this.
    std::vector<CEventNode*> nodes;
    for (CEventNode* e = f.part->firstEvent(); e; e = e->next) nodes.push_back(e);
    const int selected = countSelectedEvents(f.part, kKindNotes, 0);
    // The plan is made for the note lane, yet a move in time takes all selected events of the main
    // list along. Here these are 100 of the 300.
    CEventMoves* moves = planEventEdits(f.part, kKindNotes, true, 240, 0, 0, 0, 0, 0, 1);
    ASSERT_NE(moves, nullptr);
    // Every selected node moves (controllers too); none is left out or added.
    EXPECT_EQ(static_cast<int>(moves->size()), countSelectedEvents(f.part, kKindAll, 0) -
                                                   [&] {
                                                       int n = 0;
                                                       // The count for kKindAll includes the automation
                                                       // lists, which the plan does not cover, so their
                                                       // selected points are taken off again.
                                                       for (int l = 0; l < kAutomationLists; l++)
                                                           for (CEventNode* e = f.part->firstLaneEvent(l); e; e = e->next)
                                                               n += (e->flags & kEventSelected) ? 1 : 0;
                                                       return n;
                                                   }());
    EXPECT_GT(selected, 0);
    CUndoAction* step = f.song.root->beginUndoStep(CStr("Move"), f.song.seq, 0x80);
    recordEventMoves(step, moves);
    f.song.root->commitUndoStep(step, false);
    std::vector<CEventNode*> now;
    for (CEventNode* e = f.part->firstEvent(); e; e = e->next) now.push_back(e);
    // The move changes the order of the list, so both sets of addresses are sorted before they are
    // compared.
    std::sort(nodes.begin(), nodes.end());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, nodes);  // the same nodes, relinked
    // Nothing selected: no step at all.
    f.part->markEvents(false);
    moveOrEditLaneEvents(f.song.seq, &f.s, f.part, kKindNotes, 0, 480, 0, 0, 0, nullptr);
    EXPECT_EQ(f.song.root->undoName(), CStr("Move"));
    // The name alone would not show a second step of the same name, so the count is checked too.
    EXPECT_EQ(f.song.root->undoList.count, 1);
}

TEST(EventMoves, LineAndStartResizeUndoRestoreTheList) {
    MovesFixture f(false);
    const std::vector<std::string> before = snapshot(f.part);
    // A velocity line over the whole part.
    drawLaneLine(f.song.seq, &f.s, f.part, 0, 90, 5000, 10, kKindVelocity, 0);
    const std::vector<std::string> lined = snapshot(f.part);
    EXPECT_NE(lined, before);
    // Start resizes of the selected notes: later starts, same ends.
    resizeEventStarts(f.song.seq, f.part, 25);
    const std::vector<std::string> resized = snapshot(f.part);
    // Sums of the end ticks of the selected notes. A start moved from 60 to 85 must shorten a
    // length of 40 to 15, so that the end stays at 100. Sums are used because later starts may
    // reorder the list, which rules out comparing node by node.
    int64_t endsBefore = 0, endsAfter = 0;
    {
        int64_t at = 0;
        for (CEventNode* e = f.part->firstEvent(); e; e = e->next) {
            at += e->delta;
            const CMidiEvent* m = static_cast<CMidiEvent*>(e);
            if ((e->flags & kEventSelected) && isNoteOn(m->message)) endsAfter += at + m->length;
        }
    }
    // The first undo takes back just the start resize. The ends are then summed in that state, so
    // the comparison leaves the velocity line out.
    f.song.root->undo();
    EXPECT_EQ(snapshot(f.part), lined);
    {
        int64_t at = 0;
        for (CEventNode* e = f.part->firstEvent(); e; e = e->next) {
            at += e->delta;
            const CMidiEvent* m = static_cast<CMidiEvent*>(e);
            if ((e->flags & kEventSelected) && isNoteOn(m->message)) endsBefore += at + m->length;
        }
    }
    EXPECT_EQ(endsAfter, endsBefore);
    // The second undo takes back the line, and two redos are needed to make both edits again in
    // their order.
    f.song.root->undo();
    EXPECT_EQ(snapshot(f.part), before);
    f.song.root->redo();
    f.song.root->redo();
    EXPECT_EQ(snapshot(f.part), resized);
}

TEST(EventMoves, ResizedEndsMatchTheLengthEditAndUndoWhole) {
    // The resize command and a drag's length edit give the same list.
    MovesFixture resized(false), dragged(false);
    const std::vector<std::string> before = snapshot(resized.part);
    // The 35 is an offset here because the last argument is true; with false it is the new length
    // itself.
    resized.song.seq->resizeSelectedEvents(resized.part, 35, true);
    moveOrEditLaneEvents(dragged.song.seq, &dragged.s, dragged.part, kKindNotes, 0, 0, 0, 35, 0, nullptr);
    const std::vector<std::string> after = snapshot(resized.part);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, snapshot(dragged.part));
    resized.song.root->undo();
    EXPECT_EQ(snapshot(resized.part), before);
    resized.song.root->redo();
    EXPECT_EQ(snapshot(resized.part), after);
    // An absolute length of 0 changes nothing: no step.
    const int steps = resized.song.root->undoList.count;
    resized.song.seq->resizeSelectedEvents(resized.part, 0, false);
    EXPECT_EQ(resized.song.root->undoList.count, steps);
}
