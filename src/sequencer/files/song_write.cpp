// GUI thread: the sequencer's payload writer (project files, copies).
#include <cstring>

#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/block_fields.h"
#include "engine/comp_blocks.h"
#include "engine/eq_band.h"
#include "engine/cable.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "framework/base/block_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/zone_index.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_constants.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

// The first match wins, whatever its kind. A null list and an unknown name both give null.
COption* findNamedValue(CList* options, const CStr& key) {
    if (!options) return nullptr;
    for (COption* o : listItems<COption>(*options))
        if (o->name == key) return o;
    return nullptr;
}

// Finds or creates, so the result is never null, but unlike the lookup above it needs a list to
// add to. The caller sets the value.
COption* namedValueFor(CList* options, const CStr& key) {
    COption* o = findNamedValue(options, key);
    if (!o) {
        o = new COption;
        o->name = key;
        options->add(o);
    }
    // Set on an entry that was found as well, so its kind always fits the integer the caller is
    // about to store.
    o->kind = 2;
    return o;
}

// Lists only the values that differ from their defaults: volume 0.5 with pan 0 and cutoff 1 gives
// the single entry {0, 0.5} and returns 1. The caller must provide room for three.
int collectDrumEventParams(CDrumParam* out, const CDrumEvent* e) {
    static const float one = 1.0f;
    int n = 0;
    if (std::memcmp(&e->vol, &one, 4) != 0) out[n++] = {0, e->vol};
    if (e->pan != 0.0f) out[n++] = {1, e->pan};
    if (std::memcmp(&e->cutoff, &one, 4) != 0) out[n++] = {2, e->cutoff};
    return n;
}

namespace {

// Only looks, so that saving adds no entries to the project's options; without a project or an
// entry the default is what gets written.
int optionValue(CProject* project, const char* key, int def) {
    COption* o = project ? findNamedValue(&project->options, CStr(key)) : nullptr;
    return o ? o->value : def;
}

// Where the target of a parameter lane sits in the project, as the 32-byte
// record the reader relinks: kind, index and the places of its owners.
void buildTargetRecord(CProject* project, CControllerLane* lane, uint8_t* r) {
    // Clearing first means that a lane without a target stores kind 0, which relinkAfterLoad
    // passes over, and that bytes a kind does not use are always zero.
    std::memset(r, 0, 32);
    // A lane's target may be a channel or a send as well as a component.
    CBase* target = reinterpret_cast<CBase*>(lane->target);
    if (!project || !target) return;
    auto put = [r](int at, int32_t v) { std::memcpy(r + at, &v, 4); };
    // The index is -1 where the place has no list. On reading, ownerAt takes a place outside 1 to
    // 3 as the project root and ignores that index.
    auto placeAndIndex = [project](CComp* c, int* place, int* index) {
        *place = project->placeOf(c);
        CList* list = project->listByPlace(*place);
        *index = list ? list->indexOf(c) : -1;
    };
    // The kind has to be tested before any cast down, because the lane's field declares a
    // component whatever it points at.
    if (target->kind == kindAudioPin) {  // an output channel
        CChannel* ch = static_cast<CChannel*>(target);
        int place, index;
        placeAndIndex(ch->owner, &place, &index);
        // A channel has one owner level fewer than an insert or a send, so its owner's place and
        // index sit at 8 and 12 instead of 16 and 20. resolveTarget depends on these offsets.
        r[0] = 6;
        put(4, ch->owner->outputChannels.indexOf(ch));
        r[8] = static_cast<uint8_t>(place);
        put(12, index);
        return;
    }
    if (target->kind == kindSend) {
        CSend* send = static_cast<CSend*>(target);
        CChannel* ch = send->channel;
        int place, index, slot = 0;
        for (int k = 0; k < kSendCount; ++k)
            if (ch->sends[k] == send) slot = k;
        placeAndIndex(ch->owner, &place, &index);
        r[0] = 7;
        put(4, slot);
        put(12, ch->owner->outputChannels.indexOf(ch));
        r[16] = static_cast<uint8_t>(place);
        put(20, index);
        return;
    }
    CComp* comp = static_cast<CComp*>(target);
    // Has to come before the plain case, since an insert is found through its host channel. The
    // second insert on the first output of child 3 stores 4 at 0, 1 at 4, 0 at 12, the place at 16
    // and 3 at 20.
    if (comp->hostChannel && comp->hostChannel->owner) {  // an insert
        CChannel* ch = comp->hostChannel;
        int place, index;
        placeAndIndex(ch->owner, &place, &index);
        r[0] = 4;
        put(4, ch->inserts.indexOf(comp));
        put(12, ch->owner->outputChannels.indexOf(ch));
        r[16] = static_cast<uint8_t>(place);
        put(20, index);
        return;
    }
    // For a plain component the place doubles as the record's kind: resolveTarget reads 1 as a
    // child and 3 as a bus.
    int place, index;
    placeAndIndex(comp, &place, &index);
    r[0] = static_cast<uint8_t>(place);
    put(4, index);
}

void writeControllerLane(CStream* s, CProject* project, CControllerLane* l) {
    const int start = beginBlock(s, CStr("sub"));
    s->writeString(l->name);
    s->writeByte(l->flags & 0xFF);
    s->writeByte(l->shown ? 1 : 0);
    s->writeInt(l->height);
    s->writeInt(l->laneKind);
    s->writeInt(l->number);
    // These 37 bytes (1 + 4 + 32) exist for this kind alone, and the reader asks for exactly as
    // many before it takes them.
    if (l->laneKind == -102) {
        s->writeByte(l->outputKind & 0xFF);
        s->writeInt(l->automationList);
        // The record is rebuilt at every save because indexes shift when components are added,
        // moved or removed. It is built in the lane itself, so saving overwrites what was loaded;
        // other outputs get a cleared record instead of a stale one.
        if (l->outputKind == kLaneOutputParam) buildTargetRecord(project, l, l->savedTarget);
        else std::memset(l->savedTarget, 0, sizeof l->savedTarget);
        s->write(l->savedTarget, 32);
    }
    s->endBlock(start);
    // Must come right after its "sub" block: the reader applies it to the controller lane it read
    // last. Only the first of the 8 bytes is used there.
    s->writeBlockHeader(CStr("subex"), 8);
    s->writeByte(l->muted);
    s->writeByte(0);
    s->writeByte(0);
    s->writeByte(0);
    s->writeInt(0);
}

void writePads(CStream* s, CProject* project, CTrack* t, const CZoneIndex& pool) {
    CStr kitName = t->drumKit ? t->drumKit->getName() : CStr();
    // The 4 is the string's length field: a kit name of 3 characters makes a block of 7 bytes.
    s->writeBlockHeader(CStr("drumprogid"), 4 + kitName.length());
    s->writeString(kitName);
    if (!t->drumLayer) return;
    // Levels are stored only for buses that exist, up to the number of sends a channel has. With 2
    // buses "soSends" is 12 bytes: the count and two floats.
    const int buses = project ? (project->buses.count < kSendCount ? project->buses.count : kSendCount) : 0;
    for (CSound* sound : listItems<CSound>(t->drumLayer->sounds)) {
        sound->writeBlock(s, pool);
        // A sound that is no drum pad still gets both integer blocks, with zeros, but has no
        // channel to write inserts, sends or bands from.
        CDrumPad* pad = dynamic_cast<CDrumPad*>(sound);
        writeIntBlock(s, "soStyle", pad ? pad->padInts[0] : 0);
        writeIntBlock(s, "soParam", pad ? pad->padInts[1] : 0);
        if (!pad || !pad->channel) continue;
        CChannel* ch = pad->channel;
        // The blocks after each insert belong to it by position alone: the reader applies them to
        // the last insert it made. There is no count of pins; each "soInsertAin" or "soInsertAout"
        // block adds one.
        for (CComp* ins : listItems<CComp>(ch->inserts)) {
            writeCompBlock(s, ins, placeInsert, CStr("soInsert2"));
            for (CAudioInPin* p : listItems<CAudioInPin>(ins->audioInputs)) writeIntBlock(s, "soInsertAin", p->channels);
            for (CChannel* c : listItems<CChannel>(ins->outputChannels)) writeIntBlock(s, "soInsertAout", c->channels);
            s->writeBlockHeader(CStr("soInsert2wet"), 4);
            s->writeFloat(ins->wet);
        }
        s->writeBlockHeader(CStr("soSends"), 4 + 4 * buses);
        s->writeInt(buses);
        for (int k = 0; k < buses; ++k) s->writeFloat(ch->sends[k]->level);
        s->writeBlockHeader(CStr("soEq2"), 72);
        writeEqBands(s, ch);
    }
}

void writeTrack(CStream* s, CSequencer* seq, CTrack* t, const CZoneIndex& pool) {
    CProject* project = seq->project;
    CStr name = t->getName();
    // 44 is 8 for type and flags, 4 for the name's length, 16 for four integers, 4 single bytes
    // and 12 at the end; the name "Bass" makes 48. A new field has to be added to this sum.
    s->writeBlockHeader(CStr("track"), 44 + name.length());
    s->writeInt(t->trackType);
    s->writeInt(t->flags);
    s->writeString(name);
    s->writeInt(t->rowHeight);
    s->writeInt(t->noteViewHeight);
    s->writeInt(t->noteViewScroll);
    // The folder may stand later in the list than its content, so the reader only collects these
    // indexes and links them once every track is read.
    s->writeInt(t->folder ? seq->tracks.indexOf(t->folder) : -1);
    s->writeByte(t->laneOverlay & 0xFF);
    s->writeByte(t->midiChannel & 0xFF);
    s->writeByte(t->monitor);
    s->writeByte(t->recordChannels);
    s->writeInt(t->noteRowHeight);
    // Fills the declared size: readTrack asks for 12 bytes from the row height on and uses the
    // first 4.
    s->writeInt(0);
    s->writeInt(0);
    writeIntBlock(s, "trackCol", t->colour);
    writeIntBlock(s, "trackOutCh", t->outputChannel());
    writeIntBlock(s, "trackInSens", t->sensitivity);
    writeEditorRect(s, "tracked", t->editorRect);
    // The clamped count sets the block's size, the stored count and the loop alike, so the three
    // can't disagree and no offset past the array is read. 16 steps give 28 + 64 = 92 bytes.
    int steps = t->groove.steps;
    if (steps < 0) steps = 0;
    if (steps > kGrooveSteps) steps = kGrooveSteps;
    s->writeBlockHeader(CStr("trackGroove"), 28 + 4 * steps);
    s->writeInt(t->groove.spare[0]);
    s->writeInt(t->groove.spare[1]);
    s->writeInt(0);
    s->writeInt(0);
    s->writeFloat(t->groove.amount);
    s->writeInt(t->groove.stepLength);
    s->writeInt(steps);
    for (int i = 0; i < steps; ++i) s->writeFloat(t->groove.offsets[i]);
    if (t->trackType == kTrackDrum) writePads(s, project, t, pool);
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) writeControllerLane(s, project, l);
    if (t->arpeggiator) {
        int start = beginBlock(s, CStr("arp"));
        t->arpeggiator->save(s);
        s->endBlock(start);
        writeEditorRect(s, "arped", t->arpeggiator->editorRect);
    }
    if (t->chord) {
        int start = beginBlock(s, CStr("chords"));
        t->chord->save(s);
        s->endBlock(start);
        writeEditorRect(s, "chorded", t->chord->editorRect);
    }
    if (t->trackType == kTrackAudio || t->trackType == kTrackDrum)
        for (CMidiCable* c : listItems<CMidiCable>(t->midiCables)) {
            // A cable whose source is no track of this song has no index to store and is left out.
            // The others are linked again by relinkAfterLoad.
            const int index = seq->tracks.indexOf(c->source);
            if (index >= 0) writeIntBlock(s, "trackmc", index);
        }
}

void writeMidiEvents(CStream* s, CPart* part) {
    // The count goes in front of the events, so the list is walked twice and must not change in
    // between.
    int n = 0;
    for (CEventNode* e = part->mainList().head(); e; e = e->next) ++n;
    const int start = beginBlock(s, CStr("mevents"));
    s->writeInt(n);
    for (CEventNode* node = part->mainList().head(); node; node = node->next) {
        CMidiEvent* e = static_cast<CMidiEvent*>(node);
        s->writeInt(e->delta);
        s->writeByte(e->flags);
        s->writeInt(static_cast<int32_t>(e->message));
        // Only a note-on with a velocity above 0 has a length, as velocity 0 means note-off in
        // MIDI. Message 0x00643C90 (key 60, velocity 100) takes 13 bytes, 0x00003C90 takes 9. A
        // reader must make the same test to find the next event.
        if ((e->message & 0xF0) == 0x90 && ((e->message >> 16) & 0x7F) > 0) s->writeInt(e->length);
    }
    s->endBlock(start);
}

void writeAudioEvents(CStream* s, CAudioPart* part, CList* table) {
    int n = 0;
    for (CEventNode* e = part->mainList().head(); e; e = e->next) ++n;
    s->writeBlockHeader(CStr("achs"), 4);
    s->writeInt(part->channels);
    int start = beginBlock(s, CStr("aevents2"));
    s->writeInt(n);
    for (CEventNode* node = part->mainList().head(); node; node = node->next) {
        CAudioEvent* e = static_cast<CAudioEvent*>(node);
        s->writeInt(e->delta);
        s->writeInt(e->flags);
        // Samples are stored as positions in the project's file table; -1 stands for no sample, no
        // table or a file that is not in it.
        s->writeInt(table && e->sample ? table->indexOf(e->sample) : -1);
        s->writeInt(e->spareInt);
        s->writeFloat(e->gain);
        s->writeFloat(e->spare);
        s->writeByte(e->stretchMode);
        s->writeByte(e->direction);
        s->writeByte(0);
        s->writeByte(0);
        s->writeInt(e->regionStart);
        s->writeInt(e->regionEnd);
        s->writeInt(e->length);
        s->writeInt(e->semitones);
        s->writeFloat(e->fine);
        s->writeFloat(e->fadeIn);
        s->writeFloat(e->fadeInCurve);
        s->writeFloat(e->fadeOut);
        s->writeFloat(e->fadeOutCurve);
        // Zeros that complete the fixed 80 bytes of an event: two events make a payload of 4 + 160
        // bytes.
        for (int i = 0; i < 4; ++i) s->writeInt(0);
    }
    s->endBlock(start);
    // The older layout again, for older readers.
    start = beginBlock(s, CStr("aevents"));
    // This block has to follow "aevents2": having seen that one, our reader refuses "aevents", and
    // in the reverse order it would take the same events twice.
    s->writeInt(n);
    for (CEventNode* node = part->mainList().head(); node; node = node->next) {
        CAudioEvent* e = static_cast<CAudioEvent*>(node);
        s->writeInt(e->delta);
        // One byte here, so only the low 8 flag bits fit. The fades have no place in this layout,
        // and spareInt moves to the end of the 51 bytes.
        s->writeByte(e->flags);
        s->writeInt(table && e->sample ? table->indexOf(e->sample) : -1);
        s->writeFloat(e->gain);
        s->writeFloat(e->spare);
        s->writeByte(e->stretchMode);
        s->writeByte(e->direction);
        s->writeInt(e->regionStart);
        s->writeInt(e->regionEnd);
        s->writeInt(e->length);
        s->writeInt(e->semitones);
        s->writeFloat(e->fine);
        s->writeInt(0);
        s->writeInt(0);
        s->writeInt(e->spareInt);
    }
    s->endBlock(start);
}

void writeDrumEvents(CStream* s, CPart* part) {
    int n = 0;
    for (CEventNode* e = part->mainList().head(); e; e = e->next) ++n;
    const int start = beginBlock(s, CStr("devents"));
    s->writeInt(n);
    for (CEventNode* node = part->mainList().head(); node; node = node->next) {
        CDrumEvent* e = static_cast<CDrumEvent*>(node);
        s->writeInt(e->delta);
        // The row has a single byte, so only its low 8 bits are stored.
        s->writeByte(e->row & 0xFF);
        s->writeByte(e->flags);
        s->writeInt(e->length);
        CDrumParam params[3];
        const int k = collectDrumEventParams(params, e);
        // The number of values makes the event's size vary: 11 bytes when all are at their
        // defaults, 5 more for each one that is not, 26 at most.
        s->writeByte(k);
        for (int i = 0; i < k; ++i) {
            s->writeByte(params[i].id);
            s->writeFloat(params[i].value);
        }
    }
    s->endBlock(start);
}

void writeLaneEvents(CStream* s, CPart* part) {
    for (int j = 0; j < kAutomationLists; ++j) {
        CEventNode* head = part->laneList(j).head();
        // Empty lists write nothing, so each block carries its list's number: events in lists 3
        // and 7 alone give two blocks.
        if (!head) continue;
        int n = 0;
        for (CEventNode* e = head; e; e = e->next) ++n;
        const int start = beginBlock(s, CStr("amevents"));
        s->writeInt(j);
        s->writeInt(n);
        for (CEventNode* node = head; node; node = node->next) {
            CLaneEvent* e = static_cast<CLaneEvent*>(node);
            s->writeInt(e->delta);
            s->writeByte(e->flags);
            s->writeFloat(e->value);
            s->writeFloat(e->shape);
            s->writeByte(e->mode);
        }
        s->endBlock(start);
    }
}

void writeProgramBlocks(CStream* s, CSequencer* seq, CProgram* p) {
    CStr name = p->getName();
    // 17 is 4 for the position, 1 for the loop switch, 8 for the loop's ends and 4 for the name's
    // length.
    s->writeBlockHeader(CStr("prog"), 17 + name.length());
    // Narrowed to a float, which holds every whole tick only up to 16777216: 16777217 comes back
    // as 16777216.
    s->writeFloat(static_cast<float>(p->position));
    s->writeByte(p->loopOn);
    s->writeInt(p->loopStart);
    s->writeInt(p->loopEnd);
    s->writeString(name);
    CList* table = seq->project ? &seq->project->audioFiles : nullptr;
    // A lane stores no track index. The reader pairs the first "ptrack" with the first track and
    // so on, so lanes must be written in track order and none may be left out.
    for (CLane* lane : listItems<CLane>(p->lanes)) {
        s->writeBlockHeader(CStr("ptrack"), 1);
        // The seek and stop bits are masked out of the file; when reading, only the muted and
        // soloed bits are taken.
        s->writeByte(lane->readFlags() & 0xFF & ~(kLaneSeek | kLaneStop));
        for (CFreezeEntry* f : listItems<CFreezeEntry>(lane->freezeEntries)) {
            const int start = beginBlock(s, CStr("freeze"));
            const int ty = lane->track ? lane->track->trackType : 0;
            if (ty == kTrackInstrument) {
                const int ci = seq->project ? seq->project->children.indexOf(f->frozen) : -1;
                // An entry that could not be linked, or a song without a project, keeps the index
                // it was loaded with instead of losing it to -1.
                s->writeInt(ci >= 0 ? ci : f->storedComp);
                const int chi = f->frozen ? f->frozen->outputChannels.indexOf(f->channel) : -1;
                s->writeInt(chi >= 0 ? chi : f->storedChannel);
            } else {
                // -1 tells relinkAfterLoad to use the lane's own track and its first output
                // channel; the 0 is not looked at then.
                s->writeInt(-1);
                s->writeInt(0);
            }
            CAudioFile* file = f->clip ? f->clip->sample : nullptr;
            if (file) file->keepFile = 1;
            // Without an open file the loaded text goes back out. Of the whole path only the file
            // name counts on loading, because the file is looked for in the project's audio
            // folder.
            s->writeString(file ? file->path : f->text);
            s->endBlock(start);
        }
        // An alias stores its source's position in partPool. The reader looks it up at once, which
        // works because save writes the pool before any program.
        for (CPart* part : listItems<CPart>(lane->parts))
            seq->writePart(s, part, 1, part->aliasSource ? seq->partPool.indexOf(part->aliasSource) : -1, table);
    }
    // Markers come before "amarker" and "pattern", which name them by index: the reader checks
    // such an index against the markers it has so far.
    for (CMarkerPart* m : listItems<CMarkerPart>(p->markers)) {
        CStr mn = m->getName();
        s->writeBlockHeader(CStr("marker"), 36 + mn.length());
        s->writeString(mn);
        s->writeByte(m->options[0]);
        s->writeByte(m->options[1]);
        s->writeByte(0);
        s->writeByte(0);
        s->writeInt(m->start);
        s->writeInt(m->length);
        // Fixed values that fill the declared 36 bytes plus name; our reader stops after the
        // length.
        s->writeShort(4);
        s->writeShort(4);
        s->writeFloat(120.0f);
        for (int i = 0; i < 3; ++i) s->writeInt(0);
    }
    // -1 when no marker is active; the reader ignores a negative index.
    writeIntBlock(s, "amarker", p->activeMarker ? p->markers.indexOf(p->activeMarker) : -1);
    for (CTimeSigPart* t : listItems<CTimeSigPart>(p->timeSigs)) {
        CStr tn = t->getName();
        s->writeBlockHeader(CStr("timesig"), 36 + tn.length());
        s->writeString(tn);
        s->writeInt(t->start);
        s->writeInt(t->length);
        s->writeInt(t->numerator);
        s->writeInt(t->denominator);
        s->writeFloat(-1.0f);
        s->writeInt(t->spareInt);
        s->writeInt(0);
        s->writeInt(0);
    }
    // Declares 32 bytes and carries 24, as every reader expects.
    for (CTempoPart* t : listItems<CTempoPart>(p->tempos)) {
        // The reader goes on 24 bytes after the start, whatever the header says. Writing the full
        // 32 would leave it 8 bytes short of the next block's header.
        s->writeBlockHeader(CStr("tempo"), 32);
        s->writeInt(t->start);
        s->writeInt(t->length);
        s->writeFloat(t->bpm);
        for (int i = 0; i < 3; ++i) s->writeInt(0);
    }
    // Declares 32 and carries 16.
    for (CPattern* pat : listItems<CPattern>(p->patterns)) {
        s->writeBlockHeader(CStr("pattern"), 32);
        // A pattern without a marker stores -1 and is still written, so the patterns keep their
        // positions in the list.
        s->writeInt(pat->marker ? p->markers.indexOf(pat->marker) : -1);
        for (int i = 0; i < 3; ++i) s->writeInt(0);
    }
    writeIntBlock(s, "apattern", p->currentPattern);
}

}  // namespace

// Serves lane parts and pooled parts: inLane 1 puts the part in the lane read last, 0 in the pool.
// The blocks that follow describe the part just written, so nothing may come between them.
void CSequencer::writePart(CStream* s, CPart* part, int inLane, int32_t sourceIndex, CList* table) {
    CStr name = part->getName();
    // 27 is 3 single bytes, 20 for five integers and 4 for the name's length; the name "Verse"
    // makes 32.
    s->writeBlockHeader(CStr("part"), 27 + name.length());
    s->writeByte(kindPart);
    s->writeByte(part->type & 0xFF);
    s->writeByte(inLane);
    s->writeInt(sourceIndex);
    s->writeInt(part->start);
    s->writeInt(part->offset);
    s->writeInt(part->length);
    s->writeInt(part->flags);
    s->writeString(name);
    CAudioPart* audio = part->type == kPartAudio ? static_cast<CAudioPart*>(part) : nullptr;
    // An alias stores neither colour nor events: it plays those of its source, which are written
    // once with the pool.
    if (!part->isAlias()) {
        writeIntBlock(s, "partCol", part->colour);
        if (part->type == kPartMidi) writeMidiEvents(s, part);
        else if (audio) writeAudioEvents(s, audio, table);
        else if (part->type == kPartDrum) writeDrumEvents(s, part);
        writeLaneEvents(s, part);
    }
    // Outside the branch above, so an alias keeps a setting of its own. The block is written only
    // for 1; without it the part stays as it was constructed.
    if (audio && audio->multiclip == 1) {
        s->writeBlockHeader(CStr("multiclip"), 1);
        s->writeByte(1);
    }
}

// The order of the blocks is part of the format, because later ones refer to earlier ones by
// index: samples before the tracks whose pads use them, tracks before lanes, pooled parts before
// their aliases, and programs before the edited part.
void CSequencer::save(CStream* s) {
    writeIntBlock(s, "tracks-width", optionValue(project, kTracksWidthKey, 128));
    writeIntBlock(s, "mixer-panel", optionValue(project, kMixerPanelKey, 0));
    writeIntBlock(s, "patterns-width", optionValue(project, kPatternsWidthKey, 128));
    s->writeBlockHeader(CStr("options"), 32);
    s->write(options, 32);
    writeIntBlock(s, "sync", externalSyncMode);
    writeIntBlock(s, "mxv", mixerView);
    s->writeBlockHeader(CStr("snap"), 8);
    s->writeByte(grid->snapOn);
    s->writeByte(grid->triplet);
    s->writeByte(grid->dotted);
    s->writeByte(grid->relativeSnap);
    s->writeInt(grid->index());
    for (CAudioFile* f : listItems<CAudioFile>(samplePool)) writeSampleBlock(s, static_cast<CSampleZone*>(f));
    // Gives the pads their samples' numbers. The reader numbers "smp" blocks as they arrive, so
    // the pool must not change between the loop above and the tracks.
    const CZoneIndex pool(samplePool);
    for (CTrack* t : listItems<CTrack>(tracks)) writeTrack(s, this, t, pool);
    CList* table = project ? &project->audioFiles : nullptr;
    // Always without a source: pooled parts carry their own events, and the reader links nothing
    // but lane parts.
    for (CPart* part : listItems<CPart>(partPool)) writePart(s, part, 0, -1, table);
    writeIntBlock(s, "progi", currentProgramIndex);
    for (CProgram* p : listItems<CProgram>(programs)) writeProgramBlocks(s, this, p);
    writeEditorRect(s, "editored", editorComp->editorRect);
    s->writeBlockHeader(CStr("edopt"), 32);
    s->write(editorComp->editorOptions, 32);
    // The block's name is shorter than the option's key; the reader turns it back into
    // "editor-noteh".
    writeIntBlock(s, "ed-noteh", optionValue(project, "editor-noteh", 8));
    CProgram* current = currentProgram();
    // Written only while an editor is open on a part. The reader looks the pair of indexes up in
    // the current program, so this has to follow "progi" and all programs.
    if (editorComp->editedPart && editorComp->editor && current) {
        for (int li = 0; li < current->lanes.count; ++li) {
            CLane* lane = static_cast<CLane*>(current->lanes.getAt(li));
            // The part itself doesn't say which lane it is in, so each lane is asked. If no lane
            // of the current program holds it, no block is written and no part is set on loading.
            const int pi = lane->parts.indexOf(editorComp->editedPart);
            if (pi < 0) continue;
            s->writeBlockHeader(CStr("editorpp"), 8);
            s->writeInt(li);
            s->writeInt(pi);
            break;
        }
    }
}
