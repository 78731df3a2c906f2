// The song window's idle while the window is hidden (another page of the
// main window shown): it still hands the sequencer's change bits on to the
// tracks, the part editor and the project, so that the song's floating
// windows follow edits made elsewhere.
#include <gtest/gtest.h>

#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "../../mixer/win/mixer_fixture.h"
#include "engine/project.h"
#include "instruments/synth_layer.h"
#include "mixer/win/channel_strip_panel.h"
#include "mixer/win/pad_grid.h"
#include "mixer/win/track_window.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "song_window_fixture.h"

using namespace edtest;

namespace {

class HiddenSongViewTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        mixtest::mixerLookColours();
    }
    // Opened, then hidden as the docker hides it when another page shows.
    void openHidden() {
        openAt(makeRect(20, 20, 720, 520));
        view->close();
        pumpPending();
        ASSERT_FALSE(view->visible);
    }
};

}  // namespace

// Each bit the hidden window takes from the sequencer reaches the component
// that waits for it.
TEST_F(HiddenSongViewTest, TheIdleHandsChangeBitsOnWhileTheWindowIsHidden) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    openHidden();
    struct Case {
        const char* what;
        int32_t raised;
        std::vector<CComp*> receivers;
        int32_t handed;
    };
    const Case cases[] = {
        {"kit rebuild to every track", 0x40000, {keys, drums}, 0x40000},
        {"events to the part editor", changeSeqParts, {song.seq->editorComp}, changeSeqParts},
        {"tracks to the part editor", changeSeqRedraw, {song.seq->editorComp}, changeSeqRedraw},
        {"locators to the part editor", changeSeqTransport, {song.seq->editorComp}, changeSeqTransport},
        {"selection to the part editor", changeSeqSelection, {song.seq->editorComp}, changeSeqSelection},
        {"relayout to the project", changeRelayout, {song.root}, changeRelayout},
    };
    for (const Case& c : cases) {
        for (CComp* r : c.receivers) r->changeFlags.fetch_and(~c.handed);
        song.seq->raiseChange(c.raised);
        idle();
        EXPECT_FALSE(song.seq->changeFlags.load() & c.raised) << c.what << ": taken";
        for (CComp* r : c.receivers) EXPECT_TRUE(r->changeFlags.load() & c.handed) << c.what;
    }
}

// A floating drum window while the song window is hidden: a click on
// another pad builds the sound panel and the side strip for that pad, so
// the next edits change the pad the user picked.
TEST_F(HiddenSongViewTest, APadClickInAFloatingDrumWindowRebuildsItsSoundPanel) {
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    openHidden();
    CTrackWindow* pads =
        new CTrackWindow(drums, &app, nullptr, windowCaption | windowResizable, CStr("Drums"), 740, 20, 430, 400);
    drums->editor = pads;
    pads->show(true);
    idle();
    CSynthLayer* kit = drums->drumKitLayer();
    ASSERT_NE(pads->strip->sideStrip, nullptr);
    ASSERT_EQ(pads->strip->sideStrip->sound, kit->soundAt(0));
    const std::vector<CControl*> tiles = mixtest::allNamed(pads->strip, "tile");
    ASSERT_EQ(tiles.size(), 3u);
    const CPoint o = pads->controlOrigin(tiles[1]);
    clickAt(pads, o.x + tiles[1]->width / 2, o.y + tiles[1]->height / 2);
    ASSERT_EQ(kit->currentSound, kit->soundAt(1));
    for (int i = 0; i < 3; ++i) idle();
    ASSERT_NE(pads->strip->sideStrip, nullptr);
    EXPECT_EQ(pads->strip->sideStrip->sound, kit->soundAt(1));
}
