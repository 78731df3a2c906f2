/*
 * Switches cables between a list of tracks and one input pin inside a single undo step.
 * toggleCablesInto reads the cable kind from the pin, then hands each track's first matching
 * output to the MIDI or the audio recorder. The recorder looks the cable up in the component that
 * owns the pin and records its removal or its insertion there.
 */
#include "arrangement/track_routing.h"

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

std::vector<CTrack*> selectedLaneTracks(CSequencer* seq) {
    std::vector<CTrack*> v;
    if (!seq) return v;
    for (CLane* l : shownLanes(seq))
        if (l->track && (l->track->flags & kTrackSelected)) v.push_back(l->track);
    return v;
}

bool recordMidiCableToggle(CUndoAction* step, CMidiBuffer* from, CMidiBuffer* in) {
    CComp* owner = in ? in->owner : nullptr;
    if (!owner || !from) return false;
    if (CMidiCable* c = owner->findMidiCable(from, in))
        step->recordRemove(c, &owner->midiCables);
    else
        step->recordInsert(owner->newMidiCable(owner, from, in), &owner->midiCables, -1);
    return true;
}

bool recordAudioCableToggle(CUndoAction* step, CChannel* from, CAudioInPin* in) {
    CComp* owner = in ? in->owner : nullptr;
    if (!owner || !from) return false;
    if (CAudioCable* c = owner->findAudioCable(from, in))
        step->recordRemove(c, &owner->audioCables);
    else
        step->recordInsert(owner->newAudioCable(from, in), &owner->audioCables, -1);
    return true;
}

bool toggleCablesInto(CSequencer* seq, const std::vector<CTrack*>& tracks, CBase* inputPin) {
    if (!seq || !seq->project || !inputPin) return false;
    // The static casts below rest on these two tests: kind gives the class and type the direction,
    // so a MIDI buffer of another pin type is refused.
    const bool midi = inputPin->kind == kindMidiBuffer && inputPin->type == pinTypeMidiIn;
    const bool audio = inputPin->kind == kindAudioPin && inputPin->type == pinTypeAudioIn;
    if (!midi && !audio) return false;
    CUndoAction* step = nullptr;
    for (CTrack* t : tracks) {
        CComp* owner = midi ? static_cast<CMidiBuffer*>(inputPin)->owner : static_cast<CAudioInPin*>(inputPin)->owner;
        const bool hasSource = midi ? t->firstMidiOutput() != nullptr : t->firstOutputChannel() != nullptr;
        // The owner test keeps a track from being cabled into its own input when it is itself
        // among the tracks.
        if (!hasSource || !owner || owner == t) continue;
        // Opened by the first track that takes part and shared by the later ones. If each track is
        // skipped, step stays null and no empty entry is committed.
        if (!step) step = seq->project->beginUndoStep(CStr(midi ? "MIDI connection" : "Audio Cable"), seq, 0x210);
        if (midi)
            recordMidiCableToggle(step, t->firstMidiOutput(), static_cast<CMidiBuffer*>(inputPin));
        else
            recordAudioCableToggle(step, t->firstOutputChannel(), static_cast<CAudioInPin*>(inputPin));
    }
    if (!step) return false;
    seq->project->commitUndoStep(step, false);
    seq->raiseChange(changeSeqRedraw);
    return true;
}
