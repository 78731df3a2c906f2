#pragma once
// A song window on an in-memory song under Xvfb, with the song view's look
// elements and editing commands registered; idle() runs the window's idle
// and paints what it asked for.
#include <gtest/gtest.h>

#include "app/key_commands.h"
#include "arrangement/win/song_edit_commands.h"
#include "engine/engine_links.h"
#include "song_window_fixture.h"

class SongViewFixture : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        registerSongEditCommands();
        holdKeys({});
    }
    void TearDown() override {
        holdKeys({});
        for (auto& h : CSongView::commandHooks) h = nullptr;
    }
    void open() { openAt(makeRect(20, 20, 920, 420)); }
    // A command of the key command table, by name.
    bool run(const char* name) {
        CKeyCommand k(CStr(name), CStr(), 0, 0, 4);
        return view->runCommand(&k);
    }
};
