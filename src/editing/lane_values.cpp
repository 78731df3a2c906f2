/*
 * Converts between lane positions and event values, writes those values into events and previews
 * notes. The setters find the event or field, record its old content in the edit state's pending
 * undo step if there is one, then store the new value as one relaxed atomic word. Previews of MIDI
 * notes write velocities into the track's keyboard table, where they stay until stopPreviewNotes
 * clears it; drum previews play the pad through the sequencer instead.
 */
#include "editing/lane_values.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "editing/drum_steps.h"
#include "editing/edit_math.h"
#include "engine/midi_message.h"
#include "engine/undo.h"
#include "instruments/sound.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// An event's message word as the lanes play it: written whole.
void storeMessage(CMidiEvent* e, uint32_t m) { __atomic_store_n(&e->message, m, __ATOMIC_RELAXED); }

// Replaces just the data bits that the lane kind controls, so the status, the channel and, for a
// control change, the controller number survive. The value is clamped and rounded down: 0.5 gives
// 63.
uint32_t withValue(uint32_t m, int32_t laneKind, float value) {
    const int32_t v = clampInt64(floorClamped(static_cast<double>(clampReal(value, 0.0f, 1.0f)) * 127.0), 0, 127);
    switch (laneKind) {
    case kKindVelocity:
        // A velocity of 0 would turn the note-on into a note-off.
        return (m & 0xFF00FFFFu) | (static_cast<uint32_t>(v < 1 ? 1 : v) << 16);
    case kKindProgramChange:
    case kKindChannelPressure:
        return (m & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8);
    case kKindAftertouch:
    case kKindControlChange:
        return (m & 0xFF00FFFFu) | (static_cast<uint32_t>(v) << 16);
    case kKindPitchBend: {
        // The 14-bit value is split into two 7-bit data bytes, low part first: 0.5 gives 8191,
        // stored as 127 and 63.
        const int32_t b =
            clampInt64(floorClamped(static_cast<double>(clampReal(value, 0.0f, 1.0f)) * 16383.0), 0, 16383);
        return (m & 0xFF0000FFu) | (static_cast<uint32_t>(b & 0x7F) << 8) | (static_cast<uint32_t>(b >> 7 & 0x7F) << 16);
    }
    default:
        return m;
    }
}

bool matches(CEventNode* n, int32_t laneKind, int32_t controller) {
    const uint32_t m = static_cast<CMidiEvent*>(n)->message;
    if (laneKind == kKindVelocity) return isNoteOn(m);
    return matchesControllerKind(m, laneKind, controller);
}

}  // namespace

uint32_t laneValueToMessage(const CEditState* s, int32_t y) {
    if (!s || s->laneHeight <= 0) return 0;
    // y grows downwards, so the lane's top stands for the highest value. With origin 0 and height
    // 100, y = 25 gives f = 0.25 and v = 95.
    const double f = clampReal(static_cast<float>((static_cast<double>(y) + s->laneOriginY) / s->laneHeight), 0.0f, 1.0f);
    const int32_t v = floorClamped(127.0 - f * 127.0);
    switch (s->laneKind) {
    case kKindProgramChange: return packMidi(0xC0, v, 0);
    case kKindChannelPressure: return packMidi(0xD0, v, 0);
    case kKindControlChange: return packMidi(0xB0, s->laneIndex & 0x7F, v);
    case kKindPitchBend: {
        const int32_t b = floorClamped(16383.0 - f * 16383.0);
        return packMidi(0xE0, b & 0x7F, b >> 7 & 0x7F);
    }
    default: return 0;
    }
}

CMidiEvent* setControllerValueAt(CPart* part, int32_t laneKind, int32_t controller, int32_t tick, float value,
                                 int32_t selectedCount, CEditState* state) {
    if (!part || !state || part->type != kPartMidi || !isControllerKind(laneKind)) return nullptr;
    const double zoom = state->zoom;
    const int64_t target = ticksToPixels(tick, zoom);
    CEventNode* best = nullptr;
    // The comparison below is strict, so 9 pixels off still counts and 10 does not, and the
    // earlier event wins a tie.
    int64_t bestDistance = 10;
    int64_t position = part->offset;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        // Added before the filters, because the deltas of skipped events also count towards the
        // position of later ones.
        position += n->delta;
        if (!matches(n, laneKind, controller)) continue;
        if (selectedCount > 0 && !(n->flags & kEventSelected)) continue;
        int64_t d = static_cast<int64_t>(ticksToPixels(position, zoom)) + 3 - target;
        if (d < 0) d = -d;
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    if (!best) return nullptr;
    for (CEventNode* n = best; n; n = n->next) {
        // A delta of 0 means the event starts with the one before it, so the first positive delta
        // ends the group. The selection is not tested again here: unselected events of the kind at
        // that tick change too.
        if (n != best && n->delta >= 1) break;
        if (!matches(n, laneKind, controller)) continue;
        CMidiEvent* e = static_cast<CMidiEvent*>(n);
        // Recorded before the store, while the event still holds the old word.
        if (state->pendingUndo) state->pendingUndo->recordValue(reinterpret_cast<int32_t*>(&e->message));
        storeMessage(e, withValue(e->message, laneKind, value));
    }
    return static_cast<CMidiEvent*>(best);
}

void setDrumEventParamRecorded(CEditState* state, CDrumEvent* e, int32_t id, float value) {
    float* field = drumEventParamField(e, id);
    if (!field) return;
    float v = clampReal(value, 0.0f, 1.0f);
    // Pan is stretched from 0..1 to -1..1, so 0.25 becomes -0.5 and the middle of the lane is 0.
    if (id == kDrumParamPan) v = clampReal(v * 2.0f - 1.0f, -1.0f, 1.0f);
    if (state && state->pendingUndo) state->pendingUndo->recordFlags(field);
    // The float's bits are copied into an integer so that the field can be stored whole, as one
    // atomic word.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    __atomic_store_n(reinterpret_cast<uint32_t*>(field), bits, __ATOMIC_RELAXED);
}

namespace {

void previewOne(CTrack* track, CPart* part, CEventNode* e, int32_t offset) {
    if (part->type == kPartDrum) {
        CDrumEvent* d = static_cast<CDrumEvent*>(e);
        // A row with no pad gives null and stays silent.
        if (CSound* pad = drumPadAt(track, addClamped(d->row, offset)))
            track->sequencer->playItem(pad, clampReal(d->vol, 0.0f, 1.0f));
        return;
    }
    if (part->type != kPartMidi) return;
    const uint32_t m = static_cast<CMidiEvent*>(e)->message;
    if (!isNoteOn(m)) return;
    // The sum is range-checked because it indexes the keyboard table. Key 120 with offset 12 gives
    // 132 and is dropped rather than clamped to another note.
    const int64_t key = static_cast<int64_t>(midiData1(m)) + offset;
    if (key < 0 || key > 127) return;
    __atomic_store_n(&track->keyboardNotes[key], static_cast<uint8_t>(midiData2(m)), __ATOMIC_RELAXED);
}

}  // namespace

void previewEventNotes(CTrack* track, CPart* part, CEventNode* event, int32_t offset) {
    if (!track || !part || !track->sequencer || !track->sequencer->previewSwitch) return;
    if (event) {
        previewOne(track, part, event, offset);
        return;
    }
    CEventNode* n = part->firstEvent();
    while (n && !(n->flags & kEventSelected)) n = n->next;
    if (!n) return;
    previewOne(track, part, n, offset);
    // The events that start together with it.
    for (n = n->next; n && n->delta == 0; n = n->next)
        if (n->flags & kEventSelected) previewOne(track, part, n, offset);
}

void stopPreviewNotes(CTrack* track) {
    if (!track) return;
    // Clears the whole table, since nothing records which keys a preview set.
    for (uint8_t& v : track->keyboardNotes) __atomic_store_n(&v, 0, __ATOMIC_RELAXED);
}
