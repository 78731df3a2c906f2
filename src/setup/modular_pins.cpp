/*
 * Classifies pins, checks that components and pins still belong to the project's top level, and
 * answers the page's hit tests. Both tests walk the live component lists and look each pin's
 * address up in the squares CModularPins holds; a pin without a square is passed over. Squares are
 * used as recorded, in coordinates less the scroll, while boxes are read from the components in
 * page coordinates.
 */
#include "setup/modular_pins.h"

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

// The kind is checked before the type, so a type value counts only within its own family of
// objects. The object is read, so it must be live or null.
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

// The casts rest on modularPinKind having matched both kind and type; anything it does not know,
// null included, gives null.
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

bool modularPinInTree(CProject* root, const CBase* pin) {
    if (!root || !pin) return false;
    // Compared by address only: a pin an undo took away is never read.
    for (CComp* c : listItems<CComp>(root->children)) {
        const CList* lists[4] = {&c->midiInputs, &c->midiOutputs, &c->audioInputs, &c->outputChannels};
        for (const CList* l : lists)
            if (l->indexOf(pin) >= 0) return true;
    }
    return false;
}

// Left and top edges belong to the box, right and bottom do not, so two boxes that touch never
// both hold the same point. A box without width or height holds nothing.
bool compContains(const CComp* c, int64_t x, int64_t y) {
    if (!c) return false;
    const int64_t left = c->boxX, top = c->boxY;
    return x >= left && x < left + c->boxWidth && y >= top && y < top + c->boxHeight;
}

// Either result pointer may be null when the caller needs one coordinate or merely wants to know
// whether the pin has a square.
bool CModularPins::find(const CBase* pin, int64_t* x, int64_t* y) const {
    auto it = spots.find(pin);
    if (it == spots.end()) return false;
    if (x) *x = it->second.x;
    if (y) *y = it->second.y;
    return true;
}

namespace {

bool inSquare(const CModularPins& pins, const CBase* pin, int64_t x, int64_t y) {
    int64_t px = 0, py = 0;
    if (!pins.find(pin, &px, &py)) return false;
    // A square recorded at 40 takes x from 40 to 47; at a pitch of 10 the next begins at 50, and
    // 48 and 49 belong to neither.
    return x >= px && x < px + kModularPinSize && y >= py && y < py + kModularPinSize;
}

CBase* pinInList(const CList& list, const CModularPins& pins, int64_t x, int64_t y) {
    for (CBase* p : listItems<CBase>(list))
        if (inSquare(pins, p, x, y)) return p;
    return nullptr;
}

}  // namespace

CBase* modularFindAt(CProject* root, const CModularPins& pins, int64_t scrollX, int64_t scrollY, int64_t x, int64_t y) {
    if (!root) return nullptr;
    // With a scroll of 30, page x 130 is compared with the squares as 100, but with the boxes as
    // 130.
    const int64_t cx = x - scrollX, cy = y - scrollY;
    for (CComp* c : listItems<CComp>(root->children)) {
        // The box comes before the component's own pins, and the first component with a hit ends
        // the walk, so list order settles overlaps.
        if (compContains(c, x, y)) return c;
        const CList* lists[4] = {&c->midiInputs, &c->midiOutputs, &c->audioInputs, &c->outputChannels};
        for (const CList* l : lists)
            if (CBase* p = pinInList(*l, pins, cx, cy)) return p;
    }
    return nullptr;
}

CBase* modularFindPinAt(CProject* root, const CModularPins& pins, CBase* start, int64_t qx, int64_t qy) {
    const CModularPinKind kind = modularPinKind(start);
    if (!root || kind == kModularPinNone) return nullptr;
    const CComp* owner = modularPinOwner(start);
    // Moves the point by half a square, so that distances to a pin's corner measure from the
    // pointer to the pin's centre.
    const int64_t mx = qx - 4, my = qy - 4;
    int64_t best = kModularPinReach;
    CBase* found = nullptr;
    for (CComp* c : listItems<CComp>(root->children)) {
        // Leaving out the start pin's own component keeps a pin from being matched with one on the
        // same box.
        if (c == owner) continue;
        const CList* list = nullptr;
        switch (kind) {
            case kModularPinChannel: list = &c->audioInputs; break;
            // Sources pair with targets of the same sort, audio with audio and MIDI with MIDI. An
            // audio output component gives no list here, so its channels are not candidates for an
            // audio input.
            case kModularPinAudioIn: list = c->type == compAudioOut ? nullptr : &c->outputChannels; break;
            case kModularPinMidiOut: list = &c->midiInputs; break;
            case kModularPinMidiIn: list = &c->midiOutputs; break;
            default: break;
        }
        if (!list) continue;
        for (CBase* p : listItems<CBase>(*list)) {
            int64_t px = 0, py = 0;
            if (!pins.find(p, &px, &py)) continue;
            const int64_t dx = mx - px, dy = my - py;
            const int64_t d = (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy);
            // As best shrinks with each match, a later pin must be strictly nearer: after one at
            // 9, another at 9 changes nothing and one at 8 takes over.
            if (d < best) {
                best = d;
                found = p;
            }
        }
    }
    return found;
}
