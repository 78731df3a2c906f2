#include "arrangement/add_menu_actions.h"

#include "arrangement/track_routing.h"
#include "editing/library_settings.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/synth.h"
#include "mixer/effect_insert.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kDeviceX = 200, kDeviceY = 200;
constexpr int32_t kScrollIntoView = 0x400;

// After the first selected track, in its folder; at the end without one.
struct CMenuPlace {
    int32_t index = -1;
    CTrack* folder = nullptr;
};

// The views walk the song under the model lock, and so do the menus'
// reads; their changes of the selection hold the guard.
CMenuPlace placeAfterSelection(CSequencer* seq) {
    CProjectReadLock lock(seq->project);
    CMenuPlace p;
    if (CTrack* first = seq->firstSelectedTrack()) {
        const int32_t at = seq->tracks.indexOf(first);
        if (at >= 0) p.index = at + 1;
        p.folder = first->folder;
    }
    return p;
}

// inFolder: the new track joins the first selected track's folder and is
// scrolled into view (the add-track entries); the instrument entries only
// place it.
CTrack* newTrackAt(CSequencer* seq, int32_t type, CUndoAction* step, const CMenuPlace& place, bool inFolder) {
    CLane* lane = seq->addTrack(type, seq->currentProgram(), step, place.index);
    CTrack* t = lane ? lane->track : nullptr;
    if (!t) return nullptr;
    if (inFolder) t->folder = place.folder;
    CProjectLock lock(seq->project);
    seq->clearTrackSelection();
    t->flags |= kTrackSelected | (inFolder ? kScrollIntoView : 0);
    return t;
}

void recordMidiCable(CUndoAction* step, CTrack* track, CComp* device) {
    if (!track || !device || !track->firstMidiOutput() || !device->firstMidiInput()) return;
    step->recordInsert(device->newMidiCable(device, track->firstMidiOutput(), device->firstMidiInput()),
                       &device->midiCables, -1);
}

}  // namespace

CComp* addInstrumentFromMenu(CSequencer* seq, const CStr& name, int32_t program, bool toSelected) {
    if (!seq || !seq->project) return nullptr;
    CProject* project = seq->project;
    // Taken before the step adds a track and changes the selection.
    std::vector<CTrack*> players;
    if (toSelected) {
        CProjectLock lock(project);
        players = selectedLaneTracks(seq);
    }
    CUndoAction* step = project->beginUndoStep(CStr("Add"), seq, 0x11);
    CTrack* track = toSelected ? nullptr : newTrackAt(seq, kTrackInstrument, step, placeAfterSelection(seq), false);
    CComp* device = nullptr;
    if (name == "Synthesizer") {
        CSynth* synth = new CSynth(project);
        synth->createPins();
        const int count = synth->factoryPreset(nullptr, -1, nullptr, 0);
        for (int i = 0; i < count; ++i)
            if (program < 0 || i == program) synth->factoryPreset(nullptr, i, nullptr, 1);
        synth->boxX = kDeviceX;
        synth->boxY = kDeviceY;
        device = synth;
    } else {
        // Loaded with the questions allowed: a library outside the plug-in
        // folders loads only when the user says so.
        device = newPluginComp(project, name);
        addRecentItem(CStr("recent-instruments"), name);
    }
    device->allocPinBuffers(project->blockSize);
    step->recordInsert(device, &project->children, -1);
    recordBusCable(project, step, device);
    if (track) recordMidiCable(step, track, device);
    for (CTrack* t : players)
        if (t->trackType == kTrackInstrument) recordMidiCable(step, t, device);
    project->commitUndoStep(step, false);
    return device;
}

CTrack* addTrackFromMenu(CSequencer* seq, int32_t kind, bool withKit) {
    if (!seq || !seq->project) return nullptr;
    CProject* project = seq->project;
    const int32_t type = kind == kAddMenuDrum ? kTrackDrum
                         : (kind == kAddMenuAudio || kind == kAddMenuGuitar) ? kTrackAudio
                                                                             : kTrackInstrument;
    CUndoAction* step = project->beginUndoStep(CStr("Add Track"), seq, 0x30);
    CTrack* t = newTrackAt(seq, type, step, placeAfterSelection(seq), true);
    if (t && type == kTrackDrum && withKit) {
        buildDefaultDrumKit(seq, t, step);
        t->flags |= kTrackRowsOpen;
    }
    if (t && kind == kAddMenuGuitar) {
        t->setName(CStr("guitar"));
        if (CChannel* out = t->firstOutputChannel())
            recordEffectInsert(project, step, newEffectRack(project, CStr("Guitar Amp"), true), &out->inserts, -1);
    }
    if (t && kind == kAddMenuMidi) {
        CComp* midiOut = project->findMidiOutComp();
        if (midiOut && midiOut->firstMidiInput() && t->firstMidiOutput())
            step->recordInsert(midiOut->newMidiCable(midiOut, t->firstMidiOutput(), midiOut->firstMidiInput()),
                               &midiOut->midiCables, -1);
    }
    project->commitUndoStep(step, false);
    return t;
}

CTrack* addTrackPresetFromMenu(CSequencer* seq, const CStr& path) {
    if (!seq || !seq->project) return nullptr;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Add"), seq, 0x40013);
    CTrack* t = loadTrackPreset(seq, path, step);
    seq->project->commitUndoStep(step, false);
    // A preset that is gone or damaged is named, not passed over in silence.
    if (!t) seq->showMessage(CStr("Add"), CStr("Could not read ") + path);
    return t;
}
