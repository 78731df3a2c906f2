// GUI thread: writing a clip file.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio_sample_codec.h"
#include "engine/block_fields.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/safe_save.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/zone_index.h"
#include "processors/program_commands.h"
#include "processors/vst/vst_plugin.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/event_list.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// A clip's samples are little-endian, 32 bits as floats, as its reader takes
// them. AIFF data are big-endian on disk, and 32-bit AIFF stays so in
// memory: a piece of whole samples of such a file is turned around first.
void writeLittleEndian(CStream* s, uint8_t* piece, int n, int bits) {
    if (bits == 32) {
        float v[256];
        const int samples = n / 4;
        decodeSamples(piece, samples, 32, true, v);
        for (int i = 0; i < samples; ++i) s->writeFloat(v[i]);
        return;
    }
    swapSamplesToLittleEndian(piece, n, bits);
    s->write(piece, n);
}

// The sample data of one file: from memory, or from its file on disk in
// pieces of at most 1024 bytes. Bytes the disk no longer holds are written
// as silence, so the entry keeps the size its header gives.
void writeSampleData(CStream* s, CAudioFile* f, int64_t bytes) {
    const bool inMemory = !f->streamed && f->data;
    if (inMemory && !f->bigEndian) {
        for (int64_t at = 0; at < bytes;) {
            const int piece = bytes - at > (1 << 24) ? (1 << 24) : static_cast<int>(bytes - at);
            s->write(f->data + at, piece);
            at += piece;
        }
        return;
    }
    // 1020 bytes hold whole samples of 2, 3 and 4 bytes.
    const int pieceBytes = f->bigEndian ? 1020 : 1024;
    uint8_t piece[1024];
    std::unique_ptr<CFileStream> disk;
    if (!inMemory) {
        disk.reset(new CFileStream(f->path, 0));
        if (disk->isOpen()) disk->seekTo(f->dataOffset);
    }
    for (int64_t at = 0; at < bytes;) {
        const int n = bytes - at > pieceBytes ? pieceBytes : static_cast<int>(bytes - at);
        int got = 0;
        if (inMemory) {
            memcpy(piece, f->data + at, n);
            got = n;
        } else if (disk->isOpen()) {
            got = disk->read(piece, n);
        }
        for (int i = got < 0 ? 0 : got; i < n; ++i) piece[i] = 0;
        if (f->bigEndian)
            writeLittleEndian(s, piece, n, f->bits);
        else
            s->write(piece, n);
        at += n;
    }
}

void writeSamples(CStream* s, const CList& files) {
    const int start = beginBlock(s, CStr("samples"));
    s->writeInt(files.count);
    for (CAudioFile* f : listItems<CAudioFile>(files)) {
        s->writeString(f->path.isEmpty() ? f->getName() : f->path);
        s->writeFloat(f->sampleRate);
        s->writeByte(f->bits);
        s->writeByte(f->channels);
        s->writeByte(0);
        s->writeByte(f->fixedRate);
        const int frames = f->frameCount > 0 ? f->frameCount.load() : 0;
        s->writeInt(frames);
        writeSampleData(s, f, static_cast<int64_t>(frames) * (f->bits / 8) * f->channels);
        // Written into a clip: never deleted from disk with its object.
        f->keepFile = 1;
    }
    s->endBlock(start);
}

// The clip's copy: the part's (or its source's) events from tick 0, no
// automation, the flags of a new part.
CPart* clipCopy(CPart* part) {
    CPart* copy = part->rootPart()->clone(true);
    copy->aliasSource = nullptr;
    copy->start = 0;
    copy->offset = part->offset;
    copy->length = part->length;
    copy->colour = part->colour;
    copy->setName(part->getName());
    copy->flags = 0;
    if (part->type == kPartAudio) {
        CAudioPart* a = static_cast<CAudioPart*>(copy);
        a->multiclip = static_cast<CAudioPart*>(part)->multiclip;
        a->channels = 1;
    }
    return copy;
}

struct CClipContext {
    CSequencer* seq;
    CTrack* track;
    CPart* part;
};

}  // namespace

void writeClip(CStream* s, CSequencer* seq, CTrack* track, CPart* part) {
    if (!s || !seq || !part) return;
    CPart* copy = clipCopy(part);
    CList table;  // the clip's sample list
    if (copy->type == kPartAudio) {
        for (CEventNode* e = copy->mainList().head(); e; e = e->next) {
            CAudioFile* f = static_cast<CAudioEvent*>(e)->sample;
            if (f && table.indexOf(f) < 0) table.add(f);
        }
        writeSamples(s, table);
    } else if (copy->type == kPartDrum && track && track->drumLayer) {
        CZoneIndex pool;
        for (CSound* sound : listItems<CSound>(track->drumLayer->sounds)) {
            CSampleSound* ss = dynamic_cast<CSampleSound*>(sound);
            CSampleZone* z = ss ? ss->firstZone() : nullptr;
            if (z && pool.indexOf(z) < 0) {
                pool.add(z);
                writeSampleBlock(s, z);
            }
        }
        for (CSound* sound : listItems<CSound>(track->drumLayer->sounds)) sound->writeBlock(s, pool);
    }
    seq->writePart(s, copy, 1, -1, &table);
    if (copy->type == kPartMidi && track && seq->project) {
        CList targets;
        seq->project->collectMidiTargets(track, &targets);
        for (CComp* c : listItems<CComp>(targets)) {
            if (!writeDeviceBlock(s, c)) continue;
            if (c->type == compSynth) {
                // A clip carries the program the part plays, not the bank.
                const int start = beginBlock(s, CStr("data"));
                CSynth* synth = static_cast<CSynth*>(c);
                if (CSynthProgram* p = synth->currentSynthProgram()) synth->writeProgramFile(s, p);
                s->endBlock(start);
            } else {
                writeInstrumentData(s, c);
            }
        }
        targets.clear();
    }
    table.clear();
    delete copy;
}

CPart* clipExportPart(CSequencer* seq, CTrack** track) {
    CPart* found = nullptr;
    for (CLane* l : shownLanes(seq)) {
        for (CPart* p : listItems<CPart>(l->parts)) {
            if (p->flags & 1) {
                found = p;
                if (track) *track = l->track;
                break;
            }
        }
    }
    return found;
}

bool exportClipFile(CSequencer* seq, const CStr& path) {
    if (!seq) return false;
    CClipContext context{seq, nullptr, nullptr};
    context.part = clipExportPart(seq, &context.track);
    bool written = false;
    if (context.part) {
        const int r = savePresetFile(
            path,
            [](void* c, CStream* s) {
                CClipContext* x = static_cast<CClipContext*>(c);
                writeClip(s, x->seq, x->track, x->part);
            },
            &context);
        if (r != 0) seq->showMessage(CStr("Error"), r == 2 ? notOverwrittenText(path) : CStr(saveErrorText));
        written = r == 0;
    }
    if (seq->project) seq->project->raiseLibraryChange(21);
    return written;
}

void exportClip(CSequencer* seq) {
    if (!seq) return;
    CPart* part = clipExportPart(seq, nullptr);
    if (part && saveNameAsker) {
        CStr path = part->getName();
        const CStr ext = pathExt(path);
        if (!ext.isEmpty() && path.length() > ext.length()) path = path.mid(0, path.length() - ext.length());
        const CStr folder = seq->project ? seq->project->clipsFolder : CStr();
        if (saveNameAsker(seq, CStr("Save (*.qvc)"), folder, CStr(".qvc"), &path)) {
            // The folder chosen is where the next clip is offered.
            if (seq->project) seq->project->clipsFolder = pathFolder(path);
            exportClipFile(seq, path);
            return;
        }
    }
    // Cancelled or nothing selected: the library views are told all the same.
    if (seq->project) seq->project->raiseLibraryChange(21);
}
