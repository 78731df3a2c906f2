#pragma once
// A song window over an editor test song under Xvfb: the looks registered,
// the window opened at a rectangle, and an idle as the program runs one
// (the song's idle, a repaint, the pending messages).

#include <gtest/gtest.h>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/view_look_elements.h"

class SongWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerViewLookElements(app.look);
        registerSongLookElements(app.look);
    }
    void openAt(CRect r) {
        view = new CSongView(song.seq, &app, nullptr, windowNoFrame, CStr("Song"), r);
        song.seq->editor = view;
        view->show(true);
        idle();
    }
    void idle() {
        song.seq->idle();
        view->repaint();
        pumpPending();
    }
    CApp app;
    edtest::Song song;
    CSongView* view = nullptr;
};
