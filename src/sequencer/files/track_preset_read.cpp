// GUI thread: reading a track preset into a new track.
//
// Every block is read inside its declared size; counts are bounded by the
// bytes that can hold them and by what the read may build (the read
// budget) before anything is made, the pads by what a kit holds. Plug-in
// libraries load only as the caller's policy allows.
#include <memory>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/block_fields.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_blocks.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth.h"
#include "instruments/synth_blocks.h"
#include "instruments/zone_index.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/files/busy_cursor.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// A plug-in component for the path, loaded as the policy allows (never
// loaded: closed).
CVstPlugin* newPlugin(CProject* project, const CStr& path, CPluginPolicy plugins) {
    CVstPlugin* p = new CVstPlugin(project);
    p->pluginPath = path;
    if (plugins != kPluginsNever) p->loadPlugin(true, plugins);
    return p;
}

// The payload start..end copied: the reader sees exactly the declared bytes.
bool copyPayload(CStream* s, int start, int end, CMemStream* m) {
    const int n = end - start;
    if (n < 0 || !m->setCapacity(n > 0 ? n : 1)) return false;
    s->seek(start, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (n > 0 && s->read(bytes.data(), n) != n) return false;
    if (n > 0) m->write(bytes.data(), n);
    m->seek(0, 0);
    return true;
}

struct CPresetReader {
    CPresetReader(CSequencer* q, CStream* st, CUndoAction* u, CPluginPolicy p)
        : seq(q), project(q->project), s(st), step(u), plugins(p) {}
    CSequencer* seq;
    CProject* project;
    CStream* s;
    CUndoAction* step;
    CPluginPolicy plugins;
    CTrack* track = nullptr;
    CComp* device = nullptr;
    CChannel* channel = nullptr;
    CDrumPad* pad = nullptr;
    CZoneIndex zones;
    std::vector<CSampleZone*> samples;  // owned until the end
    std::vector<CDrumPad*> pads;        // not yet in the layer

    void handle(const CStr& name, int start, int end);
    void readTrack(int end);
    void readDevice(int end);
    void readPublished(int end);
};

void CPresetReader::readTrack(int end) {
    // A preset holds one track.
    if (track || !hasBytes(s, end, 8)) return;
    const int32_t type = s->readInt();
    CStr name;
    if (!readStringIn(s, end, &name)) return;
    if (type != kTrackFolder && type != kTrackInstrument && type != kTrackAudio && type != kTrackDrum) return;
    seq->clearTrackSelection();
    // As the add-track command makes it (pins, lanes, cables); without a
    // step, a plain track linked at once.
    CLane* lane = step ? seq->addTrack(type, seq->currentProgram(), step, -1) : seq->linkTrack(type, nullptr, -1);
    if (!lane || !lane->track) return;
    track = lane->track;
    track->flags |= 0x401;
    track->setName(name);
    if (type == kTrackAudio || type == kTrackDrum) device = track;
}

void CPresetReader::readDevice(int end) {
    device = nullptr;
    channel = nullptr;
    if (!track || track->trackType != kTrackInstrument || !hasBytes(s, end, 1)) return;
    const int kind = s->readByte();
    CStr path;
    if (kind == 2 && !readStringIn(s, end, &path)) return;
    if (kind != 2 && kind != 3) return;
    device = addInstrumentFor(seq, track, kind, path, step, plugins);
}

void CPresetReader::readPublished(int end) {
    if (!device || !hasBytes(s, end, 4)) return;
    const int32_t n = s->readInt();
    for (int32_t i = 0; i < n && hasBytes(s, end, 16) && takeReadBudget(sizeof(CParamRef)); ++i) {
        s->readInt();
        const int32_t index = s->readInt();
        s->readInt();
        s->readInt();
        device->paramRefs.add(new CParamRef(device, index));
    }
}

void CPresetReader::handle(const CStr& name, int start, int end) {
    int32_t v = 0;
    if (name == "track") {
        readTrack(end);
    } else if (name == "smp") {
        CSampleZone* z = takeReadBudget(sizeof(CSampleZone)) ? readSampleBlock(s, end) : nullptr;
        zones.add(z);  // a damaged one keeps its number
        if (z) {
            z->buildPeaks();
            samples.push_back(z);
        }
    } else if (name == "sound") {
        pad = nullptr;
        channel = nullptr;
        if (!track || track->trackType != kTrackDrum || static_cast<int>(pads.size()) >= kSongMaxPads) return;
        pad = readPadBlock(s, end, track, zones, project);
        if (pad) pads.push_back(pad);
    } else if (name == "device") {
        readDevice(end);
    } else if (name == "data") {
        if (device && device != track) readInstrumentData(s, start, end, device);
    } else if (name == "prog") {
        if (device && device != track && hasBytes(s, end, 4)) {
            v = s->readInt();
            if (v >= 0 && (device->type == compPlugin || v < device->programs.count)) device->setProgram(v);
        }
    } else if (name == "mixparams") {
        readPublished(end);
    } else if (name == "arp") {
        if (track && track->arpeggiator) loadIsolated(s, start, end, track->arpeggiator);
    } else if (name == "aout") {
        channel = nullptr;
        if (device && hasBytes(s, end, 4)) {
            v = s->readInt();
            if (v >= 0 && v < device->outputChannels.count)
                channel = static_cast<CChannel*>(device->outputChannels.getAt(v));
        }
    } else if (name == "slotaout") {
        channel = pad ? pad->channel : nullptr;
    } else if (name == "eq") {
        if (channel) readEqBands(s, end, channel);
    } else if (name == "insfx") {
        if (channel) readInsertBlock(s, end, channel, plugins);
    }
}

}  // namespace

CComp* addInstrumentFor(CSequencer* seq, CTrack* track, int kind, const CStr& pluginPath, CUndoAction* step,
                        CPluginPolicy plugins) {
    CProject* project = seq ? seq->project : nullptr;
    if (!project || !track) return nullptr;
    CComp* c = nullptr;
    if (kind == 3) {
        if (!takeComponentReadBudget(compSynth)) return nullptr;
        // Pins, not the factory programs: the file's "data" brings what it
        // plays. Until then (a file without it) one plain program plays.
        CSynth* synth = new CSynth(project);
        synth->createPins();
        synth->addProgram(synth->createDefaultProgram());
        c = synth;
    } else if (kind == 2) {
        if (!takeComponentReadBudget(compPlugin)) return nullptr;
        CVstPlugin* p = newPlugin(project, pluginPath, plugins);
        if (!p->isOpen) {
            delete p;
            return nullptr;
        }
        p->createPorts();
        c = p;
    } else {
        return nullptr;
    }
    c->boxX = seq->boxX + 100;
    c->boxY = seq->boxY + 100;
    c->allocPinBuffers(project->blockSize);
    if (step) step->recordInsert(c, &project->children, -1);
    else project->children.add(c);
    CComp* out = project->findAudioOutComp();
    if (out && c->firstOutputChannel() && out->firstAudioInput()) {
        CAudioCable* a = out->newAudioCable(c->firstOutputChannel(), out->firstAudioInput());
        if (step) step->recordInsert(a, &out->audioCables, -1);
        else out->audioCables.add(a);
    }
    if (track->firstMidiOutput() && c->firstMidiInput()) {
        CMidiCable* m = c->newMidiCable(c, track->firstMidiOutput(), c->firstMidiInput());
        if (step) step->recordInsert(m, &c->midiCables, -1);
        else c->midiCables.add(m);
    }
    return c;
}

void readInstrumentData(CStream* s, int start, int end, CComp* device) {
    CMemStream m;
    if (!device || !copyPayload(s, start, end, &m)) return;
    if (device->type == compSynth) {
        CSynth* synth = static_cast<CSynth*>(device);
        // The file's programs replace the plain one the new synthesizer
        // holds (a preset's stored program index counts its own programs).
        clearProgramList(synth);
        synth->currentProgramIndex = 0;
        if (synth->readProgram(&m) > 0) synth->setProgram(synth->programs.count - 1);
        if (synth->programs.count == 0) synth->addProgram(synth->createDefaultProgram());
    } else if (device->type == compPlugin) {
        int32_t chunk = 0;
        static_cast<CVstPlugin*>(device)->applyProgramImage(&m, &chunk);
    }
}

void readInsertBlock(CStream* s, int end, CChannel* channel, CPluginPolicy plugins) {
    if (!channel || !hasBytes(s, end, 1)) return;
    const int type = s->readByte();
    CProject* project = channel->owner ? channel->owner->project : nullptr;
    CComp* c = nullptr;
    if (type == compMultiEffect) {
        if (!takeComponentReadBudget(type)) return;
        c = new CMultiEffect(project);
        c->createPins();
    } else if (type == compPlugin) {
        CStr path;
        if (!readStringIn(s, end, &path) || !takeComponentReadBudget(type)) return;
        // The insert stays even when its library did not load. Its payload
        // opens the library (once, as the policy allows).
        CVstPlugin* p = new CVstPlugin(project);
        p->pluginPath = path;
        p->loadPolicy = plugins;
        c = p;
    } else {
        return;
    }
    CStr name;
    if (!readStringIn(s, end, &name) || !hasBytes(s, end, 8)) {
        delete c;
        return;
    }
    c->setName(name);
    c->power = s->readInt();
    c->wet = readFloatIn(s, 0.0f, 1.0f, 1.0f);
    c->place = placeInsert;
    c->hostChannel = channel;
    channel->inserts.add(c);
    c->load(s, end);
    // No stored pin blocks follow a preset's insert: a plug-in without
    // pins would be passed over by its channel.
    if (c->type == compPlugin) static_cast<CVstPlugin*>(c)->createLoadedPins();
    c->allocPinBuffers(project ? project->blockSize : 1024);
}

CTrack* readTrackPreset(CSequencer* seq, CStream* s, CUndoAction* step, CPluginPolicy plugins) {
    if (!seq || !s) return nullptr;
    CReadBudget budget(s->getSize());
    CPresetReader r(seq, s, step, plugins);
    CBlockReader blocks(s);
    while (blocks.next()) {
        const int start = blocks.payloadStart;
        const int end = blocks.payloadEnd();
        r.handle(blocks.name, start, end);
        // Whatever a block's reader took, the next block starts at its end.
        s->seek(end, 0);
    }
    // The samples join the song with the step that inserts the track.
    for (CSampleZone* z : r.samples) seq->addToSamplePool(z, step);
    if (r.track && r.track->trackType == kTrackDrum) {
        mergeDrumPads(r.track, r.pads);
    } else {
        for (CDrumPad* p : r.pads) delete p;
    }
    return r.track;
}

CTrack* loadTrackPreset(CSequencer* seq, const CStr& path, CUndoAction* step, CPluginPolicy plugins) {
    showSongBusyCursor(seq, true);
    CTrack* t = nullptr;
    {
        CFileStream f(path, 0);
        if (f.isOpen()) t = readTrackPreset(seq, &f, step, plugins);
    }
    showSongBusyCursor(seq, false);
    return t;
}
