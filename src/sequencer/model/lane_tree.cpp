/*
 * Spreads a mute or solo bit over the folder tree of a program's lanes. The public functions pick
 * the bit and go through markTree, which changes the lane itself, then goes down into a folder's
 * content and, when clearing, up through the enclosing folders.
 */
#include "lane_tree.h"

#include "engine/list_items.h"
#include "lane.h"
#include "program.h"
#include "track.h"

namespace {

// Folders inside folders are followed this deep at most (a damaged file
// may hold a loop).
constexpr int kMaxDepth = 64;

void markInside(CProgram* program, CTrack* folder, int32_t bit, bool set, int depth) {
    // Ends the descent when folders hold each other in a loop; the t == folder test below covers a
    // folder that holds itself.
    if (depth > kMaxDepth) return;
    for (CLane* l : listItems<CLane>(program->lanes)) {
        CTrack* t = l->track;
        if (!t || t == folder || t->folder != folder) continue;
        if (set)
            l->setFlags(bit);
        else
            l->clearFlags(bit);
        if (t->trackType == kTrackFolder) markInside(program, t, bit, set, depth + 1);
    }
}

void markTree(CProgram* program, CLane* lane, int32_t bit, bool set) {
    if (!program || !lane) return;
    if (set)
        lane->setFlags(bit);
    else
        lane->clearFlags(bit);
    CTrack* t = lane->track;
    if (t && t->trackType == kTrackFolder) markInside(program, t, bit, set, 0);
    // Setting leaves the enclosing folders as they are; clearing goes on upwards, as a folder must
    // not stay marked over an unmarked lane.
    if (set || !t) return;
    CTrack* up = t->folder;
    for (int depth = 0; up && up != t && depth <= kMaxDepth; ++depth, up = up->folder)
        if (CLane* l = program->laneOf(up)) l->clearFlags(bit);
}

void toggleAll(CProgram* program, int32_t bit) {
    if (!program) return;
    // Decided once before any lane changes, since marking alters the flags tested: with one of
    // three lanes marked, all three are cleared.
    bool any = false;
    for (CLane* l : listItems<CLane>(program->lanes))
        if (l->readFlags() & bit) any = true;
    for (CLane* l : listItems<CLane>(program->lanes)) markTree(program, l, bit, !any);
}

}  // namespace

void muteLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneMuted, true); }
void unmuteLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneMuted, false); }
void soloLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneSoloed, true); }
void unsoloLaneTree(CProgram* program, CLane* lane) { markTree(program, lane, kLaneSoloed, false); }
void toggleMuteAll(CProgram* program) { toggleAll(program, kLaneMuted); }
void toggleSoloAll(CProgram* program) { toggleAll(program, kLaneSoloed); }
