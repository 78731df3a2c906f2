/*
 * Builds and tears down a lane with the parts, freeze entries, buffers and voices it owns, and
 * answers what it accepts, whether it is silent and how many clip voices play. Its flag word is
 * shared between threads, so the mute test reads it through the same atomic access that the
 * setters use.
 */
#include "lane.h"

#include <cstring>

#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "freeze_entry.h"
#include "instruments/synth_voice.h"
#include "part.h"
#include "program.h"
#include "track.h"

CLane::CLane(CProgram* p, CTrack* t)
    : blockStart(0.0), scheduled(new CMidiBuffer(nullptr)), pending(new CMidiBuffer(nullptr)), program(p), track(t),
      padVoices(nullptr) {
    kind = 0;
    type = 5;
    std::memset(voices, 0, sizeof voices);
    ensurePadVoices();
}

CLane::~CLane() {
    // Each entry's destructor reaches the sequencer through this lane's program, so that program
    // must still exist here.
    for (CFreezeEntry* f : listItems<CFreezeEntry>(freezeEntries)) delete f;
    freezeEntries.clear();
    for (CPart* p : listItems<CPart>(parts)) delete p;
    parts.clear();
    delete scheduled;
    delete pending;
    delete[] padVoices;
}

void CLane::ensurePadVoices() {
    // Repeated calls keep the existing records.
    if (!padVoices && track && track->trackType == kTrackDrum) padVoices = new CSynthVoice[kClipVoices];
}

bool CLane::acceptsPart(CPart* part) const {
    if (!part || !track) return false;
    switch (track->trackType) {
    case kTrackInstrument: return part->type == kPartMidi;
    case kTrackAudio: return part->type == kPartAudio;
    case kTrackDrum: return part->type == kPartDrum;
    default: return false;
    }
}

// One atomic step, so that a bit another thread changes meanwhile is not lost.
void CLane::setFlags(int32_t bits) { __atomic_fetch_or(&flags, bits, __ATOMIC_ACQ_REL); }
void CLane::clearFlags(int32_t bits) { __atomic_fetch_and(&flags, ~bits, __ATOMIC_ACQ_REL); }
int32_t CLane::readFlags() const { return __atomic_load_n(&flags, __ATOMIC_ACQUIRE); }

bool CLane::isMuted() const {
    const int32_t f = readFlags();
    // The lane's own mute wins over its solo.
    return (f & kLaneMuted) || (program && program->solo && !(f & kLaneSoloed));
}

int CLane::playingVoices() const {
    int n = 0;
    for (const CClipVoice& v : voices) n += v.state == kClipPlaying;
    return n;
}
