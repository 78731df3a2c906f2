// The bounded pieces the song reader shares with the preset and clip readers.
#include "sequencer/files/song_pieces.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio_file.h"
#include "engine/block_fields.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "engine/read_budget.h"
#include "framework/base/list.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/zone_index.h"
#include "sequencer/model/event_list.h"
#include "sequencer/model/events.h"
#include "sequencer/model/part.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// The bytes of a sample sound's block after its name, without zones.
constexpr int kSoundFixedBytes = 130;
constexpr int64_t kBuildPad = sizeof(CDrumPad) + kBuildChannel;

float clampf(float v, float lo, float hi, float def) {
    // This test comes first because NaN fails both comparisons below and would be returned as it
    // is. An infinity takes the default too, not the nearer bound.
    if (!std::isfinite(v)) return def;
    return v < lo ? lo : (v > hi ? hi : v);
}

// Ranges of the song's floats: what the editors set lies far inside; what
// lies outside would only reach a cast or a sample count unbounded.
constexpr float kMaxLaneValue = 1e4f;    // x 16383 for a pitch bend stays an int
constexpr float kMaxGain = 64.0f;        // linear, applied squared
constexpr float kMaxSemitones = 128.0f;  // fine tune
// 1e7 ms at 192 samples per ms is 1.92e9 samples, under the int32 limit of about 2.147e9.
constexpr float kMaxFadeMs = 1e7f;       // samples of a fade stay an int at 192 kHz

// The events of n records of at least minBytes each, bounded by the block.
int boundedCount(CStream* s, int end, int32_t n, int minBytes) {
    if (n <= 0) return 0;
    // The stored count is only a claim. With 140 bytes left and 14-byte records, a count of
    // 1000000 becomes 10. A stream already past end can give a negative result, and the callers'
    // loops then do not run.
    const int room = (end - s->tell()) / minBytes;
    return n < room ? n : room;
}

}  // namespace

// The records are built into a separate chain, which replaces the old one only once reading is
// done, so each early return leaves the part's events as they were. A count of zero still gets
// that far and empties the list. Events belong to the root part, so the chain is put there even
// when the block was read for another part of that root.
void readPartEvents(CStream* s, const CStr& name, int end, CPart* part, CList* table) {
    if (!part || !hasBytes(s, end, 4)) return;
    CPart* root = part->rootPart();
    if (name == "amevents") {
        const int32_t j = s->readInt();
        if (j < 0 || j >= kAutomationLists || !hasBytes(s, end, 4)) return;
        // A record is 14 bytes: delta 4, flags 1, value 4, shape 4, mode 1. The size is fixed, so
        // the bounded count is enough and the loop needs no test of its own.
        const int n = boundedCount(s, end, s->readInt(), 14);
        CEventNode* head = nullptr;
        CEventNode* last = nullptr;
        for (int i = 0; i < n; ++i) {
            CLaneEvent* e = newLaneEvent(nullptr, 0.0f);
            e->delta = s->readInt();
            e->flags = static_cast<uint8_t>(s->readByte());
            e->value = readFloatIn(s, -kMaxLaneValue, kMaxLaneValue, 0.0f);
            e->shape = readFloatIn(s, -1.0f, 1.0f, 0.0f);
            e->mode = s->readByte();
            (last ? last->next : head) = e;
            last = e;
        }
        freeEventChain(root->laneList(j).head());
        root->setFirstLaneEvent(static_cast<CLaneEvent*>(head), j);
        root->laneList(j).reindex();
        return;
    }
    const bool audio = name == "aevents2" || name == "aevents";
    if (audio && part->type != kPartAudio) return;
    if (name == "mevents" && part->type != kPartMidi) return;
    if (name == "devents" && part->type != kPartDrum) return;
    const int32_t count = s->readInt();
    // The smallest size of one record of each kind. The two audio kinds are fixed at 80 and 51
    // bytes. A MIDI event takes 9 plus 4 when a length follows, and a drum event 11 plus 5 for
    // each parameter. A field added to or dropped from a branch below must change its number here.
    const int minBytes = name == "mevents" ? 9 : name == "aevents2" ? 80 : name == "aevents" ? 51 : 11;
    const int n = boundedCount(s, end, count, minBytes);
    auto fileAt = [table](int32_t i) -> CAudioFile* {
        return table && i >= 0 && i < table->count ? static_cast<CAudioFile*>(table->getAt(i)) : nullptr;
    };
    CEventNode* head = nullptr;
    CEventNode* last = nullptr;
    // Room is tested again before each record, since the count was bounded by the smallest size
    // and longer records use the block up sooner.
    for (int i = 0; i < n && hasBytes(s, end, minBytes); ++i) {
        CEventNode* node = nullptr;
        if (name == "mevents") {
            CMidiEvent* e = newMidiEvent(nullptr);
            e->delta = s->readInt();
            e->flags = static_cast<uint8_t>(s->readByte());
            e->message = static_cast<uint32_t>(s->readInt());
            // Only a note-on with a velocity above 0 has a length stored after it. The status is
            // the low byte and the velocity starts at bit 16: 0x643C90 is a note-on with velocity
            // 100 and has one, 0x003C90 has velocity 0 and has none.
            if ((e->message & 0xF0) == 0x90 && ((e->message >> 16) & 0x7F) > 0) e->length = s->readInt();
            node = e;
        } else if (name == "aevents2") {
            CAudioEvent* e = newAudioEvent(nullptr);
            e->delta = s->readInt();
            e->flags = static_cast<uint8_t>(s->readInt());
            e->sample = fileAt(s->readInt());
            e->spareInt = s->readInt();
            e->gain = readFloatIn(s, 0.0f, kMaxGain, 1.0f);
            e->spare = readFloatIn(s, -kFileFloatBound, kFileFloatBound, 0.0f);
            e->stretchMode = s->readByte();
            e->direction = s->readByte();
            s->readByte();
            s->readByte();
            e->regionStart = s->readInt();
            e->regionEnd = s->readInt();
            e->length = s->readInt();
            e->semitones = s->readInt();
            e->fine = readFloatIn(s, -kMaxSemitones, kMaxSemitones, 0.0f);
            e->fadeIn = readFloatIn(s, 0.0f, kMaxFadeMs, 0.0f);
            e->fadeInCurve = readFloatIn(s, -1.0f, 1.0f, 0.0f);
            e->fadeOut = readFloatIn(s, 0.0f, kMaxFadeMs, 0.0f);
            e->fadeOutCurve = readFloatIn(s, -1.0f, 1.0f, 0.0f);
            // These values are not kept, but they must be read: they complete the 80 bytes, and
            // the next record starts right after them.
            for (int k = 0; k < 4; ++k) s->readInt();
            node = e;
        } else if (name == "aevents") {
            CAudioEvent* e = newAudioEvent(nullptr);
            e->delta = s->readInt();
            e->flags = static_cast<uint8_t>(s->readByte());
            e->sample = fileAt(s->readInt());
            e->gain = readFloatIn(s, 0.0f, kMaxGain, 1.0f);
            e->spare = readFloatIn(s, -kFileFloatBound, kFileFloatBound, 0.0f);
            e->stretchMode = s->readByte();
            e->direction = s->readByte();
            e->regionStart = s->readInt();
            e->regionEnd = s->readInt();
            e->length = s->readInt();
            e->semitones = s->readInt();
            e->fine = readFloatIn(s, -kMaxSemitones, kMaxSemitones, 0.0f);
            s->readInt();
            s->readInt();
            e->spareInt = s->readInt();
            node = e;
        } else {
            CDrumEvent* e = new CDrumEvent();
            // The defaults stand for whatever the record leaves out, since only the parameters
            // listed in it are set below.
            e->length = 240;
            e->vol = 1.0f;
            e->pan = 0.0f;
            e->cutoff = 1.0f;
            e->delta = s->readInt();
            e->row = s->readByte();
            e->flags = static_cast<uint8_t>(s->readByte());
            e->length = s->readInt();
            const int k = s->readByte();
            for (int j = 0; j < k && hasBytes(s, end, 5); ++j) {
                // The id and value are both read before the id is looked at, so an unknown id is
                // dropped and the next parameter still starts at the right byte.
                const int id = s->readByte();
                const float v = s->readFloat();
                if (id == 0) e->vol = clampf(v, 0.0f, 1.0f, 1.0f);
                else if (id == 1) e->pan = clampf(v, -1.0f, 1.0f, 0.0f);
                else if (id == 2) e->cutoff = clampf(v, 0.0f, 1.0f, 1.0f);
            }
            node = e;
        }
        (last ? last->next : head) = node;
        last = node;
    }
    // The old chain is freed before its head is replaced, as the list holds the only link to it
    // used here. The reindex comes last, when the new events are in place.
    freeEventChain(root->mainList().head());
    root->setFirstEvent(head);
    root->mainList().reindex();
}


CDrumPad* readPadBlock(CStream* s, int end, CTrack* track, const CZoneIndex& zones, CProject* project) {
    if (!track || !hasBytes(s, end, 1)) return nullptr;
    s->readByte();  // the kind: a pad is always a sample sound
    // The sound reader reads its fields without a bound: it gets the
    // block's bytes alone, and a block too short for them makes no pad.
    const int n = end - s->tell();
    // The 4 is the length field of the name. The size is tested first, so a block too short takes
    // nothing from the read budget.
    if (n < 4 + kSoundFixedBytes || !takeReadBudget(kBuildPad)) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (s->read(bytes.data(), n) != n) return nullptr;
    int32_t nameLength;
    std::memcpy(&nameLength, bytes.data(), 4);
    // The name may fill only what the fixed fields leave: 16 bytes when n is 150. Subtracting from
    // n avoids the overflow that adding to a huge stored length could cause.
    if (nameLength < 0 || nameLength > n - 4 - kSoundFixedBytes) return nullptr;
    CMemStream m;
    m.write(bytes.data(), n);
    m.seek(0, 0);
    const int block = project ? project->blockSize : 1024;
    const float rate = project ? project->sampleRate : 44100.0f;
    CDrumPad* p = new CDrumPad(track, block, rate);
    p->readBlock(&m, zones);
    if (p->spare == 0) {  // tuned before pads played an octave up
        p->coarse += 1.0f;
        // Marks the pad as shifted, so the test above does not hold for it a second time.
        p->spare = 1;
    }
    return p;
}

bool readPartHeader(CStream* s, int end, CPartHeader* h) {
    // Three bytes, five 32-bit fields and the length of the name. The name's own bytes are left to
    // readStringIn. If that fails, h already holds the numbers, so a caller must not use h after
    // false.
    if (!hasBytes(s, end, 3 + 20 + 4)) return false;
    s->readByte();
    h->type = s->readByte();
    h->inLane = s->readByte();
    h->source = s->readInt();
    h->start = s->readInt();
    h->offset = s->readInt();
    h->length = s->readInt();
    h->flags = s->readInt();
    return readStringIn(s, end, &h->name);
}

CPart* newPartOfType(int type) {
    return type == kPartMidi    ? static_cast<CPart*>(new CMidiPart)
           : type == kPartAudio ? static_cast<CPart*>(new CAudioPart)
           : type == kPartDrum  ? static_cast<CPart*>(new CDrumPart)
                                : new CPart;
}


void clearProgramList(CComp* c) {
    // The programs are deleted while the list still leads to them, and the list is cleared
    // afterwards so that it keeps no dangling pointers.
    for (CBase* p : listItems<CBase>(c->programs)) delete p;
    c->programs.clear();
}

void loadIsolated(CStream* s, int start, int end, CComp* comp) {
    const int n = end - start;
    if (n <= 0 || !comp) return;
    CMemStream m;
    if (!m.setCapacity(n)) return;
    s->seek(start, 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    if (s->read(bytes.data(), n) != n) return;
    m.write(bytes.data(), n);
    m.seek(0, 0);
    // The old programs go only after the whole block has been copied, so an empty block or a short
    // read leaves the component as it was.
    clearProgramList(comp);
    comp->load(&m, n);
}

