/*
 * Works out what a rename prompt starts with and later hands the entered name out. The result of
 * renameTargets goes back into applyRename, which holds no pointers from the first call but walks
 * the selection flags again. Both calls therefore need the same lanes and an unchanged selection,
 * or other items than those the prompt spoke for take the name.
 */
#include "selection_renames.h"

#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

CPart* firstSelectedPart(CLane* lane) {
    for (CPart* p : listItems<CPart>(lane->parts))
        if (p->flags & kPartSelected) return p;
    return nullptr;
}

}  // namespace

CRenameTargets renameTargets(CSequencer* seq, const std::vector<CLane*>& lanes, CRenameKind kind) {
    CRenameTargets t;
    if (!seq) return t;
    if (kind == kRenameTracks) {
        // The track menu's prompt opens even without a selected track.
        t.tracks = t.allTracks = true;
        for (CTrack* track : listItems<CTrack>(seq->tracks))
            if (track->flags & kTrackSelected) {
                t.text = track->getName();
                break;
            }
        return t;
    }
    CPart* part = nullptr;
    CTrack* track = nullptr;
    for (CLane* l : lanes) {
        // The part is overwritten by each later lane that has one, while the track below keeps its
        // first match.
        if (CPart* p = firstSelectedPart(l)) part = p;
        if (!track && l->track && (l->track->flags & kTrackSelected)) track = l->track;
    }
    if (part) {
        t.parts = true;
        t.text = part->rootPart()->getName();
    } else if (track && kind == kRenameSelection) {
        // With kRenameParts and no selected part both flags stay false, which makes applyRename
        // return at once.
        t.tracks = true;
        t.text = track->getName();
    }
    return t;
}

void applyRename(CSequencer* seq, const std::vector<CLane*>& lanes, const CRenameTargets& t, const CStr& name) {
    if (!seq || (!t.parts && !t.tracks)) return;
    if (t.parts) {
        for (CLane* l : lanes)
            for (CPart* p : listItems<CPart>(l->parts))
                if (p->flags & kPartSelected) p->rootPart()->setName(name);
    } else if (t.allTracks) {
        for (CTrack* track : listItems<CTrack>(seq->tracks))
            if (track->flags & kTrackSelected) track->rename(name);
    } else {
        // A track with several shown lanes gets the same name once per lane, with the same result.
        for (CLane* l : lanes)
            if (l->track && (l->track->flags & kTrackSelected)) l->track->rename(name);
    }
    seq->raiseChange(changeSeqRedraw);
    if (CProject* root = seq->project) {
        if (t.tracks) root->raiseChange(changeStructure);
        root->modified = true;
    }
}
