// New tracks: a track of a type with its pins, a lane in every program and
// its default cables, and the add-track command's default track.
#include "add_track.h"

#include "drum_kit.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "lane.h"
#include "processors/multieffect/multi_effect.h"
#include "program.h"
#include "sequencer.h"
#include "track.h"

namespace {

// Links an item into a list now, or records the insertion in the step.
// Mirrored pins belong to their track: the record must not own them.
void link(CUndoAction* step, CBase* item, CList* list, int index, bool owned = true) {
    if (step) {
        CUndoChange* c = step->recordInsert(item, list, index);
        if (!owned) c->ownsHeld = 0;
        return;
    }
    if (index < 0 || index > list->count) list->add(item);
    else list->insert(index, item);
}

void mirrorPins(CSequencer* seq, CTrack* t, CUndoAction* step) {
    for (CBase* p : listItems<CBase>(t->midiInputs)) link(step, p, &seq->midiInputs, -1, false);
    for (CBase* p : listItems<CBase>(t->midiOutputs)) link(step, p, &seq->midiOutputs, -1, false);
    for (CBase* p : listItems<CBase>(t->audioInputs)) link(step, p, &seq->audioInputs, -1, false);
    for (CBase* p : listItems<CBase>(t->outputChannels)) link(step, p, &seq->outputChannels, -1, false);
}

void connectDefaults(CSequencer* seq, CTrack* t, CUndoAction* step) {
    CProject* root = seq->project;
    if (!root) return;
    // Played notes reach instrument and drum tracks from the MIDI In.
    CComp* midiIn = root->findMidiInComp();
    if (midiIn && midiIn->firstMidiOutput() && t->firstMidiInput() &&
        (t->trackType == kTrackInstrument || t->trackType == kTrackDrum))
        link(step, t->newMidiCable(t, midiIn->firstMidiOutput(), t->firstMidiInput()), &t->midiCables, -1);
    // An audio track records from the first Audio In.
    CComp* audioIn = root->findAudioInComp();
    if (audioIn && audioIn->firstOutputChannel() && t->firstAudioInput() && t->trackType == kTrackAudio)
        link(step, t->newAudioCable(audioIn->firstOutputChannel(), t->firstAudioInput()), &t->audioCables, -1);
    // Audio and drum tracks sound through the first Audio Out.
    CComp* out = root->findAudioOutComp();
    if (out && out->firstAudioInput() && t->firstOutputChannel())
        link(step, out->newAudioCable(t->firstOutputChannel(), out->firstAudioInput()), &out->audioCables, -1);
}

}  // namespace

void CSequencer::connectDefaultIo(CUndoAction* step) {
    // Each audio track records through its own input cable (one cable per
    // track, not the same one into the sequencer again and again).
    for (CTrack* t : listItems<CTrack>(tracks)) connectDefaults(this, t, step);
}

CStr uniqueTrackName(CSequencer* seq, int32_t trackType) {
    const char* word = trackType == kTrackInstrument ? "instrument"
                       : trackType == kTrackAudio    ? "audio"
                       : trackType == kTrackFolder   ? "folder"
                       : trackType == kTrackDrum     ? "drum"
                                                     : "track";
    auto taken = [seq](const CStr& n) {
        for (CTrack* t : listItems<CTrack>(seq->tracks))
            if (t->getName() == n) return true;
        return false;
    };
    CStr name(word);
    for (int32_t i = 1; taken(name) && i < 100000; i++) name = strConcat(strConcat(CStr(word), CStr("-")), intToStr(i));
    return name;
}

CLane* CSequencer::addTrack(int32_t trackType, CUndoAction* step, int32_t index) {
    CTrack* t = new CTrack(project, this);
    t->trackType = trackType;
    t->setName(uniqueTrackName(this, trackType));
    t->createTrackPins();
    link(step, t, &tracks, index);
    mirrorPins(this, t, step);
    CLane* current = nullptr;
    const CProgram* cur = currentProgram();
    for (CProgram* p : listItems<CProgram>(programs)) {
        CLane* l = new CLane(p, t);
        link(step, l, &p->lanes, index);
        if (p == cur) current = l;
    }
    connectDefaults(this, t, step);
    return current;
}

void CSequencer::clearTrackSelection() {
    for (CTrack* t : listItems<CTrack>(tracks)) {
        t->flags &= ~kTrackSelected;
        for (CBase* l : listItems<CBase>(t->controllerLanes)) l->flags &= ~1;
    }
}

CTrack* CSequencer::firstSelectedTrack() {
    for (CLane* l : listItems<CLane>(currentLanes()))
        if (l->track && (l->track->flags & kTrackSelected)) return l->track;
    return nullptr;
}

CTrack* createDefaultTrack(CSequencer* seq, const CTrackRequest* request) {
    if (!seq || !seq->project) return nullptr;
    CProject* root = seq->project;
    CTrack* selected = seq->firstSelectedTrack();
    int32_t asked = request ? request->trackType : (selected ? selected->trackType : kTrackInstrument);
    const int32_t trackType = asked == -3 ? kTrackAudio : (asked == -2 ? kTrackInstrument : asked);
    CUndoAction* step = root->beginUndoStep(CStr("Add Track"), seq, 0x30);
    seq->clearTrackSelection();
    const int32_t index = selected ? seq->tracks.indexOf(selected) + 1 : -1;
    CLane* lane = seq->addTrack(trackType, step, index);
    CTrack* t = lane ? lane->track : nullptr;
    if (!t) {
        // Without a program the new track is the last one recorded.
        t = static_cast<CTrack*>(static_cast<CUndoChange*>(step->changes.getAt(0))->item);
    }
    t->flags |= kTrackSelected;
    if (selected) t->folder = selected->folder;
    if (request && request->withKit && trackType == kTrackDrum) {
        buildDefaultDrumKit(seq, t);
        t->flags |= kTrackRowsOpen;
    }
    if (asked == -3) {
        t->setName("guitar");
        if (CChannel* ch = t->firstOutputChannel()) {
            CMultiEffect* amp = new CMultiEffect(root);
            amp->setName("Guitar Amp");
            amp->addGuitarAmpProgram();
            amp->createPins();
            amp->setBlockSize(root->blockSize);
            link(step, amp, &ch->inserts, -1);
        }
    }
    if (asked == -2) {
        CComp* out = root->findMidiOutComp();
        if (out && out->firstMidiInput() && t->firstMidiOutput())
            link(step, out->newMidiCable(out, t->firstMidiOutput(), out->firstMidiInput()), &out->midiCables, -1);
    }
    root->commitUndoStep(step, false);
    return t;
}
