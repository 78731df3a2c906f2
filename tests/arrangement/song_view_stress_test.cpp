// The song window's walks of the song while another thread applies undo
// steps (parts inserted, removed, moved between lanes and in time, lanes
// removed and given back, a redo tail dropped with what it held) and the
// song plays: the row table's rebuild, the grid snapshot, its painting, the
// hit tests and the edit state's clean-up run meanwhile; notes inserted by exchanging a
// part's events while its content is painted; and grid drags (press,
// moves, release) and step recording's follow-up between the other
// thread's steps, among them lines drawn
// in controller lanes, curves bent and event starts moved while the other
// thread exchanges, removes and gives back the same parts' events. Native
// build, under
// AddressSanitizer
// (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "../editing/step_applier.h"
#include "sequencer/model/bar_edits.h"
#include "arrangement/bar_lines.h"
#include "arrangement/grid_edit.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/header_meters.h"
#include "arrangement/track_rows.h"
#include "editing/event_insert.h"
#include "sequencer/edit/song_commands.h"
#include "editing/lane_line_ops.h"
#include "sequencer/model/controller_lane.h"
#include "engine/midi_message.h"
#include "sequencer/model/controller_kind.h"

using namespace edtest;

namespace {

// A press and four moves of up to reach pixels across (20 down), each
// message under the engine guard as the GUI thread alone sends them, with
// a look at the grid after every move; x and y end where the mouse is.
template <typename Look, typename Rng>
void lockedDrag(CProject* root, CGridEdit& edit, int32_t* x, int32_t* y, int32_t flags, int32_t reach, Look look,
                Rng& rng) {
    {
        CProjectLock lock(root);
        edit.mouseDown(*x, *y, flags);
    }
    for (int k = 0; k < 4; ++k) {
        *x += static_cast<int32_t>(rng() % static_cast<uint32_t>(2 * reach + 1)) - reach;
        *y += static_cast<int32_t>(rng() % 41) - 20;
        {
            CProjectLock lock(root);
            edit.mouseMove(*x, *y, flags & (kMouseLeft | kMouseRight), *x, *y);
        }
        look();
    }
}

// Stops the stepping thread, ends the drag under way, and checks both sides ran.
void endDragStress(CProject* root, CGridEdit& edit, std::atomic<bool>& stop, std::thread& editor, int drags,
                   int steps) {
    stop.store(true);
    editor.join();
    {
        CProjectLock lock(root);
        edit.cancel();
    }
    ::testing::Test::RecordProperty("drags", drags);
    // Each side aims at 100 within its time; two loaded processors under
    // Wine give the stepping thread fewer turns, and a stuck side none.
    EXPECT_GE(drags, 20);
    EXPECT_GE(steps, 20);
}

}  // namespace

TEST(SongViewStress, LayoutPaintingAndHitTestsWhileStepsApplyOnAnotherThread) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 8; ++i) tracks.push_back(song.addTrack(i % 4 == 3 ? kTrackFolder : kTrackInstrument));
    tracks[4]->folder = tracks[3];
    tracks[3]->flags |= kTrackRowsOpen;
    tracks[1]->flags |= kTrackRowsOpen;
    for (CTrack* t : tracks)
        if (t->trackType != kTrackFolder)
            for (int k = 0; k < 6; ++k) {
                CMidiPart* p = song.part<CMidiPart>(t, k * 1920, 960 + 240 * k);
                for (int n = 0; n < 8; ++n) song.note(p, n * 120, 40 + 5 * n, 100, 240);
            }
    song.seq->options[kOptPartContent] = 1;
    CProgram* program = song.seq->currentProgram();
    CProject* root = song.root;
    // Parts an in-track band may name while the other thread takes them.
    std::vector<CPart*> bandParts;
    for (CLane* l : listItems<CLane>(program->lanes))
        for (CPart* p : listItems<CPart>(l->parts)) bandParts.push_back(p);
    // What the view reads of the options is there before the threads start.
    root->readOption("part-outline", 0);
    program->loopOn = 1;
    program->loopStart = 0;
    program->loopEnd = 7680;
    root->play();
    CBlockThread blocks(root, song.seq, 64);

    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(11);
        while (!stop.load()) {
            const int op = static_cast<int>(rng() % 11);
            CLane* a = nullptr;
            CLane* b = nullptr;
            CPart* part = nullptr;
            bool few = false;
            {
                CProjectLock lock(root);
                few = program->lanes.count < 2;
            }
            if (few) {  // lanes were removed: give them back
                root->undo();
                steps.fetch_add(1);
                continue;
            }
            {
                CProjectLock lock(root);
                a = static_cast<CLane*>(program->lanes.getAt(static_cast<int>(rng() % program->lanes.count)));
                b = static_cast<CLane*>(program->lanes.getAt(static_cast<int>(rng() % program->lanes.count)));
                if (a->parts.count) part = static_cast<CPart*>(a->parts.getAt(static_cast<int>(rng() % a->parts.count)));
            }
            switch (op) {
            case 0: {  // a new part
                CUndoAction* step = root->beginUndoStep(CStr("Add"), song.seq, 0x80);
                CMidiPart* p = new CMidiPart;
                p->start = static_cast<int32_t>(rng() % 40000);
                p->length = 240 + static_cast<int32_t>(rng() % 4000);
                p->flags = rng() % 3 == 0 ? kPartSelected : 0;
                // Only where it may lie: the blocks play it.
                if (b->acceptsPart(p)) step->recordInsert(p, &b->parts, -1);
                else delete p;
                root->commitUndoStep(step, false);
                break;
            }
            case 1:
                if (part) {
                    CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
                    step->recordRemove(part, &a->parts);
                    root->commitUndoStep(step, false);
                }
                break;
            case 2:
                if (part && a != b && b->acceptsPart(part)) {
                    CUndoAction* step = root->beginUndoStep(CStr("Move"), song.seq, 0x80);
                    step->recordMove(part, &a->parts, &b->parts, 0);
                    root->commitUndoStep(step, false);
                }
                break;
            case 3:
                if (part) {
                    CUndoAction* step = root->beginUndoStep(CStr("Move"), song.seq, 0x80);
                    {
                        CProjectLock lock(root);
                        step->setIntValue(&part->start, static_cast<int32_t>(rng() % 40000));
                    }
                    root->commitUndoStep(step, false);
                }
                break;
            case 4: {  // a lane leaves the program (its rows still point at it)
                CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x10);
                step->recordRemove(a, &program->lanes);
                root->commitUndoStep(step, false);
                break;
            }
            case 5:
                root->undo();
                break;
            case 7:  // bars in or out of the whole song
                if (rng() % 2) insertBars(song.seq, program, static_cast<int32_t>(rng() % 20000), 1920);
                else removeBars(song.seq, program, static_cast<int32_t>(rng() % 20000), 1920);
                break;
            case 8: {  // a new track with its pins and lanes
                CUndoAction* step = root->beginUndoStep(CStr("Add Track"), song.seq, 0x30);
                song.seq->addTrack(rng() % 2 ? kTrackInstrument : kTrackAudio, program, step, 1);
                root->commitUndoStep(step, false);
                break;
            }
            case 6:
                if (part) {  // the part's events exchanged for a copy with one more note
                    CUndoAction* step = root->beginUndoStep(CStr("Add"), song.seq, 0x80);
                    insertEventAt(step, part, static_cast<int32_t>(rng() % 960),
                                  packMidi(0x90, static_cast<int>(rng() % 128), 100));
                    root->commitUndoStep(step, false);
                }
                break;
            default:
                root->redo();
                break;
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });

    std::mt19937 rng(5);
    CTrackRows rows;
    CGridSnapshot snap;
    RasterSink sink(320, 200);
    CGridColors colors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CEditState* edit = song.seq->editState;
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const auto limit = end + std::chrono::seconds(30);
    while ((std::chrono::steady_clock::now() < end || frames < 100 || steps.load() < 100) &&
           std::chrono::steady_clock::now() < limit) {
        if (frames % 5 == 0) rows.rebuild(song.seq);
        const float zoom = frames % 7 == 0 ? 65565.0f : (frames % 11 == 0 ? 0.001f : 8.0f + static_cast<float>(rng() % 200));
        edit->zoom = zoom;
        if (frames % 3 == 0) {
            edit->laneKind = kKindParts;
            edit->inTrack = 0;
            edit->reset(static_cast<int32_t>(rng() % 4), static_cast<int32_t>(rng() % 600), 10, kMouseLeft);
            edit->deltaTime = static_cast<int32_t>(rng() % 2000) - 1000;
            edit->deltaValue = static_cast<int32_t>(rng() % 5) - 2;
        } else if (frames % 3 == 1) {
            // A band or a line inside a track's part, which may be gone.
            edit->inTrack = 1;
            edit->editPart = bandParts[static_cast<size_t>(rng() % bandParts.size())];
            edit->laneOriginY = -static_cast<int32_t>(rng() % 400);
            edit->laneHeight = 40 + static_cast<int32_t>(rng() % 100);
            edit->partOriginX = static_cast<int32_t>(rng() % 600);
            edit->reset(rng() % 2 ? kEditRubberBand : kEditLine, static_cast<int32_t>(rng() % 600), 10, kMouseLeft);
            edit->currentPoint = makePoint(static_cast<int32_t>(rng() % 600), static_cast<int32_t>(rng() % 300));
        }
        // Many snapshots to one paint: the walk of the song is what races.
        for (int k = 0; k < 8; ++k)
            takeGridSnapshot(&snap, song.seq, rows, sink.width, sink.height, static_cast<int32_t>(rng() % 3000), 0);
        sink.clear();
        paintGridSnapshot(&sink, snap, colors, 0, 0, sink.width, sink.height);
        for (int k = 0; k < 20; ++k) {
            partAtPoint(snap, static_cast<int32_t>(rng() % 320), static_cast<int32_t>(rng() % 200));
            rows.laneAtY(static_cast<int32_t>(rng() % 600));
        }
        // The header's walks of the component graph.
        trackDestinations(root, tracks[static_cast<size_t>(rng() % tracks.size())]);
        edit->editTrack = tracks[static_cast<size_t>(rng() % tracks.size())];
        forgetGoneEditObjects(edit, song.seq, rows, {});
        ++frames;
    }
    stop.store(true);
    editor.join();
    blocks.stop();
    edit->reset(0, 0, 0, 0);
    edit->inTrack = 0;
    edit->editPart = nullptr;
    EXPECT_GT(blocks.blocks(), 0);
    RecordProperty("frames", frames);
    RecordProperty("steps", steps.load());
    EXPECT_GE(frames, 100);
    EXPECT_TRUE(rows.rows.size() > 0 || program->lanes.count < 2);
    EXPECT_GE(steps.load(), 100);
}

TEST(SongViewStress, GridDragsBetweenStepsOfAnotherThread) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 6; ++i) tracks.push_back(song.addTrack(i == 5 ? kTrackAudio : kTrackInstrument));
    for (CTrack* t : tracks)
        if (t->trackType == kTrackInstrument)
            for (int k = 0; k < 6; ++k) song.part<CMidiPart>(t, k * 1920, 960 + 240 * k);
    // An open track: presses inside it edit the part's notes.
    tracks[1]->flags |= kTrackRowsOpen;
    for (CPart* p : listItems<CPart>(song.seq->currentProgram()->laneOf(tracks[1])->parts))
        for (int k = 0; k < 8; ++k) song.note(p, k * 120, 60 + k, 100, 100, k % 2 == 0);
    CProgram* program = song.seq->currentProgram();
    program->loopOn = 0;
    CProject* root = song.root;
    root->readOption("part-outline", 0);
    song.seq->editState->zoom = 32.0f;
    // Both threads commit steps here, so each whole step (and each mouse
    // message) holds the engine guard: what the GUI thread alone does in
    // the program.
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(23);
        while (!stop.load()) {
            {
                CProjectLock lock(root);
                const int op = static_cast<int>(rng() % 5);
                CLane* a = program->lanes.count ? static_cast<CLane*>(program->lanes.getAt(static_cast<int>(rng() % program->lanes.count))) : nullptr;
                CPart* part = a && a->parts.count ? static_cast<CPart*>(a->parts.getAt(static_cast<int>(rng() % a->parts.count))) : nullptr;
                if (op == 0 && a && a->track->trackType == kTrackInstrument) {
                    CUndoAction* step = root->beginUndoStep(CStr("Add"), song.seq, 0x80);
                    CMidiPart* p = new CMidiPart;
                    p->start = static_cast<int32_t>(rng() % 20000);
                    p->length = 240 + static_cast<int32_t>(rng() % 4000);
                    step->recordInsert(p, &a->parts, -1);
                    root->commitUndoStep(step, false);
                } else if (op == 1 && part) {
                    CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
                    step->recordRemove(part, &a->parts);
                    root->commitUndoStep(step, false);
                } else if (op == 2) {
                    root->undo();
                } else if (op == 3) {
                    root->redo();
                } else if (part) {
                    part->flags ^= kPartSelected;
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::mt19937 rng(7);
    CTrackRows rows;
    CGridSnapshot snap;
    CGridEdit edit(song.seq, &rows, nullptr);
    int drags = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const auto limit = end + std::chrono::seconds(30);
    static const int32_t presses[] = {kMouseLeft, kMouseLeft | kMouseCtrl, kMouseLeft | kMouseCtrl | kMouseShift,
                                      kMouseLeft | kMouseAlt, kMouseRight, kMouseRight | kMouseAlt, kMouseLeft | kMouseShift};
    while ((std::chrono::steady_clock::now() < end || drags < 100 || steps.load() < 100) &&
           std::chrono::steady_clock::now() < limit) {
        {
            CProjectLock lock(root);
            rows.rebuild(song.seq);
        }
        const int32_t flags = presses[rng() % (sizeof presses / sizeof presses[0])];
        int32_t x = static_cast<int32_t>(rng() % 800), y = static_cast<int32_t>(rng() % 300);
        lockedDrag(root, edit, &x, &y, flags, 20, [&] { takeGridSnapshot(&snap, song.seq, rows, 320, 200, 0, 0); }, rng);
        {
            CProjectLock lock(root);
            edit.mouseUp(x, y, flags);
        }
        // Step recording's follow-up (it selects the notes under the step)
        // on a part that the other thread's steps may have taken out of the
        // song, or freed with a dropped redo tail, since it was chosen.
        if (drags % 2 == 0) {
            CProjectLock lock(root);
            CLane* l = program->lanes.count
                           ? static_cast<CLane*>(program->lanes.getAt(static_cast<int>(rng() % program->lanes.count)))
                           : nullptr;
            CPart* stepPart =
                l && l->parts.count ? static_cast<CPart*>(l->parts.getAt(static_cast<int>(rng() % l->parts.count))) : nullptr;
            song.seq->stepCursor.set(stepPart, 58 + static_cast<int32_t>(rng() % 12), static_cast<int32_t>(rng() % 1200));
        }
        {
            CProjectLock lock(root);
            CStepFollow follow;
            followStepRecording(song.seq, static_cast<int32_t>(rng() % 3000), 320, 32.0, &follow);
        }
        ++drags;
        // The lock is not fair: a pause lets the stepping thread in on a busy machine.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    endDragStress(root, edit, stop, editor, drags, steps.load());
    song.seq->stepCursor.clear();
}

TEST(SongViewStress, LaneLinesCurvesAndStartResizesBetweenStepsOfAnotherThread) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    song.addTrack(kTrackInstrument);
    // The track lists a CC7 lane and an automation lane under its notes.
    keys->flags |= kTrackRowsOpen;
    keys->noteViewHeight = 120;
    keys->laneStacking = 1;
    keys->laneOverlay = 0;
    for (int32_t kind : {kKindControlChange, kKindParam}) {
        CControllerLane* l = new CControllerLane;
        l->shown = 1;
        l->laneKind = kind;
        l->number = 7;
        l->height = 60;
        l->automationList = 4;
        keys->controllerLanes.add(l);
    }
    for (int k = 0; k < 4; ++k) {
        CMidiPart* p = song.part<CMidiPart>(keys, k * 3840, 3840);
        for (int n = 0; n < 16; ++n) {
            song.message(p, n * 240, packMidi(0xB0, 7, 64), n % 3 == 0);
            song.note(p, n * 240, 60 + n % 12, 100, 200, n % 2 == 0);
            song.point(p, 4, n * 240, static_cast<float>(n % 5) / 5.0f, n % 2 == 1);
        }
    }
    CProgram* program = song.seq->currentProgram();
    program->loopOn = 0;
    CProject* root = song.root;
    root->readOption("part-outline", 0);
    song.seq->editState->zoom = 32.0f;
    CLane* lane = program->laneOf(keys);
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        std::mt19937 rng(31);
        while (!stop.load()) {
            {
                CProjectLock lock(root);
                const int op = static_cast<int>(rng() % 6);
                CPart* part = lane->parts.count ? static_cast<CPart*>(lane->parts.getAt(static_cast<int>(rng() % lane->parts.count))) : nullptr;
                if (op == 0 && part) {  // the events exchanged for a copy with one more
                    CUndoAction* step = root->beginUndoStep(CStr("Add"), song.seq, 0x80);
                    insertEventAt(step, part, static_cast<int32_t>(rng() % 3840), packMidi(0xB0, 7, static_cast<int>(rng() % 128)));
                    root->commitUndoStep(step, false);
                } else if (op == 1 && part && lane->parts.count > 1) {
                    CUndoAction* step = root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
                    step->recordRemove(part, &lane->parts);
                    root->commitUndoStep(step, false);
                } else if (op == 2 || op == 3) {
                    root->undo();
                } else if (op == 4) {
                    root->redo();
                } else if (part) {
                    editCurve(song.seq, part, 4, 0.1f, false);
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::mt19937 rng(13);
    CTrackRows rows;
    CGridSnapshot snap;
    CGridEdit edit(song.seq, &rows, nullptr);
    int drags = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    const auto limit = end + std::chrono::seconds(30);
    // Ctrl: a line in the CC7 lane; plain presses draw, move points or
    // bend curves; in the notes a press may start an edge resize.
    static const int32_t presses[] = {kMouseLeft | kMouseCtrl, kMouseLeft, kMouseRight, kMouseLeft | kMouseShift};
    while ((std::chrono::steady_clock::now() < end || drags < 100 || steps.load() < 100) &&
           std::chrono::steady_clock::now() < limit) {
        int32_t top = 0;
        {
            CProjectLock lock(root);
            rows.rebuild(song.seq);
            if (const CTrackRowInfo* r = rows.trackRowOf(lane)) top = r->top;
        }
        const int32_t flags = presses[rng() % (sizeof presses / sizeof presses[0])];
        int32_t x = static_cast<int32_t>(rng() % 600), y = top + 21 + static_cast<int32_t>(rng() % 218);
        lockedDrag(root, edit, &x, &y, flags, 40, [&] { takeGridSnapshot(&snap, song.seq, rows, 320, 300, 0, 0); }, rng);
        {
            CProjectLock lock(root);
            edit.mouseUp(x, y, flags);
            // The functions themselves, on whatever part the lane holds now.
            if (lane->parts.count) {
                CPart* p = static_cast<CPart*>(lane->parts.getAt(static_cast<int>(rng() % lane->parts.count)));
                CEditState* s = song.seq->editState;
                s->partOriginX = 0;
                s->laneOriginY = -(top + 120);
                s->laneHeight = 60;
                drawLaneLine(song.seq, s, p, 0, top + 130, static_cast<int32_t>(rng() % 400), top + 170, kKindControlChange, 7);
                resizeEventStarts(song.seq, p, static_cast<int32_t>(rng() % 121) - 60);
            }
        }
        ++drags;
        // The lock is not fair: a pause lets the stepping thread in on a busy machine.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    endDragStress(root, edit, stop, editor, drags, steps.load());
}
