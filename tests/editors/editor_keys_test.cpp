// The part editor's key table, step cursor, view follow, toolbar layout,
// keyboard column hit tests and Insert at the step cursor, without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "../editing/editor_song.h"
#include "editors/editor_command_table.h"
#include "editors/editor_keys.h"
#include "editors/editor_view_follow.h"
#include "editors/keyboard_column_input.h"
#include "editors/part_editor_view.h"
#include "editors/step_insert.h"
#include "framework/gui/key_codes.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"

using namespace edtest;

// A command's index is its place in the table, so a command that is added or moved has to be added
// or moved in this list too.
TEST(EditorCommandTable, NamesInTableOrderAndUnknownNames) {
    const char* order[] = {"loop", "leftlocator", "rightlocator", "delete", "selectAll", "selectInvert", "quantize",
                           "zoomin", "zoomout", "snap", "snapPrior", "snapNext", "autoscroll", "objectbar", "octdown",
                           "octup", "cut", "copy", "paste", "playselection", "steprec", "preview", "trackzoomin",
                           "trackzoomout", "splitatcursor"};
    // A fatal check, because the loop below runs to kEditorCommandCount and would read past the
    // end of a shorter list.
    ASSERT_EQ(sizeof order / sizeof order[0], static_cast<size_t>(kEditorCommandCount));
    for (int32_t i = 0; i < kEditorCommandCount; ++i) {
        EXPECT_EQ(editorCommandIndex(order[i]), i) << order[i];
        EXPECT_STREQ(editorCommandName(i), order[i]);
    }
    // Whatever is not an exact name gives -1, and a null pointer is accepted like an unknown name.
    EXPECT_EQ(editorCommandIndex("mute"), -1);
    EXPECT_EQ(editorCommandIndex("Delete"), -1);  // names compare exactly
    EXPECT_EQ(editorCommandIndex(""), -1);
    EXPECT_EQ(editorCommandIndex(nullptr), -1);
}

TEST(EditorToolbar, GroupsButtonsAndGridList) {
    // Each group starts 8 pixels after the end of the one before: 2 + 40 + 8 = 50 and 50 + 120 + 8
    // = 178. Changing one width therefore moves the groups to its right.
    const int32_t xs[] = {2, 50, 178}, ws[] = {40, 120, 58};
    for (int32_t g = 0; g < kToolbarGroupCount; ++g) {
        EXPECT_EQ(toolbarGroup(g).x, xs[g]);
        EXPECT_EQ(toolbarGroup(g).width, ws[g]);
        if (g > 0) {
            EXPECT_EQ(toolbarGroup(g).x, toolbarGroup(g - 1).x + toolbarGroup(g - 1).width + 8);
        }
    }
    const CToolbarGroupPlace& snap = toolbarGroup(1);
    ASSERT_EQ(snap.buttonCount, 4);
    // Button positions count from the group's own left edge, not the toolbar's: the first button
    // is at 2 although the group starts at 50. They follow at 18 pixels each.
    const int32_t ids[] = {20, 21, 22, 23}, bx[] = {2, 20, 38, 56};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(snap.buttons[i].id, ids[i]);
        EXPECT_EQ(snap.buttons[i].x, bx[i]);
    }
    EXPECT_STREQ(snap.buttons[0].command, "snap");
    EXPECT_EQ(toolbarGroup(0).buttons[0].id, 32);
    EXPECT_EQ(toolbarGroup(0).buttons[1].x, 20);
    EXPECT_STREQ(toolbarGroup(2).buttons[2].hint, "Zoom In");
    EXPECT_EQ(toolbarGroup(2).buttons[1].x, 20);
    const char* grid[] = {"128", "64", "32", "16", "8", "4", "Bar"};
    for (int i = 0; i < kGridEntryCount; ++i) EXPECT_STREQ(gridEntryText(i), grid[i]);
    // One past the last entry gives an empty text, not a null pointer.
    EXPECT_STREQ(gridEntryText(7), "");
}

// Switching one flag on clears the other, while switching it off touches nothing else. Both may be
// off, but the toggles do not lead to both being on.
TEST(EditorToolbar, TripletAndDottedExclusive) {
    uint8_t triplet = 0, dotted = 1;
    toggleTriplet(&triplet, &dotted);
    EXPECT_EQ(triplet, 1);
    EXPECT_EQ(dotted, 0);
    toggleDotted(&triplet, &dotted);
    EXPECT_EQ(triplet, 0);
    EXPECT_EQ(dotted, 1);
    toggleDotted(&triplet, &dotted);  // off leaves triplet off
    EXPECT_EQ(dotted, 0);
    EXPECT_EQ(triplet, 0);
    triplet = 1;
    dotted = 0;
    toggleTriplet(&triplet, &dotted);  // off leaves dotted as it is
    EXPECT_EQ(triplet, 0);
    EXPECT_EQ(dotted, 0);
}

TEST(EditorKeys, TableRows) {
    // The states are copied from one another, so what is set here carries over. "unfocused" keeps
    // step recording on, which is why Home and Insert still work in it; "moving" has no step
    // recording.
    CEditorKeyState on;
    on.focus = true;
    on.hasPart = true;
    on.trackFound = true;
    CEditorKeyState step = on;
    step.stepRecording = true;
    CEditorKeyState drumStep = step;
    drumStep.drum = true;
    CEditorKeyState unfocused = step;
    unfocused.focus = false;
    CEditorKeyState moving = on;
    moving.noteMoveRunning = true;
    moving.editRunning = true;
    // What amount means depends on the action: a direction for moves and resizing, semitones for
    // transposing, velocity steps, or rows. For selecting the previous event, 1 means that the
    // others stay selected. Shift makes the velocity step finer, 8 to 1, but the transpose step
    // coarser, 1 to 12. Up in a drum part gives -1 because rows are counted from the top.
    // kKeyHandledNothing differs from kKeyNotHandled: the key is taken although nothing happens.
    struct Case {
        const char* what;
        int32_t key, mods;
        CEditorKeyState state;
        int32_t action, amount;
    } cases[] = {
        {"modifier alone during a move", 0, modAlt, moving, kKeyReevaluateMove, 0},
        {"modifier alone otherwise", 0, modAlt, on, kKeyNotHandled, 0},
        {"Home steps to the start", keyHome, 0, unfocused, kKeyStepHome, 0},
        {"Home without step recording", keyHome, 0, on, kKeyNotHandled, 0},
        {"End", keyEnd, modCtrl, step, kKeyStepEnd, 0},
        {"Alt+Shift+Left resizes starts", keyLeft, modAlt | modShift, on, kKeyResizeStarts, -1},
        {"Alt+Right resizes ends", keyRight, modAlt, on, kKeyResizeEnds, 1},
        {"Alt+Up velocity +8", keyUp, modAlt, on, kKeyVelocity, 8},
        {"Alt+Shift+Up velocity +1", keyUp, modAlt | modShift, on, kKeyVelocity, 1},
        {"Alt+Down velocity -8", keyDown, modAlt, on, kKeyVelocity, -8},
        {"Ctrl+Left moves", keyLeft, modCtrl, step, kKeyMoveTime, -1},
        {"Ctrl+Shift+Up an octave", keyUp, modCtrl | modShift, on, kKeyTranspose, 12},
        {"Ctrl+Down a key", keyDown, modCtrl, on, kKeyTranspose, -1},
        {"Left steps the cursor", keyLeft, 0, step, kKeyStepLeft, 0},
        {"Right selects the next", keyRight, 0, on, kKeySelectNext, 0},
        {"Shift+Left keeps the others", keyLeft, modShift, on, kKeySelectPrevious, 1},
        {"Up changes the step note", keyUp, 0, step, kKeyStepNote, 1},
        {"Shift+Down an octave", keyDown, modShift, step, kKeyStepNote, -12},
        {"Up in a drum part is the row above", keyUp, 0, drumStep, kKeyStepNote, -1},
        {"Up without step recording", keyUp, 0, on, kKeyHandledNothing, 0},
        {"Left without focus", keyLeft, 0, unfocused, kKeyNotHandled, 0},
        {"Insert", keyInsert, 0, unfocused, kKeyInsert, 0},
        {"Insert without step recording", keyInsert, 0, on, kKeyNotHandled, 0},
        {"Backspace deletes", keyBackspace, 0, unfocused, kKeyDelete, 0},
        {"Escape cancels a running edit", keyEscape, 0, moving, kKeyCancelEdit, 0},
        {"Escape with nothing running", keyEscape, 0, on, kKeyNotHandled, 0},
        {"comma pages back", ',', 0, on, kKeyPageStart, 0},
        {"period pages on", '.', 0, on, kKeyPageEnd, 0},
        {"period without focus", '.', 0, unfocused, kKeyNotHandled, 0},
        {"a letter", 'q', 0, on, kKeyNotHandled, 0},
    };
    for (const Case& c : cases) {
        const CEditorKey k = editorKeyAction(c.key, c.mods, c.state);
        EXPECT_EQ(k.action, c.action) << c.what;
        EXPECT_EQ(k.amount, c.amount) << c.what;
    }
}

TEST(EditorKeys, StepCursorStaysInsideThePart) {
    // A 4-bar part with grid 240: cells 0..3600.
    EXPECT_EQ(steppedCursorPosition(0, -1, 240, 3840, 0), 0);
    // The last cell starts one grid step before the part's end, 3840 - 240 = 3600, and a step
    // beyond it stays there.
    EXPECT_EQ(steppedCursorPosition(3600, 1, 240, 3840, 0), 3600);
    EXPECT_EQ(steppedCursorPosition(240, -1, 240, 3840, 0), 0);
    EXPECT_EQ(steppedCursorPosition(0, 1, 240, 3840, 0), 240);
    // With an event offset the cursor runs from -offset.
    EXPECT_EQ(steppedCursorPosition(-960, -1, 240, 3840, 960), -960);
    // The offset shifts both ends: the range runs from -960 to 3840 - 960 - 240 = 2640.
    EXPECT_EQ(steppedCursorPosition(2640, 1, 240, 3840, 960), 2640);
}

TEST(EditorViewFollow, NoteHeightKeepsTheMiddleRow) {
    // Heights below 2, zero and negative ones included, become 2, so code that divides by the
    // height gets no zero.
    EXPECT_EQ(boundedNoteHeight(1), 2);
    EXPECT_EQ(boundedNoteHeight(0), 2);
    EXPECT_EQ(boundedNoteHeight(-40), 2);
    // No cap a user meets: tall rows stay as asked.
    EXPECT_EQ(boundedNoteHeight(100), 100);
    EXPECT_EQ(boundedNoteHeight(300), 300);
    EXPECT_EQ(boundedNoteHeight(INT32_MAX), kMaxNoteHeight);
    EXPECT_LT(int64_t{128} * kMaxNoteHeight, int64_t{1} << 24);  // rows far inside a coordinate
    // Lane 400 high at scroll 300, height 8: row (300 + 200) / 8 = 62 mid.
    const int32_t s = scrollKeepingMiddleRow(300, 400, 8, 2);
    // 62 * 2 - 200 is -76. The result is not held at zero, so a caller that needs a valid scroll
    // position has to bound it.
    EXPECT_EQ(s, 62 * 2 - 200);
    EXPECT_EQ((s + 200) / 2, 62);
    EXPECT_EQ(scrollKeepingMiddleRow(300, 400, 8, 16), 62 * 16 - 200);
    // Rows run downwards from key 127, so key 64 is row 127 - 64 = 63. Its top edge at 504 less
    // half the lane gives 304.
    EXPECT_EQ(scrollCentringKey(64, 8, 400), 8 * 63 - 200);
}

TEST(EditorViewFollow, AutoscrollTarget) {
    // Zoom 96: a beat is 96 pixels. View at 960 px, 400 wide.
    EXPECT_EQ(autoscrollTarget(9000.0, 96.0, 960, 400), 864);  // left: beat 8640 at the left edge
    EXPECT_EQ(autoscrollTarget(9599.6, 96.0, 960, 400), 960);  // rounds to 9600, inside
    // Tick 14400 is pixel 1440, past the right edge at 960 + 400 = 1360. The new scroll of 1340
    // puts it 100 pixels into the view, a quarter of 400.
    EXPECT_EQ(autoscrollTarget(14400.0, 96.0, 960, 400), 1440 - 400 + 300);  // quarter from the left
    EXPECT_EQ(autoscrollTarget(12000.0, 96.0, 960, 400), 960);
    // A position that is not a number, or a zoom of zero, cannot be turned into a pixel; the view
    // stays where it is.
    EXPECT_EQ(autoscrollTarget(std::nan(""), 96.0, 960, 400), 960);
    EXPECT_EQ(autoscrollTarget(1000.0, 0.0, 960, 400), 960);
}

TEST(EditorViewFollow, StepCursorInView) {
    // Note 60 is row 67: 536..544 at height 8.
    EXPECT_EQ(stepCursorScrollY(60, 8, 400, 300), 400);
    // A row outside the view, above or below, is brought back with its lower edge in the middle:
    // 544 - 300 / 2 = 394. The call before shows 400 to 700, which holds the row already, so
    // nothing scrolls.
    EXPECT_EQ(stepCursorScrollY(60, 8, 600, 300), 544 - 150);
    EXPECT_EQ(stepCursorScrollY(60, 8, 200, 300), 544 - 150);
    EXPECT_EQ(stepCursorScrollX(960, 240, 96.0, 0, 400), 0);
    EXPECT_EQ(stepCursorScrollX(9600, 240, 96.0, 0, 400), 960 - 200);
    // Centring would give 0 - 200, and the result is held at zero.
    EXPECT_EQ(stepCursorScrollX(0, 240, 96.0, 100, 400), 0);  // never before the start
}

// A drum part's step note is a pad row: the rows are 20 pixels, 64 when
// expanded, and the view follows them, not note rows.
TEST(EditorViewFollow, DrumStepCursorFollowsPadRows) {
    Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 12);
    CSound* third = drumPadAt(drums, 2);
    // The flag is added to the pad's present flags, since setPadFlags takes the whole set.
    setPadFlags(third, padFlags(third) | kPadRowExpanded);
    // Rows: 0..39, 40..103 (expanded), 104..123, ... pad 11 at 264..283.
    EXPECT_EQ(drumStepScrollY(drums, 2, 0, 120), 0);           // in view
    // The third row ends at 104, below the 80 visible pixels. Its lower edge goes to the middle of
    // the lane: 104 - 80 / 2 = 64.
    EXPECT_EQ(drumStepScrollY(drums, 2, 0, 80), 104 - 40);      // ends below: centred
    EXPECT_EQ(drumStepScrollY(drums, 11, 0, 120), 284 - 60);    // below the lane
    // This gives -40: like the note row version, the result may lie above the first row.
    EXPECT_EQ(drumStepScrollY(drums, 0, 150, 120), 20 - 60);    // above it
    // Row 40 becomes pad 11, which ends at 11 * 20 + 64 = 284; the extra 44 pixels come from the
    // expanded row. A negative row becomes pad 0.
    EXPECT_EQ(drumStepScrollY(drums, 40, 0, 120), 284 - 60);    // past the kit: the last pad
    EXPECT_EQ(drumStepScrollY(drums, -3, 150, 120), 20 - 60);
    CTrack* empty = song.addTrack(kTrackDrum);
    // Without pads, or without a track, there is no row to follow and the present scroll of 77
    // comes back.
    EXPECT_EQ(drumStepScrollY(empty, 3, 77, 120), 77);
    EXPECT_EQ(drumStepScrollY(nullptr, 3, 77, 120), 77);
}

// Which drags follow the pointer out of the lanes: the lane area's and the
// controller lane's edits (a move with Alt changes lengths in place), the
// ruler's locator drag; only the lane area scrolls vertically.
TEST(EditorViewFollow, DragAutoScrollByHolderAndKind) {
    struct Case {
        int32_t holder, kind, flags, x, y;
        int32_t direction, dy;
    } cases[] = {
        {kDragHolderLanes, kEditMove, 0, 850, 50, 1, 0},
        {kDragHolderLanes, kEditMove, kMouseAlt, 850, 50, 0, 0},
        {kDragHolderLanes, kEditRubberBand, 0, -3, -1, -1, -8},
        {kDragHolderLanes, kEditCopy, 0, 100, 300, 0, 8},
        {kDragHolderLanes, kEditResizeStart, 0, 799, 299, 0, 0},
        {kDragHolderLanes, kEditResizeEnd, 0, 800, 0, 1, 0},
        {kDragHolderLanes, kEditScroll, 0, 900, 900, 0, 0},
        {kDragHolderLanes, kEditLocators, 0, 900, 50, 0, 0},
        {kDragHolderControllers, kEditDraw, 0, 900, -40, 1, 0},
        {kDragHolderControllers, kEditLine, 0, -1, 500, -1, 0},
        {kDragHolderControllers, kEditMenu, 0, -1, 50, 0, 0},
        {kDragHolderRuler, kEditLocators, 0, 900, 5, 1, 0},
        {kDragHolderRuler, kEditRubberBand, 0, 900, 5, 0, 0},
        {kDragHolderNone, kEditMove, 0, 900, 5, 0, 0},
    };
    for (const Case& c : cases) {
        // The lane is 800 by 300. Pixel 799 is still inside and 800 is outside, and likewise 299
        // and 300 downwards; on the other sides -1 is the first pixel outside. The vertical step
        // is 8 pixels however far out the pointer is.
        const CDragScroll s = dragAutoScroll(c.holder, c.kind, c.flags, c.x, c.y, 800, 300);
        EXPECT_EQ(s.direction, c.direction) << c.holder << " " << c.kind << " " << c.x;
        EXPECT_EQ(s.dy, c.dy) << c.holder << " " << c.kind << " " << c.y;
    }
}

TEST(KeyboardColumn, PianoKeysAndDrumRowZones) {
    EXPECT_EQ(pianoKeyAt(-5, 8), 127);
    EXPECT_EQ(pianoKeyAt(0, 8), 127);
    EXPECT_EQ(pianoKeyAt(8, 8), 126);
    // Positions above the first row or below the last give the nearest key, so a drag that leaves
    // the column still has one.
    EXPECT_EQ(pianoKeyAt(128 * 8 + 30, 8), 0);
    // A height of 0 counts as 1 and does not divide by zero: 127 - 100 = 27.
    EXPECT_EQ(pianoKeyAt(100, 0), 27);

    Song song;
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CSound* second = drumPadAt(drums, 1);
    setPadFlags(second, padFlags(second) | kPadRowExpanded);
    // Rows: 0..19, 20..83 (expanded), 84..103.
    EXPECT_EQ(drumRowAt(drums, 5).pad, drumPadAt(drums, 0));
    EXPECT_EQ(drumRowAt(drums, 50).pad, second);
    // The offset is measured from the row's own top: 50 - 20 = 30.
    EXPECT_EQ(drumRowAt(drums, 50).offset, 30);
    // The rows take 20 + 64 + 20 = 104 pixels, so 104 is the first position below them.
    EXPECT_EQ(drumRowAt(drums, 104).pad, nullptr);
    EXPECT_EQ(drumRowAt(nullptr, 5).pad, nullptr);
    CTrack* empty = song.addTrack(kTrackDrum);  // a kit without pads
    EXPECT_EQ(drumRowAt(empty, 5).pad, nullptr);
    EXPECT_EQ(drumRowPress(drumRowAt(empty, 5), 30), kDrumRowNone);
    // The zones act at different moments: a name sounds on press, the corner and the parameter
    // area act on release. kDrumRowNothing means a row that does nothing at that moment,
    // kDrumRowNone that there is no row. The corner ends after the first 20 pixels, so x 10
    // further down in an expanded row sounds the pad.
    struct Case {
        int32_t y, x;
        int32_t press, release;
    } cases[] = {
        {5, 10, kDrumRowNothing, kDrumRowToggle},       // corner of a collapsed row
        {5, 30, kDrumRowAudition, kDrumRowNothing},     // its name
        {25, 10, kDrumRowNothing, kDrumRowToggle},      // corner of the expanded row
        {20 + 20, 10, kDrumRowAudition, kDrumRowNothing},  // 20 into the expanded row
        {20 + 43, 30, kDrumRowAudition, kDrumRowNothing},
        {20 + 44, 30, kDrumRowNothing, kDrumRowParamMenu},  // from 44 px the menu
        {120, 30, kDrumRowNone, kDrumRowNone},
    };
    for (const Case& c : cases) {
        const CDrumRowTarget t = drumRowAt(drums, c.y);
        EXPECT_EQ(drumRowPress(t, c.x), c.press) << c.y << "," << c.x;
        EXPECT_EQ(drumRowRelease(t, c.x, true), c.release) << c.y << "," << c.x;
    }
    // The same spot as the first case, where the left button toggles the row.
    EXPECT_EQ(drumRowRelease(drumRowAt(drums, 5), 10, false), kDrumRowNothing);  // right button
    EXPECT_STREQ(drumStepParamName(2), "Cutoff");
    EXPECT_STREQ(drumStepParamName(7), "Volume");
    // An index below the table gives the same name as entry 7.
    EXPECT_STREQ(drumStepParamName(-1), "Volume");
}

TEST(StepInsert, NoteOfTheGridStepAndDrumStepClamped) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* midi = song.part<CMidiPart>(keys, 0, 3840);
    song.note(midi, 0, 60, 90, 240, true);
    // Separate from the edit state inside the sequencer; the insert takes its grid and velocity
    // from the one it is passed.
    CEditState s;
    s.grid->setIndex(3);
    s.grid->snapOn = 0;
    s.velocity = 55;
    // With this option off the new note gets velocity 100, and the 55 set above is ignored until
    // the option is turned on further down.
    song.seq->options[kOptNoteSettings] = 0;
    song.seq->stepCursor.set(midi, 64, 480);
    const int32_t steps = song.root->undoList.count;
    ASSERT_TRUE(insertAtStepCursor(song.seq, midi, keys, &s));
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{0, 480}));
    CMidiEvent* added = static_cast<CMidiEvent*>(midi->firstEvent()->next);
    EXPECT_EQ(midiData1(added->message), 64);
    EXPECT_EQ(midiData2(added->message), 100);  // remembered settings off
    // The note is one grid step long even though snap is off. A drum step differs: with snap off
    // it gets length 1.
    EXPECT_EQ(added->length, s.grid->stepTicks());
    EXPECT_TRUE(added->flags & kEventSelected);
    // The insert moves the selection to the new note; the note that was selected before loses it.
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_EQ(song.seq->stepCursor.position(), 480);  // the cursor stays
    song.seq->options[kOptNoteSettings] = 1;
    song.seq->stepCursor.set(midi, 64, 960);
    ASSERT_TRUE(insertAtStepCursor(song.seq, midi, keys, &s));
    // The third note in time order, at tick 960, is the one inserted with the option on.
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(midi->firstEvent()->next->next)->message), 55);

    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    song.seq->stepCursor.set(beat, 9, 240);  // past the last pad
    ASSERT_TRUE(insertAtStepCursor(song.seq, beat, drums, &s));
    CDrumEvent* d = static_cast<CDrumEvent*>(beat->firstEvent());
    ASSERT_NE(d, nullptr);
    // Row 9 is past a kit of 3 pads and is taken back to the last one, row 2.
    EXPECT_EQ(d->row, 2);
    EXPECT_EQ(d->length, 1);  // snap off
    EXPECT_EQ(Song::ticks(beat), (std::vector<int32_t>{240}));
    // One undo removes the whole insert and leaves the part empty again.
    song.root->undo();
    EXPECT_EQ(beat->firstEvent(), nullptr);
    // Without a track the insert is refused and says so by returning false.
    EXPECT_FALSE(insertAtStepCursor(song.seq, beat, nullptr, &s));
}
