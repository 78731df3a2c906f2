// The song window's menus under Xvfb, driven by real clicks: a right click
// on a track row opens the track menu, whose "Rename..." names the selected
// tracks; the grid's part menu offers the part commands and renames a
// ghost's source; "Split" cuts the parts under the song position; the
// device links open their device's window or its menu; a drum row's pad
// name opens the drum sampler at that pad.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arrangement/glyph_faces.h"
#include "engine/cable.h"
#include "engine/comp_panel.h"
#include "engine/midi_buffer.h"
#include "engine/list_items.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "instruments/synth_layer.h"
#include "mixer/win/track_window.h"
#include "sequencer/model/drum_rows.h"
#include "song_view_fixture.h"

using namespace edtest;

namespace {

CMenuItem* smItem(CMenu* menu, const char* text) {
    for (int i = 0; menu && menu->itemAt(i); ++i)
        if (menu->itemAt(i)->text == text) return menu->itemAt(i);
    return nullptr;
}

void smPick(CMenu* m, CMenuItem* item) {
    ASSERT_NE(nullptr, item);
    const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
    PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
}

// A device a track plays, counting the windows it was asked to open.
class CCountingDevice : public CComp {
public:
    explicit CCountingDevice(CProject* p) : CComp(p) { hasEditor = true; }
    void openEditor(int how) override { opened += how; }
    int opened = 0;
};

class SongMenusTest : public SongViewFixture {
protected:
    void TearDown() override {
        song.root->mainWindow = nullptr;
        SongViewFixture::TearDown();
    }
    CPoint rowPoint(CTrack* t, int32_t dx, int32_t dy) {
        const CRect list = view->trackList->getRectInWindow();
        const CTrackRowInfo* r = view->rows.trackRowOf(song.lane(t));
        return makePoint(list.left + r->indent + dx, list.top + r->top - view->vScroll->position + dy);
    }
    CPoint gridPoint(int32_t tick, int32_t y) {
        const CRect g = view->grid->getRectInWindow();
        return makePoint(g.left + static_cast<int32_t>(tick * view->editState->zoom / 960) - view->hScroll->position,
                         g.top + y - view->vScroll->position);
    }
    void rightClick(CPoint p) {
        sendMouse(view, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        sendMouse(view, WM_RBUTTONUP, p.x, p.y);
    }
    // Runs the script on the popup the press opens, from inside its loop.
    bool withPopup(std::function<void()> press, std::function<void(CMenu*)> script) {
        CWhenReady ready(&app, [this] { return shownPopup(&app) != nullptr; },
                         [&] { script(static_cast<CMenu*>(shownPopup(&app))); });
        CLoopWatchdog guard(&app, 8000);
        press();
        pumpPending();
        return ready.done && !guard.fired;
    }
    // Answers the next "Rename" prompt with the text; *shown gets what it
    // offered first.
    std::unique_ptr<CWhenReady> answerRename(const char* text, std::string* shown) {
        return std::unique_ptr<CWhenReady>(new CWhenReady(
            &app, [this] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) != nullptr; },
            [this, text, shown] {
                CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
                *shown = std::string(d->name.text()) + ":" + d->getText().text();
                sendKeyDown(d, VK_DELETE);  // the offered name is chosen whole
                typeText(d, text);
                sendKeyDown(d, VK_RETURN);
            }));
    }
    template <typename T>
    std::vector<T*> widgets(CTrack* t) {
        std::vector<T*> out;
        for (CTrackRow* row : listItems<CTrackRow>(*view->trackList->children))
            if (row->track == t) collect(row, out);
        return out;
    }
    void clickControl(CControl* c, bool right = false) {
        const CRect r = c->getRectInWindow();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        sendMouse(view, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y, right ? MK_RBUTTON : MK_LBUTTON);
        sendMouse(view, right ? WM_RBUTTONUP : WM_LBUTTONUP, x, y);
        pumpPending();
    }
};

}  // namespace

TEST_F(SongMenusTest, ARightClickOnATrackRowOpensTheTrackMenuWhoseRenameNamesTheSelectedTracks) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackAudio);
    a->setName("a");
    b->setName("b");
    c->setName("c");
    a->flags |= kTrackSelected;
    b->flags |= kTrackSelected;
    open();
    song.root->modified = false;
    std::string texts, shown;
    auto prompt = answerRename("Bass", &shown);
    // A selected row keeps the selection: the menu acts on both tracks.
    ASSERT_TRUE(withPopup([&] { rightClick(rowPoint(b, 90, 10)); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              saveScreenshot(m, "song_menus_track_menu");
                              smPick(m, smItem(m, "Rename..."));
                          }));
    EXPECT_EQ(0u, texts.find("Add...|---|Input|Output|---|Freeze|---|Edit|Rename...|---|Delete|---|Duplicate|---|"
                             "Move To Folder|---|Minimize"))
        << texts;
    EXPECT_TRUE(prompt->done);
    EXPECT_EQ("Rename:a", shown);
    EXPECT_STREQ("Bass", a->getName().text());
    EXPECT_STREQ("Bass", b->getName().text());
    EXPECT_STREQ("c", c->getName().text());
    EXPECT_TRUE(song.root->modified) << "a rename is kept unasked only when saved";
    idle();
    saveScreenshot(view, "song_menus_renamed_tracks");
    // An unselected row is selected alone first; its menu offers "Save as...".
    ASSERT_TRUE(withPopup([&] { rightClick(rowPoint(c, 90, 10)); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              m->close();
                          }));
    EXPECT_EQ(std::vector<int>({0, 0, 1}),
              (std::vector<int>{a->flags & 1, b->flags & 1, c->flags & 1}));
    EXPECT_NE(std::string::npos, texts.find("|Save as...")) << texts;
    // "Edit" opens and closes the lane area of the selected tracks.
    ASSERT_TRUE(withPopup([&] { rightClick(rowPoint(c, 90, 10)); },
                          [&](CMenu* m) { smPick(m, smItem(m, "Edit")); }));
    EXPECT_TRUE(c->flags & kTrackRowsOpen);
    EXPECT_FALSE(a->flags & kTrackRowsOpen);
}

TEST_F(SongMenusTest, TheGridsPartMenuOffersThePartCommandsAndItsRenameNamesAGhostsSource) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* source = song.part<CMidiPart>(t, 0, 1920);
    source->setName("riff");
    song.note(source, 0, 60, 100, 240);
    open();
    source->flags |= kPartSelected;
    ASSERT_TRUE(run("duplicate"));  // a ghost after the source, selected
    idle();
    ASSERT_EQ(2, song.lane(t)->parts.count);
    CPart* ghost = static_cast<CPart*>(song.lane(t)->parts.getAt(1));
    ASSERT_TRUE(ghost->aliasSource);
    ASSERT_EQ(source->rootPart(), ghost->rootPart());
    ASSERT_TRUE(ghost->flags & kPartSelected);
    std::string texts, shown;
    auto prompt = answerRename("hook", &shown);
    const CPoint onGhost = gridPoint(ghost->start + 480, view->rows.trackRowOf(song.lane(t))->top + 10);
    ASSERT_TRUE(withPopup([&] { rightClick(onGhost); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              saveScreenshot(m, "song_menus_part_menu");
                              smPick(m, smItem(m, "Rename..."));
                          }));
    EXPECT_EQ("Undo Duplicate|Redo |---|Quantize|Process|---|Duplicate|Append|Un-ghost|Glue|Split|---|Rename...|---|"
              "Mute|---|Delete|---|Save as...",
              texts);
    EXPECT_EQ("Rename:riff", shown);
    EXPECT_STREQ("hook", ghost->rootPart()->getName().text()) << "a ghost renames its source";
    EXPECT_STREQ("hook", source->rootPart()->getName().text());
    // Nothing selected: the commands on the selection are not offered.
    song.seq->deselectAllParts();
    idle();
    ASSERT_TRUE(withPopup([&] { rightClick(gridPoint(4400, 10)); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              m->close();
                          }));
    EXPECT_EQ("Undo Duplicate|Redo |---|Split", texts);
}

TEST_F(SongMenusTest, ARenameAnsweredEmptyOrBlankNamesTracksAndPartsSoAndTheyPaint) {
    CTrack* a = song.addTrack(kTrackInstrument);
    a->setName("a");
    CMidiPart* p = song.part<CMidiPart>(a, 0, 1920);
    p->setName("riff");
    open();
    std::string shown;
    {
        auto prompt = answerRename(" ", &shown);
        ASSERT_TRUE(withPopup([&] { rightClick(rowPoint(a, 90, 10)); },
                              [&](CMenu* m) { smPick(m, smItem(m, "Rename...")); }));
        EXPECT_TRUE(prompt->done);
    }
    EXPECT_EQ("Rename:a", shown);
    EXPECT_STREQ(" ", a->getName().text());
    p->flags |= kPartSelected;
    idle();
    {
        auto prompt = answerRename("", &shown);
        ASSERT_TRUE(withPopup([&] { rightClick(gridPoint(480, view->rows.trackRowOf(song.lane(a))->top + 10)); },
                              [&](CMenu* m) { smPick(m, smItem(m, "Rename...")); }));
        EXPECT_TRUE(prompt->done);
    }
    EXPECT_EQ("Rename:riff", shown);
    EXPECT_STREQ("", p->getName().text());
    // The nameless track and part paint: the list, the grid and the bars.
    idle();
    RedrawWindow(view->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    saveScreenshot(view, "song_menus_nameless");
    // Without a selected track the track menu's prompt still opens, empty,
    // and its OK names no track.
    song.seq->clearTrackSelection();
    {
        auto prompt = answerRename("b", &shown);
        CLoopWatchdog guard(&app, 8000);
        view->runAction(kMenuRenameTracks);
        EXPECT_TRUE(prompt->done);
    }
    EXPECT_EQ("Rename:", shown);
    EXPECT_STREQ(" ", a->getName().text());
}

TEST_F(SongMenusTest, SplitCutsEveryPartUnderThePositionWithoutASelectionAndOnlySelectedNotesOfAPartOpenInItsTrack) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* pa = song.part<CMidiPart>(a, 0, 3840);
    song.part<CMidiPart>(b, 960, 3840);
    song.note(pa, 0, 60, 100, 3000);
    open();
    song.seq->setPosition(1920);
    // The grid menu's "Split" with no part selected: both parts.
    ASSERT_TRUE(withPopup([&] { rightClick(gridPoint(4400, 10)); },
                          [&](CMenu* m) { smPick(m, smItem(m, "Split")); }));
    EXPECT_EQ(2, song.lane(a)->parts.count);
    EXPECT_EQ(2, song.lane(b)->parts.count);
    EXPECT_STREQ("Split", song.root->undoName().text());
    song.root->undo();
    ASSERT_EQ(1, song.lane(a)->parts.count);
    // Ctrl+K on a part selected in its open track (the in-track editor):
    // without selected notes nothing is cut and no step is kept ...
    a->flags |= kTrackSelected | kTrackRowsOpen;
    pa->flags |= kPartSelected;
    ASSERT_EQ(pa, song.seq->singleSelectedPart());
    const int32_t steps = song.root->undoList.count;
    ASSERT_TRUE(run("splitatcursor"));
    EXPECT_EQ(1, song.lane(a)->parts.count);
    EXPECT_EQ(1, song.lane(b)->parts.count);
    EXPECT_EQ(std::vector<int32_t>({0}), Song::ticks(pa));
    EXPECT_EQ(steps, song.root->undoList.count);
    // ... with a selected note across the position the note is cut, the part stays whole.
    pa->firstEvent()->flags |= kEventSelected;
    ASSERT_TRUE(run("splitatcursor"));
    EXPECT_EQ(1, song.lane(a)->parts.count);
    EXPECT_EQ(std::vector<int32_t>({0, 1920}), Song::ticks(static_cast<CPart*>(song.lane(a)->parts.getAt(0))));
    song.root->undo();
    // With the track's rows closed the part is a selected part: cut whole,
    // and only it.
    a->flags &= ~kTrackRowsOpen;
    ASSERT_EQ(nullptr, song.seq->singleSelectedPart());
    ASSERT_TRUE(run("splitatcursor"));
    ASSERT_EQ(2, song.lane(a)->parts.count);
    EXPECT_EQ(1, song.lane(b)->parts.count) << "only the selected part";
    const CPart* left = static_cast<CPart*>(song.lane(a)->parts.getAt(0));
    const CPart* right = static_cast<CPart*>(song.lane(a)->parts.getAt(1));
    EXPECT_EQ(std::vector<int32_t>({0, 1920, 1920, 1920}),
              (std::vector<int32_t>{left->start, left->length, right->start, right->length}));
}

TEST_F(SongMenusTest, ADeviceLinkOpensItsDevicesWindowAndARightClickOffersItsMenu) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CCountingDevice* device = new CCountingDevice(song.root);
    device->name = "Lead synth";
    CMidiBuffer* in = device->addMidiInput();
    song.root->children.add(device);
    device->midiCables.add(device->newMidiCable(device, t->firstMidiOutput(), in));
    open();
    song.root->mainWindow = view;
    std::vector<CDeviceLabel*> labels = widgets<CDeviceLabel>(t);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("Lead synth", labels[0]->text.text());
    clickControl(labels[0]);
    EXPECT_EQ(1, device->opened);
    std::string texts, shown;
    auto prompt = answerRename("Pad synth", &shown);
    ASSERT_TRUE(withPopup([&] { clickControl(labels[0], true); },
                          [&](CMenu* m) {
                              texts = menuItemTexts(m);
                              saveScreenshot(m, "song_menus_device_menu");
                              smPick(m, smItem(m, "Rename..."));
                          }));
    EXPECT_EQ("Edit|Rename...|---|Delete", texts);
    EXPECT_STREQ("Pad synth", device->getName().text());
    idle();
    labels = widgets<CDeviceLabel>(t);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("Pad synth", labels[0]->text.text()) << "the link shows the new name";
    ASSERT_TRUE(withPopup([&] { clickControl(labels[0], true); },
                          [&](CMenu* m) { smPick(m, smItem(m, "Delete")); }));
    EXPECT_EQ(-1, song.root->children.indexOf(device));
    idle();
    EXPECT_TRUE(widgets<CDeviceLabel>(t).empty());
    song.root->undo();
    EXPECT_GE(song.root->children.indexOf(device), 0);
    idle();
    // A link whose cable went since the last rebuild opens nothing.
    labels = widgets<CDeviceLabel>(t);
    ASSERT_EQ(1u, labels.size());
    CMidiCable* cable = static_cast<CMidiCable*>(device->midiCables.getAt(0));
    device->midiCables.remove(cable);
    clickControl(labels[0]);
    EXPECT_EQ(1, device->opened);
    device->midiCables.add(cable);
}

TEST_F(SongMenusTest, TheDrumSamplerLinkAndAPadNameOpenTheDrumWindowAtThatPad) {
    registerTrackWindow();
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    open();
    song.root->mainWindow = view;
    std::vector<CDeviceLabel*> labels = widgets<CDeviceLabel>(drums);
    ASSERT_EQ(1u, labels.size());
    EXPECT_STREQ("Drum Sampler", labels[0]->text.text());
    clickControl(labels[0]);
    ASSERT_NE(nullptr, drums->editor);
    EXPECT_TRUE(panelLink(drums->editor)->isShown());
    drums->editor->close();
    pumpPending();
    // The lane area shows the pads' rows; the second pad's name selects it.
    drums->flags |= kTrackRowsOpen;
    song.seq->raiseChange(changeSeqRedraw);
    idle();
    CSound* second = drumPadAt(drums, 1);
    CGlyphButton* name = nullptr;
    CGlyphButton* arrow = nullptr;
    for (CGlyphButton* g : widgets<CGlyphButton>(drums))
        if (g->user2 == second) (g->glyph == kGlyphPadName ? name : arrow) = g;
    ASSERT_TRUE(name && arrow);
    clickControl(name);
    EXPECT_EQ(second, drums->drumKitLayer()->currentSound);
    EXPECT_TRUE(panelLink(drums->editor)->isShown());
    clickControl(arrow);
    EXPECT_TRUE(padExpanded(second));
    drums->editor->close();
    pumpPending();
}
