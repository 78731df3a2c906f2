/*
 * Flattens a small tree of presets, instruments and samples into the bytes of a RIFF file. Callers
 * fill a Bank, and build() first lays all sample frames end to end, then turns each level of the
 * tree into flat tables whose records hold the index of their first child, and last wraps the
 * tables in nested chunks. Presets refer to instruments, and instruments to samples, by position
 * in the Bank's vectors, through ordinary generators. Indexes are not checked, so a wrong one
 * reaches the file as given.
 */
#pragma once
// SoundFont 2 banks built byte by byte for the import tests and the fuzz
// seeds: presets, instruments and samples with the generators given, every
// table closed by its terminal record, each sample followed by 46 zero
// frames. An edit hook may damage any chunk's body before it is framed.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace sf2test {

using Bytes = std::vector<uint8_t>;

enum : uint16_t {
    kStartOffset = 0,
    kEndOffset = 1,
    kLoopStartOffset = 2,
    kLoopEndOffset = 3,
    kPan = 17,
    kInstrument = 41,
    kKeyRange = 43,
    kVelRange = 44,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleId = 53,
    kSampleModes = 54,
    kRootKey = 58,
};

struct Gen {
    uint16_t op;
    int16_t amount;
};
// Low key in the low byte, high key in the high one: lo 60 and hi 72 give 72 * 256 + 60 = 18492,
// stored as the bytes 60, 72. Both must lie in 0 to 127.
inline Gen range(uint16_t op, int lo, int hi) { return Gen{op, static_cast<int16_t>(lo | hi << 8)}; }

// A bag: its generators in order (an instrument's or sample's number last).
using Zone = std::vector<Gen>;

struct Preset {
    std::string name;
    int preset = 0, bank = 0;
    std::vector<Zone> zones;
};

struct Instrument {
    std::string name;
    std::vector<Zone> zones;
};

struct Sample {
    std::string name;
    std::vector<int16_t> frames;
    uint32_t loopStart = 0, loopEnd = 0;  // relative to the sample's first frame
    uint32_t rate = 44100;
    uint8_t pitch = 60;
    int8_t correction = 0;
    uint16_t type = 1;
};

// Little-endian, lowest n bytes only: 0x1234 with n = 2 appends 34 12. Higher bits are dropped
// silently, so a two-byte index wraps past 65535.
inline void put(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The field is 20 bytes wide whatever the name: longer names are cut, and one of 20 or more
// characters leaves no closing zero.
inline void putName(Bytes& b, const std::string& s) {
    for (int i = 0; i < 20; ++i) b.push_back(i < static_cast<int>(s.size()) ? static_cast<uint8_t>(s[i]) : 0);
}
inline Bytes chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    put(b, static_cast<uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte keeps the next chunk on an even offset but is not counted in the size: a 5-byte
    // body stores size 5 and takes 14 bytes with its header.
    if (body.size() & 1) b.push_back(0);
    return b;
}

// One period of a sine (amplitude 16000) over n frames, repeated count times.
inline std::vector<int16_t> sineCycles(int period, int count) {
    // A loop over whole periods joins without a step, since frame i and frame i + period have the
    // same phase. With period 100, frame 25 is 16000 and frame 75 is -16000.
    std::vector<int16_t> v;
    for (int i = 0; i < period * count; ++i)
        v.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(2 * 3.141592653589793 * i / period))));
    return v;
}

struct Bank {
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
    // Called with each chunk's id and body before it is framed.
    std::function<void(const std::string& id, Bytes& body)> edit;

    Bytes build() const {
        Bytes smpl, shdr;
        for (const Sample& s : samples) {
            // Counted in frames, not bytes. After a first sample of 100 frames and its 46 zeros,
            // the second starts at 146.
            const uint32_t start = static_cast<uint32_t>(smpl.size() / 2);
            for (int16_t f : s.frames) put(smpl, static_cast<uint16_t>(f), 2);
            for (int i = 0; i < 46; ++i) put(smpl, 0, 2);
            putName(shdr, s.name);
            put(shdr, start, 4);
            // The end is the frame just after the sample's own; the zero frames lie beyond it.
            put(shdr, start + static_cast<uint32_t>(s.frames.size()), 4);
            put(shdr, start + s.loopStart, 4);
            put(shdr, start + s.loopEnd, 4);
            put(shdr, s.rate, 4);
            shdr.push_back(s.pitch);
            shdr.push_back(static_cast<uint8_t>(s.correction));
            put(shdr, 0, 2);
            put(shdr, s.type, 2);
        }
        putName(shdr, "EOS");
        // With the 20-byte name this makes 46 bytes, the size of every sample record above.
        for (int i = 0; i < 26; ++i) shdr.push_back(0);

        Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen;
        int bags = 0, gens = 0;
        for (const Preset& p : presets) {
            putName(phdr, p.name);
            // Only the first bag's index is stored; a reader finds the last from the next record.
            // Presets of one and two zones store 0 and 1, and the terminal record stores 3.
            put(phdr, p.preset, 2), put(phdr, p.bank, 2), put(phdr, bags, 2);
            put(phdr, 0, 4), put(phdr, 0, 4), put(phdr, 0, 4);
            for (const Zone& z : p.zones) {
                // Written before the zone's generators are counted, so gens is still the index of
                // its first one. The modulator index stays 0 throughout, as there are none.
                put(pbag, gens, 2), put(pbag, 0, 2);
                ++bags;
                for (const Gen& g : z) put(pgen, g.op, 2), put(pgen, static_cast<uint16_t>(g.amount), 2), ++gens;
            }
        }
        putName(phdr, "EOP");
        put(phdr, 0, 2), put(phdr, 0, 2), put(phdr, bags, 2);
        put(phdr, 0, 4), put(phdr, 0, 4), put(phdr, 0, 4);
        put(pbag, gens, 2), put(pbag, 0, 2);
        put(pgen, 0, 4);
        pmod.assign(10, 0);
        // Instruments index their own bag and generator tables, so both counts start again from 0.
        bags = gens = 0;
        for (const Instrument& in : instruments) {
            putName(inst, in.name);
            put(inst, bags, 2);
            for (const Zone& z : in.zones) {
                put(ibag, gens, 2), put(ibag, 0, 2);
                ++bags;
                for (const Gen& g : z) put(igen, g.op, 2), put(igen, static_cast<uint16_t>(g.amount), 2), ++gens;
            }
        }
        putName(inst, "EOI");
        put(inst, bags, 2);
        put(ibag, gens, 2), put(ibag, 0, 2);
        put(igen, 0, 4);
        imod.assign(10, 0);

        auto c = [this](const char* id, Bytes body) {
            // The hook works on a copy and runs before framing, so the size field matches the
            // changed body. A list's hook runs after those of its inner chunks and sees them
            // already framed.
            if (edit) edit(id, body);
            return chunk(id, body);
        };
        Bytes ifil, isng, inam;
        put(ifil, 2, 2), put(ifil, 1, 2);
        for (char ch : std::string("EMU8000")) isng.push_back(static_cast<uint8_t>(ch));
        isng.push_back(0);
        for (char ch : std::string("Test bank")) inam.push_back(static_cast<uint8_t>(ch));
        inam.push_back(0);
        auto list = [&](const char* type, const std::vector<Bytes>& chunks) {
            Bytes body(type, type + 4);
            for (const Bytes& ch : chunks) body.insert(body.end(), ch.begin(), ch.end());
            if (edit) edit(std::string("LIST ") + type, body);
            return chunk("LIST", body);
        };
        Bytes body{'s', 'f', 'b', 'k'};
        for (const Bytes& l : {list("INFO", {c("ifil", ifil), c("isng", isng), c("INAM", inam)}),
                               list("sdta", {c("smpl", smpl)}),
                               list("pdta", {c("phdr", phdr), c("pbag", pbag), c("pmod", pmod), c("pgen", pgen),
                                             c("inst", inst), c("ibag", ibag), c("imod", imod), c("igen", igen),
                                             c("shdr", shdr)})})
            body.insert(body.end(), l.begin(), l.end());
        return chunk("RIFF", body);
    }
};

// A bank of one preset (bank 0, preset 0) with one instrument whose zones
// each play sample 0 with the given generators before the sample number.
inline Bank oneInstrument(const std::vector<Zone>& zones, const Sample& sample) {
    Bank b;
    b.samples.push_back(sample);
    Instrument in{"inst", {}};
    for (Zone z : zones) {
        // The sample number goes last because it ends an instrument zone's generators; a reader
        // ignores what follows it. The loop copies each zone, so the caller's stay unchanged.
        z.push_back(Gen{kSampleId, 0});
        in.zones.push_back(z);
    }
    b.instruments.push_back(in);
    b.presets.push_back(Preset{"Preset", 0, 0, {Zone{Gen{kInstrument, 0}}}});
    return b;
}

}  // namespace sf2test
