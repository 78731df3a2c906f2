/*
 * Keeps a layer's sounds and passes edits on to them. Each setter goes through forEditedSounds,
 * which picks the current sound or the whole list by editAll, so that choice is made in one place.
 */
#include "synth_layer.h"

#include "sound.h"

CSynthLayer::CSynthLayer() : prog(nullptr), currentSound(nullptr), editAll(0) {
    type = 7;
    name = "Layer";
}

CSynthLayer::~CSynthLayer() {
    CListNode* n = nullptr;
    while (void* s = sounds.next(n)) delete static_cast<CSound*>(s);
}

void CSynthLayer::addSound(CSound* sound) {
    if (!sound) return;
    sound->layer = this;
    sounds.add(sound);
    // The first sound added becomes current, which gives the setters a target.
    if (!currentSound) currentSound = sound;
}

// Mute wins over solo. A sound with both set is silent itself yet still silences the unsoloed
// others, because the scan looks at solo alone.
bool CSynthLayer::isSilenced(const CSound* sound) const {
    if (sound->mute) return true;
    if (sound->solo) return false;
    CListNode* n = nullptr;
    while (void* s = sounds.next(n))
        if (static_cast<CSound*>(s)->solo) return true;
    return false;
}

template <typename F>
void CSynthLayer::forEditedSounds(F f) {
    if (!editAll) {
        if (currentSound) f(currentSound);
        return;
    }
    CListNode* n = nullptr;
    while (void* s = sounds.next(n)) f(static_cast<CSound*>(s));
}

void CSynthLayer::setVolume(float v) {
    forEditedSounds([v](CSound* s) { s->setVolume(v); });
}
void CSynthLayer::setPan(float v) {
    forEditedSounds([v](CSound* s) { s->setPan(v); });
}
void CSynthLayer::setFilter(int t) {
    forEditedSounds([t](CSound* s) { s->setFilter(t); });
}
void CSynthLayer::setCutoff(float v) {
    forEditedSounds([v](CSound* s) { s->setCutoff(v); });
}
void CSynthLayer::setQ(float v) {
    forEditedSounds([v](CSound* s) { s->setQ(v); });
}
