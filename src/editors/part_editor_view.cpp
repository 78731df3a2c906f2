/*
 * Converts the editor's stored option bytes to settings held to ranges and back, and does the
 * pixel arithmetic for note rows, scroll totals and zooming. No state is kept here; results come
 * from the arguments and what they point to. Scroll and tick positions are computed as doubles,
 * then checked for NaN and held to the coordinate limits before the integer cast, because casting
 * an out-of-range double is undefined in C++.
 */
#include "editors/part_editor_view.h"

#include <cmath>

#include "arrangement/song_layout.h"
#include "arrangement/tick_scale.h"
#include "engine/audio_file.h"
#include "sequencer/model/events.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

int32_t clampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Null options leave the struct's defaults in place: zoom 64, both panel sizes 0, object bar
// hidden.
CPartEditorSettings readEditorSettings(const uint8_t* options) {
    CPartEditorSettings s;
    if (!options) return s;
    s.zoom = clampZoom(optionFloat(options, kEdOptZoom), kDefaultZoom);
    s.listWidth = clampInt(optionInt(options, kEdOptListWidth), 0, kMaxStoredPanelSize);
    s.controllerHeight = clampInt(optionInt(options, kEdOptControllerHeight), 0, kMaxStoredPanelSize);
    s.objectBar = options[kEdOptObjectBar] ? 1 : 0;
    const int32_t nh = options[kEdOptNoteHeight];
    s.noteHeight = nh < 1 ? kDefaultNoteHeight : nh;
    return s;
}

void writeEditorSettings(const CPartEditorSettings& s, uint8_t* options) {
    if (!options) return;
    setOptionFloat(options, kEdOptZoom, s.zoom);
    setOptionInt(options, kEdOptListWidth, s.listWidth);
    setOptionInt(options, kEdOptControllerHeight, s.controllerHeight);
    options[kEdOptObjectBar] = s.objectBar ? 1 : 0;
    options[kEdOptNoteHeight] = static_cast<uint8_t>(clampInt(s.noteHeight, 1, 255));
}

int32_t noteHeightOption(CProject* project) {
    const int32_t v = lookupViewValue(project, "editor-noteh", kDefaultNoteHeight);
    // A stored 0 gives the default 8, but a stored 1 gives 2, the smallest row height returned.
    return v < 1 ? kDefaultNoteHeight : (v < 2 ? 2 : (v > kMaxNoteHeight ? kMaxNoteHeight : v));
}

int32_t keyColumnWidth(CPart* part, CTrack* track) {
    return part && track && track->trackType == kTrackDrum ? kDrumKeyColumnWidth : kKeyColumnWidth;
}

bool showsNoteHeightControl(CPart* part) { return part && part->type == kPartMidi; }

int32_t audioPartChannels(CPart* part) {
    if (!part || part->type != kPartAudio) return 0;
    CAudioPart* source = static_cast<CAudioPart*>(part->rootPart());
    // Parts made in this session have no stored count: their clip tells.
    const CAudioEvent* e = static_cast<const CAudioEvent*>(source->firstEvent());
    const int32_t clip = e && e->sample ? e->sample->channels : 1;
    // The larger count wins: a stored 0 with a stereo clip gives 2, and a part without events
    // still gives at least 1.
    return source->channels > clip ? source->channels : clip;
}

int32_t verticalScrollTotal(CPart* part, CTrack* track, int32_t noteHeight) {
    if (!part) return 0;
    switch (part->type) {
    case kPartDrum: return track ? track->drumRowsHeight() : 0;
    case kPartAudio: {
        const int32_t ch = audioPartChannels(part);
        return ch >= 2 ? 64 * ch : 0;
    }
    case kPartMidi: return 128 * noteHeight;
    default: return 0;
    }
}

int32_t horizontalScrollTotal(int32_t partLength, float zoom) {
    return clampCoord(tickToPixel(partLength > 0 ? partLength : 0, zoom));
}

float scaledZoom(float zoom, double factor) {
    const double z = static_cast<double>(zoom) * factor;
    // Only NaN differs from itself; the old zoom is then returned, itself passed through
    // clampZoom.
    if (!(z == z)) return clampZoom(zoom, kDefaultZoom);
    if (z < kMinZoom) return kMinZoom;
    if (z > kMaxZoom) return kMaxZoom;
    return static_cast<float>(z);
}

int32_t scrollAfterZoom(int32_t x, int32_t scroll, float oldZoom, float newZoom) {
    if (!(oldZoom > 0.0f) || !(newZoom > 0.0f)) return scroll;
    // With x 100, scroll 28 and zoom 64 going to 128, the tick is 128 x 960 / 64 = 1920; at the
    // new zoom it lies at 256, so the scroll becomes 156.
    const double tick = std::trunc((static_cast<double>(x) + scroll) * 960.0 / oldZoom);
    const double s = tick * newZoom / 960.0 - x;
    if (!(s > 0.0)) return 0;
    return clampCoord(static_cast<int64_t>(s > kMaxCoord ? kMaxCoord : s));
}

double wheelZoomFactor(int32_t amount, bool inverted) {
    const bool in = amount < 0;
    // The two factors do not cancel out: one step in and one out take 64 to 80 and then to 60.
    return in != inverted ? 1.25 : 0.75;
}

int32_t tickX(double ticks, float zoom) {
    const double x = std::trunc(ticks) * zoom / 960.0;
    if (!(x == x)) return 0;
    return clampCoord(static_cast<int64_t>(x < -kMaxCoord ? -kMaxCoord : (x > kMaxCoord ? kMaxCoord : x)));
}
