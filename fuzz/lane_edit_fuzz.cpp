// Damaged parts under the lane editing: MIDI, drum and audio parts built
// from the bytes (negative deltas, lengths of 0 and 2^31 - 1, rows past the
// kit, NaN values, regions past their file, any zoom and grid) go through
// the hit test, a press, drags and the release, the limits, the edits of
// the object bar, splits, quantize and the selection's summary. Every call
// ends, without a crash, and what a step changed is undone again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editing/lane_values.h"
#include "editing/object_bar_edits.h"
#include "editing/selection_summary.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Turns the raw input into the bytes, integers and floats that build the part and steer the edits.
// Reading past the end is allowed and gives zeros, so a short input still runs every later step
// with fixed choices. Loops that create objects ask more() so that they stop with the input.
class CBytes {
public:
    CBytes(const uint8_t* d, size_t n) : data(d), size(n) {}
    uint8_t byte() { return at < size ? data[at++] : 0; }
    int32_t int32() {
        uint32_t v = 0;
        // Assembled lowest byte first in an unsigned value, so the shift by 24 cannot overflow a
        // signed int: bytes 0, 1, 0, 0 give 256.
        for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    // Mostly small values, sometimes the extremes.
    int32_t value() {
        switch (byte() % 8) {
        case 0: return 0;
        case 1: return INT32_MAX;
        // From 0 down to -4080 in steps of 16; the default case below gives 0 to 2040 in steps of
        // 8.
        case 2: return -static_cast<int32_t>(byte()) * 16;
        case 3: return int32();
        default: return static_cast<int32_t>(byte()) * 8;
        }
    }
    // An exhausted input selects case 0, so every float read after the end is NaN; the default
    // case stays within 0 to 1.
    float real() {
        switch (byte() % 6) {
        case 0: return NAN;
        case 1: return INFINITY;
        case 2: return -1e30f;
        default: return byte() / 255.0f;
        }
    }
    bool more() const { return at < size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The song all inputs share: one track of each kind and a tiny wave for the audio events. Only the
// part under test is made anew for each input.
struct CWorld {
    CWorld() {
        root = new CProject(nullptr, true);
        root->setBlockSize(64);
        seq = new CSequencer(root);
        seq->createPorts();
        root->children.add(seq);
        keys = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
        drums = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
        audio = seq->linkTrack(kTrackAudio, nullptr, -1)->track;
        for (int i = 0; i < 3; i++) drums->drumKitLayer()->addSound(new CDrumPad(drums, 64, 44100.0f));
        // A complete 52-byte WAV: 16-bit mono at 44100 Hz with four frames, so even a region end
        // of 8 lies past the data. It is static so that the bytes last as long as the file opened
        // on them.
        static const uint8_t wave[] = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                       16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                       'd', 'a', 't', 'a', 8, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
        file = new CAudioFile;
        file->openFromMemory(wave, sizeof wave);
        file->buildPeaks();
    }
    CProject* root;
    CSequencer* seq;
    CTrack *keys, *drums, *audio;
    CAudioFile* file;
};

// Built on the first call and never deleted, so whatever one input leaves in it is seen by the
// next; the end of the run must put it back.
CWorld& world() {
    static CWorld* w = new CWorld;
    return *w;
}

// Builds one part from the input, hangs it in the current program's lane for its track and returns
// that track through the last parameter. The caller must take the part out of the lane and delete
// it.
CPart* buildPart(CWorld& w, CBytes& in, CTrack** track) {
    const int kind = in.byte() % 3;
    CPart* part;
    if (kind == 0) {
        part = new CMidiPart;
        *track = w.keys;
    } else if (kind == 1) {
        part = new CDrumPart;
        *track = w.drums;
    } else {
        CAudioPart* a = new CAudioPart;
        a->multiclip = in.byte() & 1;
        part = a;
        *track = w.audio;
    }
    part->start = in.value();
    part->offset = in.value();
    part->length = in.value();
    CEventNode* last = nullptr;
    const int events = in.byte() % 40;
    for (int i = 0; i < events && in.more(); i++) {
        CEventNode* e;
        if (kind == 0) {
            CMidiEvent* m = newMidiEvent(nullptr);
            // Keeps the low 24 bits, room for three message bytes, with no check that they form a
            // valid message.
            m->message = static_cast<uint32_t>(in.int32()) & 0xFFFFFF;
            m->length = in.value();
            e = m;
        } else if (kind == 1) {
            CDrumEvent* d = newDrumEvent(nullptr);
            d->row = in.value();
            d->length = in.value();
            d->vol = in.real();
            d->pan = in.real();
            e = d;
        } else {
            CAudioEvent* a = newAudioEvent(nullptr);
            a->sample = in.byte() & 1 ? w.file : nullptr;
            a->stretchMode = in.byte() % 4;
            a->direction = in.byte() & 1;
            a->regionStart = in.value();
            a->regionEnd = in.value();
            a->length = in.value();
            a->semitones = static_cast<int8_t>(in.byte());
            a->fine = in.real();
            // The scaling keeps NaN and infinity as they are and turns -1e30 into -1e33; ordinary
            // values become 0 to 1000.
            a->fadeIn = in.real() * 1000.0f;
            a->fadeOut = in.real() * 1000.0f;
            a->gain = in.real();
            e = a;
        }
        // Linked as they come, deltas and all: a damaged list as a file
        // could hold it.
        e->delta = in.value();
        e->flags = in.byte() & 1;
        if (last) last->next = e;
        else part->mainList().setHead(e);
        last = e;
    }
    // Automation points go into list 1, the same list the controller lane is later pointed at, so
    // that edits there find them.
    CEventNode* lastPoint = nullptr;
    for (int i = in.byte() % 6; i > 0 && in.more(); i--) {
        CLaneEvent* p = newLaneEvent(nullptr, in.real());
        p->delta = in.value();
        p->flags = in.byte() & 1;
        p->mode = in.byte() % 3;
        p->shape = in.real();
        if (lastPoint) lastPoint->next = p;
        else part->laneList(1).setHead(p);
        lastPoint = p;
    }
    // Needed because the events were chained through their next pointers directly; it must come
    // before anything looks at the part.
    part->reindexEvents();
    w.seq->currentProgram()->laneOf(*track)->parts.add(part);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    CWorld& w = world();
    CBytes in(data, size);
    CTrack* track = nullptr;
    CPart* part = buildPart(w, in, &track);
    // Set on every run, because the pad belongs to the shared world and would otherwise keep the
    // previous input's flags.
    setPadFlags(drumPadAt(w.drums, 1), in.byte() & 2);

    CEditState s;
    // Either an extreme 0.001 or a whole number from 1 to 256, never zero.
    s.zoom = in.byte() % 4 == 0 ? 0.001f : static_cast<float>(in.byte() + 1);
    s.grid->setIndex(in.byte() % 7);
    s.grid->snapOn = in.byte() & 1;
    s.grid->relativeSnap = in.byte() & 1;
    s.grid->triplet = in.byte() & 1;
    CControllerLane lane;
    const int lanes[] = {kKindNotes, kKindDrumSteps, kKindParam, kKindControlChange, kKindPitchBend, kKindVelocity};
    s.laneKind = lanes[in.byte() % 6];
    lane.laneKind = s.laneKind;
    lane.automationList = 1;
    lane.number = in.byte() & 0x7F;
    // Kinds that are neither controllers nor parameters are edited without a controller lane, so
    // both the null and the set pointer get exercised.
    s.controllerLane = isControllerKind(s.laneKind) || s.laneKind == kKindParam ? &lane : nullptr;
    s.laneIndex = lane.number;
    s.laneHeight = in.byte() % 3 == 0 ? 0 : in.byte();

    // Each round is a full gesture of hit test, press, up to three moves and release. Rounds share
    // s and the part, so a later one starts from what the earlier one left.
    for (int round = 0; round < 3 && in.more(); round++) {
        // y is cut to 16 bits, -32768 to 32767, while x may reach the int32 extremes.
        const int32_t x = in.value(), y = static_cast<int16_t>(in.int32());
        int32_t zone = 0;
        hitTestEvent(w.seq, track, part, x, y, &zone, s.zoom, s.laneHeight, in.byte() % 12, s.controllerLane);
        const int32_t flags = in.byte() & 0x7B;
        // The left button is added unless the flags already hold the right one, so a press always
        // has a button.
        beginLaneEdit(x, y, flags | kMouseLeft * !(flags & kMouseRight), &s, part, w.seq, in.byte() % 12, track);
        // Comes after the press because it takes the drag kind held in s.
        computeEditLimits(part, &s, s.dragKind, w.seq, nullptr);
        for (int d = in.byte() % 4; d > 0; d--) {
            const int32_t dx = in.value(), dy = static_cast<int16_t>(in.int32());
            // The release below uses this point, so it happens where the last move ended.
            s.currentPoint = makePoint(dx, dy);
            updateLaneEdit(&s, dx, dy, in.byte() & 0x7F, w.seq, in.byte() % 12, part);
        }
        endLaneEdit(&s, s.currentPoint.x, s.currentPoint.y, kMouseLeft, w.seq, part, nullptr);
    }
    CSelectionSummary summary;
    CCollectedNotes notes;
    summarizeSelection(part, &summary, &notes);
    if (showsChord(summary, notes)) detectChordName(&notes);
    setSelectedLength(w.seq, part, in.value(), in.byte() & 1);
    setSelectedChord(w.seq, part, CStr(in.byte() & 1 ? "am" : "C#m7"));
    setSelectedAudioMode(w.seq, part, in.byte() % 3, s.grid->snapStep());
    editEvents(part, s.laneKind, in.byte() & 1, in.value(), in.value(), in.value(), in.value(), 1, in.value(), 1);
    // The split and the quantize record into the same step, so they are undone together.
    CUndoAction* step = w.root->beginUndoStep(CStr("Split"), w.seq, 0x80);
    splitEventsAt(w.seq, part, in.value(), step);
    quantizeEvents(step, part, in.value(), in.byte() & 1);
    w.root->commitUndoStep(step, false);
    while (w.root->undoIndex >= 0) w.root->undo();
    // The history goes only after everything is undone and before the part is deleted, so no
    // recorded action outlives the part it refers to.
    w.root->clearUndoHistory();
    w.seq->stepCursor.clear();
    // The sequencer's own edit state outlives this run and must not keep a pointer to the part
    // about to be deleted.
    w.seq->editState->rangePart = nullptr;
    w.seq->currentProgram()->laneOf(track)->parts.remove(part);
    delete part;
    return 0;
}
