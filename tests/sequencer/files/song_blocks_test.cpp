// The song blocks: exact bytes of the awkward blocks, the older and newer
// audio event layouts, the values a reader corrects, the bounds a damaged
// song meets, and relinking (pool, freeze files, lane targets).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/undo.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_blocks.h"
#include "instruments/synth_layer.h"
#include "instruments/zone_index.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/grid.h"
#include "song_bytes.h"
#include "test_support.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

struct Bytes : SongBlockBytes<Bytes> {};

std::vector<uint8_t> bytesOf(const CMemStream& s) { return std::vector<uint8_t>(s.buffer, s.buffer + s.size); }

// A fresh sequencer of a project, loaded from the payload and relinked.
struct Loaded {
    std::unique_ptr<CProject> root;
    CSequencer* seq;
    explicit Loaded(const std::vector<uint8_t>& payload, bool relink = true) : root(new CProject(nullptr, true)) {
        root->setBlockSize(64);
        seq = new CSequencer(root.get());
        root->children.add(seq);
        CMemStream m;
        if (!payload.empty()) m.write(payload.data(), static_cast<int>(payload.size()));
        m.seek(0, 0);
        seq->load(&m, m.size);
        EXPECT_LE(m.tell(), m.size);
        if (relink) seq->relinkAfterLoad();
    }
    CProgram* program(int i = 0) { return seq->programAtIndex(i); }
    CLane* lane(int p, int l) { return static_cast<CLane*>(program(p)->lanes.getAt(l)); }
    CPart* part(int p, int l, int k) { return static_cast<CPart*>(lane(p, l)->parts.getAt(k)); }
};

// The names of a payload's blocks and their header offsets, walking by
// their declared sizes except where the block is known to carry less.
std::vector<std::pair<std::string, int>> blocks(CMemStream& m) {
    std::vector<std::pair<std::string, int>> out;
    m.seek(0, 0);
    CBlockReader r(&m);
    while (true) {
        const int at = m.tell();
        if (!r.next()) break;
        out.push_back({r.name.text(), at});
        if (r.name == "tempo") m.seek(24, 1);
        else if (r.name == "pattern") m.seek(16, 1);
        else r.skip();
    }
    return out;
}

int countBlocks(CMemStream& m, const char* name) {
    int n = 0;
    for (auto& b : blocks(m)) n += b.first == name;
    return n;
}

CAudioEvent* audioEvent(float fade) {
    CAudioEvent* e = newAudioEvent(nullptr);
    e->fadeIn = fade;
    e->fadeOut = fade * 2;
    return e;
}

}  // namespace

TEST(SongBlocks, AudioEventsAreWrittenTwiceAndReadOnceFromTheNewerLayout) {
    Song song;
    CLane* lane = song.seq->linkTrack(kTrackAudio, nullptr, -1);
    CAudioPart* part = new CAudioPart;
    part->length = 960;
    CAudioEvent* a = audioEvent(5.0f);
    CAudioEvent* b = audioEvent(7.0f);
    b->delta = 480;
    a->next = b;
    part->setFirstEvent(a);
    lane->parts.add(part);
    CMemStream m;
    song.seq->save(&m);
    EXPECT_EQ(countBlocks(m, "aevents2"), 1);
    EXPECT_EQ(countBlocks(m, "aevents"), 1);
    Loaded l(bytesOf(m));
    CPart* p = l.part(0, 0, 0);
    ASSERT_NE(p, nullptr);
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->fadeIn, 5.0f);
    ASSERT_NE(e->next, nullptr);
    EXPECT_EQ(static_cast<CAudioEvent*>(e->next)->fadeOut, 14.0f);
    EXPECT_EQ(e->next->next, nullptr);

    // A song with only the older layout takes its events from there, unfaded.
    Bytes old;
    old.track(3, "audio").prog("Mix 1").header("ptrack", 1).u8(0).part(2, 1, -1, 0, "Take");
    old.header("aevents", 4 + 51).i32(1).i32(0).u8(0).i32(-1).f32(0.5f).f32(0).u8(0).u8(1).i32(3).i32(9).i32(960).i32(2)
        .f32(0.25f).i32(0).i32(0).i32(77);
    Loaded o(old.b);
    CAudioEvent* oe = static_cast<CAudioEvent*>(o.part(0, 0, 0)->firstEvent());
    ASSERT_NE(oe, nullptr);
    EXPECT_EQ(oe->gain, 0.5f);
    EXPECT_EQ(oe->direction, 1);
    EXPECT_EQ(oe->regionEnd, 9);
    EXPECT_EQ(oe->spareInt, 77);
    EXPECT_EQ(oe->fadeIn, 0.0f);
    EXPECT_EQ(oe->fadeOut, 0.0f);
}

TEST(SongBlocks, TempoAndPatternCarryLessThanTheyDeclare) {
    Song song;
    CProgram* p = song.program();
    CTempoPart* t = new CTempoPart;
    t->start = 960;
    t->length = 960;
    t->bpm = 140.0f;
    p->tempos.add(t);
    p->tempoListChanged();
    CMarkerPart* m0 = new CMarkerPart;
    p->markers.add(m0);
    p->patterns.add(new CPattern(m0));
    CMemStream m;
    song.seq->save(&m);
    const std::vector<uint8_t> all = bytesOf(m);
    auto list = blocks(m);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i].first != "tempo" && list[i].first != "pattern") continue;
        const int header = list[i].second;
        const int sizeAt = header + 4 + static_cast<int>(list[i].first.size());
        int32_t declared;
        std::memcpy(&declared, &all[static_cast<size_t>(sizeAt)], 4);
        EXPECT_EQ(declared, 32);
        EXPECT_EQ(list[i + 1].second - (sizeAt + 4), list[i].first == "tempo" ? 24 : 16);
    }
    Loaded l(all);
    ASSERT_EQ(l.program()->tempos.count, 1);
    EXPECT_EQ(static_cast<CTempoPart*>(l.program()->tempos.getAt(0))->bpm, 140.0f);
    ASSERT_EQ(l.program()->patterns.count, 1);
    EXPECT_EQ(static_cast<CPattern*>(l.program()->patterns.getAt(0))->marker, l.program()->markers.getAt(0));
}

TEST(SongBlocks, TheReaderCorrectsOptionsAndTrackValues) {
    Bytes b;
    std::vector<uint8_t> options(32, 7);
    options[kOptNumerator] = 0;
    options[kOptDenominator] = 0;
    b.header("options", 32).raw(options);
    b.track(2, "keep", 0xFF, 0, 0).track(2, "mono", 3, 1, -4).track(2, "three", 2, 3, 12);
    Loaded l(b.b);
    EXPECT_EQ(l.seq->options[kOptNumerator], 4);
    EXPECT_EQ(l.seq->options[kOptDenominator], 4);
    EXPECT_EQ(l.seq->options[3], 7);
    ASSERT_EQ(l.seq->trackCount(), 3);
    struct {
        int channel, rec, rowH;
    } want[3] = {{-1, 2, 8}, {3, 1, 8}, {2, 2, 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.seq->trackAt(i)->midiChannel, want[i].channel) << i;
        EXPECT_EQ(l.seq->trackAt(i)->recordChannels, want[i].rec) << i;
        EXPECT_EQ(l.seq->trackAt(i)->noteRowHeight, want[i].rowH) << i;
    }
}

// The track block ends in two words written 0 and dropped on reading: a
// strip target the song window shows is not kept with the song.
TEST(SongBlocks, TheTrackBlocksTrailingWordsAreZeroAndDropped) {
    Bytes b;
    b.track(2, "two", 0, 2, 8, -1, 2).track(2, "first");
    Loaded l(b.b);
    ASSERT_EQ(l.seq->trackCount(), 2);
    EXPECT_EQ(l.seq->trackAt(0)->stripTarget, 0);
    l.seq->trackAt(1)->stripTarget = 3;
    CMemStream out;
    l.seq->save(&out);
    const std::vector<uint8_t> saved = bytesOf(out);
    Bytes plainSecond;
    plainSecond.track(2, "first");
    EXPECT_NE(std::search(saved.begin(), saved.end(), plainSecond.b.begin(), plainSecond.b.end()), saved.end());
    Bytes plainFirst;
    plainFirst.track(2, "two");
    EXPECT_NE(std::search(saved.begin(), saved.end(), plainFirst.b.begin(), plainFirst.b.end()), saved.end());
}

TEST(SongBlocks, MidiEventsCarryALengthOnlyForSoundingNoteOns) {
    Song song;
    CLane* lane = song.seq->linkTrack(kTrackInstrument, nullptr, -1);
    CMidiPart* part = new CMidiPart;
    const uint32_t messages[] = {0x00403C80, 0x00003C90, 0x000001B0, 0x00013C90, 0x007F3C90, 0x000040E0};
    CMidiEvent* last = nullptr;
    for (uint32_t msg : messages) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = msg;
        e->length = 111;
        if (last) last->next = e;
        else part->setFirstEvent(e);
        last = e;
    }
    lane->parts.add(part);
    CMemStream m;
    song.seq->save(&m);
    for (auto& blk : blocks(m)) {
        if (blk.first != "mevents") continue;
        m.seek(blk.second + 4 + 7, 0);
        const int32_t size = m.readInt();
        // Six events of 9 bytes, two of them with a length.
        EXPECT_EQ(size, 4 + 6 * 9 + 2 * 4);
    }
    Loaded l(bytesOf(m));
    CMidiEvent* e = static_cast<CMidiEvent*>(l.part(0, 0, 0)->firstEvent());
    for (uint32_t msg : messages) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->message, msg);
        if ((msg & 0xF0) == 0x90 && (msg >> 16) > 0) {
            EXPECT_EQ(e->length, 111);
        }
        e = static_cast<CMidiEvent*>(e->next);
    }
}

TEST(SongBlocks, DrumEventsStoreOnlyChangedParametersAndAreClampedOnReading) {
    CDrumEvent plain{};
    plain.vol = 1.0f;
    plain.cutoff = 1.0f;
    CDrumParam params[3];
    EXPECT_EQ(collectDrumEventParams(params, &plain), 0);
    CDrumEvent changed = plain;
    changed.pan = 0.5f;
    changed.cutoff = 0.25f;
    ASSERT_EQ(collectDrumEventParams(params, &changed), 2);
    EXPECT_EQ(params[0].id, 1);
    EXPECT_EQ(params[1].id, 2);

    Bytes b;
    b.track(5, "drums").prog("Mix 1").header("ptrack", 1).u8(0).part(3, 1, -1, 0, "Beat");
    b.header("devents", 4 + 2 * 11 + 2 * 5).i32(2);
    b.i32(0).u8(1).u8(0).i32(240).u8(2).u8(0).f32(1.5f).u8(1).f32(-2.0f);
    b.i32(10).u8(2).u8(1).i32(120).u8(0);
    Loaded l(b.b);
    CDrumEvent* e = static_cast<CDrumEvent*>(l.part(0, 0, 0)->firstEvent());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->row, 1);
    EXPECT_EQ(e->vol, 1.0f);
    EXPECT_EQ(e->pan, -1.0f);
    CDrumEvent* f = static_cast<CDrumEvent*>(e->next);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->flags, 1);
    EXPECT_EQ(f->length, 120);
    EXPECT_EQ(f->cutoff, 1.0f);
}

TEST(SongBlocks, AnAliasIsItsPartBlockAloneAndFindsItsSourceInThePool) {
    Song song;
    CLane* lane = song.seq->linkTrack(kTrackInstrument, nullptr, -1);
    CMidiPart* source = new CMidiPart;
    source->setName("Src");
    CMidiEvent* e = newMidiEvent(nullptr);
    e->message = 0x00643C90;
    source->setFirstEvent(e);
    song.seq->partPool.add(source);
    CMidiPart* alias = new CMidiPart;
    alias->aliasSource = source;
    lane->parts.add(alias);
    CMemStream m;
    song.seq->save(&m);
    auto list = blocks(m);
    int aliasAt = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].first == "part") aliasAt = static_cast<int>(i);  // the last part is the alias
    ASSERT_GT(aliasAt, 0);
    EXPECT_NE(list[static_cast<size_t>(aliasAt) + 1].first, "partCol");
    Loaded l(bytesOf(m));
    CPart* p = l.part(0, 0, 0);
    ASSERT_TRUE(p->isAlias());
    EXPECT_EQ(p->aliasSource, l.seq->partPool.getAt(0));
    EXPECT_EQ(std::string(p->getName().text()), "Src");
    EXPECT_EQ(static_cast<CMidiEvent*>(p->firstEvent())->message, 0x00643C90u);

    // A pooled source whose aliases are gone leaves the pool.
    Bytes b;
    b.track(2, "t").part(1, 0, -1, 0, "Orphan").prog("Mix 1").header("ptrack", 1).u8(0);
    Loaded orphan(b.b);
    EXPECT_EQ(orphan.seq->partPool.count, 0);
}

// A lane plays its parts' events as the kind its track plays: a part of
// another kind, or an alias of a source of another kind, would be read as
// the wrong events. Such parts and links are dropped when read.
TEST(SongBlocks, PartsAndAliasesOfAnotherKindThanTheirLaneAreDropped) {
    Bytes b;
    b.track(2, "keys").track(3, "voice").track(5, "drums");
    b.part(1, 0, -1, 0, "midi source").header("mevents", 4 + 13).i32(1).i32(0).u8(0).i32(0x00643C90).i32(120);
    b.part(3, 0, -1, 0, "drum source").header("devents", 4 + 11).i32(1).i32(0).u8(0).u8(0).i32(240).u8(0);
    b.prog("Mix 1");
    b.header("ptrack", 1).u8(0);
    b.part(2, 1, -1, 0, "audio on keys").part(3, 1, -1, 960, "drums on keys").part(0, 1, -1, 1920, "plain on keys");
    b.part(1, 1, 1, 2880, "alias of drums").part(1, 1, 0, 3840, "alias of midi");
    b.header("ptrack", 1).u8(0);
    b.part(1, 1, -1, 0, "midi on voice").part(2, 1, -1, 960, "audio on voice");
    b.header("ptrack", 1).u8(0);
    b.part(1, 1, 0, 0, "midi alias on drums").part(3, 1, 1, 960, "drum alias on drums");
    Loaded l(b.b);
    ASSERT_EQ(l.program()->lanes.count, 3);
    ASSERT_EQ(l.lane(0, 0)->parts.count, 2);
    CPart* unlinked = l.part(0, 0, 0);
    EXPECT_EQ(unlinked->type, kPartMidi);
    EXPECT_FALSE(unlinked->isAlias());
    EXPECT_EQ(unlinked->firstEvent(), nullptr);
    CPart* linked = l.part(0, 0, 1);
    ASSERT_TRUE(linked->isAlias());
    EXPECT_EQ(static_cast<CMidiEvent*>(linked->firstEvent())->message, 0x00643C90u);
    ASSERT_EQ(l.lane(0, 1)->parts.count, 1);
    EXPECT_EQ(l.part(0, 1, 0)->type, kPartAudio);
    ASSERT_EQ(l.lane(0, 2)->parts.count, 1);
    EXPECT_EQ(l.part(0, 2, 0)->type, kPartDrum);
    EXPECT_TRUE(l.part(0, 2, 0)->isAlias());
    for (int k = 0; k < 3; ++k)
        for (CPart* p : listItems<CPart>(l.lane(0, k)->parts)) EXPECT_TRUE(l.lane(0, k)->acceptsPart(p)) << k;
}

TEST(SongBlocks, TimeSignaturesOfOneStartGoInReverseAndBadDenominatorsAreDropped) {
    Bytes b;
    b.prog("Mix 1");
    auto sig = [&b](const char* name, int start, int num, int den, int last = 0) {
        b.header("timesig", 36 + static_cast<int>(std::strlen(name))).str(name).i32(start).i32(0).i32(num).i32(den)
            .f32(-1).i32(last).i32(0).i32(0);
    };
    sig("a", 960, 3, 4);
    sig("b", 960, 5, 8);
    sig("c", 0, 7, 3);   // not a power of two
    sig("d", 0, 6, 64);  // beyond 32
    sig("e", 0, 0, 4);   // no beats
    sig("f", 0, 2, 2, 5);  // its last field is not restored
    Loaded l(b.b);
    CList& sigs = l.program()->timeSigs;
    ASSERT_EQ(sigs.count, 3);
    EXPECT_EQ(std::string(static_cast<CPart*>(sigs.getAt(0))->getName().text()), "f");
    EXPECT_EQ(static_cast<CTimeSigPart*>(sigs.getAt(0))->spareInt, 0);
    EXPECT_EQ(std::string(static_cast<CPart*>(sigs.getAt(1))->getName().text()), "b");
    EXPECT_EQ(std::string(static_cast<CPart*>(sigs.getAt(2))->getName().text()), "a");
}

// An audio track read from a song has the MIDI input and output pins a new
// one gets: the sequencer's pins count the same after a save and a load,
// so a cable stored by pin index finds the pin it left.
TEST(SongBlocks, AnAudioTrackReadBackHasItsMidiPins) {
    Song song;
    CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.seq, 0);
    song.seq->addTrack(kTrackAudio, song.program(), step, -1);
    song.seq->addTrack(kTrackInstrument, song.program(), step, -1);
    song.root->commitUndoStep(step, false);
    CMidiBuffer* audioOut = song.seq->trackAt(0)->firstMidiOutput();
    ASSERT_NE(audioOut, nullptr);
    const int outputs = song.seq->midiOutputs.count;
    const int audioAt = song.seq->midiOutputs.indexOf(audioOut);
    CMemStream m;
    song.seq->save(&m);
    Loaded l(bytesOf(m));
    ASSERT_EQ(l.seq->trackCount(), 2);
    CTrack* audio = l.seq->trackAt(0);
    ASSERT_NE(audio->firstMidiInput(), nullptr);
    ASSERT_NE(audio->firstMidiOutput(), nullptr);
    EXPECT_EQ(l.seq->midiOutputs.count, outputs);
    EXPECT_EQ(l.seq->midiOutputs.indexOf(audio->firstMidiOutput()), audioAt);
}

// The view heights a song holds come back as they were, however tall the
// program made them; only a damaged song's values are held to their ranges.
TEST(SongBlocks, ViewHeightsReadBackWholeAndDamagedOnesAreHeld) {
    struct Case {
        int32_t closed, open, lane, keyRow, scroll;  // as stored
        int32_t wantClosed, wantOpen, wantLane, wantKeyRow, wantScroll;
    } cases[] = {
        {40, 64 + 256 * 64, 20040, 4500, 600000, 40, 64 + 256 * 64, 20040, 4500, 600000},
        {5000, (1 << 28) + 16448, 1 << 28, 8, -1, 5000, (1 << 28) + 16448, 1 << 28, 8, -1},
        {-7, 0, 0, 1, -9, kSongMinRowHeight, kSongMinOpenHeight, kSongMinLaneHeight, 2, -1},
        {1 << 30, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, kSongMaxViewHeight, kSongMaxViewHeight,
         kSongMaxViewHeight, kSongMaxKeyRowHeight, 128 * kSongMaxKeyRowHeight},
    };
    for (const Case& c : cases) {
        Song song;
        CTrack* t = song.addTrack(kTrackInstrument);
        t->rowHeight = c.closed;
        t->noteViewHeight = c.open;
        t->noteRowHeight = c.keyRow;
        t->noteViewScroll = c.scroll;
        CControllerLane* lane = new CControllerLane;
        lane->height = c.lane;
        t->controllerLanes.add(lane);
        CMemStream m;
        song.seq->save(&m);
        Loaded l(bytesOf(m));
        ASSERT_EQ(l.seq->trackCount(), 1);
        CTrack* r = l.seq->trackAt(0);
        EXPECT_EQ(r->rowHeight, c.wantClosed) << c.closed;
        EXPECT_EQ(r->noteViewHeight, c.wantOpen) << c.open;
        EXPECT_EQ(r->noteRowHeight, c.wantKeyRow) << c.keyRow;
        EXPECT_EQ(r->noteViewScroll, c.wantScroll) << c.scroll;
        ASSERT_GE(r->controllerLanes.count, 1);
        EXPECT_EQ(static_cast<CControllerLane*>(r->controllerLanes.getAt(0))->height, c.wantLane) << c.lane;
    }
}

// A "trackmc" cable joins the track it follows, whatever its type; the
// relink takes its source track's MIDI output into the track's input.
TEST(SongBlocks, AStoredTrackCableFeedsTheTrackThatHoldsIt) {
    Bytes b;
    b.track(2, "keys").track(2, "lead").header("trackmc", 4).i32(0).track(5, "drums").header("trackmc", 4).i32(1);
    Loaded l(b.b);
    ASSERT_EQ(l.seq->trackCount(), 3);
    for (int i : {1, 2}) {
        CTrack* t = l.seq->trackAt(i);
        ASSERT_EQ(t->midiCables.count, 1) << i;
        CMidiCable* c = static_cast<CMidiCable*>(t->midiCables.getAt(0));
        EXPECT_EQ(c->sourcePin, l.seq->trackAt(i - 1)->firstMidiOutput()) << i;
        EXPECT_EQ(c->targetPin, t->firstMidiInput()) << i;
    }
}

// "amarker" brings the stored marker back while the marker track (options
// byte 26) is shown; the pattern-mode byte alone leaves the song's stored
// position where it was.
TEST(SongBlocks, TheCurrentMarkerComesBackWithTheMarkerTrack) {
    struct Case {
        int byte;
        double position;
        int active;  // index of the active marker, -1 none
        int32_t loopStart;
    } cases[] = {
        {kOptPatternMode, 960.0, -1, 0},
        {kOptMarkerTrack, 11520.0, 1, 11520},  // pattern playing: the marker's range loops
    };
    for (const Case& c : cases) {
        Bytes b;
        std::vector<uint8_t> options(32, 0);
        options[kOptNumerator] = options[kOptDenominator] = 4;
        options[c.byte] = 1;
        b.header("options", 32).raw(options);
        b.header("progi", 4).i32(0).prog("Mix 1", 960.0f);
        for (int i = 0; i < 2; ++i)
            b.header("marker", 36 + 1).str(i ? "B" : "A").u8(0).u8(0).u8(0).u8(0).i32(7680 + 3840 * i).i32(3840)
                .u8(4).u8(0).u8(4).u8(0).f32(120.0f).i32(0).i32(0).i32(0);
        b.header("amarker", 4).i32(1);
        Loaded l(b.b);
        CProgram* p = l.program();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->position, c.position) << c.byte;
        EXPECT_EQ(p->activeMarker, c.active < 0 ? nullptr : p->markers.getAt(c.active)) << c.byte;
        if (c.active >= 0) {
            EXPECT_EQ(p->loopStart, c.loopStart);
        }
    }
}

TEST(SongBlocks, ANestedArpeggiatorPayloadLeavesTheReaderAtItsEnd) {
    Bytes arp;
    arp.header("latch", 4).i32(1).header("ccgate", 4).i32(5);
    Bytes b;
    b.track(2, "t");
    // The payload declares 12 more bytes than the arpeggiator reads.
    b.header("arp", static_cast<int>(arp.b.size()) + 12).raw(arp.b).i32(0).i32(0).i32(0);
    b.header("trackCol", 4).i32(0x123456);
    Loaded l(b.b);
    CTrack* t = l.seq->trackAt(0);
    EXPECT_EQ(t->arpeggiator->latch, 1);
    EXPECT_EQ(t->arpeggiator->ccGate, 5);
    EXPECT_EQ(t->arpeggiator->programs.count, 0);  // emptied first: the payload had none
    EXPECT_EQ(t->colour, 0x123456);
}

TEST(SongBlocks, LanesBelongToTracksByCountAndAProgramMayHaveFewer) {
    Bytes b;
    b.track(2, "one").track(3, "two").track(5, "three").prog("Mix 1").header("ptrack", 1).u8(4).header("ptrack", 1).u8(0);
    b.prog("Mix 2").header("ptrack", 1).u8(0).header("ptrack", 1).u8(0).header("ptrack", 1).u8(0).header("ptrack", 1).u8(0);
    b.header("progi", 4).i32(1);
    Loaded l(b.b);
    ASSERT_EQ(l.seq->programs.count, 2);
    EXPECT_EQ(l.program(0)->lanes.count, 2);
    EXPECT_EQ(l.lane(0, 1)->track, l.seq->trackAt(1));
    EXPECT_EQ(l.lane(0, 0)->readFlags() & kLaneMuted, kLaneMuted);
    EXPECT_EQ(l.program(1)->lanes.count, 3);  // a fourth lane has no track
    EXPECT_EQ(l.seq->currentProgram(), l.program(1));
}

// The program limits no count of arrangement programs ("Add", "Remix"):
// a song of three hundred comes back with three hundred.
TEST(SongBlocks, ThreeHundredProgramsComeBack) {
    Bytes b;
    b.track(2, "one");
    for (int i = 0; i < 300; ++i) b.prog("Mix").header("ptrack", 1).u8(0);
    Loaded l(b.b);
    ASSERT_EQ(l.seq->programs.count, 300);
    EXPECT_EQ(l.program(299)->lanes.count, 1);
}

// Blocks that need a current object, indexes and counts out of range: each
// is dropped on its own and the rest of the song loads.
TEST(SongBlocks, DamagedBlocksAreDroppedOneByOne) {
    Bytes b;
    b.header("ptrack", 1).u8(0);                    // before any program
    b.header("partCol", 4).i32(5);                   // before any part
    b.header("subex", 8).i32(1).i32(0);              // before any lane
    b.header("soStyle", 4).i32(2);                   // before any pad
    b.header("soInsertAin", 4).i32(2);               // before any insert
    b.header("trackGroove", 4).i32(1);               // before any track
    b.track(5, "drums", 0, 2, 8, 0);                 // its own parent: none
    b.header("trackGroove", 28 + 4 * 200).i32(1).i32(-1).i32(0).i32(0).f32(0.5f).i32(240).i32(200);
    for (int i = 0; i < 200; ++i) b.f32(0.01f * (i % 50));
    b.header("trackmc", 4).i32(7);                   // no such track
    b.header("trackmc", 4).i32(-1);                  // discarded at once
    b.header("sound", 1).u8(1);                      // a pad cut short
    b.prog("Mix 1").header("ptrack", 1).u8(0).part(3, 1, 99, 0, "beat");  // source outside the pool
    b.header("amevents", 8 + 14).i32(64).i32(1).i32(0).u8(0).f32(1).f32(0).u8(0);  // list 64
    b.header("amevents", 8 + 14).i32(-1).i32(1).i32(0).u8(0).f32(1).f32(0).u8(0);
    b.header("amevents", 8 + 14).i32(63).i32(1000000).i32(0).u8(0).f32(0.5f).f32(0).u8(0);  // count beyond the block
    b.header("devents", 4).i32(0x7FFFFFFF);          // no bytes for them
    b.header("amarker", 4).i32(5);
    b.header("pattern", 32).i32(9).i32(0).i32(0).i32(0);
    b.header("editorpp", 8).i32(3).i32(0);
    Loaded l(b.b);
    ASSERT_EQ(l.seq->trackCount(), 1);
    CTrack* t = l.seq->trackAt(0);
    EXPECT_EQ(t->folder, nullptr);
    EXPECT_EQ(t->groove.steps, 128);
    EXPECT_EQ(t->groove.offsets[127], 0.01f * (127 % 50));
    EXPECT_EQ(t->midiCables.count, 0);
    CPart* p = l.part(0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isAlias());
    EXPECT_EQ(p->firstEvent(), nullptr);
    CLaneEvent* e = p->firstLaneEvent(63);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->value, 0.5f);
    EXPECT_EQ(e->next, nullptr);
    for (int j = 0; j < 63; ++j) EXPECT_EQ(p->firstLaneEvent(j), nullptr);
    ASSERT_EQ(l.program()->patterns.count, 1);
    EXPECT_EQ(static_cast<CPattern*>(l.program()->patterns.getAt(0))->marker, nullptr);
    EXPECT_EQ(l.seq->editorComp->editedPart, nullptr);
}

// A pool sample's "smp" block holds its rate truncated to whole Hz.
TEST(SongBlocks, ASampleBlockTruncatesTheRate) {
    Song song;
    std::vector<uint8_t> wav = waveBytes(std::vector<int16_t>(4, 7), 22050);
    CSampleZone* z = new CSampleZone;
    z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
    z->path = "r.wav";
    z->sampleRate = 22050.75f;
    song.seq->samplePool.add(z);
    CMemStream m;
    song.seq->save(&m);
    const std::vector<uint8_t> all = bytesOf(m);
    int at = -1;
    for (auto& blk : blocks(m))
        if (blk.first == "smp") at = blk.second;
    ASSERT_GE(at, 0);
    // Name and size, two 0 words, the path, frames, bits, channels: the rate.
    const size_t rateAt = static_cast<size_t>(at) + 4 + 3 + 4 + 8 + 4 + 5 + 12;
    int32_t rate = 0;
    std::memcpy(&rate, &all[rateAt], 4);
    EXPECT_EQ(rate, 22050);
}

TEST(SongBlocks, SampleBlocksAreCheckedBeforeAllocationAndKeepTheirNumbers) {
    // "smp" claims a million frames but holds four; the next sample is
    // still number 1, and a pad naming number 5 gets no zone.
    Bytes b;
    Bytes big;
    big.i32(0).i32(0).str("big.wav").i32(1000000).i32(16).i32(1).i32(44100).i32(0).i32(0);
    for (int i = 0; i < 6; ++i) big.i32(0);
    big.i32(0).i32(0);
    b.header("smp", static_cast<int>(big.b.size())).raw(big.b);
    Bytes good;
    good.i32(0).i32(0).str("ok.wav").i32(4).i32(16).i32(1).i32(44100).i32(0).i32(0);
    for (int i = 0; i < 6; ++i) good.i32(0);
    good.i32(0x00020001).i32(0x00040003);
    b.header("smp", static_cast<int>(good.b.size())).raw(good.b);
    b.track(5, "drums");
    // Two pads through the sound writer: zones 1 and 5 of the pool.
    CMemStream sounds;
    {
        CZoneIndex pool;
        CSampleZone* z[6];
        for (int i = 0; i < 6; ++i) {
            z[i] = new CSampleZone;
            pool.add(z[i]);
        }
        for (int which : {1, 5}) {
            CDrumPad pad(nullptr, 64, 44100.0f);
            pad.spare = 1;
            pad.addZone(z[which]);
            pad.writeBlock(&sounds, pool);
        }
        for (CSampleZone* zz : z) delete zz;
    }
    b.raw(bytesOf(sounds));
    Loaded l(b.b);
    ASSERT_EQ(l.seq->samplePool.count, 1);
    CTrack* t = l.seq->trackAt(0);
    ASSERT_EQ(t->drumLayer->sounds.count, 2);
    CSampleSound* first = static_cast<CSampleSound*>(t->drumLayer->soundAt(0));
    CSampleSound* second = static_cast<CSampleSound*>(t->drumLayer->soundAt(1));
    ASSERT_EQ(first->zoneCount, 1);
    EXPECT_EQ(first->zones[0], l.seq->samplePool.getAt(0));
    EXPECT_EQ(first->zones[0]->frameCount, 4);
    EXPECT_EQ(second->zoneCount, 0);
}

TEST(SongRelink, APoolOfTenKeepsTheThreeSamplesThePadsUse) {
    Song song;
    CLane* lane = song.seq->linkTrack(kTrackDrum, nullptr, -1);
    CTrack* drum = lane->track;
    std::vector<CSampleZone*> zones;
    for (int i = 0; i < 10; ++i) {
        std::vector<uint8_t> wav = waveBytes(std::vector<int16_t>(8 + i, static_cast<int16_t>(i)), 44100);
        CSampleZone* z = new CSampleZone;
        z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
        z->path = (std::string("s") + std::to_string(i) + ".wav").c_str();
        song.seq->samplePool.add(z);
        zones.push_back(z);
    }
    for (int used : {2, 5, 9}) {
        CDrumPad* pad = new CDrumPad(drum, 64, 44100.0f);
        pad->spare = 1;
        pad->addZone(zones[static_cast<size_t>(used)]);
        drum->drumLayer->addSound(pad);
    }
    CMemStream m;
    song.seq->save(&m);
    EXPECT_EQ(countBlocks(m, "smp"), 10);
    Loaded l(bytesOf(m));
    ASSERT_EQ(l.seq->samplePool.count, 3);
    const int frames[3] = {10, 13, 17};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<CAudioFile*>(l.seq->samplePool.getAt(i))->frameCount, frames[i]);
    CTrack* t = l.seq->trackAt(0);
    EXPECT_EQ(static_cast<CSampleSound*>(t->drumLayer->soundAt(2))->zones[0], l.seq->samplePool.getAt(2));
}

TEST(SongRelink, ParameterLaneTargetsComeBackByPlaceAndIndex) {
    Song song;
    CProject* root = song.root;
    CGroup* bus = new CGroup(root);
    bus->createPorts();
    root->buses.add(bus);
    CLane* lane = song.seq->linkTrack(kTrackInstrument, nullptr, -1);
    auto add = [lane](CBase* target) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = -102;
        l->outputKind = kLaneOutputParam;
        l->target = reinterpret_cast<CComp*>(target);
        lane->track->controllerLanes.add(l);
    };
    CChannel* busChannel = bus->firstOutputChannel();
    ASSERT_NE(busChannel, nullptr);
    add(busChannel->sends[3]);  // a send of an FX bus channel: kind 7, place 3
    add(bus);                   // the bus itself: kind 3
    add(root);                  // the root: kind 0, no target after loading
    CMemStream m;
    song.seq->save(&m);
    CControllerLane* first = static_cast<CControllerLane*>(lane->track->controllerLanes.getAt(0));
    EXPECT_EQ(first->savedTarget[0], 7);
    EXPECT_EQ(first->savedTarget[16], 3);
    // Read back into the same project (a copy of the sequencer).
    CSequencer* copy = new CSequencer(root);
    root->children.add(copy);
    m.seek(0, 0);
    copy->load(&m, m.size);
    copy->relinkAfterLoad();
    CTrack* t = copy->trackAt(0);
    ASSERT_EQ(t->controllerLanes.count, 3);
    auto target = [t](int i) { return reinterpret_cast<CBase*>(static_cast<CControllerLane*>(t->controllerLanes.getAt(i))->target); };
    EXPECT_EQ(target(0), busChannel->sends[3]);
    EXPECT_EQ(target(1), bus);
    EXPECT_EQ(target(2), nullptr);
}

TEST(SongBlocks, TempoChangesAreReadInStartOrderWhateverTheFilesOrder) {
    Song song;
    CProgram* p = song.program();
    for (int32_t s : {7680, 960, 3840}) {
        CTempoPart* t = new CTempoPart;
        t->start = s;
        t->bpm = 60.0f + s / 96;
        p->tempos.add(t);  // written in this order
    }
    CMemStream m;
    song.seq->save(&m);
    Loaded l(bytesOf(m));
    std::vector<int32_t> got;
    for (CTempoPart* t : listItems<CTempoPart>(l.program()->tempos)) got.push_back(t->start);
    EXPECT_EQ(got, (std::vector<int32_t>{960, 3840, 7680}));
    // The conversions see the loaded changes: 960 ticks at 120, then 60 + 10.
    EXPECT_DOUBLE_EQ(l.seq->ticksToSamples(0, 1920, 44100), 22050.0 + 44100.0 * 60.0 / 70.0);
}

// A song the program wrote reads back whole, whatever it holds: more
// tracks, controller lanes, pad inserts and pool samples than any count the
// reader once stopped at, and a kit of as many pads as a hit can name, its
// hits on the last pads kept.
TEST(SongBlocks, ASongOfManyTracksReadsBackWhole) {
    std::vector<uint8_t> bytes;
    {
        Song song;
        // Made as the reader makes them (the add-track command's names and
        // default cables take long for a thousand tracks).
        for (int i = 0; i < 1100; ++i) {
            CTrack* t = new CTrack(song.root, song.seq);
            t->trackType = kTrackInstrument;
            t->createTrackPins();
            song.seq->tracks.add(t);
            song.seq->adoptPins(t);
            song.program()->lanes.add(new CLane(song.program(), t));
        }
        CTrack* last = song.seq->trackAt(1099);
        last->setName("last");
        song.note(song.midiPart(last, 960, 3840), 960, 64, 100, 240);
        CMemStream m;
        song.seq->save(&m);
        bytes = bytesOf(m);
    }
    Loaded l(bytes, false);
    ASSERT_EQ(l.seq->trackCount(), 1100);
    EXPECT_STREQ(l.seq->trackAt(1099)->getName().text(), "last");
    ASSERT_EQ(l.program()->lanes.count, 1100);
    ASSERT_EQ(l.lane(0, 1099)->parts.count, 1);
    EXPECT_EQ(l.part(0, 1099, 0)->start, 960);
}

TEST(SongBlocks, AFullKitWithItsLanesInsertsAndSamplesReadsBackWhole) {
    std::vector<uint8_t> bytes;
    {
        Song song;
        CTrack* drum = song.addTrack(kTrackDrum);
        // Every pad its own sample, and the pool beyond them.
        for (int i = 0; i < 4200; ++i) {
            std::vector<uint8_t> wav = waveBytes(std::vector<int16_t>(4, static_cast<int16_t>(i)), 44100);
            CSampleZone* z = new CSampleZone;
            z->openMemory(wav.data(), static_cast<int64_t>(wav.size()));
            song.seq->samplePool.add(z);
            if (i >= kMaxDrumPads) continue;
            CDrumPad* pad = new CDrumPad(drum, 64, 44100.0f);
            pad->spare = 1;
            pad->addZone(z);
            drum->drumLayer->addSound(pad);
        }
        CChannel* first = static_cast<CDrumPad*>(drum->drumLayer->soundAt(0))->channel;
        for (int i = 0; i < 70; ++i) first->inserts.add(new CComp(song.root));
        for (int i = 0; i < 300; ++i) {
            CControllerLane* c = new CControllerLane;
            c->laneKind = -1;
            c->number = i % 128;
            drum->controllerLanes.add(c);
        }
        CDrumPart* part = new CDrumPart;
        part->length = 3840;
        for (int row : {0, 128, 200, 255}) {
            CDrumEvent* e = new CDrumEvent();
            e->row = row;
            e->length = 240;
            part->insertEvent(row, e);
        }
        song.lane(drum)->parts.add(part);
        CMemStream m;
        song.seq->save(&m);
        bytes = bytesOf(m);
    }
    Loaded l(bytes, false);
    CTrack* t = l.seq->trackAt(0);
    ASSERT_EQ(t->drumLayer->sounds.count, kMaxDrumPads);
    EXPECT_EQ(l.seq->samplePool.count, 4200);
    EXPECT_EQ(static_cast<CSampleSound*>(t->drumLayer->soundAt(255))->zones[0], l.seq->samplePool.getAt(255));
    EXPECT_EQ(static_cast<CDrumPad*>(t->drumLayer->soundAt(0))->channel->inserts.count, 70);
    EXPECT_EQ(t->controllerLanes.count, 300);
    std::vector<int> rows;
    for (CEventNode* e = l.part(0, 0, 0)->firstEvent(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    EXPECT_EQ(rows, (std::vector<int>{0, 128, 200, 255}));
}
