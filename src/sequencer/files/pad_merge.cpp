// GUI thread: pads of a preset or clip joining a drum track's kit.
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/files/sample_compare.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/track.h"

namespace {

CSampleZone* firstZoneOf(CSound* sound) {
    CSampleSound* s = dynamic_cast<CSampleSound*>(sound);
    return s ? s->firstZone() : nullptr;
}

}  // namespace

std::vector<CDrumPad*> mergeDrumPads(CTrack* track, const std::vector<CDrumPad*>& pads) {
    std::vector<CDrumPad*> placed(pads.size(), nullptr);
    CSynthLayer* layer = track ? track->drumLayer : nullptr;
    if (!layer) {
        for (CDrumPad* p : pads) delete p;
        return placed;
    }
    bool matches = layer->sounds.count == static_cast<int>(pads.size());
    for (int i = 0; matches && i < layer->sounds.count; ++i)
        matches = sameSampleZone(firstZoneOf(pads[static_cast<size_t>(i)]), firstZoneOf(layer->soundAt(i)));
    const int before = layer->sounds.count;
    for (size_t i = 0; i < pads.size(); ++i) {
        CDrumPad* pad = pads[i];
        if (matches) {
            for (int k = 0; k < before && !placed[i]; ++k)
                if (sameSampleZone(firstZoneOf(pad), firstZoneOf(layer->soundAt(k))))
                    placed[i] = dynamic_cast<CDrumPad*>(layer->soundAt(k));
        }
        if (placed[i]) {
            delete pad;
        } else if (layer->sounds.count < kSongMaxPads) {
            layer->addSound(pad);
            placed[i] = pad;
        } else {
            delete pad;
        }
    }
    track->noteViewHeight = (layer->sounds.count + 2) * 20;
    return placed;
}
