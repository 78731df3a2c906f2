/*
 * Reads a SoundFont 2 bank from a RIFF stream into tables and turns them into presets, parts and
 * zones with ready-to-use numbers. read() walks the top-level lists, has readInfo and readPdta
 * decode them, lets checkTables prove the indexes, and only then resolves presets and, through
 * them, the instruments they name. The sample data stays in the stream: its position is noted and
 * readFrames fetches frames on demand, so the stream must outlive the bank's use. Damage found on
 * the way ends in fail(), which empties the object except for the file name and the message.
 */
#include "sound_font.h"

#include <algorithm>
#include <cstring>

#include "framework/base/file_stream.h"

namespace {

// Generators this reader uses.
enum {
    // These numbers come from the SoundFont format and also serve as indexes into CGenSet::v, so
    // they cannot be renumbered.
    kGenStartOffset = 0,
    kGenEndOffset = 1,
    kGenLoopStartOffset = 2,
    kGenLoopEndOffset = 3,
    kGenStartCoarse = 4,
    kGenEndCoarse = 12,
    kGenPan = 17,
    kGenInstrument = 41,
    kGenKeyRange = 43,
    kGenVelRange = 44,
    kGenLoopStartCoarse = 45,
    kGenLoopEndCoarse = 50,
    kGenCoarseTune = 51,
    kGenFineTune = 52,
    kGenSampleId = 53,
    kGenSampleModes = 54,
    kGenRootKey = 58,
    // Size of CGenSet::v. Instrument generators numbered at or above it are passed over.
    kGenCount = 61
};

// Sizes in bytes of the packed records in the file. They are spelled out because the structures in
// memory are laid out differently, so sizeof would not fit.
constexpr int kPhdrSize = 38, kBagSize = 4, kModSize = 10, kGenSize = 4, kInstSize = 22, kShdrSize = 46;
// A longer text is cut to this many bytes; readInfo still steps over the whole entry.
constexpr int kMaxInfoString = 65536;

// Little-endian, as RIFF stores it: the bytes 34 12 in hex give 0x1234.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before the shift; a top byte of 0x80 or more shifted by 24 as a
// plain int would run into the sign bit.
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A fixed-width name, up to its first zero.
CStr fixedName(const uint8_t* p, int n) {
    // Room for the 20 characters of the longest name field and a closing zero, because a name that
    // fills its field has none in the file.
    char buf[21];
    int k = 0;
    while (k < n && k < 20 && p[k]) {
        buf[k] = static_cast<char>(p[k]);
        ++k;
    }
    buf[k] = 0;
    return CStr(buf);
}

// Compares four bytes without needing a terminator, since chunk names in the file have none.
bool sameId(const uint8_t* id, const char* want) { return memcmp(id, want, 4) == 0; }

// Takes 64-bit values so that sums of offsets can be held to a range before they are narrowed; lo
// and hi themselves must fit an int.
int clampInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(v < lo ? lo : (v > hi ? hi : v)); }

// An instrument or preset zone's generator values, as amounts.
struct CGenSet {
    int32_t v[kGenCount];
    CGenSet() {
        for (int32_t& x : v) x = 0;
        // A range keeps its low end in the low byte and its high end in the high byte, so 127 << 8
        // means 0..127: a zone that names no range covers everything.
        v[kGenKeyRange] = 127 << 8;
        v[kGenVelRange] = 127 << 8;
        // Marks the root key as not given; 0 would be a valid key.
        v[kGenRootKey] = -1;
    }
    void rangeOf(int op, int32_t& lo, int32_t& hi) const {
        // Amounts were widened from signed 16 bits, so they go back to unsigned before the bytes
        // are split. For example 0x483C gives low 60 and high 72; ends above 127 are held to 127.
        const uint16_t r = static_cast<uint16_t>(v[op]);
        lo = std::min(r & 0xFF, 127);
        hi = std::min(r >> 8, 127);
    }
};

}  // namespace

// clear() also sets the values that are not zero when empty, such as the -1 entries of the bank
// lists.
CSoundFont::CSoundFont() : file(nullptr) { clear(); }
CSoundFont::~CSoundFont() {}

// Returns the object to its empty state, and is the first step of load and read alike. Releasing
// ownFile may delete the stream that file points to, which is why file is dropped with it.
void CSoundFont::clear() {
    ownFile.reset();
    file = nullptr;
    fileName = error = CStr();
    version = soundEngine = bankName = rom = romVersion = created = engineers = product = copyright = comments =
        software = CStr();
    presets.clear();
    presetBags.clear();
    presetMods.clear();
    presetGens.clear();
    instruments.clear();
    instrumentBags.clear();
    instrumentMods.clear();
    instrumentGens.clear();
    samples.clear();
    // -1 stands for no sample data found; checkTables tests for it.
    sampleDataPos = -1;
    sampleFrames = 0;
    fileSize = 0;
    // -1 marks a free place in the two bank lists.
    for (int i = 0; i < 128; ++i) bank0[i] = bank128[i] = -1;
}

// Returns false so that callers can write return fail(...). The file name is saved around clear().
// why must not point into error, because clear() empties that before why is used.
bool CSoundFont::fail(const char* why) {
    const CStr keep = fileName;
    clear();
    fileName = keep;
    error = why;
    return false;
}

bool CSoundFont::load(const CStr& path) {
    clear();
    CFileStream* f = new CFileStream(path, 0);
    if (!f->isOpen()) {
        // Nothing owns the stream yet at this point, so it is deleted by hand.
        delete f;
        // Set before fail(), which keeps the name it finds.
        fileName = path;
        return fail("The file cannot be opened.");
    }
    // The stream is handed to ownFile after read() and not before: read() starts with clear(),
    // which would delete an owned stream just as it is about to be used.
    const bool ok = read(f);
    // Done after a failed read too. file is null then, so readFrames refuses, and the stream is
    // released by the next clear or with the object.
    ownFile.reset(f);
    fileName = path;
    return ok;
}

// Does not take ownership of the stream. The steps build on each other: lists, table checks,
// resolving, then the bank lists, which refer to presets by index.
bool CSoundFont::read(CStream* stream) {
    clear();
    file = stream;
    fileSize = file->getSize();
    uint8_t head[12];
    if (fileSize < 12 || file->read(head, 12) != 12 || !sameId(head, "RIFF") || !sameId(head + 8, "sfbk"))
        return fail("The file is not a SoundFont 2 bank.");
    // The end the header claims, held to the real size: a size field of 1000 gives 1008, or the
    // file's size if that is smaller. The sum is made in 64 bits because the field can hold nearly
    // 4 GB.
    const int64_t riffEnd = std::min<int64_t>(8 + static_cast<int64_t>(u32(head + 4)), fileSize);

    bool havePdta = false;
    int64_t pos = 12;
    // A list header is 12 bytes: the chunk name, its size and the list's kind.
    while (pos + 12 <= riffEnd) {
        uint8_t h[12];
        if (file->seek(static_cast<int>(pos), 0) != pos || file->read(h, 12) != 12) break;
        // Anything other than a list ends the walk without an error of its own; whether enough was
        // found is decided by havePdta afterwards.
        if (!sameId(h, "LIST")) break;
        const int64_t listEnd = pos + 8 + static_cast<int64_t>(u32(h + 4));
        // The size must at least cover the four bytes of the list's kind, and the list must end
        // within the file. The readers below rely on listEnd being a real position.
        if (listEnd > riffEnd || listEnd < pos + 12) return fail("The SoundFont is damaged: a list runs past the file.");
        if (sameId(h + 8, "INFO")) {
            // readInfo starts where the stream stands, right behind the header just read, so no
            // seek may come in between. readPdta works the same way.
            if (!readInfo(listEnd)) return false;
        } else if (sameId(h + 8, "sdta")) {
            // The sample data: the "smpl" chunk of the list.
            int64_t p = pos + 12;
            while (p + 8 <= listEnd) {
                uint8_t c[8];
                file->seek(static_cast<int>(p), 0);
                if (file->read(c, 8) != 8) break;
                const int64_t size = u32(c + 4);
                if (p + 8 + size > listEnd) return fail("The SoundFont is damaged: the sample data runs past its list.");
                if (sameId(c, "smpl")) {
                    // Only position and length are noted; no sample is read here.
                    sampleDataPos = p + 8;
                    // Frames are 16-bit, two bytes each; an odd last byte is not counted.
                    sampleFrames = size / 2;
                    break;
                }
                // RIFF chunks are padded to an even length, and the pad byte is not part of the
                // size: a chunk of 5 bytes takes 8 + 5 + 1 = 14.
                p += 8 + size + (size & 1);
            }
        } else if (sameId(h + 8, "pdta")) {
            if (!readPdta(listEnd)) return false;
            havePdta = true;
        }
        pos = listEnd + ((listEnd - pos) & 1);
    }
    if (!havePdta) return fail("The SoundFont is damaged: it has no preset data.");
    // Must come before any resolving: resolvePreset and resolveInstrument look at the entry after
    // the current one without testing that it exists.
    if (!checkTables()) return false;

    // The last record of the table is a terminator and no preset, so the loop stops one short.
    for (size_t i = 0; i + 1 < presets.size(); ++i) {
        resolvePreset(presets[i]);
        if (!error.isEmpty()) {
            // Copied first, since fail() empties error before it stores the new text.
            const CStr why = error;
            return fail(why.text());
        }
    }

    std::vector<int32_t> order;
    for (size_t i = 0; i + 1 < presets.size(); ++i) order.push_back(static_cast<int32_t>(i));
    // Sorted by preset number alone; being stable, the sort leaves presets with equal numbers in
    // file order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int32_t a, int32_t b) { return presets[a].preset < presets[b].preset; });
    int n0 = 0, n128 = 0;
    for (int32_t i : order) {
        // The lists are packed, not indexed by preset number: bank 0 presets 0, 5 and 40 take
        // places 0, 1 and 2. Entries past 128 are left out.
        if (presets[i].bank == 0 && n0 < 128) bank0[n0++] = i;
        if (presets[i].bank == 128 && n128 < 128) bank128[n128++] = i;
    }
    return true;
}

// Reads entries until fewer than 8 bytes remain before end. Names not in the table below are
// stepped over.
bool CSoundFont::readInfo(int64_t end) {
    int64_t p = file->tell();
    while (p + 8 <= end) {
        uint8_t c[8];
        file->seek(static_cast<int>(p), 0);
        if (file->read(c, 8) != 8) break;
        const int64_t size = u32(c + 4);
        if (p + 8 + size > end) return fail("The SoundFont is damaged: an INFO entry runs past its list.");
        if (sameId(c, "ifil")) {
            uint8_t v[4] = {0, 0, 0, 0};
            if (size >= 4) file->read(v, 4);
            // The minor number is padded to two digits: major 2 and minor 1 give 2.01. An entry
            // shorter than 4 bytes leaves the zeros and gives 0.00.
            version = intToStr(u16(v)) + "." + (u16(v + 2) < 10 ? "0" : "") + intToStr(u16(v + 2));
        } else {
            CStr* target = nullptr;
            const struct {
                const char* id;
                CStr* field;
            } strings[] = {{"isng", &soundEngine}, {"INAM", &bankName}, {"irom", &rom},       {"iver", &romVersion},
                           {"ICRD", &created},     {"IENG", &engineers}, {"IPRD", &product}, {"ICOP", &copyright},
                           {"ICMT", &comments},    {"ISFT", &software}};
            for (const auto& s : strings)
                if (sameId(c, s.id)) target = s.field;
            // This version is two 16-bit numbers rather than text, so it cannot go through the
            // string branch.
            if (target && sameId(c, "iver")) {
                uint8_t v[4] = {0, 0, 0, 0};
                if (size >= 4) file->read(v, 4);
                *target = intToStr(u16(v)) + "." + intToStr(u16(v + 2));
            } else if (target) {
                const int n = static_cast<int>(std::min<int64_t>(size, kMaxInfoString));
                // One byte more than is read, and zeroed, so the text is terminated even if the
                // file's is not.
                std::vector<char> text(n + 1, 0);
                if (file->read(text.data(), n) != n) return fail("The SoundFont cannot be read.");
                *target = CStr(text.data());
            }
        }
        // Steps by the stored size, not by the bytes read, so cut or unknown entries do not shift
        // the next one.
        p += 8 + size + (size & 1);
    }
    return true;
}

// Loads each known table whole and decodes it record by record. The order of the tables does not
// matter, because links between them are first followed in checkTables.
bool CSoundFont::readPdta(int64_t end) {
    int64_t p = file->tell();
    while (p + 8 <= end) {
        uint8_t c[8];
        file->seek(static_cast<int>(p), 0);
        if (file->read(c, 8) != 8) break;
        const int64_t size = u32(c + 4);
        if (p + 8 + size > end) return fail("The SoundFont is damaged: a preset table runs past its list.");
        const struct {
            const char* id;
            int record;
        } tables[] = {{"phdr", kPhdrSize}, {"pbag", kBagSize},  {"pmod", kModSize}, {"pgen", kGenSize},
                      {"inst", kInstSize}, {"ibag", kBagSize},  {"imod", kModSize}, {"igen", kGenSize},
                      {"shdr", kShdrSize}};
        // Stays 0 for an unknown chunk, which is then skipped.
        int record = 0;
        for (const auto& t : tables)
            if (sameId(c, t.id)) record = t.record;
        if (record > 0) {
            if (size % record != 0) return fail("The SoundFont is damaged: a table is no whole number of records.");
            // The size was checked against the list's end, which lies within the file, so a false
            // size cannot ask for more memory than the file has bytes.
            std::vector<uint8_t> b(static_cast<size_t>(size));
            if (size > 0 && file->read(b.data(), static_cast<int>(size)) != size)
                return fail("The SoundFont cannot be read.");
            // Counts the terminal record too; the tables keep it because it marks where the last
            // real entry ends.
            const size_t n = static_cast<size_t>(size / record);
            const uint8_t* r = b.data();
            if (sameId(c, "phdr")) {
                presets.resize(n);
                for (size_t i = 0; i < n; ++i, r += kPhdrSize) {
                    CSfPreset& x = presets[i];
                    x.name = fixedName(r, 20);
                    x.preset = u16(r + 20), x.bank = u16(r + 22), x.bagIndex = u16(r + 24);
                    x.library = u32(r + 26), x.genre = u32(r + 30), x.morphology = u32(r + 34);
                }
            } else if (sameId(c, "pbag") || sameId(c, "ibag")) {
                // Preset and instrument bags share one layout, a generator index followed by a
                // modulator index.
                std::vector<CSfBag>& bags = sameId(c, "pbag") ? presetBags : instrumentBags;
                bags.resize(n);
                for (size_t i = 0; i < n; ++i, r += kBagSize) bags[i] = CSfBag{u16(r), u16(r + 2)};
            } else if (sameId(c, "pmod")) {
                // Modulators are kept as raw records; checkTables needs just their number.
                presetMods = std::move(b);
            } else if (sameId(c, "imod")) {
                instrumentMods = std::move(b);
            } else if (sameId(c, "pgen") || sameId(c, "igen")) {
                std::vector<CSfGen>& gens = sameId(c, "pgen") ? presetGens : instrumentGens;
                gens.resize(n);
                // The amount is kept signed, as offsets and tunings need it. Where it is an index
                // or a pair of bytes, the user of the value converts it back.
                for (size_t i = 0; i < n; ++i, r += kGenSize) gens[i] = CSfGen{u16(r), static_cast<int16_t>(u16(r + 2))};
            } else if (sameId(c, "inst")) {
                instruments.resize(n);
                for (size_t i = 0; i < n; ++i, r += kInstSize) {
                    instruments[i].name = fixedName(r, 20);
                    instruments[i].bagIndex = u16(r + 20);
                }
            } else if (sameId(c, "shdr")) {
                samples.resize(n);
                for (size_t i = 0; i < n; ++i, r += kShdrSize) {
                    CSfSample& s = samples[i];
                    s.name = fixedName(r, 20);
                    s.start = u32(r + 20), s.end = u32(r + 24), s.loopStart = u32(r + 28), s.loopEnd = u32(r + 32);
                    s.rate = u32(r + 36);
                    s.originalPitch = r[40];
                    // A signed byte of cents: 0xFB means -5.
                    s.pitchCorrection = static_cast<int8_t>(r[41]);
                    s.link = u16(r + 42), s.type = u16(r + 44);
                }
            }
        }
        p += 8 + size + (size & 1);
    }
    return true;
}

// Each table ends with a terminal record; the bag indexes of presets and
// instruments, and the generator and modulator indexes of bags, never fall
// and stay inside the tables they index.
bool CSoundFont::checkTables() {
    // Generator and modulator tables may be empty. The tables tested here may not, which also
    // keeps the size() - 1 terms below from wrapping round.
    if (presets.empty() || presetBags.empty() || instruments.empty() || instrumentBags.empty() || samples.empty())
        return fail("The SoundFont is damaged: a preset, instrument or sample table is missing.");
    // Presets and instruments are built alike, so one loop checks both; bagOf fetches the bag
    // index from whichever header table is meant.
    struct Level {
        size_t headers;
        uint16_t (*bagOf)(const CSoundFont&, size_t);
        const std::vector<CSfBag>& bags;
        size_t gens, mods;
    } levels[] = {
        {presets.size(), [](const CSoundFont& f, size_t i) { return f.presets[i].bagIndex; }, presetBags,
         presetGens.size(), presetMods.size() / kModSize},
        {instruments.size(), [](const CSoundFont& f, size_t i) { return f.instruments[i].bagIndex; }, instrumentBags,
         instrumentGens.size(), instrumentMods.size() / kModSize},
    };
    for (const Level& l : levels) {
        for (size_t i = 0; i < l.headers; ++i) {
            const uint16_t b = l.bagOf(*this, i);
            // Each header's zones end where the next header's begin; the last one is held against
            // the terminal bag. So a zone b of a real header has a bag b + 1 to read its end from.
            const size_t next = i + 1 < l.headers ? l.bagOf(*this, i + 1) : l.bags.size() - 1;
            if (b > next || next > l.bags.size() - 1)
                return fail("The SoundFont is damaged: zone indexes are out of order or out of range.");
        }
        for (size_t b = 0; b < l.bags.size(); ++b) {
            const size_t gen = l.bags[b].gen, mod = l.bags[b].mod;
            // The same rule one level down: a bag's generators end where the next bag's begin, and
            // the last bag is held to the table size.
            const size_t nextGen = b + 1 < l.bags.size() ? l.bags[b + 1].gen : l.gens;
            const size_t nextMod = b + 1 < l.bags.size() ? l.bags[b + 1].mod : l.mods;
            if (gen > nextGen || nextGen > l.gens || mod > nextMod || nextMod > l.mods)
                return fail("The SoundFont is damaged: generator or modulator indexes are out of order or out of range.");
        }
    }
    // A bank whose samples have no data in this file may lack the sample chunk; it is demanded as
    // soon as one sample has data.
    bool anyData = false;
    for (size_t i = 0; i + 1 < samples.size(); ++i) anyData = anyData || samples[i].hasData();
    if (anyData && sampleDataPos < 0) return fail("The SoundFont is damaged: it has no sample data.");
    return true;
}

// p must be an element of presets and not its last one: its position is worked out from its
// address, and its zones end where the next preset's begin.
void CSoundFont::resolvePreset(CSfPreset& p) {
    const size_t self = static_cast<size_t>(&p - presets.data());
    const size_t bagEnd = presets[self + 1].bagIndex;
    CSfPresetPart defaults;
    for (size_t b = p.bagIndex; b < bagEnd; ++b) {
        // Starts from the global zone's values if there was one, so the generators below replace
        // only what this zone names itself.
        CSfPresetPart part = defaults;
        int instrument = -1;
        for (size_t g = presetBags[b].gen; g < presetBags[b + 1].gen; ++g) {
            const CSfGen& gen = presetGens[g];
            if (gen.op == kGenKeyRange) {
                part.keyLow = std::min(gen.lo(), 127), part.keyHigh = std::min(gen.hi(), 127);
            } else if (gen.op == kGenVelRange) {
                part.velLow = std::min(gen.lo(), 127), part.velHigh = std::min(gen.hi(), 127);
            } else if (gen.op == kGenCoarseTune) {
                part.coarse = gen.amount;
            } else if (gen.op == kGenFineTune) {
                part.fineCents = gen.amount;
            } else if (gen.op == kGenPan) {
                // Pan is stored in tenths of a percent, with 500 as fully to one side: 500 gives
                // 1.0 and -250 gives -0.5.
                part.pan = gen.amount * 0.002f;
            } else if (gen.op == kGenInstrument) {
                // Through unsigned, because an index above 32767 is held as a negative amount.
                instrument = static_cast<uint16_t>(gen.amount);
                break;  // the instrument closes the zone
            }
        }
        if (instrument < 0) {
            // A zone without instrument is the preset's global zone when it comes first.
            if (b == p.bagIndex) defaults = part;
            continue;
        }
        // The last instrument is the terminator: with 10 records, 0 to 8 can be named.
        if (instrument >= static_cast<int>(instruments.size()) - 1) {
            // Sets error directly instead of calling fail(), which would clear the presets while
            // the caller's loop and p still refer to them. read() does the clearing once this
            // returns.
            error = "The SoundFont is damaged: a preset names an instrument that does not exist.";
            return;
        }
        part.instrument = instrument;
        resolveInstrument(instruments[instrument]);
        if (!error.isEmpty()) return;
        p.parts.push_back(part);
    }
}

// Like resolvePreset one level down, and with the same demand: inst must be an element of
// instruments other than the last.
void CSoundFont::resolveInstrument(CSfInstrument& inst) {
    // Several presets can name the same instrument. Without this its zones would be added again
    // for each of them.
    if (inst.resolved) return;
    inst.resolved = true;
    const size_t self = static_cast<size_t>(&inst - instruments.data());
    const size_t bagEnd = instruments[self + 1].bagIndex;
    CGenSet defaults;
    for (size_t b = inst.bagIndex; b < bagEnd; ++b) {
        CGenSet g = defaults;
        int sample = -1;
        for (size_t k = instrumentBags[b].gen; k < instrumentBags[b + 1].gen; ++k) {
            const CSfGen& gen = instrumentGens[k];
            if (gen.op == kGenSampleId) {
                sample = static_cast<uint16_t>(gen.amount);
                break;  // the sample closes the zone
            }
            // Generators are collected by number and interpreted later in makeZone; if one occurs
            // twice in a zone, the later value counts.
            if (gen.op < kGenCount) g.v[gen.op] = gen.amount;
        }
        if (sample < 0) {
            // Only the first zone may be global (its values are the defaults
            // of the zones after it); any later zone without a sample is
            // ignored, as the SoundFont format says.
            if (b == inst.bagIndex) defaults = g;
            continue;
        }
        // The last sample record is the terminator, so it cannot be named either.
        if (sample >= static_cast<int>(samples.size()) - 1) {
            error = "The SoundFont is damaged: an instrument names a sample that does not exist.";
            return;
        }
        const CSfSample& s = samples[sample];
        if (!s.hasData()) continue;
        CSfZone z = makeZone(g.v, s, sample);
        // Length 0 is how makeZone reports that no frames are left.
        if (z.length > 0) inst.zones.push_back(z);
    }
}

// Computes a zone from collected generator values. v must hold kGenCount entries with the defaults
// of CGenSet, where a root key of -1 means not given.
CSfZone CSoundFont::makeZone(const int32_t* v, const CSfSample& s, int sampleIndex) {
    CSfZone z;
    z.sample = sampleIndex;
    // The zone's own key comes first, then the sample's pitch, then 60 when the sample's value is
    // no valid key, such as 255.
    const int root = v[kGenRootKey] >= 0 && v[kGenRootKey] <= 127 ? v[kGenRootKey]
                                                                   : (s.originalPitch <= 127 ? s.originalPitch : 60);
    // Coarse tuning is folded into the root: tuning up by 2 with root 60 gives 58, so key 60 lies
    // two semitones above the root. The result may leave 0..127.
    z.rootKey = root - v[kGenCoarseTune];
    z.fineCents = v[kGenFineTune] + s.pitchCorrection;
    const float pan = v[kGenPan] * 0.002f;
    // Amounts beyond 500 are held to the edge: 700 would be 1.4 and becomes 1.0.
    z.pan = pan < -1.0f ? -1.0f : (pan > 1.0f ? 1.0f : pan);
    // A scratch set, so that rangeOf can split the two ranges; v is a bare array without that
    // method.
    CGenSet ranges;
    ranges.v[kGenKeyRange] = v[kGenKeyRange];
    ranges.v[kGenVelRange] = v[kGenVelRange];
    ranges.rangeOf(kGenKeyRange, z.keyLow, z.keyHigh);
    ranges.rangeOf(kGenVelRange, z.velLow, z.velHigh);

    // Frames are counted from the sample's first frame and held to the data.
    const int64_t start = s.start;
    // Frames from the sample's start to the end of the data, the upper limit for the zone's
    // length.
    const int64_t room = sampleFrames - start;
    if (room <= 0 || s.end <= s.start) return z;  // length 0: the zone is dropped
    // Coarse offsets count in steps of 32768 frames: end 50000 with offset -100 and coarse 1 gives
    // 82668. The 64-bit factor keeps the sum from overflowing.
    const int64_t end = static_cast<int64_t>(s.end) + v[kGenEndOffset] + 32768LL * v[kGenEndCoarse];
    z.length = clampInt(end - start, 0, room);
    if (z.length <= 0) return z;
    // Held to length - 1, so at least one frame remains to play. The length itself still counts
    // from the sample's first frame, not from this offset.
    z.startOffset = clampInt(v[kGenStartOffset] + 32768LL * v[kGenStartCoarse], 0, z.length - 1);
    // The two low bits choose the mode; 1 and 3 are looped, and for 0 and 2 the loop fields keep
    // their defaults.
    const int mode = v[kGenSampleModes] & 3;
    if (mode == 1 || mode == 3) {
        // Made relative to the sample's start, like the length: start 1000 and loop 1200 to 1600
        // give 200 to 600. With a length of 700 that loop is kept, with 500 the zone plays
        // unlooped.
        const int64_t ls = static_cast<int64_t>(s.loopStart) + v[kGenLoopStartOffset] + 32768LL * v[kGenLoopStartCoarse] - start;
        const int64_t le = static_cast<int64_t>(s.loopEnd) + v[kGenLoopEndOffset] + 32768LL * v[kGenLoopEndCoarse] - start;
        // A loop must lie inside the frames the zone holds.
        if (ls >= 0 && ls < le && le <= z.length) {
            z.loopMode = mode;
            z.loopStart = static_cast<int32_t>(ls);
            z.loopEnd = static_cast<int32_t>(le);
        }
    }
    return z;
}

// first counts from the beginning of the bank's sample data, not of a sample or zone. On false,
// dst may already be partly filled.
bool CSoundFont::readFrames(int64_t first, int count, int16_t* dst) {
    // file is null before a load and after a failed one, and sampleFrames is 0 without sample
    // data. The sum is 64-bit, so a large first cannot wrap past the test.
    if (!file || count < 0 || first < 0 || first + count > sampleFrames) return false;
    const int64_t at = sampleDataPos + 2 * first;
    // The stream seeks by int, so a position past 2 GB is refused before the cast could cut it.
    if (at > 0x7FFFFFFF || file->seek(static_cast<int>(at), 0) != at) return false;
    // The bytes go into the 16-bit frames unchanged, which fits a little-endian machine, as the
    // file's samples are little-endian.
    uint8_t* out = reinterpret_cast<uint8_t*>(dst);
    int64_t left = 2LL * count;
    while (left > 0) {
        // The byte count can exceed an int, as 1.5 billion frames take 3 billion bytes, so it is
        // read in pieces of at most 16 MB.
        const int piece = left > (1 << 24) ? (1 << 24) : static_cast<int>(left);
        const int got = file->read(out, piece);
        // A short read is continued from where it stopped; no progress at all ends the call, or
        // the loop would not finish.
        if (got <= 0) return false;
        out += got;
        left -= got;
    }
    return true;
}
