// GUI thread: the sequencer's payload reader (project files, copies).
//
// Every block is read inside its declared size: a block shorter than its
// layout is skipped, a count is bounded by the bytes that can hold it
// before anything is allocated, and an index or a block that needs a
// current object that does not exist is dropped. After a known block the
// reader goes on at the block's declared end, except for "tempo" and
// "pattern", which declare more than they carry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/block_fields.h"
#include "engine/comp_blocks.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/read_budget.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/synth_voice.h"
#include "instruments/zone_index.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/part_sort.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_constants.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"
#include "sequencer/model/unique_name.h"

namespace {

// What the song's objects cost to build (see read_budget.h): a track with
// its arpeggiator, chord pads, pins and channel; a lane with its two MIDI
// buffers and clip voices, and a drum lane's pad voices (a buffer: a lane
// block is a few bytes, and a song has a lane for each track in each
// program); a part with its 64 automation lists; a pad with its channel.
constexpr int64_t kBuildTrack = 256 << 10;
bool takeLaneBudget(const CTrack* t) {
    const int64_t pads = t && t->trackType == kTrackDrum ? kClipVoices * static_cast<int64_t>(sizeof(CSynthVoice)) : 0;
    return takeReadBufferBudget(static_cast<int64_t>(sizeof(CLane)) + 2 * static_cast<int64_t>(sizeof(CMidiBuffer)) +
                                pads);
}
constexpr int64_t kBuildPart = sizeof(CMidiPart);

int32_t holdHeight(int32_t v, int32_t least, int32_t most) { return v < least ? least : (v > most ? most : v); }

// Ranges of the song's floats: what the editors set lies far inside; what
// lies outside would only reach a cast or a sample count unbounded.
constexpr float kMaxLevel = 16.0f;       // send levels, applied squared
// The song position is held as a double but counted in int32 ticks
// wherever it becomes one: the largest float below 2^31.
constexpr float kMaxSongTicks = 2147483520.0f;

struct CSongReader {
    CSongReader(CSequencer* q, CProject* p, CStream* st) : seq(q), project(p), s(st) {}
    CSequencer* seq;
    CProject* project;
    CStream* s;
    CProgram* program = nullptr;
    CLane* lane = nullptr;
    CPart* part = nullptr;
    CTrack* track = nullptr;
    CDrumPad* pad = nullptr;
    CComp* insert = nullptr;
    CControllerLane* controller = nullptr;
    bool takeOldAudio = true;
    CZoneIndex zones;
    std::vector<int32_t> parents;  // per track, its stored folder index

    void readTrack(int end);
    void readPart(int end);
    void readPad(int end);
    void readPadInsert(int start, int end);
    void readControllerLane(int end);
    bool block(const CStr& name, int start, int end);
    bool handle(const CStr& name, int start, int end);
};

// Every known block ends at its declared end, except the two that carry
// less than they declare (handle leaves them where their fields end).
bool CSongReader::block(const CStr& name, int start, int end) {
    if (!handle(name, start, end)) return false;
    if (!(name == "tempo") && !(name == "pattern")) s->seek(end, 0);
    return true;
}

void CSongReader::readTrack(int end) {
    track = nullptr;
    pad = nullptr;
    insert = nullptr;
    controller = nullptr;
    if (!hasBytes(s, end, 8)) return;
    const int32_t type = s->readInt();
    const int32_t state = s->readInt();
    CStr name;
    if (!readStringIn(s, end, &name) || !hasBytes(s, end, 16 + 4 + 12) || !takeReadBudget(kBuildTrack)) return;
    CTrack* t = new CTrack(project, seq);
    t->trackType = type;
    t->flags = state;
    t->setName(name);
    t->rowHeight = holdHeight(s->readInt(), kSongMinRowHeight, kSongMaxViewHeight);
    t->noteViewHeight = holdHeight(s->readInt(), kSongMinOpenHeight, kSongMaxViewHeight);
    // -1: not yet scrolled (the song view centres key 60).
    t->noteViewScroll = holdHeight(s->readInt(), -1, 128 * kSongMaxKeyRowHeight);
    parents.push_back(s->readInt());
    t->laneOverlay = s->readByte();
    t->midiChannel = static_cast<int8_t>(s->readByte() & 0xFF);
    t->monitor = static_cast<uint8_t>(s->readByte());
    const int rc = s->readByte();
    t->recordChannels = rc == 1 || rc == 2 ? rc : 2;
    const int32_t rowH = s->readInt();
    t->noteRowHeight = rowH <= 0 ? 8 : holdHeight(rowH, 2, kSongMaxKeyRowHeight);
    t->createTrackPins();
    seq->tracks.add(t);
    seq->adoptPins(t);
    track = t;
}

void CSongReader::readPart(int end) {
    part = nullptr;
    CPartHeader h;
    if (!readPartHeader(s, end, &h)) return;
    const int inLane = h.inLane;
    const int32_t source = h.source;
    // A part for the current lane needs one.
    if ((inLane && !lane) || !takeReadBudget(kBuildPart)) return;
    CPart* p = newPartOfType(h.type);
    // A lane plays its events as the kind its track plays: a part of
    // another kind would be read as the wrong events. Dropped.
    if (inLane && !lane->acceptsPart(p)) {
        delete p;
        return;
    }
    // Pooled parts are sources, never aliases themselves.
    if (inLane && source >= 0 && source < seq->partPool.count) {
        CPart* src = static_cast<CPart*>(seq->partPool.getAt(source));
        // A source is never itself an alias, and an alias plays its
        // source's events as its own kind: only a source of that kind.
        if (src && !src->isAlias() && src->type == p->type) p->aliasSource = src;
    }
    p->start = h.start;
    p->offset = h.offset;
    p->length = h.length;
    p->flags = h.flags;
    p->setName(h.name);
    if (inLane) lane->parts.add(p);
    else seq->partPool.add(p);
    part = p;
}

void CSongReader::readPad(int end) {
    pad = nullptr;
    insert = nullptr;
    if (!track || !track->drumLayer || track->drumLayer->sounds.count >= kSongMaxPads) return;
    pad = readPadBlock(s, end, track, zones, project);
    if (pad) track->drumLayer->addSound(pad);
}

void CSongReader::readPadInsert(int start, int end) {
    insert = nullptr;
    if (!pad || !pad->channel || !hasBytes(s, end, 3 + 8)) return;
    s->readByte();
    const int type = s->readByte();
    const int place = s->readByte();
    const int32_t x = s->readInt();
    const int32_t y = s->readInt();
    CStr name;
    if (!readStringIn(s, end, &name) || !hasBytes(s, end, 16)) return;
    const int32_t power = s->readInt();
    const int32_t flags = s->readInt();
    s->readInt();
    s->readInt();
    // A sequencer as a pad's insert would nest a whole song, and so on
    // without end.
    if (type == compSequencer || !takeComponentReadBudget(type)) return;
    CComp* c = createComponent(project, type);
    if (!c) return;
    c->place = place;
    c->boxX = x;
    c->boxY = y;
    c->setName(name);
    c->power = power;
    c->flags = flags & ~compProcessing;
    c->hostChannel = pad->channel;
    pad->channel->inserts.add(c);
    c->load(s, end);
    insert = c;
}

void CSongReader::readControllerLane(int end) {
    controller = nullptr;
    if (!track) return;
    CStr name;
    if (!readStringIn(s, end, &name) || !hasBytes(s, end, 2 + 12) || !takeReadBudget(sizeof(CControllerLane))) return;
    CControllerLane* l = new CControllerLane;
    l->setName(name);
    l->flags = s->readByte();
    l->shown = s->readByte();
    l->height = holdHeight(s->readInt(), kSongMinLaneHeight, kSongMaxViewHeight);
    l->laneKind = s->readInt();
    l->number = s->readInt();
    if (l->laneKind == -102 && hasBytes(s, end, 1 + 4 + 32)) {
        l->outputKind = s->readByte();
        const int32_t list = s->readInt();
        l->automationList = list >= 0 && list < kAutomationLists ? list : 0;
        s->read(l->savedTarget, 32);
    }
    track->controllerLanes.add(l);
    controller = l;
}

bool CSongReader::handle(const CStr& name, int start, int end) {
    auto word = [this, end](int32_t* v) {
        if (!hasBytes(s, end, 4)) return false;
        *v = s->readInt();
        return true;
    };
    int32_t v = 0;
    if (name == "tracks-width" || name == "mixer-panel" || name == "patterns-width" || name == "ed-noteh") {
        if (word(&v) && project)
            namedValueFor(&project->options, name == "ed-noteh" ? CStr("editor-noteh") : name)->value = v;
    } else if (name == "options") {
        if (hasBytes(s, end, 32)) {
            s->read(seq->options, 32);
            if (seq->options[kOptNumerator] == 0) seq->options[kOptNumerator] = 4;
            if (seq->options[kOptDenominator] == 0) seq->options[kOptDenominator] = 4;
        }
    } else if (name == "sync") {
        if (word(&v)) seq->externalSyncMode = static_cast<uint8_t>(v);
    } else if (name == "mxv") {
        if (word(&v)) seq->mixerView = v;
    } else if (name == "snap") {
        if (hasBytes(s, end, 8)) {
            seq->grid->snapOn = static_cast<uint8_t>(s->readByte());
            seq->grid->triplet = static_cast<uint8_t>(s->readByte());
            seq->grid->dotted = static_cast<uint8_t>(s->readByte());
            seq->grid->relativeSnap = static_cast<uint8_t>(s->readByte());
            seq->grid->setIndex(s->readInt());
        }
    } else if (name == "smp") {
        CSampleZone* z = takeReadBudget(sizeof(CSampleZone)) ? readSampleBlock(s, end) : nullptr;
        zones.add(z);  // the number stays taken even when the block was damaged
        if (z) {
            z->buildPeaks();
            seq->samplePool.add(z);
        }
    } else if (name == "track") {
        readTrack(end);
    } else if (name == "trackPos") {
        // older files: one byte, dropped
    } else if (name == "trackCol") {
        if (track && word(&v)) track->colour = v;
    } else if (name == "trackOutCh") {
        if (track && word(&v)) track->setOutputChannel(v);
    } else if (name == "trackInSens") {
        if (track && word(&v)) track->sensitivity = v;
    } else if (name == "tracked") {
        if (track && hasBytes(s, end, 32)) readEditorRect(s, track->editorRect);
    } else if (name == "trackGroove") {
        if (track && hasBytes(s, end, 28)) {
            CGroove& g = track->groove;
            g.spare[0] = s->readInt();
            g.spare[1] = s->readInt();
            s->readInt();
            s->readInt();
            g.amount = readFloatIn(s, -4.0f, 4.0f, 0.0f);
            g.stepLength = s->readInt();
            int32_t n = s->readInt();
            // The model holds 128 steps; more are dropped.
            if (n < 0) n = 0;
            if (n > kGrooveSteps) n = kGrooveSteps;
            int k = 0;
            for (; k < n && hasBytes(s, end, 4); ++k) g.offsets[k] = readFloatIn(s, -1.0f, 1.0f, 0.0f);
            g.steps = k;
        }
    } else if (name == "drumprogid") {
        CStr kit;
        if (track && track->drumKit && readStringIn(s, end, &kit)) track->drumKit->setName(kit);
    } else if (name == "sound") {
        readPad(end);
    } else if (name == "soundmod") {
        if (pad) pad->readModBlock(s);
    } else if (name == "soStyle") {
        if (pad && word(&v)) pad->padInts[0] = v;
    } else if (name == "soParam") {
        if (pad && word(&v)) pad->padInts[1] = v;
    } else if (name == "soSends") {
        if (pad && pad->channel && word(&v)) {
            for (int k = 0; k < v && hasBytes(s, end, 4); ++k) {
                const float level = readFloatIn(s, 0.0f, kMaxLevel, 0.0f);
                if (k < kSendCount) pad->channel->sends[k]->level = level;
            }
        }
    } else if (name == "soEq2") {
        if (pad) readEqBands(s, end, pad->channel);
    } else if (name == "soInsert2") {
        readPadInsert(start, end);
    } else if (name == "soInsertAin") {
        if (insert && word(&v) && takeReadBudget(kBuildAudioPin))
            insert->addAudioInput()->channels = v == 1 ? 1 : 2;
    } else if (name == "soInsertAout") {
        if (insert && word(&v) && takeReadBudget(kBuildChannel))
            insert->addOutputChannel()->channels = v == 1 ? 1 : 2;
    } else if (name == "soInsert2wet") {
        if (insert && hasBytes(s, end, 4)) insert->wet = readFloatIn(s, 0.0f, 1.0f, insert->wet);
    } else if (name == "sub") {
        readControllerLane(end);
    } else if (name == "subex") {
        if (controller && hasBytes(s, end, 1)) controller->muted = static_cast<uint8_t>(s->readByte());
    } else if (name == "arp") {
        if (track) loadIsolated(s, start, end, track->arpeggiator);
    } else if (name == "arped") {
        if (track && track->arpeggiator && hasBytes(s, end, 32)) readEditorRect(s, track->arpeggiator->editorRect);
    } else if (name == "chords") {
        if (track) loadIsolated(s, start, end, track->chord);
    } else if (name == "chorded") {
        if (track && track->chord && hasBytes(s, end, 32)) readEditorRect(s, track->chord->editorRect);
    } else if (name == "trackmc") {
        if (track && word(&v) && v >= 0 && takeReadBudget(kBuildMidiCable)) {
            CMidiCable* c = new CMidiCable;
            c->kind = kindCable;
            c->type = cableTypeMidi;
            c->reserved = v;
            track->midiCables.add(c);
        }
    } else if (name == "progi") {
        if (word(&v)) seq->currentProgramIndex = v;
    } else if (name == "prog") {
        program = nullptr;
        lane = nullptr;
        // Bounded by the read's budget alone: the program limits no count of programs.
        if (!hasBytes(s, end, 13) || !takeReadBudget(sizeof(CProgram)))
            return true;
        CProgram* p = new CProgram(seq);
        p->setName(makeUniqueName(CStr("Mix "), seq, 1));
        p->position = readFloatIn(s, 0.0f, kMaxSongTicks, 0.0f);
        p->loopOn = static_cast<uint8_t>(s->readByte());
        p->loopStart = s->readInt();
        p->loopEnd = s->readInt();
        CStr pn;
        if (readStringIn(s, end, &pn)) p->setName(pn);
        seq->programs.add(p);
        program = p;
    } else if (name == "ptrack") {
        lane = nullptr;
        if (!program || !hasBytes(s, end, 1)) return true;
        CTrack* t = seq->trackAt(program->lanes.count);
        if (program->lanes.count >= seq->tracks.count || !t || !takeLaneBudget(t)) return true;
        CLane* l = new CLane(program, t);
        l->flags = s->readByte() & (kLaneMuted | kLaneSoloed);
        program->lanes.add(l);
        lane = l;
    } else if (name == "freeze") {
        if (!lane || !hasBytes(s, end, 8)) return true;
        const int32_t comp = s->readInt();
        const int32_t channel = s->readInt();
        CStr path;
        if (!readStringIn(s, end, &path)) return true;
        CFreezeEntry* f = new CFreezeEntry(nullptr, nullptr, nullptr, lane);
        f->storedComp = comp;
        f->storedChannel = channel;
        f->text = path;
        lane->freezeEntries.add(f);
    } else if (name == "part") {
        readPart(end);
    } else if (name == "partCol") {
        if (part && word(&v)) part->colour = v;
    } else if (name == "multiclip") {
        if (part && part->type == kPartAudio && hasBytes(s, end, 1))
            static_cast<CAudioPart*>(part)->multiclip = s->readByte() == 1 ? 1 : 0;
    } else if (name == "achs") {
        if (part && part->type == kPartAudio && word(&v)) static_cast<CAudioPart*>(part)->channels = v;
    } else if (name == "mevents" || name == "aevents2" || name == "devents" || name == "amevents") {
        if (name == "aevents2") takeOldAudio = false;
        readPartEvents(s, name, end, part, project ? &project->audioFiles : nullptr);
    } else if (name == "aevents") {
        if (!takeOldAudio) return false;
        readPartEvents(s, name, end, part, project ? &project->audioFiles : nullptr);
    } else if (name == "editored") {
        if (hasBytes(s, end, 32)) readEditorRect(s, seq->editorComp->editorRect);
    } else if (name == "edopt") {
        if (hasBytes(s, end, 32)) s->read(seq->editorComp->editorOptions, 32);
    } else if (name == "editorpp") {
        CProgram* cur = seq->currentProgram();
        if (cur && hasBytes(s, end, 8)) {
            const int32_t li = s->readInt();
            const int32_t pi = s->readInt();
            CLane* l = li >= 0 && li < cur->lanes.count ? static_cast<CLane*>(cur->lanes.getAt(li)) : nullptr;
            CPart* p = l && pi >= 0 && pi < l->parts.count ? static_cast<CPart*>(l->parts.getAt(pi)) : nullptr;
            if (l && p) seq->editorComp->setPart(l, p);
        }
    } else if (name == "marker") {
        CStr mn;
        if (!program || !readStringIn(s, end, &mn) || !hasBytes(s, end, 12)) return true;
        CMarkerPart* m = new CMarkerPart;
        m->setName(mn);
        m->options[0] = static_cast<uint8_t>(s->readByte());
        m->options[1] = static_cast<uint8_t>(s->readByte());
        s->readByte();
        s->readByte();
        m->start = s->readInt();
        m->length = s->readInt();
        program->markers.add(m);
    } else if (name == "amarker") {
        if (program && word(&v) && v >= 0 && v < program->markers.count && seq->options[kOptMarkerTrack])
            program->jumpToPart(static_cast<CMarkerPart*>(program->markers.getAt(v)), true);
    } else if (name == "timesig") {
        CStr tn;
        if (!program || !readStringIn(s, end, &tn) || !hasBytes(s, end, 24)) return true;
        const int32_t st = s->readInt();
        const int32_t len = s->readInt();
        const int32_t num = s->readInt();
        const int32_t den = s->readInt();
        // The float and the entry's last field are not restored.
        // A bar needs a numerator of 1..255 and a denominator that is a
        // power of two 1..32; any other change is dropped.
        if (num < 1 || num > 255 || !isValidDenominator(den)) return true;
        CTimeSigPart* t = new CTimeSigPart;
        t->setName(tn);
        t->start = st;
        t->length = len;
        t->numerator = num;
        t->denominator = den;
        int at = 0;
        while (at < program->timeSigs.count && static_cast<CPart*>(program->timeSigs.getAt(at))->start < st) ++at;
        program->timeSigs.insert(at, t);
    } else if (name == "tempo") {
        if (program && hasBytes(s, end, 24)) {
            CTempoPart* t = new CTempoPart;
            t->start = s->readInt();
            t->length = s->readInt();
            t->bpm = readFloatIn(s, kMinTempo, kMaxTempo, 120.0f);
            program->tempos.add(t);
        }
        s->seek(end - start >= 24 ? start + 24 : end, 0);  // declares 32, carries 24
        return true;
    } else if (name == "pattern") {
        if (program && hasBytes(s, end, 16)) {
            const int32_t mi = s->readInt();
            CMarkerPart* m =
                mi >= 0 && mi < program->markers.count ? static_cast<CMarkerPart*>(program->markers.getAt(mi)) : nullptr;
            program->patterns.add(new CPattern(m));
        }
        s->seek(end - start >= 16 ? start + 16 : end, 0);  // declares 32, carries 16
        return true;
    } else if (name == "apattern") {
        if (program && word(&v)) program->currentPattern = v;
    } else {
        return false;
    }
    s->seek(end, 0);
    return true;
}

}  // namespace

void CSequencer::load(CStream* s, int end) {
    CReadBudget budget(end - s->tell());
    CSongReader r(this, project, s);
    CBlockReader blocks(s, end);
    while (blocks.next()) {
        const int start = blocks.payloadStart;
        const int blockEnd = blocks.payloadEnd();
        // "tempo" and "pattern" carry less than they declare: the next
        // block starts after their fields, inside the declared size.
        if (!r.block(blocks.name, start, blockEnd)) blocks.skip();
    }
    for (int i = 0; i < tracks.count && i < static_cast<int>(r.parents.size()); ++i) {
        CTrack* t = trackAt(i);
        CTrack* parent = trackAt(r.parents[static_cast<size_t>(i)]);
        const int32_t pi = r.parents[static_cast<size_t>(i)];
        t->folder = pi >= 0 && pi < tracks.count && parent && parent != t && parent->trackType == kTrackFolder
                        ? parent
                        : nullptr;
    }
    // A damaged song may close a ring of folders: every walk up would hang.
    breakFolderCycles(this);
    for (CTrack* t : listItems<CTrack>(tracks))
        if (t->trackType == kTrackDrum) t->syncPadStrip();
    // The shared pins in the order the file's pin indexes count them.
    prepareSave();
    for (CProgram* p : listItems<CProgram>(programs)) {
        // Files keep tempo changes in the order they were written.
        p->tempoListChanged();
        for (CLane* l : listItems<CLane>(p->lanes)) {
            sortPartList(&l->parts);
            if (l->track && l->track->trackType == kTrackDrum) l->ensurePadVoices();
        }
    }
    refreshCurrentLanes();
    changeFlags.fetch_or(changeSeqRedraw);
    changeArg = 0;
}
