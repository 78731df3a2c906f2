// A frozen track plays its file while one of its parts is edited: the file
// goes on playing once (what is heard is what the same song plays
// unedited), and the parts' automation follows the edit, undo included,
// with no cursor left on a node the step took out. An undo and a new edit
// then free the nodes the step had put in; ASan (or the poisoned frees of
// the Windows build) finds a cursor still on one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/list_items.h"
#include "engine/undo.h"
#include "freed_memory.h"
#include "render_fixture.h"
#include "sequencer/edit/part_mute.h"
#include "sequencer/edit/selection_delete.h"
#include "sequencer/model/freeze_entry.h"

using namespace seqtest;

namespace {

constexpr int32_t kFrozenLoopEnd = 1920;  // ticks: one second at 120 BPM
constexpr int kFrozenCC = 74;

// Whether the node is one of the chain's.
bool frozenChainHolds(CEventNode* head, const CEventNode* node) {
    for (CEventNode* e = head; e; e = e->next)
        if (e == node) return true;
    return false;
}

// A frozen track of the type: a file of a steady level stands in for an
// instrument track's synthesizer, or for an audio or drum track itself.
// With content its part holds what the track plays unfrozen (notes, or a
// clip of a tone); unfrozen, the track plays it.
struct FrozenTrackSong {
    Song song{kBlock, static_cast<float>(kRate)};
    CAudioOut* out = addRenderOut(song, 1.0f);
    CTrack* track;
    CPart* part = nullptr;
    CLaneEvent* peak = nullptr;  // the node the edit deletes
    std::vector<float> heard;    // the device's left output
    std::vector<int> sent;       // the automation's controller values, in order
    bool cursorsOnLiveNodes = true;
    int32_t unrelated = 0;

    explicit FrozenTrackSong(int32_t type, bool frozenFile = true, bool content = false)
        : track(song.addTrack(type)) {
        CProject* root = song.root;
        CComp* frozen = track;
        if (type == kTrackInstrument) {
            CSynth* s = new CSynth(root);
            s->createPins();
            s->addProgram(s->createDefaultProgram());
            s->midiCables.add(s->newMidiCable(s, track->firstMidiOutput(), s->firstMidiInput()));
            root->children.add(s);
            frozen = s;
        }
        CChannel* channel = frozen->firstOutputChannel();
        out->audioCables.add(out->newAudioCable(channel, out->firstAudioInput()));
        part = type == kTrackInstrument ? static_cast<CPart*>(new CMidiPart)
               : type == kTrackAudio    ? static_cast<CPart*>(new CAudioPart)
                                        : static_cast<CPart*>(new CDrumPart);
        part->start = 0;
        part->length = 3840;
        song.lane(track)->parts.add(part);
        song.paramLane(track, 0, kLaneOutputController, kFrozenCC);
        // Up from 0 to 1 at tick 960 and down again.
        song.point(part, 0, 0, 0.0f);
        peak = song.point(part, 0, 960, 1.0f);
        song.point(part, 0, 1800, 0.0f);
        if (content && type == kTrackInstrument) {
            for (int32_t tick = 0; tick < 3840; tick += 240) song.note(part, tick, 60 + tick / 240 % 12, 100, 200);
        } else if (content && type == kTrackAudio) {
            CAudioFile* tune = memoryFile(tone(kRate * 2, 330.0, 0.5), kRate);
            CAudioEvent* e = newAudioEvent(nullptr);
            e->sample = tune;
            e->regionStart = 0;
            e->regionEnd = tune->frameCount - 1;
            e->length = 3840;
            part->insertEvent(0, e);
            song.files.push_back(std::unique_ptr<CAudioFile>(tune));
        }
        // The frozen rendering, longer than the test plays.
        CLane* lane = song.lane(track);
        if (frozenFile) {
            CAudioFile* file = memoryFile(std::vector<int16_t>(kRate * 4, 8192), kRate);
            lane->freezeEntries.add(new CFreezeEntry(frozen, channel, file, lane));
        }
        root->loopOn = 1;
        song.program()->loopStart = 0;
        song.program()->loopEnd = kFrozenLoopEnd;
        currentProject.store(root);
    }
    ~FrozenTrackSong() { currentProject.store(nullptr); }
    FrozenTrackSong(const FrozenTrackSong&) = delete;
    FrozenTrackSong& operator=(const FrozenTrackSong&) = delete;

    // Every cursor of the part is idle or on a node of the list it walks.
    bool cursorsLive() const {
        for (int i = 0; i < part->cursorCount && i < kMaxPartCursors; i++) {
            const CPartCursor& c = part->cursors[i];
            if (!c.current) continue;
            CEventNode* head = c.kind == kCursorAutomation && c.lane ? part->firstLaneEvent(c.lane->automationList)
                                                                    : part->firstEvent();
            if (!frozenChainHolds(head, c.current)) return false;
        }
        return true;
    }
    // Device blocks, as the driver runs them.
    void blocks(int n) {
        runDeviceBlocks(n, [&](const std::vector<float>& l, const std::vector<float>&) {
            heard.insert(heard.end(), l.begin(), l.end());
            // Automation goes where the track's events go.
            CMidiBuffer* target = track->trackType == kTrackInstrument ? track->firstMidiOutput() : track->firstMidiInput();
            for (CMidiBufferEvent* e = target->first(); e; e = e->next)
                if (e->kind == midiEntryMessage && midiStatus(e->message) == 0xB0 && midiData1(e->message) == kFrozenCC)
                    sent.push_back(midiData2(e->message));
            cursorsOnLiveNodes = cursorsOnLiveNodes && cursorsLive();
        });
    }
    // The track's row moves to the index (-1: the end) as a row move
    // records it: the track, and its lane in every program, in place.
    void moveRow(int32_t index) {
        CSequencer* seq = song.seq;
        CUndoAction* step = song.root->beginUndoStep(CStr("Move"), seq, 0);
        step->recordMove(track, &seq->tracks, &seq->tracks, index)->changeKind = 2;
        for (CProgram* p : listItems<CProgram>(seq->programs))
            if (CLane* l = p->laneOf(track)) step->recordMove(l, &p->lanes, &p->lanes, index)->changeKind = 2;
        song.root->commitUndoStep(step, false);
    }
    // The track's lanes leave their programs, as its deletion takes them.
    void removeLanes() {
        CSequencer* seq = song.seq;
        CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), seq, 0);
        for (CProgram* p : listItems<CProgram>(seq->programs))
            if (CLane* l = p->laneOf(track)) step->recordRemove(l, &p->lanes);
        song.root->commitUndoStep(step, false);
    }
    // The largest difference from what the other song played, over
    // [from, to) samples.
    float worstAgainst(const FrozenTrackSong& other, size_t from, size_t to) const {
        float worst = 0.0f;
        for (size_t i = from; i < to && i < heard.size() && i < other.heard.size(); i++)
            worst = std::max(worst, std::fabs(heard[i] - other.heard[i]));
        return worst;
    }
    // The loudest sample heard over [from, to) samples.
    float loudestHeard(size_t from, size_t to) const {
        float loudest = 0.0f;
        for (size_t i = from; i < to && i < heard.size(); i++) loudest = std::max(loudest, std::fabs(heard[i]));
        return loudest;
    }
    // A step that changes one value: it drops the undone step after it.
    void unrelatedEdit() {
        CUndoAction* step = song.root->beginUndoStep(CStr("Edit"), song.seq, 0);
        step->setIntValue(&unrelated, unrelated + 1);
        song.root->commitUndoStep(step, false);
    }
};

bool frozenAnyAbove(const std::vector<int>& v, size_t from, size_t to, int level) {
    for (size_t i = from; i < to && i < v.size(); i++)
        if (v[i] > level) return true;
    return false;
}

}  // namespace

// Played through a loop wrap with the edit, its undo and a new edit that
// frees what the undone step held, beside the same song played unedited.
TEST(FrozenLaneEdits, AStepOnAFrozenTracksPartPlaysTheFileOnceAndMovesItsAutomation) {
    const struct {
        const char* what;
        int32_t type;
    } cases[] = {{"instrument track", kTrackInstrument}, {"audio track", kTrackAudio}, {"drum track", kTrackDrum}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poison;
        FrozenTrackSong plain(c.type);
        plain.song.play();
        plain.blocks(210);

        FrozenTrackSong edited(c.type);
        edited.song.play();
        edited.blocks(20);
        const size_t beforeStep = edited.sent.size();
        edited.peak->flags |= kEventSelected;
        ASSERT_TRUE(deleteSelection(edited.song.seq, edited.part));
        ASSERT_EQ(edited.part->firstLaneEvent(0)->next->delta, 1800);
        // On past the loop's end (44100 samples) and back to its start.
        edited.blocks(170);
        const size_t beforeUndo = edited.sent.size();
        edited.song.root->undo();
        ASSERT_EQ(edited.part->firstLaneEvent(0)->next, edited.peak);
        edited.blocks(10);
        // Frees the nodes the step had put in the part.
        edited.unrelatedEdit();
        edited.blocks(10);

        // The file is heard once, as without the edit.
        ASSERT_EQ(edited.heard.size(), plain.heard.size());
        ASSERT_GT(std::fabs(plain.heard[100 * kBlock]), 0.1f);
        EXPECT_LT(edited.worstAgainst(plain, 0, plain.heard.size()), 1e-6f)
            << "what the file plays changed with the edit";

        // The automation rises before the edit, stays at 0 without its peak,
        // and rises again once the undo brought the peak back.
        EXPECT_TRUE(frozenAnyAbove(edited.sent, 0, beforeStep, 0));
        ASSERT_GT(beforeUndo, beforeStep);
        EXPECT_FALSE(frozenAnyAbove(edited.sent, beforeStep, beforeUndo, 0));
        EXPECT_TRUE(frozenAnyAbove(edited.sent, beforeUndo, edited.sent.size(), 0));
        EXPECT_TRUE(edited.cursorsOnLiveNodes);
    }
}

// The tracks a row move, a lane's return and a part mute play with.
struct FrozenLaneCase {
    const char* what;
    int32_t type;
    bool frozenFile;
};

// A frozen track of each type.
const FrozenLaneCase kFrozenTrackCases[] = {{"frozen instrument track", kTrackInstrument, true},
                                            {"frozen audio track", kTrackAudio, true},
                                            {"frozen drum track", kTrackDrum, true}};

// A row moved while the song plays, undone and redone, changes nothing a
// lane plays: a frozen file plays on once, a clip once, with no automation
// sent again.
TEST(FrozenLaneEdits, ARowMovedWhileTheSongPlaysPlaysOnAsBefore) {
    const FrozenLaneCase cases[] = {{"frozen instrument track", kTrackInstrument, true},
                                    {"frozen audio track", kTrackAudio, true},
                                    {"frozen drum track", kTrackDrum, true},
                                    {"audio track", kTrackAudio, false},
                                    {"instrument track", kTrackInstrument, false}};
    for (const FrozenLaneCase& c : cases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poison;
        FrozenTrackSong plain(c.type, c.frozenFile, true);
        ASSERT_NE(plain.song.addTrack(kTrackInstrument), nullptr);
        plain.song.play();
        plain.blocks(210);

        FrozenTrackSong edited(c.type, c.frozenFile, true);
        edited.song.addTrack(kTrackInstrument);
        edited.song.play();
        edited.blocks(20);
        edited.moveRow(-1);
        ASSERT_EQ(edited.song.seq->tracks.indexOf(edited.track), 1);
        ASSERT_EQ(edited.song.program()->lanes.indexOf(edited.song.lane(edited.track)), 1);
        edited.blocks(40);
        edited.song.root->undo();
        ASSERT_EQ(edited.song.seq->tracks.indexOf(edited.track), 0);
        edited.blocks(40);
        edited.song.root->redo();
        ASSERT_EQ(edited.song.seq->tracks.indexOf(edited.track), 1);
        // On past the loop's end and back to its start.
        edited.blocks(110);

        ASSERT_EQ(edited.heard.size(), plain.heard.size());
        ASSERT_GT(plain.loudestHeard(90 * kBlock, 110 * kBlock), 0.1f);
        EXPECT_LT(edited.worstAgainst(plain, 0, plain.heard.size()), 1e-6f)
            << "what the track plays changed with the move";
        EXPECT_EQ(edited.sent, plain.sent);
        EXPECT_TRUE(edited.cursorsOnLiveNodes);
    }
}

// A frozen track's lanes taken out while the song plays and brought back
// by the undo: the file is silent while they are out and plays once again
// from where the song stands.
TEST(FrozenLaneEdits, AFrozenLaneBackFromRemovalPlaysItsFileOnce) {
    for (const FrozenLaneCase& c : kFrozenTrackCases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poison;
        FrozenTrackSong plain(c.type, c.frozenFile, true);
        plain.song.play();
        plain.blocks(210);

        FrozenTrackSong edited(c.type, c.frozenFile, true);
        edited.song.play();
        edited.blocks(20);
        edited.removeLanes();
        ASSERT_EQ(edited.song.lane(edited.track), nullptr);
        edited.blocks(40);
        edited.song.root->undo();
        ASSERT_NE(edited.song.lane(edited.track), nullptr);
        edited.blocks(150);

        ASSERT_EQ(edited.heard.size(), plain.heard.size());
        EXPECT_LT(edited.worstAgainst(plain, 0, 20 * kBlock), 1e-6f);
        EXPECT_LT(edited.loudestHeard(21 * kBlock, 60 * kBlock), 1e-6f) << "the file plays while its lane is out";
        EXPECT_LT(edited.worstAgainst(plain, 60 * kBlock, plain.heard.size()), 1e-6f)
            << "the file plays twice, or not at all, once its lane is back";
        EXPECT_TRUE(edited.cursorsOnLiveNodes);
    }
}

// The selected part of a frozen track muted and unmuted while the song
// plays: the file plays on once, the part's notes or clips stay unheard,
// and its automation stops while it is muted.
TEST(FrozenLaneEdits, APartMutedAndUnmutedOnAFrozenTrackLeavesTheFilePlaying) {
    for (const FrozenLaneCase& c : kFrozenTrackCases) {
        SCOPED_TRACE(c.what);
        PoisonedFrees poison;
        FrozenTrackSong plain(c.type, c.frozenFile, true);
        plain.song.play();
        plain.blocks(210);

        FrozenTrackSong edited(c.type, c.frozenFile, true);
        edited.song.play();
        edited.blocks(20);
        edited.part->flags |= kPartSelected;
        toggleSelectedPartsMute(edited.song.seq);
        ASSERT_TRUE(edited.part->flags & kPartMuted);
        const size_t muted = edited.sent.size();
        edited.blocks(40);
        const size_t unmuted = edited.sent.size();
        toggleSelectedPartsMute(edited.song.seq);
        ASSERT_FALSE(edited.part->flags & kPartMuted);
        edited.blocks(150);

        ASSERT_EQ(edited.heard.size(), plain.heard.size());
        EXPECT_LT(edited.worstAgainst(plain, 0, plain.heard.size()), 1e-6f)
            << "what the file plays changed with the mute";
        EXPECT_EQ(unmuted, muted) << "a muted part's automation is sent";
        EXPECT_TRUE(frozenAnyAbove(edited.sent, unmuted, edited.sent.size(), 0));
        EXPECT_TRUE(edited.cursorsOnLiveNodes);
    }
}
