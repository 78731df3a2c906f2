// GUI thread: a drum track's kit written as a kit file.
#include <unordered_set>
#include <vector>

#include "engine/list_items.h"
#include "framework/base/block_stream.h"
#include "framework/base/stream.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "instruments/zone_index.h"
#include "mixer/kit_file.h"
#include "sequencer/model/track.h"

void writeDrumKit(CStream* s, CTrack* track) {
    // Without a track or layer the "prog", "progid" and "layer" blocks are still written, with an
    // empty name and no sounds.
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    // Every zone of every pad once, in the order the pads first use them.
    CZoneIndex pool;
    std::vector<CSampleZone*> zones;
    if (layer)
        for (CSound* sound : listItems<CSound>(layer->sounds)) {
            CSampleSound* ss = dynamic_cast<CSampleSound*>(sound);
            if (!ss) continue;
            for (int i = 0; i < ss->zoneCount; ++i) {
                CSampleZone* z = ss->zones[i];
                // Pads sharing a zone store it once: pads using A, B and then B, C give the order
                // A, B, C. The reader numbers samples in the order it meets them, so the blocks
                // must be written in pool order.
                if (!z || pool.indexOf(z) >= 0) continue;
                pool.add(z);
                zones.push_back(z);
            }
        }
    // Samples precede the sounds because readDrumKit resolves a pad's zones while reading its
    // block, from the samples read so far.
    for (CSampleZone* z : zones) writeSampleBlock(s, z);
    s->endBlock(beginBlock(s, "prog"));
    int at = beginBlock(s, "progid");
    CSynthProgram* kit = track ? track->drumKitProgram() : nullptr;
    s->writeString(kit ? kit->getName() : CStr());
    s->endBlock(at);
    s->endBlock(beginBlock(s, "layer"));
    if (layer)
        for (CSound* sound : listItems<CSound>(layer->sounds)) sound->writeBlock(s, pool);
}

namespace {

// Adapts writeDrumKit to the save request's callback; context is the track that saveDrumKit put
// there.
bool writeKit(void* context, CStream* s) {
    writeDrumKit(s, static_cast<CTrack*>(context));
    return true;
}

}  // namespace

CSaveResult saveDrumKit(const CStr& path, CTrack* track) {
    CSaveRequest request;
    request.target = path;
    request.write = writeKit;
    request.context = track;
    CStr temp;
    return safeSaveFile(request, &temp);
}
