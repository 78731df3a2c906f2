// A drum clip dropped onto a drum track of another kit: the pads, their
// channels and their samples join the kit, the pad strip and the sample
// pool through the drop's step (between blocks) and leave with its undo,
// also while a device thread plays the track. ASan and TSan.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "../../engine/graph_fixture.h"
#include "engine/undo.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/event_list.h"
#include "preset_fixture.h"

namespace {

// A song with a drum track of two pads, and a clip of a drum part made on
// another track whose two pads hold other samples.
struct DrumDropSong {
    presettest::OutSong song;
    CTrack* drum;
    CMemStream clip;

    DrumDropSong() {
        drum = song.addTrack(kTrackDrum);
        for (int i = 0; i < 2; ++i) {
            CSampleZone* z = presettest::zoneOf(40 + i, static_cast<int16_t>(100 + i), "own.wav");
            song.seq->samplePool.add(z);
            presettest::padOn(drum, z);
        }
        drum->syncPadStrip();
        CTrack* other = song.addTrack(kTrackDrum);
        for (int i = 0; i < 2; ++i) {
            CSampleZone* z = presettest::zoneOf(20 + i, static_cast<int16_t>(900 + i), "clip.wav");
            song.seq->samplePool.add(z);
            presettest::padOn(other, z);
        }
        CDrumPart* part = new CDrumPart;
        part->length = 1920;
        part->flags = 1;
        for (int row : {1, 0}) {
            CDrumEvent* e = newDrumEvent(nullptr);
            e->row = row;
            part->insertEvent(480 * (1 - row), e);
        }
        song.lane(other)->parts.add(part);
        writeClip(&clip, song.seq, other, part);
    }

    // The clip's blocks without those named.
    void clipWithout(std::initializer_list<const char*> names, CMemStream* out) {
        clip.seek(0, 0);
        CBlockReader r(&clip);
        while (r.next()) {
            bool keep = true;
            for (const char* n : names) keep = keep && r.name != CStr(n);
            const int end = r.payloadEnd();
            if (keep) {
                std::vector<uint8_t> payload(static_cast<size_t>(end - r.payloadStart));
                clip.seek(r.payloadStart, 0);
                if (!payload.empty()) clip.read(payload.data(), static_cast<int>(payload.size()));
                presettest::rawBlock(out, r.name.text(), payload);
            }
            clip.seek(end, 0);
        }
    }

    // Reads the clip onto the drum track as the song view's drop does;
    // the step is committed by the caller.
    CUndoAction* drop(CMemStream& m, CPart** placed = nullptr) {
        CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
        m.seek(0, 0);
        CPart* p = readClip(song.seq, song.lane(drum), &m, step, 3840, kPluginsNever);
        if (placed) *placed = p;
        return step;
    }

    int stripChannels() { return drum->padStrip->outputChannels.count; }
};

std::vector<int> clipDropRows(CPart* p) {
    std::vector<int> rows;
    for (CEventNode* e = p->mainList().head(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    return rows;
}

}  // namespace

TEST(ClipDrop, ADrumClipOnAnotherKitIsOneStepThatUndoTakesBackWhole) {
    struct Case {
        const char* what;
        bool withPart;
    };
    for (const Case c : {Case{"a drum part", true}, Case{"pads alone", false}}) {
        DrumDropSong s;
        CSynthLayer* kit = s.drum->drumLayer;
        const int pool = s.song.seq->samplePool.count;
        const int32_t height = s.drum->noteViewHeight;
        CMemStream pads;
        s.clipWithout({"part", "partCol", "devents"}, &pads);
        CPart* part = nullptr;
        CUndoAction* step = s.drop(c.withPart ? s.clip : pads, &part);
        // Nothing the blocks walk has changed before the step is applied.
        EXPECT_EQ(kit->sounds.count, 2) << c.what;
        EXPECT_EQ(s.stripChannels(), 2) << c.what;
        EXPECT_EQ(s.song.seq->samplePool.count, pool) << c.what;
        s.song.root->commitUndoStep(step, false);
        EXPECT_EQ(kit->sounds.count, 4) << c.what;
        ASSERT_EQ(s.stripChannels(), 4) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.drum->padStrip->outputChannels.getAt(i), static_cast<CDrumPad*>(kit->soundAt(i))->channel)
                << c.what << " pad " << i;
        EXPECT_EQ(s.song.seq->samplePool.count, pool + 2) << c.what;
        EXPECT_EQ(s.drum->noteViewHeight, (4 + 2) * 20) << c.what;
        if (c.withPart) {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(clipDropRows(part), (std::vector<int>{3, 2}));  // the appended pads, in time order
        }
        s.song.root->undo();
        EXPECT_EQ(kit->sounds.count, 2) << c.what;
        EXPECT_EQ(s.stripChannels(), 2) << c.what;
        EXPECT_EQ(s.song.seq->samplePool.count, pool) << c.what;
        EXPECT_EQ(s.drum->noteViewHeight, height) << c.what;
        if (c.withPart) { EXPECT_EQ(s.song.lane(s.drum)->parts.indexOf(part), -1); }
        s.song.root->redo();
        EXPECT_EQ(kit->sounds.count, 4) << c.what;
        EXPECT_EQ(s.stripChannels(), 4) << c.what;
        // Undone again and dropped from the history: the step frees them.
        s.song.root->undo();
        s.song.root->clearUndoHistory();
        EXPECT_EQ(kit->sounds.count, 2) << c.what;
    }
}

TEST(ClipDrop, DrumClipsDropAndUndoWhileADeviceThreadPlaysTheKit) {
    DrumDropSong s;
    CProject* root = s.song.root;
    CMemStream pads;
    s.clipWithout({"part", "partCol", "devents"}, &pads);
    enginetest::CurrentProject current(root);
    enginetest::DeviceThread device(64);
    device.start();
    int undone = 0;
    for (int i = 0; i < 120; ++i) {
        root->commitUndoStep(s.drop(i % 3 == 2 ? pads : s.clip), false);
        if (i % 2 == 1) {
            root->undo();
            ++undone;
        }
        if (i % 7 == 6) root->redo();
        if (i % 11 == 10) root->clearUndoHistory();
        if (i % 10 == 0) { ASSERT_TRUE(device.waitBlocks(1)); }
    }
    device.stop();
    // The strip holds the kit's channels, pad for pad.
    CSynthLayer* kit = s.drum->drumLayer;
    ASSERT_EQ(s.stripChannels(), kit->sounds.count);
    for (int i = 0; i < kit->sounds.count; ++i)
        EXPECT_EQ(s.drum->padStrip->outputChannels.getAt(i), static_cast<CDrumPad*>(kit->soundAt(i))->channel);
    EXPECT_GT(undone, 0);
    root->clearUndoHistory();
}

// A clip dropped where no lane takes it gets a track as the add-track
// command makes one: an audio track with its MIDI output (what it feeds is
// automated through it), an instrument track with its velocity lane.
TEST(ClipDrop, ANewTrackForTheClipIsMadeAsTheAddTrackCommandMakesIt) {
    presettest::OutSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CAudioFile* file = seqtest::memoryFile(std::vector<int16_t>(100, 7), 44100);
    song.root->audioFiles.add(file);
    CAudioPart* a = new CAudioPart;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = file;
    e->regionEnd = 99;
    a->insertEvent(0, e);
    song.lane(audio)->parts.add(a);
    CMidiPart* m = song.midiPart(inst, 0, 960);
    song.note(m, 0, 60, 100, 240);
    struct Case {
        const char* what;
        CPart* part;
        CTrack* onto;
        int32_t made;
    };
    for (const Case& c : {Case{"audio clip on an instrument track", a, inst, kTrackAudio},
                          Case{"MIDI clip on an audio track", m, audio, kTrackInstrument}}) {
        CMemStream clip;
        writeClip(&clip, song.seq, c.part == a ? audio : inst, c.part);
        const int tracks = song.seq->trackCount();
        CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
        clip.seek(0, 0);
        ASSERT_NE(readClip(song.seq, song.lane(c.onto), &clip, step, 0, kPluginsNever), nullptr) << c.what;
        song.root->commitUndoStep(step, false);
        ASSERT_EQ(song.seq->trackCount(), tracks + 1) << c.what;
        CTrack* t = song.seq->trackAt(tracks);
        EXPECT_EQ(t->trackType, c.made) << c.what;
        EXPECT_EQ(t->flags & 0x401, 0x401) << c.what;
        EXPECT_NE(t->firstMidiOutput(), nullptr) << c.what;
        EXPECT_EQ(t->controllerLanes.count, 1) << c.what;
    }
}

// A clip of a kit larger than the reader once took keeps every pad and
// every hit; dropped on a kit that has no room for its pads (a hit names
// its pad in one byte) it is refused whole, and the caller is told.
TEST(ClipDrop, AClipOfABigKitKeepsEveryPadAndHitAndAKitWithoutRoomRefusesIt) {
    presettest::OutSong song;
    CTrack* big = song.addTrack(kTrackDrum);
    for (int i = 0; i < 200; ++i) {
        CSampleZone* z = presettest::zoneOf(4 + i % 5, static_cast<int16_t>(i), "big.wav");
        song.seq->samplePool.add(z);
        presettest::padOn(big, z);
    }
    CDrumPart* part = new CDrumPart;
    part->length = 3840;
    for (int row : {0, 150, 199}) {
        CDrumEvent* e = newDrumEvent(nullptr);
        e->row = row;
        part->insertEvent(row, e);
    }
    song.lane(big)->parts.add(part);
    CMemStream clip;
    writeClip(&clip, song.seq, big, part);

    CTrack* keys = song.addTrack(kTrackInstrument);
    struct Case {
        int own;       // pads of the drum track dropped on (-1: an instrument track)
        bool placed;
    } cases[] = {{-1, true}, {56, true}, {57, false}};
    for (const Case& c : cases) {
        CTrack* onto = keys;
        if (c.own >= 0) {
            onto = song.addTrack(kTrackDrum);
            for (int i = 0; i < c.own; ++i) {
                CSampleZone* z = presettest::zoneOf(3, static_cast<int16_t>(5000 + i));
                song.seq->samplePool.add(z);
                presettest::padOn(onto, z);
            }
            onto->syncPadStrip();
        }
        const int tracks = song.seq->trackCount();
        CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), song.seq, 0x400010);
        clip.seek(0, 0);
        bool full = true;
        CPart* p = readClip(song.seq, song.lane(onto), &clip, step, 0, kPluginsNever, &full);
        song.root->commitUndoStep(step, false);
        EXPECT_EQ(full, !c.placed) << c.own;
        if (!c.placed) {
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(onto->drumLayer->sounds.count, c.own);
            EXPECT_EQ(song.seq->trackCount(), tracks);
            continue;
        }
        ASSERT_NE(p, nullptr) << c.own;
        CTrack* t = song.seq->findTrackOfPart(p);
        ASSERT_NE(t, nullptr);
        const int base = c.own < 0 ? 0 : c.own;
        EXPECT_EQ(t->drumLayer->sounds.count, base + 200) << c.own;
        EXPECT_EQ(clipDropRows(p), (std::vector<int>{base, base + 150, base + 199})) << c.own;
    }
}
