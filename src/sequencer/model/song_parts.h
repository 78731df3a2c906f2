#pragma once
// The parts that belong to an arrangement program rather than to a lane:
// markers (named ranges), the patterns that play them in order, and the
// time-signature and tempo changes along the time line.

#include <cstdint>

#include "part.h"

// An undo change of a tempo change's start or bpm (CUndoChange::changeKind):
// the program's tempo index is rebuilt when it is applied.
constexpr int32_t kChangeTempo = 20;

class CMarkerPart : public CPart {
public:
    CMarkerPart();

    uint8_t options[2];

protected:
    CPart* newOfSameClass() override { return new CMarkerPart; }
};

// A pattern plays one marker's range; its name is the marker's.
class CPattern : public CBase {
public:
    explicit CPattern(CMarkerPart* marker = nullptr);
    // The marker's name, or "noname" without a marker.
    CStr getName() override;

    CMarkerPart* marker;  // of the same program, not owned
    int32_t cellWidth;    // -1 until the pattern list laid it out
};

class CTimeSigPart : public CPart {
public:
    CTimeSigPart();

    int32_t numerator;
    int32_t denominator;
    float spareFloat;
    int32_t spareInt;

protected:
    CPart* newOfSameClass() override { return new CTimeSigPart; }
    void copyFieldsTo(CPart* p) override;
};

class CTempoPart : public CPart {
public:
    CTempoPart();

    float bpm;  // kept within 10..250 by every editor

protected:
    CPart* newOfSameClass() override { return new CTempoPart; }
    void copyFieldsTo(CPart* p) override;
};
