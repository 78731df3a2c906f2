// GUI thread: pads of a preset or clip joining a drum track's kit.
#include "engine/channel.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/files/sample_compare.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/files/track_preset.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/track.h"

namespace {

CSampleZone* firstZoneOf(CSound* sound) {
    CSampleSound* s = dynamic_cast<CSampleSound*>(sound);
    return s ? s->firstZone() : nullptr;
}

}  // namespace

namespace {

// The kit matches pad for pad: as many pads, each first zone the same.
bool kitMatches(CSynthLayer* layer, const std::vector<CDrumPad*>& pads) {
    bool matches = layer->sounds.count == static_cast<int>(pads.size());
    for (int i = 0; matches && i < layer->sounds.count; ++i)
        matches = sameSampleZone(firstZoneOf(pads[static_cast<size_t>(i)]), firstZoneOf(layer->soundAt(i)));
    return matches;
}

}  // namespace

bool drumPadsFit(CTrack* track, const std::vector<CDrumPad*>& pads, const CUndoAction* step) {
    CSynthLayer* layer = track ? track->drumLayer : nullptr;
    if (!layer || pads.empty() || kitMatches(layer, pads)) return true;
    return padsOnceApplied(track, step) + static_cast<int64_t>(pads.size()) <= kMaxDrumPads;
}

std::vector<int> mergeDrumPads(CTrack* track, const std::vector<CDrumPad*>& pads, CUndoAction* step) {
    std::vector<int> rows(pads.size(), -1);
    CSynthLayer* layer = track ? track->drumLayer : nullptr;
    if (!layer) {
        for (CDrumPad* p : pads) delete p;
        return rows;
    }
    const bool matches = kitMatches(layer, pads);
    int count = padsOnceApplied(track, step);  // the layer's pads once the step is applied
    for (size_t i = 0; i < pads.size(); ++i) {
        CDrumPad* pad = pads[i];
        // The kit matched pad for pad: each pad's place is its own row. The
        // first identical pad would give a second pad on the same sample
        // (tuned, levelled or panned otherwise) the first one's sound.
        if (matches) rows[i] = static_cast<int>(i);
        if (rows[i] >= 0 || count >= kSongMaxPads) {
            delete pad;
            continue;
        }
        rows[i] = count++;
        if (!step) {
            layer->addSound(pad);
            continue;
        }
        pad->layer = layer;
        step->recordInsert(pad, &layer->sounds, -1);
        // The pad owns its channel, which joins the pad strip with it.
        if (track->padStrip) step->recordInsert(pad->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
    }
    const int32_t height = (count + 2) * 20;
    if (step) {
        if (height != track->noteViewHeight) step->setIntValue(&track->noteViewHeight, height);
    } else {
        track->noteViewHeight = height;
        track->syncPadStrip();
    }
    return rows;
}
