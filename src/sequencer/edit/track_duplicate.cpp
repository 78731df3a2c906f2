// GUI thread: duplicating tracks with their sound.
#include "sequencer/edit/track_duplicate.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/add_track.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// A zone of its own holding a copy of the source's frames, looping over
// all of them; null when memory runs out.
CSampleZone* copyZone(const CSampleZone* from) {
    const int64_t bytes = static_cast<int64_t>(from->frameCount) * from->frameBytes;
    if (bytes > 0 && !from->data) return nullptr;
    uint8_t* data = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
    if (!data) return nullptr;
    if (bytes > 0) std::memcpy(data, from->data, static_cast<size_t>(bytes));
    CSampleZone* z = new CSampleZone;
    z->path = from->path;
    z->setFormat(static_cast<int>(from->sampleRate), from->bits, from->channels);
    z->sampleRate = from->sampleRate;
    z->invRate = from->invRate;
    z->bigEndian = from->bigEndian;
    z->frameCount = from->frameCount.load();
    z->data = data;
    z->streamed = 0;
    z->loaded = 1;
    z->startFrame = 0;
    z->endFrame = from->frameCount - 1;
    z->buildPeaks();
    return z;
}

// Enters a pin or channel of the copy into one of the sequencer's lists
// through the step; the track owns it, not the record.
void recordMirror(CUndoAction* step, CBase* item, CList* list) {
    if (item) step->recordInsert(item, list, -1)->ownsHeld = 0;
}

// The copy of a track of T's type: its name, pins and channel, one empty
// lane at the index in every program, its default cables; all but the
// pins and channel through the step. An audio track's MIDI input and
// output stay the track's own: they enter none of the sequencer's lists.
CLane* newCopyTrack(CSequencer* seq, CTrack* from, CUndoAction* step, int32_t index) {
    CProject* root = seq->project;
    CTrack* t = new CTrack(root, seq);
    t->trackType = from->trackType;
    t->setName(uniqueTrackName(seq, from->trackType));
    t->colour = from->colour;
    t->createTrackPins();
    if (t->trackType == kTrackAudio && !t->firstMidiOutput()) t->addMidiOutput();
    step->recordInsert(t, &seq->tracks, index);
    CLane* current = nullptr;
    for (CProgram* p : listItems<CProgram>(seq->programs)) {
        CLane* l = new CLane(p, t);
        step->recordInsert(l, &p->lanes, index);
        if (p == seq->currentProgram()) current = l;
    }
    CComp* out = root->findAudioOutComp();
    if (t->trackType == kTrackDrum || t->trackType == kTrackAudio) {
        recordMirror(step, t->firstOutputChannel(), &seq->outputChannels);
        if (out && out->firstAudioInput() && t->firstOutputChannel())
            step->recordInsert(out->newAudioCable(t->firstOutputChannel(), out->firstAudioInput()), &out->audioCables,
                               -1);
    }
    if (t->trackType == kTrackAudio) {
        recordMirror(step, t->firstAudioInput(), &seq->audioInputs);
        CComp* in = root->findAudioInComp();
        if (in && in->firstOutputChannel() && t->firstAudioInput())
            step->recordInsert(t->newAudioCable(in->firstOutputChannel(), t->firstAudioInput()), &t->audioCables, -1);
    } else {
        recordMirror(step, t->firstMidiInput(), &seq->midiInputs);
        if (t->trackType == kTrackInstrument) recordMirror(step, t->firstMidiOutput(), &seq->midiOutputs);
        CComp* midiIn = root->findMidiInComp();
        if (midiIn && midiIn->firstMidiOutput() && t->firstMidiInput())
            step->recordInsert(t->newMidiCable(t, midiIn->firstMidiOutput(), t->firstMidiInput()), &t->midiCables, -1);
    }
    return current;
}

// The copies' samples join the song with the step that inserts the copy.
void copyPads(CSequencer* seq, CTrack* from, CTrack* to, CUndoAction* step) {
    if (!from->drumLayer || !to->drumLayer) return;
    CProject* project = seq->project;
    const int block = project ? project->blockSize : 1024;
    const float rate = project ? project->sampleRate : 44100.0f;
    for (CSound* sound : listItems<CSound>(from->drumLayer->sounds)) {
        CDrumPad* source = dynamic_cast<CDrumPad*>(sound);
        if (!source) continue;
        CDrumPad* pad = new CDrumPad(to, block, rate);
        pad->spare = 1;
        if (const CSampleZone* z = source->firstZone()) {
            if (CSampleZone* copy = copyZone(z)) {
                seq->addToSamplePool(copy, step);
                pad->addZone(copy);
            }
        }
        to->drumLayer->addSound(pad);
        if (pad->channel && source->channel) pad->channel->copyParams(source->channel);
    }
    to->syncPadStrip();
}

// Copies of the components the source track's MIDI output feeds, fed by
// the copy and sounding into the same pins.
void copyInstruments(CProject* project, CTrack* from, CTrack* to, CUndoAction* step) {
    CMidiBuffer* pin = from->firstMidiOutput();
    if (!pin || !to->firstMidiOutput()) return;
    std::vector<CComp*> fed;
    for (CComp* c : listItems<CComp>(project->children))
        for (CMidiCable* m : listItems<CMidiCable>(c->midiCables))
            if (m->sourcePin == pin) fed.push_back(c);
    for (CComp* c : fed) {
        CComp* copy = c->copy();
        if (!copy) continue;
        step->recordInsert(copy, &project->children, -1);
        if (copy->firstMidiInput())
            step->recordInsert(copy->newMidiCable(copy, to->firstMidiOutput(), copy->firstMidiInput()),
                               &copy->midiCables, -1);
        for (CComp* d : listItems<CComp>(project->children)) {
            for (CAudioCable* a : listItems<CAudioCable>(d->audioCables)) {
                if (a->source != c) continue;
                const int index = c->outputChannels.indexOf(a->sourceChannel);
                CChannel* out = index >= 0 ? static_cast<CChannel*>(copy->outputChannels.getAt(index)) : nullptr;
                if (out) step->recordInsert(d->newAudioCable(out, a->targetPin), &d->audioCables, -1);
            }
        }
    }
}

void copyArpeggiator(CTrack* from, CTrack* to) {
    if (!from->arpeggiator || !to->arpeggiator) return;
    CMemStream m;
    from->arpeggiator->save(&m);
    m.seek(0, 0);
    clearProgramList(to->arpeggiator);
    to->arpeggiator->load(&m, m.getSize());
}

}  // namespace

void duplicateTracks(CSequencer* seq) {
    CProject* project = seq ? seq->project : nullptr;
    if (!project) return;
    CUndoAction* step = project->beginUndoStep(CStr("Duplicate"), seq, 0x31);
    std::vector<CTrack*> selected;
    for (CLane* l : shownLanes(seq)) {
        if (!l->track || !(l->track->flags & kTrackSelected)) continue;
        step->recordValue(&l->track->flags);
        selected.push_back(l->track);
    }
    seq->clearTrackSelection();
    std::vector<int32_t> copied;  // the track-list places of the sources copied so far
    for (CTrack* t : selected) {
        if (t->trackType != kTrackDrum && t->trackType != kTrackInstrument && t->trackType != kTrackAudio) break;
        // The recorded insertions apply in order: each copy lands right
        // after its source, counting the copies recorded before it that
        // land above it (the rows' order is not always the track list's:
        // an open folder's content follows the folder).
        const int32_t at = seq->tracks.indexOf(t);
        int32_t before = 0;
        for (int32_t i : copied) before += i < at ? 1 : 0;
        copied.push_back(at);
        CLane* lane = newCopyTrack(seq, t, step, at + 1 + before);
        CTrack* n = lane ? lane->track : nullptr;
        if (!n) break;
        n->allocPinBuffers(project->blockSize);
        if (n->firstOutputChannel() && t->firstOutputChannel())
            n->firstOutputChannel()->copyParams(t->firstOutputChannel());
        if (t->trackType == kTrackDrum) copyPads(seq, t, n, step);
        if (t->trackType == kTrackInstrument) {
            copyInstruments(project, t, n, step);
            copyArpeggiator(t, n);
        }
        n->rowHeight = t->rowHeight;
        n->noteViewHeight = t->noteViewHeight;
        n->folder = t->folder;
        n->flags = t->flags | 0x401;
    }
    project->commitUndoStep(step, true);
}

void saveSelectedTrackPreset(CSequencer* seq) {
    if (!seq) return;
    if (CTrack* t = seq->firstSelectedTrack()) saveTrackPreset(seq, t);
}

void CSequencer::sendEventsFrom(CMidiBuffer* buffer) {
    CProgram* p = currentProgram();
    if (!p || !buffer) return;
    const int32_t position = static_cast<int32_t>(positionTicks());
    for (CTempoPart* t : listItems<CTempoPart>(p->tempos))
        if (t->start >= position) buffer->add(t->start - position, 0, 0, t->bpm, 0, nullptr, nullptr);
}
