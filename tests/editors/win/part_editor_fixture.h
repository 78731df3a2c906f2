#pragma once
// The part editor window's test fixture: a song with an instrument, a drum
// (three pads) and an audio track, a 2-bar MIDI part "Verse", and the
// editor opened on a part under Xvfb, driven by real messages.
#include <gtest/gtest.h>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "editors/win/part_editor.h"
#include "framework/gui/app.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"

using namespace edtest;

class PartEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        holdKeys({});
        setTestClock(clock);
        registerViewLookElements(app.look);
        keys = song.addTrack(kTrackInstrument);
        drums = song.addTrack(kTrackDrum);
        audio = song.addTrack(kTrackAudio);
        song.addPads(drums, 3);
        midi = song.part<CMidiPart>(keys, 0, 7680);
        midi->setName(CStr("Verse"));
    }
    void TearDown() override {
        if (editor) editor->storeRect();
        delete editor;
        song.seq->editorComp->editor = nullptr;
        holdKeys({});
        restoreClock();
    }
    CEditorComp* comp() { return song.seq->editorComp; }
    void open(CTrack* track, CPart* part) {
        comp()->setPart(song.lane(track), part);
        editor = new CPartEditor(comp(), &app, nullptr, windowNoFrame, CStr("Editor"), makeRect(20, 20, 820, 520));
        comp()->editor = editor;
        editor->show(true);
        idle();  // centres the first note
        // Key 60 in view (row 67 of 8 pixels).
        editor->vScroll->setPosition(400);
        editor->onVScroll(editor->vScroll);
        idle();
    }
    void idle() {
        editor->idle();
        editor->repaint();
        pumpPending();
    }
    // Runs the application's timer steps, as its loop does, until the
    // horizontal bar's auto-repeat has moved the view.
    void pumpUntilScrolledFrom(int32_t position) {
        for (int i = 0; i < 20 && editor->hScroll->position == position; ++i) {
            app.tickTimers();
            pumpPending();
        }
    }
    CPoint inLanes(int x, int y) {
        const CRect r = editor->laneArea->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    void press(CPoint p, WPARAM keysHeld = MK_LBUTTON, UINT msg = WM_LBUTTONDOWN) {
        setTestClock(clock += 1000);
        sendMouse(editor, msg, p.x, p.y, keysHeld);
    }
    void move(CPoint p, WPARAM keysHeld = MK_LBUTTON) { sendMouse(editor, WM_MOUSEMOVE, p.x, p.y, keysHeld); }
    void release(CPoint p, UINT msg = WM_LBUTTONUP) { sendMouse(editor, msg, p.x, p.y, 0); }
    // The y of a key's row at scroll 0.
    int keyY(int key) { return (127 - key) * editor->noteHeight + editor->noteHeight / 2 - editor->vScroll->position; }
    int stepCount() { return song.root->undoList.count; }
    CStr lastStep() {
        CUndoAction* s = static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoList.count - 1));
        return s ? s->label : CStr();
    }

    CApp app;
    Song song;
    CTrack* keys = nullptr;
    CTrack* drums = nullptr;
    CTrack* audio = nullptr;
    CMidiPart* midi = nullptr;
    CPartEditor* editor = nullptr;
    uint32_t clock = 70000;
};

