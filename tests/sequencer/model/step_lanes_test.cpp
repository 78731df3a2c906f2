// Which lanes a step's changes reach, found once per step: lanes whose part
// lists changed sort their parts and seek again, so do lanes playing a ghost
// of a part whose events were exchanged; other lanes are left alone; the
// part editor lets go of a part the step took out.
#include <gtest/gtest.h>

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part_sort.h"
#include "sequencer/model/program_selector.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

namespace {

bool seeks(CLane* l) { return (l->readFlags() & kLaneSeek) != 0; }

}  // namespace

TEST(StepLanes, ManyGhostsInOneStepSortTheirLaneAndSeekOnlyTheLanesReached) {
    Song s;
    CTrack* a = s.addTrack(kTrackInstrument);
    CTrack* b = s.addTrack(kTrackInstrument);
    CTrack* c = s.addTrack(kTrackInstrument);
    CMidiPart* source = s.midiPart(a, 0, 960);
    s.note(source, 0, 60, 100, 240);
    s.midiPart(c, 0, 960);
    s.program()->started = 1;
    // One step: 200 ghosts of the source into lane a, each put first, so
    // the list is out of order until the lanes are sorted.
    CUndoAction* step = s.root->beginUndoStep(CStr("Duplicate"), s.seq, 0x90);
    for (int i = 1; i <= 200; i++) {
        CPart* ghost = s.seq->copyPartForRepeat(source, true, step);
        ghost->start = i * 960;
        step->recordInsert(ghost, &s.lane(a)->parts, 0);
    }
    s.root->commitUndoStep(step, false);
    EXPECT_EQ(s.lane(a)->parts.count, 201);
    EXPECT_TRUE(partsInOrder(&s.lane(a)->parts));
    EXPECT_TRUE(seeks(s.lane(a)));
    EXPECT_FALSE(seeks(s.lane(b)));
    EXPECT_FALSE(seeks(s.lane(c)));
    s.lane(a)->clearFlags(kLaneSeek);
    s.root->undo();
    EXPECT_EQ(s.lane(a)->parts.count, 1);
    EXPECT_TRUE(seeks(s.lane(a)));
    EXPECT_FALSE(seeks(s.lane(c)));
    s.lane(a)->clearFlags(kLaneSeek);
    s.root->redo();
    EXPECT_EQ(s.lane(a)->parts.count, 201);
    EXPECT_TRUE(partsInOrder(&s.lane(a)->parts));

    // A ghost in lane b: an exchange of the source's events reaches lane b
    // through it, lane c not.
    CPart* root = s.lane(a)->parts.count > 0 ? static_cast<CPart*>(s.lane(a)->parts.getAt(0))->rootPart() : nullptr;
    ASSERT_NE(root, nullptr);
    CUndoAction* ghostStep = s.root->beginUndoStep(CStr("Copy"), s.seq, 0x90);
    CPart* inB = s.seq->copyPartForRepeat(source, true, ghostStep);
    ghostStep->recordInsert(inB, &s.lane(b)->parts, -1);
    s.root->commitUndoStep(ghostStep, false);
    for (CTrack* t : {a, b, c}) s.lane(t)->clearFlags(kLaneSeek);
    CUndoAction* edit = s.root->beginUndoStep(CStr("Edit"), s.seq, 0x80);
    CPart* copy = root->clone(false);
    recordEventSwap(edit, root, copy);
    s.root->commitUndoStep(edit, false);
    EXPECT_TRUE(seeks(s.lane(b)));
    EXPECT_TRUE(seeks(s.lane(a)));
    EXPECT_FALSE(seeks(s.lane(c)));
}

TEST(StepLanes, TheEditorLetsGoOfAPartTheStepRemoved) {
    Song s;
    CTrack* a = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(a, 0, 960);
    s.seq->editorComp->setPart(s.lane(a), p);
    ASSERT_EQ(s.seq->editorComp->editedPart, p);
    CUndoAction* step = s.root->beginUndoStep(CStr("Delete"), s.seq, 0x90);
    step->recordRemove(p, &s.lane(a)->parts);
    s.root->commitUndoStep(step, false);
    EXPECT_EQ(s.seq->editorComp->editedPart, nullptr);
    s.root->undo();
    EXPECT_EQ(s.lane(a)->parts.count, 1);
}

TEST(StepLanes, TheEditorLetsGoOfAPartWhoseProgramTheStepRemoved) {
    Song s;
    CTrack* a = s.addTrack(kTrackInstrument);
    CMidiPart* p = s.midiPart(a, 0, 960);
    s.seq->editorComp->setPart(s.lane(a), p);
    deleteProgram(s.seq);
    EXPECT_EQ(s.seq->editorComp->editedPart, nullptr);
    EXPECT_EQ(s.seq->editorComp->editedLane, nullptr);
}
