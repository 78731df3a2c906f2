#include "engine/metronome.h"

// The click itself and the count-in length belong to the metronome's own
// code; until it is built the metronome counts no samples in and is silent.
CMetronome::CMetronome(CProject* p)
    : project(p), enabled(1), mode(6), beats(4), volume(80), countIn(0), waitForNote(0), noteArrived(0),
      position(0) {}

void CMetronome::setPosition(double ticks) { position = ticks; }

void CMetronome::prepareCountIn() { countIn = 0; }

void CMetronome::render(CChannel* channel, int frames) {}
