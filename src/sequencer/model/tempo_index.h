#pragma once
// A program's tempo changes as an array searched by tick: the audio thread
// converts ticks and samples every block and at every clip start, and a
// walk of the list from the song start grows with every change.
//
// Rebuilt from the list (CProgram::tempoListChanged) by whoever changed it,
// holding the engine guard or before the program plays; the audio thread
// only reads it.

#include <cstdint>
#include <vector>

class CList;
class CTempoPart;

class CTempoIndex {
public:
    // The changes of the list (of CTempoPart), ordered by start whatever
    // the list's order; a bpm no editor allows reads as 120.
    void rebuild(CList& tempos);

    int32_t count() const { return static_cast<int32_t>(entries.size()); }
    int32_t startAt(int32_t i) const { return entries[i].start; }
    double bpmAt(int32_t i) const { return entries[i].bpm; }
    CTempoPart* partAt(int32_t i) const { return entries[i].part; }
    // The last change starting at or before the tick, -1 for none.
    int32_t lastAtOrBefore(double tick) const;

    // Samples covered by ticks ticks from startTick at rate R; before the
    // first change the tempo is T0.
    double ticksToSamples(int32_t startTick, int32_t ticks, double R, double T0) const;
    // Whole ticks covered by samples samples from startTick, each tempo
    // segment truncated to whole samples and ticks (the song's rule: a
    // round trip loses up to a tick per segment). Walks only the changes
    // the span crosses.
    double samplesToTicks(double startTick, double samples, double R, double T0) const;

private:
    struct Entry {
        int32_t start;
        double bpm;
        double units;  // sum of ticks / bpm from the first change to this one
        CTempoPart* part;
    };
    // Ticks / bpm from the first change's start to the tick (negative before it).
    double unitsAt(double tick, double T0) const;

    std::vector<Entry> entries;
};

// A bpm the editors accept: 10..250; NaN and infinities keep old.
float clampTempo(float bpm, float old);
