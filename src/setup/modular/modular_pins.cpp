/*
 * Sorts objects into pin kinds, tells whether a component or pin still belongs to the project, and
 * finds what lies under a point of the Modular page. The hit tests take their candidates from the
 * live component lists and look each one up in CModularPins, so a key of that map is never
 * dereferenced. A recorded square counts only while findLaidOut computes the same corner from the
 * component's present box, the pin's slot and the scroll of the last paint. Both tests share the
 * row helpers, which hold the order of the lists along a row.
 */
#include "setup/modular/modular_pins.h"

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

// Reads the object's own fields, so the pointer must be null or live; for one that may be stale,
// use the tree tests, which compare addresses.
CModularPinKind modularPinKind(const CBase* o) {
    if (!o) return kModularPinNone;
    if (o->kind == kindAudioPin) {
        if (o->type == pinTypeAudioIn) return kModularPinAudioIn;
        if (o->type == pinTypeChannel) return kModularPinChannel;
    } else if (o->kind == kindMidiBuffer) {
        if (o->type == pinTypeMidiIn) return kModularPinMidiIn;
        if (o->type == pinTypeMidiOut) return kModularPinMidiOut;
    }
    return kModularPinNone;
}

// The kind decides which class the pointer is cast to, so a new pin kind needs its own case here.
// Null ends in the default branch.
CComp* modularPinOwner(CBase* pin) {
    switch (modularPinKind(pin)) {
        case kModularPinAudioIn: return static_cast<CAudioInPin*>(pin)->owner;
        case kModularPinChannel: return static_cast<CChannel*>(pin)->owner;
        case kModularPinMidiIn:
        case kModularPinMidiOut: return static_cast<CMidiBuffer*>(pin)->owner;
        default: return nullptr;
    }
}

bool modularCompInTree(CProject* root, const CComp* comp) {
    if (!root || !comp) return false;
    for (CComp* c : listItems<CComp>(root->children))
        if (c == comp) return true;
    return false;
}

namespace {

bool pinOfAny(const CList& comps, const CBase* pin) {
    if (!pin) return false;
    // Compared by address only: a pin an undo took away is never read.
    for (CComp* c : listItems<CComp>(comps)) {
        const CList* lists[4] = {&c->midiInputs, &c->midiOutputs, &c->audioInputs, &c->outputChannels};
        for (const CList* l : lists)
            if (l->indexOf(pin) >= 0) return true;
    }
    return false;
}

}  // namespace

bool modularPinInTree(CProject* root, const CBase* pin) { return root && pinOfAny(root->children, pin); }

bool modularBusInTree(CProject* root, const CComp* comp) {
    return root && comp && root->buses.indexOf(comp) >= 0;
}

bool modularBusPinInTree(CProject* root, const CBase* pin) { return root && pinOfAny(root->buses, pin); }

// Right and bottom edges are outside: a box at 10 with width 100 holds x from 10 to 109. The
// 64-bit left and top make the sums 64-bit too.
bool compContains(const CComp* c, int64_t x, int64_t y) {
    if (!c) return false;
    const int64_t left = c->boxX, top = c->boxY;
    return x >= left && x < left + c->boxWidth && y >= top && y < top + c->boxHeight;
}

bool CModularPins::find(const CBase* pin, int64_t* x, int64_t* y) const {
    auto it = spots.find(pin);
    if (it == spots.end()) return false;
    if (x) *x = it->second.x;
    if (y) *y = it->second.y;
    return true;
}

// On failure x and y are left as they were. Both coordinates must match exactly, so a box moved by
// a single pixel since the paint hides its pins from the hit tests until the next one.
bool CModularPins::findLaidOut(const CComp* c, const CBase* pin, int64_t slot, bool outputRow, int64_t* x,
                               int64_t* y) const {
    int64_t px = 0, py = 0;
    if (!c || !find(pin, &px, &py)) return false;
    // As the painter lays the rows out (without a gesture's offset).
    const int64_t left = int64_t(c->boxX) - paintScrollX + slot * kModularPinPitch;
    // A box at y 100 with height 60 and no scroll has its output row at 164 and its input row at
    // 88.
    const int64_t top = outputRow ? int64_t(c->boxY) + c->boxHeight + kModularOutputRowGap - paintScrollY
                                  : int64_t(c->boxY) - kModularInputRowAbove - paintScrollY;
    if (px != left || py != top) return false;
    if (x) *x = px;
    if (y) *y = py;
    return true;
}

namespace {

// A component's pin lists as the painter places them: each list's first
// slot in its row and whether the row is the output row below the box.
struct CPinRow {
    const CList* list;
    int64_t firstSlot;
    bool outputRow;
};

CPinRow midiInRow(const CComp* c) { return CPinRow{&c->midiInputs, 0, false}; }
CPinRow midiOutRow(const CComp* c) { return CPinRow{&c->midiOutputs, 0, true}; }
// Audio inputs share the row with the MIDI inputs and follow them: after two MIDI inputs the first
// audio input is slot 2, 20 pixels right of the box's left edge. The channels follow the MIDI
// outputs in the same way.
CPinRow audioInRow(const CComp* c) { return CPinRow{&c->audioInputs, c->midiInputs.count, false}; }
CPinRow channelRow(const CComp* c) { return CPinRow{&c->outputChannels, c->midiOutputs.count, true}; }

CBase* pinInRow(const CComp* c, const CPinRow& row, const CModularPins& pins, int64_t x, int64_t y) {
    int64_t slot = row.firstSlot;
    for (CBase* p : listItems<CBase>(*row.list)) {
        int64_t px = 0, py = 0;
        // The slot advances in the first operand, so a pin without a valid square still takes its
        // place and the later ones keep theirs. The 2 pixels between squares hit nothing.
        if (pins.findLaidOut(c, p, slot++, row.outputRow, &px, &py) && x >= px && x < px + kModularPinSize &&
            y >= py && y < py + kModularPinSize)
            return p;
    }
    return nullptr;
}

}  // namespace

CBase* modularFindAt(CProject* root, const CModularPins& pins, int64_t scrollX, int64_t scrollY, int64_t x, int64_t y) {
    if (!root) return nullptr;
    // Boxes are tested in page coordinates but squares are stored less the scroll, so the point is
    // needed in both forms.
    const int64_t cx = x - scrollX, cy = y - scrollY;
    const bool pinsShown = !root->requestPending.load();
    for (CComp* c : listItems<CComp>(root->children)) {
        // A component's box and pins are both tried before the next component, so a pin of an
        // earlier one wins over a later box that covers it. Boxes are still found while a change
        // is pending.
        if (compContains(c, x, y)) return c;
        if (!pinsShown) continue;
        for (const CPinRow& row : {midiInRow(c), midiOutRow(c), audioInRow(c), channelRow(c)})
            if (CBase* p = pinInRow(c, row, pins, cx, cy)) return p;
    }
    return nullptr;
}

CBase* modularFindPinAt(CProject* root, const CModularPins& pins, CBase* start, int64_t qx, int64_t qy) {
    const CModularPinKind kind = modularPinKind(start);
    if (!root || kind == kModularPinNone || root->requestPending.load()) return nullptr;
    const CComp* owner = modularPinOwner(start);
    // Half a pin's size: a pointer at the centre of a square, 104 for a left edge of 100, gets a
    // distance of 0 on that axis.
    const int64_t mx = qx - 4, my = qy - 4;
    int64_t best = kModularPinReach;
    CBase* found = nullptr;
    for (CComp* c : listItems<CComp>(root->children)) {
        if (c == owner) continue;
        CPinRow row{nullptr, 0, false};
        switch (kind) {
            case kModularPinChannel: row = audioInRow(c); break;
            case kModularPinAudioIn:
                // The row keeps its null list for an audio output component, which is then
                // skipped, so its channels are never offered as a source.
                if (c->type != compAudioOut) row = channelRow(c);
                break;
            case kModularPinMidiOut: row = midiInRow(c); break;
            case kModularPinMidiIn: row = midiOutRow(c); break;
            default: break;
        }
        if (!row.list) continue;
        int64_t slot = row.firstSlot;
        for (CBase* p : listItems<CBase>(*row.list)) {
            int64_t px = 0, py = 0;
            if (!pins.findLaidOut(c, p, slot++, row.outputRow, &px, &py)) continue;
            const int64_t dx = mx - px, dy = my - py;
            // Offsets of 10 and 13 sum to 23 and still match; 12 and 12 sum to 24 and do not.
            const int64_t d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
            if (d < best) {
                best = d;
                found = p;
            }
        }
    }
    return found;
}
