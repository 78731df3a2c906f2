// Drum kit files and REX loops as kits: the written bytes, round trips,
// the "Replace" step with the rows the song uses, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#ifndef TONAVOQ_DRUM_KIT_DIR
#define TONAVOQ_DRUM_KIT_DIR ""  // the built-in kit is not played here
#endif

#include "engine/undo.h"
#include "framework/base/file_stream.h"
#include "instruments/synth_program.h"
#include "instruments/zone_index.h"
#include "mixer/kit_file.h"
#include "rex_test_api.h"
#include "sequencer/model/events.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "test_support.h"
#include "../sequencer/files/preset_fixture.h"

using namespace presettest;

namespace {

// A drum track with an empty kit, for the test to fill.
CTrack* emptyDrumTrack(seqtest::Song& song) { return song.addTrack(kTrackDrum); }

// A drum track with pads of the names and no samples.
CTrack* drumTrackWith(seqtest::Song& song, std::initializer_list<const char*> names) {
    // The strip is synced once, after the last pad is in and named. The undo check in the
    // "Replace" test counts two strip channels for the two pads made here.
    CTrack* t = song.addTrack(kTrackDrum);
    for (const char* n : names) padOn(t, nullptr)->setName(n);
    t->syncPadStrip();
    return t;
}

// Takes the whole stream wherever its position stands, by sizing from getSize and seeking to 0
// first. It leaves the position at the end, so a caller that goes on to read the same stream must
// seek back.
std::vector<uint8_t> bytesOf(CMemStream& m) {
    std::vector<uint8_t> b(static_cast<size_t>(m.getSize()));
    m.seek(0, 0);
    m.read(b.data(), static_cast<int>(b.size()));
    return b;
}

// The helper only joins a path and removes nothing, so a test that needs a file to be absent, such
// as "missing.qvs", depends on no other test writing that name.
std::string kitPath(const char* name) { return testTempDir() + "/" + name; }

// Mode "wb" truncates, so a rerun replaces the earlier file. An empty vector still leaves a file
// of zero length, which is how a test gets a kit file that exists but holds no blocks.
std::string writeFile(const char* name, const std::vector<uint8_t>& b) {
    const std::string path = kitPath(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

// The names are copied into strings of their own, so a list taken before a kit is replaced can
// still be compared after the old pads have left the layer.
std::vector<std::string> padNames(CTrack* t) {
    std::vector<std::string> names;
    for (CSound* s : listItems<CSound>(t->drumKitLayer()->sounds)) names.push_back(s->getName().text());
    return names;
}

// The cast gives null for a sound that is not a drum pad. Several callers dereference the result
// at once, so the index must be one the test knows to hold a pad.
CDrumPad* padAt(CTrack* t, int i) { return dynamic_cast<CDrumPad*>(t->drumKitLayer()->soundAt(i)); }

// A drum part of the track with a hit on each of the rows.
void hitRows(seqtest::Song& song, CTrack* t, std::initializer_list<int32_t> rows) {
    // Hits fall 240 ticks apart starting at 240, so rows {0, 5, 2} land at ticks 240, 480 and 720.
    // The length of 3840 has room for 15 hits before its end; a longer list needs a longer part.
    CDrumPart* p = new CDrumPart;
    p->length = 3840;
    int32_t tick = 0;
    for (int32_t r : rows) {
        CDrumEvent* e = newDrumEvent(nullptr);
        e->row = r;
        p->insertEvent(tick += 240, e);
    }
    song.lane(t)->parts.add(p);
}

}  // namespace

// Three pads play two samples, so the expected list has two "smp" blocks but three "sound" blocks.
// Writing the shared sample once per pad would show up as a third "smp".
TEST(KitFile, WritesEachSharedSampleOnceThenTheProgramAndOneSoundPerPad) {
    OutSong song;
    CTrack* t = emptyDrumTrack(song);
    t->drumKitProgram()->setName("Kit 1");
    CSampleZone* shared = zoneOf(3, 1000, "C:\\kits\\kick.wav");
    // The play range is set to 1 and 2 so that both ends can be recognised in the written bytes,
    // right after the rate of 44100.
    shared->startFrame = 1;
    shared->endFrame = 2;
    CSampleZone* own = zoneOf(2, -5, "C:\\kits\\snare.wav");
    song.seq->samplePool.add(shared);
    song.seq->samplePool.add(own);
    padOn(t, shared);
    padOn(t, own);
    padOn(t, shared)->volume = 0.25f;
    CMemStream m;
    writeDrumKit(&m, t);
    EXPECT_EQ(blockNames(m), (std::vector<std::string>{"smp", "smp", "prog", "progid", "layer", "sound", "sound",
                                                       "sound"}));
    // The first "smp" whole: two zeros, the path, frames, bits, channels,
    // rate, the frames that play, six zeros, the 16-bit data.
    std::vector<uint8_t> expect;
    // Appends to the expected bytes, so the calls below must stay in the order of the file: name
    // length, name, payload size, payload.
    auto put = [&expect](const std::vector<uint8_t>& b) { expect.insert(expect.end(), b.begin(), b.end()); };
    const std::string path = "C:\\kits\\kick.wav";
    put(ints({3}));
    put({'s', 'm', 'p'});
    // The payload size adds up as 8 for the two zeros, 4 for the path length, 16 for the path, 24
    // for the six format and range fields, 24 for the six zeros and 6 for the samples: 82 bytes.
    put(ints({static_cast<int32_t>(8 + 4 + path.size() + 4 * 6 + 24 + 6)}));
    put(ints({0, 0, static_cast<int32_t>(path.size())}));
    put(std::vector<uint8_t>(path.begin(), path.end()));
    put(ints({3, 16, 1, 44100, 1, 2, 0, 0, 0, 0, 0, 0}));
    // The sample value 1000 is 0x03E8, stored low byte first, once for each of the three mono
    // frames.
    put({0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03});
    const std::vector<uint8_t> all = bytesOf(m);
    ASSERT_GE(all.size(), expect.size());
    // Only the first block is compared byte by byte. The later blocks are checked by name and size
    // alone, so a change to their contents can pass here.
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(expect.size())), expect);
    // "prog" and "layer" are empty, "progid" holds the name.
    m.seek(0, 0);
    CBlockReader r(&m);
    std::vector<int32_t> sizes;
    while (r.next()) {
        if (r.name == "progid") {
            EXPECT_EQ(m.readString(), CStr("Kit 1"));
        }
        sizes.push_back(r.size);
        // Jumping to the payload's end makes the walk independent of how much was read: "progid"
        // has its string read, the other blocks nothing.
        m.seek(r.payloadEnd(), 0);
    }
    // The sizes follow the block order checked above: 0 and 1 are the samples, 2 is "prog", 3
    // "progid" and 4 "layer".
    EXPECT_EQ(sizes[2], 0);
    // Five characters of "Kit 1" plus a four-byte length.
    EXPECT_EQ(sizes[3], 5 + 4);
    EXPECT_EQ(sizes[4], 0);
}

// Pads 0 and 2 share a sample, and each pad carries one setting of its own, so a reader that mixes
// up pads or splits the shared sample is caught.
TEST(KitFile, ASavedKitReadsBackWithItsPadsSamplesAndSettings) {
    OutSong song;
    CTrack* from = emptyDrumTrack(song);
    from->drumKitProgram()->setName("Tight");
    CSampleZone* shared = zoneOf(64, 1234, "kick.wav");
    song.seq->samplePool.add(shared);
    padOn(from, shared)->pan = -0.5f;
    padOn(from, zoneOf(32, -77, "snare.wav"))->chokeGroup = 3;
    // The snare sample was made inside the padOn call, so it is fetched back from its pad to put
    // it in the song's pool before the kit is saved.
    song.seq->samplePool.add(padAt(from, 1)->firstZone());
    padOn(from, shared)->volume = 0.3f;
    const std::string path = kitPath("round.qvs");
    ASSERT_EQ(saveDrumKit(CStr(path.c_str()), from), saveDone);

    CTrack* to = emptyDrumTrack(song);
    // Counted after the source kit's samples are in the pool, so that the check below sees only
    // what reading adds: two samples for three pads.
    const int poolBefore = song.seq->samplePool.count;
    EXPECT_EQ(readDrumPadBlocks(song.seq, to, CStr(path.c_str()), nullptr), 3);
    EXPECT_EQ(padNames(to), (std::vector<std::string>{"kick", "snare", "kick"}));
    EXPECT_EQ(song.seq->samplePool.count, poolBefore + 2);
    EXPECT_EQ(padAt(to, 0)->firstZone(), padAt(to, 2)->firstZone());  // one sample, shared again
    // Reading makes a new sample even though the song already holds the one it was saved from, so
    // the two kits do not share sample data.
    EXPECT_NE(padAt(to, 0)->firstZone(), shared);
    CSampleZone* z = padAt(to, 0)->firstZone();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->frameCount, 64);
    // 64 mono frames of 16 bits are 128 bytes.
    EXPECT_EQ(std::memcmp(z->data, shared->data, 128), 0);
    EXPECT_FLOAT_EQ(padAt(to, 0)->pan, -0.5f);
    EXPECT_EQ(padAt(to, 1)->chokeGroup, 3);
    EXPECT_FLOAT_EQ(padAt(to, 2)->volume, 0.3f);
    // Every pad has a channel of its own on the track's pad strip.
    ASSERT_NE(to->padStrip, nullptr);
    EXPECT_EQ(to->padStrip->outputChannels.count, 3);
    EXPECT_EQ(to->padStrip->outputChannels.getAt(1), padAt(to, 1)->channel);
    // The file's kit name comes with it ("progid"), at once without a step
    // and with the step (undone with it) when there is one.
    EXPECT_STREQ(to->drumKitProgram()->getName().text(), "Tight");
    CTrack* stepped = emptyDrumTrack(song);
    stepped->drumKitProgram()->setName("Before");
    // The caller owns the bracket here: it opens the step, hands it to the reader to record into,
    // and commits it. Only then can the undo below bring back the name "Before".
    CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0);
    EXPECT_EQ(readDrumPadBlocks(song.seq, stepped, CStr(path.c_str()), step), 3);
    song.root->commitUndoStep(step, false);
    EXPECT_STREQ(stepped->drumKitProgram()->getName().text(), "Tight");
    song.root->undo();
    EXPECT_STREQ(stepped->drumKitProgram()->getName().text(), "Before");
}

// A kit grown past 128 pads by drops on the grid is written whole and read
// back whole, by the menu's "Open..." and by a drop's reader.
TEST(KitFile, AKitOfMoreThan128PadsReadsBackWhole) {
    OutSong song;
    std::vector<std::string> names;
    CTrack* from = emptyDrumTrack(song);
    for (int i = 0; i < 130; ++i) {
        names.push_back("pad " + std::to_string(i));
        padOn(from, nullptr)->setName(names.back().c_str());
    }
    from->syncPadStrip();
    const std::string path = kitPath("big.qvs");
    ASSERT_EQ(saveDrumKit(CStr(path.c_str()), from), saveDone);
    // The track starts with a pad of its own, so the check on the names also proves that loading
    // replaces the pads instead of adding to them.
    CTrack* t = drumTrackWith(song, {"a"});
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(path.c_str())));
    EXPECT_EQ(padNames(t), names);
    // The height is 20 for each pad plus a fixed 64, here 2664 for 130 pads.
    EXPECT_EQ(t->noteViewHeight, 130 * 20 + 64);
    CTrack* dropped = emptyDrumTrack(song);
    // The drop's reader returns the number of pads it read, and with a null step it works without
    // undo.
    EXPECT_EQ(readDrumPadBlocks(song.seq, dropped, CStr(path.c_str()), nullptr), 130);
    EXPECT_EQ(padNames(dropped), names);
}

TEST(KitFile, ReplacingKeepsAPadForEveryRowTheSongUsesInOneUndoStep) {
    OutSong song;
    CTrack* from = emptyDrumTrack(song);
    for (int i = 0; i < 3; ++i) {
        CSampleZone* z = zoneOf(16, static_cast<int16_t>(100 * i), (std::string("p") + std::to_string(i) + ".wav").c_str());
        song.seq->samplePool.add(z);
        padOn(from, z);
    }
    from->drumKitProgram()->setName("Three");
    const std::string path = kitPath("three.qvd");
    ASSERT_EQ(saveDrumKit(CStr(path.c_str()), from), saveDone);

    CTrack* t = drumTrackWith(song, {"kick", "snare"});
    t->drumKitProgram()->setName("Old kit");
    // The second pad is made current so that the move of the current pad after loading is visible.
    t->drumKitLayer()->currentSound = padAt(t, 1);
    hitRows(song, t, {0, 5, 2});
    const std::vector<std::string> before = padNames(t);
    const int32_t heightBefore = t->noteViewHeight;
    // The count is the highest row hit plus one, not the number of different rows: rows 0, 5 and 2
    // give 6.
    EXPECT_EQ(drumRowsUsed(song.seq, t), 6);
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(path.c_str())));
    // The file fills rows 0 to 2, and three "<empty>" pads cover rows 3 to 5, so the hit on row 5
    // still has a pad.
    EXPECT_EQ(padNames(t), (std::vector<std::string>{"p0", "p1", "p2", "<empty>", "<empty>", "<empty>"}));
    EXPECT_EQ(t->noteViewHeight, 6 * 20 + 64);
    EXPECT_EQ(t->padStrip->outputChannels.count, 6);
    // Each "<empty>" pad becomes the current one as it joins: the last.
    EXPECT_EQ(t->drumKitLayer()->currentSound, padAt(t, 5));
    EXPECT_STREQ(song.root->undoName().text(), "Replace");
    EXPECT_STREQ(t->drumKitProgram()->getName().text(), "Three");
    song.root->undo();
    EXPECT_EQ(padNames(t), before);
    EXPECT_STREQ(t->drumKitProgram()->getName().text(), "Old kit") << "the name is part of the step";
    EXPECT_EQ(t->noteViewHeight, heightBefore);
    EXPECT_EQ(t->padStrip->outputChannels.count, 2);
    EXPECT_EQ(t->padStrip->outputChannels.getAt(1), padAt(t, 1)->channel);
    // Undo must leave a current pad that is in the restored list and not one of the pads it took
    // out. Which of the two it is stays open here.
    EXPECT_GE(t->drumKitLayer()->sounds.indexOf(t->drumKitLayer()->currentSound), 0);
    // Redo has to bring back the filler pads as well as the file's three, along with the kit's
    // name.
    song.root->redo();
    EXPECT_EQ(t->drumKitLayer()->sounds.count, 6);
    EXPECT_STREQ(t->drumKitProgram()->getName().text(), "Three");
}

// The counterpart of the test above: the only hit is on row 1, so two rows are used and the file's
// three pads cover them. With no filler pad joining, the current pad is the first.
TEST(KitFile, AKitThatCoversTheUsedRowsStartsAtItsFirstPad) {
    OutSong song;
    CTrack* from = drumTrackWith(song, {"a", "b", "c"});
    const std::string path = kitPath("abc.qvd");
    ASSERT_EQ(saveDrumKit(CStr(path.c_str()), from), saveDone);
    CTrack* t = drumTrackWith(song, {"kick", "snare"});
    t->drumKitLayer()->currentSound = padAt(t, 1);
    hitRows(song, t, {1});
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(path.c_str())));
    EXPECT_EQ(padNames(t), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(t->drumKitLayer()->currentSound, padAt(t, 0));
}

TEST(KitFile, WithoutDrumEventsTheKitIsExactlyTheFilesAndAnEmptyFileEmptiesIt) {
    OutSong song;
    CTrack* t = drumTrackWith(song, {"a"});
    const std::string empty = writeFile("empty.qvd", {});
    // A file without blocks still counts as loaded: the kit is replaced by nothing, the height
    // falls to the bare 64 and no pad is current.
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(empty.c_str())));
    EXPECT_EQ(t->drumKitLayer()->sounds.count, 0);
    EXPECT_EQ(t->noteViewHeight, 64);
    EXPECT_EQ(t->drumKitLayer()->currentSound, nullptr);
    // A file that cannot be opened reads as empty: only the used rows stay.
    hitRows(song, t, {1});
    // The result is true here too. The hit on row 1 needs two rows, so two filler pads appear and
    // the last of them is current.
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(kitPath("missing.qvs").c_str())));
    EXPECT_EQ(padNames(t), (std::vector<std::string>{"<empty>", "<empty>"}));
    EXPECT_EQ(t->drumKitLayer()->currentSound, padAt(t, 1));
    // Other extensions open nothing.
    EXPECT_FALSE(openDrumPadFile(song.seq, t, CStr(kitPath("kit.wav").c_str())));
}

TEST(KitFile, ASynthesizerSoundFileIsRefusedWithoutAStep) {
    OutSong song;
    CTrack* t = drumTrackWith(song, {"a", "b"});
    CMemStream m;
    // File type 3 is the one refused; type 5 further down goes through, even with no sound block
    // behind it.
    rawBlock(&m, "filetype", ints({3}));
    rawBlock(&m, "sound", {1});
    const std::string path = writeFile("synth.qvs", bytesOf(m));
    // Taken before both attempts. An unchanged undo name afterwards shows that neither of the two
    // entry points left a step behind.
    const CStr undoBefore = song.root->undoName();
    EXPECT_FALSE(loadDrumPadFile(song.seq, t, CStr(path.c_str())));
    EXPECT_FALSE(openDrumPadFile(song.seq, t, CStr(path.c_str())));
    EXPECT_EQ(song.root->undoName(), undoBefore);
    EXPECT_EQ(padNames(t), (std::vector<std::string>{"a", "b"}));
    // Another file type loads.
    CMemStream other;
    rawBlock(&other, "filetype", ints({5}));
    const std::string kit = writeFile("typed.qvs", bytesOf(other));
    EXPECT_TRUE(loadDrumPadFile(song.seq, t, CStr(kit.c_str())));
}

TEST(KitFile, DamagedBlocksGiveNoCrashAndOnlyWholeSoundsMakePads) {
    OutSong song;
    CTrack* t = emptyDrumTrack(song);
    // Each case pairs the raw bytes of a file with the number of pads that must come out of it;
    // the text names the case when a check fails.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int pads;
    };
    auto file = [](std::function<void(CMemStream&)> f) {
        CMemStream m;
        f(m);
        return bytesOf(m);
    };
    std::vector<Case> cases = {
        {"smp frames beyond the block", file([](CMemStream& m) {
             // The block claims 268435456 frames of 16-bit mono, but its 15 integers are used up
             // by the header fields, which leaves no sample data at all. The reader must check the
             // claim against the block's size.
             std::vector<uint8_t> p = ints({0, 0, 0, 1 << 28, 16, 1, 44100, 0, 0, 0, 0, 0, 0, 0, 0});
             rawBlock(&m, "smp", p);
         }),
         0},
        {"negative frames", file([](CMemStream& m) { rawBlock(&m, "smp", ints({0, 0, 0, -4, 16, 1, 44100, 0, 0})); }),
         0},
        {"negative block size", file([](CMemStream& m) { rawBlock(&m, "sound", {1, 0, 0, 0, 0}, -8); }), 0},
        {"soundmod before any sound", file([](CMemStream& m) { rawBlock(&m, "soundmod", ints({7, 7, 7, 7})); }), 0},
        {"a sound naming a sample the file lacks", file([](CMemStream& m) {
             CSampleSound sound;
             CSampleZone* z = zoneOf(4, 1);
             sound.addZone(z);
             CZoneIndex pool;
             pool.add(z);
             // The sound is written against an index that holds its sample, but no "smp" block
             // goes into the stream. The pad is still expected, since the sound block itself is
             // whole.
             sound.writeBlock(&m, pool);
             delete z;
         }),
         1},
        {"a sound block cut short", file([](CMemStream& m) { rawBlock(&m, "sound", {1, 0xFF, 0xFF}, 3); }), 0},
        {"100000 tiny sound blocks", file([](CMemStream& m) {
             for (int i = 0; i < 100000; ++i) rawBlock(&m, "sound", {1});
         }),
         0},
        {"a thousand whole sounds: each a pad", file([](CMemStream& m) {
             CSampleSound sound;
             // One sound written a thousand times over an empty index gives a thousand separate
             // pads; equal blocks are not merged.
             for (int i = 0; i < 1000; ++i) sound.writeBlock(&m, CZoneIndex());
         }),
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemStream m;
        m.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Writing leaves the position at the end of the stream, so without this the reader would
        // find no blocks and every case expecting 0 would pass for nothing.
        m.seek(0, 0);
        // The content is gathered in a local object, fresh for each case, so pads from one damaged
        // file cannot be counted in the next.
        CKitContent kit;
        readDrumKit(&m, t, &kit);
        EXPECT_EQ(static_cast<int>(kit.pads.size()), c.pads);
    }
}

// The loop library's test format (see test_rex_library.h).
namespace {

struct KitSlice {
    int32_t frames;
    float value;
};

// Builds the bytes as a four-letter mark, channel count, slice count and a zero, then 16 bytes per
// slice: position, frames, value and a zero. Positions start at 3840 and grow by 3840, because the
// sum is taken before it is written.
std::string kitLoop(const char* name, int channels, const std::vector<KitSlice>& slices) {
    std::vector<uint8_t> b = {'T', 'R', 'X', '1'};
    auto put = [&b](int32_t v) {
        // Low byte first, so 3840 becomes 00 0F 00 00. The cast to unsigned keeps the shift well
        // defined for negative values, such as the bits of -1.0f.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    put(channels);
    put(static_cast<int32_t>(slices.size()));
    put(0);
    int32_t at = 0;
    for (const KitSlice& s : slices) {
        put(at += 3840);
        put(s.frames);
        int32_t v;
        // Copies the float's bits unchanged; a plain conversion to an integer would turn 0.25 into
        // 0.
        std::memcpy(&v, &s.value, 4);
        put(v);
        put(0);
    }
    return writeFile(name, b);
}

// Holds the test library open for the length of a test. The constructor sets the init result to 1
// each time, so a test does not depend on what an earlier one left there.
struct KitRex {
    // Must stay declared before ok: members are initialised in this order, and ok's initialiser is
    // the call that fills the api.
    CRexApi api = CRexApi();
    bool ok;
    KitRex() : ok(openTestRex(&api)) { setTestRexInit(api, 1); }
    ~KitRex() { closeTestRex(&api); }
};

// The index counts single samples, not frames: in a stereo zone frame 3 is at 6 and 7. Nothing
// checks the range, so the caller must stay within the zone's data.
int16_t pcmAt(CSampleZone* z, int i) {
    int16_t v;
    std::memcpy(&v, z->data + 2 * i, 2);
    return v;
}

}  // namespace

TEST(KitFile, ALoopOfSixteenSlicesGivesSixteenPadsWithSamplesOfTheirOwn) {
    KitRex rex;
    ASSERT_TRUE(rex.ok);
    OutSong song;
    CTrack* t = song.addTrack(kTrackDrum);
    std::vector<KitSlice> slices;
    // Lengths run from 10 to 25 frames, all different, so a slice that lands on the wrong pad
    // shows in its frame count.
    for (int i = 0; i < 16; ++i) slices.push_back(KitSlice{10 + i, 0.25f});
    slices[3].value = 1.0f;
    slices[4].value = 1.5f;   // past full scale: clamps, never wraps
    slices[5].value = -1.0f;
    const std::string path = kitLoop("Break.rx2", 1, slices);
    const int poolBefore = song.seq->samplePool.count;
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(path.c_str()), &rex.api));
    ASSERT_EQ(t->drumKitLayer()->sounds.count, 16);
    EXPECT_EQ(song.seq->samplePool.count, poolBefore + 16);
    for (int i = 0; i < 16; ++i) {
        CDrumPad* p = padAt(t, i);
        EXPECT_EQ(p->getName(), CStr("slice ") + intToStr(i + 1));
        CSampleZone* z = p->firstZone();
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->frameCount, 10 + i);
        EXPECT_EQ(z->bits, 16);
        EXPECT_EQ(z->channels, 1);
        EXPECT_EQ(z->sampleRate, 44100.0f);
        EXPECT_EQ(z->startFrame, 0);
        // The end frame is the last one that plays, not one past it: a slice of 10 frames ends at
        // 9.
        EXPECT_EQ(z->endFrame, 10 + i - 1);
        if (i > 0) {
            EXPECT_NE(z, padAt(t, i - 1)->firstZone());
        }
    }
    EXPECT_EQ(pcmAt(padAt(t, 0)->firstZone(), 0), 8191);  // 0.25 x 32767 truncated
    EXPECT_EQ(pcmAt(padAt(t, 3)->firstZone(), 0), 32767);
    EXPECT_EQ(pcmAt(padAt(t, 4)->firstZone(), 0), 32767);
    // Full scale is 32767 in both directions, so -1.0 gives -32767 and not -32768.
    EXPECT_EQ(pcmAt(padAt(t, 5)->firstZone(), 0), -32767);
    EXPECT_EQ(t->noteViewHeight, 16 * 20 + 64);
}

TEST(KitFile, AStereoSliceIsInterleavedAndOtherChannelCountsGiveNoPads) {
    KitRex rex;
    ASSERT_TRUE(rex.ok);
    OutSong song;
    CTrack* t = song.addTrack(kTrackDrum);
    // The second slice has no frames, to show that an empty slice keeps its row and does not shift
    // the ones after it.
    const std::string stereo = kitLoop("Stereo.rex", 2, {KitSlice{8, 0.5f}, KitSlice{0, 0.5f}});
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(stereo.c_str()), &rex.api));
    ASSERT_EQ(t->drumKitLayer()->sounds.count, 2);
    CSampleZone* z = padAt(t, 0)->firstZone();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->channels, 2);
    // Two channels of two bytes each. The loop below therefore reads 16 samples from 8 frames, and
    // 0.5 x 32767 is cut from 16383.5 to 16383.
    EXPECT_EQ(z->frameBytes, 4);
    // The test library renders the right channel inverted.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pcmAt(z, i), i % 2 ? -16383 : 16383) << i;
    EXPECT_EQ(padAt(t, 1)->firstZone(), nullptr);  // a slice of no length keeps its pad
    const std::string four = kitLoop("Quad.rex", 4, {KitSlice{8, 0.5f}});
    // A loop with four channels loads as a kit without pads, and the stereo loop's two pads are
    // gone: the replacement takes place all the same.
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(four.c_str()), &rex.api));
    EXPECT_EQ(t->drumKitLayer()->sounds.count, 0);
    // A library that fails still replaces the kit (with no slices).
    setTestRexInit(rex.api, 0);
    // Row 0 is put to use first, so the failed load leaves something to see: one filler pad and
    // none of the loop's slices.
    hitRows(song, t, {0});
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(stereo.c_str()), &rex.api));
    EXPECT_EQ(padNames(t), (std::vector<std::string>{"<empty>"}));
    setTestRexInit(rex.api, 1);
}

namespace {

// The song written and read back into a fresh project; the drum pads of
// its first track.
std::vector<float> kitFileCoarseAfterReload(seqtest::Song& song) {
    CMemStream m;
    song.seq->save(&m);
    CProject root(nullptr, true);
    root.setBlockSize(64);
    CSequencer* seq = new CSequencer(&root);
    root.children.add(seq);
    m.seek(0, 0);
    // The stream is rewound just before, since saving left it at its end, and the relinking comes
    // after the whole song is loaded.
    seq->load(&m, m.size);
    seq->relinkAfterLoad();
    std::vector<float> coarse;
    // A song that comes back without a drum track gives an empty list, which fails the caller's
    // comparison with four values instead of crashing.
    CTrack* t = seq->trackAt(0);
    if (t && t->drumKitLayer())
        for (CSound* s : listItems<CSound>(t->drumKitLayer()->sounds)) coarse.push_back(s->coarse);
    // The sequencer leaves the project's children before it is deleted, so the project, destroyed
    // on return, holds no pointer to it. The tunings were copied out as plain numbers beforehand.
    root.children.remove(seq);
    delete seq;
    return coarse;
}

}  // namespace

TEST(KitFile, SlicePadsAndEmptyRowPadsKeepTheirTuningThroughASongSaveAndLoad) {
    KitRex rex;
    ASSERT_TRUE(rex.ok);
    OutSong song;
    CTrack* t = song.addTrack(kTrackDrum);
    // A hit on row 3 asks for four pads while the loop has two slices, so the kit holds both kinds
    // the test is about: two slice pads and two fillers.
    hitRows(song, t, {3});
    const std::string path = kitLoop("Two.rex", 1, {KitSlice{8, 0.5f}, KitSlice{8, 0.25f}});
    ASSERT_TRUE(loadDrumPadFile(song.seq, t, CStr(path.c_str()), &rex.api));
    ASSERT_EQ(padNames(t), (std::vector<std::string>{"slice 1", "slice 2", "<empty>", "<empty>"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(padAt(t, i)->spare, 1) << i;
    // A pad made by the program is never taken for one stored before pads
    // played an octave up: no semitone is added on reading.
    EXPECT_EQ(kitFileCoarseAfterReload(song), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}
