// Standard MIDI File import: formats 0 and 1 into MIDI tracks, parts,
// tempo and time-signature changes of the current program, all inserted
// through one undo step.
//
// The file is read from memory and every read is bounded by its chunk:
// a variable-length number has at most four bytes, a meta event's data is
// read by its own length, times are scaled in 64 bits and kept below
// kMaxImportTick, so a damaged file ends the track, never the program.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/midi_message.h"
#include "engine/undo.h"
#include "framework/base/list.h"
#include "framework/base/mem_stream.h"
#include "midi_file.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

const char* const midiNotAFileText = "Not a MIDI file ";
const char* const midiInvalidFormatText = "Invalid file format (3)";
const char* const midiBadDivisionText = "Unsupported MIDI file time division";

namespace {

// Far beyond any song, far below where a part's length rounded up to 960
// could overflow.
constexpr int64_t kMaxImportTick = 1 << 30;
constexpr int32_t kDefaultPartLength = 3840;

class CChunkReader {
public:
    CChunkReader(const uint8_t* d, size_t begin, size_t end) : data(d), at(begin), stop(end) {}
    bool more() const { return at < stop; }
    bool byte(uint8_t* b) {
        if (at >= stop) return false;
        *b = data[at++];
        return true;
    }
    // At most four bytes, as the format allows.
    bool varLen(uint32_t* v) {
        *v = 0;
        for (int i = 0; i < 4; i++) {
            uint8_t b;
            if (!byte(&b)) return false;
            *v = (*v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // The next n bytes of the chunk, or false (nothing read) when it has fewer.
    bool bytes(uint32_t n, const uint8_t** p) {
        if (n > stop - at) return false;
        *p = data + at;
        at += n;
        return true;
    }

private:
    const uint8_t* data;
    size_t at;
    size_t stop;
};

uint32_t be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct NewTempo {
    int32_t start;
    float bpm;
};
struct NewTimeSig {
    int32_t start;
    int32_t numerator;
    int32_t denominator;
};

class CMidiImport {
public:
    CMidiImport(CSequencer* s, CLane* l, CUndoAction* st, int32_t start)
        : seq(s), lane(l), step(st), startTick(start), program(s->currentProgram()) {
        if (lane && lane->parts.count == 0) filledLanes.push_back(lane);
    }

    bool run(const uint8_t* data, size_t size, CStr* message);

private:
    bool readTrack(CChunkReader& r, int32_t division, CStr* message);
    void ensureLane();
    void ensurePart();
    void channelEvent(uint32_t message, int64_t time);
    void endPart();
    void addTempo(int64_t time, uint32_t microseconds);
    void addTimeSig(int64_t time, int32_t numerator, int32_t power);
    void recordChanges();
    void channelPass();

    CSequencer* seq;
    CLane* lane;
    CUndoAction* step;
    int32_t startTick;
    CProgram* program;
    CMidiPart* part = nullptr;
    int32_t lastStatus = -1;  // kept across chunks
    std::vector<CLane*> filledLanes;
    std::vector<CMidiPart*> madeParts;  // with their lanes, for the channel pass
    std::vector<CLane*> madePartLanes;
    std::vector<NewTempo> tempos;
    std::vector<NewTimeSig> timeSigs;
    // The open notes of the current part by channel and key, oldest first:
    // a note-off closes the first open note of its key in list order.
    struct OpenNote {
        CMidiEvent* event;
        int64_t time;
    };
    struct OpenKey {
        std::vector<OpenNote> notes;
        size_t first = 0;  // notes before it are closed
    };
    OpenKey open[16][128];
    std::vector<std::pair<int, int>> openKeys;
};

void CMidiImport::ensureLane() {
    if (lane) return;
    lane = seq->linkTrack(kTrackInstrument, step, -1);
    if (lane) filledLanes.push_back(lane);
}

void CMidiImport::ensurePart() {
    if (part) return;
    ensureLane();
    if (!lane) return;
    part = new CMidiPart;
    part->start = startTick;
    part->length = kDefaultPartLength;
    part->flags |= kPartSelected;
    step->recordInsert(part, &lane->parts, -1);
    madeParts.push_back(part);
    madePartLanes.push_back(lane);
}

void CMidiImport::channelEvent(uint32_t message, int64_t time) {
    ensurePart();
    if (!part) return;
    const int32_t tick = static_cast<int32_t>(time);
    const int status = midiStatus(message);
    const int ch = midiChannel(message);
    const int key = midiData1(message);
    if (status == 0x90 && midiData2(message) > 0) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = message;
        e->length = -1;
        part->insertEvent(tick, e);
        OpenKey& k = open[ch][key];
        if (k.notes.empty()) openKeys.push_back(std::make_pair(ch, key));
        k.notes.push_back(OpenNote{e, time});
    } else if (status == 0x90 || status == 0x80) {
        OpenKey& k = open[ch][key];
        if (k.first < k.notes.size()) {
            const OpenNote& n = k.notes[k.first++];
            n.event->length = static_cast<int32_t>(time - n.time);
        }
    } else {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = message;
        e->length = 0;
        e->flags |= kEventSelected;
        part->insertEvent(tick, e);
    }
    const int64_t len = std::max<int64_t>(part->length, time);
    part->length = static_cast<int32_t>((len + 959) / 960 * 960);
}

// Notes still open when their track ends last to the end of the part (an
// open length would be written as a note-off before its note-on).
void CMidiImport::endPart() {
    for (const std::pair<int, int>& k : openKeys) {
        OpenKey& o = open[k.first][k.second];
        for (size_t i = o.first; i < o.notes.size(); i++)
            o.notes[i].event->length = static_cast<int32_t>(std::max<int64_t>(part->length - o.notes[i].time, 1));
        o.notes.clear();
        o.first = 0;
    }
    openKeys.clear();
}

void CMidiImport::addTempo(int64_t time, uint32_t microseconds) {
    if (!program || microseconds == 0) return;
    // Tempos are kept within 10..250 beats per minute.
    const float bpm = std::min(250.0f, std::max(10.0f, midiTempoBpm(microseconds)));
    const int32_t start = static_cast<int32_t>(time);
    if (!tempos.empty()) {
        if (tempos.back().start == start && tempos.back().bpm == bpm) return;
    } else if (CTempoPart* last = static_cast<CTempoPart*>(program->tempos.last())) {
        if (last->start == start && last->bpm == bpm) return;
    }
    tempos.push_back(NewTempo{start, bpm});
}

void CMidiImport::addTimeSig(int64_t time, int32_t numerator, int32_t power) {
    if (!program) return;
    // A meter no bar can have is dropped, as the song reader drops it.
    if (power > 5 || numerator < 1 || numerator > 255) return;
    const int32_t denominator = 1 << power;
    const int32_t start = static_cast<int32_t>(time);
    if (!timeSigs.empty()) {
        const NewTimeSig& l = timeSigs.back();
        if (l.start == start && l.numerator == numerator && l.denominator == denominator) return;
    } else if (CTimeSigPart* last = static_cast<CTimeSigPart*>(program->timeSigs.last())) {
        if (last->start == start && last->numerator == numerator && last->denominator == denominator) return;
    }
    timeSigs.push_back(NewTimeSig{start, numerator, denominator});
}

// Both lists stay in start order: each new change goes before the first
// entry that starts later, counting the insertions recorded before it.
template <typename T, typename Make>
void recordSorted(CUndoAction* step, CList* list, std::vector<T>& changes, Make make) {
    std::stable_sort(changes.begin(), changes.end(), [](const T& a, const T& b) { return a.start < b.start; });
    int32_t existing = 0;
    int32_t recorded = 0;
    for (const T& c : changes) {
        while (existing < list->count && static_cast<CPart*>(list->getAt(existing))->start <= c.start) existing++;
        step->recordInsert(make(c), list, existing + recorded);
        recorded++;
    }
}

void CMidiImport::recordChanges() {
    if (!program) return;
    recordSorted(step, &program->tempos, tempos, [](const NewTempo& c) {
        CTempoPart* t = new CTempoPart;
        t->start = c.start;
        t->bpm = c.bpm;
        return t;
    });
    recordSorted(step, &program->timeSigs, timeSigs, [](const NewTimeSig& c) {
        CTimeSigPart* t = new CTimeSigPart;
        t->start = c.start;
        t->numerator = c.numerator;
        t->denominator = c.denominator;
        return t;
    });
}

void CMidiImport::channelPass() {
    if (filledLanes.size() < 2) return;
    for (CLane* l : filledLanes) {
        int channel = -1;
        bool mixed = false;
        for (size_t i = 0; i < madeParts.size() && !mixed; i++) {
            if (madePartLanes[i] != l) continue;
            for (CEventNode* n = madeParts[i]->mainList().head(); n; n = n->next) {
                const int ch = midiChannel(static_cast<CMidiEvent*>(n)->message);
                if (channel >= 0 && ch != channel) {
                    mixed = true;
                    break;
                }
                channel = ch;
            }
        }
        if (!mixed && channel >= 0 && l->track) l->track->midiChannel = static_cast<int16_t>(channel);
    }
}

bool CMidiImport::readTrack(CChunkReader& r, int32_t division, CStr* message) {
    // The file's own time is summed and scaled as a whole: deltas scaled
    // one by one would each lose their remainder (at 384 per quarter a
    // track ends early by the sum of them).
    int64_t fileTime = 0;
    int64_t time = 0;
    while (r.more()) {
        uint32_t delta = 0;
        if (!r.varLen(&delta)) break;
        fileTime = std::min(fileTime + delta, kMaxImportTick * division);
        time = std::min(fileTime * 960 / division, kMaxImportTick);
        uint8_t b = 0;
        if (!r.byte(&b)) break;
        if (b == 0xFF) {
            uint8_t type = 0;
            uint32_t len = 0;
            const uint8_t* p = nullptr;
            if (!r.byte(&type) || !r.varLen(&len) || !r.bytes(len, &p)) break;
            if (type == 0x2F) {
                if (part && part->mainList().head()) {
                    endPart();
                    part = nullptr;
                    lane = nullptr;
                }
                return true;
            }
            if (type == 0x03) {
                ensureLane();
                if (lane && lane->track) lane->track->setName(CStr(std::string(reinterpret_cast<const char*>(p), len).c_str()));
            } else if (type == 0x51) {
                if (len >= 3) addTempo(time, static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
            } else if (type == 0x58) {
                if (len >= 2) addTimeSig(time, p[0], p[1]);
            } else if (type == 0x20) {
                ensureLane();
                // Channels are 0..15: any other prefix is ignored.
                if (len >= 1 && p[0] < 16 && lane && lane->track) lane->track->midiChannel = p[0];
            }
            continue;
        }
        uint8_t data1 = 0;
        int32_t status;
        if (b >= 0x80) {
            status = b;
            if (b >= 0xF0) {
                uint32_t len = 0;
                const uint8_t* p = nullptr;
                if (!r.varLen(&len) || !r.bytes(len, &p)) break;
                continue;
            }
            lastStatus = status;
            if (!r.byte(&data1)) break;
        } else {
            if (lastStatus < 0) {
                *message = midiInvalidFormatText;
                return false;
            }
            status = lastStatus;
            data1 = b;
        }
        uint8_t data2 = 0;
        const int kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0 && !r.byte(&data2)) break;
        channelEvent(packMidi(status, data1 & 0x7F, data2 & 0x7F), time);
    }
    // The chunk (or the file) ended without an end-of-track.
    if (part && part->mainList().head()) {
        endPart();
        part = nullptr;
        lane = nullptr;
    }
    return true;
}

bool CMidiImport::run(const uint8_t* data, size_t size, CStr* message) {
    if (size < 4 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd") {
        std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4));
        *message = CStr(midiNotAFileText) + CStr(head.c_str());
        return false;
    }
    if (size < 14) {
        *message = midiInvalidFormatText;
        return false;
    }
    const uint32_t headerLength = be32(data + 4);
    const int32_t division = static_cast<int16_t>(data[12] << 8 | data[13]);
    if (division <= 0) {
        *message = midiBadDivisionText;
        return false;
    }
    // The chunks follow the header by its declared length (at least 6).
    size_t at = 8 + std::max<size_t>(6, std::min<size_t>(headerLength, size - 8));
    bool ok = true;
    while (ok && size - at >= 8) {
        const uint32_t tag = be32(data + at);
        const size_t length = std::min<size_t>(be32(data + at + 4), size - at - 8);
        at += 8;
        if (tag == 0x4D54726B) {  // "MTrk"
            CChunkReader r(data, at, at + length);
            ok = readTrack(r, division, message);
        }
        at += length;
    }
    if (part) endPart();
    recordChanges();
    channelPass();
    return ok;
}

}  // namespace

bool importMidiBytes(CSequencer* seq, CLane* lane, const uint8_t* data, size_t size, CUndoAction* step,
                     int32_t startTick, CStr* message) {
    if (!seq || !step || !data) return false;
    CMidiImport import(seq, lane, step, startTick);
    return import.run(data, size, message);
}

bool CSequencer::importMidiFile(CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick) {
    CMemStream file;
    if (!file.loadFromFile(path)) {
        showMessage(CStr(""), CStr(midiNotAFileText));
        return false;
    }
    CStr message;
    const bool ok = importMidiBytes(this, lane, file.buffer, static_cast<size_t>(file.size), step, startTick, &message);
    if (!message.isEmpty()) showMessage(CStr(""), message);
    return ok;
}
