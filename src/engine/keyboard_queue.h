#pragma once
// The hand-off of the on-screen keyboard's notes from the GUI thread to the
// audio thread: a single-producer, single-consumer ring without a lock.

#include <cstdint>

#include "engine/spsc_ring.h"

struct CKeyboardItem {
    double time;
    uint32_t message;
};

class CKeyboardQueue : public CSpscRing<CKeyboardItem, 256> {
public:
    typedef CKeyboardItem Item;

    // GUI thread. False (the message dropped) when the ring is full.
    bool push(double time, uint32_t message) { return CSpscRing::push(Item{time, message}); }
    // Audio thread.
    bool pop(Item* out) { return CSpscRing::pop(out); }
};
