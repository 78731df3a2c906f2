#include "sound_font_import.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <tuple>
#include <vector>

#include "engine/undo.h"
#include "sample_zone.h"
#include "sound.h"
#include "sound_font.h"
#include "synth_layer.h"
#include "synth_program.h"

namespace {

// A crafted bank could name one instrument from thousands of preset zones,
// or copy one sample under thousands of ranges: what an import may build is
// bounded well above every real bank (FluidR3 GM: 11,867 sounds, 720 in a
// preset; its frames copied about once).
constexpr int64_t kMaxSounds = 100000;
constexpr int64_t kMaxSoundsPerProgram = 4096;
constexpr int64_t kSpareFrameBytes = 64 << 20;

const char* const kOutOfMemory = "There is not enough memory to import the SoundFont.";

int clampKey(int k) { return k < 0 ? 0 : (k > 127 ? 127 : k); }

CSoundFontImport importBank(CSoundFont& sf, const CProgramContext& context, CList* programs, CList* pool,
                            CUndoAction* step);

// The programs and zones of one import, deleted unless handed over.
struct CImportBatch {
    std::vector<CSynthProgram*> programs;
    std::vector<CSampleZone*> zones;
    // Zones by sample and playback range: sounds that play the same frames
    // the same way share one.
    std::map<std::tuple<int, int, int, int, int, int>, CSampleZone*> bySample;

    ~CImportBatch() {
        for (CSynthProgram* p : programs) delete p;
        for (CSampleZone* z : zones) delete z;
    }

    // Set when a zone could not be made for want of memory.
    bool outOfMemory = false;

    CSampleZone* zoneFor(CSoundFont& sf, const CSfZone& r) {
        const auto key = std::make_tuple(r.sample, r.startOffset, r.length, r.loopMode, r.loopStart, r.loopEnd);
        auto it = bySample.find(key);
        if (it != bySample.end()) return it->second;
        const CSfSample& s = sf.samples[r.sample];
        uint8_t* data = new (std::nothrow) uint8_t[2 * static_cast<size_t>(r.length)];
        if (!data) {
            outOfMemory = true;
            return nullptr;
        }
        if (!sf.readFrames(s.start, r.length, reinterpret_cast<int16_t*>(data))) {
            delete[] data;
            return nullptr;
        }
        CSampleZone* z = new CSampleZone;
        zones.push_back(z);
        z->path = s.name;
        z->rootKey = static_cast<uint8_t>(clampKey(r.rootKey));
        z->bits = 16;
        z->channels = 1;
        z->frameBytes = 2;
        z->sampleRate = static_cast<float>(s.rate > 0 ? s.rate : 44100);
        z->invRate = 1.0f / z->sampleRate;
        z->frameCount = r.length;
        z->data = data;
        z->startFrame = r.startOffset;
        // The voice plays up to the frame before its end frame, then loops
        // back or stops: a loop's end is the frame after the loop.
        z->endFrame = r.loopMode == 1 ? r.loopEnd : r.length;
        z->loopOn = r.loopMode;
        z->loopStart = r.loopStart;
        z->loaded = 1;  // the overview waits for a view (ensurePeaks)
        if (!z->padLoopEnd()) {
            outOfMemory = true;
            return nullptr;
        }
        bySample.emplace(key, z);
        return z;
    }
};

}  // namespace

CSoundFontImport importSoundFont(const CStr& path, const CProgramContext& context, CList* programs, CList* pool,
                                 CUndoAction* step) {
    // A large bank read again and again (each import kept by its undo step)
    // can exhaust the 32-bit program's memory: the import is refused then,
    // with nothing of it left behind, instead of ending the program.
    try {
        CSoundFont sf;
        if (!sf.load(path)) {
            CSoundFontImport result;
            result.error = sf.error;
            return result;
        }
        return importSoundFont(sf, context, programs, pool, step);
    } catch (const std::bad_alloc&) {
        CSoundFontImport result;
        result.error = kOutOfMemory;
        return result;
    }
}

CSoundFontImport importSoundFont(CSoundFont& sf, const CProgramContext& context, CList* programs, CList* pool,
                                 CUndoAction* step) {
    try {
        return importBank(sf, context, programs, pool, step);
    } catch (const std::bad_alloc&) {
        CSoundFontImport result;
        result.error = kOutOfMemory;
        return result;
    }
}

namespace {

CSoundFontImport importBank(CSoundFont& sf, const CProgramContext& context, CList* programs, CList* pool,
                            CUndoAction* step) {
    CSoundFontImport result;
    const int room = programs->count < kMaxPrograms ? kMaxPrograms - programs->count : 0;

    // What the import will build, before anything is built.
    int64_t sounds = 0, frameBytes = 0;
    std::set<std::tuple<int, int, int, int, int, int>> distinct;
    for (int i = 0; i < 128 && sf.bank0[i] >= 0 && i < room; ++i) {
        int64_t inPreset = 0;
        for (const CSfPresetPart& part : sf.presets[sf.bank0[i]].parts) {
            for (const CSfZone& r : sf.instruments[part.instrument].zones) {
                ++inPreset;
                if (distinct.insert(std::make_tuple(r.sample, r.startOffset, r.length, r.loopMode, r.loopStart, r.loopEnd))
                        .second)
                    frameBytes += 2LL * r.length;
            }
            if (inPreset > kMaxSoundsPerProgram) break;
        }
        sounds += inPreset;
        if (inPreset > kMaxSoundsPerProgram || sounds > kMaxSounds || frameBytes > 2 * 2 * sf.sampleFrames + kSpareFrameBytes) {
            result.error = "The SoundFont is damaged: its presets name more zones or samples than a bank holds.";
            return result;
        }
    }

    CImportBatch batch;
    for (int i = 0; i < 128 && sf.bank0[i] >= 0; ++i) {
        if (static_cast<int>(batch.programs.size()) >= room) {
            ++result.skipped;
            continue;
        }
        const CSfPreset& preset = sf.presets[sf.bank0[i]];
        batch.programs.push_back(nullptr);
        CSynthProgram* p = batch.programs.back() = context.newProgram();
        p->setName(preset.name);
        CSynthLayer* layer = new CSynthLayer;
        p->addLayer(layer);
        p->currentLayer = layer;
        for (const CSfPresetPart& part : preset.parts) {
            for (const CSfZone& r : sf.instruments[part.instrument].zones) {
                CSampleZone* zone = batch.zoneFor(sf, r);
                if (!zone) {
                    result.error = batch.outOfMemory ? kOutOfMemory : "The samples of the SoundFont cannot be read.";
                    return result;
                }
                CSampleSound* s = new CSampleSound(context.blockSize, context.sampleRate);
                layer->addSound(s);
                // The sound's own root key; one outside the keys is made up
                // by the coarse tune, as is the preset's tune.
                const int key = clampKey(r.rootKey);
                s->addZone(zone, key);
                s->setName(sf.samples[r.sample].name);
                s->keyLow = std::max(part.keyLow, r.keyLow);
                s->keyHigh = std::min(part.keyHigh, r.keyHigh);
                s->velLow = std::max(part.velLow, r.velLow);
                s->velHigh = std::min(part.velHigh, r.velHigh);
                s->setPan(r.pan + part.pan);
                s->fine = static_cast<float>(r.fineCents + part.fineCents) * 0.01f;
                s->coarse = static_cast<float>(key - r.rootKey + part.coarse);
            }
        }
    }
    // Handed over one by one, the zones before the sounds that play them:
    // whatever memory refuses stays with the batch and goes with it.
    for (CSampleZone*& z : batch.zones) {
        if (step)
            step->recordInsert(z, pool, -1);
        else
            pool->add(z);
        z = nullptr;
    }
    for (CSynthProgram*& p : batch.programs) {
        if (step)
            step->recordInsert(p, programs, -1);
        else
            programs->add(p);
        p = nullptr;
        ++result.programs;
    }
    return result;
}

}  // namespace
