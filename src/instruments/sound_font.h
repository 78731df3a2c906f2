#pragma once
// The SoundFont 2 reader (RIFF form "sfbk"): the INFO strings, the preset,
// instrument and sample tables of "pdta", and where the 16-bit sample data
// of "sdta" lies. Presets resolve their instruments into zone records, one
// per instrument zone that names a sample. Sample frames are read from the
// file on request, so a bank costs no memory for samples nobody uses.
//
// Every index and count of the file is checked before use: a table whose
// size is no whole number of records, bag, generator or modulator indexes
// out of order or beyond their tables, and instrument or sample numbers
// beyond theirs make the file damaged (load fails, naming the fault).
// Sample headers are held to the sample data; loops that do not lie
// inside their sample play without looping.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/str.h"

class CStream;

// A resolved instrument zone.
struct CSfZone {
    int32_t rootKey = 60;  // may lie outside 0..127 after a coarse tune
    int32_t keyLow = 0, keyHigh = 127;
    int32_t velLow = 0, velHigh = 127;
    int32_t startOffset = 0;  // frames from the sample's first frame
    int32_t length = 0;       // frames from the sample's first frame to the zone's end
    int32_t loopMode = 0;     // 0 none, 1 loop, 3 loop points kept, played through
    int32_t loopStart = 0;    // frames from the sample's first frame
    int32_t loopEnd = 0;      // the frame after the loop
    int32_t fineCents = 0;    // the zone's fine tune and the sample's pitch correction
    float pan = 0.0f;         // -1..1
    int32_t sample = 0;       // index in the sample table
};

// One instrument of a preset with the preset zone's ranges and tuning.
struct CSfPresetPart {
    int32_t instrument = 0;
    int32_t keyLow = 0, keyHigh = 127;
    int32_t velLow = 0, velHigh = 127;
    int32_t coarse = 0;     // semitones
    int32_t fineCents = 0;
    float pan = 0.0f;       // added to the zones' pan
};

struct CSfPreset {
    CStr name;
    uint16_t preset = 0, bank = 0, bagIndex = 0;
    uint32_t library = 0, genre = 0, morphology = 0;
    std::vector<CSfPresetPart> parts;
};

struct CSfInstrument {
    CStr name;
    uint16_t bagIndex = 0;
    bool resolved = false;
    std::vector<CSfZone> zones;
};

struct CSfSample {
    CStr name;
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0, rate = 0;
    uint8_t originalPitch = 60;
    int8_t pitchCorrection = 0;
    uint16_t link = 0, type = 0;
    // Types 1..8 hold frames in the file; others (ROM samples) none.
    bool hasData() const { return type >= 1 && type <= 8; }
};

struct CSfBag {
    uint16_t gen = 0, mod = 0;
};

struct CSfGen {
    uint16_t op = 0;
    int16_t amount = 0;
    int lo() const { return static_cast<uint16_t>(amount) & 0xFF; }
    int hi() const { return static_cast<uint16_t>(amount) >> 8; }
};

class CSoundFont {
public:
    CSoundFont();
    ~CSoundFont();
    CSoundFont(const CSoundFont&) = delete;
    CSoundFont& operator=(const CSoundFont&) = delete;

    // Clears the reader and parses the file; false with error set when the
    // file cannot be read, is no SoundFont 2 bank or is damaged.
    bool load(const CStr& path);
    // The same from a stream the caller keeps open while frames are read.
    bool read(CStream* stream);
    // Reads count 16-bit frames from sample frame first of the sample data
    // into dst; false when they do not lie in the data or the read fails.
    bool readFrames(int64_t first, int count, int16_t* dst);
    void clear();

    CStr fileName;
    CStr error;
    // INFO: "ifil" as "major.minor", then the strings.
    CStr version, soundEngine, bankName, rom, romVersion, created, engineers, product, copyright, comments,
        software;
    // The tables as read, each with its terminal record.
    std::vector<CSfPreset> presets;
    std::vector<CSfBag> presetBags;
    std::vector<uint8_t> presetMods;  // 10-byte records, kept as read
    std::vector<CSfGen> presetGens;
    std::vector<CSfInstrument> instruments;
    std::vector<CSfBag> instrumentBags;
    std::vector<uint8_t> instrumentMods;
    std::vector<CSfGen> instrumentGens;
    std::vector<CSfSample> samples;
    int64_t sampleDataPos;   // file offset of the first frame
    int64_t sampleFrames;    // 16-bit frames in the data
    // Presets of bank 0 and bank 128 in ascending preset number (indexes
    // into presets; -1 empty).
    int32_t bank0[128];
    int32_t bank128[128];

private:
    bool fail(const char* why);
    bool readInfo(int64_t end);
    bool readPdta(int64_t end);
    bool checkTables();
    void resolvePreset(CSfPreset& p);
    void resolveInstrument(CSfInstrument& inst);
    CSfZone makeZone(const int32_t* gens, const CSfSample& s, int sampleIndex);
    std::unique_ptr<CStream> ownFile;
    CStream* file;
    int64_t fileSize;
};
