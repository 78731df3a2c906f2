// Audio thread, once per block after the programs: the learn strip's
// sixteen controllers move the published parameters of the plug-ins that
// the strip's tracks play, while the strip shows its parameter page. The
// values travel as parameter entries on the track's MIDI output, the road
// automation lanes take, so each plug-in sets them inside its own block;
// nothing here allocates or changes a list.
#include "engine/cable.h"
#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

bool plays(CComp* comp, CMidiBuffer* out) {
    for (CMidiCable* c : listItems<CMidiCable>(comp->midiCables))
        if (c->sourcePin == out) return true;
    return false;
}

}  // namespace

void CSequencer::applyStripBindings() {
    CProject* root = project;
    if (!root || root->stripPage.load(std::memory_order_relaxed) != 1) return;
    bool any = false;
    for (const CRemoteBinding& b : root->remote) any = any || b.changed;
    if (!any) return;
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (t->trackType != kTrackInstrument) continue;
        if (!(t->flags & kTrackSelected) && countShownControllerLanes(&t->controllerLanes) == 0) continue;
        CMidiBuffer* out = t->firstMidiOutput();
        if (!out) continue;
        for (CComp* c : listItems<CComp>(root->children)) {
            if (c->type != compPlugin || c->paramRefs.count == 0 || !plays(c, out)) continue;
            int i = 0;
            for (CParamRef* ref : listItems<CParamRef>(c->paramRefs)) {
                if (i >= 16) break;
                const CRemoteBinding& b = root->remote[i++];
                if (!b.changed) continue;
                const float v = static_cast<float>(b.value) / 127.0f;
                out->insertSorted(0.0, 0, midiEntryParam, v, ref->index, c, nullptr);
                // Recorded by the plug-in's idle, as its own automation.
                if (root->recording) static_cast<CVstPlugin*>(c)->automate(ref->index, v);
            }
        }
    }
}
