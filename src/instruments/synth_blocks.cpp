#include "synth_blocks.h"

#include <cmath>
#include <new>
#include <unordered_set>

#include "engine/audio_sample_codec.h"
#include "engine/block_fields.h"
#include "engine/delay.h"
#include "engine/read_budget.h"
#include "engine/reverb.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_program.h"
#include "zone_index.h"

namespace {

// A hostile file could otherwise grow without bound: a synthesizer holds at
// most kMaxPrograms programs, and no bank needs more sounds per layer.
constexpr int kMaxSoundsPerLayer = 4096;
// The send effects' stored floats: levels and times far beyond any setting,
// feedback in the stable range.
constexpr float kSendMaxLevel = 16.0f;
constexpr float kSendMaxMs = 1e6f;
// What a program (its table, reverb and delay) and a sound (its sources and
// two effects, disabled) cost to build (see read_budget.h).
constexpr int64_t kBuildProgram = 32 << 10;
constexpr int64_t kBuildSound = 2 << 10;

// An effect's stored enabled flag, kept only while the read's budget has
// room for the lines enabling it makes.
int enabledIn(CStream* s, int kind, bool makesLines) {
    const int on = s->readByte();
    return on && makesLines && !takeReadBufferBudget(effectBuildCost(kind)) ? 0 : on;
}

void writeZeroInts(CStream* s, int ints) {
    for (int i = 0; i < ints; ++i) s->writeInt(0);
}
void skipIntsOf(CStream* s, int n) {
    for (int i = 0; i < n; ++i) s->readInt();
}

// A float from a file as an int: NaN and values beyond the int range are
// held (a plain conversion of those is undefined).
int floatToInt(float v) {
    if (!(v > -2147483648.0f)) return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0f) return INT32_MAX;
    return static_cast<int>(v);
}

bool readFully(CStream* s, uint8_t* dst, int64_t n) {
    while (n > 0) {
        const int piece = n > (1 << 24) ? (1 << 24) : static_cast<int>(n);
        const int got = s->read(dst, piece);
        if (got <= 0) return false;
        dst += got;
        n -= got;
    }
    return true;
}

void deleteAllPrograms(CList* list) {
    CListNode* n = nullptr;
    while (void* p = list->next(n)) delete static_cast<CSynthProgram*>(p);
    list->clear();
}

void deleteAllZones(CList* list) {
    CListNode* n = nullptr;
    while (void* z = list->next(n)) delete static_cast<CSampleZone*>(z);
    list->clear();
}

// The zones that the sample sounds of the programs use.
std::unordered_set<const CSampleZone*> usedZones(const CList& programs) {
    std::unordered_set<const CSampleZone*> used;
    CListNode* n = nullptr;
    while (void* p = programs.next(n)) {
        static_cast<CSynthProgram*>(p)->forEachSound([&used](CSound* s) {
            if (s->type != kSoundSample) return;
            const CSampleSound* ss = static_cast<CSampleSound*>(s);
            for (int i = 0; i < ss->zoneCount; ++i) used.insert(ss->zones[i]);
        });
    }
    return used;
}

void writeProgramFx(CStream* s, CSynthProgram* program) {
    const int start = beginBlock(s, "progfx");
    const CReverb* rv = static_cast<const CReverb*>(program->fx[0]);
    s->writeByte(rv->enabled);
    s->writeFloat(rv->dry);
    s->writeFloat(rv->wet);
    s->writeInt(rv->preDelay);
    s->writeFloat(static_cast<float>(rv->size));
    writeZeroInts(s, 8);
    const CDelay* dl = static_cast<const CDelay*>(program->fx[1]);
    s->writeByte(dl->enabled);
    s->writeFloat(dl->dry);
    s->writeFloat(dl->wet);
    s->writeFloat(dl->feedback);
    s->writeInt(dl->sync);
    s->writeInt(dl->mulLeft);
    s->writeInt(dl->divLeft);
    s->writeInt(dl->mulRight);
    s->writeInt(dl->divRight);
    s->writeFloat(dl->delayTimeLeft);
    s->writeFloat(dl->delayTimeRight);
    writeZeroInts(s, 4);
    s->endBlock(start);
}

void readProgramFx(CStream* s, CSynthProgram* program) {
    CReverb* rv = static_cast<CReverb*>(program->fx[0]);
    rv->setEnabled(enabledIn(s, effectReverb, !rv->enabled));
    rv->setDry(readFloatIn(s, 0.0f, kSendMaxLevel, rv->dry));
    rv->setWet(readFloatIn(s, 0.0f, kSendMaxLevel, rv->wet));
    rv->setPreDelay(s->readInt());
    // Whole seconds here; "reverbSize" follows with the exact value.
    rv->setSizeTruncated(floatToInt(readFloatIn(s, 0.0f, kSendMaxMs, 0.0f)));
    skipIntsOf(s, 8);
    CDelay* dl = static_cast<CDelay*>(program->fx[1]);
    dl->setEnabled(enabledIn(s, effectDelay, !dl->sharedBuffers && !dl->bufferL));
    dl->setDry(readFloatIn(s, 0.0f, kSendMaxLevel, dl->dry));
    dl->setWet(readFloatIn(s, 0.0f, kSendMaxLevel, dl->wet));
    dl->setFeedback(readFloatIn(s, -1.0f, 1.0f, dl->feedback));
    dl->setSync(s->readInt());
    dl->setMulLeft(s->readInt());
    dl->setDivLeft(s->readInt());
    dl->setMulRight(s->readInt());
    dl->setDivRight(s->readInt());
    dl->setDelayTimeLeft(readFloatIn(s, 0.0f, kSendMaxMs, dl->delayTimeLeft));
    dl->setDelayTimeRight(readFloatIn(s, 0.0f, kSendMaxMs, dl->delayTimeRight));
    skipIntsOf(s, 4);
}

// The program blocks as they arrive, shared by the payload and the sound
// file: each block goes to the program, layer or sound read last, and is
// skipped when that does not exist yet.
class CProgramBlockReader {
public:
    // A sound file brings programs, not the editor state of the synth that
    // wrote it: it passes over each layer's "laex".
    CProgramBlockReader(const CProgramContext& c, CList* programs_, bool takeLayerEditState)
        : context(c), programs(programs_), takesLayerEditState(takeLayerEditState) {}

    enum Result { kRead, kSkip, kUnknown };

    // Reads one of the program blocks; kSkip for one whose program, layer
    // or sound has not begun (or was refused), kUnknown for other names.
    Result read(CStream* s, const CStr& name, const CZoneIndex& zones) {
        if (name == "prog") {
            program = nullptr;
            layer = nullptr;
            sound = nullptr;
            if (programs->count >= kMaxPrograms || !takeReadBufferBudget(kBuildProgram)) return kSkip;  // and the rest of it
            program = context.newProgram();
            programs->add(program);
            ++added;
        } else if (name == "progid") {
            if (!program) return kSkip;
            program->setName(s->readString());
        } else if (name == "layer") {
            if (!program) return kSkip;
            layer = new CSynthLayer;
            program->addLayer(layer);
            sound = nullptr;
        } else if (name == "laex") {
            if (!layer || !takesLayerEditState) return kSkip;
            layer->editAll = static_cast<uint8_t>(s->readByte());
            for (int i = 0; i < 3; ++i) s->readByte();
            skipIntsOf(s, 7);
        } else if (name == "layeri") {
            if (!program) return kSkip;
            program->currentLayer = program->layerAt(s->readInt());
        } else if (name == "sound") {
            sound = nullptr;
            if (!layer || layer->sounds.count >= kMaxSoundsPerLayer || !takeReadBudget(kBuildSound)) return kSkip;
            sound = context.newSound(s->readByte());
            if (!sound) return kSkip;
            layer->addSound(sound);
            sound->readBlock(s, zones);
        } else if (name == "soundmod") {
            if (!sound) return kSkip;
            sound->readModBlock(s);
        } else if (name == "soundfx") {
            if (!sound) return kSkip;
            sound->readFxBlock(s);
        } else if (name == "progfx") {
            if (!program) return kSkip;
            readProgramFx(s, program);
        } else if (name == "reverbSize") {
            if (!program) return kSkip;
            static_cast<CReverb*>(program->fx[0])->setSize(s->readInt());
        } else {
            return kUnknown;
        }
        return kRead;
    }

    int added = 0;

private:
    const CProgramContext& context;
    CList* programs;
    CSynthProgram* program = nullptr;
    CSynthLayer* layer = nullptr;
    CSound* sound = nullptr;
    bool takesLayerEditState;
};

// Reads the blocks from the position up to end. onOther handles the blocks
// that are not program blocks and returns false for the unknown ones.
// Known blocks are read field by field and the next block starts after the
// last field read. A damaged block (an "smp" it cannot hold, or fields cut
// off by the end) is listed; reading goes on at its declared end.
template <class OnOther>
void readBlocks(CStream* s, int end, CProgramBlockReader& programs, CZoneIndex& zones, CList* newZones,
                CBlockErrors* errors, OnOther onOther) {
    CBlockReader r(s, end);
    while (r.next()) {
        bool damaged = false;
        if (r.name == "smp") {
            CSampleZone* z = readSampleBlock(s, r.payloadEnd());
            zones.add(z);  // a damaged one keeps its number, naming no zone
            if (z)
                newZones->add(z);
            else
                damaged = true;
        } else {
            CProgramBlockReader::Result k = programs.read(s, r.name, zones);
            if (k == CProgramBlockReader::kUnknown && onOther(r.name)) k = CProgramBlockReader::kRead;
            if (k != CProgramBlockReader::kRead) {
                r.skip();
                continue;
            }
        }
        if (static_cast<int64_t>(r.payloadStart) + r.size > r.end() || s->tell() > r.end()) damaged = true;
        if (damaged) {
            if (errors) errors->push_back(CBlockError{r.name, r.size});
            s->seek(r.payloadEnd(), 0);
        }
    }
}

// Moves the zones that some sound uses from newZones to pool (their loops,
// set by the sounds, padded); deletes the others.
void keepUsedZones(CList* newZones, const CList& programs, CList* pool) {
    const std::unordered_set<const CSampleZone*> used = usedZones(programs);
    CListNode* n = nullptr;
    while (void* item = newZones->next(n)) {
        CSampleZone* z = static_cast<CSampleZone*>(item);
        if (used.count(z)) {
            z->padLoopEnd();
            pool->add(z);
        } else {
            delete z;
        }
    }
    newZones->clear();
}

}  // namespace

CSynthProgram* CProgramContext::newProgram() const {
    return new CSynthProgram(owner, blockSize, sampleRate, delayL, delayR);
}

CSound* CProgramContext::newSound(int kind) const {
    if (kind == kSoundSample) return new CSampleSound(blockSize, sampleRate);
    if (kind == kSoundSynth) return new CSynthSound(blockSize, sampleRate);
    return nullptr;
}

CStr CBlockError::message() const { return CStr("Error reading block: ") + name + " (" + intToStr(size) + ")"; }

void writeSampleBlock(CStream* s, CSampleZone* z) {
    const int start = beginBlock(s, "smp");
    const bool hasData = z->data && z->loaded && !z->streamed;
    const int frames = hasData ? z->frameCount.load() : 0;
    s->writeInt(0);
    s->writeInt(0);
    s->writeString(z->path);
    s->writeInt(frames);
    s->writeInt(z->bits);
    s->writeInt(z->channels);
    // Whole Hz, truncated (a rate no file has writes 0).
    const float rate = z->sampleRate;
    s->writeInt(rate > 0.0f && rate < 2.0e9f ? static_cast<int>(rate) : 0);
    s->writeInt(z->startFrame);
    s->writeInt(z->endFrame);
    writeZeroInts(s, 6);
    const int64_t bytes = static_cast<int64_t>(frames) * (z->bits / 8) * z->channels;
    if (hasData && z->bigEndian && z->bits == 32) {
        // 32-bit AIFF stays big-endian integers in memory, while the block's
        // 32-bit frames read back as little-endian floats: write those.
        const int samples = frames * z->channels;
        float piece[1024];
        for (int at = 0; at < samples; at += 1024) {
            const int k = samples - at < 1024 ? samples - at : 1024;
            decodeSamples(z->data + static_cast<int64_t>(at) * 4, k, 32, true, piece);
            for (int i = 0; i < k; ++i) s->writeFloat(piece[i]);
        }
    } else if (hasData) {
        for (int64_t at = 0; at < bytes;) {
            const int piece = bytes - at > (1 << 24) ? (1 << 24) : static_cast<int>(bytes - at);
            s->write(z->data + at, piece);
            at += piece;
        }
    }
    s->endBlock(start);
}

void writeSampleBlocks(CStream* s, const CList& pool) {
    CListNode* n = nullptr;
    while (void* z = pool.next(n)) writeSampleBlock(s, static_cast<CSampleZone*>(z));
}

CSampleZone* readSampleBlock(CStream* s, int end) {
    skipIntsOf(s, 2);
    const CStr path = s->readString();
    const int frames = s->readInt();
    const int bits = s->readInt();
    const int channels = s->readInt();
    const int rate = s->readInt();
    const int start = s->readInt();
    const int last = s->readInt();
    skipIntsOf(s, 6);
    if (frames < 0 || (bits != 16 && bits != 24 && bits != 32) || (channels != 1 && channels != 2)) return nullptr;
    // Checked against the block before anything is allocated.
    const int64_t bytes = static_cast<int64_t>(frames) * (bits / 8) * channels;
    const int pos = s->tell();
    if (pos < 0 || bytes > static_cast<int64_t>(end) - pos) return nullptr;
    uint8_t* data = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
    if (!data) return nullptr;
    if (!readFully(s, data, bytes)) {
        delete[] data;
        return nullptr;
    }
    CSampleZone* z = new CSampleZone;
    z->path = path;
    z->frameCount = frames;
    z->bits = bits;
    z->channels = channels;
    z->frameBytes = bits / 8 * channels;
    z->sampleRate = static_cast<float>(rate);
    z->invRate = rate > 0 ? 1.0f / static_cast<float>(rate) : 0.0f;
    z->bigEndian = 0;
    z->streamed = 0;
    z->data = data;
    // The frames that play stay inside the sample.
    const int lastFrame = frames > 0 ? frames - 1 : 0;
    z->startFrame = start < 0 ? 0 : (start > lastFrame ? lastFrame : start);
    z->endFrame = last < z->startFrame ? z->startFrame : (last > frames ? frames : last);
    z->loaded = 1;  // the overview waits for a view (ensurePeaks)
    return z;
}

void writeProgram(CStream* s, CSynthProgram* program, const CZoneIndex& pool) {
    s->writeBlockHeader("prog", 0);
    const CStr name = program->getName();
    s->writeBlockHeader("progid", name.length() + 4);
    s->writeString(name);
    CListNode* n = nullptr;
    while (void* item = program->layers.next(n)) {
        CSynthLayer* layer = static_cast<CSynthLayer*>(item);
        s->writeBlockHeader("layer", 0);
        s->writeBlockHeader("laex", 32);
        s->writeByte(layer->editAll);
        for (int i = 0; i < 3; ++i) s->writeByte(0);
        writeZeroInts(s, 7);
        CListNode* sn = nullptr;
        while (void* so = layer->sounds.next(sn)) {
            CSound* sound = static_cast<CSound*>(so);
            sound->writeBlock(s, pool);
            sound->writeModBlock(s);
            sound->writeFxBlock(s);
        }
    }
    writeProgramFx(s, program);
    s->writeBlockHeader("reverbSize", 4);
    s->writeInt(static_cast<CReverb*>(program->fx[0])->size);
    s->writeBlockHeader("layeri", 4);
    s->writeInt(program->currentLayer ? program->layers.indexOf(program->currentLayer) : -1);
}

void writeSynthPayload(CStream* s, const CSynthData& d) {
    s->writeBlockHeader("filetype", 4);
    s->writeInt(kSynthFileType);
    // Only the zones some sound plays: entries the pool still holds for an
    // undo step are not saved with the project.
    const std::unordered_set<const CSampleZone*> used = usedZones(*d.programs);
    CZoneIndex pool;
    CListNode* zn = nullptr;
    while (void* z = d.pool->next(zn)) {
        CSampleZone* zone = static_cast<CSampleZone*>(z);
        if (!used.count(zone)) continue;
        writeSampleBlock(s, zone);
        pool.add(zone);
    }
    s->writeBlockHeader("mch", 4);
    s->writeInt(*d.channelFilter);
    s->writeBlockHeader("progi", 4);
    s->writeInt(*d.currentProgram);
    CListNode* n = nullptr;
    while (void* p = d.programs->next(n)) writeProgram(s, static_cast<CSynthProgram*>(p), pool);
    s->writeBlockHeader("options", kSynthOptionBytes);
    s->write(d.options, kSynthOptionBytes);
}

void readSynthPayload(CStream* s, int end, const CSynthData& d, CBlockErrors* errors) {
    CReadBudget budget(end - s->tell());
    *d.currentProgram = 0;
    deleteAllPrograms(d.programs);
    deleteAllZones(d.pool);
    CProgramBlockReader programs(d.context, d.programs, true);
    CZoneIndex zones;
    CList newZones;
    readBlocks(s, end, programs, zones, &newZones, errors, [&](const CStr& name) {
        if (name == "progi") {
            *d.currentProgram = s->readInt();
        } else if (name == "mch") {
            *d.channelFilter = s->readInt();
        } else if (name == "options") {
            for (int i = 0; i < kSynthOptionBytes; ++i) d.options[i] = static_cast<uint8_t>(s->readByte());
        } else {
            return false;
        }
        return true;
    });
    keepUsedZones(&newZones, *d.programs, d.pool);
}

void writeProgramFile(CStream* s, CSynthProgram* program) {
    s->writeBlockHeader("filetype", 4);
    s->writeInt(kSynthFileType);
    CZoneIndex pool;
    program->forEachSound([&](CSound* sound) {
        if (sound->type != kSoundSample) return;
        CSampleZone* z = static_cast<CSampleSound*>(sound)->firstZone();
        if (!z) return;
        writeSampleBlock(s, z);
        pool.add(z);
    });
    writeProgram(s, program, pool);
}

int readProgram(CStream* s, const CProgramContext& context, CList* programs, CList* pool, CBlockErrors* errors) {
    CReadBudget budget(s->getSize() - s->tell());
    CProgramBlockReader reader(context, programs, false);
    CZoneIndex zones;
    CList newZones;
    readBlocks(s, -1, reader, zones, &newZones, errors, [&zones](const CStr& name) {
        // Sound files may follow each other (a preset's programs): each
        // begins with "filetype" and numbers its own "smp" blocks from 0.
        if (name == "filetype") zones = CZoneIndex();
        return false;
    });
    keepUsedZones(&newZones, *programs, pool);
    return reader.added;
}

int loadProgramFile(const CStr& path, const CProgramContext& context, CList* programs, CList* pool,
                    CBlockErrors* errors) {
    CFileStream f(path, 0);
    if (!f.isOpen()) return -1;
    return readProgram(&f, context, programs, pool, errors);
}

bool saveProgramFile(const CStr& path, CSynthProgram* program) {
    const CStr temp = path + ".tmp";
    {
        CFileStream f(temp, 1);
        if (!f.isOpen()) return false;
        writeProgramFile(&f, program);
        const bool complete = f.written == f.getSize();
        if (!f.close() || !complete) {
            deleteFile(temp);
            return false;
        }
    }
    if (moveFileReplacing(temp, path)) return true;
    deleteFile(temp);
    return false;
}
