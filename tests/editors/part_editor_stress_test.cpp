// The part editor's walks of its part while another thread applies undo
// steps (notes moved, copied, deleted, split and inserted at the step
// cursor, controller lanes added, the part removed from its lane and given
// back) and the song plays: the lane and controller lane painting, the lane
// captions, the event list rows, the hit tests and the edit limits run
// meanwhile under the model lock as the window holds it (steps wait, blocks
// do not), painting into a record that is drawn after the lock is let go.
// Native build, under AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "../editing/editor_song.h"
#include "../editing/step_applier.h"
#include "../editing/raster_sink.h"
#include "arrangement/paint_record.h"
#include "editing/editor_delete.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editors/editor_commands.h"
#include "editors/event_list_rows.h"
#include "editors/lane_area_paint.h"
#include "editing/lane_captions.h"
#include "editors/editor_view_follow.h"
#include "editors/part_edit_actions.h"
#include "editors/step_insert.h"

using namespace edtest;

TEST(PartEditorStress, PaintingAndHitTestsWhileStepsApplyOnAnotherThread) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(keys, 0, 15360);
    for (int i = 0; i < 300; i++) song.note(part, i * 48, 40 + i % 40, 100, 120, i % 3 == 0);
    CLane* lane = song.lane(keys);
    CProject* root = song.root;
    CSequencer* seq = song.seq;
    CControllerLane* velocity = new CControllerLane;
    velocity->laneKind = kKindVelocity;
    keys->controllerLanes.add(velocity);

    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(5);
        CPartEditActions actions(seq, keys, 8);
        CEditState s;
        s.zoom = 64.0f;
        s.laneKind = kKindNotes;
        bool removed = false;
        while (!stop.load()) {
            const int op = static_cast<int>(rng() % 8);
            if (removed) {
                root->undo();
                removed = false;
            } else if (op == 0) {
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), seq, 0x80);
                {
                    CProjectLock lock(root);
                    step->recordRemove(part, &lane->parts);
                }
                root->commitUndoStep(step, false);
                removed = true;
            } else if (op == 1) {
                actions.moveOrEdit(&s, part, static_cast<int32_t>(rng() % 480) - 240, static_cast<int32_t>(rng() % 5) - 2,
                                   0, 0);
            } else if (op == 2) {
                actions.copy(&s, part, 960, 1, 0);
            } else if (op == 3) {
                deleteEditorSelection(seq, part, false);
            } else if (op == 5) {
                seq->stepCursor.set(part, static_cast<int32_t>(rng() % 128), static_cast<int32_t>(rng() % 15000));
                insertAtStepCursor(seq, part, keys, &s);
                seq->stepCursor.clear();
            } else if (op == 6) {
                CControllerLane* cc = new CControllerLane;
                cc->laneKind = kKindControlChange;
                cc->number = static_cast<int32_t>(rng() % 128);
                CUndoAction* step = root->beginUndoStep(CStr("Add lane"), seq, 0x10);
                step->recordInsert(cc, &keys->controllerLanes, -1);
                root->commitUndoStep(step, false);
            } else if (op == 4) {
                CUndoAction* step = root->beginUndoStep(CStr("Split"), seq, 0x1080);
                splitEventsAt(seq, part, static_cast<int32_t>(rng() % 15000), step);
                root->commitUndoStep(step, false);
            } else {
                root->undo();
            }
            steps.fetch_add(1);
        }
        if (removed) root->undo();
    });

    CProgram* program = seq->currentProgram();
    program->loopOn = 1;
    program->loopStart = 0;
    program->loopEnd = 15360;
    root->play();
    CBlockThread blocks(root, seq, 64);
    RasterSink sink(800, 400);
    CPaintRecord record;
    // The record keeps a pointer to it until the replay, as to a look's element.
    CLookElement selectedRow;
    std::mt19937 rng(9);
    CEditState view;
    view.zoom = 24.0f;
    view.scroll.y = 400;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int paints = 0;
    while (std::chrono::steady_clock::now() < end || steps.load() < 40 || paints < 40) {
        // What a paint does 25 times a second, not more: the steps get the guard between.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // As the window paints: the walk records under the model lock, the
        // drawing replays the record after letting go of it.
        record.start(800, 400);
        {
            CProjectReadLock lock(root);
            if (!seq->holdsPart(part)) continue;
            CLaneAreaView v;
            v.sequencer = seq;
            v.part = part;
            v.track = keys;
            v.edit = &view;
            v.width = 800;
            v.height = 400;
            paintLaneArea(&record, v, CLaneAreaColors{1, 2, 3, 4, 5, 6});
            CControllerLane* shown = static_cast<CControllerLane*>(keys->controllerLanes.getAt(
                static_cast<int>(rng() % static_cast<uint32_t>(keys->controllerLanes.count))));
            for (CControllerLane* l : listItems<CControllerLane>(keys->controllerLanes)) controllerLaneName(seq, l);
            paintControllerLaneArea(&record, v, shown, CLaneAreaColors{1, 2, 3, 4, 5, 6});
            stepCursorScrollX(seq->stepCursor.position(), 240, 24.0, 0, 800);
            paintEventRows(&record, part, keys, 0, 0, 300, static_cast<int32_t>(rng() % 2000), 0, 400,
                           CEventListColors{1, 2, &selectedRow});
            int32_t zone = 0;
            hitTestEvent(seq, keys, part, static_cast<int32_t>(rng() % 16000), static_cast<int32_t>(rng() % 1024), &zone,
                         24.0, 400, 8, nullptr);
            CEditState limits;
            limits.laneKind = kKindNotes;
            computeEditLimits(part, &limits, kEditMove, seq, nullptr);
            eventAtRow(part, static_cast<int32_t>(rng() % 400));
        }
        sink.clear();
        record.replay(&sink, 0, record.size(), 0, 0, 800, 400);
        ++paints;
    }
    stop.store(true);
    editor.join();
    blocks.stop();
    EXPECT_GE(steps.load(), 40);
    EXPECT_GE(paints, 40);
    EXPECT_GT(blocks.blocks(), 0);
}
