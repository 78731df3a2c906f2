#pragma once
// The synthesizer's blocks: its component payload (inside projects and
// track presets) and sound files (".qvs", one program with its samples
// embedded). Sample zones travel as "smp" blocks holding their raw frames;
// sounds name their zones by the number of that block.
//
// Payload: "filetype" 3, one "smp" per pool entry, "mch", "progi", the
// program blocks of every program, "options" (32 bytes of editor state).
// Program: "prog", "progid", per layer "layer", "laex" and the sounds'
// "sound", "soundmod", "soundfx"; then "progfx", "reverbSize", "layeri".
// Sound file: "filetype" 3, one "smp" for the first zone of every sample
// sound (in layer and sound order, a shared zone once per sound), then the
// program blocks.

#include <cstdint>
#include <vector>

#include "framework/base/list.h"
#include "framework/base/str.h"

class CBase;
class CSampleZone;
class CSound;
class CStream;
class CSynthProgram;
class CZoneIndex;

constexpr int kSynthFileType = 3;
constexpr int kSynthOptionBytes = 32;

// What programs and sounds read from blocks are made for: their owner (a
// synthesizer, a drum track), the project's block size and rate, and the
// synthesizer's shared delay buffers (null: each delay keeps its own).
struct CProgramContext {
    CBase* owner = nullptr;
    int blockSize = 1024;
    float sampleRate = 44100.0f;
    float* delayL = nullptr;
    float* delayR = nullptr;

    CSynthProgram* newProgram() const;
    // A sample (1) or synth (2) sound; null for any other kind.
    CSound* newSound(int kind) const;
};

// The synthesizer's stored state. The lists and fields belong to the
// synthesizer; a load replaces what they hold.
struct CSynthData {
    CList* programs = nullptr;  // of CSynthProgram, owned by the synthesizer
    CList* pool = nullptr;      // of CSampleZone, owned by the synthesizer
    int32_t* channelFilter = nullptr;
    int32_t* currentProgram = nullptr;
    uint8_t* options = nullptr;  // kSynthOptionBytes bytes of editor state
    CProgramContext context;
};

// A block that could not be read: its name and declared size. The reader
// went on after it; the synthesizer shows "Error reading block: " + name +
// " (" + size + ")".
struct CBlockError {
    CStr name;
    int32_t size;
    CStr message() const;
};
typedef std::vector<CBlockError> CBlockErrors;

// "smp": one zone with its raw frames as held in memory.
void writeSampleBlock(CStream* s, CSampleZone* zone);
// One "smp" block per pool entry, in pool order.
void writeSampleBlocks(CStream* s, const CList& pool);
// The payload of an "smp" block whose payload ends at end: a new zone
// holding its frames, or null when the block is damaged (a format no
// zone plays, or frames the block does not hold); nothing is allocated
// for frames the block cannot hold.
CSampleZone* readSampleBlock(CStream* s, int end);

// The program blocks; zones are numbered by pool.
void writeProgram(CStream* s, CSynthProgram* program, const CZoneIndex& pool);

// The synthesizer component payload.
void writeSynthPayload(CStream* s, const CSynthData& data);
// Replaces the programs and the pool with what the blocks up to end hold
// (current program 0 unless a "progi" says otherwise); pool entries that no
// sound uses are dropped. Damaged blocks are skipped and listed in errors.
void readSynthPayload(CStream* s, int end, const CSynthData& data, CBlockErrors* errors);

// A sound file of one program.
void writeProgramFile(CStream* s, CSynthProgram* program);
// Appends the programs of a sound file, or of sound files one after
// another (a preset's payload, each numbering its own samples), to programs
// and their zones to pool (those no sound uses are dropped); returns how
// many programs were added. Damaged blocks are skipped and listed in errors.
int readProgram(CStream* s, const CProgramContext& context, CList* programs, CList* pool, CBlockErrors* errors);
// readProgram from a file; -1 when the file cannot be opened.
int loadProgramFile(const CStr& path, const CProgramContext& context, CList* programs, CList* pool,
                    CBlockErrors* errors);
// Writes the sound file beside the target and moves it over the target, so
// a failed save leaves an existing file as it was; false on any failure.
bool saveProgramFile(const CStr& path, CSynthProgram* program);
