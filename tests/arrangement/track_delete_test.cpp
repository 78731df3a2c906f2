// Deleting the selected tracks: folders take their contents, cables and
// pins go with the tracks, and one undo brings everything back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/track_delete.h"
#include "engine/audio_file.h"
#include "engine/cable.h"
#include "test_support.h"

using namespace edtest;

namespace {

// The tracks of every lane of the current program, shown or not.
std::vector<CTrack*> laneTracks(CSequencer* seq) {
    std::vector<CTrack*> v;
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes)) v.push_back(l->track);
    return v;
}

}  // namespace

TEST(TrackDelete, FolderTakesItsSubFoldersAndOneUndoBringsAllBack) {
    Song song;
    CSequencer* seq = song.seq;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackAudio);
    CTrack* sub = song.addTrack(kTrackFolder);
    CTrack* deep = song.addTrack(kTrackDrum);
    CTrack* after = song.addTrack(kTrackAudio);
    inner->folder = folder;
    sub->folder = folder;
    deep->folder = sub;
    // A cable from the instrument track into the drum track inside.
    deep->midiCables.add(deep->newMidiCable(deep, a->firstMidiOutput(), deep->firstMidiInput()));
    // And one from the drum track into the audio track that stays.
    ASSERT_TRUE(deep->firstOutputChannel() && after->firstAudioInput());
    after->audioCables.add(after->newAudioCable(deep->firstOutputChannel(), after->firstAudioInput()));
    CPart* stepPart = song.part<CDrumPart>(deep, 0, 3840);
    seq->stepCursor.set(stepPart, 0, 0);
    folder->flags |= kTrackSelected;

    CTrack* next = nullptr;
    EXPECT_EQ((std::vector<CTrack*>{folder, inner, sub, deep}), collectTracksToDelete(seq, &next));
    EXPECT_EQ(after, next);

    const int midiInputs = seq->midiInputs.count, outputs = seq->outputChannels.count;
    const int audioInputs = seq->audioInputs.count;
    ASSERT_TRUE(deleteSelectedTracks(seq));
    EXPECT_EQ((std::vector<CTrack*>{a, after}), laneTracks(seq));
    EXPECT_EQ(2, seq->tracks.count);
    EXPECT_EQ(nullptr, seq->stepCursor.part());  // step recording ended with its track
    EXPECT_EQ(0, after->audioCables.count);      // no cable with a gone end
    EXPECT_EQ(midiInputs - 2, seq->midiInputs.count);  // the audio and drum tracks'
    EXPECT_EQ(outputs - 2, seq->outputChannels.count); // the audio and drum tracks'
    EXPECT_EQ(audioInputs - 1, seq->audioInputs.count);
    EXPECT_TRUE(after->flags & kTrackSelected);
    EXPECT_STREQ("Delete", static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoList.count - 1))->label.text());

    song.root->undo();
    EXPECT_EQ((std::vector<CTrack*>{a, folder, inner, sub, deep, after}), laneTracks(seq));
    EXPECT_EQ(6, seq->tracks.count);
    EXPECT_EQ(1, after->audioCables.count);
    EXPECT_EQ(1, deep->midiCables.count);
    EXPECT_EQ(midiInputs, seq->midiInputs.count);
    EXPECT_EQ(outputs, seq->outputChannels.count);
    EXPECT_EQ(stepPart, static_cast<CLane*>(seq->currentProgram()->laneOf(deep))->parts.getAt(0));
    EXPECT_FALSE(after->flags & kTrackSelected);
    song.root->redo();
    EXPECT_EQ(2, seq->tracks.count);
}

TEST(TrackDelete, SelectionBelowElseAboveAndParameterLaneAutomation) {
    Song song;
    CSequencer* seq = song.seq;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackInstrument);
    c->flags |= kTrackSelected;
    CTrack* next = nullptr;
    EXPECT_EQ((std::vector<CTrack*>{c}), collectTracksToDelete(seq, &next));
    EXPECT_EQ(b, next);  // nothing below: the one above
    c->flags = 0;
    EXPECT_FALSE(deleteSelectedTracks(seq));  // nothing selected: no step
    EXPECT_EQ(0, song.root->undoList.count);

    // A selected parameter lane of a track that stays: it goes with the
    // automation it drew, other lists stay.
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindParam;
    lane->outputKind = kLaneOutputParam;
    lane->automationList = 5;
    lane->flags = 1;
    a->controllerLanes.add(lane);
    CPart* p = song.part<CMidiPart>(a, 0, 3840);
    song.point(p, 5, 0, 0.5f);
    song.point(p, 6, 0, 0.25f);
    ASSERT_TRUE(deleteSelectedTracks(seq));
    EXPECT_EQ(3, seq->tracks.count);
    EXPECT_EQ(-1, a->controllerLanes.indexOf(lane));
    EXPECT_EQ(nullptr, p->firstLaneEvent(5));
    EXPECT_NE(nullptr, p->firstLaneEvent(6));
    song.root->undo();
    EXPECT_EQ(0, a->controllerLanes.indexOf(lane));
    ASSERT_NE(nullptr, p->firstLaneEvent(5));
    EXPECT_FLOAT_EQ(0.5f, p->firstLaneEvent(5)->value);
    (void)b;
}

TEST(TrackDelete, SelectedTracksAndLanesInAClosedFolderStay) {
    Song song;
    CSequencer* seq = song.seq;
    CTrack* top = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* hidden = song.addTrack(kTrackInstrument);
    CTrack* withLane = song.addTrack(kTrackInstrument);
    hidden->folder = withLane->folder = folder;
    hidden->flags |= kTrackSelected;
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindParam;
    lane->outputKind = kLaneOutputParam;
    lane->automationList = 3;
    lane->flags = 1;
    withLane->controllerLanes.add(lane);
    // Closed: nothing the user sees is selected, so nothing goes and no
    // step is made.
    folder->flags &= ~kTrackRowsOpen;
    seq->refreshCurrentLanes();  // as the track list's rebuild does
    EXPECT_TRUE(collectTracksToDelete(seq, nullptr).empty());
    EXPECT_FALSE(deleteSelectedTracks(seq));
    EXPECT_EQ(0, song.root->undoList.count);
    EXPECT_EQ(4, seq->tracks.count);
    EXPECT_EQ(0, withLane->controllerLanes.indexOf(lane));
    // A selected track that is shown goes alone; the track after it to be
    // selected is a shown one.
    top->flags |= kTrackSelected;
    CTrack* next = nullptr;
    EXPECT_EQ((std::vector<CTrack*>{top}), collectTracksToDelete(seq, &next));
    EXPECT_EQ(folder, next);
    top->flags &= ~kTrackSelected;
    folder->flags |= kTrackRowsOpen;
    seq->refreshCurrentLanes();
    // Open, both go in one step.
    ASSERT_TRUE(deleteSelectedTracks(seq));
    EXPECT_EQ(1, song.root->undoList.count);
    EXPECT_EQ((std::vector<CTrack*>{top, folder, withLane}), laneTracks(seq));
    EXPECT_EQ(-1, withLane->controllerLanes.indexOf(lane));
}

// Tracks deleted while they record end their pass first: the audio take
// is finished and stays with its part, and undo brings both tracks back
// unarmed.
TEST(TrackDelete, TracksThatRecordEndTheirPassFirstAndComeBackUnarmed) {
    Song song;
    CSequencer* seq = song.seq;
    const std::string dir = testTempDir();
    song.root->tempAudioFolderSetting = CStr(dir.c_str());
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* voice = song.addTrack(kTrackAudio);
    song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    voice->flags |= kTrackSelected;
    song.root->toggleRecord();
    for (int b = 0; b < 4; b++) {
        seq->prepare(256);
        seq->processBlock(256);
    }
    song.root->idle();  // the pass's parts
    ASSERT_TRUE(keys->armed.load());
    ASSERT_TRUE(voice->armed.load());
    CAudioFile* take = voice->takeFile;
    ASSERT_NE(take, nullptr);
    ASSERT_EQ(1, song.lane(voice)->parts.count);

    ASSERT_TRUE(deleteSelectedTracks(seq));
    EXPECT_FALSE(keys->armed.load());
    EXPECT_FALSE(voice->armed.load());
    EXPECT_FALSE(voice->takeReady.load());
    EXPECT_EQ(nullptr, keys->recordingPart);
    EXPECT_NE(take, voice->takeFile);
    EXPECT_EQ(1, take->keepFile);
    song.root->toggleRecord();
    song.root->stop();
    song.root->idle();
    song.root->undo();
    EXPECT_EQ(3, seq->tracks.count);
    EXPECT_FALSE(keys->armed.load());
    EXPECT_FALSE(voice->armed.load());
    ASSERT_EQ(1, song.lane(voice)->parts.count);
    EXPECT_EQ(take, static_cast<CAudioEvent*>(static_cast<CPart*>(song.lane(voice)->parts.getAt(0))->firstEvent())->sample);
}
