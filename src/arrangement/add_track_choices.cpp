#include "arrangement/add_track_choices.h"

#include <algorithm>
#include <vector>

#include "engine/cable.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/undo.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Kept as stored: a value out of range selects no row and makes an
// instrument track at the top (addTrackType, addTrackPlace).
int32_t storedChoice(CProject* project, const char* name, int32_t def) {
    COption* o = project ? findNamedValue(&project->options, CStr(name)) : nullptr;
    return o ? o->value : def;
}

constexpr int32_t kTrackScrollIntoView = 0x400;

// The tracks of one step join the song only when it is applied, so each
// new name also steps past the names given earlier in the same step.
void nameApart(CSequencer* seq, CTrack* t, const std::vector<CTrack*>& earlier) {
    const CStr base(t->trackType == kTrackDrum ? "drum" : (t->trackType == kTrackAudio ? "audio" : "instrument"));
    auto taken = [&](const CStr& n) {
        for (CTrack* o : earlier)
            if (o->getName() == n) return true;
        for (CTrack* o : listItems<CTrack>(seq->tracks))
            if (o->getName() == n) return true;
        return false;
    };
    CStr name = base;
    for (int32_t k = 1; taken(name) && k < 100000; ++k) name = base + "-" + intToStr(k);
    t->setName(name);
}

}  // namespace

CAddTrackChoices readAddTrackChoices(CProject* project) {
    CAddTrackChoices c;
    c.kind = storedChoice(project, "add-track-type", kAddDrum);
    c.position = storedChoice(project, "add-track-pos", kPlaceBelowSelected);
    return c;
}

void storeAddTrackChoices(CProject* project, const CAddTrackChoices& c) {
    if (!project) return;
    COption* kind = namedValueFor(&project->options, CStr("add-track-type"));
    kind->kind = 2;
    kind->value = c.kind;
    COption* pos = namedValueFor(&project->options, CStr("add-track-pos"));
    pos->kind = 2;
    pos->value = c.position;
}

int32_t addTrackType(int32_t kind) {
    return kind == kAddDrum ? kTrackDrum : (kind == kAddAudio ? kTrackAudio : kTrackInstrument);
}

CAddTrackPlace addTrackPlace(CSequencer* seq, int32_t position) {
    CAddTrackPlace p{0, 0, nullptr};
    if (position == kPlaceTop) {
        p.step = 1;
    } else if (position == kPlaceBelowSelected) {
        // After the last selected track of the display order, right below
        // its own place in the track list: counting the shown rows instead
        // would land above it when a closed folder's tracks come first.
        bool found = false;
        for (CLane* l : shownLanes(seq)) {
            const int32_t at = l->track && (l->track->flags & kTrackSelected) ? seq->tracks.indexOf(l->track) : -1;
            if (at < 0) continue;
            p.index = at + 1;
            p.folder = l->track->folder;
            found = true;
        }
        p.step = found ? 1 : 0;
        if (!found) p.index = -1;
    } else if (position == kPlaceBottom) {
        p.index = -1;
    }
    return p;
}

void addTracksFromChoices(CSequencer* seq, const CAddTrackChoices& c) {
    if (!seq || !seq->project) return;
    CProject* root = seq->project;
    const int32_t type = addTrackType(c.kind);
    CAddTrackPlace place = addTrackPlace(seq, c.position);
    const int32_t count = std::min(128, std::max(1, c.count));
    CUndoAction* step = root->beginUndoStep(CStr("Add Track"), seq, 0x30);
    seq->clearTrackSelection();
    CComp* midiOut = c.kind == kAddMidi ? root->findMidiOutComp() : nullptr;
    std::vector<CTrack*> added;
    for (int32_t i = 0; i < count; ++i) {
        CLane* lane = seq->addTrack(type, seq->currentProgram(), step, place.index);
        CTrack* t = lane ? lane->track : nullptr;
        if (!t) break;
        nameApart(seq, t, added);
        added.push_back(t);
        t->folder = place.folder;
        if (i == 0) t->flags |= kTrackSelected | kTrackScrollIntoView;
        if (type == kTrackDrum) buildDefaultDrumKit(seq, t, step);
        if (midiOut && midiOut->firstMidiInput() && t->firstMidiOutput())
            step->recordInsert(midiOut->newMidiCable(midiOut, t->firstMidiOutput(), midiOut->firstMidiInput()),
                               &midiOut->midiCables, -1);
        if (place.index >= 0) place.index += place.step;
    }
    root->commitUndoStep(step, false);
}
