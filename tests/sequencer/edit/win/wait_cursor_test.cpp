// The main window's wait cursor while the audio part functions and Flatten
// run: shown for each part a sample function renders, for the whole of
// Flatten, and the arrow given back after.
#include <vector>

#include "../../../framework/gui/win/gui_test_support.h"
#include "engine/comp_panel.h"
#include "framework/gui/cursors.h"
#include "../edit_fixture.h"
#include "../../playback/render_fixture.h"

using namespace edittest;

namespace {

// A main window that notes each change of the wait cursor.
class WaitWatchWindow : public CCompPanel {
public:
    WaitWatchWindow(CProject* project, CApp* app)
        : CCompPanel(project, app, nullptr, windowNoFrame, CStr("Main"), 0, 0, 200, 100) {}
    // The change is noted and then passed on to the base class, so the real cursor and the
    // application's override still change and can be checked beside the list.
    void showWaitCursor(bool wait) override {
        seen.push_back(wait);
        CCompPanel::showWaitCursor(wait);
    }
    // The calls in order, true for shown and false for given back.
    std::vector<bool> seen;
};

class WaitCursorTest : public GuiTest {};

}  // namespace

TEST_F(WaitCursorTest, TheMainWindowShowsTheWaitCursorUntilTheArrowComesBack) {
    EditSong song;
    WaitWatchWindow* main = keep(new WaitWatchWindow(song.root, &app));
    main->showWaitCursor(true);
    // The override and the handle share the number 2 for the wait cursor. Given back, the override
    // is 0 while the system shows handle 1, the arrow.
    EXPECT_EQ(app.cursorOverride, 2);
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(cursorHandle(2)));
    main->showWaitCursor(false);
    EXPECT_EQ(app.cursorOverride, 0);
    EXPECT_EQ(GetCursor(), reinterpret_cast<HCURSOR>(cursorHandle(1)));
}

TEST_F(WaitCursorTest, EachPartASampleFunctionRendersRunsUnderTheWaitCursor) {
    EditSong song;
    WaitWatchWindow* main = keep(new WaitWatchWindow(song.root, &app));
    // The sample functions reach the window through the project, so it is set here and taken out
    // again at the end of the test.
    song.root->mainWindow = main;
    CTrack* track = song.addTrack(kTrackAudio);
    for (int i = 0; i < 2; i++) {
        CAudioPart* p = song.audioPart(track, 3840 * i, song.wav("wc" + std::to_string(i) + ".wav",
                                                                 std::vector<int16_t>(2000, 8000)));
        p->flags |= kPartSelected;
    }
    song.seq->applyAudioFunction(0);
    // Two selected parts give two pairs: the cursor is given back after the first part and shown
    // anew for the second.
    EXPECT_EQ(main->seen, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(app.cursorOverride, 0);
    // The slicers show none.
    main->seen.clear();
    song.seq->applyAudioFunction(3);
    EXPECT_TRUE(main->seen.empty());
    song.root->mainWindow = nullptr;
}

TEST_F(WaitCursorTest, FlattenRunsUnderTheWaitCursor) {
    seqtest::RenderSong render(1.0f);
    WaitWatchWindow* main = keep(new WaitWatchWindow(render.song.root, &app));
    render.song.root->mainWindow = main;
    render.song.root->tempAudioFolderSetting = CStr(testTempDir().c_str());
    CAudioPart* p = static_cast<CAudioPart*>(render.song.lane(render.audioTrack)->parts.getAt(0));
    p->multiclip = 1;
    p->length = 960;
    p->flags |= kPartSelected;
    render.song.seq->flatten();
    // One pair only, since Flatten holds the cursor from its start to its end.
    EXPECT_EQ(main->seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(app.cursorOverride, 0);
    render.song.root->mainWindow = nullptr;
}
