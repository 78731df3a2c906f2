// Damaged or crafted project files that once crashed, hung or exhausted the
// program: each loads what it can within a budget tied to its size, and
// what it loaded plays. Every case is a seed of the project fuzzer: with
// TONAVOQ_FUZZ_SEEDS naming a folder, the cases are written there (those
// made large to pass the program's budget at the fuzzer's smaller scale,
// where the same refusals happen, so that the fuzzer stays fast).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "engine/metronome.h"
#include "engine/read_budget.h"
#include "largest_allocation.h"
#include "play_blocks.h"
#include "project_fixture.h"
#include "song_bytes.h"
#include "instruments/zone_index.h"

using namespace apptest;

namespace {

struct Bytes : SongBlockBytes<Bytes> {
    // "comp2" (or "insert2") with its identity and payload.
    Bytes& comp(const char* block, int type, int place, const char* name, const std::vector<uint8_t>& payload) {
        Bytes c;
        c.u8(1).u8(type).u8(place).i32(0).i32(0).str(name).i32(1).i32(0).i32(0).i32(0).raw(payload);
        return header(block, static_cast<int>(c.b.size())).raw(c.b);
    }
};

std::vector<uint8_t> projectFile(const std::vector<uint8_t>& blocks) {
    Bytes f;
    f.str("QVF").raw(blocks);
    return f.b;
}

// The case as a fuzz seed, when asked for.
void writeSeed(const char* name, const std::vector<uint8_t>& file) {
    const char* folder = std::getenv("TONAVOQ_FUZZ_SEEDS");
    if (!folder || !*folder) return;
    FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
}

struct Read {
    explicit Read(const std::vector<uint8_t>& file) : p(newProject()) {
        CMemStream m;
        m.write(file.data(), static_cast<int>(file.size()));
        m.seek(0, 0);
        LargestAllocation watch;
        ok = readProject(p, &host, &m);
        watch.stop();
        built = watch.total();
    }
    ~Read() { delete p; }
    CSequencer* sequencer() const {
        for (CComp* c : listItems<CComp>(p->children))
            if (c->type == compSequencer) return static_cast<CSequencer*>(c);
        return nullptr;
    }
    CProject* p;
    CProjectFileHost host;
    bool ok = false;
    long long built = -1;  // bytes the read asked for (-1 without the test heap)
};

int lanesOf(CSequencer* seq) {
    int n = 0;
    for (CProgram* prog : listItems<CProgram>(seq->programs)) n += prog->lanes.count;
    return n;
}

const char* const kBudgetMessage =
    "The project names more than the program can hold: it is damaged, and part of it was not loaded.";

// A read budget rule for one test (the program's own again after it).
struct BudgetRule {
    BudgetRule(int64_t base, int64_t perByte, int64_t ceiling = kReadBudgetCeiling) : base(base), perByte(perByte) {
        setReadBudgetRule(base, perByte, ceiling);
    }
    ~BudgetRule() { setReadBudgetRule(kReadBudgetBase, kReadBudgetPerByte, kReadBudgetCeiling); }
    int64_t of(size_t bytes) const { return base + perByte * static_cast<int64_t>(bytes); }
    int64_t base, perByte;
};

}  // namespace

// A MIDI lane holding audio and drum parts, an audio lane a MIDI part, a
// MIDI alias of a drum source: such parts and links would be played as
// the wrong event kind. They are dropped; the rest plays.
TEST(ProjectFileHostile, PartsOfAnotherKindThanTheirLaneAreDropped) {
    Bytes song;
    song.track(2, "keys").track(3, "voice").track(5, "drums");
    song.part(3, 0, -1, 0, "drum source").header("devents", 4 + 11).i32(1).i32(0).u8(0).u8(0).i32(240).u8(0);
    song.prog("Mix 1").header("ptrack", 1).u8(0);
    song.part(2, 1, -1, 0, "audio").header("aevents2", 4 + 80).i32(1);
    for (int i = 0; i < 20; ++i) song.i32(i == 2 ? -1 : 0);
    song.part(3, 1, -1, 0, "drums").header("devents", 4 + 11).i32(1).i32(0).u8(7).u8(0).i32(240).u8(0);
    song.part(1, 1, 0, 0, "alias of drums");
    song.header("ptrack", 1).u8(0).part(1, 1, -1, 0, "midi").header("mevents", 4 + 13);
    song.i32(1).i32(0).u8(0).i32(0x00643C90).i32(960);
    song.header("ptrack", 1).u8(0).part(1, 1, -1, 0, "midi on drums");
    Bytes file;
    file.comp("comp2", compSequencer, placeChild, "Song", song.b);
    writeSeed("parts_of_another_kind", projectFile(file.b));
    Read r(projectFile(file.b));
    ASSERT_TRUE(r.ok);
    CSequencer* seq = r.sequencer();
    ASSERT_NE(seq, nullptr);
    CProgram* prog = seq->programAtIndex(0);
    ASSERT_EQ(prog->lanes.count, 3);
    for (CLane* lane : listItems<CLane>(prog->lanes))
        for (CPart* part : listItems<CPart>(lane->parts)) {
            EXPECT_TRUE(lane->acceptsPart(part)) << part->getName().text();
            if (part->isAlias()) {
                EXPECT_EQ(part->aliasSource->type, part->type);
            }
        }
    EXPECT_EQ(static_cast<CLane*>(prog->lanes.getAt(0))->parts.count, 1);  // the MIDI part, unlinked
    EXPECT_EQ(static_cast<CLane*>(prog->lanes.getAt(1))->parts.count, 0);
    EXPECT_EQ(static_cast<CLane*>(prog->lanes.getAt(2))->parts.count, 0);
    playBlocks(r.p, 8);
}

namespace {

// A song of `programs` programs with one lane for each of `tracks` tracks.
std::vector<uint8_t> lanesFile(int tracks, int programs) {
    Bytes song;
    for (int t = 0; t < tracks; ++t) song.track(2, "t");
    for (int p = 0; p < programs; ++p) {
        song.prog("m");
        for (int l = 0; l < tracks; ++l) song.header("ptrack", 1).u8(0);
    }
    Bytes file;
    file.comp("comp2", compSequencer, placeChild, "Song", song.b);
    return projectFile(file.b);
}

}  // namespace

// 256 programs of 24 lanes in 100 KB: each 15-byte lane block would build
// 60 KB (over 370 MB in all). A budget smaller than that stops it, and the
// user is told once. (A tighter rule than the program's keeps the test
// small: the program's own lets such a song load, as the program could
// have written it.)
TEST(ProjectFileHostile, LaneBlocksBuildNoMoreThanTheBudget) {
    writeSeed("lanes_beyond_the_budget", lanesFile(24, 12));
    const std::vector<uint8_t> bytes = lanesFile(24, 256);
    // A lane's buffers are bounded by the ceiling alone.
    BudgetRule rule(64LL << 20, 256, (64LL << 20) + 256 * static_cast<int64_t>(bytes.size()));
    Read r(bytes);
    ASSERT_TRUE(r.ok);
    CSequencer* seq = r.sequencer();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->tracks.count, 24);
    const int lanes = lanesOf(seq);
    const int64_t budget = rule.of(bytes.size());
    EXPECT_GT(lanes, 100);
    EXPECT_LT(lanes, budget / (48 << 10));
    EXPECT_LT(lanes, 256 * 24);
    ASSERT_EQ(r.host.messages.count(), 1);
    EXPECT_EQ(std::string(r.host.messages.getAt(0).text()), kBudgetMessage);
    if (r.built >= 0) {
        EXPECT_LT(r.built, budget + (16LL << 20));
    }
    playBlocks(r.p);
}

// 64 components of 128 output channels each (8,192 channels) in 134 KB:
// the channels the budget allows are made, the rest are not. (A tighter
// rule than the program's keeps the test small.)
namespace {

std::vector<uint8_t> channelsFile(int components, int channels) {
    Bytes file;
    for (int c = 0; c < components; ++c) {
        file.comp("comp2", 20, placeChild, "c", {});
        for (int k = 0; k < channels; ++k) file.header("aout", 4).i32(2);
    }
    return projectFile(file.b);
}

}  // namespace

TEST(ProjectFileHostile, ChannelBlocksBuildNoMoreThanTheFilesBudget) {
    writeSeed("channels_beyond_the_budget", channelsFile(4, 128));
    BudgetRule rule(8LL << 20, 16);
    const std::vector<uint8_t> bytes = channelsFile(64, 128);
    Read r(bytes);
    ASSERT_TRUE(r.ok);
    int channels = 0;
    for (CComp* c : listItems<CComp>(r.p->children)) channels += c->outputChannels.count;
    const int64_t budget = rule.of(bytes.size());
    EXPECT_GT(channels, 100);
    EXPECT_LE(channels, budget / kBuildChannel);
    EXPECT_EQ(r.host.messages.count(), 1);
    playBlocks(r.p);
}

// A sequencer as an insert carries a song whose pad inserts may be
// sequencers again: 400 levels overflowed the stack. A sequencer is never
// made an insert, in a channel's inserts or in a pad's.
namespace {

// A channel's insert and a song, each holding songs nested `levels` deep
// through the inserts of their drum pads.
std::vector<uint8_t> nestedFile(int levels) {
    // The pad block of a drum track (a sample sound without zones).
    CMemStream pad;
    {
        CDrumPad p(nullptr, 64, 44100.0f);
        p.spare = 1;
        p.writeBlock(&pad, CZoneIndex());
    }
    const std::vector<uint8_t> padBytes = bytesOf(pad);
    std::vector<uint8_t> inner;  // the innermost song: empty
    for (int level = 0; level < levels; ++level) {
        Bytes song;
        song.track(5, "drums").raw(padBytes);
        Bytes insert;
        insert.u8(1).u8(compSequencer).u8(placeInsert).i32(0).i32(0).str("Song").i32(1).i32(0).i32(0).i32(0).raw(inner);
        song.header("soInsert2", static_cast<int>(insert.b.size())).raw(insert.b);
        inner = song.b;
    }
    Bytes file;
    file.comp("comp2", 20, placeChild, "Host", {}).header("aout", 4).i32(2);
    file.comp("insert2", compSequencer, placeInsert, "Nested", inner);
    file.comp("comp2", compSequencer, placeChild, "Song", inner);
    return projectFile(file.b);
}

}  // namespace

TEST(ProjectFileHostile, ASequencerIsNeverAnInsert) {
    writeSeed("sequencer_inserts_nested", nestedFile(12));
    Read r(nestedFile(400));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.p->children.count, 2);
    CComp* host = static_cast<CComp*>(r.p->children.getAt(0));
    ASSERT_EQ(host->outputChannels.count, 1);
    EXPECT_EQ(static_cast<CChannel*>(host->outputChannels.getAt(0))->inserts.count, 0);
    CSequencer* seq = r.sequencer();
    ASSERT_NE(seq, nullptr);
    ASSERT_EQ(seq->tracks.count, 1);
    CTrack* drums = seq->trackAt(0);
    ASSERT_EQ(drums->drumLayer->sounds.count, 1);
    EXPECT_EQ(static_cast<CDrumPad*>(drums->drumLayer->soundAt(0))->channel->inserts.count, 0);
    playBlocks(r.p);
}

// A stored song position that is infinite or beyond 2^53 ticks hung the
// open (the metronome's reduction by beats never ended). Positions are
// held to the ticks a song counts; the project opens and plays.
TEST(ProjectFileHostile, AnyStoredSongPositionOpensAndPlays) {
    const float positions[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 1e30f, 9.2e18f, 3.0e9f};
    int k = 0;
    for (float position : positions) {
        Bytes song;
        song.track(2, "keys").prog("Mix 1", position).header("ptrack", 1).u8(0);
        Bytes file;
        file.comp("comp2", compSequencer, placeChild, "Song", song.b);
        writeSeed(("song_position_" + std::to_string(k++)).c_str(), projectFile(file.b));
        Read r(projectFile(file.b));
        ASSERT_TRUE(r.ok) << position;
        CSequencer* seq = r.sequencer();
        ASSERT_NE(seq, nullptr);
        const double at = seq->programAtIndex(0)->position;
        EXPECT_TRUE(std::isfinite(at)) << position;
        EXPECT_GE(at, 0.0) << position;
        EXPECT_LT(at, 2147483648.0) << position;
        EXPECT_GE(r.p->metronome->position, 0.0);
        EXPECT_LT(r.p->metronome->position, r.p->metronome->beatLength);
        playBlocks(r.p);
    }
}

// An audio entry held in memory that carries the path it came from is
// saved with its frames, not as a file that is not there.
TEST(ProjectFileHostile, AnInMemoryEntryWithAFormerPathKeepsItsFrames) {
    CProject* p = newProject();
    CAudioFile* f = memoryAudio(300);
    f->path = "C:\\gone\\take 1.wav";
    f->removeUnkept = 0;
    p->audioFiles.add(f);
    CProjectFileHost host;
    CMemStream first;
    ASSERT_TRUE(writeProject(p, &host, &first));
    writeSeed("memory_entry_with_path", bytesOf(first));
    CProject* q = newProject();
    first.seek(0, 0);
    ASSERT_TRUE(readProject(q, &host, &first));
    ASSERT_EQ(q->audioFiles.count, 1);
    CAudioFile* g = static_cast<CAudioFile*>(q->audioFiles.getAt(0));
    ASSERT_NE(g->data, nullptr);
    EXPECT_EQ(g->frameCount, 300);
    EXPECT_EQ(0, std::memcmp(g->data, f->data, static_cast<size_t>(300 * f->frameBytes)));
    playBlocks(q);
    delete q;
    delete p;
}

// The crafted file of 0.5 MB: 256 components of 128 naked "aout" blocks
// each, 16 bytes a channel. The program's own rule builds no more channels
// than 64 MB and a thousand bytes for each of the file's bytes allow, and
// says once that the rest was not loaded.
TEST(ProjectFileHostile, NakedChannelBlocksBuildWithinTheFilesSize) {
    const std::vector<uint8_t> bytes = channelsFile(256, 128);
    ASSERT_GT(bytes.size(), 500000u);
    Read r(bytes);
    ASSERT_TRUE(r.ok);
    int channels = 0;
    for (CComp* c : listItems<CComp>(r.p->children)) channels += c->outputChannels.count;
    const int64_t bound = (64LL << 20) + 1024LL * static_cast<int64_t>(bytes.size());
    EXPECT_GT(channels, 1000);
    EXPECT_LE(channels, bound / kBuildChannel);
    ASSERT_EQ(r.host.messages.count(), 1);
    EXPECT_EQ(std::string(r.host.messages.getAt(0).text()), kBudgetMessage);
    if (r.built >= 0) {
        EXPECT_LT(r.built, bound);
    }
}
