/*
 * Turns five embedded WAVE sounds into the pads of a drum kit. buildDefaultDrumKit walks the rows
 * and maps each to a sound index; loadBuiltInSound takes that index through the resource id, the
 * byte source and a header check before the audio file opens the bytes. The byte source is one
 * pointer shared by the whole file, so a replacement has to be set before the kit is built. A
 * sound that fails at any stage leaves its pad without a zone.
 */
#include "drum_kit.h"

#include <cstring>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "lane.h"
#include "program.h"
#include "sequencer.h"
#include "track.h"

namespace {

// Null selects the platform's own lookup. findBuiltInSound tests it on each call, so setting null
// again restores that lookup.
CBuiltInSoundSource soundSource = nullptr;

const char* const kNames[kBuiltInSounds] = {"kick", "snare", "clap", "hat-open", "hat-closed"};
// Parallel to kNames. The hats are swapped against the numbering (index 3 is 117, index 4 is 116),
// so an id can't be computed as 113 + index.
const int32_t kResources[kBuiltInSounds] = {113, 114, 115, 117, 116};
// Rows of the kit, by built-in sound index: kick, snare, clap, closed, open.
const int32_t kKitOrder[kBuiltInSounds] = {0, 1, 2, 4, 3};

// Puts the lowest byte first whatever the host's byte order. The top byte is widened to unsigned
// before its shift, because 0x80 shifted by 24 does not fit a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

int32_t builtInSoundResource(int32_t index) {
    return index >= 0 && index < kBuiltInSounds ? kResources[index] : -1;
}

const char* builtInSoundName(int32_t index) { return index >= 0 && index < kBuiltInSounds ? kNames[index] : ""; }

void setBuiltInSoundSource(CBuiltInSoundSource source) { soundSource = source; }

bool findBuiltInSound(int32_t resourceId, const uint8_t** bytes, int64_t* size) {
    if (soundSource) return soundSource(resourceId, bytes, size);
    return findResourceSound(resourceId, bytes, size);
}

bool parseRiffWave(const uint8_t* b, int64_t size, CWaveInfo* info) {
    *info = CWaveInfo();
    // The 12 bytes hold the RIFF tag, the size and the WAVE tag; with fewer, the second compare
    // would read past the end.
    if (!b || size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
    // The walk ends at the RIFF size or at the bytes there are, the earlier.
    int64_t end = static_cast<int64_t>(le32(b + 4)) + 8;
    if (end > size) end = size;
    bool haveFormat = false;
    int64_t at = 12;
    while (at + 8 <= end) {
        const uint8_t* tag = b + at;
        const int64_t chunk = le32(b + at + 4);
        const int64_t body = at + 8;
        // A chunk that claims more than is left is cut to what is there: with 100 bytes left and a
        // stated size of 4000, have is 100. The loop condition keeps it from going negative.
        const int64_t have = end - body < chunk ? end - body : chunk;
        // The fields read below reach up to body + 16, so a shorter format chunk is passed over.
        if (std::memcmp(tag, "fmt ", 4) == 0 && have >= 16) {
            info->channels = le16(b + body + 2);
            info->sampleRate = static_cast<int32_t>(le32(b + body + 4));
            info->bits = le16(b + body + 14);
            haveFormat = true;
        } else if (std::memcmp(tag, "data", 4) == 0 && haveFormat) {
            // A data chunk ahead of the format is skipped, since its frame size is not known yet.
            // With 16 bits and two channels a frame is 4 bytes, so 4002 bytes give 1000 frames and
            // the last 2 are dropped.
            const int64_t frameBytes = static_cast<int64_t>(info->bits / 8) * info->channels;
            if (frameBytes <= 0) return false;
            info->dataOffset = body;
            info->frames = have / frameBytes;
            break;
        }
        // Chunks are padded to an even size.
        at = body + chunk + (chunk & 1);
    }
    // dataOffset is still -1 here when the walk ended without a usable data chunk, which makes the
    // result false.
    const bool bitsOk = info->bits == 8 || info->bits == 16 || info->bits == 24 || info->bits == 32;
    return haveFormat && info->dataOffset >= 0 && (info->channels == 1 || info->channels == 2) && bitsOk &&
           info->sampleRate > 0;
}

bool loadBuiltInSound(CAudioFile* file, int32_t index) {
    if (!file) return false;
    file->setName(builtInSoundName(index));
    const uint8_t* bytes = nullptr;
    int64_t size = 0;
    CWaveInfo info;
    if (!findBuiltInSound(builtInSoundResource(index), &bytes, &size) || !parseRiffWave(bytes, size, &info))
        return false;
    if (!file->openFromMemory(bytes, size)) return false;
    // Set again so that the built-in name stands whatever opening did to it; the first call covers
    // the early returns.
    file->setName(builtInSoundName(index));
    return file->loaded != 0;
}

CChannel* padChannelOf(CSound* sound) {
    CDrumPad* pad = dynamic_cast<CDrumPad*>(sound);
    return pad ? pad->channel : nullptr;
}

void buildDefaultDrumKit(CSequencer* seq, CTrack* track, CUndoAction* step) {
    if (!seq || !track || !track->drumKitLayer()) return;
    CProject* project = seq->project;
    const int block = project ? project->blockSize : 1024;
    const float rate = project ? project->sampleRate : 44100.0f;
    for (int32_t row = 0; row < kBuiltInSounds; row++) {
        const int32_t index = kKitOrder[row];
        CSampleZone* zone = new CSampleZone;
        CDrumPad* pad = new CDrumPad(track, block, rate);
        // Only a zone with frames joins the pool and the pad. A failed one has no other holder and
        // is deleted here, while its pad is still added so that the later rows keep their places.
        if (loadBuiltInSound(zone, index) && zone->frameCount > 0) {
            zone->startFrame = 0;
            // The end is inclusive: 1000 frames run from 0 to 999.
            zone->endFrame = zone->frameCount - 1;
            zone->buildPeaks();
            seq->addToSamplePool(zone, step);
            pad->addZone(zone);
        } else {
            delete zone;
        }
        pad->setName(builtInSoundName(index));
        // The two hats are one exclusive group: each cuts the other.
        pad->chokeGroup = row >= 3 ? 1 : 0;
        track->noteViewHeight += 20;
        track->drumKitLayer()->addSound(pad);
    }
    // Done after the loop, so that the strip and the voices of each program's lane see all the new
    // pads at once.
    track->syncPadStrip();
    for (CProgram* p : listItems<CProgram>(seq->programs))
        if (CLane* l = p->laneOf(track)) l->ensurePadVoices();
}

const char* const kDrumKitFullText = "A drum track holds at most 256 pads";

int32_t padsOnceApplied(CTrack* track, const CUndoAction* step) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    return layer ? countOnceApplied(step, &layer->sounds) : 0;
}
