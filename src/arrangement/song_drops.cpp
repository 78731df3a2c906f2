/*
 * Turns drag entries, pixel positions and pad counts into plain answers, such as a tick, a pad
 * plan or a label, which the drop steps then carry out on the song. Nothing is kept between calls,
 * so a drop of several files carries its own counters from file to file. addDropName raises its
 * counter itself, while nextPadDrop only reads the placed count and leaves its caller to raise it
 * once a pad is made.
 */
#include "arrangement/song_drops.h"

#include <cmath>

#include "arrangement/drop_indicator.h"
#include "engine/audio_file.h"
#include "sequencer/model/time_base.h"

CStr dragExtension(const CStr& text) {
    // From the file name only: a dot in a folder name is no extension.
    return pathExt(pathFileName(text)).upper();
}

bool canDropInstrument(const std::vector<CDragEntry>& items) {
    for (const CDragEntry& d : items) {
        const CStr ext = dragExtension(d.text);
        if (d.kind == kDragPlugin || ext == ".DLL") return true;
        if (d.kind == kDragFile && ext == ".QVT") return true;
        if (d.kind == kDragInternal && d.text == "Synthesizer") return true;
    }
    return false;
}

bool canDropAudio(const std::vector<CDragEntry>& items) {
    for (const CDragEntry& d : items)
        if (d.kind == kDragFile && (isAudioFileName(pathFileName(d.text)) || dragExtension(d.text) == ".RX2"))
            return true;
    return false;
}

int32_t dragOverKind(const std::vector<CDragEntry>& items) {
    if (canDropInstrument(items)) return kDragInstrument;
    for (const CDragEntry& d : items)
        if (d.kind == kDragInternal && d.text == "Track") return kDragTrack;
    return kDragOther;
}

int32_t dropTick(int32_t x, double zoom, int32_t snapStep, CDropRounding rounding) {
    // Written as a negated test so that a NaN zoom also gives tick 0.
    if (!(zoom > 0.0) || x <= 0) return 0;
    double t = static_cast<double>(x) * 960.0 / zoom;
    t = rounding == kDropNearest ? std::floor(t + 0.5) : std::floor(t);
    // Clamped before the cast, since converting a double beyond the int32_t range is undefined.
    // For example, x 100 at zoom 64 gives 1500, which a step of 240 snaps to 1440.
    if (t > 2147483647.0) t = 2147483647.0;
    return snapToGrid(snapStep, static_cast<int32_t>(t), false);
}

// The first name replaces the whole label, so the step's initial "Drop" is not doubled.
void addDropName(CStr* stepName, int32_t* count, const CStr& name) {
    *stepName = *count == 0 ? CStr("Drop ") + name : *stepName + CStr(", ") + name;
    ++*count;
}

CPadDrop nextPadDrop(int32_t mode, int32_t hover, int32_t pads, int32_t placed) {
    CPadDrop d;
    // A stale or missing hover index falls back to appending, whatever the mode.
    if (hover < 0 || hover >= pads || (mode != 2 && mode != 3)) {
        d.action = CPadDrop::append;
        d.index = pads;
        return d;
    }
    if (mode == 3 && placed == 0) {
        d.action = CPadDrop::replace;
        d.index = hover;
        d.grows = false;
        return d;
    }
    // Later files of a replace go after the new pad, in order; each file
    // before a pad goes in at the pad's place (the last file dropped ends
    // up first). Either way the rows from there down move one.
    d.action = CPadDrop::insert;
    // With hover 1 in mode 3, the first file replaces pad 1, the second goes in at 2 and the third
    // at 3.
    d.index = mode == 3 ? hover + placed : hover;
    d.renumber = true;
    return d;
}

int32_t rexSliceTick(int32_t position) { return position < 0 ? 0 : position / 16; }

int32_t rexPartLength(int32_t lastTick) {
    // A last hit exactly on 3840 gives 4800, so the part ends after it.
    int64_t length = 3840;
    while (length <= lastTick) length += 960;
    return static_cast<int32_t>(length);
}

CStr learnSlotText(int32_t slot) { return formatInt(slot, CStr("%0.2d")); }

CStr learnBindingText(int32_t controller) {
    return controller >= 0 ? CStr("CC ") + formatInt(controller, CStr("%d")) : CStr("undefined");
}

int32_t songStripBarHeight(bool objectBar, bool learnStrip) {
    // Both bars stack, 96 + 41; the 24 stands alone and is not added to either.
    if (learnStrip) return objectBar ? 137 : 96;
    return objectBar ? 41 : 24;
}
