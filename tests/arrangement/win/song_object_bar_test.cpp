// The song window's object-bar under Xvfb: the part bar and the track bar
// built from the selection, fields that write the selection, and a rebuild
// that waits while a field is being typed into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../editors/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/object_bar_actions.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_view.h"
#include "engine/midi_buffer.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/sequencer.h"

using namespace edtest;

namespace {

class SongBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        holdKeys({});
        setTestClock(clock);
        registerViewLookElements(app.look);
        registerSongLookElements(app.look);
        song.seq->options[kOptObjectBar] = 1;
    }
    void TearDown() override {
        holdKeys({});
        restoreClock();
    }
    void open(int width = 900, int height = 420) {
        song.seq->editorRect = CEditorRect{30, 30, width, height, 0, 0, -1, -1, {0, 0, 0}};
        view = new CSongView(song.seq, &app, nullptr, windowNoFrame, CStr("Song"),
                             makeRect(30, 30, 30 + width, 30 + height));
        song.seq->editor = view;
        view->show(true);
        idle();
    }
    void idle() {
        song.seq->idle();
        view->repaint();
        pumpPending();
    }
    // The window mapped and painted before it is captured.
    void shot(const char* name) {
        for (int i = 0; i < 10; ++i) {
            idle();
            Sleep(20);
        }
        saveScreenshot(view, name);
    }
    CControl* byHint(const char* hint) {
        std::vector<CControl*> all;
        collect(view->objectBar, all);
        for (CControl* c : all)
            if (c->hint == hint) return c;
        return nullptr;
    }
    CAudioEvent* audioPart(CTrack* t, int32_t start, int32_t reverse) {
        CAudioPart* p = song.part<CAudioPart>(t, start, 960);
        p->flags |= kPartSelected;
        CAudioEvent* e = song.clip(p, 0, memoryWave(4410, 44100), 0, 4409);
        e->direction = reverse;
        return e;
    }
    CApp app;
    Song song;
    CSongView* view = nullptr;
    uint32_t clock = 50000;
};

}  // namespace

TEST_F(SongBarTest, PartBarOfThreeClipsShowsNoDirectionWhenTheyDiffer) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioEvent* a = audioPart(t, 0, 0);
    CAudioEvent* b = audioPart(t, 3840, 1);
    CAudioEvent* c = audioPart(t, 7680, 1);
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kParts);
    CComboBox* direction = dynamic_cast<CComboBox*>(byHint("Direction"));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->selected, -1);
    ASSERT_NE(byHint("Resample"), nullptr);
    EXPECT_EQ(byHint("Coarse"), nullptr);  // Normal mode
    EXPECT_EQ(byHint("Length"), nullptr);
    ASSERT_NE(byHint("Part color"), nullptr);
    shot("song_object_bar_parts");
    // Choosing "Rev" reverses every clip in one step; the bar shows it.
    direction->selected = 1;
    direction->onChange->fire(direction);
    EXPECT_EQ(a->direction, 1);
    EXPECT_EQ(b->direction, 1);
    EXPECT_EQ(c->direction, 1);
    EXPECT_STREQ(song.root->undoName().text(), "Direction");
    idle();
    direction = dynamic_cast<CComboBox*>(byHint("Direction"));
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(direction->selected, 1);
    // Stretch shows Coarse and Fine.
    CComboBox* resample = static_cast<CComboBox*>(byHint("Resample"));
    resample->selected = 2;
    resample->onChange->fire(resample);
    idle();
    EXPECT_NE(byHint("Coarse"), nullptr);
    EXPECT_NE(byHint("Fine"), nullptr);
    EXPECT_EQ(a->stretchMode, 2);
}

TEST_F(SongBarTest, NothingSelectedLeavesTheTrackColourAndTypingWaitsForTheRebuild) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags &= ~kTrackSelected;
    open();
    ASSERT_EQ(view->objectBar->kind, CBarKind::kTracks);
    EXPECT_NE(byHint("Track color"), nullptr);
    EXPECT_EQ(byHint("Track Name"), nullptr);
    EXPECT_EQ(byHint("Shuffle Amount"), nullptr);
    keys->flags |= kTrackSelected;
    song.seq->raiseChange(changeSeqSelection);
    idle();
    CControl* name = byHint("Track Name");
    ASSERT_NE(name, nullptr);
    EXPECT_NE(byHint("MIDI Output Channel"), nullptr);
    EXPECT_NE(byHint("Shuffle Amount"), nullptr);
    shot("song_object_bar_track");
    // Typing: a selection change meanwhile does not rebuild under the field.
    const CRect r = name->getRectInWindow();
    const int x = r.left + 10, y = r.top + 5;
    setTestClock(clock += 1000);
    clickAt(view, x, y);
    setTestClock(clock + 100);
    clickAt(view, x, y);
    ASSERT_EQ(view->focused, name);
    typeText(view, "Lead");
    const int32_t rebuilds = view->objectBar->rebuilds;
    song.seq->raiseChange(changeSeqSelection);
    idle();
    EXPECT_EQ(view->objectBar->rebuilds, rebuilds);
    EXPECT_EQ(view->focused, name);
    sendKeyDown(view, VK_RETURN);
    EXPECT_EQ(keys->getName(), CStr("Lead"));
}

TEST_F(SongBarTest, TheSourceMenuTicksConnectedSourcesAndTogglesTheirCables) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    keys->flags |= kTrackSelected;
    CComp* in = new CComp(song.root);
    in->name = "Keyboard";
    CMidiBuffer* pin = in->addMidiOutput();
    song.root->children.add(in);
    open();
    CControl* field = byHint("MIDI Input");
    ASSERT_NE(field, nullptr);
    // The menu runs its own loop: its first item is chosen from inside it.
    auto choose = [&] {
        bool ticked = !sourceConnected(keys, pin);
        CStr text;
        CWhenReady pick(
            &app, [&] { return dynamic_cast<CMenu*>(shownPopup(&app)) != nullptr; },
            [&] {
                CMenu* menu = dynamic_cast<CMenu*>(shownPopup(&app));
                CMenuItem* item = menu->itemAt(0);
                text = item->text;
                ticked = item->checkMark;
                menu->activate(item, true);
            },
            [&] {
                if (CWindow* w = shownPopup(&app)) w->close();
            });
        view->objectBar->showSourceMenu(field, 0, 0, mouseLeft);
        pumpPending();
        EXPECT_TRUE(pick.done);
        EXPECT_EQ(text, CStr("Keyboard"));
        return ticked;
    };
    EXPECT_FALSE(choose());  // not ticked: the cable is made
    EXPECT_TRUE(sourceConnected(keys, pin));
    EXPECT_STREQ(song.root->undoName().text(), "MIDI Cable");
    EXPECT_TRUE(choose());  // ticked now: the cable goes
    EXPECT_FALSE(sourceConnected(keys, pin));
}
