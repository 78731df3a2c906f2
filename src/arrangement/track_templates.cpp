/*
 * Fills a song with its starting tracks, parts and devices. Each setup function gets a linked
 * track from templateTrack, sets its flags, may put one part on it through templatePart, and may
 * add devices and cables to the project's graph. The track has to come first, because the part
 * goes into the lane that the current program holds for that track. A link that fails gives null,
 * which the setup functions check before they touch the track. setupTrackTemplate picks a setup
 * function by number, while addInstrumentTracks is called on its own and builds tracks without
 * cables.
 */
#include "arrangement/track_templates.h"

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "instruments/synth.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/add_track.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int32_t kOpenSelected = kTrackSelected | kTrackRowsOpen;
constexpr int32_t kBarTicks = 3840;

// Undoes one of the cables that linking gave the track: the first whose source is the first MIDI
// output of the project's MIDI In. Without a project or such a component nothing changes.
void dropMidiInCable(CSequencer* seq, CTrack* t) {
    CComp* in = seq->project ? seq->project->findMidiInComp() : nullptr;
    if (!in) return;
    for (CMidiCable* c : listItems<CMidiCable>(t->midiCables))
        if (c->sourcePin == in->firstMidiOutput()) {
            // The cable leaves the list before it is freed, so the track never holds a dead
            // pointer, and the return ends the walk over a list that has just changed.
            t->midiCables.remove(c);
            delete c;
            return;
        }
}

// A track as addTrack builds it, with a fixed name, linked at once; the
// link gives it the MIDI In, Audio In and Audio Out cables of its type
// unless cables is false.
CTrack* templateTrack(CSequencer* seq, int32_t type, const CStr& name, bool cables = true) {
    CLane* lane = seq->linkTrack(type, nullptr, -1, cables);
    CTrack* t = lane ? lane->track : nullptr;
    if (!t) return nullptr;
    t->setName(name);
    // Without a project a colour is always taken; with one, the option decides.
    if (!seq->project || seq->project->optionValue("rndTrackCol", 1)) t->colour = nextTrackColour();
    // Audio and drum tracks size their pin buffers from this; 1024 frames stand in when the
    // sequencer has no project.
    const int frames = seq->project ? seq->project->blockSize : 1024;
    if (type == kTrackInstrument) {
        CControllerLane* v = new CControllerLane;
        v->laneKind = kKindVelocity;
        v->setName("Velocity");
        t->controllerLanes.add(v);
    } else if (type == kTrackAudio) {
        t->allocPinBuffers(frames);
        CControllerLane* p = new CControllerLane;
        p->laneKind = kKindParam;
        // The field is declared as a component pointer, but what it stores here is the address of
        // the track's first output channel.
        p->target = reinterpret_cast<CComp*>(t->firstOutputChannel());
        p->outputKind = kLaneOutputParam;
        p->number = 0;
        // The index is asked for before the lane is added, so the track's lanes don't yet include
        // this unfinished one.
        p->automationList = freeAutomationIndex(t);
        t->controllerLanes.add(p);
    } else if (type == kTrackDrum) {
        t->noteViewHeight = 64;
        t->noteViewScroll = 0;
        t->allocPinBuffers(frames);
    }
    return t;
}

// Makes a part at the start of the song in the current program's lane for the track. Drum tracks
// get a drum part, every other type a MIDI part. Returns null, with nothing added, when the lane
// or the part is missing.
CPart* templatePart(CSequencer* seq, CTrack* t, int32_t flags) {
    CLane* lane = seq->currentProgram() ? seq->currentProgram()->laneOf(t) : nullptr;
    CPart* p = newPartOfType(t->trackType == kTrackDrum ? kPartDrum : kPartMidi);
    if (!lane || !p) {
        // Either of the two may be the missing one; deleting a null part does nothing, so one path
        // serves both cases.
        delete p;
        return nullptr;
    }
    p->setName(t->getName());
    p->start = 0;
    p->length = kBarTicks;
    p->flags = flags;
    // From here the lane holds the part, which covers ticks 0 up to 3840.
    lane->parts.add(p);
    return p;
}

// The cable is stored with the component that receives the signal, here the audio output, as MIDI
// cables are stored with the track or synth they feed. If either end is missing no cable is made
// and the device stays unconnected.
void toAudioOut(CProject* root, CChannel* channel) {
    CComp* out = root ? root->findAudioOutComp() : nullptr;
    if (out && channel && out->firstAudioInput()) out->audioCables.add(out->newAudioCable(channel, out->firstAudioInput()));
}

// A synthesizer on the modular page played by the track.
void addSynthFor(CSequencer* seq, CTrack* t) {
    CProject* root = seq->project;
    if (!root) return;
    CSynth* synth = new CSynth(root);
    // The box is offset from the sequencer's own: a sequencer at 100, 40 puts the synth at 164,
    // 104.
    synth->boxX = seq->boxX + 64;
    synth->boxY = seq->boxY + 64;
    // Ports are created before the cables below, which look up the synth's first output channel
    // and MIDI input.
    synth->createPorts();
    synth->allocPinBuffers(root->blockSize);
    root->children.add(synth);
    toAudioOut(root, synth->firstOutputChannel());
    if (t->firstMidiOutput() && synth->firstMidiInput())
        synth->midiCables.add(synth->newMidiCable(synth, t->firstMidiOutput(), synth->firstMidiInput()));
}

}  // namespace

void setupDefaultTemplate(CSequencer* seq) {
    seq->options[kOptMixerStrip] = 1;
    CTrack* t = templateTrack(seq, kTrackInstrument, CStr("noname"));
    if (!t) return;
    // Linking has just connected the track to MIDI In; this template takes that cable away again,
    // so it must run after templateTrack.
    dropMidiInCable(seq, t);
    t->flags |= kOpenSelected;
    templatePart(seq, t, 0);
    addSynthFor(seq, t);
}

void setupDrumAndBassTemplate(CSequencer* seq) {
    if (CTrack* d = templateTrack(seq, kTrackDrum, CStr("Drum"))) {
        d->flags = kOpenSelected;
        templatePart(seq, d, kPartSelected);
        buildDefaultDrumKit(seq, d);
    }
    // Built whether or not the drum track succeeded. Unlike the drum track it is opened but not
    // selected.
    if (CTrack* t = templateTrack(seq, kTrackInstrument, CStr("Instrument"))) {
        t->flags |= kTrackRowsOpen;
        templatePart(seq, t, 0);
        addSynthFor(seq, t);
    }
}

// Makes "Instrument1" to "Instrument8", with no synths. Only the first is selected, opened and
// given a part.
void setupMidiSequencerTemplate(CSequencer* seq) {
    for (int i = 1; i <= 8; ++i) {
        CTrack* t = templateTrack(seq, kTrackInstrument, CStr("Instrument") + intToStr(i));
        if (t && i == 1) {
            t->flags |= kOpenSelected;
            templatePart(seq, t, 0);
        }
    }
}

void setupRecorderTemplate(CSequencer* seq) {
    for (int i = 1; i <= 8; ++i) {
        CTrack* t = templateTrack(seq, kTrackAudio, CStr("Audio ") + intToStr(i));
        if (t && i == 1) t->flags |= kTrackSelected;
    }
}

// Returns the amp, or null when the guitar track, its output channel or the project is missing. A
// drum track made before that point stays in the song.
CComp* setupGuitarTemplate(CSequencer* seq) {
    CProject* root = seq->project;
    seq->options[kOptMixerStrip] = 1;
    if (CTrack* d = templateTrack(seq, kTrackDrum, CStr("Drum"))) {
        templatePart(seq, d, 0);
        buildDefaultDrumKit(seq, d);
    }
    CTrack* g = templateTrack(seq, kTrackAudio, CStr("Guitar"));
    if (!g || !root) return nullptr;
    g->flags |= kOpenSelected;
    CMultiEffect* amp = nullptr;
    if (CChannel* ch = g->firstOutputChannel()) {
        amp = new CMultiEffect(root);
        amp->setName("Guitar Amp");
        amp->createPins();
        amp->addGuitarAmpProgram();
        amp->setBlockSize(root->blockSize);
        // The amp sits in the guitar channel's own insert list, whereas the reverb below is a bus
        // of the project with its own cable to the audio output.
        ch->inserts.add(amp);
    }
    CMultiEffect* reverb = new CMultiEffect(root);
    reverb->setName("Reverb");
    reverb->createPins();
    reverb->addReverbProgram();
    reverb->allocPinBuffers(root->blockSize);
    root->buses.add(reverb);
    toAudioOut(root, reverb->firstOutputChannel());
    return amp;
}

// Only kind 5 can return a component. A number outside 1 to 5 leaves the song as it is.
CComp* setupTrackTemplate(CSequencer* seq, int kind) {
    if (!seq) return nullptr;
    switch (kind) {
    case 1: setupDefaultTemplate(seq); break;
    case 2: setupDrumAndBassTemplate(seq); break;
    case 3: setupMidiSequencerTemplate(seq); break;
    case 4: setupRecorderTemplate(seq); break;
    case 5: return setupGuitarTemplate(seq);
    default: break;
    }
    return nullptr;
}

void addInstrumentTracks(CSequencer* seq) {
    if (!seq) return;
    // No cables: the sequencer is routed by the user, and the Audio Out
    // that a cable would join is playing.
    if (CTrack* a = templateTrack(seq, kTrackInstrument, CStr("Instrument1"), false)) {
        a->flags |= kOpenSelected;
        templatePart(seq, a, 0);
    }
    // Neither selected nor given a part, so the result needs no null check.
    templateTrack(seq, kTrackAudio, CStr("Audio recording1"), false);
}
