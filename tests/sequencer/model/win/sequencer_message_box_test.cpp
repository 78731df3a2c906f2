// The song's messages as the program shows them: a message box under the
// message's own caption with its text as it is, over the song window while
// that shows, else over the main window.
#include <functional>
#include <string>

#include "../../../framework/gui/win/gui_test_support.h"
#include "engine/comp_panel.h"
#include "framework/gui/message_box.h"
#include "sequencer/model/sequencer_message_box.h"
#include "../../playback/song_fixture.h"

using namespace seqtest;

namespace {

// Gives each test a song and a visible main window; answered() then captures what a message box
// showed, for comparison once the box is gone.
class SequencerMessageBox : public GuiTest {
protected:
    void SetUp() override {
        registerSequencerMessageBox();
        mainPanel = new CCompPanel(song.root, &app, nullptr, windowCaption, CStr("main"), 60, 60, 300, 200);
        song.root->mainWindow = mainPanel;
        mainPanel->show(true);
        pumpPending();
    }
    void TearDown() override {
        // The hook is static and would outlast this test. The main window pointer is cleared
        // before the panel is deleted because song, a fixture member, lives on past TearDown and
        // would be left with a dangling pointer.
        CSequencer::messageHook = nullptr;
        song.root->mainWindow = nullptr;
        delete mainPanel;
        GuiTest::TearDown();
    }
    // The defaults stand for "no box came": shown stays false and the caption empty, so the
    // comparisons in the tests fail.
    struct Shown {
        bool shown = false;
        std::string caption, text;
        HWND owner = nullptr;
    };
    // Runs f and answers the message box it shows with Return.
    Shown answered(const std::function<void()>& f) {
        Shown s;
        // Has to exist before f() runs, because s is returned right after f() and must be filled
        // by then. The dynamic_cast gives null for any other kind of window, so only a visible
        // message box gets the answer.
        CWhenReady ok(
            &app,
            [&] { return dynamic_cast<CMessageBox*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
            [&] {
                CMessageBox* b = static_cast<CMessageBox*>(lastShownWindow(&app));
                s.shown = true;
                s.caption = b->getName().text();
                s.text = b->message.text();
                // The owner can be asked for only while the box's window exists, so everything is
                // copied before Return is posted.
                s.owner = GetWindow(b->hwnd, GW_OWNER);
                postKey(b, VK_RETURN);
            });
        // Created before f() so that it covers the wait for the box; if it fired, the test fails
        // even when the texts match.
        CLoopWatchdog watchdog(&app, 8000);
        f();
        EXPECT_FALSE(watchdog.fired);
        return s;
    }
    Song song{256, 44100.0f};
    CCompPanel* mainPanel = nullptr;
};

}  // namespace

TEST_F(SequencerMessageBox, ARenderRefusedWhilePlayingSaysSoUnderItsOwnCaption) {
    // With the flag at 1, requestRender returns false for all three kinds; only the caption and
    // text differ between them.
    song.seq->playingFlag.store(1);
    struct Case {
        int kind;
        const char* caption;
        const char* text;
    } cases[] = {
        {CSequencer::kRenderBounce, "Bounce to new track", "Cant render while song is playing"},
        {CSequencer::kRenderSampler, "Bounce to Drum sampler", "Cant render while song is playing"},
        {CSequencer::kRenderFreeze, "Render", "Can't freeze while song is playing"},
    };
    for (const Case& c : cases) {
        const Shown s = answered([&] { EXPECT_FALSE(song.seq->requestRender(c.kind)); });
        EXPECT_TRUE(s.shown) << c.caption;
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.owner, mainPanel->hwnd) << "no song window: the main window";
    }
    song.seq->playingFlag.store(0);
}

TEST_F(SequencerMessageBox, TheBoxStandsOverTheSongWindowWhileItShows) {
    CCompPanel* view = new CCompPanel(song.seq, &app, nullptr, windowCaption, CStr("Song"), 40, 40, 300, 200);
    song.seq->editor = view;  // the sequencer deletes it
    view->show(true);
    pumpPending();
    Shown s = answered([&] { song.seq->showMessage(CStr("Record"), CStr("Project must be saved before you can record audio")); });
    EXPECT_TRUE(s.shown);
    EXPECT_EQ(s.caption, "Record");
    EXPECT_EQ(s.text, "Project must be saved before you can record audio");
    EXPECT_EQ(s.owner, view->hwnd);
    // Hidden, the song window is not the owner; the main window is.
    view->close();
    // Lets the close take effect before the next message picks its owner.
    pumpPending();
    s = answered([&] { song.seq->showMessage(CStr("Freeze"), CStr("Project must be saved before you can freeze track")); });
    EXPECT_EQ(s.caption, "Freeze");
    EXPECT_EQ(s.owner, mainPanel->hwnd);
}
