// What the song window asks of the sequencer: its length, the transport
// values, the order of a lane's parts, a whole copy, and its idle duties.
#include <gtest/gtest.h>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "sequencer/model/part_sort.h"
#include "sequencer/model/song_panel_rules.h"
#include "sequencer/model/song_parts.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

// The position asked for and the position being played are two values: 20 blocks move
// positionTicks() past 1920 while transportValue(1) still returns exactly the 1920 last set.
TEST(SongWindowOps, PositionLastSetStaysWhilePlaybackMoves) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, 0, 38400);
    song.seq->setPosition(1920);
    song.play();
    song.blocks(20);
    EXPECT_GT(song.seq->positionTicks(), 1920.0);
    EXPECT_EQ(1920.0, song.seq->transportValue(1));
    // Plug-ins are told where playback is.
    EXPECT_GT(song.seq->transportValue(5), 1920.0);
    CProgram* p = song.program();
    p->loopOn = 1;
    p->loopStart = 960;
    p->loopEnd = 7680;
    EXPECT_EQ(1.0, song.seq->transportValue(2));
    EXPECT_EQ(960.0, song.seq->transportValue(3));
    EXPECT_EQ(7680.0, song.seq->transportValue(4));
    EXPECT_EQ(0.0, song.seq->transportValue(9));
    song.root->stop();
}

TEST(SongWindowOps, LengthOfPartsAndOfPatterns) {
    Song song;
    EXPECT_EQ(0, song.seq->getLength());
    CTrack* t = song.addTrack(kTrackInstrument);
    song.midiPart(t, 960, 3840);
    song.midiPart(t, 0, 960);
    // The part added first ends last, at 960 + 3840 = 4800; the end of the last list entry, 960,
    // would be too short.
    EXPECT_EQ(4800, song.seq->getLength());
    CProgram* p = song.program();
    CMarkerPart* m = new CMarkerPart;
    m->start = 0;
    m->length = 3840;
    p->markers.add(m);
    p->patterns.add(new CPattern(m));
    p->patterns.add(new CPattern(m));
    p->patterns.add(new CPattern(nullptr));
    song.seq->options[kOptMarkerTrack] = 1;
    song.seq->options[kOptPatternMode] = 1;
    // The two patterns share one marker and each adds its 3840, while the pattern without a marker
    // adds nothing: 3840 + 3840 + 0 = 7680. The parts' 4800 no longer counts.
    EXPECT_EQ(7680, song.seq->getLength());
    // Without a program at the current index.
    song.seq->currentProgramIndex = 3;
    EXPECT_EQ(0, song.seq->getLength());
    EXPECT_EQ(0.0, song.seq->transportValue(1));
    EXPECT_EQ(0, song.seq->isLooping());
    // Nothing is checked afterwards: the call passes by returning although there is no program
    // whose loop switch it could set.
    song.seq->setLoop(1);
}

TEST(SongWindowOps, LoopSwitchOfTheCurrentProgramAndNoneWithoutPrograms) {
    Song song;
    song.seq->setLoop(0);
    EXPECT_EQ(0, song.seq->isLooping());
    song.seq->setLoop(1);
    EXPECT_EQ(1, song.seq->isLooping());
    // This sequencer is given no program, so the switch has nowhere to be kept and setLoop(1)
    // leaves isLooping() at 0.
    CSequencer bare(song.root);
    EXPECT_EQ(0, bare.isLooping());
    bare.setLoop(1);
    EXPECT_EQ(0, bare.isLooping());
}

TEST(SongWindowOps, PartsSortByStartLongerFirst) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.midiPart(t, 0, 960);
    CMidiPart* b = song.midiPart(t, 0, 3840);
    CMidiPart* c = song.midiPart(t, 480, 960);
    CMidiPart* d = song.midiPart(t, 0, 960);  // equal to a: stays after it
    CList& parts = song.lane(t)->parts;
    // The same four parts go back as c, a, b, d, so the sort has to move b and c while a stays
    // ahead of its equal d.
    parts.clear();
    for (CPart* p : {static_cast<CPart*>(c), static_cast<CPart*>(a), static_cast<CPart*>(b), static_cast<CPart*>(d)})
        parts.add(p);
    song.seq->sortLaneParts(&parts, nullptr, false);
    ASSERT_EQ(4, parts.count);
    EXPECT_EQ(b, parts.getAt(0));
    EXPECT_EQ(a, parts.getAt(1));
    EXPECT_EQ(d, parts.getAt(2));
    EXPECT_EQ(c, parts.getAt(3));
    // A list that is not named is left alone unless all are asked for.
    parts.swap(0, 3);
    // After the swap the list reads c, a, d, b. With no list named and the last argument false, c
    // stays first; with true, b returns to the front.
    song.seq->sortLaneParts(nullptr, nullptr, false);
    EXPECT_EQ(c, parts.getAt(0));
    song.seq->sortLaneParts(nullptr, nullptr, true);
    EXPECT_EQ(b, parts.getAt(0));
}

// Starts run from 50000 down to 1, the worst order for a sort that moves parts one place at a
// time: about 1.25 billion moves. No time limit is asserted, so a slow sort shows only in the run
// time.
TEST(SongWindowOps, ManyPartsInReverseSortQuickly) {
    CList parts;
    std::vector<std::unique_ptr<CMidiPart>> owned;
    for (int i = 0; i < 50000; ++i) {
        owned.emplace_back(new CMidiPart);
        owned.back()->start = 50000 - i;
        owned.back()->length = 10;
        parts.add(owned.back().get());
    }
    sortPartList(&parts);
    EXPECT_EQ(1, static_cast<CPart*>(parts.getAt(0))->start);
    EXPECT_EQ(50000, static_cast<CPart*>(parts.last())->start);
    // The list only borrows the parts. Locals are destroyed in reverse order, so owned would free
    // them while the list still pointed at them.
    parts.clear();
}

TEST(SongWindowOps, CopyGivesEveryTrackItsPinsAndChannelSettings) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* folder = song.addTrack(kTrackFolder);
    keys->setName(CStr("Keys"));
    song.midiPart(keys, 960, 1920);
    audio->firstOutputChannel()->volume = 0.25f;
    drums->firstOutputChannel()->pan = -0.5f;
    std::unique_ptr<CSequencer> copy(static_cast<CSequencer*>(song.seq->copy()));
    ASSERT_TRUE(copy);
    ASSERT_EQ(4, copy->trackCount());
    EXPECT_STREQ("Keys", copy->trackAt(0)->getName().text());
    // Pin counts by track index: the instrument has no output channel, the drum track no MIDI
    // output, and the folder no pins at all.
    struct { int i, midiIn, midiOut, audioIn, channels; } pins[] = {
        {0, 1, 1, 0, 0}, {1, 1, 1, 1, 1}, {2, 1, 0, 0, 1}, {3, 0, 0, 0, 0}};
    for (auto p : pins) {
        CTrack* t = copy->trackAt(p.i);
        EXPECT_EQ(p.midiIn, t->midiInputs.count) << p.i;
        EXPECT_EQ(p.midiOut, t->midiOutputs.count) << p.i;
        EXPECT_EQ(p.audioIn, t->audioInputs.count) << p.i;
        EXPECT_EQ(p.channels, t->outputChannels.count) << p.i;
        // The copy's own lists show the same pins.
        for (void* pin : listItems<void>(t->midiInputs)) EXPECT_GE(copy->midiInputs.indexOf(pin), 0);
        for (void* pin : listItems<void>(t->outputChannels)) EXPECT_GE(copy->outputChannels.indexOf(pin), 0);
    }
    // A different channel object with equal values below shows that the settings were copied, not
    // shared with the original.
    EXPECT_NE(audio->firstOutputChannel(), copy->trackAt(1)->firstOutputChannel());
    EXPECT_FLOAT_EQ(0.25f, copy->trackAt(1)->firstOutputChannel()->volume);
    EXPECT_FLOAT_EQ(-0.5f, copy->trackAt(2)->firstOutputChannel()->pan);
    EXPECT_EQ(2880, copy->getLength());
    (void)folder;
    copy.reset();
}

TEST(SongWindowOps, RecordFolderBitWithoutTheWindowIsClearedUntold) {
    Song song;
    SongMessages messages;
    song.seq->raiseChange(changeSeqTakeFolder);
    // The collector already exists here, so a message sent by this pass, or one pass late, would
    // be caught.
    song.seq->idle();
    song.seq->idle();
    EXPECT_EQ(0, song.seq->changeFlags.load() & changeSeqTakeFolder);
    EXPECT_TRUE(messages.messages.empty());
}

// The tempo field reads its text as atof does (no number: 0) and holds the
// result within 10..250; only a text that reads as no value at all (NaN)
// keeps the tempo it had.
TEST(SongWindowOps, TheTempoFieldsTextReadsAsANumberHeldWithinTheRange) {
    const struct {
        const char* text;
        float want;
    } cases[] = {{"", 10.0f},       {"abc", 10.0f},   {"  ", 10.0f},    {"90", 90.0f},      {"98.5", 98.5f},
                 {" 140", 140.0f}, {"99.5x", 99.5f}, {"300", 250.0f}, {"-20", 10.0f},     {"1e999", 250.0f},
                 {"250.01", 250.0f}};
    // The current tempo passed in, 120, is not among the expected results, so a text that wrongly
    // kept it would fail. 1e999 overflows and ends at the upper limit.
    for (const auto& c : cases) EXPECT_EQ(tempoFieldRead(c.text, 120.0f), c.want) << '"' << c.text << '"';
    EXPECT_EQ(tempoFieldRead(nullptr, 120.0f), 120.0f);
}
