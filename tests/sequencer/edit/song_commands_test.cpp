// The sequencer's editing commands: grid cycling, snapping by the meter,
// step recording and its display, "Remix", audio edit ranges and new
// sample files.
#include <gtest/gtest.h>

#include "engine/undo.h"
#include "sequencer/edit/audio_event_geometry.h"
#include "sequencer/edit/song_commands.h"
#include "engine/settings_file.h"
#include "engine/device_components.h"
#include "instruments/synth_program.h"
#include "sequencer/model/drum_kit.h"
#include "framework/base/ini_file.h"
#include "sequencer/model/song_parts.h"
#include "edit_fixture.h"

using namespace edittest;

// The indices run from 0 to 6 and wrap at both ends: one down from 0 gives 6, one up from 6 gives
// 0. A direction of 0 only returns the present index.
TEST(SongCommands, GridCyclesThroughItsSevenSteps) {
    CGrid grid;
    grid.setIndex(0);
    EXPECT_EQ(cycleGrid(&grid, -1), 6);
    EXPECT_EQ(cycleGrid(&grid, 1), 0);
    EXPECT_EQ(cycleGrid(&grid, 1), 1);
    EXPECT_EQ(cycleGrid(&grid, 0), 1);
}

// Grid lines start anew at each time signature. 1130 is 130 ticks after the one at 1000, nearer to
// one step than to none, so it snaps to 1240; counted from 0 it would be 1200. 900 lies before
// that signature and counts from 0, giving 960.
TEST(SongCommands, SnappingCountsFromTheMeterInForce) {
    EditSong song;
    CProgram* p = song.program();
    CTimeSigPart* six = new CTimeSigPart;
    six->start = 7680;
    six->numerator = 6;
    six->denominator = 8;
    CTimeSigPart* early = new CTimeSigPart;
    early->start = 1000;
    early->numerator = 4;
    early->denominator = 4;
    p->insertTimeSignature(six);
    p->insertTimeSignature(early);  // goes before the later one
    ASSERT_EQ(p->timeSigs.getAt(0), early);
    EXPECT_EQ(p->snapToGrid(1130, 240), 1240);
    EXPECT_EQ(p->snapToGrid(900, 240), 960);
}

// A step covers 240 to 480 here, and the notes of the cursor's key that sound within it become the
// selection. Touching an edge is not enough, and a selected note on another key loses its
// selection.
TEST(SongCommands, StepRecordingFollowsItsNotes) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.midiPart(t, 0, 3840);
    CMidiEvent* a = song.note(p, 0, 60, 100, 240);
    CMidiEvent* b = song.note(p, 200, 60, 100, 480);
    CMidiEvent* c = song.note(p, 480, 60, 100, 240);
    CMidiEvent* other = song.note(p, 240, 62, 100, 240);
    other->flags |= kEventSelected;
    song.seq->toggleStepRecording();
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);  // no single selected part
    p->flags |= kPartSelected;
    song.seq->toggleStepRecording();
    ASSERT_EQ(song.seq->stepCursor.part(), p);
    EXPECT_EQ(song.seq->stepCursor.note(), 60);
    song.seq->stepCursor.setPosition(240);
    selectStepNotes(song.seq, 240);
    EXPECT_FALSE(a->flags & kEventSelected);  // ends where the step starts
    EXPECT_TRUE(b->flags & kEventSelected);
    EXPECT_FALSE(c->flags & kEventSelected);  // starts where the step ends
    EXPECT_FALSE(other->flags & kEventSelected);
    song.seq->toggleStepRecording();
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);

    // The view scrolls only when the step leaves what it shows.
    EXPECT_EQ(stepFollowScrollX(960, 240, 0, 400, 96.0), 0);
    // 960 ticks are 96 pixels, so this step runs from 384 to 408 and passes the right edge at 400.
    // The view moves so that the step's start is in the middle, half of 400 from the left.
    EXPECT_EQ(stepFollowScrollX(3840, 240, 0, 400, 96.0), 384 - 200);
    // Key 127 is the top row, so key 60 at 8 pixels a row spans 536 to 544, within the 500 to 700
    // on show. Key 120 ends at 64, far above it, and the new position may come out below zero.
    EXPECT_EQ(stepFollowScrollY(60, 8, 500, 200), 500);
    EXPECT_EQ(stepFollowScrollY(120, 8, 500, 200), 64 - 90);
}

TEST(SongCommands, StepFollowUpLeavesAPartThatLeftTheSong) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(t, 0, 3840);
    CMidiEvent* n = song.note(p, 0, 60, 100, 240);
    song.seq->stepCursor.set(p, 60, 0);
    CStepFollow f;
    ASSERT_TRUE(followStepRecording(song.seq, 0, 400, 96.0, &f));
    EXPECT_TRUE(f.selectionChanged);
    EXPECT_TRUE(n->flags & kEventSelected);
    ASSERT_TRUE(followStepRecording(song.seq, 0, 400, 96.0, &f));
    // The note is already selected from the first call, so the second one succeeds but reports no
    // change.
    EXPECT_FALSE(f.selectionChanged);
    n->flags &= ~kEventSelected;
    // The cursor still points to the part, which is no longer in a lane. Following must then
    // return false and leave the note's cleared selection as it is.
    song.lane(t)->parts.removeAt(song.lane(t)->parts.indexOf(p));
    EXPECT_FALSE(followStepRecording(song.seq, 0, 400, 96.0, &f));
    EXPECT_FALSE(n->flags & kEventSelected);
    // Taking the part out of the lane did not free it, so the test must. The cursor is cleared
    // first, or it would point to freed memory.
    song.seq->stepCursor.clear();
    delete p;
}

// The command knows two heights, 20 and 40, and does not remember an earlier one: 30 goes to 20
// and then to 40, not back to 30. A track that is not selected keeps its height.
TEST(SongCommands, MinimizeSwitchesSelectedTracksBetweenTwoHeights) {
    EditSong song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    a->rowHeight = 30;
    a->flags |= kTrackSelected;
    b->rowHeight = 30;
    minimizeTracks(song.seq);
    EXPECT_EQ(a->rowHeight, 20);
    EXPECT_EQ(b->rowHeight, 30);
    minimizeTracks(song.seq);
    EXPECT_EQ(a->rowHeight, 40);
}

namespace {
// The marker goes into the program's list but does not count as played until addPlayedPattern is
// called with it.
CMarkerPart* marker(CProgram* p, int32_t start, int32_t length) {
    CMarkerPart* m = new CMarkerPart;
    m->start = start;
    m->length = length;
    p->markers.add(m);
    return m;
}
}  // namespace

TEST(SongCommands, RemixLaysThePlayedPatternsEndToEnd) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CProgram* src = song.program();
    song.midiPart(t, 6720, 1920);
    song.midiPart(t, 0, 960);
    CMarkerPart* first = marker(src, 0, 3840);
    CMarkerPart* second = marker(src, 7680, 3840);
    src->addPlayedPattern(first);
    src->addPlayedPattern(nullptr);  // ignored
    src->addPlayedPattern(second);
    // Moved after it was played: the remix takes the range that played.
    second->start = 5760;
    // Removing does not free the marker, so the test deletes it. The remix must therefore work
    // from the range noted when the pattern was played, never from the marker itself.
    src->markers.remove(first);  // and one taken out by an undo step
    delete first;
    song.seq->remix(src);
    ASSERT_EQ(song.seq->programs.count, 2);
    CProgram* mix = song.seq->currentProgram();
    ASSERT_NE(mix, src);
    EXPECT_STREQ(mix->getName().text(), "Remix1");
    std::vector<CPart*> parts = partsOf(static_cast<CLane*>(mix->lanes.getAt(0)));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->start, 0);  // the part at 0 in the first pattern
    EXPECT_EQ(parts[1]->start, 3840);
    // The part from 6720 to 8640 began 960 ticks before the second pattern at 7680, so only its
    // last 960 ticks are taken, and the offset of -960 skips what came before. It lands at 3840,
    // right after the first pattern; with the moved start of 5760 it would land at 4800.
    EXPECT_EQ(parts[1]->offset, -960);
    EXPECT_EQ(parts[1]->length, 960);
    song.root->undo();
    EXPECT_EQ(song.seq->programs.count, 1);
    EXPECT_EQ(song.seq->currentProgram(), src);
}

// Forwards, the range is added to the region's start: 1000 + 500 to 1000 + 1500. Reversed, it is
// taken from the region's end, 5000 - 1500 to 5000 - 500, and the two are swapped so that the
// lower frame still comes first.
TEST(SongCommands, AReversedClipsRangeIsMirroredInItsRegion) {
    EditSong song;
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioFile* f = song.wav("clip.wav", std::vector<int16_t>(6000, 1));
    CAudioPart* p = song.audioPart(t, 3840, f);
    CAudioEvent* e = static_cast<CAudioEvent*>(p->firstEvent());
    e->regionStart = 1000;
    e->regionEnd = 5000;
    int32_t from = 0, to = 0;
    EXPECT_FALSE(song.seq->editRangeInPart(p, &from, &to));  // not selected
    p->flags |= kPartSelected;
    song.seq->editState->rangePart = p;
    song.seq->editState->rangeStart = 500;  // a tick is a frame at 1920 Hz, 120 bpm
    song.seq->editState->rangeEnd = 1500;
    ASSERT_TRUE(song.seq->editRangeInPart(p, &from, &to));
    EXPECT_EQ(from, 1500);
    EXPECT_EQ(to, 2500);
    e->direction = 1;
    ASSERT_TRUE(song.seq->editRangeInPart(p, &from, &to));
    EXPECT_EQ(from, 3500);
    EXPECT_EQ(to, 4500);
    // The frame heard 100 ticks in is 100 before the region's end.
    EXPECT_EQ(audioEventPlaySampleAt(e, 100, 0, 120.0), 4900);
    // Start and end are now equal, and an empty range counts as none even though the part is
    // selected.
    song.seq->editState->rangeEnd = 500;
    EXPECT_FALSE(song.seq->editRangeInPart(p, &from, &to));
}

TEST(SongCommands, NewSampleFilesTakeTheNextFreeName) {
#ifndef _WIN32
    GTEST_SKIP() << "folders are joined with a backslash: Windows build only";
#endif
    EditSong song;
    // Stereo at 44100 Hz, unlike the fixture's defaults, so the checks show that the new file
    // takes its format from the file passed in.
    CAudioFile* kick = song.wav("kick.wav", std::vector<int16_t>(100, 1), 44100, 2);
    song.wav("kick1.wav", std::vector<int16_t>(10, 1));
    CAudioFile* f = song.seq->writeSampleFile(kick);
    ASSERT_TRUE(f);
    EXPECT_STREQ(pathFileName(f->path).text(), "kick2.wav");
    EXPECT_EQ(f->channels, 2);
    EXPECT_EQ(f->sampleRate, 44100.0f);
    // The new file is not handed to the project here, so the test frees it.
    delete f;
}

// Each song lives in a scope of its own and is gone before the next one is made, so the value can
// pass from one to the other only through the file.
TEST(SongCommands, AutoQuantizeIsKeptInTheSettingsFile) {
    const std::string ini = testTempDir() + "settings.ini";
    setSettingsFilePath(CStr(ini.c_str()));
    {
        CIniFile f{CStr(ini.c_str())};
        f.writeInt(CStr("sequencer"), CStr("preview"), 0);
    }
    {
        Song song;
        EXPECT_EQ(song.seq->previewSwitch, 0);
        EXPECT_EQ(song.seq->autoQuantize, 0);
        song.seq->autoQuantize = 1;
    }
    {
        Song song;
        EXPECT_EQ(song.seq->autoQuantize, 1);
    }
    // The path is shared by the whole process; left in place, songs in later tests would go on
    // using this test's file.
    setSettingsFilePath(CStr());
}

TEST(SongCommands, ADrumSoundIsFoundOnTheTrackWhoseKitHoldsIt) {
    seqtest::KitSource kit;
    EditSong song;
    song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, drums);
    ASSERT_NE(drums->drumKitProgram(), nullptr);
    CSound* last = nullptr;
    // Keeping the last sound visited means that the search has to go through the whole kit, and
    // the instrument track before it has no kit to match.
    drums->drumKitProgram()->forEachSound([&](CSound* s) { last = s; });
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(song.seq->findTrackOfSound(last), drums);
    EXPECT_EQ(song.seq->findTrackOfSound(nullptr), nullptr);
}

TEST(SongCommands, DefaultConnectionsOfANewSequencerAreOneUndoStep) {
    EditSong song;
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    // The devices come after the tracks, as on the modular page.
    CMidiIn* in = new CMidiIn(song.root);
    in->createPorts();
    in->port = -1;
    song.root->children.add(in);
    CAudioOut* out = new CAudioOut(song.root);
    // The channels are switched on before the ports are created, so that the ports are made for an
    // output with both channels enabled.
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    song.root->children.add(out);
    // Counted beforehand, because the track may already have cables; the step should add exactly
    // one.
    const int instCables = inst->midiCables.count;
    CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.seq, 0x10);
    song.seq->connectDefaultIo(step);
    song.root->commitUndoStep(step, false);
    EXPECT_EQ(inst->midiCables.count, instCables + 1);
    EXPECT_EQ(out->audioCables.count, 1);  // the audio track only: no kit, no synth here
    // One undo has to take out both the MIDI cable at the track and the audio cable at the output,
    // as both were recorded in the step passed in.
    song.root->undo();
    EXPECT_EQ(inst->midiCables.count, instCables);
    EXPECT_EQ(out->audioCables.count, 0);
    (void)audio;
}
