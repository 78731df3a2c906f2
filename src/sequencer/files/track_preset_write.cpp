// GUI thread: writing a track preset.
#include <vector>

#include "engine/block_fields.h"
#include "engine/channel.h"
#include "engine/comp_blocks.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/safe_save.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/zone_index.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/program_commands.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// Stays null until some other code sets it, and while it is null saveTrackPreset returns without
// doing anything.
SaveNameAsker saveNameAsker = nullptr;

// Writes one channel as a run of sibling blocks: a header named by the caller that holds only the
// index, the equalizer bands, then one "insfx" block per kept insert. A null channel writes
// nothing at all.
void writeChannelBlocks(CStream* s, CChannel* channel, const char* name, int32_t index) {
    if (!channel) return;
    s->writeBlockHeader(CStr(name), 4);
    s->writeInt(index);
    // The size is announced before the bands are written, so writeEqBands has to produce exactly
    // 72 bytes; a change to the band layout must change this number too.
    s->writeBlockHeader(CStr("eq"), 72);
    writeEqBands(s, channel);
    for (CComp* ins : listItems<CComp>(channel->inserts)) {
        // Only the inserts a preset can make again.
        if (ins->type != compPlugin && ins->type != compMultiEffect) continue;
        const int start = beginBlock(s, CStr("insfx"));
        s->writeByte(ins->type);
        // Only a plug-in insert has a path here, so the type byte before it decides whether the
        // next string is a path or already the name.
        if (ins->type == compPlugin) s->writeString(static_cast<CVstPlugin*>(ins)->pluginPath);
        s->writeString(ins->getName());
        s->writeInt(ins->power);
        s->writeFloat(ins->wet);
        ins->save(s);
        s->endBlock(start);
    }
}

// Returns false, with nothing written, for a component that is neither a synth nor a plug-in. The
// caller must then leave out the blocks that would follow the device.
bool writeDeviceBlock(CStream* s, CComp* device) {
    if (device->type == compSynth) {
        s->writeBlockHeader(CStr("device"), 1);
        s->writeByte(3);
        return true;
    }
    if (device->type != compPlugin) return false;
    const CStr& path = static_cast<CVstPlugin*>(device)->pluginPath;
    // The size covers the kind byte, four bytes for the string's length and the text itself: a
    // path of 20 characters gives 25.
    s->writeBlockHeader(CStr("device"), 5 + path.length());
    s->writeByte(2);
    s->writeString(path);
    return true;
}

// The size of the programs is not known beforehand, so the block is opened with beginBlock and
// closed with endBlock. A synth puts all its programs into this one block, one after the other.
void writeInstrumentData(CStream* s, CComp* device) {
    const int start = beginBlock(s, CStr("data"));
    if (device->type == compSynth) {
        CSynth* synth = static_cast<CSynth*>(device);
        for (CSynthProgram* p : listItems<CSynthProgram>(synth->programs)) synth->writeProgramFile(s, p);
    } else if (device->type == compPlugin) {
        static_cast<CVstPlugin*>(device)->writeProgram(s);
    }
    s->endBlock(start);
}

namespace {

void writeOutputChannels(CStream* s, CComp* comp) {
    int i = 0;
    for (CChannel* c : listItems<CChannel>(comp->outputChannels)) writeChannelBlocks(s, c, "aout", i++);
}

// Sample blocks come first, then the sounds, which are written with the pool that was filled from
// those same samples.
void writeDrumTrack(CStream* s, CTrack* t) {
    if (!t->drumLayer) return;
    // Each sample once, in order of first use by the pads' first zone slot.
    CZoneIndex pool;
    // Kept beside the pool to hold the write order; both grow together. Pads using samples A, B, A
    // give two sample blocks, A then B.
    std::vector<CSampleZone*> samples;
    for (CSound* sound : listItems<CSound>(t->drumLayer->sounds)) {
        CSampleSound* ss = dynamic_cast<CSampleSound*>(sound);
        CSampleZone* z = ss ? ss->firstZone() : nullptr;
        if (z && pool.indexOf(z) < 0) {
            pool.add(z);
            samples.push_back(z);
        }
    }
    for (CSampleZone* z : samples) writeSampleBlock(s, z);
    for (CSound* sound : listItems<CSound>(t->drumLayer->sounds)) {
        sound->writeBlock(s, pool);
        CDrumPad* pad = dynamic_cast<CDrumPad*>(sound);
        // Follows its pad's own block directly; the index is 0 because a pad passes just one
        // channel.
        if (pad) writeChannelBlocks(s, pad->channel, "slotaout", 0);
    }
    writeOutputChannels(s, t);
}

// Each target component gives a device block, its data, its program number and its output
// channels, in that order. The track's arpeggiator comes once, after all of them.
void writeInstrumentTrack(CStream* s, CSequencer* seq, CTrack* t) {
    CList targets;
    if (seq->project) seq->project->collectMidiTargets(t, &targets);
    for (CComp* c : listItems<CComp>(targets)) {
        // Skips the whole component, so that no data, program or channel block stands without a
        // device block before it.
        if (!writeDeviceBlock(s, c)) continue;
        if (c->type == compSynth) {
            writeInstrumentData(s, c);
            writeIntBlock(s, "prog", c->currentProgramIndex);
        } else {
            CVstPlugin* plugin = static_cast<CVstPlugin*>(c);
            writeInstrumentData(s, c);
            writeIntBlock(s, "prog", plugin->pluginProgram());
            if (c->paramRefs.count > 0) {
                const int start = beginBlock(s, CStr("mixparams"));
                // The count comes first, then four integers per reference, of which only the
                // second carries a value. Three references take 4 + 3 * 16 = 52 bytes.
                s->writeInt(c->paramRefs.count);
                for (CParamRef* r : listItems<CParamRef>(c->paramRefs)) {
                    s->writeInt(0);
                    s->writeInt(r->index);
                    s->writeInt(0);
                    s->writeInt(0);
                }
                s->endBlock(start);
            }
        }
        writeOutputChannels(s, c);
    }
    targets.clear();
    // The block is written even without an arpeggiator, with an empty body.
    const int start = beginBlock(s, CStr("arp"));
    if (t->arpeggiator) t->arpeggiator->save(s);
    s->endBlock(start);
}

// The name a save proposes: a drum or audio track's own, an instrument
// track's the current program of the first component it feeds; none for
// any other track.
CStr proposedName(CSequencer* seq, CTrack* t) {
    if (t->trackType == kTrackDrum || t->trackType == kTrackAudio) return t->getName();
    if (t->trackType != kTrackInstrument) return CStr();
    CList targets;
    if (seq->project) seq->project->collectMidiTargets(t, &targets);
    // Fetched before the list is cleared; it stays null when the track feeds nothing, and the
    // proposed name is then empty.
    CComp* first = firstItem<CComp>(targets);
    targets.clear();
    return first ? first->programName(first->currentProgramIndex) : CStr();
}

// Carries both pointers through the single void* of the save callback, whose lambda captures
// nothing. It lives on the stack of saveTrackPresetFile.
struct CPresetContext {
    CSequencer* seq;
    CTrack* track;
};

}  // namespace

// The type written in the header decides which blocks follow. A track that is not drum, instrument
// or audio gets the header alone.
void writeTrackPreset(CStream* s, CSequencer* seq, CTrack* t) {
    if (!s || !seq || !t) return;
    const CStr name = t->getName();
    // Counts the type, the string's length and the text, so "Bass" gives 12. The blocks after it
    // are siblings, not part of this size.
    s->writeBlockHeader(CStr("track"), 8 + name.length());
    s->writeInt(t->trackType);
    s->writeString(name);
    if (t->trackType == kTrackDrum) writeDrumTrack(s, t);
    else if (t->trackType == kTrackInstrument) writeInstrumentTrack(s, seq, t);
    else if (t->trackType == kTrackAudio) writeOutputChannels(s, t);
}

bool saveTrackPresetFile(CSequencer* seq, CTrack* track, const CStr& path) {
    if (!seq || !track) return false;
    CPresetContext context{seq, track};
    // Zero means the file was saved; 2 selects the message that the existing file was not
    // overwritten, and any other value the general save error.
    const int r = savePresetFile(
        path,
        [](void* c, CStream* s) {
            CPresetContext* p = static_cast<CPresetContext*>(c);
            writeTrackPreset(s, p->seq, p->track);
        },
        &context);
    if (r != 0) {
        seq->showMessage(CStr("Error"), r == 2 ? notOverwrittenText(path) : CStr(saveErrorText));
        return false;
    }
    // Raised only after a successful save, since a failed one has returned above.
    if (seq->project) seq->project->raiseLibraryChange(20);
    return true;
}

void saveTrackPreset(CSequencer* seq, CTrack* track) {
    if (!seq || !track || !saveNameAsker) return;
    CStr folder = seq->project ? seq->project->trackPresetFolder() : CStr();
    // A preset folder that does not exist is passed to the asker as an empty string.
    if (!folder.isEmpty() && !fileExists(folder)) folder = CStr();
    // Works in both directions: it goes into the asker as the proposed name and comes back as the
    // path to save to.
    CStr path = proposedName(seq, track);
    if (!saveNameAsker(seq, CStr("Save (*.qvt)"), folder, CStr(".qvt"), &path)) return;
    saveTrackPresetFile(seq, track, path);
}
