// The song's structure commands: inserting and removing bars, adding
// tracks with their pins and lanes, folders with their mute rules, and the
// playback state kept consistent while steps are applied and undone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/undo.h"
#include "sequencer/model/add_track.h"
#include "sequencer/model/bar_edits.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/part_steps.h"
#include "sequencer/model/song_consistency.h"
#include "../playback/song_fixture.h"
#include "test_support.h"

using namespace seqtest;

namespace {

// What a part is, field by field, for comparing a song before and after.
struct PartShape {
    int32_t start, offset, length;
    int32_t events;
    bool operator==(const PartShape& o) const {
        return start == o.start && offset == o.offset && length == o.length && events == o.events;
    }
};

std::vector<PartShape> laneShape(CLane* lane) {
    std::vector<PartShape> v;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        int32_t n = 0;
        for (CEventNode* e = p->firstEvent(); e; e = e->next) ++n;
        v.push_back(PartShape{p->start, p->offset, p->length, n});
    }
    return v;
}

std::vector<int32_t> startsOf(CList& list) {
    std::vector<int32_t> v;
    for (CPart* p : listItems<CPart>(list)) v.push_back(p->start);
    return v;
}

CMarkerPart* structMarker(CProgram* p, int32_t start, int32_t length) {
    CMarkerPart* m = new CMarkerPart;
    m->start = start;
    m->length = length;
    p->markers.add(m);
    return m;
}

CTempoPart* structTempo(CProgram* p, int32_t start, float bpm) {
    CTempoPart* t = new CTempoPart;
    t->start = start;
    t->bpm = bpm;
    p->tempos.add(t);
    p->tempoListChanged();
    return t;
}

}  // namespace

TEST(InsertBars, CutsPartsAcrossTheLeftLocatorAndMovesWhatFollows) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* across = song.midiPart(t, 0, 5760);
    song.note(across, 4800, 60, 100, 240);
    song.midiPart(t, 3840, 960);
    structTempo(song.program(), 3840, 90.0f);
    const std::vector<PartShape> before = laneShape(song.lane(t));

    ASSERT_TRUE(insertBars(song.seq, song.program(), 3840, 3840));
    std::vector<PartShape> after = laneShape(song.lane(t));
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], (PartShape{0, 0, 3840, 0}));
    // The piece after the gap keeps the note where it sounded: 4800 + 3840.
    EXPECT_EQ(after[1], (PartShape{7680, 0, 1920, 1}));
    EXPECT_EQ(after[2], (PartShape{7680, 0, 960, 0}));  // moved past the gap
    CPart* piece = static_cast<CPart*>(song.lane(t)->parts.getAt(1));
    EXPECT_EQ(piece->start + piece->firstEvent()->delta, 4800 + 3840);
    EXPECT_EQ(startsOf(song.program()->tempos), std::vector<int32_t>{7680});
    EXPECT_EQ(song.root->undoName().text(), std::string("Insert bars"));

    song.root->undo();
    EXPECT_EQ(laneShape(song.lane(t)), before);
    EXPECT_EQ(startsOf(song.program()->tempos), std::vector<int32_t>{3840});
    song.root->redo();
    EXPECT_EQ(laneShape(song.lane(t)), after);
}

TEST(RemoveBars, TakesTheRangeOutWithMarkersAndTheirPatterns) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, 0, 9600);
    song.midiPart(t, 2000, 3000);   // ends inside
    song.midiPart(t, 4000, 1000);
    song.midiPart(t, 5000, 5000);   // starts inside, ends after
    CProgram* p = song.program();
    CMarkerPart* gone = structMarker(p, 5000, 960);
    structMarker(p, 8000, 960);
    p->patterns.add(new CPattern(gone));
    p->wantedMarker = gone;  // queued for the pattern switch, not current
    const std::vector<PartShape> before = laneShape(song.lane(t));

    ASSERT_TRUE(removeBars(song.seq, p, 3840, 3840));
    std::vector<PartShape> after = laneShape(song.lane(t));
    // 0-9600 keeps 0-3840 and its tail 7680-9600 moves to 3840; 2000-5000
    // keeps 2000-3840; 4000-5000 goes; 5000-10000 keeps 7680-10000 at 3840.
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const PartShape& s : after) ranges.push_back({s.start, s.start + s.length});
    EXPECT_EQ(ranges, (std::vector<std::pair<int32_t, int32_t>>{{0, 3840}, {2000, 3840}, {3840, 6160}, {3840, 5760}}));
    EXPECT_EQ(startsOf(p->markers), std::vector<int32_t>{4160});
    EXPECT_EQ(p->patterns.count, 0);
    EXPECT_EQ(p->wantedMarker, nullptr);

    song.root->undo();
    EXPECT_EQ(laneShape(song.lane(t)), before);
    EXPECT_EQ(startsOf(p->markers), (std::vector<int32_t>{5000, 8000}));
    ASSERT_EQ(p->patterns.count, 1);
    EXPECT_EQ(static_cast<CPattern*>(p->patterns.getAt(0))->marker, gone);
}

TEST(BarEdits, EmptyRangesAndTheTickLimit) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, INT32_MAX - 100, 50);
    EXPECT_FALSE(insertBars(song.seq, song.program(), 3840, 0));
    EXPECT_FALSE(removeBars(song.seq, song.program(), 3840, -5));
    EXPECT_EQ(song.root->undoList.count, 0);
    // A start moved past the limit stops at it.
    ASSERT_TRUE(insertBars(song.seq, song.program(), 0, INT32_MAX - 10));
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(0))->start, INT32_MAX);
}

TEST(AddTrack, NeedsAStepAndBuildsEveryTypeInOne) {
    Song song;
    EXPECT_EQ(song.seq->addTrack(kTrackInstrument, song.program(), nullptr, -1), nullptr);
    EXPECT_EQ(song.seq->trackCount(), 0);

    CUndoAction* step = song.root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
    CLane* inst = song.seq->addTrack(kTrackInstrument, song.program(), step, -1);
    CLane* audio = song.seq->addTrack(kTrackAudio, song.program(), step, -1);
    CLane* folder = song.seq->addTrack(kTrackFolder, song.program(), step, -1);
    ASSERT_TRUE(inst && audio && folder);
    EXPECT_EQ(song.seq->trackCount(), 0);  // nothing before the step is applied
    song.root->commitUndoStep(step, true);
    ASSERT_EQ(song.seq->trackCount(), 3);
    EXPECT_EQ(song.program()->lanes.count, 3);

    // No MIDI In in this project: the instrument track has no cable.
    CTrack* i = inst->track;
    EXPECT_EQ(i->midiCables.count, 0);
    ASSERT_EQ(i->controllerLanes.count, 1);
    CControllerLane* vel = static_cast<CControllerLane*>(i->controllerLanes.getAt(0));
    EXPECT_EQ(vel->laneKind, kKindVelocity);
    EXPECT_EQ(vel->getName().text(), std::string("Velocity"));
    EXPECT_NE(i->firstMidiOutput(), nullptr);

    CTrack* a = audio->track;
    EXPECT_NE(a->firstMidiOutput(), nullptr);
    ASSERT_EQ(a->controllerLanes.count, 1);
    CControllerLane* param = static_cast<CControllerLane*>(a->controllerLanes.getAt(0));
    EXPECT_EQ(param->laneKind, kKindParam);
    EXPECT_EQ(param->automationList, 0);
    EXPECT_EQ(param->outputKind, kLaneOutputParam);
    EXPECT_EQ(reinterpret_cast<void*>(param->target), static_cast<void*>(a->firstOutputChannel()));

    EXPECT_EQ(folder->track->rowHeight, 21);
    EXPECT_TRUE(folder->track->flags & kTrackRowsOpen);

    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 0);
    EXPECT_EQ(song.seq->midiInputs.count, 0);
    EXPECT_EQ(song.seq->outputChannels.count, 0);
}

TEST(AddTrack, PaletteColoursWrapAfterEight) {
    // The sequence is shared by the whole run: find where it stands.
    const int32_t first = nextTrackColour();
    std::vector<int32_t> seen{first};
    for (int k = 0; k < 8; ++k) seen.push_back(nextTrackColour());
    EXPECT_EQ(seen[8], seen[0]);
    std::vector<int32_t> eight(seen.begin(), seen.begin() + 8);
    std::sort(eight.begin(), eight.end());
    EXPECT_EQ(std::unique(eight.begin(), eight.end()) - eight.begin(), 8);
    // (67, 100, 163) is one of them, as 0x00BBGGRR.
    EXPECT_NE(std::find(eight.begin(), eight.end(), 67 | 100 << 8 | 163 << 16), eight.end());

    Song song;
    CUndoAction* step = song.root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
    std::vector<CTrack*> added;
    for (int k = 0; k < 9; ++k) added.push_back(song.seq->addTrack(kTrackAudio, song.program(), step, -1)->track);
    song.root->commitUndoStep(step, true);
    EXPECT_EQ(added[8]->colour, added[0]->colour);
    for (int k = 1; k < 8; ++k) EXPECT_NE(added[k]->colour, added[0]->colour);
}

TEST(AddTrack, PinsOfATrackAddedBetweenOthersTakeItsPlace) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* drum = song.addTrack(kTrackDrum);
    CTrack* b = song.addTrack(kTrackInstrument);
    CUndoAction* step = song.root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
    CTrack* mid = song.seq->addTrack(kTrackInstrument, song.program(), step, 1)->track;
    song.root->commitUndoStep(step, true);
    ASSERT_EQ(song.seq->trackAt(1), mid);
    EXPECT_EQ(song.seq->midiInputs.getAt(0), a->firstMidiInput());
    EXPECT_EQ(song.seq->midiInputs.getAt(1), mid->firstMidiInput());
    EXPECT_EQ(song.seq->midiInputs.getAt(2), drum->firstMidiInput());
    EXPECT_EQ(song.seq->midiInputs.getAt(3), b->firstMidiInput());
    // The drum track has no MIDI output: the outputs are a, mid, b.
    EXPECT_EQ(song.seq->midiOutputs.getAt(0), a->firstMidiOutput());
    EXPECT_EQ(song.seq->midiOutputs.getAt(1), mid->firstMidiOutput());
    EXPECT_EQ(song.seq->midiOutputs.getAt(2), b->firstMidiOutput());
    EXPECT_EQ(song.seq->pinName(mid->firstMidiInput()), mid->getName());
    // A track itself is named too; something else keeps its base name.
    mid->setName(CStr("lead"));
    EXPECT_EQ(song.seq->pinName(mid), CStr("lead"));
    EXPECT_EQ(song.seq->pinName(mid->firstMidiInput()), CStr("lead"));
    EXPECT_EQ(song.seq->pinName(song.seq), song.seq->getName());
    // Undo and redo keep the order too.
    song.root->undo();
    EXPECT_EQ(song.seq->midiOutputs.getAt(1), b->firstMidiOutput());
    song.root->redo();
    EXPECT_EQ(song.seq->midiOutputs.getAt(1), mid->firstMidiOutput());
}

TEST(AutomationIndex, LowestFreeListAndNoneWhenAllAreTaken) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    for (int32_t i : {0, 1, 3}) song.paramLane(t, i);
    EXPECT_EQ(freeAutomationIndex(t), 2);
    for (int32_t i = 2; i < 64; ++i)
        if (i != 3) song.paramLane(t, i);
    // A 65th lane would share a list with another.
    EXPECT_EQ(freeAutomationIndex(t), -1);
}

TEST(Folders, MuteAndSoloFollowTheTree) {
    Song song;
    CTrack* outer = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackFolder);
    CTrack* leaf = song.addTrack(kTrackInstrument);
    CTrack* other = song.addTrack(kTrackInstrument);
    inner->folder = outer;
    leaf->folder = inner;
    CProgram* p = song.program();
    muteLaneTree(p, song.lane(outer));
    for (CTrack* t : {outer, inner, leaf}) EXPECT_TRUE(song.lane(t)->readFlags() & kLaneMuted);
    EXPECT_FALSE(song.lane(other)->readFlags() & kLaneMuted);
    // Unmuting the leaf unmutes the folders above it.
    unmuteLaneTree(p, song.lane(leaf));
    for (CTrack* t : {outer, inner, leaf}) EXPECT_FALSE(song.lane(t)->readFlags() & kLaneMuted);

    // A selected folder with one of its tracks toggles the folder's tree once.
    outer->flags |= kTrackSelected;
    leaf->flags |= kTrackSelected;
    toggleSoloMarks(p, nullptr);
    for (CTrack* t : {outer, inner, leaf}) EXPECT_TRUE(song.lane(t)->readFlags() & kLaneSoloed);
    toggleSoloMarks(p, nullptr);
    for (CTrack* t : {outer, inner, leaf}) EXPECT_FALSE(song.lane(t)->readFlags() & kLaneSoloed);
}

TEST(Folders, MuteAndSoloToggleEverySelectedTrackOfALargeSelection) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int k = 0; k < 300; ++k) {
        tracks.push_back(song.addTrack(kTrackInstrument));
        tracks.back()->flags |= kTrackSelected;
        // Leaves the default name free: the next track finds it at once.
        tracks.back()->setName(intToStr(k));
    }
    CProgram* p = song.program();
    struct Mark {
        void (*toggle)(CProgram*, CLane*);
        int32_t bit;
    } marks[] = {{toggleMuteMarks, kLaneMuted}, {toggleSoloMarks, kLaneSoloed}};
    for (const Mark& m : marks) {
        m.toggle(p, nullptr);
        int32_t on = 0;
        for (CTrack* t : tracks) on += (song.lane(t)->readFlags() & m.bit) ? 1 : 0;
        EXPECT_EQ(on, 300) << m.bit;
        m.toggle(p, nullptr);
        on = 0;
        for (CTrack* t : tracks) on += (song.lane(t)->readFlags() & m.bit) ? 1 : 0;
        EXPECT_EQ(on, 0) << m.bit;
    }
}

TEST(Folders, ACycleIsBrokenAndWalksEnd) {
    Song song;
    CTrack* a = song.addTrack(kTrackFolder);
    CTrack* b = song.addTrack(kTrackFolder);
    a->folder = b;
    b->folder = a;
    EXPECT_FALSE(folderContains(song.seq, song.addTrack(kTrackFolder), a));  // ends despite the ring
    muteLaneTree(song.program(), song.lane(a));  // ends too
    unmuteLaneTree(song.program(), song.lane(a));
    EXPECT_GE(breakFolderCycles(song.seq), 1);
    EXPECT_FALSE(folderContains(song.seq, a, a));
    EXPECT_FALSE(folderContains(song.seq, b, b));
}

TEST(Folders, NewFolderTakesTheFirstSelectedTracksPlaceInOneStep) {
    Song song;
    std::vector<CTrack*> t;
    for (int k = 0; k < 6; ++k) t.push_back(song.addTrack(kTrackInstrument));
    CTrack* parent = song.addTrack(kTrackFolder);
    t[2]->folder = parent;
    t[2]->flags |= kTrackSelected;
    t[5]->flags |= kTrackSelected;
    moveSelectedToFolder(song.seq, nullptr, true);
    ASSERT_EQ(song.seq->trackCount(), 8);
    CTrack* f = song.seq->trackAt(2);
    EXPECT_EQ(f->trackType, kTrackFolder);
    EXPECT_EQ(f->folder, parent);
    EXPECT_EQ(t[2]->folder, f);
    EXPECT_EQ(t[5]->folder, f);
    EXPECT_EQ(song.root->undoName().text(), std::string("Movo to folder"));
    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 7);
    EXPECT_EQ(t[2]->folder, parent);
    EXPECT_EQ(t[5]->folder, nullptr);
}

TEST(Folders, EverySelectedTrackOfALargeSelectionMoves) {
    Song song;
    CTrack* target = song.addTrack(kTrackFolder);
    std::vector<CTrack*> tracks;
    for (int k = 0; k < 1100; ++k) {
        tracks.push_back(song.addTrack(kTrackInstrument));
        tracks.back()->flags |= kTrackSelected;
        // Leaves the default name free: the next track finds it at once.
        tracks.back()->setName(intToStr(k));
    }
    moveSelectedToFolder(song.seq, target, false);
    int32_t inside = 0;
    for (CTrack* t : tracks) inside += t->folder == target ? 1 : 0;
    EXPECT_EQ(inside, 1100);
    song.root->undo();
    inside = 0;
    for (CTrack* t : tracks) inside += t->folder == nullptr ? 1 : 0;
    EXPECT_EQ(inside, 1100);
}

TEST(Folders, MovingAFolderIntoOneInsideItMovesTheInnerOneUpForGood) {
    Song song;
    CTrack* outer = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackFolder);
    inner->folder = outer;
    outer->flags |= kTrackSelected;
    moveSelectedToFolder(song.seq, inner, false);
    EXPECT_EQ(outer->folder, inner);
    EXPECT_EQ(inner->folder, nullptr);
    EXPECT_FALSE(folderContains(song.seq, outer, outer));
    // The inner folder was moved up outside the step: it stays there.
    song.root->undo();
    EXPECT_EQ(outer->folder, nullptr);
    EXPECT_EQ(inner->folder, nullptr);
    EXPECT_FALSE(folderContains(song.seq, outer, outer));
    EXPECT_FALSE(folderContains(song.seq, inner, inner));
}

TEST(Aliases, CountedOverEveryProgram) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* source = new CMidiPart;
    song.seq->partPool.add(source);
    CProgram* second = song.seq->newProgram();
    song.seq->programs.add(second);
    auto ghost = [&](CProgram* p) {
        CMidiPart* g = new CMidiPart;
        g->aliasSource = source;
        p->laneOf(t)->parts.add(g);
    };
    ghost(song.program());
    ghost(song.program());
    ghost(second);
    song.seq->countAliases();
    EXPECT_EQ(source->aliasCount, 3);
    for (CProgram* p : {song.program(), second}) {
        for (CPart* g : listItems<CPart>(p->laneOf(t)->parts)) delete g;
        p->laneOf(t)->parts.clear();
    }
    song.seq->countAliases();
    EXPECT_EQ(source->aliasCount, 0);
}

namespace {

// The due times (ticks from the next block's start) of a lane's pending note-offs.
std::vector<double> pendingTimes(CLane* lane) {
    std::vector<double> v;
    for (int i = 0; i < lane->pending->count; ++i) v.push_back(lane->pending->entries[i].time);
    return v;
}

}  // namespace

TEST(PendingNoteOffs, ADeletedPartsNoteEndsAtOnceAndOthersSoundOn) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* doomed = song.midiPart(t, 0, 3840);
    song.note(doomed, 0, 60, 100, 1920);
    CMidiPart* kept = song.midiPart(t, 0, 3840);
    song.note(kept, 0, 64, 100, 1920);
    std::vector<Ev>* out = song.watch(t);
    song.play();
    song.block();
    ASSERT_EQ(song.lane(t)->pending->count, 2);

    CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
    step->recordRemove(doomed, &song.lane(t)->parts);
    song.root->commitUndoStep(step, true);
    std::vector<double> due = pendingTimes(song.lane(t));
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0], 0.0);
    EXPECT_GT(due[1], 1000.0);
    out->clear();
    song.block();
    std::vector<Ev> notes = song.notesOf(*out);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].message & 0xFFFF, off(60, 0) & 0xFFFF);
    EXPECT_EQ(notes[0].time, static_cast<double>(song.done - song.frames));
}

// A part whose insertion was undone may be freed (a new step drops the redo
// branch) while its note-off still waits for the next block: the later
// change of another part compares the waiting entry by address only, and
// the note still ends.
TEST(PendingNoteOffs, ANoteOffOfAPartFreedByANewStepIsComparedOnlyAndStillEnds) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* other = song.midiPart(t, 0, 3840);
    song.note(other, 0, 64, 100, 1920);
    CMidiPart* added = new CMidiPart;
    added->start = 0;
    added->length = 3840;
    song.note(added, 0, 60, 100, 1920);
    CUndoAction* insert = song.root->beginUndoStep(CStr("Add"), song.seq, 0x80);
    insert->recordInsert(added, &song.lane(t)->parts, -1);
    song.root->commitUndoStep(insert, true);
    std::vector<Ev>* out = song.watch(t);
    song.play();
    song.block();
    ASSERT_EQ(song.lane(t)->pending->count, 2);
    song.root->undo();  // the part leaves; its note-off falls due
    // This step drops the undone insertion and, with it, the part.
    CUndoAction* step = song.root->beginUndoStep(CStr("Velocity"), song.seq, 0x80);
    recordEventSwap(step, other, other->clone(false));
    song.root->commitUndoStep(step, true);
    out->clear();
    song.block();
    std::vector<Ev> notes = song.notesOf(*out);
    ASSERT_GE(notes.size(), 1u);
    EXPECT_EQ(notes[0].message & 0xFFFF, off(60, 0) & 0xFFFF);
}

TEST(PendingNoteOffs, MovedNotesTakeTheirNoteOffsAlongAndBackOnUndo) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.midiPart(t, 0, 7680);
    CMidiEvent* moved = song.note(part, 0, 60, 100, 1920);
    song.note(part, 0, 64, 100, 1920);
    moved->flags |= kEventSelected;
    song.play();
    song.block();
    const std::vector<double> before = pendingTimes(song.lane(t));
    ASSERT_EQ(before.size(), 2u);

    // An exchange of kind 7 (an event move or resize) by 480 ticks.
    CPart* copy = part->clone(false);
    CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
    CUndoChange* c = recordEventSwap(step, part, copy);
    c->changeKind = kChangeResized;
    c->changeValue = 480;
    song.root->commitUndoStep(step, true);
    std::vector<double> after = pendingTimes(song.lane(t));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1] + 480.0);

    song.root->undo();
    EXPECT_EQ(pendingTimes(song.lane(t)), before);
    song.root->redo();
    EXPECT_EQ(pendingTimes(song.lane(t)), after);
}

// A ghost's note-offs belong to its source too: an edit of the source's
// notes moves them, and the ghost's removal ends them, while another
// part's note sounds on.
TEST(PendingNoteOffs, AGhostsNoteOffsFollowItsSourceAndEndWithTheGhost) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* source = new CMidiPart;
    source->length = 7680;
    song.seq->partPool.add(source);
    CMidiEvent* moved = song.note(source, 0, 60, 100, 1920);
    moved->flags |= kEventSelected;
    CMidiPart* ghost = new CMidiPart;
    ghost->aliasSource = source;
    ghost->length = 7680;
    song.lane(t)->parts.add(ghost);
    CMidiPart* other = song.midiPart(t, 0, 7680);
    song.note(other, 0, 64, 100, 960);
    song.seq->countAliases();
    song.play();
    song.block();
    const std::vector<double> before = pendingTimes(song.lane(t));
    ASSERT_EQ(before.size(), 2u);
    ASSERT_LT(before[0], before[1]);  // the other part's shorter note first

    CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
    CUndoChange* c = recordEventSwap(step, source, source->clone(false));
    c->changeKind = kChangeResized;
    c->changeValue = 480;
    song.root->commitUndoStep(step, true);
    EXPECT_EQ(pendingTimes(song.lane(t)), (std::vector<double>{before[0], before[1] + 480.0}));

    step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
    step->recordRemove(ghost, &song.lane(t)->parts)->changeKind = 6;
    song.root->commitUndoStep(step, true);
    EXPECT_EQ(pendingTimes(song.lane(t)), (std::vector<double>{0.0, before[0]}));
}

TEST(PendingNoteOffs, AnUndoMovesTheNotesSelectedWhenTheEditWasMadeNotThoseSelectedNow) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.midiPart(t, 0, 7680);
    CMidiEvent* moved = song.note(part, 0, 60, 100, 1920);
    song.note(part, 0, 64, 100, 1920);
    moved->flags |= kEventSelected;
    song.play();
    song.block();
    const std::vector<double> before = pendingTimes(song.lane(t));
    ASSERT_EQ(before.size(), 2u);
    CPart* copy = part->clone(false);
    CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
    CUndoChange* c = recordEventSwap(step, part, copy);
    c->changeKind = kChangeResized;
    c->changeValue = 480;
    song.root->commitUndoStep(step, true);
    const std::vector<double> after = pendingTimes(song.lane(t));
    // The user selects something else (no step) while the notes sound.
    for (CPart* side : {static_cast<CPart*>(part), copy})
        for (CEventNode* e = side->firstEvent(); e; e = e->next) e->flags ^= kEventSelected;
    song.root->undo();
    EXPECT_EQ(pendingTimes(song.lane(t)), before);
    song.root->redo();
    EXPECT_EQ(pendingTimes(song.lane(t)), after);
}

namespace {

const CClipVoice* voiceOf(CLane* lane, CPart* part) {
    for (const CClipVoice& v : lane->voices)
        if (v.state == kClipPlaying && v.part == part) return &v;
    return nullptr;
}

}  // namespace

TEST(ClipsOnPartChanges, MovingOneAudioPartLeavesTheOtherClipsOfItsLaneSounding) {
    Song song;
    CTrack* t = song.addTrack(kTrackAudio);
    CLane* lane = song.lane(t);
    CAudioEvent* a = song.clip(t, 0, memoryFile(std::vector<int16_t>(38400, 1000), 1920), 38400);
    CAudioEvent* b = song.clip(t, 0, memoryFile(std::vector<int16_t>(38400, 2000), 1920), 38400);
    CPart* pa = static_cast<CPart*>(lane->parts.getAt(0));
    CPart* pb = static_cast<CPart*>(lane->parts.getAt(1));
    (void)a;
    (void)b;
    song.play();
    song.blocks(4);
    const CClipVoice* vb = voiceOf(lane, pb);
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(voiceOf(lane, pa), nullptr);
    const int32_t bEnd = vb->regionEnd;

    // A moves later, past the position: its clip stops at once.
    CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
    // Recorded as the move command does: the list move, then the start.
    step->recordMove(pa, &lane->parts, &lane->parts, -1)->changeKind = 2;
    step->setIntValue(&pa->start, 1920);
    song.root->commitUndoStep(step, true);
    const CClipVoice* va = voiceOf(lane, pa);
    ASSERT_NE(va, nullptr);
    EXPECT_LE(va->regionEnd, static_cast<int32_t>(va->position + 0.5)) << "A ends where it stands";
    song.block();
    // B plays on in its own voice, uncut.
    EXPECT_EQ(voiceOf(lane, pb), vb);
    EXPECT_EQ(vb->regionEnd, bEnd);

    // Undone: A is back under the position and sounds from there at once.
    song.root->undo();
    bool fromHere = false;
    for (const CClipVoice& v : lane->voices)
        fromHere = fromHere || (v.state == kClipPlaying && v.part == pa && std::abs(v.position - song.program()->position) < 1.0);
    EXPECT_TRUE(fromHere);
    song.block();
    EXPECT_EQ(voiceOf(lane, pb), vb);
    EXPECT_EQ(vb->regionEnd, bEnd);
    // Redone: the move's start is written before A's clips are looked for,
    // so nothing of A sounds before its new start.
    song.root->redo();
    for (const CClipVoice& v : lane->voices)
        if (v.state == kClipPlaying && v.part == pa) EXPECT_LE(v.regionEnd, static_cast<int32_t>(v.position + 0.5));
    EXPECT_EQ(vb->regionEnd, bEnd);
}

// Steps are made under the engine guard: ending the clips of the parts a
// step deletes takes time in proportion to the parts and the voices, not
// to their product with the lane's part list.
TEST(ClipsOnPartChanges, DeletingAThousandPartsWhileClipsPlayEndsThemInLinearTime) {
    auto deleteAll = [](bool playing, bool* ended) {
        Song song;
        CTrack* t = song.addTrack(kTrackAudio);
        CLane* lane = song.lane(t);
        // The parts that sound come last in the lane's list.
        for (int i = 0; i < 936; ++i) {
            CAudioPart* p = new CAudioPart;
            p->start = 100000 + i * 960;
            p->length = 960;
            lane->parts.add(p);
        }
        for (int i = 0; i < 64; ++i) song.clip(t, 0, memoryFile(std::vector<int16_t>(19200, 1000), 1920), 19200);
        if (playing) {
            song.play();
            song.blocks(2);
        }
        std::vector<CPart*> parts;
        for (CPart* p : listItems<CPart>(lane->parts)) parts.push_back(p);
        CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
        for (CPart* p : parts) step->recordRemove(p, &lane->parts)->changeKind = 6;
        // Processor time: a loaded machine's waits would swamp the ratio.
        const double t0 = threadCpuSeconds();
        song.root->commitUndoStep(step, true);
        const double t1 = threadCpuSeconds();
        *ended = true;
        for (const CClipVoice& v : lane->voices)
            if (v.state == kClipPlaying && v.regionEnd > static_cast<int32_t>(v.position + 0.5)) *ended = false;
        return (t1 - t0) * 1000.0;
    };
    bool ended = false;
    const double still = deleteAll(false, &ended);
    const double playing = deleteAll(true, &ended);
    EXPECT_TRUE(ended) << "every clip of a deleted part ends at once";
    // 64 voices against a part list walked per part would take tens of
    // times as long as the step without voices.
    EXPECT_LT(playing, 8.0 * still + 40.0) << "without voices " << still << " ms, with " << playing << " ms";
}

namespace {

std::string selectionMarks(CLane* lane) {
    std::string s;
    for (CPart* p : listItems<CPart>(lane->parts)) s += (p->flags & kPartSelected) ? 'x' : '.';
    return s;
}

}  // namespace

TEST(PartSteps, SelectionMovesAlongTheLane) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    std::vector<CMidiPart*> parts;
    for (int k = 0; k < 4; ++k) parts.push_back(song.midiPart(t, k * 960, 960));
    CLane* lane = song.lane(t);
    EXPECT_EQ(selectNextPart(lane, false), parts[0]);  // none selected: the first
    EXPECT_EQ(selectionMarks(lane), "x...");
    EXPECT_EQ(selectNextPart(lane, true), parts[1]);
    EXPECT_EQ(selectionMarks(lane), "xx..");
    EXPECT_EQ(selectNextPart(lane, false), parts[2]);  // past the run, which is let go
    EXPECT_EQ(selectionMarks(lane), "..x.");
    EXPECT_EQ(selectPreviousPart(lane, false), parts[1]);
    EXPECT_EQ(selectionMarks(lane), ".x..");
    EXPECT_EQ(selectPreviousPart(lane, true), parts[0]);
    EXPECT_EQ(selectionMarks(lane), "xx..");
    EXPECT_EQ(selectPreviousPart(lane, true), nullptr);  // already at the first: kept when extending
    EXPECT_EQ(selectionMarks(lane), "xx..");
    EXPECT_EQ(selectPreviousPart(lane, false), nullptr);  // else the selection is let go
    EXPECT_EQ(selectionMarks(lane), "....");
    // The step starts past the run that begins at the first selected part,
    // not past the last selected part.
    parts[0]->flags = parts[2]->flags = parts[3]->flags = kPartSelected;
    EXPECT_EQ(selectNextPart(lane, false), parts[1]);
    EXPECT_EQ(selectionMarks(lane), ".xxx");
    parts[0]->flags = parts[1]->flags = parts[2]->flags = 0;
    EXPECT_EQ(selectNextPart(lane, true), nullptr);  // the run reaches the end
    EXPECT_EQ(selectionMarks(lane), "...x");
    EXPECT_EQ(selectNextPart(lane, false), nullptr);  // and is let go
    EXPECT_EQ(selectionMarks(lane), "....");
    EXPECT_EQ(selectPreviousPart(lane, false), parts[3]);  // none selected: the last
}

TEST(PartEditor, LetsGoOfAPartNoLaneHolds) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(t, 0, 960);
    song.seq->editorComp->setPart(song.lane(t), p);
    // Its track's lane leaves the program: the editor keeps nothing of it.
    CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x10);
    step->recordRemove(song.lane(t), &song.program()->lanes);
    song.root->commitUndoStep(step, true);
    EXPECT_EQ(song.seq->editorComp->editedPart, nullptr);
    song.root->undo();
    EXPECT_EQ(song.seq->editorComp->editedPart, nullptr);
    EXPECT_EQ(song.program()->lanes.count, 1);
}

// Steps are made under the engine guard: the note-offs a step's moved parts
// leave waiting are found by address in time that grows with the parts and
// the waiting entries, not with their product with the lanes' part lists.
TEST(PendingNoteOffs, MovingAThousandSoundingPartsEndsTheirNotesInLinearTime) {
    auto moveAll = [](bool playing, int* waiting) {
        Song song;
        std::vector<CLane*> lanes;
        std::vector<CPart*> parts;
        for (int k = 0; k < 4; ++k) {
            CTrack* t = song.addTrack(kTrackInstrument);
            lanes.push_back(song.lane(t));
            for (int i = 0; i < 250; ++i) {
                CMidiPart* p = song.midiPart(t, 0, 3840);
                song.note(p, 0, 36 + i % 60, 100, 1920);
                parts.push_back(p);
            }
        }
        if (playing) {
            song.play();
            song.block();
        }
        CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
        for (size_t i = 0; i < parts.size(); ++i) {
            CLane* lane = lanes[i / 250];
            step->recordMove(parts[i], &lane->parts, &lane->parts, -1)->changeKind = 2;
        }
        // Processor time: a loaded machine's waits would swamp the ratio.
        const double t0 = threadCpuSeconds();
        song.root->commitUndoStep(step, true);
        const double t1 = threadCpuSeconds();
        *waiting = 0;
        for (CLane* l : lanes)
            for (int i = 0; i < l->pending->count; ++i) *waiting += l->pending->entries[i].time > 0.0;
        return (t1 - t0) * 1000.0;
    };
    int waiting = -1;
    const double still = moveAll(false, &waiting);
    const double playing = moveAll(true, &waiting);
    EXPECT_EQ(waiting, 0) << "every note of a moved part ends at once";
    EXPECT_LT(playing, 8.0 * still + 40.0) << "without note-offs " << still << " ms, with " << playing << " ms";
}
