// The song view's selection commands on a small song: delete and its
// fallbacks, duplicate, append, select all and invert, transpose, the
// keyboard strip and the arrow keys.
#include <gtest/gtest.h>

#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/selection_edits.h"
#include "arrangement/track_rows.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"

using namespace edtest;

namespace {

std::vector<int32_t> selStarts(CLane* lane, bool selectedOnly) {
    std::vector<int32_t> s;
    for (CPart* p : listItems<CPart>(lane->parts))
        if (!selectedOnly || (p->flags & kPartSelected)) s.push_back(p->start);
    std::sort(s.begin(), s.end());
    return s;
}

std::vector<int> selKeys(CPart* p) {
    std::vector<int> k;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) k.push_back(midiData1(static_cast<CMidiEvent*>(e)->message));
    return k;
}

}  // namespace

TEST(SelectionDelete, FallsBackFromEventsToPartsToNothing) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CMidiPart* b = song.part<CMidiPart>(t, 3840, 3840);
    song.note(a, 0, 60, 100, 240, true);
    song.note(a, 480, 62, 100, 240);
    song.note(a, 960, 64, 100, 240, true);
    a->flags = b->flags = kPartSelected;
    // Selected notes in the part: only they go.
    ASSERT_TRUE(deleteSelection(song.seq, a));
    EXPECT_EQ(Song::ticks(a), std::vector<int32_t>({480}));
    EXPECT_EQ(song.lane(t)->parts.count, 2);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Delete");
    undoStep(song.root);
    EXPECT_EQ(Song::ticks(a), std::vector<int32_t>({0, 480, 960}));
    // Without selected events the selected parts go.
    for (CEventNode* e = a->firstEvent(); e; e = e->next) e->flags = 0;
    ASSERT_TRUE(deleteSelection(song.seq, a));
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    undoStep(song.root);
    EXPECT_EQ(song.lane(t)->parts.count, 2);
    // Nothing selected: nothing removed, the caller deletes lanes and
    // tracks; the empty "Delete" step still raises its change bits.
    a->flags = b->flags = 0;
    const int steps = song.root->undoList.count;
    song.seq->changeFlags.store(0);
    EXPECT_FALSE(deleteSelection(song.seq, nullptr));
    EXPECT_EQ(song.lane(t)->parts.count, 2);
    EXPECT_EQ(song.root->undoList.count, steps);
    EXPECT_EQ(song.seq->changeFlags.load() & 0x401080, 0x401080);
}

TEST(SelectionDelete, SelectedAutomationPointsOfAnAliasGoFromItsSource) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* src = new CMidiPart;
    src->length = 3840;
    song.seq->partPool.add(src);
    song.point(src, 5, 0, 0.5f, true);
    song.point(src, 5, 960, 0.7f);
    CMidiPart* ghost = song.part<CMidiPart>(t, 0, 3840);
    ghost->aliasSource = src;
    ghost->flags = kPartSelected;
    ASSERT_TRUE(deleteSelection(song.seq, ghost));
    ASSERT_NE(src->firstLaneEvent(5), nullptr);
    EXPECT_EQ(src->firstLaneEvent(5)->delta, 960);
    EXPECT_EQ(src->firstLaneEvent(5)->next, nullptr);
    EXPECT_EQ(song.lane(t)->parts.count, 1);
}

TEST(SelectionDelete, SelectedLanesTakeTheirCurvesAlongAndFreeTheirListsInOneStep) {
    // Three parameter lanes on lists 0, 1 and 2: a parameter's and a
    // controller's selected, the pitch bend's kept.
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    const int32_t outputs[3] = {kLaneOutputParam, kLaneOutputController, kLaneOutputPitchBend};
    CControllerLane* lanes[3];
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    for (int32_t i = 0; i < 3; ++i) {
        lanes[i] = new CControllerLane;
        lanes[i]->laneKind = kKindParam;
        lanes[i]->outputKind = outputs[i];
        lanes[i]->automationList = i;
        lanes[i]->flags = i < 2 ? 1 : 0;
        t->controllerLanes.add(lanes[i]);
        song.point(p, i, 960, 0.25f * (i + 1));
    }
    const int steps = song.root->undoList.count;
    deleteCommand(song.seq);
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    EXPECT_EQ(t->controllerLanes.count, 1);
    EXPECT_EQ(p->firstLaneEvent(0), nullptr);
    EXPECT_EQ(p->firstLaneEvent(1), nullptr);
    ASSERT_NE(p->firstLaneEvent(2), nullptr);
    // The next lane takes list 0 and finds it empty: no dead curve plays on.
    EXPECT_EQ(freeAutomationIndex(t), 0);
    undoStep(song.root);
    EXPECT_EQ(t->controllerLanes.count, 3);
    ASSERT_NE(p->firstLaneEvent(0), nullptr);
    EXPECT_FLOAT_EQ(p->firstLaneEvent(1)->value, 0.5f);
}

TEST(SelectionDuplicate, GhostsLandAfterTheSelectionAndShareEvents) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* u = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CMidiPart* b = song.part<CMidiPart>(u, 1920, 5760);
    song.note(a, 0, 60, 100, 240);
    a->flags = b->flags = kPartSelected;
    ASSERT_TRUE(duplicateSelection(song.seq));
    EXPECT_EQ(std::string(song.root->undoName().text()), "Duplicate");
    EXPECT_EQ(selStarts(song.lane(t), true), std::vector<int32_t>({7680}));
    EXPECT_EQ(selStarts(song.lane(u), true), std::vector<int32_t>({9600}));
    EXPECT_EQ(selStarts(song.lane(t), false), std::vector<int32_t>({0, 7680}));
    EXPECT_FALSE(a->flags & kPartSelected);
    // The copy and the original play one event list.
    CPart* copy = nullptr;
    for (CPart* p : listItems<CPart>(song.lane(t)->parts))
        if (p->start == 7680) copy = p;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(song.seq->scrollRequest.load(), copy);
    ASSERT_NE(a->aliasSource, nullptr);
    EXPECT_EQ(copy->rootPart(), a->rootPart());
    song.note(a->rootPart(), 480, 72, 100, 120);
    EXPECT_EQ(Song::count(copy->firstEvent()), 2);
    undoStep(song.root);
    EXPECT_EQ(selStarts(song.lane(t), false), std::vector<int32_t>({0}));
    EXPECT_EQ(a->aliasSource, nullptr);
}

// Duplicate and its undo while the song plays insert and take out parts:
// the notes already sounding in the duplicated part sound on to their own
// ends; deleting the part ends them at once.
TEST(SelectionDuplicate, WhileTheSongPlaysTheSoundingNotesSoundOn) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    song.note(a, 0, 60, 100, 1920);
    a->flags = kPartSelected;
    // Blocks of 256 samples: 11.1 ticks each at 120 BPM and 44.1 kHz.
    int noteOffsAt = -1;
    int block = 0;
    auto run = [&](int blocks) {
        for (int i = 0; i < blocks; i++, block++) {
            song.root->tempo = song.root->setTempoValue;
            song.seq->prepare(256);
            song.seq->processBlock(256);
            for (CMidiBufferEvent* e = t->firstMidiOutput()->first(); e; e = e->next) {
                if (isNoteOff(e->message) && midiData1(e->message) == 60 && noteOffsAt < 0) noteOffsAt = block;
            }
        }
    };
    song.root->play();
    run(40);
    ASSERT_EQ(song.lane(t)->pending->count, 1);  // the note sounds
    ASSERT_TRUE(duplicateSelection(song.seq));
    run(10);
    EXPECT_EQ(noteOffsAt, -1) << "duplicate ended the note";
    undoStep(song.root);
    run(10);
    EXPECT_EQ(noteOffsAt, -1) << "the duplicate's undo ended the note";
    redoStep(song.root);
    run(10);
    EXPECT_EQ(noteOffsAt, -1) << "the duplicate's redo ended the note";
    EXPECT_EQ(song.lane(t)->pending->count, 1);
    // Taken out: its note ends in the next block.
    a->flags = kPartSelected;
    ASSERT_TRUE(deleteSelection(song.seq, nullptr));
    const int deletedAt = block;
    run(2);
    EXPECT_EQ(noteOffsAt, deletedAt);
    song.root->stop();
}

TEST(SelectionAppend, OnePartHoldsItsEventsTwiceAndOneUndoRestoresIt) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 960, 3840);
    a->setName(CStr("riff"));
    song.note(a, 0, 60, 100, 240);
    song.note(a, 1920, 64, 100, 3000);  // cut at the first copy's end
    song.point(a, 2, 480, 0.25f);
    a->flags = kPartSelected;
    appendSelection(song.seq);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Append");
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    CPart* n = static_cast<CPart*>(song.lane(t)->parts.getAt(0));
    EXPECT_NE(n, a);
    EXPECT_EQ(n->start, 960);
    EXPECT_EQ(n->length, 7680);
    EXPECT_EQ(n->aliasSource, nullptr);
    EXPECT_TRUE(n->flags & kPartSelected);
    EXPECT_EQ(std::string(n->getName().text()), "riff");
    EXPECT_EQ(Song::ticks(n), std::vector<int32_t>({0, 1920, 3840, 5760}));
    EXPECT_EQ(static_cast<CMidiEvent*>(n->firstEvent()->next)->length, 1920);
    EXPECT_EQ(Song::count(n->firstLaneEvent(2)), 2);
    undoStep(song.root);
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    EXPECT_EQ(song.lane(t)->parts.getAt(0), a);
    EXPECT_EQ(a->aliasSource, nullptr);
    EXPECT_EQ(a->length, 3840);
    EXPECT_EQ(Song::ticks(a), std::vector<int32_t>({0, 1920}));
}

TEST(SelectionSelectAll, SinglePartTakesEventsElseEveryPartFlips) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CMidiPart* b = song.part<CMidiPart>(t, 3840, 3840);
    song.note(a, 0, 60, 100, 240);
    song.note(a, 480, 61, 100, 240, true);
    a->flags = kPartSelected;
    t->flags |= kTrackRowsOpen;  // a single part is edited in its open track
    invertSelection(song.seq);
    EXPECT_EQ(a->firstEvent()->flags & 1, 1);
    EXPECT_EQ(a->firstEvent()->next->flags & 1, 0);
    selectAll(song.seq);
    EXPECT_EQ(a->firstEvent()->next->flags & 1, 1);
    b->flags = kPartSelected;  // two parts: the parts flip
    invertSelection(song.seq);
    EXPECT_FALSE(a->flags & kPartSelected);
    EXPECT_FALSE(b->flags & kPartSelected);
    invertSelection(song.seq);
    // Parts selected: the object-bar is rebuilt for them as well.
    song.seq->changeFlags = 0;
    selectAll(song.seq);
    EXPECT_TRUE((a->flags & b->flags) & kPartSelected);
    EXPECT_EQ(song.seq->changeFlags.load() & (changeSeqParts | changeSeqSelection), changeSeqParts | changeSeqSelection);
}

TEST(SelectionTranspose, ClampsKeysLeavesDrumPartsAndIsOneStep) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* d = song.addTrack(kTrackDrum);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CDrumPart* dp = song.part<CDrumPart>(d, 0, 3840);
    song.note(a, 0, 120, 100, 240, true);
    song.note(a, 480, 3, 100, 240);
    song.message(a, 960, packMidi(0x80, 50, 0));
    song.message(a, 960, packMidi(0xB0, 7, 100));
    song.step(dp, 0, 2, 240);
    a->flags = dp->flags = kPartSelected;
    transposeSelection(song.seq, 12);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Transpose");
    EXPECT_EQ(selKeys(a), std::vector<int>({127, 15, 62, 7}));
    EXPECT_EQ(a->firstEvent()->flags & 1, 0);
    EXPECT_EQ(static_cast<CDrumEvent*>(dp->firstEvent())->row, 2);
    transposeSelection(song.seq, -40);
    EXPECT_EQ(selKeys(a), std::vector<int>({87, 0, 22, 7}));
    undoStep(song.root);
    undoStep(song.root);
    EXPECT_EQ(selKeys(a), std::vector<int>({120, 3, 50, 7}));
}

TEST(SelectionKeyStrip, RowsMapToKeysAndCtrlSelectsThatKey) {
    struct Case {
        int32_t y, scroll, h, key;
    } cases[] = {{536, 0, 8, 60}, {0, 0, 8, 127}, {7, 0, 8, 127}, {8, 0, 8, 126}, {5000, 0, 8, 0},
                 {-100, 0, 8, 127}, {0, 536, 8, 60}, {10, 0, 0, 117}};
    for (const Case& c : cases) EXPECT_EQ(keyStripKey(c.y, c.scroll, c.h), c.key) << c.y << " " << c.h;

    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    song.note(a, 0, 60, 100, 240);
    song.note(a, 100, 61, 100, 240, true);
    song.note(a, 200, 60, 100, 240);
    song.message(a, 300, packMidi(0xB0, 60, 1), true);
    a->flags = kPartSelected;
    t->flags |= kTrackRowsOpen;
    uint8_t preview[128] = {}, sounding[128] = {};
    EXPECT_TRUE(keyStripPress(song.seq, keyStripKey(536, 0, 8), true, preview));
    std::vector<int> sel;
    for (CEventNode* e = a->firstEvent(); e; e = e->next) sel.push_back(e->flags & 1);
    EXPECT_EQ(sel, std::vector<int>({1, 0, 1, 0}));
    EXPECT_EQ(preview[60], 0);
    // Without Ctrl the key is asked for; let go only once it sounds.
    EXPECT_FALSE(keyStripPress(song.seq, 60, false, preview));
    EXPECT_EQ(preview[60], 100);
    keyStripRelease(preview, sounding);
    EXPECT_EQ(preview[60], 100);
    sounding[60] = 100;
    keyStripRelease(preview, sounding);
    EXPECT_EQ(preview[60], 0);
}

// The key strip leaves the automation lists alone; the whole-part form
// (the part editor's keys) lets their points go too, for any part type.
TEST(SelectionKeyStrip, NotesWithAKeyInTheMainListOrTheWholePart) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CDrumPart* beat = song.part<CDrumPart>(song.addTrack(kTrackDrum), 0, 3840);
    struct Case {
        CPart* part;
        bool wholePart;
        std::vector<int> main, points;
    } cases[] = {{a, false, {1, 0}, {1, 0, 1}},
                 {a, true, {1, 0}, {0, 0, 0}},
                 {beat, false, {1}, {1, 0, 1}},
                 {beat, true, {0}, {0, 0, 0}}};
    song.note(a, 0, 60, 100, 240);
    song.note(a, 100, 61, 100, 240, true);
    for (CPart* p : {static_cast<CPart*>(a), static_cast<CPart*>(beat)}) {
        song.point(p, 0, 0, 0.5f, true);
        song.point(p, 0, 480, 0.5f);
        song.point(p, 63, 960, 0.5f, true);
    }
    song.step(beat, 0, 0, 240, true);
    for (const Case& c : cases) {
        for (CEventNode* e = c.part->firstEvent(); e; e = e->next) e->flags |= kEventSelected;
        c.part->firstLaneEvent(0)->flags |= kEventSelected;
        c.part->firstLaneEvent(63)->flags |= kEventSelected;
        selectNotesWithKey(c.part, 60, c.wholePart);
        std::vector<int> main, points;
        for (CEventNode* e = c.part->firstEvent(); e; e = e->next) main.push_back(e->flags & kEventSelected);
        for (int list : {0, 63})
            for (CLaneEvent* e = c.part->firstLaneEvent(list); e; e = nextEvent(e))
                points.push_back(e->flags & kEventSelected);
        EXPECT_EQ(main, c.main) << c.part->type << " " << c.wholePart;
        EXPECT_EQ(points, c.points) << c.part->type << " " << c.wholePart;
    }
}

TEST(SelectionArrowKeys, WalkPartsEventsAndTheStepKey) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    CMidiPart* b = song.part<CMidiPart>(t, 3840, 3840);
    CMidiEvent* n1 = song.note(a, 0, 60, 100, 240, true);
    song.message(a, 100, packMidi(0xB0, 7, 1));
    CMidiEvent* n2 = song.note(a, 200, 62, 100, 240);
    CPart* shown = nullptr;
    // Ctrl or Alt, or another key: not handled.
    EXPECT_EQ(navigateKey(song.seq, kKeyRight, a, 32, &shown), 0);
    EXPECT_EQ(navigateKey(song.seq, 65, a, 0, &shown), 0);
    // Right in a MIDI part walks note-ons; the note it selects is the one
    // to bring into view.
    CEventNode* event = nullptr;
    EXPECT_NE(navigateKey(song.seq, kKeyRight, a, 0, &shown, &event), 0);
    EXPECT_EQ(shown, a);
    EXPECT_EQ(event, static_cast<CEventNode*>(n2));
    EXPECT_EQ(n1->flags & 1, 0);
    EXPECT_EQ(n2->flags & 1, 1);
    EXPECT_NE(navigateKey(song.seq, kKeyLeft, a, 16, &shown), 0);
    EXPECT_EQ(n1->flags & 1, 1);
    EXPECT_EQ(n2->flags & 1, 1);
    // Right past the last note: the key is still handled and its change
    // bits raised, so the views show the selection as it now stands.
    n1->flags &= ~1;
    shown = nullptr;
    EXPECT_EQ(navigateKey(song.seq, kKeyRight, a, 0, &shown), changeSeqParts | changeSeqSelection);
    EXPECT_EQ(shown, a);
    n1->flags |= 1;
    // Without a part: the selected track's parts.
    t->flags |= kTrackSelected;
    a->flags = kPartSelected;
    EXPECT_NE(navigateKey(song.seq, kKeyRight, nullptr, 0, &shown), 0);
    EXPECT_EQ(shown, b);
    EXPECT_FALSE(a->flags & kPartSelected);
    EXPECT_TRUE(b->flags & kPartSelected);
    // From the run that starts at the first selected part: with both
    // selected Left finds nothing before a, and the run is let go.
    a->flags = kPartSelected;
    EXPECT_EQ(navigateKey(song.seq, kKeyLeft, nullptr, 0, &shown), changeSeqParts | changeSeqSelection | 0x20000);
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE((a->flags | b->flags) & kPartSelected);
    // Right at the lane's end clears the selection too; with Shift it stays.
    b->flags = kPartSelected;
    EXPECT_NE(navigateKey(song.seq, kKeyRight, nullptr, 16, &shown), 0);
    EXPECT_TRUE(b->flags & kPartSelected);
    EXPECT_NE(navigateKey(song.seq, kKeyRight, nullptr, 0, &shown), 0);
    EXPECT_EQ(shown, nullptr);
    EXPECT_FALSE(b->flags & kPartSelected);
    // Step input: Up raises the key, Shift by an octave, a drum part the other way, within 0..127.
    song.seq->stepCursor.set(a, 120, 0);
    EXPECT_NE(navigateKey(song.seq, kKeyUp, a, 0, &shown), 0);
    EXPECT_EQ(song.seq->stepCursor.note(), 121);
    navigateKey(song.seq, kKeyUp, a, 16, &shown);
    EXPECT_EQ(song.seq->stepCursor.note(), 127);
    CTrack* d = song.addTrack(kTrackDrum);
    CDrumPart* dp = song.part<CDrumPart>(d, 0, 3840);
    song.seq->stepCursor.set(dp, 1, 0);
    navigateKey(song.seq, kKeyUp, dp, 0, &shown);
    EXPECT_EQ(song.seq->stepCursor.note(), 0);
    navigateKey(song.seq, kKeyUp, dp, 0, &shown);
    EXPECT_EQ(song.seq->stepCursor.note(), 0);
    // Left/Right move the step cursor by one grid step within the part.
    song.seq->stepCursor.set(a, 60, 0);
    navigateKey(song.seq, kKeyLeft, a, 0, &shown);
    EXPECT_EQ(song.seq->stepCursor.position(), 0);
    song.seq->stepCursor.clear();
}

// Left and Right in step input move the cursor one grid step whether or not
// snapping is on, and keep it inside the part: from its left edge (content
// tick -offset) to the last whole step before its end.
TEST(SelectionArrowKeys, StepCursorMovesOneGridStepInsideThePart) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 3840, 3840);
    struct Case {
        const char* what;
        int32_t gridIndex;
        uint8_t snap;
        int32_t offset, from, key, want;
    } cases[] = {
        {"snap on", 3, 1, 0, 0, kKeyRight, 240},
        {"snap off, right", 3, 0, 0, 0, kKeyRight, 240},
        {"snap off, left", 3, 0, 0, 480, kKeyLeft, 240},
        {"snap off, quarter grid", 5, 0, 0, 960, kKeyRight, 1920},
        {"snap off, at the last step", 3, 0, 0, 3600, kKeyRight, 3600},
        {"snap off, at the start", 3, 0, 0, 0, kKeyLeft, 0},
        {"trimmed start, at its left edge", 3, 0, -960, 960, kKeyLeft, 960},
        {"trimmed start, at the last step", 3, 0, -960, 4560, kKeyRight, 4560},
        {"trimmed start, inside", 3, 0, -960, 960, kKeyRight, 1200},
    };
    for (const Case& c : cases) {
        song.seq->grid->setIndex(c.gridIndex);
        song.seq->grid->snapOn = c.snap;
        p->offset = c.offset;
        song.seq->stepCursor.set(p, 60, c.from);
        EXPECT_EQ(navigateKey(song.seq, c.key, p, 0, nullptr), changeSeqParts) << c.what;
        EXPECT_EQ(song.seq->stepCursor.position(), c.want) << c.what;
    }
    song.seq->stepCursor.clear();
}

TEST(SelectionRowMoves, UpAndDownStepThroughTheTrackListRows) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackInstrument);
    CMidiPart* pa = song.part<CMidiPart>(a, 0, 960);
    CTrackRows rows;
    rows.rebuild(song.seq);
    ASSERT_EQ(rows.rows.size(), 3u);
    // Nothing selected: the last row (down) or the first (up), where the
    // list stands (no scroll).
    EXPECT_EQ(moveRowSelection(song.seq, rows, 1, true, false), -1);
    EXPECT_TRUE(c->flags & kTrackSelected);
    // At the bottom nothing moves, but the selection's views still refresh.
    song.seq->changeFlags = 0;
    EXPECT_EQ(moveRowSelection(song.seq, rows, 1, true, false), -1);
    EXPECT_TRUE(song.seq->changeFlags.load() & 0x1000);
    EXPECT_TRUE(c->flags & kTrackSelected);
    EXPECT_EQ(moveRowSelection(song.seq, rows, -1, true, false), 1);
    EXPECT_TRUE(b->flags & kTrackSelected);
    EXPECT_FALSE(c->flags & kTrackSelected);
    // Shift keeps the others; a row of another lane clears the parts only when exclusive.
    pa->flags = kPartSelected;
    EXPECT_EQ(moveRowSelection(song.seq, rows, -1, false, false), 0);
    EXPECT_TRUE((a->flags & b->flags) & kTrackSelected);
    EXPECT_TRUE(pa->flags & kPartSelected);
    a->flags &= ~kTrackSelected;
    EXPECT_EQ(moveRowSelection(song.seq, rows, -1, true, false), 0);
    EXPECT_FALSE(pa->flags & kPartSelected);
    EXPECT_FALSE(b->flags & kTrackSelected);
}
