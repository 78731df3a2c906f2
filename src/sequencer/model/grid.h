#pragma once
// The snap grid of a time axis: seven step sizes (30 ticks up to one bar),
// dotted and triplet variants, and whether editors snap at all.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/gui/delegate.h"

class CGrid;
typedef CDelegateOf<void(CGrid*)> CGridObserver;

class CGrid : public CBase {
public:
    CGrid();
    ~CGrid() override;
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    // 0..6; a stored value outside that range reads as 3.
    int32_t index() const;
    // Takes 0..6 and ignores any other value.
    void setIndex(int32_t i);
    // The step in ticks, never below 1: 30, 60, 120, 240, 480, 960 or one
    // bar of numerator/denominator; dotted x 3/2, else triplet x 2/3.
    int32_t stepTicks() const;
    // Fires the observer, then stepTicks when snap is on, else 1.
    int32_t snapStep();
    // Replaces the observer; the grid owns it (null removes it).
    void setObserver(CGridObserver* o);
    // Takes a time signature a bar can have (numerator 1..255, denominator
    // 1, 2, 4 ... 32); false, and nothing changed, for any other.
    bool setTimeSignature(int32_t num, int32_t den);

    int32_t stepIndex;
    // Of the bar that index 6 snaps to. Denominators are powers of two
    // 1..32; a stored value outside what a bar can be reads as 4/4.
    int32_t numerator;
    int32_t denominator;
    uint8_t snapOn;
    uint8_t triplet;
    uint8_t dotted;
    // Set: editors snap the distance dragged to whole steps; clear: they
    // snap the new position to the grid lines.
    uint8_t relativeSnap;
    CGridObserver* observer;
};

// True for the denominators a time signature can have: 1, 2, 4, 8, 16, 32.
bool isValidDenominator(int32_t d);
// Ticks of one beat, (960 / denominator) x 4; 960 for a denominator that no
// time signature has.
int32_t beatTicks(int32_t denominator);
