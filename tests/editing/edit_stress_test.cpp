// Editing while the song plays: one thread plays blocks that walk the
// parts' lists; this one edits them through the lane editing, the object
// bar's edits, quantize and splits, undoes and redoes, and between edits
// hit-tests, computes limits and summaries and paints the lanes. Run
// natively under AddressSanitizer and ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "editor_song.h"
#include "editing/audio_event_paint.h"
#include "editing/edit_copies.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editing/lane_event_ops.h"
#include "editing/lane_line_ops.h"
#include "editing/lane_rows_paint.h"
#include "editing/lane_values.h"
#include "editing/object_bar_edits.h"
#include "editing/selection_summary.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "raster_sink.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

// The release's move: by turns the lanes' own (only the changed events
// recorded) and one step on a copy of the part.
struct MoveActions : CLaneEditActions {
    explicit MoveActions(CSequencer* s) : seq(s) {}
    void moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length, int32_t velocity) override {
        // The counter is raised first, so the first release takes the copy path and the second the
        // lanes' own.
        if (++turn % 2 == 0) {
            moveOrEditLaneEvents(seq, s, part, s->laneKind, 0, move, key, length, velocity, s->controllerLane);
            return;
        }
        CUndoAction* step = seq->project->beginUndoStep(CStr("Move"), seq, 0x80);
        // The copy is edited before it is recorded, so the list that the block thread may be
        // walking is not changed event by event. The swap is recorded on the root part.
        CPart* copy = copyForStep(part);
        editEvents(copy, s->laneKind, true, move, key, velocity, length, 0, 0, 1);
        recordEventSwap(step, part->rootPart(), copy);
        seq->project->commitUndoStep(step, false);
    }
    CSequencer* seq;
    int turn = 0;
};

// What a view does 25 times a second: paint every part's content, hit-test
// and summarise.
void paintAndProbe(Song& song, CPart* part, CTrack* track, RasterSink& sink, std::mt19937& rng) {
    // Results are dropped on purpose: the calls matter for the reads they make while blocks play,
    // which the sanitizers watch.
    sink.clear();
    drawKeyRows(&sink, 0, 0, sink.width, sink.height, track, 8, 0);
    drawOctaveLines(&sink, 0, 0, sink.width, sink.height, track, 8, 0);
    // Events store the distance to the one before, so the position is a running sum that starts at
    // the part's offset.
    int64_t t = part->offset;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        // 64 pixels to a quarter note of 960 ticks: tick 480 lands at x = 32.
        const int x = static_cast<int>(t * 64 / 960);
        if (part->type == kPartMidi) {
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            // Key 127 is the top row and rows are 8 pixels high, so key 60 is drawn at y = 536.
            // The extra pixel in the width below keeps very short notes visible.
            const int y = (127 - midiData1(e->message)) * 8;
            sink.setColor((n->flags & kEventSelected) ? 1 : 2);
            sink.fillRect(x, y, x + static_cast<int>(e->length * 64 / 960) + 1, y + 8);
        } else if (part->type == kPartDrum) {
            const CDrumEvent* e = static_cast<CDrumEvent*>(n);
            sink.fillRect(x, e->row * 20, x + 4, e->row * 20 + 20);
        }
    }
    for (int i = 0; i < kAutomationLists; i += 21)
        for (CLaneEvent* e = part->firstLaneEvent(i); e; e = nextEvent(e)) sink.fillRect(0, 0, 1, 1);
    int32_t zone = 0;
    hitTestEvent(song.seq, track, part, static_cast<int32_t>(rng() % 8000), static_cast<int32_t>(rng() % 1024), &zone,
                 64.0, 100, 8, nullptr);
    // A state of its own, so that computing limits does not disturb the drag state used by the
    // editing loop.
    CEditState limits;
    limits.laneKind = part->type == kPartDrum ? kKindDrumSteps : kKindNotes;
    computeEditLimits(part, &limits, kEditMove, song.seq, nullptr);
    CSelectionSummary summary;
    CCollectedNotes notes;
    summarizeSelection(part, &summary, &notes);
    // The chord is looked up just when the summary would show one, from the notes collected a line
    // earlier.
    if (showsChord(summary, notes)) detectChordName(&notes);
}

}  // namespace

TEST(EditStress, EditingUndoAndPaintingWhileBlocksPlay) {
    CLook look;
    registerViewLookElements(&look);
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 4);
    CMidiPart* midi = song.part<CMidiPart>(keys, 0, 7680);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 7680);
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindParam;
    // The same list that the points below are put into, so edits in this lane meet existing
    // points.
    lane->automationList = 1;
    lane->outputKind = kLaneOutputController;
    lane->number = 74;
    keys->controllerLanes.add(lane);
    // Notes start 19 ticks apart and last 120, so up to seven overlap. The last starts at 7581,
    // inside the part.
    for (int i = 0; i < 400; i++) song.note(midi, i * 19, 40 + i % 40, 100, 120);
    // 64 steps of 120 ticks fill the part's 7680, going round the four pads.
    for (int i = 0; i < 64; i++) song.step(beat, i * 120, i % 4, 120);
    for (int i = 0; i < 32; i++) song.point(midi, 1, i * 240, (i % 8) / 8.0f);
    CProgram* program = song.seq->currentProgram();
    // The loop spans the whole part, so playback goes through the same lists again and again
    // instead of running past them.
    program->loopOn = 1;
    program->loopStart = 0;
    program->loopEnd = 7680;
    song.root->play();

    // The fixed seed repeats the order of random choices from run to run; how the edits fall
    // between the blocks still differs.
    std::mt19937 rng(7);
    RasterSink sink(600, 1024);
    MoveActions actions(song.seq);
    // One state serves the lane edits of all turns, so each case that uses it sets laneKind and
    // controllerLane first; leftovers from another case would send the edit to the wrong lane.
    CEditState s;
    s.zoom = 64.0f;
    CBlockThread blocks(song.root, song.seq, 64);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int edits = 0;
    // Runs for at least 1.5 seconds and at least 40 edits, so a slow run under a sanitizer goes on
    // past the time until it has enough.
    while (std::chrono::steady_clock::now() < end || edits < 40) {
        const int op = static_cast<int>(rng() % 10);
        const int32_t x = static_cast<int32_t>(rng() % 500), y = static_cast<int32_t>(rng() % 1000);
        switch (op) {
        case 0: {  // a note inserted, dragged and released
            s.laneKind = kKindNotes;
            s.controllerLane = nullptr;
            beginLaneEdit(x, y, kMouseLeft | kMouseDouble, &s, midi, song.seq, 8, keys);
            // The test plays the view's part: press, new pointer position, drag, release. Here 16
            // pixels up are two key rows.
            s.currentPoint = makePoint(x + 30, y - 16);
            updateLaneEdit(&s, x + 30, y - 16, kMouseLeft, song.seq, 8, midi);
            endLaneEdit(&s, x + 30, y - 16, kMouseLeft, song.seq, midi, &actions);
            break;
        }
        case 1: {
            CUndoAction* step = song.root->beginUndoStep(CStr("Quantize"), song.seq, 0x80);
            // The cast gives both branches of the choice the common type CPart*, which the
            // compiler could not find between the two part classes.
            quantizeEvents(step, rng() % 2 ? static_cast<CPart*>(midi) : beat, 120, true);
            song.root->commitUndoStep(step, false);
            break;
        }
        case 2: {
            CUndoAction* step = song.root->beginUndoStep(CStr("Split"), song.seq, 0x1080);
            splitEventsAt(song.seq, rng() % 2 ? static_cast<CPart*>(midi) : beat, static_cast<int32_t>(rng() % 7680), step);
            song.root->commitUndoStep(step, false);
            break;
        }
        case 3:
            // The three setters work on selected notes, so what they change depends on the
            // selection left by earlier turns. Lengths run from 60 to 459, and velocities from 1
            // to 127, leaving out 0, which MIDI reads as a note off.
            setSelectedLength(song.seq, midi, 60 + static_cast<int32_t>(rng() % 400), false);
            setSelectedVelocity(song.seq, midi, 1 + static_cast<int32_t>(rng() % 127));
            setSelectedChord(song.seq, midi, CStr("Am"));
            {
                // A velocity line and a start resize: changed events only.
                CEditState line;
                // Uses a separate state, so the line does not alter s.
                line.zoom = 64.0f;
                line.laneHeight = 100;
                drawLaneLine(song.seq, &line, midi, x, y % 100, x + 200, (y / 3) % 100, kKindVelocity, 0);
                // Moves the starts by -100 to 99 ticks, so both directions occur.
                resizeEventStarts(song.seq, midi, static_cast<int32_t>(rng() % 200) - 100);
            }
            break;
        case 4:
            // Nothing checks that there is a step to undo, so an early turn may call this on an
            // empty list; the same goes for redo.
            undoStep(song.root);
            break;
        case 5:
            redoStep(song.root);
            break;
        case 6: {  // a rubber band's selection, made by hand
            // Sets the flags directly, without an undo step. A new random number is drawn for each
            // event, so about one in seven ends up selected, with no fixed pattern.
            deselectAllEvents(midi);
            int i = 0;
            for (CEventNode* n = midi->firstEvent(); n; n = n->next)
                if (++i % 7 == static_cast<int>(rng() % 7)) n->flags |= kEventSelected;
            break;
        }
        case 7: {  // drum steps: insert, move by drag, split with Alt
            s.laneKind = kKindDrumSteps;
            s.controllerLane = nullptr;
            // Rows are 20 pixels high, so y % 80 stays on the four pads. The second press uses the
            // right button, 3 pixels further on.
            beginLaneEdit(x, y % 80, kMouseLeft | kMouseAlt, &s, beat, song.seq, 20, drums);
            endLaneEdit(&s, x, y % 80, kMouseLeft, song.seq, beat, &actions);
            beginLaneEdit(x + 3, y % 80, kMouseRight | kMouseAlt, &s, beat, song.seq, 20, drums);
            endLaneEdit(&s, x + 3, y % 80, kMouseRight, song.seq, beat, &actions);
            break;
        }
        case 8: {  // automation points inserted and moved
            s.laneKind = kKindParam;
            s.controllerLane = lane;
            s.laneHeight = 100;
            // The lane is 100 pixels high, and y % 100 keeps the pointer inside it.
            beginLaneEdit(x, y % 100, kMouseLeft | kMouseAlt, &s, midi, song.seq, 8, keys);
            s.currentPoint = makePoint(x + 20, y % 100);
            updateLaneEdit(&s, x + 20, y % 100, kMouseLeft, song.seq, 8, midi);
            endLaneEdit(&s, x + 20, y % 100, kMouseLeft, song.seq, midi, &actions);
            break;
        }
        default: {  // a resize by the end edge of whatever is under the pointer
            s.laneKind = kKindNotes;
            s.controllerLane = nullptr;
            // A plain press, without Alt or a double click: what it starts depends on what the
            // earlier edits left at this point.
            beginLaneEdit(x, y, kMouseLeft, &s, midi, song.seq, 8, keys);
            s.currentPoint = makePoint(x + 40, y);
            updateLaneEdit(&s, x + 40, y, kMouseLeft, song.seq, 8, midi);
            endLaneEdit(&s, x + 40, y, kMouseLeft, song.seq, midi, &actions);
            break;
        }
        }
        ++edits;
        paintAndProbe(song, midi, keys, sink, rng);
        paintAndProbe(song, beat, drums, sink, rng);
    }
    // Stops the block thread before its count is read and before the song is stopped, so neither
    // happens while a block is being played.
    blocks.stop();
    RecordProperty("edits", edits);
    RecordProperty("blocks", blocks.blocks());
    // Without a played block the edits would have met no reader and the test would show nothing.
    EXPECT_GT(blocks.blocks(), 0);
    EXPECT_GE(edits, 40);
    song.root->stop();
}

// The object bar's Coarse and Fine while clips play, which read them every
// block, and steps that exchange the clips (undone, and their redo dropped
// by the next step, freeing the clips a voice may have played).
TEST(EditStress, ClipPitchAndClipExchangesWhileClipsPlay) {
    Song song;
    CTrack* track = song.addTrack(kTrackAudio);
    CAudioPart* part = song.part<CAudioPart>(track, 0, 7680);
    // Half a second each, one every quarter note: always a few sounding.
    for (int i = 0; i < 8; i++) song.clip(part, i * 960, memoryWave(22050, 44100), 0, 22049);
    CProgram* program = song.seq->currentProgram();
    program->loopOn = 1;
    program->loopStart = 0;
    program->loopEnd = 7680;
    song.root->play();

    std::mt19937 rng(11);
    CBlockThread blocks(song.root, song.seq, 64);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    int edits = 0;
    while (std::chrono::steady_clock::now() < end || edits < 40) {
        switch (rng() % 4) {
        case 0:
            // Coarse values run from -12 to 12 and the fine ones below from -100 to 100, both ends
            // included.
            setPartsAudioCoarse(song.seq, {part}, static_cast<int32_t>(rng() % 25) - 12);
            break;
        case 1:
            setPartsAudioFine(song.seq, {part}, static_cast<int32_t>(rng() % 201) - 100);
            break;
        case 2: {
            CUndoAction* step = song.root->beginUndoStep(CStr("Move"), song.seq, 0x80);
            // The copy is recorded unedited: the music stays the same, but the clip objects are
            // exchanged under the playing voices.
            recordEventSwap(step, part, copyForStep(part));
            song.root->commitUndoStep(step, false);
            break;
        }
        default:
            // This loop has no redo, so an undone exchange stays on the redo side until a later
            // step drops it.
            undoStep(song.root);
            break;
        }
        ++edits;
        // Offers the processor to the block thread between edits, since this loop has no painting
        // to slow it down.
        std::this_thread::yield();
    }
    blocks.stop();
    EXPECT_GT(blocks.blocks(), 0);
    song.root->stop();
}
