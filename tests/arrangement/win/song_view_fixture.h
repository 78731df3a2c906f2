#pragma once
// A song window on an in-memory song under Xvfb, with the song view's look
// elements and editing commands registered; idle() runs the window's idle
// and paints what it asked for.
#include <gtest/gtest.h>

#include "../../editors/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "app/key_commands.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/app.h"
#include "framework/gui/view_look_elements.h"

class SongViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        registerViewLookElements(app.look);
        registerSongLookElements(app.look);
        registerSongEditCommands();
        holdKeys({});
    }
    void TearDown() override {
        holdKeys({});
        for (auto& h : CSongView::commandHooks) h = nullptr;
    }
    void open() {
        view = new CSongView(song.seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(20, 20, 920, 420));
        song.seq->editor = view;
        view->show(true);
        idle();
    }
    void idle() {
        song.seq->idle();
        view->repaint();
        pumpPending();
    }
    // A command of the key command table, by name.
    bool run(const char* name) {
        CKeyCommand k(CStr(name), CStr(), 0, 0, 4);
        return view->runCommand(&k);
    }

    CApp app;
    edtest::Song song;
    CSongView* view = nullptr;
};
