// The audio pool's use counts: every reference that can still play a file,
// in the song, the clipboard and the undo history, counted in one walk.
#include <gtest/gtest.h>

#include "pool_fixture.h"
#include "setup/audio_pool/audio_pool.h"

using namespace pooltest;

// Builds songs in which a file is reachable in one known way and checks that the use count finds
// it. Each row of the table makes a single reference to a file, from a lane, the clipboard, a
// ghost's source or an undo or redo step, and a second file without references shows that nothing
// is counted by mistake. A separate test then makes one part reachable by several routes at once
// and expects its events to be counted once.
TEST(AudioPoolUses, EveryReferenceThatCanStillPlayAFileCounts) {
    struct Case {
        const char* where;
        std::function<void(PoolSong&, CAudioFile*)> refer;
    };
    const Case cases[] = {
        {"an audio track's lane", [](PoolSong& s, CAudioFile* f) { s.part(s.lane(kTrackAudio), 0, {f}); }},
        {"an instrument track's lane", [](PoolSong& s, CAudioFile* f) { s.part(s.lane(kTrackInstrument), 0, {f}); }},
        {"a second program", [](PoolSong& s, CAudioFile* f) {
             CLane* l = s.lane(kTrackAudio);
             CProgram* other = s.seq->newProgram();
             s.seq->programs.add(other);
             CLane* there = other->laneOf(l->track);
             ASSERT_NE(there, nullptr);
             // The second program must have its own lane for the same track; otherwise this row
             // would only repeat the first one.
             ASSERT_NE(there, l);
             s.part(there, 0, {f});
         }},
        {"the clipboard", [](PoolSong& s, CAudioFile* f) { s.seq->clipboard.add(s.part(nullptr, 0, {f})); }},
        {"a part an undo step took out", [](PoolSong& s, CAudioFile* f) {
             CLane* l = s.lane(kTrackAudio);
             CAudioPart* p = s.part(l, 0, {f});
             CUndoAction* step = s.root->beginUndoStep(CStr("Delete"), s.seq, 0);
             step->recordRemove(p, &l->parts);
             s.root->commitUndoStep(step, true);
         }},
        {"a part a redo step would bring", [](PoolSong& s, CAudioFile* f) {
             CLane* l = s.lane(kTrackAudio);
             CUndoAction* step = s.root->beginUndoStep(CStr("Insert"), s.seq, 0);
             step->recordInsert(s.part(nullptr, 0, {f}), &l->parts, -1);
             s.root->commitUndoStep(step, true);
             // After the undo the part is out of the lane and held by the redo step alone.
             s.root->undo();
         }},
        // A ghost plays its source's clips; the source lives in the pool,
        // or (for a ghost on the clipboard whose making was undone and
        // dropped) in the root's keep for the clipboard.
        {"ghosts of a pooled source", [](PoolSong& s, CAudioFile* f) {
             CLane* l = s.lane(kTrackAudio);
             CAudioPart* source = s.part(nullptr, 0, {f});
             s.seq->partPool.add(source);
             // Two ghosts share one source with a single clip, yet the expected count is 1: the
             // source's clip is counted, not the ghosts that play it.
             for (int32_t tick : {0, 3840}) {
                 CPart* ghost = new CAudioPart;
                 ghost->aliasSource = source;
                 ghost->start = tick;
                 l->parts.add(ghost);
             }
         }},
        {"a ghost on the clipboard whose source the root keeps", [](PoolSong& s, CAudioFile* f) {
             CAudioPart* source = s.part(nullptr, 0, {f});
             s.root->clipboardKept.add(source);
             CPart* ghost = new CAudioPart;
             ghost->aliasSource = source;
             s.seq->clipboard.add(ghost);
         }},
        {"the old events of an event swap", [](PoolSong& s, CAudioFile* f) {
             CLane* l = s.lane(kTrackAudio);
             CAudioPart* p = s.part(l, 0, {f});
             CPart* copy = p->clone(false);
             // Clearing the copy's samples leaves the replaced events, now held by the step, as
             // the only ones that refer to the file.
             for (CEventNode* e = copy->mainList().head(); e; e = e->next) static_cast<CAudioEvent*>(e)->sample = nullptr;
             CUndoAction* step = s.root->beginUndoStep(CStr("Edit"), s.seq, 0);
             recordEventSwap(step, p, copy);
             s.root->commitUndoStep(step, true);
         }},
    };
    for (const Case& c : cases) {
        // A new song for each row, so references from one row cannot add to the counts of the
        // next.
        PoolSong s;
        CAudioFile* used = s.file(s.dir + "used.wav", false);
        CAudioFile* spare = s.file(s.dir + "spare.wav", false);
        c.refer(s, used);
        CPoolUseCounts uses(s.root);
        EXPECT_EQ(uses.count(used), 1) << c.where;
        EXPECT_EQ(uses.count(spare), 0) << c.where;
        // The spare file has no references in any row, so the pool has an unused file even though
        // the other one is in use.
        EXPECT_TRUE(poolHasUnusedFiles(s.root)) << c.where;
    }
}

TEST(AudioPoolUses, AnAliasAndAPartInTheSongAndInAStepCountTheirEventsOnce) {
    PoolSong s;
    CAudioFile* f = s.file(s.dir + "a.wav", false);
    CLane* l = s.lane(kTrackAudio);
    CAudioPart* p = s.part(l, 0, {f, f});
    CAudioPart* alias = static_cast<CAudioPart*>(p->clone(false));
    alias->aliasSource = p;
    ++p->aliasCount;
    // With the alias's own samples cleared, the count can only come from the two events of p.
    for (CEventNode* e = alias->mainList().head(); e; e = e->next) static_cast<CAudioEvent*>(e)->sample = nullptr;
    l->parts.add(alias);
    // Taken out by a step that was then undone: in the song and in the redo step.
    CUndoAction* step = s.root->beginUndoStep(CStr("Delete"), s.seq, 0);
    step->recordRemove(p, &l->parts);
    s.root->commitUndoStep(step, true);
    s.root->undo();
    ASSERT_GE(l->parts.indexOf(p), 0);
    // The part is reached through the lane, the redo step and the alias's source. Its two events
    // must give 2; counting them once per route would give 6.
    EXPECT_EQ(CPoolUseCounts(s.root).count(f), 2);
    EXPECT_FALSE(poolHasUnusedFiles(s.root));
    // The alias was linked by hand, so it is unlinked by hand: out of the lane, off the source's
    // alias count, then deleted before the project goes.
    l->parts.remove(alias);
    --p->aliasCount;
    alias->aliasSource = nullptr;
    delete alias;
}
