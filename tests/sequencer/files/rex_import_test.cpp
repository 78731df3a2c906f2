// The loop import through the test loop library: slice positions, the
// part's length, the rendered samples, sharing, and what a broken library
// or file makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/files/rex_import.h"
#include "sequencer/model/event_list.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "preset_fixture.h"
#include "rex_test_api.h"
#include "test_support.h"


using namespace presettest;

namespace {

// One slice record as the test loop file stores it. The position counts sixteenths of a tick, so
// 7680 lands on tick 480. The value is the constant level the slice renders at, which lets a test
// predict each sample from it.
struct Slice {
    int32_t position, frames;
    float value, frequency;
};

// A loop file of the test library's format.
std::string loopFile(const char* name, int channels, const std::vector<Slice>& slices, int declared = -1,
                     int lie = 0) {
    // The layout is four magic bytes, then channels, slice count and the lie word, 16 bytes in
    // all, followed by 16 bytes for each slice. The integers go out byte by byte, lowest first, so
    // the file does not depend on the host's byte order.
    std::vector<uint8_t> b = {'T', 'R', 'X', '1'};
    auto put = [&b](int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    // Stores the float's bit pattern through the integer writer, so a NaN value reaches the
    // library as a NaN.
    auto putf = [&put](float f) {
        int32_t v;
        std::memcpy(&v, &f, 4);
        put(v);
    };
    put(channels);
    // A negative count means the true number of slices. Any other value is written as given, so a
    // file can claim more slices than it holds.
    put(declared < 0 ? static_cast<int32_t>(slices.size()) : declared);
    put(lie);
    for (const Slice& s : slices) {
        put(s.position);
        put(s.frames);
        putf(s.value);
        putf(s.frequency);
    }
    const std::string path = testTempDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

// Holds the library's entry points for one test. The initialisation answer lives in the library
// and not in this object, so it is set to 1 at both ends and a test that changes it cannot affect
// the next one.
struct Rex {
    CRexApi api = CRexApi();
    // Must stay declared after the entry point table: members are initialised in declaration
    // order, and opening the library for this flag fills that table.
    bool ok;
    Rex() : ok(openTestRex(&api)) { setTestRexInit(api, 1); }
    ~Rex() {
        // Comes before the close, which clears the table this call is given.
        setTestRexInit(api, 1);
        closeTestRex(&api);
    }
    // Imports without an undo step. A null lane makes the importer add an audio track of its own.
    CAudioPart* import(OutSong& song, CLane* lane, const std::string& path, int32_t tick = 0) {
        return importRexLoopWith(api, song.seq, lane, CStr(path.c_str()), nullptr, tick);
    }
};

// Events store their distance from the previous one, so a running sum turns them into ticks from
// the part's start. A part without events gives an empty vector.
std::vector<int32_t> eventTicks(CPart* p) {
    std::vector<int32_t> t;
    int32_t at = 0;
    for (CEventNode* e = p->mainList().head(); e; e = e->next) t.push_back(at += e->delta);
    return t;
}

// The index counts 16-bit samples and not frames: in a stereo file frame n has its left sample at
// 2n and its right at 2n + 1. The caller must keep it within the file's data.
int16_t sampleAt(CAudioFile* f, int64_t i) {
    int16_t v;
    std::memcpy(&v, f->data + i * 2, 2);
    return v;
}

}  // namespace

TEST(RexImport, EighthSlicesBecomeEventsOnConsecutiveRegionsOfOneFile) {
    Rex rex;
    ASSERT_TRUE(rex.ok);
    OutSong song;
    std::vector<Slice> slices;
    // Each slice is one frame longer than the last, 100 to 107, so a wrong region order or a fixed
    // slice length shows up in the offsets below.
    for (int i = 0; i < 8; ++i) slices.push_back(Slice{7680 * i, 100 + i, 0.5f, 0.0f});
    const std::string path = loopFile("Amen Break.rx2", 1, slices);
    const int tracks = song.seq->trackCount();
    CAudioPart* part = rex.import(song, nullptr, path, 1920);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(song.seq->trackCount(), tracks + 1);
    EXPECT_EQ(song.seq->trackAt(tracks)->trackType, kTrackAudio);
    EXPECT_EQ(song.seq->trackAt(tracks)->flags & 0x401, 0x401);
    EXPECT_EQ(part->start, 1920);
    EXPECT_EQ(part->getName(), CStr("Amen Break"));
    EXPECT_EQ(part->multiclip, 1);
    EXPECT_EQ(part->flags & 1, 1);
    EXPECT_EQ(eventTicks(part), (std::vector<int32_t>{0, 480, 960, 1440, 1920, 2400, 2880, 3360}));
    // The last event is at 3360, and the part is four quarters of 960 long.
    EXPECT_EQ(part->length, 3840);
    int32_t offset = 0, i = 0;
    CAudioFile* file = nullptr;
    for (CEventNode* n = part->mainList().head(); n; n = n->next, ++i) {
        CAudioEvent* e = static_cast<CAudioEvent*>(n);
        if (!file) file = e->sample;
        EXPECT_EQ(e->sample, file);
        EXPECT_EQ(e->regionStart, offset);
        // The region's end is its last frame, inclusive: the first slice covers 0 to 99, the
        // second 100 to 200.
        EXPECT_EQ(e->regionEnd, offset + 100 + i - 1);
        offset += 100 + i;
    }
    ASSERT_NE(file, nullptr);
    // After the loop the offset is the sum of all slices, 828 frames, so the file holds nothing
    // besides them.
    EXPECT_EQ(file->frameCount, offset);
    EXPECT_EQ(file->sampleRate, 44100.0f);
    EXPECT_EQ(file->bits, 16);
    EXPECT_EQ(file->channels, 1);
    EXPECT_EQ(sampleAt(file, 0), 16383);  // 0.5 x 32767 truncated
    EXPECT_EQ(testRexOpenCount(rex.api), 0);
    // The same loop again: its file is shared, the table grows once.
    const int files = song.root->audioFiles.count;
    // This time a lane of the audio track made above is passed.
    CAudioPart* again = rex.import(song, song.lane(song.seq->trackAt(tracks)), path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<CAudioEvent*>(again->mainList().head())->sample, file);
    EXPECT_EQ(song.root->audioFiles.count, files);
    EXPECT_EQ(song.seq->trackCount(), tracks + 1);  // dropped on the audio track: that one
}

TEST(RexImport, ADroppedLoopsNewAudioTrackIsMadeAsTheAddTrackCommandMakesIt) {
    Rex rex;
    ASSERT_TRUE(rex.ok);
    OutSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    inst->flags |= 1;  // selected: the new track alone is afterwards
    const std::string path = loopFile("Drop.rx2", 2, {Slice{0, 50, 0.25f, 0.0f}, Slice{15360, 50, 0.25f, 0.0f}});
    CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
    // The target lane belongs to an instrument track, which cannot take the audio part, so the
    // importer has to make a track within the caller's undo step.
    CAudioPart* part = importRexLoopWith(rex.api, song.seq, song.lane(inst), CStr(path.c_str()), step, 0);
    song.root->commitUndoStep(step, false);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(song.seq->trackCount(), 2);
    CTrack* made = song.seq->trackAt(1);
    EXPECT_EQ(made->trackType, kTrackAudio);
    EXPECT_EQ(made->flags & 0x401, 0x401);
    EXPECT_EQ(inst->flags & 1, 0);
    // Its MIDI output automates what the track feeds, as on any audio track.
    EXPECT_NE(made->firstMidiOutput(), nullptr);
    EXPECT_EQ(made->controllerLanes.count, 1);
    EXPECT_EQ(song.lane(made)->parts.indexOf(part), 0);
}

TEST(RexImport, PositionsTruncateAndTheLengthGrowsByQuarters) {
    Rex rex;
    OutSong song;
    // A tick is the position divided by 16, rounded down: 7679 gives 479. The length starts at
    // 3840 and grows by 960 until it lies beyond the last event: 3839 still fits, 3840 needs 4800,
    // and 5000 needs 5760.
    struct Case {
        int32_t position;
        int32_t tick, length;
    } cases[] = {{7679, 479, 3840}, {3839 * 16, 3839, 3840}, {3840 * 16, 3840, 4800}, {5000 * 16, 5000, 5760}};
    for (const Case& c : cases) {
        const std::string path = loopFile("p.rx2", 1, {{0, 10, 0.1f, 0.0f}, {c.position, 10, 0.1f, 0.0f}});
        CAudioPart* part = rex.import(song, nullptr, path);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(eventTicks(part).back(), c.tick) << c.position;
        EXPECT_EQ(part->length, c.length) << c.position;
    }
    CAudioPart* one = rex.import(song, nullptr, loopFile("one.rx2", 1, {{0, 10, 0.1f, 0.0f}}));
    ASSERT_NE(one, nullptr);
    // A single slice leaves this at 0, where the eight slices above set it to 1.
    EXPECT_EQ(one->multiclip, 0);
}

TEST(RexImport, SamplesAreTruncatedAndLimitedAndNotANumberIsSilence) {
    Rex rex;
    OutSong song;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Four slices of one frame in stereo give eight samples. The value 2.0 is limited to full
    // scale, and 0.99999 x 32767 is about 32766.7, which truncates to 32766.
    const std::string path = loopFile("v.rx2", 2,
                                      {{0, 1, -1.0f, 0.0f}, {100, 1, 2.0f, 0.0f}, {200, 1, nan, 0.0f},
                                       {300, 1, 0.99999f, 0.0f}});
    CAudioPart* part = rex.import(song, nullptr, path);
    ASSERT_NE(part, nullptr);
    CAudioFile* f = static_cast<CAudioEvent*>(part->mainList().head())->sample;
    ASSERT_EQ(f->channels, 2);
    // Left then right (the test library renders the right inverted).
    const int16_t expected[8] = {-32767, 32767, 32767, -32767, 0, 0, 32766, -32766};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sampleAt(f, i), expected[i]) << i;
}

TEST(RexImport, ABusyLibraryOrABrokenLoopAddsNothing) {
    Rex rex;
    OutSong song;
    // A well-formed loop, so the null result below can only come from the library's answer to
    // initialisation.
    const std::string good = loopFile("g.rx2", 1, {{0, 10, 0.1f, 0.0f}});
    setTestRexInit(rex.api, 201);
    const int tracks = song.seq->trackCount();
    EXPECT_EQ(rex.import(song, nullptr, good), nullptr);
    setTestRexInit(rex.api, 1);
    EXPECT_EQ(rex.import(song, nullptr, testTempDir() + "/no-such-loop.rx2"), nullptr);
    EXPECT_EQ(rex.import(song, nullptr, loopFile("none.rx2", 1, {})), nullptr);
    // More slices claimed than the library can describe, or beyond the bound.
    EXPECT_EQ(rex.import(song, nullptr, loopFile("many.rx2", 1, {{0, 10, 0.1f, 0.0f}}, kRexMaxSlices + 1)), nullptr);
    // Frame counts whose sum passes 32 bits.
    EXPECT_EQ(rex.import(song, nullptr,
                         loopFile("huge.rx2", 2, {{0, 0x7fffff00, 0.1f, 0.0f}, {16, 0x7fffff00, 0.1f, 0.0f}})),
              nullptr);
    // One slice claiming far more than a loop holds (200,000,000 frames:
    // 400 MB of samples and 1.6 GB of float buffers) or just past a minute.
    EXPECT_EQ(rex.import(song, nullptr, loopFile("long.rx2", 1, {{0, 200000000, 0.1f, 0.0f}})), nullptr);
    // The first slice is within bounds and the second is one frame over, so the limit has to be
    // checked on each slice.
    EXPECT_EQ(rex.import(song, nullptr, loopFile("long2.rx2", 2, {{0, 10, 0.1f, 0.0f}, {16, kRexMaxSliceFrames + 1, 0.1f, 0.0f}})),
              nullptr);
    EXPECT_EQ(song.seq->trackCount(), tracks);
    // The refused imports must also close whatever they opened, or this count stays above zero.
    EXPECT_EQ(testRexOpenCount(rex.api), 0);
    // A library that answers a longer slice when asked again: the first
    // answer (the table's) is the one rendered and played.
    CAudioPart* part = rex.import(song, nullptr, loopFile("lie.rx2", 1, {{0, 10, 0.1f, 0.0f}, {16, 10, 0.2f, 0.0f}}, -1, 1));
    ASSERT_NE(part, nullptr);
    CAudioFile* f = static_cast<CAudioEvent*>(part->mainList().head())->sample;
    // Two slices of 10 frames as first described; a longer second answer would change this sum.
    EXPECT_EQ(f->frameCount, 20);
    // A slice of a whole minute is a loop's.
    part = rex.import(song, nullptr, loopFile("minute.rx2", 2, {{0, kRexMaxSliceFrames, 0.1f, 0.0f}}));
    ASSERT_NE(part, nullptr);
    // The bound itself is accepted, while one frame more was refused above.
    EXPECT_EQ(static_cast<CAudioEvent*>(part->mainList().head())->sample->frameCount, kRexMaxSliceFrames);
}
