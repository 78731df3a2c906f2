// The part editor window under Xvfb: laid out per part type, zoomed and
// scrolled by real wheel messages, notes inserted, moved and deleted by real
// mouse messages, the song position line probed pixel by pixel, the
// commands and the part leaving the song while the window is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "part_editor_fixture.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "editing/win/zoom_control.h"
#include "editors/win/event_list_view.h"
#include "editing/drum_steps.h"
#include "editors/win/part_editor.h"
#include "sequencer/model/drum_rows.h"
#include "engine/project_options.h"
#include "framework/gui/app.h"
#include "framework/gui/look.h"
#include "framework/gui/menu.h"
#include "editors/editor_commands.h"
#include "editors/editor_view_follow.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/splitter.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/files/song_blocks.h"

using namespace edtest;


TEST_F(PartEditorTest, LayoutFollowsThePartType) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    CAudioPart* mono = song.part<CAudioPart>(audio, 0, 3840);
    song.clip(mono, 0, memoryWave(44100, 44100, 1), 0, 44099);
    open(keys, midi);
    EXPECT_EQ(editor->keyColumn->width, 24);
    EXPECT_TRUE(editor->noteHeightControl->visible);
    EXPECT_EQ(editor->noteHeight, 8);
    EXPECT_EQ(editor->vScroll->total, 1024);
    EXPECT_EQ(editor->name, CStr("Verse"));
    EXPECT_EQ(editor->getTitle(), CStr("Test editor"));
    saveScreenshot(editor, "part_editor_midi");
    comp()->setPart(song.lane(drums), beat);
    idle();
    EXPECT_EQ(editor->keyColumn->width, 96);
    EXPECT_EQ(editor->laneArea->x, editor->keyColumn->x + 96);
    EXPECT_FALSE(editor->noteHeightControl->visible);
    saveScreenshot(editor, "part_editor_drums");
    comp()->setPart(song.lane(audio), mono);
    idle();
    EXPECT_EQ(editor->keyColumn->width, 24);
    EXPECT_FALSE(editor->noteHeightControl->visible);
    EXPECT_LE(editor->vScroll->total, editor->laneArea->height);  // nothing to scroll
    const int32_t v = editor->vScroll->position;
    sendWheel(editor, inLanes(100, 50).x, inLanes(100, 50).y, -240);
    EXPECT_EQ(editor->vScroll->position, v);
}

TEST_F(PartEditorTest, CtrlWheelZoomsAroundThePointer) {
    open(keys, midi);
    editor->setZoom(64.0f, true);
    const CPoint at = inLanes(200, 100);
    // A positive raw amount is a positive first amount: x 0.75.
    sendWheel(editor, at.x, at.y, 120, MK_CONTROL);
    EXPECT_FLOAT_EQ(editor->editState->zoom, 48.0f);
    sendWheel(editor, at.x, at.y, -120, MK_CONTROL);
    EXPECT_FLOAT_EQ(editor->editState->zoom, 60.0f);
    namedValueFor(&song.root->options, CStr("invert-mouse-wheel-zoom"))->value = 1;
    sendWheel(editor, at.x, at.y, -120, MK_CONTROL);
    EXPECT_FLOAT_EQ(editor->editState->zoom, 45.0f);
    for (int i = 0; i < 60; i++) editor->runEditorCommand("zoomout");
    EXPECT_FLOAT_EQ(editor->editState->zoom, 0.001f);
    for (int i = 0; i < 200; i++) editor->runEditorCommand("zoomin");
    EXPECT_FLOAT_EQ(editor->editState->zoom, 65565.0f);
    idle();  // paints at the largest zoom
}

TEST_F(PartEditorTest, NotesInsertedMovedAndDeletedWithTheMouse) {
    song.seq->grid->snapOn = 1;
    open(keys, midi);
    editor->setZoom(64.0f, true);
    editor->editState->grid->snapOn = 0;
    const int before = stepCount();
    // A double click on empty note space inserts a note (snap off: 1 tick).
    const CPoint p = inLanes(64, keyY(60));
    press(p);
    release(p);
    setTestClock(clock += 50);
    sendMouse(editor, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    release(p);
    ASSERT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(stepCount(), before + 1);
    EXPECT_EQ(lastStep(), CStr("Insert"));
    CMidiEvent* note = static_cast<CMidiEvent*>(midi->firstEvent());
    EXPECT_EQ((note->message >> 8) & 0x7F, 60u);
    EXPECT_EQ(Song::ticks(midi)[0], 960);
    // A longer note to drag: a move of 64 pixels is 960 ticks.
    note->length = 960;
    idle();
    // The note just drawn is selected: framed in the selected events'
    // colour, not the grid's.
    {
        CBitmap* shot = captureWindow(editor);
        ASSERT_TRUE(shot);
        const int rowTop = keyY(60) - editor->noteHeight / 2;
        EXPECT_EQ(pixelAt(*shot, inLanes(100, rowTop).x, inLanes(100, rowTop).y), lookEventSel.fillColor);
        delete shot;
    }
    press(inLanes(90, keyY(60)));
    move(inLanes(154, keyY(60)));
    release(inLanes(154, keyY(60)));
    EXPECT_EQ(Song::ticks(midi)[0], 1920);
    EXPECT_EQ(lastStep(), CStr("Move"));
    idle();
    saveScreenshot(editor, "part_editor_note");
    // The end and start edges give the west-east cursor.
    move(inLanes(64 * 3 - 3, keyY(60)), 0);
    EXPECT_EQ(editor->laneArea->cursor, 3);
    move(inLanes(64 * 2 + 2, keyY(60)), 0);
    EXPECT_EQ(editor->laneArea->cursor, 3);
    move(inLanes(64 * 2 + 20, keyY(60)), 0);
    EXPECT_EQ(editor->laneArea->cursor, 1);
    // A right drag of more than 8 pixels scrolls and deletes nothing.
    const int y = keyY(60);
    press(inLanes(140, y), MK_RBUTTON, WM_RBUTTONDOWN);
    move(inLanes(140, y + 12), MK_RBUTTON);
    move(inLanes(140, y + 42), MK_RBUTTON);
    release(inLanes(140, y + 42), WM_RBUTTONUP);
    EXPECT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(editor->vScroll->position, 370);
    // A right click on the note without moving deletes it: one "Delete".
    const int steps = stepCount();
    press(inLanes(140, keyY(60)), MK_RBUTTON, WM_RBUTTONDOWN);
    release(inLanes(140, keyY(60)), WM_RBUTTONUP);
    EXPECT_EQ(Song::count(midi->firstEvent()), 0);
    EXPECT_EQ(stepCount(), steps + 1);
    EXPECT_EQ(lastStep(), CStr("Delete"));
}

TEST_F(PartEditorTest, ANoteDraggedToTheRightEdgeScrollsAndKeepsDragging) {
    song.note(midi, 0, 60, 100, 480, false);
    song.part<CMidiPart>(keys, 7680, 100000);
    midi->length = 200000;
    open(keys, midi);
    editor->setZoom(64.0f, true);
    editor->updateScrollRanges();
    press(inLanes(10, keyY(60)));
    const int right = editor->laneArea->width + 20;
    move(inLanes(right, keyY(60)));
    const int32_t before = editor->hScroll->position;
    // Past the edge the bar pages forward on its own timer.
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollPageForward);
    pumpUntilScrolledFrom(before);
    const int32_t paged = editor->hScroll->position;
    EXPECT_GE(paged, before + 8);
    EXPECT_EQ(editor->editState->scroll.x, paged);
    idle();
    EXPECT_EQ(editor->editState->dragKind, kEditMove);
    EXPECT_GT(editor->editState->currentPoint.x, right);
    // Back inside it stops; the release stops it too.
    move(inLanes(40, keyY(60)));
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollNone);
    move(inLanes(-30, keyY(60)));
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollPageBack);
    move(inLanes(right, keyY(60)));
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollPageForward);
    release(inLanes(right, keyY(60)));
    EXPECT_EQ(editor->hScroll->repeatKind, scrollNone);
    EXPECT_GT(Song::ticks(midi)[0], 0);
}

TEST_F(PartEditorTest, AutoscrollFollowsAPlayingSongInsideThePartOnly) {
    midi->length = 960 * 400;
    open(keys, midi);
    CProgram* p = song.seq->currentProgram();
    song.seq->options[kOptAutoscroll] = 1;
    song.seq->playingFlag = 1;
    p->started = 1;
    p->position = 960 * 200;
    idle();
    const int32_t followed = editor->hScroll->position;
    EXPECT_GT(followed, 0);
    // Not while a note is dragged.
    editor->editState->dragKind = kEditMove;
    p->position = 960 * 300;
    idle();
    EXPECT_EQ(editor->hScroll->position, followed);
    editor->editState->dragKind = kEditNone;
    // Outside the part it stays.
    p->position = 960 * 500;
    idle();
    EXPECT_EQ(editor->hScroll->position, followed);
    song.seq->playingFlag = 0;
}

// Holding the horizontal bar stops neither a request to show the song
// position (change bit 0x4000, a stop or a locate) nor the follow of a
// playing song; the thumb dragged on afterwards moves from where the
// follow put it, and the release lets the bar go.
TEST_F(PartEditorTest, TheViewFollowsTheSongWhileTheScrollBarIsHeld) {
    midi->length = 960 * 400;
    open(keys, midi);
    CProgram* p = song.seq->currentProgram();
    song.seq->options[kOptAutoscroll] = 0;
    p->position = 960 * 100;
    ASSERT_EQ(editor->hScroll->position, 0);
    const CRect bar = editor->hScroll->getRectInWindow();
    // On the thumb (16 pixels past the left arrow at position 0).
    const CPoint thumb = makePoint(bar.left + 16 + 4, bar.top + 8);
    press(thumb);
    ASSERT_EQ(editor->pressed, editor->hScroll);
    ASSERT_TRUE(editor->hScroll->dragging);
    comp()->raiseChange(changeSeqPositionStopped);
    idle();
    const int32_t shown = autoscrollTarget(960.0 * 100, editor->editState->zoom, 0, editor->laneArea->width);
    ASSERT_GT(shown, 0);
    EXPECT_EQ(editor->hScroll->position, shown);
    EXPECT_EQ(editor->editState->scroll.x, shown);
    EXPECT_FALSE(comp()->changeFlags.load() & changeSeqPositionStopped);
    // Playing with Autoscroll on: the held bar follows too.
    song.seq->options[kOptAutoscroll] = 1;
    song.seq->playingFlag = 1;
    p->started = 1;
    p->position = 960 * 150;
    idle();
    const int32_t followed = editor->hScroll->position;
    ASSERT_LT(followed, editor->hScroll->maximum);
    EXPECT_EQ(followed, autoscrollTarget(960.0 * 150, editor->editState->zoom, shown, editor->laneArea->width));
    EXPECT_GT(followed, shown);
    song.seq->playingFlag = 0;
    // The drag goes on from the followed place, to the right by the pointer.
    move(makePoint(thumb.x + 10, thumb.y));
    EXPECT_GT(editor->hScroll->position, followed);
    EXPECT_EQ(editor->editState->scroll.x, editor->hScroll->position);
    release(makePoint(thumb.x + 10, thumb.y));
    EXPECT_EQ(editor->pressed, nullptr);
    EXPECT_FALSE(editor->hScroll->dragging);
    EXPECT_EQ(editor->hScroll->repeatKind, scrollNone);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PartEditorTest, SongPositionLineIsGreyXor) {
    open(keys, midi);
    editor->setZoom(64.0f, true);
    idle();
    // Between two grid lines (16 pixels apart) of a white key's row.
    const CPoint line = inLanes(264, keyY(62));
    ASSERT_LT(keyY(62), editor->laneArea->height);
    CBitmap* b = captureWindow(editor);
    ASSERT_TRUE(b);
    const Color back = pixelAt(*b, line.x, line.y);
    delete b;
    song.seq->currentProgram()->position = 960 * 4 + 120;
    editor->idle();  // moves the line without a repaint
    pumpPending();
    b = captureWindow(editor);
    ASSERT_TRUE(b);
    const Color at = pixelAt(*b, line.x, line.y);
    const Color left = pixelAt(*b, line.x - 1, line.y);
    delete b;
    EXPECT_EQ(at, back ^ rgbColor(136, 136, 136));
    EXPECT_EQ(left, back);
    // A repaint draws it again at the same place.
    idle();
    b = captureWindow(editor);
    EXPECT_EQ(pixelAt(*b, line.x, line.y), at);
    delete b;
    saveScreenshot(editor, "part_editor_position");
}

TEST_F(PartEditorTest, APartialRepaintLeavesOneWholePositionLine) {
    open(keys, midi);
    editor->setZoom(64.0f, true);
    song.seq->currentProgram()->position = 960 * 2;
    idle();
    const int x0 = editor->lineX, x1 = x0 + 128, y = keyY(62);
    ASSERT_GE(x0, 40);
    ASSERT_LT(x1, editor->laneArea->width);
    ASSERT_LT(y + 20, editor->laneArea->height);
    const Color grey = rgbColor(136, 136, 136);
    const int ys[] = {y - 20, y, y + 20};
    auto columnOf = [&](int x) {
        std::vector<Color> v;
        CBitmap* b = captureWindow(editor);
        for (int yy : ys) {
            const CPoint p = inLanes(x, yy);
            v.push_back(b ? pixelAt(*b, p.x, p.y) : 0);
        }
        delete b;
        return v;
    };
    const std::vector<Color> withLine = columnOf(x0), before = columnOf(x1);
    // The song moves on; before the next idle two popups close over the
    // lanes: one away from both columns, one over a piece of the old line.
    song.seq->currentProgram()->position = 960 * 4;
    for (const CRect& g : {makeRect(x0 + 40, y - 30, x0 + 90, y + 30), makeRect(x0 - 20, y - 10, x0 + 20, y + 10)}) {
        const CPoint a = inLanes(g.left, g.top), b = inLanes(g.right, g.bottom);
        RECT r = {a.x, a.y, b.x, b.y};
        InvalidateRect(editor->hwnd, &r, FALSE);
        UpdateWindow(editor->hwnd);
    }
    editor->idle();  // moves the line in XOR without a repaint
    pumpPending();
    EXPECT_EQ(x1, editor->lineX);
    // One line, whole, at the new column; none left at the old one.
    const std::vector<Color> oldColumn = columnOf(x0), newColumn = columnOf(x1);
    for (size_t i = 0; i < withLine.size(); ++i) {
        EXPECT_EQ(withLine[i] ^ grey, oldColumn[i]) << ys[i];
        EXPECT_EQ(before[i] ^ grey, newColumn[i]) << ys[i];
    }
}

TEST_F(PartEditorTest, ThePartLeavingTheSongClearsTheEditor) {
    song.note(midi, 0, 60, 100, 480, true);
    open(keys, midi);
    CLane* lane = song.lane(keys);
    CUndoAction* step = song.root->beginUndoStep(CStr("Delete"), song.seq, 0x80);
    step->recordRemove(midi, &lane->parts);
    song.root->commitUndoStep(step, false);
    idle();
    EXPECT_EQ(comp()->editedPart, nullptr);
    EXPECT_EQ(comp()->editedLane, nullptr);
    EXPECT_EQ(editor->name, CStr("Editor"));
    // Paint, hit tests and commands with no part.
    move(inLanes(50, 50), 0);
    press(inLanes(50, 50));
    release(inLanes(50, 50));
    for (const char* c : {"selectInvert", "quantize", "steprec", "splitatcursor", "octup", "delete"})
        EXPECT_TRUE(editor->runEditorCommand(c));
    song.root->undo();
    idle();
    EXPECT_EQ(comp()->editedPart, nullptr);
}

TEST_F(PartEditorTest, ClosingDuringADragCommitsIt) {
    song.note(midi, 0, 60, 100, 960, false);
    open(keys, midi);
    editor->setZoom(64.0f, true);
    const int before = stepCount();
    press(inLanes(20, keyY(60)));
    move(inLanes(84, keyY(60)));
    editor->close();
    EXPECT_EQ(stepCount(), before + 1);
    EXPECT_EQ(Song::ticks(midi)[0], 960);
    EXPECT_EQ(editor->editState->dragKind, kEditNone);
}

TEST_F(PartEditorTest, CommandsAndTheEventList) {
    song.note(midi, 0, 60, 100, 120, true);
    song.note(midi, 480, 62, 100, 120);
    song.point(midi, 1, 0, 0.5f, true);
    open(keys, midi);
    EXPECT_FALSE(editor->eventList->visible);
    editor->toggleEventList();
    EXPECT_TRUE(editor->eventList->visible);
    EXPECT_EQ(editor->eventList->width, 128);
    EXPECT_EQ(editor->keyColumn->x, 132);
    idle();
    EXPECT_EQ(editor->eventList->rowCount, 2);
    saveScreenshot(editor, "part_editor_event_list");
    editor->eventList->width = 180;
    editor->toggleEventList();
    EXPECT_FALSE(editor->eventList->visible);
    editor->toggleEventList();
    EXPECT_EQ(editor->eventList->width, 180);
    // A click on the second row selects it alone; Up selects the first.
    const CRect rows = editor->eventList->content->getRectInWindow();
    press(makePoint(rows.left + 20, rows.top + 16 + 8));
    release(makePoint(rows.left + 20, rows.top + 16 + 8));
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_TRUE(midi->firstEvent()->next->flags & kEventSelected);
    sendKeyDown(editor, VK_UP);
    EXPECT_TRUE(midi->firstEvent()->flags & kEventSelected);
    midi->firstLaneEvent(1)->flags |= kEventSelected;  // the click cleared it
    editor->runEditorCommand("selectInvert");
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_TRUE(midi->firstLaneEvent(1)->flags & kEventSelected);
    const int before = stepCount();
    editor->runEditorCommand("delete");
    EXPECT_EQ(stepCount(), before + 1);
    EXPECT_EQ(lastStep(), CStr("Delete"));
    EXPECT_EQ(Song::ticks(midi), std::vector<int32_t>({0}));
    // Octave up while step recording at note 120 stops at 127.
    editor->runEditorCommand("steprec");
    song.seq->stepCursor.setNote(120);
    editor->runEditorCommand("octup");
    EXPECT_EQ(song.seq->stepCursor.note(), 127);
    editor->storeRect();
    EXPECT_EQ(optionInt(comp()->editorOptions, kEdOptListWidth), 180);
}

TEST_F(PartEditorTest, ARangeMarkedWithTheMouseIsSilencedIntoANewFile) {
    const std::string dir = testTempDir();
    song.root->tempAudioFolderSetting = CStr(dir.c_str());
    const std::string path = dir + "clip.wav";
    ASSERT_TRUE(audiotest::writeFile(path, audiotest::wav16(1, 44100, audiotest::tone16(441.0, 44100, 88200, 0.5))));
    CAudioFile* file = new CAudioFile;
    file->streamed = 1;
    ASSERT_TRUE(file->open(CStr(path.c_str())));
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 3840);
    clip->flags |= kPartSelected;
    song.clip(clip, 0, file, 0, 88199);
    song.seq->grid->snapOn = 1;
    open(audio, clip);
    editor->setZoom(64.0f, true);
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(5);  // quarter notes
    // A band of 2 pixels marks nothing.
    press(inLanes(64, 20));
    move(inLanes(66, 20));
    release(inLanes(66, 20));
    EXPECT_GE(song.seq->editState->rangeStart, song.seq->editState->rangeEnd);
    // From a little after the first quarter to a little before the third.
    press(inLanes(70, 20));
    move(inLanes(120, 30));
    move(inLanes(186, 30));
    idle();
    saveScreenshot(editor, "part_editor_range_band");
    release(inLanes(186, 30));
    EXPECT_EQ(song.seq->editState->rangePart, clip);
    EXPECT_EQ(song.seq->editState->rangeStart, 960);
    EXPECT_EQ(song.seq->editState->rangeEnd, 2880);
    idle();
    saveScreenshot(editor, "part_editor_range");
    // The range's edges give the west-east cursor, its inside the arrow.
    for (int x : {65, 191}) {
        move(inLanes(x, 30), 0);
        EXPECT_EQ(editor->laneArea->cursor, 3) << x;
    }
    move(inLanes(128, 30), 0);
    EXPECT_EQ(editor->laneArea->cursor, 1);
    const int before = stepCount();
    editor->runEditorCommand("delete");
    EXPECT_EQ(stepCount(), before + 1);
    CAudioEvent* e = static_cast<CAudioEvent*>(clip->firstEvent());
    ASSERT_NE(e->sample, file);
    EXPECT_EQ(e->sample->frameCount, 88200);
    const std::vector<float> got = audiotest::readAllFrames(*e->sample, 1024, 1);
    EXPECT_EQ(got[22050 + 125], 0.0f);
    EXPECT_GT(std::fabs(got[22050 - 125]), 0.4f);  // a crest of the 441 Hz tone
    song.root->undo();
    EXPECT_EQ(static_cast<CAudioEvent*>(clip->firstEvent())->sample, file);
}

TEST_F(PartEditorTest, CutOfAnAudioRangeLeavesTheRangeOutAndKeepsThePieceOnTheClipboard) {
    const std::string dir = testTempDir();
    song.root->tempAudioFolderSetting = CStr(dir.c_str());
    const std::string path = dir + "cutclip.wav";
    ASSERT_TRUE(audiotest::writeFile(path, audiotest::wav16(1, 44100, audiotest::tone16(441.0, 44100, 88200, 0.5))));
    CAudioFile* file = new CAudioFile;
    file->streamed = 1;
    ASSERT_TRUE(file->open(CStr(path.c_str())));
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 3840);
    clip->flags |= kPartSelected;
    song.clip(clip, 0, file, 0, 88199);
    open(audio, clip);
    // A quarter note in from the start, two long: frames 22050 to 66150.
    song.seq->editState->rangePart = clip;
    song.seq->editState->rangeStart = 960;
    song.seq->editState->rangeEnd = 2880;
    const int before = stepCount();
    editor->runEditorCommand("cut");
    EXPECT_EQ(stepCount(), before + 1);
    EXPECT_EQ(lastStep(), CStr("Delete"));
    CAudioEvent* e = static_cast<CAudioEvent*>(clip->firstEvent());
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->sample, file);
    EXPECT_EQ(e->sample->frameCount, 88200 - 44100);
    EXPECT_GE(song.seq->editState->rangeStart, song.seq->editState->rangeEnd);
    ASSERT_EQ(song.seq->clipboard.count, 1);
    const CAudioEvent* piece =
        static_cast<CAudioEvent*>(static_cast<CPart*>(song.seq->clipboard.getAt(0))->firstEvent());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->sample, file);
    EXPECT_EQ(piece->regionStart, 22050);
    EXPECT_EQ(piece->regionEnd, 66150);
    song.root->undo();
    EXPECT_EQ(static_cast<CAudioEvent*>(clip->firstEvent())->sample, file);
}

TEST_F(PartEditorTest, PasteLandsAtTheRoundedTickUnderThePointerAndOnlyOverTheLanes) {
    song.note(midi, 0, 60, 100, 100, true);
    open(keys, midi);
    editor->setZoom(100.0f, true);  // 9.6 ticks a pixel
    editor->editState->grid->snapOn = 0;
    editor->runEditorCommand("copy");
    ASSERT_EQ(song.seq->clipboard.count, 1);
    const int before = stepCount();
    // Over the lanes once, then over the key column: nothing is pasted.
    move(inLanes(1, keyY(60)), 0);
    const CRect lanes = editor->laneArea->getRectInWindow();
    move(makePoint(lanes.left - 4, lanes.top + keyY(60)), 0);
    editor->runEditorCommand("paste");
    EXPECT_EQ(stepCount(), before);
    // One pixel in: 9.6 ticks, pasted at 10.
    move(inLanes(1, keyY(60)), 0);
    editor->runEditorCommand("paste");
    EXPECT_EQ(stepCount(), before + 1);
    EXPECT_EQ(lastStep(), CStr("Paste"));
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{0, 10}));
}

TEST_F(PartEditorTest, PartsWithNothingInThemPaintAndEditSafely) {
    CDrumPart* noPads = song.part<CDrumPart>(song.addTrack(kTrackDrum), 0, 3840);
    CMidiPart* empty = song.part<CMidiPart>(keys, 7680, 3840);
    CAudioPart* noSample = song.part<CAudioPart>(audio, 0, 3840);
    song.clip(noSample, 0, nullptr, 0, 0);
    song.files.pop_back();
    CAudioPart* noClip = song.part<CAudioPart>(audio, 3840, 3840);
    open(keys, empty);
    CTrack* kitless = song.seq->trackAt(song.seq->trackCount() - 1);
    const struct { CTrack* track; CPart* part; } cases[] = {
        {keys, empty}, {kitless, noPads}, {audio, noSample}, {audio, noClip}};
    for (const auto& c : cases) {
        comp()->setPart(song.lane(c.track), c.part);
        idle();
        for (WPARAM k : {WPARAM(MK_LBUTTON), WPARAM(MK_RBUTTON)}) {
            const UINT down = k == MK_LBUTTON ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            press(inLanes(30, 30), k, down);
            move(inLanes(90, 60), k);
            release(inLanes(90, 60), k == MK_LBUTTON ? WM_LBUTTONUP : WM_RBUTTONUP);
            if (CWindow* popup = shownPopup(&app)) popup->close();
            pumpPending();
        }
        setTestClock(clock += 1000);
        sendMouse(editor, WM_LBUTTONDOWN, inLanes(40, 40).x, inLanes(40, 40).y, MK_LBUTTON);
        sendMouse(editor, WM_LBUTTONUP, inLanes(40, 40).x, inLanes(40, 40).y, 0);
        setTestClock(clock += 50);
        sendMouse(editor, WM_LBUTTONDOWN, inLanes(40, 40).x, inLanes(40, 40).y, MK_LBUTTON);
        sendMouse(editor, WM_LBUTTONUP, inLanes(40, 40).x, inLanes(40, 40).y, 0);
        for (const char* cmd : {"selectInvert", "quantize", "steprec", "steprec", "splitatcursor", "delete"})
            editor->runEditorCommand(cmd);
        idle();
    }
    EXPECT_EQ(Song::count(noClip->firstEvent()), 0);
}

TEST_F(PartEditorTest, AnotherPartDuringARightPressDropsItQuietly) {
    song.note(midi, 0, 60, 100, 960, true);
    CMidiPart* other = song.part<CMidiPart>(keys, 7680, 3840);
    open(keys, midi);
    editor->setZoom(64.0f, true);
    const int before = stepCount();
    press(inLanes(20, keyY(60)), MK_RBUTTON, WM_RBUTTONDOWN);
    EXPECT_EQ(editor->editState->dragKind, kEditDelete);
    comp()->setPart(song.lane(keys), other);
    idle();
    EXPECT_EQ(editor->editState->dragKind, kEditNone);
    EXPECT_EQ(stepCount(), before);  // nothing deleted, no menu
    EXPECT_EQ(shownPopup(&app), nullptr);
    EXPECT_EQ(Song::count(midi->firstEvent()), 1);
}

TEST_F(PartEditorTest, LaneMenuOpensWithItsEntriesAndSubMenus) {
    static std::vector<int32_t> filled;
    filled.clear();
    CPartEditor::subMenuFiller = [](CMenu* menu, int32_t id, CPartEditor*) {
        filled.push_back(id);
        menu->addItem(menuItemNormal, CStr("Legato"), nullptr);
    };
    song.note(midi, 0, 60, 100, 960);
    open(keys, midi);
    editor->setZoom(64.0f, true);
    // A right click on nothing opens the menu (a popup loop: read, then closed).
    std::string texts;
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
            for (int i = 0; i < menu->items->count; i++) texts += std::string(menu->itemAt(i)->text.text()) + "|";
            saveScreenshot(menu, "part_editor_lane_menu");
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    press(inLanes(200, keyY(64)), MK_RBUTTON, WM_RBUTTONDOWN);
    release(inLanes(200, keyY(64)), WM_RBUTTONUP);
    EXPECT_TRUE(look.done);
    EXPECT_EQ(texts, "Undo |Redo ||Quantize||Process|Add chord||Split||Step record||Delete|");
    EXPECT_EQ(filled, std::vector<int32_t>({kMenuProcessMidi, kMenuAddChord}));
    // The chord key is the row's: key 64.
    EXPECT_EQ(song.seq->pendingChordKey, 64);
    pumpPending();
    CPartEditor::subMenuFiller = nullptr;
}

void fillPartEditorSubMenu(CMenu* menu, int32_t id, CPartEditor* editor);

TEST_F(PartEditorTest, ProcessAndChordSubMenusOfAMidiPart) {
    open(keys, midi);
    auto texts = [&](int32_t id) {
        CMenu menu(&app, editor);
        fillPartEditorSubMenu(&menu, id, editor);
        std::vector<std::string> t;
        for (int i = 0; menu.itemAt(i); ++i) t.push_back(menu.itemAt(i)->text.text());
        return t;
    };
    const std::vector<std::string> process = texts(kMenuProcessMidi);
    ASSERT_EQ(process.size(), 9u);
    EXPECT_EQ(process[8], "Random");
    song.seq->pendingChordKey = 62;
    EXPECT_EQ(texts(kMenuAddChord), (std::vector<std::string>{"D", "Dm", "D7", "Dm7"}));
    song.seq->pendingChordKey = 500;  // kept within the keys
    EXPECT_EQ(texts(kMenuAddChord).size(), 4u);
}

// The sub-menus hold what the editor's part takes, whatever the song
// window has selected: all nine MIDI functions beside a selected
// multi-clip part; for a single clip the audio functions of one mono-less,
// stereo-less part with the sequencer's edit range, never a crossfade.
TEST_F(PartEditorTest, ProcessSubMenusFollowTheEditorsPartNotTheSongSelection) {
    auto texts = [&](int32_t id) {
        CMenu menu(&app, editor);
        fillPartEditorSubMenu(&menu, id, editor);
        std::string t;
        for (int i = 0; menu.itemAt(i); ++i) t += std::string(menu.itemAt(i)->text.text()) + "|";
        return t;
    };
    CAudioPart* multi = song.part<CAudioPart>(audio, 0, 3840);
    multi->multiclip = 1;
    song.clip(multi, 0, memoryWave(100, 44100, 2), 0, 99);
    CAudioPart* a = song.part<CAudioPart>(audio, 3840, 3840);
    song.clip(a, 0, memoryWave(100, 44100, 2), 0, 99);
    CAudioPart* b = song.part<CAudioPart>(audio, 7680, 3840);
    song.clip(b, 0, memoryWave(100, 44100, 2), 0, 99);
    multi->flags |= kPartSelected;
    open(keys, midi);
    const std::string midiTexts = texts(kMenuProcessMidi);
    EXPECT_EQ(std::count(midiTexts.begin(), midiTexts.end(), '|'), 9) << midiTexts;
    multi->flags &= ~kPartSelected;
    a->flags |= kPartSelected;
    b->flags |= kPartSelected;
    song.seq->editState->rangePart = a;
    song.seq->editState->rangeStart = 0;
    song.seq->editState->rangeEnd = 960;
    comp()->setPart(song.lane(audio), a);
    idle();
    const std::string audioTexts = texts(kMenuProcessAudio);
    EXPECT_EQ(std::string::npos, audioTexts.find("Crossfade")) << audioTexts;
    EXPECT_EQ(std::string::npos, audioTexts.find("Convert to mono")) << audioTexts;
    EXPECT_NE(std::string::npos, audioTexts.find("Normalize||Delete|Cut|Trim|")) << audioTexts;
    EXPECT_EQ(std::string::npos, audioTexts.find("Beatslice")) << audioTexts;
}

// The drum lane paints its hits in the rows its hit test and the keyboard
// column use: 20 pixels a pad, 64 for an expanded one; a press where a hit
// is drawn selects that hit.
TEST_F(PartEditorTest, DrumHitsAreDrawnInTheRowsThatPressesHit) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    song.step(beat, 0, 0, 480);
    song.step(beat, 960, 1, 480);
    setPadFlags(drumPadAt(drums, 0), padFlags(drumPadAt(drums, 0)) | kPadRowExpanded);
    open(drums, beat);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    editor->setZoom(64.0f, true);  // 960 ticks are 64 pixels
    idle();
    auto at = [&](CBitmap* b, int x, int y) { return pixelAt(*b, inLanes(x, y).x, inLanes(x, y).y); };
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    // The kick in its header (0..20) and its Vol (1) as a bar filling the
    // parameter area (20..64); the snare in the row from 64 to 84.
    EXPECT_EQ(at(shot, 10, 10), lookEvent.fillColor);
    EXPECT_EQ(at(shot, 10, 30), lookEvent.fillColor);
    EXPECT_EQ(at(shot, 74, 72), lookEvent.fillColor);
    EXPECT_NE(at(shot, 74, 12), lookEvent.fillColor);  // where 8-pixel rows would put it
    delete shot;
    press(inLanes(74, 72));
    release(inLanes(74, 72));
    ASSERT_EQ(Song::count(beat->firstEvent()), 2);
    EXPECT_FALSE(beat->firstEvent()->flags & kEventSelected);        // the kick
    EXPECT_TRUE(beat->firstEvent()->next->flags & kEventSelected);   // the snare
    idle();
    shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    EXPECT_EQ(at(shot, 74, 72), lookEventSel.fillColor);
    delete shot;
    saveScreenshot(editor, "part_editor_drum_hits");
}

// With the event list hidden (a new song's editor) its 4-pixel splitter
// stands at the left edge and drags the list open, at least 40 wide; with
// no controller area its splitter stands under the lanes and drags the
// area open, at least 10 high, its header 22 high above it.
TEST_F(PartEditorTest, SplittersOfHiddenPanesDragThemOpen) {
    CPartEditorSettings stored = readEditorSettings(comp()->editorOptions);
    stored.controllerHeight = 0;  // as a song may store it
    writeEditorSettings(stored, comp()->editorOptions);
    open(keys, midi);
    ASSERT_FALSE(editor->eventList->visible);
    ASSERT_EQ(editor->controllerArea->height, 0);
    EXPECT_TRUE(editor->listSplitter->visible);
    EXPECT_EQ(editor->listSplitter->x, 0);
    EXPECT_EQ(editor->listSplitter->width, 4);
    EXPECT_EQ(editor->keyColumn->x, 4);
    EXPECT_EQ(editor->rulerCorner->x, 4);
    EXPECT_EQ(editor->laneArea->x, 4 + 24);
    EXPECT_EQ(editor->listSplitter->cursor, 3);
    const CRect list = editor->listSplitter->getRectInWindow();
    press(makePoint(list.left + 2, list.top + 100));
    move(makePoint(list.left + 12, list.top + 100));
    release(makePoint(list.left + 12, list.top + 100));
    EXPECT_TRUE(editor->eventList->visible);
    EXPECT_EQ(editor->eventList->width, 40);
    EXPECT_EQ(editor->keyColumn->x, 44);
    press(makePoint(list.left + 42, list.top + 100));
    move(makePoint(list.left + 102, list.top + 100));
    release(makePoint(list.left + 102, list.top + 100));
    EXPECT_EQ(editor->eventList->width, 100);
    EXPECT_EQ(editor->keyColumn->x, 104);

    EXPECT_TRUE(editor->controllerSplitter->visible);
    EXPECT_EQ(editor->controllerSplitter->height, 4);
    EXPECT_EQ(editor->controllerSplitter->y, editor->laneArea->y + editor->laneArea->height);
    EXPECT_EQ(editor->controllerHeader->height, 0);
    EXPECT_EQ(editor->controllerSplitter->cursor, 4);
    const CRect split = editor->controllerSplitter->getRectInWindow();
    const int32_t lanesBefore = editor->laneArea->height;
    press(makePoint(split.left + 100, split.top + 2));
    move(makePoint(split.left + 100, split.top - 3));
    release(makePoint(split.left + 100, split.top - 3));
    EXPECT_EQ(editor->controllerArea->height, 10);
    EXPECT_EQ(editor->controllerHeader->height, 22);
    EXPECT_EQ(editor->laneArea->height, lanesBefore - 10 - 22);
    EXPECT_EQ(editor->controllerSplitter->y + 4, editor->controllerHeader->y);
    idle();
    saveScreenshot(editor, "part_editor_panes_dragged_open");
}
