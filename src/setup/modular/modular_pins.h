#pragma once
// The pins of the Modular page: their kinds, where the last paint put them
// (kept by the page, keyed by the pin, never read through the key), and
// the two hit tests. Positions are the top-left corners of the 8 x 8
// squares in content coordinates (page coordinates less the scroll).
//
// GUI thread; the hit tests walk the live component tree, so they run
// where the tree cannot change (the GUI thread between steps, or under the
// project's model lock).

#include <cstdint>
#include <cstddef>
#include <unordered_map>

class CBase;
class CComp;
class CProject;

enum CModularPinKind : int32_t {
    kModularPinNone = 0,
    kModularPinAudioIn = 1,   // an audio input pin (audio target)
    kModularPinChannel = 2,   // an output channel (audio source)
    kModularPinMidiIn = 3,    // MIDI target
    kModularPinMidiOut = 4,   // MIDI source
};

constexpr int32_t kModularPinSize = 8;
constexpr int32_t kModularPinPitch = 10;     // 8 and a gap of 2
constexpr int32_t kModularInputRowAbove = 12;  // the input row's top is y - 12
constexpr int32_t kModularOutputRowGap = 4;    // the output row's top is y + height + 4
// A pin search never matches at this summed distance or beyond.
constexpr int32_t kModularPinReach = 24;

CModularPinKind modularPinKind(const CBase* object);
// The pin's component, or null for anything that is no pin.
CComp* modularPinOwner(CBase* pin);
// True when the pin belongs to a child of the root (the pins the page shows).
bool modularPinInTree(CProject* root, const CBase* pin);
// True when the component is a child of the root.
bool modularCompInTree(CProject* root, const CComp* comp);
// The same for the root's FX buses and their pins: the page does not show
// them, but a MIDI output's menu offers them as targets.
bool modularBusInTree(CProject* root, const CComp* comp);
bool modularBusPinInTree(CProject* root, const CBase* pin);

// The box test in page coordinates, computed wide: a damaged project's box
// may lie where x + width no longer fits 32 bits.
bool compContains(const CComp* comp, int64_t x, int64_t y);

class CModularPins {
public:
    // A paint starts over at its scroll.
    void clear(int64_t scrollX = 0, int64_t scrollY = 0) {
        spots.clear();
        paintScrollX = scrollX;
        paintScrollY = scrollY;
    }
    void set(const CBase* pin, int64_t x, int64_t y) { spots[pin] = Spot{x, y}; }
    bool find(const CBase* pin, int64_t* x, int64_t* y) const;
    std::size_t size() const { return spots.size(); }
    // The hit tests' look-up: the square recorded for the pin only while it
    // is still where the layout puts that pin of that component (slot in
    // its row, input row above the box or output row below). Between a
    // step or project change and the next paint a square may be stale:
    // the box moved, or a freed pin's address is now a new pin's.
    bool findLaidOut(const CComp* owner, const CBase* pin, int64_t slot, bool outputRow, int64_t* x,
                     int64_t* y) const;

private:
    struct Spot {
        int64_t x, y;
    };
    std::unordered_map<const CBase*, Spot> spots;
    int64_t paintScrollX = 0, paintScrollY = 0;
};

// What lies under a page point: a top-level component's box, else one of
// its painted pins (the point less the scroll against the squares) still
// where it was painted, in list order; null for nothing. No pin counts
// while a project change is pending.
CBase* modularFindAt(CProject* root, const CModularPins& pins, int64_t scrollX, int64_t scrollY, int64_t x, int64_t y);
// The nearest painted pin of another top-level component that the start
// pin may be joined to, within a summed distance below 24 of (qx - 4,
// qy - 4) from its corner; the first of equal distance wins; null for none.
// Only pins still where they were painted count, none while a project
// change is pending.
CBase* modularFindPinAt(CProject* root, const CModularPins& pins, CBase* start, int64_t qx, int64_t qy);
