// GUI thread: placing a clip file's part into the song.
//
// Every block is read inside its declared size. Sample data are bounded by
// the bytes the block holds before anything is allocated, and a sample's
// stored path is kept as a file name only: a clip cannot make a later save
// write outside the project's audio folder.
#include <memory>
#include <new>
#include <vector>

#include "engine/block_fields.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/zone_index.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/files/sample_compare.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/event_list.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// An entry's fixed bytes after its path: rate, bits, channels, mode, flag, frames.
constexpr int kEntryBytes = 4 + 4 + 4;

struct CClipReader {
    CClipReader(CSequencer* q, CLane* l, CStream* st, CUndoAction* u, CPluginPolicy p)
        : seq(q), project(q->project), lane(l), s(st), step(u), plugins(p) {}
    ~CClipReader() {
        delete part;
        for (CDrumPad* p : pads) delete p;
        for (CAudioFile* f : made) delete f;
        table.clear();
    }
    CSequencer* seq;
    CProject* project;
    CLane* lane;
    CStream* s;
    CUndoAction* step;
    CPluginPolicy plugins;
    CPart* part = nullptr;  // owned until placed
    CTrack* deviceTrack = nullptr;
    CComp* device = nullptr;
    bool takeOldAudio = true;
    // Set when the clip's pads found no room in the kit they were for.
    bool kitFull = false;
    CList table;                     // the clip's sample list (not owned)
    CZoneIndex zones;                // the same numbers, zones only
    std::vector<CAudioFile*> made;   // samples this read made, owned until placed
    std::vector<CDrumPad*> pads;     // not yet in a layer

    void handle(const CStr& name, int start, int end);
    void readSamples(int end);
    void readPart(int end);
    void readDevice(int end);
    CLane* newTrack(int32_t type, bool select);
    bool laneTakes(CLane* l) const;
    void addSample(CAudioFile* f, CSampleZone* zone) {
        table.add(f);
        zones.add(zone);
    }
    CPart* place(int32_t startTick);
    // The samples this read made join the song's pool: through the step,
    // so its undo takes them out again.
    void addSamplesToPool() {
        for (CAudioFile* f : made) seq->addToSamplePool(f, step);
        made.clear();
    }
};

CLane* CClipReader::newTrack(int32_t type, bool select) {
    if (select) seq->clearTrackSelection();
    // A track as the add-track command makes it; without a step (a song
    // being built) it is linked at once.
    CLane* l = step ? seq->addTrack(type, seq->currentProgram(), step, -1) : seq->linkTrack(type, step, -1);
    if (l && l->track) l->track->flags |= select ? 0x401 : 0x400;
    if (l) lane = l;
    return l;
}

bool CClipReader::laneTakes(CLane* l) const {
    if (!l || !l->track) return false;
    return part ? l->acceptsPart(part) : l->track->trackType == kTrackInstrument;
}

void CClipReader::readSamples(int end) {
    if (!hasBytes(s, end, 4)) return;
    const int32_t n = s->readInt();
    for (int32_t i = 0; i < n && takeReadBudget(sizeof(CAudioFile)); ++i) {
        CStr path;
        if (!readStringIn(s, end, &path) || !hasBytes(s, end, kEntryBytes)) return;
        const float rate = readFloatIn(s, 1.0f, 1e6f, 44100.0f);
        const int bits = s->readByte();
        const int channels = s->readByte();
        s->readByte();  // the storage mode: always memory here
        const int fixedRate = s->readByte();
        const int32_t frames = s->readInt();
        if (frames < 0 || (bits != 16 && bits != 24 && bits != 32) || (channels != 1 && channels != 2)) return;
        // Checked against the block before anything is allocated.
        const int64_t bytes = static_cast<int64_t>(frames) * (bits / 8) * channels;
        if (bytes > static_cast<int64_t>(end) - s->tell()) return;
        uint8_t* data = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
        if (!data) return;
        if (bytes > 0 && s->read(data, static_cast<int>(bytes)) != bytes) {
            delete[] data;
            return;
        }
        CAudioFile* f = new CAudioFile;
        f->path = pathFileName(path);
        f->setFormat(static_cast<int>(rate), bits, channels);
        f->fixedRate = static_cast<uint8_t>(fixedRate ? 1 : 0);
        f->frameCount = frames;
        f->data = data;
        f->streamed = 0;
        f->loaded = 1;
        CAudioFile* same = project ? findIdenticalSample(f, project->audioFiles) : nullptr;
        if (same) {
            delete f;
            addSample(same, nullptr);
        } else {
            made.push_back(f);
            addSample(f, nullptr);
        }
    }
}

void CClipReader::readPart(int end) {
    CPartHeader h;
    if (!readPartHeader(s, end, &h) || !takeReadBudget(sizeof(CMidiPart))) return;
    delete part;
    // A clip's part is never an alias: the source index is dropped.
    part = newPartOfType(h.type);
    part->start = h.start;
    part->offset = h.offset;
    part->length = h.length;
    part->flags = h.flags;
    part->setName(h.name);
}

void CClipReader::readDevice(int end) {
    device = nullptr;
    if (!hasBytes(s, end, 1)) return;
    const int kind = s->readByte();
    CStr path;
    if (kind == 2 && !readStringIn(s, end, &path)) return;
    if (kind != 2 && kind != 3) return;
    if (!laneTakes(lane)) {
        // A new instrument track; a plug-in's is not selected.
        CLane* l = newTrack(kTrackInstrument, kind == 3);
        if (l) deviceTrack = l->track;
    } else if (!deviceTrack && project && !project->hasMidiTarget(lane->track)) {
        deviceTrack = lane->track;
    }
    if (deviceTrack) device = addInstrumentFor(seq, deviceTrack, kind, path, step, plugins);
}

void CClipReader::handle(const CStr& name, int start, int end) {
    int32_t v = 0;
    if (name == "samples") {
        readSamples(end);
    } else if (name == "smp") {
        CSampleZone* z = takeReadBudget(sizeof(CSampleZone)) ? readSampleBlock(s, end) : nullptr;
        if (z) {
            z->buildPeaks();
            made.push_back(z);
        }
        addSample(z, z);  // a damaged one keeps its number
    } else if (name == "sound") {
        if (static_cast<int>(pads.size()) >= kSongMaxPads) return;
        if (!lane || !lane->track || lane->track->trackType != kTrackDrum) newTrack(kTrackDrum, true);
        if (!lane || !lane->track) return;
        if (CDrumPad* p = readPadBlock(s, end, lane->track, zones, project)) pads.push_back(p);
    } else if (name == "part") {
        readPart(end);
    } else if (name == "partCol") {
        if (part && hasBytes(s, end, 4)) part->colour = s->readInt();
    } else if (name == "multiclip") {
        if (part && part->type == kPartAudio && hasBytes(s, end, 1))
            static_cast<CAudioPart*>(part)->multiclip = s->readByte() == 1 ? 1 : 0;
    } else if (name == "mevents" || name == "aevents2" || name == "devents" || name == "aevents") {
        if (name == "aevents2") takeOldAudio = false;
        if (name == "aevents" && !takeOldAudio) return;
        readPartEvents(s, name, end, part, &table);
    } else if (name == "device") {
        readDevice(end);
    } else if (name == "data") {
        if (device) readInstrumentData(s, start, end, device);
    }
    (void)v;
}

// Drops the drum events whose pad is not in the clip and makes the others
// name their pad's row in the layer (rows: of each clip pad, -1 dropped).
void relinkDrumEvents(CPart* part, const std::vector<int>& rows) {
    CEventNode* head = part->mainList().head();
    CEventNode* keep = nullptr;
    CEventNode* last = nullptr;
    int32_t carried = 0;  // deltas of dropped events move to the next kept one
    for (CEventNode* e = head; e;) {
        CEventNode* next = e->next;
        CDrumEvent* d = static_cast<CDrumEvent*>(e);
        const int row = d->row & 0xFF;
        const int at = row < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(row)] : -1;
        if (at < 0) {
            carried = joinedDelta(carried, e->delta);
            freeEventNode(e);
        } else {
            d->row = at;
            if (carried) e->delta = joinedDelta(e->delta, carried);
            carried = 0;
            e->next = nullptr;
            (last ? last->next : keep) = e;
            last = e;
        }
        e = next;
    }
    part->setFirstEvent(keep);
    part->mainList().reindex();
}

CPart* CClipReader::place(int32_t startTick) {
    std::vector<CDrumPad*> clipPads;
    clipPads.swap(pads);
    if (!part) {
        // No part: the pads still join the drum track the clip made.
        if (!clipPads.empty() && lane && lane->track && lane->track->trackType == kTrackDrum) {
            if (!drumPadsFit(lane->track, clipPads, step)) {
                kitFull = true;
                for (CDrumPad* p : clipPads) delete p;
                return nullptr;
            }
            addSamplesToPool();
            mergeDrumPads(lane->track, clipPads, step);
        } else {
            for (CDrumPad* p : clipPads) delete p;
        }
        return nullptr;
    }
    CLane* target = lane && lane->acceptsPart(part) ? lane : nullptr;
    if (!target) {
        const int32_t type = part->type == kPartMidi    ? kTrackInstrument
                             : part->type == kPartAudio ? kTrackAudio
                             : part->type == kPartDrum  ? kTrackDrum
                                                        : 0;
        if (type) target = newTrack(type, true);
    }
    if (!target || !target->track) {
        for (CDrumPad* p : clipPads) delete p;
        return nullptr;
    }
    // A kit takes no pad past what a hit can name: a clip whose pads would
    // not fit is refused whole (its hits would lose their pads).
    if (part->type == kPartDrum && !drumPadsFit(target->track, clipPads, step)) {
        kitFull = true;
        for (CDrumPad* p : clipPads) delete p;
        return nullptr;
    }
    if (part->type == kPartAudio && project) {
        project->pauseBackgroundThreads();
        for (CAudioFile* f : listItems<CAudioFile>(table))
            if (f && project->audioFiles.indexOf(f) < 0) project->audioFiles.add(f);
        project->resumeBackgroundThreads();
        made.clear();
        project->wakeLoader();
    } else if (part->type == kPartDrum) {
        addSamplesToPool();
    }
    if (part->type == kPartDrum) {
        CTrack* t = target->track;
        // Pads belong to the track they were made for (their channels are
        // its): a damaged clip that moved on to another track loses them.
        if (!clipPads.empty() && clipPads.front()->channel && clipPads.front()->channel->owner != t) {
            for (CDrumPad* p : clipPads) delete p;
            clipPads.clear();
        }
        relinkDrumEvents(part, mergeDrumPads(t, clipPads, step));
        clipPads.clear();
        if (t->editor) {
            t->changeFlags.fetch_or(0x40000);
            t->changeArg = 0;
        }
    } else {
        for (CDrumPad* p : clipPads) delete p;
    }
    CPart* p = part;
    part = nullptr;
    p->start = startTick;
    p->flags |= 1;
    if (step) step->recordInsert(p, &target->parts, -1);
    else target->parts.add(p);
    return p;
}

}  // namespace

CPart* readClip(CSequencer* seq, CLane* lane, CStream* s, CUndoAction* step, int32_t startTick,
                CPluginPolicy plugins, bool* kitFull) {
    if (kitFull) *kitFull = false;
    if (!seq || !s) return nullptr;
    CReadBudget budget(s->getSize());
    CClipReader r(seq, lane, s, step, plugins);
    CBlockReader blocks(s);
    while (blocks.next()) {
        const int end = blocks.payloadEnd();
        r.handle(blocks.name, blocks.payloadStart, end);
        s->seek(end, 0);
    }
    CPart* placed = r.place(startTick);
    if (kitFull) *kitFull = r.kitFull;
    return placed;
}

CPart* readTrackContent(CSequencer* seq, CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick,
                        CPluginPolicy plugins, bool* kitFull) {
    if (kitFull) *kitFull = false;
    CFileStream f(path, 0);
    if (!f.isOpen()) return nullptr;
    return readClip(seq, lane, &f, step, startTick, plugins, kitFull);
}
