#pragma once
// A layer of a synthesizer program: sounds that all play every note. The
// editor's sound setters act on the current sound, or on every sound of the
// layer while its edit-all flag is set.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CSound;
class CSynthProgram;

class CSynthLayer : public CBase {
public:
    CSynthLayer();
    ~CSynthLayer() override;  // deletes the sounds
    CSynthLayer(const CSynthLayer&) = delete;
    CSynthLayer& operator=(const CSynthLayer&) = delete;

    // Appends a sound the layer then owns.
    void addSound(CSound* sound);
    CSound* soundAt(int i) const { return static_cast<CSound*>(sounds.getAt(i)); }

    // Muted; else not when soloed; else when another sound is soloed.
    bool isSilenced(const CSound* sound) const;

    // The editor's setters: the value goes to every sound while editAll is
    // set, else to the current sound (nothing without one).
    void setVolume(float v);  // 0..1
    void setPan(float v);     // -1..1
    void setFilter(int filterType);
    void setCutoff(float v);  // 0..1
    void setQ(float v);       // 0..1

    CSynthProgram* prog;
    CList sounds;
    CSound* currentSound;
    uint8_t editAll;
    // The pad parameter the song window's learn strip shows for a drum
    // kit: 0 volume, 1 pan, 2 cutoff (not stored with the song).
    uint8_t stripPadParam = 0;

private:
    template <typename F>
    void forEditedSounds(F f);
};
