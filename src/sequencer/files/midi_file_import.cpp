// Standard MIDI File import: formats 0 and 1 into MIDI tracks, parts,
// tempo and time-signature changes of the current program, all inserted
// through one undo step.
//
// The file is read from memory and no read passes its end: a damaged file
// ends the track, never the program. Times are scaled in 64 bits and kept
// below kMaxImportTick.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine_messages.h"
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
// A file time past kMaxImportTick at any division (at most 32767), small
// enough to be scaled in 64 bits.
constexpr int64_t kMaxFileTick = kMaxImportTick << 15;
constexpr int32_t kDefaultPartLength = 3840;
constexpr size_t kHeaderBytes = 14;

// The file from a position to its end. Events are not bounded by their
// chunk's length: a track runs to its end-of-track event.
class CFileReader {
public:
    CFileReader(const uint8_t* d, size_t size) : data(d), stop(size) {}
    size_t at = 0;
    bool byte(uint8_t* b) {
        if (at >= stop) return false;
        *b = data[at++];
        return true;
    }
    // 7 value bits a byte, most significant first, while the top bit is
    // set; as many bytes as the file has (the value keeps its low 32 bits).
    bool varLen(uint32_t* v) {
        *v = 0;
        for (;;) {
            uint8_t b;
            if (!byte(&b)) return false;
            *v = (*v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
    }
    // The next n bytes, or as many as the file still has.
    size_t take(uint32_t n, const uint8_t** p) {
        const size_t k = std::min<size_t>(n, stop - at);
        *p = data + at;
        at += k;
        return k;
    }
    // Exactly n bytes, or false at the end of the file.
    bool fixed(size_t n, const uint8_t** p) {
        if (stop - at < n) return false;
        *p = data + at;
        at += n;
        return true;
    }
    size_t left() const { return stop - at; }

private:
    const uint8_t* data;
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
    enum TrackEnd { trackEnded, fileEnded, importStopped };
    TrackEnd readTrack(CFileReader& r, int32_t division, CStr* message);
    void ensureLane();
    void ensurePart();
    void channelEvent(uint32_t message, int64_t time);
    void forgetPart();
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
    // The open notes (length -1) of the current part by channel and key,
    // in list order: a note-off closes the first of its key. Notes are
    // made in time order, so this is the order of the part's list.
    struct OpenKey {
        std::vector<CMidiEvent*> notes;
        std::vector<int64_t> times;
        size_t first = 0;  // notes before it are closed
    };
    OpenKey open[16][128];
    std::vector<std::pair<int, int>> openKeys;
};

void CMidiImport::ensureLane() {
    if (lane || !program) return;
    lane = seq->addTrack(kTrackInstrument, program, step, -1);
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
        k.notes.push_back(e);
        k.times.push_back(time);
    } else if (status == 0x90 || status == 0x80) {
        // closeOpenNote: a note-off without an open note changes nothing.
        OpenKey& k = open[ch][key];
        if (k.first < k.notes.size()) {
            k.notes[k.first]->length = static_cast<int32_t>(time - k.times[k.first]);
            k.first++;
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

// The next track starts a part of its own; a note left open keeps its
// length of -1.
void CMidiImport::forgetPart() {
    for (const std::pair<int, int>& k : openKeys) open[k.first][k.second] = OpenKey();
    openKeys.clear();
    part = nullptr;
    lane = nullptr;
}

void CMidiImport::addTempo(int64_t time, uint32_t microseconds) {
    if (!program || microseconds == 0) return;
    // The nearest whole beats per minute (483,870 microseconds give 124,
    // 666,667 give 90), within the 10..250 a song plays.
    const int32_t whole = static_cast<int32_t>((60000000u + microseconds / 2) / microseconds);
    const float bpm = static_cast<float>(std::min(250, std::max(10, whole)));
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

// Both lists stay in start order (a later track's changes, or a song's own
// later ones, would else stand before earlier ones): each new change goes
// before the first entry that starts later, counting the insertions
// recorded before it. Changes in file order go to the end, one by one.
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

CMidiImport::TrackEnd CMidiImport::readTrack(CFileReader& r, int32_t division, CStr* message) {
    int64_t fileTime = 0;
    int64_t time = 0;
    for (;;) {
        uint32_t delta = 0;
        if (!r.varLen(&delta)) return fileEnded;
        // The absolute time is scaled, to the nearest tick: scaling each
        // delta on its own would add the rounding errors up event by event
        // when the division does not divide 960.
        fileTime = std::min(fileTime + delta, kMaxFileTick);
        time = std::min((fileTime * 960 + division / 2) / division, kMaxImportTick);
        uint8_t b = 0;
        if (!r.byte(&b)) return fileEnded;
        if (b == 0xFF) {
            uint8_t type = 0;
            if (!r.byte(&type)) return fileEnded;
            const uint8_t* p = nullptr;
            uint32_t len = 0;
            switch (type) {
            case 0x2F:
                if (!r.varLen(&len)) return fileEnded;
                if (part && part->mainList().head()) forgetPart();
                return trackEnded;
            case 0x03: {
                if (!r.varLen(&len)) return fileEnded;
                const size_t n = r.take(len, &p);
                ensureLane();
                if (lane && lane->track)
                    lane->track->setName(CStr(std::string(reinterpret_cast<const char*>(p), n).c_str()));
                break;
            }
            case 0x51:
                // The length byte and three data bytes as one number.
                if (!r.fixed(4, &p)) return fileEnded;
                addTempo(time, be32(p) & 0xFFFFFF);
                break;
            case 0x58:
                // Length, numerator, power of two, clocks, 32nds.
                if (!r.fixed(5, &p)) return fileEnded;
                addTimeSig(time, p[1], p[2]);
                break;
            case 0x20:
                ensureLane();
                if (!r.fixed(2, &p)) return fileEnded;
                // Channels are 0..15: any other prefix is ignored.
                if (p[1] < 16 && lane && lane->track) lane->track->midiChannel = p[1];
                break;
            default:
                if (!r.varLen(&len)) return fileEnded;
                r.take(len, &p);
                break;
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
                if (!r.varLen(&len)) return fileEnded;
                r.take(len, &p);
                continue;
            }
            lastStatus = status;
            if (!r.byte(&data1)) return fileEnded;
        } else {
            if (lastStatus < 0) {
                *message = midiInvalidFormatText;
                return importStopped;
            }
            status = lastStatus;
            data1 = b;
        }
        uint8_t data2 = 0;
        const int kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0 && !r.byte(&data2)) return fileEnded;
        channelEvent(packMidi(status, data1 & 0x7F, data2 & 0x7F), time);
    }
}

bool CMidiImport::run(const uint8_t* data, size_t size, CStr* message) {
    if (size < 4 || std::string(reinterpret_cast<const char*>(data), 4) != "MThd") {
        std::string head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4));
        *message = CStr(midiNotAFileText) + CStr(head.c_str());
        return false;
    }
    if (size < kHeaderBytes) {
        *message = midiInvalidFormatText;
        return false;
    }
    // The header's length is not read: the chunks follow its six bytes.
    const int32_t division = static_cast<int16_t>(data[12] << 8 | data[13]);
    if (division <= 0) {
        *message = midiBadDivisionText;
        return false;
    }
    CFileReader r(data, size);
    r.at = kHeaderBytes;
    TrackEnd end = trackEnded;
    while (end == trackEnded && r.left() >= 8) {
        const uint8_t* head = nullptr;
        r.fixed(8, &head);
        if (be32(head) == 0x4D54726B) {  // "MTrk"
            end = readTrack(r, division, message);
        } else {
            const uint8_t* skipped = nullptr;
            r.take(be32(head + 4), &skipped);
        }
    }
    recordChanges();
    if (end == importStopped) return false;
    channelPass();
    return true;
}

}  // namespace

bool importMidiBytes(CSequencer* seq, CLane* lane, const uint8_t* data, size_t size, CUndoAction* step,
                     int32_t startTick, CStr* message) {
    if (!seq || !step || !data) return false;
    CMidiImport import(seq, lane, step, startTick);
    return import.run(data, size, message);
}

bool CSequencer::importMidiFile(CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick) {
    // The import's messages stand alone: no caption, no owner.
    CMemStream file;
    if (!file.loadFromFile(path)) {
        engineMessage(CStr(midiNotAFileText));
        return false;
    }
    CStr message;
    const bool ok = importMidiBytes(this, lane, file.buffer, static_cast<size_t>(file.size), step, startTick, &message);
    if (!message.isEmpty()) engineMessage(message);
    return ok;
}
