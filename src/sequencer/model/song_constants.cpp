/*
 * Holds the key strings for named view values and picks a mixer strip colour by component type,
 * with kStripColorOther for types not listed.
 */
#include "song_constants.h"

const char* const kTracksWidthKey = "tracks-width";
const char* const kMixerPanelKey = "mixer-panel";
const char* const kPatternsWidthKey = "patterns-width";

namespace {
// Red sits in the lowest byte, so rgb(0, 128, 176) is 0x00B08000.
constexpr int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
}  // namespace

int32_t stripColorForType(int32_t componentType) {
    switch (componentType) {
    case 4: return rgb(136, 144, 160);   // sequencer
    case 2: return rgb(128, 128, 64);    // plug-in
    case 9: return rgb(128, 160, 64);    // group
    case 12: return rgb(96, 96, 160);    // audio input
    case 13: return rgb(167, 160, 124);  // audio output
    case 3: return rgb(0, 128, 176);     // synthesizer
    default: return kStripColorOther;
    }
}
