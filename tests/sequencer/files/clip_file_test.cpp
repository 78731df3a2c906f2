// Clip files: the part copy a clip holds, where a dropped clip lands, the
// samples and pads it shares with the song, and a damaged clip's bounds.
#include <gtest/gtest.h>

#include "engine/cable.h"
#include <cstdio>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_stream.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "instruments/synth.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/event_list.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "../../engine/audio_test_util.h"
#include "preset_fixture.h"
#include "test_support.h"

using namespace presettest;

namespace {

// Rewinds the stream first, so one clip can be dropped several times in a test. The null step
// means that the drop is made without an undo step, and the default policy loads no plug-in. A
// null lane stands for a drop below the tracks, where a new track is made.
CPart* dropClip(OutSong& song, CMemStream& m, CLane* lane, int32_t tick, CPluginPolicy plugins = kPluginsNever) {
    m.seek(0, 0);
    return readClip(song.seq, lane, &m, nullptr, tick, plugins);
}

// The rows come in the order of the event list, which shows both which pad each hit names and that
// the hits kept their order. The events are cast without a check, so the part must be a drum part.
std::vector<int> drumRows(CPart* p) {
    std::vector<int> rows;
    for (CEventNode* e = p->mainList().head(); e; e = e->next) rows.push_back(static_cast<CDrumEvent*>(e)->row);
    return rows;
}

// The event is placed by its tick through insertEvent, which looks after the links between events;
// a test that needs odd deltas has to link its events itself.
CDrumEvent* hit(CPart* p, int32_t tick, int row) {
    CDrumEvent* e = newDrumEvent(nullptr);
    e->row = row;
    p->insertEvent(tick, e);
    return e;
}

CLane* laneOfTrack(OutSong& song, CTrack* t) { return song.lane(t); }

}  // namespace

// The part starts at 7680 and is dropped at 1920. The drop sets the start, while offset, length,
// name and multiclip come from the clip.
TEST(ClipFile, AnAudioClipStartsAtZeroAndDropsWithItsOffsetAndLength) {
    OutSong song;
    CTrack* audio = song.addTrack(kTrackAudio);
    CAudioFile* file = seqtest::memoryFile(std::vector<int16_t>(300, 1234), 44100);
    song.root->audioFiles.add(file);
    CAudioPart* p = new CAudioPart;
    p->start = 7680;
    p->offset = 100;
    p->length = 1920;
    p->multiclip = 1;
    // The source part says 2 and the dropped one is expected to hold 1, so this field is not
    // simply carried over.
    p->channels = 2;
    p->setName(CStr("Loop"));
    // Both events play the same file, which must be stored once in the clip however many events
    // name it.
    for (int32_t tick : {0, 480}) {
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        // The region's end is inclusive: 299 is the last of 300 frames.
        e->regionEnd = 299;
        p->insertEvent(tick, e);
    }
    // Flag 1 marks the part as selected, which is what clipExportPart looks for below.
    p->flags = 1;
    song.lane(audio)->parts.add(p);
    CMemStream m;
    CTrack* which = nullptr;
    ASSERT_EQ(clipExportPart(song.seq, &which), p);
    EXPECT_EQ(which, audio);
    writeClip(&m, song.seq, audio, p);
    const std::vector<std::string> names = blockNames(m);
    ASSERT_GE(names.size(), 2u);
    // The samples stand in front of the part, so they have been read by the time its events need
    // them.
    EXPECT_EQ(names[0], "samples");
    EXPECT_EQ(names[1], "part");
    EXPECT_EQ(countOf(names, "amevents"), 0);
    // One entry: the int32 count after the header says so.
    m.seek(4 + 7 + 4, 0);
    // The seek skips 4 + 7 + 4 = 15 bytes: the seven letters of the block's name between two
    // four-byte fields.
    EXPECT_EQ(m.readInt(), 1);

    // Counted before the drop: the track count must grow by one, as no lane was given, and the
    // file count must stay, as the song has the samples already.
    const int files = song.root->audioFiles.count;
    const int tracks = song.seq->trackCount();
    CPart* got = dropClip(song, m, nullptr, 1920);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(song.seq->trackCount(), tracks + 1);
    EXPECT_EQ(got->type, kPartAudio);
    EXPECT_EQ(got->start, 1920);
    EXPECT_EQ(got->offset, 100);
    EXPECT_EQ(got->length, 1920);
    EXPECT_EQ(got->getName(), CStr("Loop"));
    EXPECT_EQ(got->flags & 1, 1);
    EXPECT_EQ(static_cast<CAudioPart*>(got)->multiclip, 1);
    EXPECT_EQ(static_cast<CAudioPart*>(got)->channels, 1);
    int n = 0;
    for (CEventNode* e = got->mainList().head(); e; e = e->next, ++n)
        EXPECT_EQ(static_cast<CAudioEvent*>(e)->sample, file);  // identical data: the song's file
    EXPECT_EQ(n, 2);
    EXPECT_EQ(song.root->audioFiles.count, files);
}

// Each file goes through the clip twice, once streamed from disk and once held in memory, because
// the bytes to be turned round come from different places. The result is compared with the source
// as float frames, so the byte order in which each side keeps its data does not matter.
TEST(ClipFile, AnAiffPartsClipReadsBackAsTheSameSamples) {
    // AIFF data are big-endian on disk and, for 32 bits, in memory too; a
    // clip's samples are little-endian.
    struct Case {
        const char* file;
        bool streamed;
    } cases[] = {
        {"aiff16_stereo_comment.aiff", true}, {"aiff16_stereo_comment.aiff", false},
        {"aiff24_mono_odd.aiff", true},       {"aiff24_mono_odd.aiff", false},
        {"aiff32_stereo.aiff", true},         {"aiff32_stereo.aiff", false},
    };
    for (const Case& c : cases) {
        // A copy: a streamed file's object may remove it from disk.
        const std::string path = testTempDir() + "clip source.aiff";
        ASSERT_TRUE(audiotest::writeFile(path, audiotest::readFile(audiotest::fixture(c.file))));
        OutSong song;
        CTrack* audio = song.addTrack(kTrackAudio);
        CAudioFile* file = new CAudioFile;
        // Set before open, so that the file is opened in the way the case asks for.
        file->streamed = c.streamed ? 1 : 0;
        ASSERT_TRUE(file->open(CStr(path.c_str()))) << c.file;
        song.root->audioFiles.add(file);
        CAudioPart* p = new CAudioPart;
        p->length = 1920;
        p->flags = 1;
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        // The frame count is known once the file is open; its last frame is one less.
        e->regionEnd = file->frameCount - 1;
        p->insertEvent(0, e);
        song.lane(audio)->parts.add(p);
        CMemStream m;
        writeClip(&m, song.seq, audio, p);

        // A second, empty song: in the first one the drop could find the file already there and
        // share it, and the samples in the clip would not be tested.
        OutSong other;
        CPart* got = dropClip(other, m, nullptr, 0);
        ASSERT_NE(got, nullptr) << c.file;
        ASSERT_NE(got->mainList().head(), nullptr) << c.file;
        CAudioFile* back = static_cast<CAudioEvent*>(got->mainList().head())->sample;
        ASSERT_NE(back, nullptr) << c.file;
        const std::vector<float> want = audiotest::readAllFrames(*file);
        // Two empty lists would be equal, so the source must have given frames for the comparison
        // to mean something.
        ASSERT_FALSE(want.empty()) << c.file;
        EXPECT_EQ(audiotest::readAllFrames(*back), want) << c.file << (c.streamed ? " streamed" : " in memory");
    }
}

// Track a holds two parts, and b, inside a closed folder, holds one. The test selects a part of a,
// then one of b as well, and follows which of them is exported.
TEST(ClipFile, TheExportedPartIsTheLastLanesFirstSelectedOneAlsoInAClosedFolder) {
    OutSong song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* b = song.addTrack(kTrackInstrument);
    folder->flags &= ~kTrackRowsOpen;  // closed: b's row is not shown
    b->folder = folder;
    CMidiPart* first = song.midiPart(a, 0, 960);
    CMidiPart* second = song.midiPart(a, 960, 960);
    CMidiPart* hidden = song.midiPart(b, 0, 960);
    // The unselected part comes first in the lane, so the search has to pass over it to reach the
    // second.
    second->flags = 1;
    first->flags = 0;
    CTrack* which = nullptr;
    EXPECT_EQ(clipExportPart(song.seq, &which), second);
    EXPECT_EQ(which, a);
    // The part on a stays selected. Both lanes now have a candidate, and b's wins because its lane
    // comes later, although its row is not shown.
    hidden->flags = 1;
    EXPECT_EQ(clipExportPart(song.seq, &which), hidden);
    EXPECT_EQ(which, b);
}

// The clips are written by hand so that an entry can claim what its data do not bear out. A
// refused entry adds no file, but the part behind it must still be placed.
TEST(ClipFile, SampleEntriesAreBoundedAndKeepOnlyAFileName) {
    OutSong song;
    struct Entry {
        int bits, channels;
        int32_t frames;
        // How many bytes are really written, apart from what frames, bits and channels claim.
        int dataBytes;
        bool made;
    } cases[] = {
        {16, 1, 4, 8, true},
        {0, 1, 4, 8, false},             // no bits
        {7, 1, 4, 8, false},             // bits no frame holds
        {16, 0, 4, 8, false},            // no channels
        {16, 2, 0x40000000, 8, false},   // frames x bytes beyond 32 bits and the block
        {24, 2, -5, 0, false},
    };
    // The good entry is 4 frames of 2 bytes, which is just the 8 bytes written. In the large one,
    // 0x40000000 frames of 4 bytes make 2 to the power of 32, which becomes 0 when cut to 32 bits,
    // so a size check done in 32 bits would let it through with 8 bytes behind it.
    for (const Entry& c : cases) {
        CMemStream m;
        // The value returned goes back to endBlock, so the whole entry has to be written between
        // the two calls.
        const int start = beginBlock(&m, CStr("samples"));
        m.writeInt(1);
        // A path with folders and a step upwards, of which just x.wav may reach the song.
        m.writeString(CStr("C:\\elsewhere\\..\\x.wav"));
        m.writeFloat(44100.0f);
        m.writeByte(c.bits);
        m.writeByte(c.channels);
        m.writeByte(0);
        m.writeByte(0);
        m.writeInt(c.frames);
        // Each byte holds its own index, so data[7] being 7 shows that the data were read from the
        // right place up to the last byte.
        for (int i = 0; i < c.dataBytes; ++i) m.writeByte(i);
        m.endBlock(start);
        // A part without events follows the samples, which gives the reader something to place
        // even when the entry is refused.
        CAudioPart part;
        song.seq->writePart(&m, &part, 1, -1, nullptr);
        // The cases share one song, so the count is taken anew each time; it is also the index at
        // which a new file appears.
        const int files = song.root->audioFiles.count;
        CPart* got = dropClip(song, m, nullptr, 0);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(song.root->audioFiles.count, files + (c.made ? 1 : 0)) << c.bits << " " << c.frames;
        if (c.made) {
            CAudioFile* f = static_cast<CAudioFile*>(song.root->audioFiles.getAt(files));
            EXPECT_EQ(f->path, CStr("x.wav"));
            EXPECT_EQ(f->frameCount, 4);
            EXPECT_EQ(f->data[7], 7);
        }
    }
}

// One clip is dropped on three targets in turn: its own kit, a drum track with another kit and an
// instrument track. The rows of its two hits, 2 and 0, show each time how pads of the clip were
// matched to pads of the track.
TEST(ClipFile, ADrumClipOnItsOwnKitAddsNoPadAndOnAnotherAppendsAll) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    CSampleZone* a = zoneOf(40, 11, "a.wav");
    CSampleZone* b = zoneOf(30, 22, "b.wav");
    song.seq->samplePool.add(a);
    song.seq->samplePool.add(b);
    padOn(drum, a);
    padOn(drum, b);
    padOn(drum, a)->coarse = 7.0f;  // shares a's sample, tuned otherwise
    CDrumPart* p = new CDrumPart;
    p->length = 1920;
    p->flags = 1;
    hit(p, 0, 2);
    hit(p, 240, 0);
    song.lane(drum)->parts.add(p);
    CMemStream m;
    writeClip(&m, song.seq, drum, p);
    const std::vector<std::string> names = blockNames(m);
    // Samples are stored once and pads one by one: three pads on two samples give two smp blocks
    // and three sound blocks.
    EXPECT_EQ(countOf(names, "smp"), 2);
    EXPECT_EQ(countOf(names, "sound"), 3);

    // Back onto its own track: the kit matches, no pad is added.
    CPart* same = dropClip(song, m, laneOfTrack(song, drum), 960);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(drum->drumLayer->sounds.count, 3);
    // Each event keeps its pad: pad 2's hit is not played by pad 0, whose
    // sample is the same but whose tuning is not.
    EXPECT_EQ(drumRows(same), (std::vector<int>{2, 0}));

    // Onto a drum track of another kit: every clip pad is appended.
    CTrack* other = song.addTrack(kTrackDrum);
    // This kit has one pad with a sample that the clip does not hold, so nothing in it can match.
    CSampleZone* c = zoneOf(10, 3, "c.wav");
    song.seq->samplePool.add(c);
    padOn(other, c);
    CPart* appended = dropClip(song, m, laneOfTrack(song, other), 0);
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(other->drumLayer->sounds.count, 4);
    // The height counts two rows more than there are pads, at 20 each: (4 + 2) * 20 = 120.
    EXPECT_EQ(other->noteViewHeight, (4 + 2) * 20);
    // One pad was there before, so the clip's rows move up by one: 2 becomes 3 and 0 becomes 1.
    EXPECT_EQ(drumRows(appended), (std::vector<int>{3, 1}));

    // Onto an instrument track: a new selected drum track with the pads.
    CTrack* inst = song.addTrack(kTrackInstrument);
    const int tracks = song.seq->trackCount();
    CPart* moved = dropClip(song, m, laneOfTrack(song, inst), 0);
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(song.seq->trackCount(), tracks + 1);
    CTrack* made = song.seq->trackAt(tracks);
    EXPECT_EQ(made->trackType, kTrackDrum);
    EXPECT_EQ(made->flags & 0x401, 0x401);
    // Three and no more: the new track's kit holds the clip's pads alone.
    EXPECT_EQ(made->drumLayer->sounds.count, 3);
    // The part must lie in the new track's lane, not in the lane it was dropped on.
    EXPECT_TRUE(song.lane(made)->parts.indexOf(moved) >= 0);
}

// An event's delta is its distance from the event before it. When an event is left out, its delta
// has to go to the next one kept, or the rest of the part would move forward.
TEST(ClipFile, DroppedDrumEventsPassTheirHugeDeltasOnWithoutWrapping) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    CSampleZone* a = zoneOf(40, 11, "a.wav");
    song.seq->samplePool.add(a);
    padOn(drum, a);
    // Two events of a pad the clip does not hold, then one of its pad:
    // the dropped deltas sum past 32 bits.
    CDrumPart* p = new CDrumPart;
    p->length = 1920;
    CEventNode* head = nullptr;
    CEventNode* last = nullptr;
    // The sum of the deltas is 2000000000 + 2000000000 + 10 = 4000000010, beyond the largest int32
    // of 2147483647. The events are linked by hand because insertEvent takes a 32-bit tick and
    // could not place them so far out.
    for (const std::pair<int32_t, int>& d : {std::make_pair(2000000000, 7), std::make_pair(2000000000, 7),
                                             std::make_pair(10, 0)}) {
        CDrumEvent* e = newDrumEvent(nullptr);
        e->delta = d.first;
        e->row = d.second;
        (last ? last->next : head) = e;
        last = e;
    }
    // The finished chain is handed over as a whole, and reindex follows because the links were
    // made without the list's own insert.
    p->setFirstEvent(head);
    p->mainList().reindex();
    song.lane(drum)->parts.add(p);
    CMemStream m;
    writeClip(&m, song.seq, drum, p);
    CPart* got = dropClip(song, m, laneOfTrack(song, drum), 0);
    ASSERT_NE(got, nullptr);
    // The kit has one pad, so row 7 names none and both of its hits are left out; the hit on row 0
    // remains.
    EXPECT_EQ(drumRows(got), (std::vector<int>{0}));
    // The remaining hit takes over the whole sum, which is held at the largest value. With
    // wrapping, the delta would come out negative.
    EXPECT_EQ(got->mainList().head()->delta, INT32_MAX);
}

// The clip carries the synthesizer that its source track feeds. Each case drops it on another kind
// of target and counts what is added: the track if the target can't take MIDI parts, and the
// synthesizer if the target track plays none yet.
TEST(ClipFile, AMidiClipFindsItsInstrumentTrackByTheTargetTable) {
    OutSong song;
    CTrack* source = song.addTrack(kTrackInstrument);
    CSynth* synth = new CSynth(song.root);
    synth->createPorts();
    song.root->children.add(synth);
    // This cable ties the synthesizer to the source track; through it the clip comes to have its
    // one device block.
    synth->midiCables.add(synth->newMidiCable(synth, source->firstMidiOutput(), synth->firstMidiInput()));
    CMidiPart* p = song.midiPart(source, 0, 1920);
    song.note(p, 0, 60, 100, 240);
    p->flags = 1;
    CMemStream m;
    writeClip(&m, song.seq, source, p);
    const std::vector<std::string> names = blockNames(m);
    ASSERT_EQ(countOf(names, "device"), 1);
    // The device's contents follow the device block and close the clip.
    EXPECT_EQ(names.back(), "data");

    struct Case {
        const char* what;
        int32_t trackType;  // the lane dropped on (0: none)
        bool playing;       // that track already feeds an instrument
        // How many tracks and components the drop must add.
        int newTracks, newComps;
        bool selected;
    } cases[] = {
        {"empty instrument track gets the synthesizer", kTrackInstrument, false, 0, 1, false},
        {"playing instrument track gets none", kTrackInstrument, true, 0, 0, false},
        {"audio track: a new instrument track", kTrackAudio, false, 1, 1, true},
        {"below the tracks: a new instrument track", 0, false, 1, 1, true},
    };
    // The cases run in the same song with the same clip, so tracks and synthesizers of earlier
    // passes remain and each pass counts from where it starts.
    for (const Case& c : cases) {
        CLane* lane = nullptr;
        if (c.trackType) {
            CTrack* t = song.addTrack(c.trackType);
            lane = song.lane(t);
            // The track is given an instrument before the counts below are taken, so this
            // synthesizer is not mistaken for one that the drop made.
            if (c.playing) {
                CSynth* s = new CSynth(song.root);
                s->createPorts();
                song.root->children.add(s);
                s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
            }
        }
        const int tracks = song.seq->trackCount();
        const int comps = song.root->children.count;
        const int cables = song.out->audioCables.count;
        CPart* got = dropClip(song, m, lane, 0);
        ASSERT_NE(got, nullptr) << c.what;
        EXPECT_EQ(song.seq->trackCount(), tracks + c.newTracks) << c.what;
        EXPECT_EQ(song.root->children.count, comps + c.newComps) << c.what;
        // Each new synthesizer comes with one cable into Audio Out, hence the same number as for
        // the components.
        EXPECT_EQ(song.out->audioCables.count, cables + c.newComps) << c.what;
        if (c.newTracks) {
            EXPECT_EQ(song.seq->trackAt(tracks)->flags & 1, c.selected ? 1 : 0) << c.what;
        }
        if (c.newComps) {
            // The new synthesizer holds the clip's program alone.
            CSynth* s = static_cast<CSynth*>(song.root->children.getAt(comps));
            // The clip holds the program that was current in the source. It becomes number 0 here
            // whatever its number was there, so the names are compared by the current index on the
            // source's side.
            ASSERT_EQ(s->programs.count, 1) << c.what;
            EXPECT_EQ(s->currentProgramIndex, 0) << c.what;
            EXPECT_EQ(s->programName(0), synth->programName(synth->currentProgramIndex)) << c.what;
        }
    }
}

// A damaged clip whose synthesizer has no "data" block still gets a
// synthesizer that plays: one plain program.
TEST(ClipFile, ASynthesizerWithoutItsDataHoldsOnePlainProgram) {
    // The clip is put together by hand: a part, then a device block, and nothing after it.
    OutSong song;
    CMidiPart part;
    part.length = 960;
    CMemStream m;
    song.seq->writePart(&m, &part, 1, -1, nullptr);
    // The header gives a length of 1, which is the single byte that follows: 3, read back as a
    // synthesizer.
    m.writeBlockHeader(CStr("device"), 1);
    m.writeByte(3);
    const int comps = song.root->children.count;
    ASSERT_NE(dropClip(song, m, nullptr, 0), nullptr);
    ASSERT_EQ(song.root->children.count, comps + 1);
    // The list hands out plain items, so the component is cast first and then checked at run time:
    // a device of another kind would give null here.
    CSynth* s = dynamic_cast<CSynth*>(static_cast<CComp*>(song.root->children.getAt(comps)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->programs.count, 1);
    // A program in the list is not enough; one must be current too, since that is the one that
    // plays.
    EXPECT_NE(s->currentSynthProgram(), nullptr);
}

// The clip names a plug-in by its path. Under the policy that never loads one the component count
// must stay the same, while the part still gets its new track.
TEST(ClipFile, APreviewNeverLoadsAPluginButStillPlacesThePart) {
    OutSong song;
    CMidiPart part;
    part.length = 960;
    CMemStream m;
    song.seq->writePart(&m, &part, 1, -1, nullptr);
    CStr path("C:\\plugins\\synth.dll");
    // The length is 5 plus the path: one byte for the kind of device, four for the string's
    // length, then its characters. A wrong sum would put the reader in the wrong place for the
    // data block.
    m.writeBlockHeader(CStr("device"), 5 + path.length());
    m.writeByte(2);
    m.writeString(path);
    rawBlock(&m, "data", ints({0x43636e4b}));
    const int comps = song.root->children.count;
    const int tracks = song.seq->trackCount();
    CPart* got = dropClip(song, m, nullptr, 0, kPluginsNever);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(song.root->children.count, comps);
    ASSERT_EQ(song.seq->trackCount(), tracks + 1);
    // A plug-in's new track is not selected.
    EXPECT_EQ(song.seq->trackAt(tracks)->flags & 0x401, 0x400);
}

namespace {

// Counts the questions of both kinds. It stands outside the test so that the callbacks can raise
// it without capturing anything.
int clipPluginQuestions = 0;

}  // namespace

// A clip dropped on the song asks nothing about a plug-in whose library is
// missing: it stays closed, and the part still lands.
TEST(ClipFile, AClipsMissingPluginIsNotAskedFor) {
    // The test uses a settings file of its own and removes an old one first, so settings left by
    // an earlier run can't change the outcome.
    const std::string ini = testTempDir() + "clip_plugins.ini";
    std::remove(ini.c_str());
    setSettingsFilePath(CStr(ini.c_str()));
    clipPluginQuestions = 0;
    CVstHostUi ui;
    // Both questions are counted and answered with no, so a question that does come up makes the
    // test fail instead of waiting for a user.
    ui.askLoadOutside = [](CVstPlugin*, const CStr&) {
        ++clipPluginQuestions;
        return false;
    };
    ui.askFolderSetup = [](CVstPlugin*) {
        ++clipPluginQuestions;
        return false;
    };
    ui.message = [](const CStr&, const CStr&) {};
    // The callbacks apply beyond this test's scope, so they are in place before the drop and
    // replaced with a default set at the end.
    setVstHostUi(ui);
    OutSong song;
    CMidiPart part;
    part.length = 960;
    CMemStream m;
    song.seq->writePart(&m, &part, 1, -1, nullptr);
    // The folder is not created here, so the path leads to no library.
    const std::string lib = testTempDir() + "gone" + testPathSep() + "synth.dll";
    CStr path(lib.c_str());
    m.writeBlockHeader(CStr("device"), 5 + path.length());
    m.writeByte(2);
    m.writeString(path);
    rawBlock(&m, "data", ints({0x43636e4b}));
    const std::string clip = testTempDir() + "plugin.qvc";
    {
        // The stream lives in a block of its own, so the file is closed and complete before it is
        // read below.
        CFileStream f(CStr(clip.c_str()), 1);
        f.write(m.buffer, m.getSize());
    }
    const int tracks = song.seq->trackCount();
    // Reads the clip by its file name, and unlike the drops above it names no plug-in policy: the
    // silence has to come from the reader itself.
    CPart* got = readTrackContent(song.seq, nullptr, CStr(clip.c_str()), nullptr, 0);
    EXPECT_NE(got, nullptr);
    EXPECT_EQ(clipPluginQuestions, 0);
    EXPECT_EQ(song.seq->trackCount(), tracks + 1);
    // Later tests must not meet these callbacks or a settings path whose file is removed below.
    setVstHostUi(CVstHostUi());
    setSettingsFilePath(CStr());
    std::remove(clip.c_str());
    std::remove(ini.c_str());
}
