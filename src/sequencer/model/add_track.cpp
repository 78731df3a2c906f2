// New tracks: a track of a type with its pins, a lane in every program and
// its default cables, and the add-track command's default track.
#include "add_track.h"

#include "drum_kit.h"
#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "controller_kind.h"
#include "controller_lane.h"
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

namespace {

// The eight colours new tracks take in turn, 0x00BBGGRR; one index for
// the whole run of the program.
constexpr int32_t rgb(int r, int g, int b) { return r | g << 8 | b << 16; }
constexpr int32_t kTrackPalette[8] = {rgb(67, 100, 163), rgb(194, 0, 0),    rgb(9, 183, 209),
                                      rgb(16, 161, 125), rgb(171, 171, 179), rgb(142, 144, 109),
                                      rgb(67, 145, 154), rgb(134, 164, 38)};
int32_t paletteIndex = 0;

// The pins, channel and lanes of a new track of its type, before anything
// links it into the song.
void buildTrackParts(CSequencer* seq, CTrack* t) {
    t->createTrackPins();
    if (t->trackType == kTrackAudio) {
        t->allocPinBuffers(seq->project ? seq->project->blockSize : 1024);
        CControllerLane* lane = new CControllerLane;
        lane->laneKind = kKindParam;
        lane->target = reinterpret_cast<CComp*>(t->firstOutputChannel());
        lane->outputKind = kLaneOutputParam;
        lane->number = 0;
        lane->automationList = freeAutomationIndex(t);
        t->controllerLanes.add(lane);
    } else if (t->trackType == kTrackInstrument) {
        CControllerLane* lane = new CControllerLane;
        lane->laneKind = kKindVelocity;
        lane->setName("Velocity");
        t->controllerLanes.add(lane);
    } else if (t->trackType == kTrackDrum) {
        t->noteViewScroll = 0;
        t->noteViewHeight = 64;
        t->allocPinBuffers(seq->project ? seq->project->blockSize : 1024);
    } else if (t->trackType == kTrackFolder) {
        t->rowHeight = 21;
        t->flags |= kTrackRowsOpen;
    }
}

}  // namespace

int32_t nextTrackColour() {
    const int32_t c = kTrackPalette[paletteIndex];
    paletteIndex = (paletteIndex + 1) % 8;
    return c;
}

CLane* CSequencer::addTrack(int32_t trackType, CProgram* program, CUndoAction* step, int32_t position) {
    // Nothing is built without a step to own it until it is applied.
    if (!step) return nullptr;
    CTrack* t = new CTrack(project, this);
    t->trackType = trackType;
    t->setName(uniqueTrackName(this, trackType));
    if (!project || project->optionValue("rndTrackCol", 1)) t->colour = nextTrackColour();
    buildTrackParts(this, t);
    // Pins first (appended; the step's 0x20 puts them into track order),
    // then the cables, the track and one lane per program at its place.
    mirrorPins(this, t, step);
    connectDefaults(this, t, step);
    link(step, t, &tracks, position);
    CLane* result = nullptr;
    for (CProgram* p : listItems<CProgram>(programs)) {
        CLane* l = new CLane(p, t);
        link(step, l, &p->lanes, position);
        if (p == program) result = l;
    }
    if (program && !result) {
        result = new CLane(program, t);
        link(step, result, &program->lanes, position);
    }
    step->changeFlags |= 0x20;
    return result;
}

CLane* CSequencer::linkTrack(int32_t trackType, CUndoAction* step, int32_t index, bool cables) {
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
    if (cables) connectDefaults(this, t, step);
    // Linked at once: the shown lanes follow now (a step's do so when applied).
    if (!step) refreshCurrentLanes();
    return current;
}

void CSequencer::addToSamplePool(CAudioFile* sample, CUndoAction* step) {
    if (!sample) return;
    if (step)
        step->recordInsert(sample, &samplePool, -1);
    else
        samplePool.add(sample);
}

void CSequencer::clearTrackSelection() {
    for (CTrack* t : listItems<CTrack>(tracks)) {
        t->flags &= ~kTrackSelected;
        for (CBase* l : listItems<CBase>(t->controllerLanes)) l->flags &= ~1;
    }
}

CTrack* CSequencer::firstSelectedTrack() {
    CProjectReadLock lock(project);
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
    CLane* lane = seq->addTrack(trackType, seq->currentProgram(), step, index);
    CTrack* t = lane ? lane->track : nullptr;
    if (!t) {
        // Without a program: the track is the item its insertion holds.
        for (CUndoChange* c : listItems<CUndoChange>(step->changes))
            if (c->applyTo == &seq->tracks) t = static_cast<CTrack*>(c->item);
    }
    t->flags |= kTrackSelected;
    if (selected) t->folder = selected->folder;
    if (request && request->withKit && trackType == kTrackDrum) {
        buildDefaultDrumKit(seq, t, step);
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
