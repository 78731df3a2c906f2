// The audio pool's walk (use counts and node texts) while another thread
// applies, undoes and redoes steps that insert and remove parts, exchange
// their events and drop redo tails with what they held. Native build,
// under AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>

#include "../../arrangement/stress_rounds.h"
#include "pool_fixture.h"
#include "setup/audio_pool/audio_pool.h"

using namespace pooltest;

namespace {

// Runs an undo history hard on one thread while another reads the audio pool. Each step picks one
// of four lanes and one of twelve files, then inserts, removes or swaps the events of a part, or
// undoes or redoes. The reader builds fresh use counts from the same project and turns each file's
// count into its node text. Both sides share the project tree, so the result to watch is a
// sanitizer report.
void poolStressStep(PoolSong& s, const std::vector<CLane*>& lanes, const std::vector<CAudioFile*>& files,
                    std::mt19937& rng) {
    CProject* root = s.root;
    // Held until the function returns, so picking a part, recording the step and committing it
    // form one change to other holders of the lock.
    CProjectLock lock(root);
    CLane* lane = lanes[rng() % lanes.size()];
    CAudioFile* f = files[rng() % files.size()];
    switch (rng() % 5) {
        case 0: {
            CUndoAction* step = root->beginUndoStep(CStr("Insert"), s.seq, 0);
            // The null lane leaves the new part outside the song; only the step brings it into
            // lane->parts.
            step->recordInsert(s.part(nullptr, static_cast<int32_t>(rng() % 20) * 960, {f, f}), &lane->parts, -1);
            root->commitUndoStep(step, false);
            break;
        }
        case 1:
            if (lane->parts.count > 0) {
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), s.seq, 0);
                step->recordRemove(static_cast<CBase*>(lane->parts.getAt(0)), &lane->parts);
                root->commitUndoStep(step, false);
            }
            break;
        case 2:
            // An empty lane must be skipped: the index below is taken modulo the part count.
            if (lane->parts.count > 0) {
                CPart* p = static_cast<CPart*>(lane->parts.getAt(static_cast<int>(rng() % lane->parts.count)));
                CPart* copy = p->clone(false);
                // The new sample goes into the copy's events, so the part in the song keeps its
                // own until the swap.
                for (CEventNode* e = copy->mainList().head(); e; e = e->next) static_cast<CAudioEvent*>(e)->sample = f;
                CUndoAction* step = root->beginUndoStep(CStr("Edit"), s.seq, 0);
                recordEventSwap(step, p, copy);
                root->commitUndoStep(step, false);
            }
            break;
        case 3: root->undo(); break;
        default: root->redo(); break;
    }
}

}  // namespace

TEST(AudioPoolStress, UseCountsAndTextsWhileStepsApplyOnAnotherThread) {
    PoolSong s;
    std::vector<CAudioFile*> files;
    for (int i = 0; i < 12; ++i) files.push_back(s.file(s.dir + "f" + std::to_string(i) + ".wav", i % 2 == 0, 50));
    std::vector<CLane*> lanes;
    for (int i = 0; i < 4; ++i) lanes.push_back(s.lane(i % 2 ? kTrackAudio : kTrackInstrument));
    int unused = 0;
    runStressRounds(
        300, [&](std::mt19937& rng) { poolStressStep(s, lanes, files, rng); },
        [&](std::mt19937&) {
            CPoolUseCounts uses(s.root);
            for (CAudioFile* f : files) {
                const CStr text = poolNodeText(s.root, f, uses.count(f));
                unused += text.find("(unused)") >= 0 ? 1 : 0;
            }
        });
    EXPECT_GE(unused, 0);
}
