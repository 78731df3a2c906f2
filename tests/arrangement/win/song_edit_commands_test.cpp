// The song window's editing commands under Xvfb: keys and commands on the
// selection, the arrow keys, the glyph buttons, the "+" lane menu, the
// "Process" menu, the colour menu and the add-track dialog, driven by real
// messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "test_support.h"
#include "arrangement/add_track_choices.h"
#include "arrangement/selection_edits.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/track_rows.h"
#include "arrangement/win/add_track_dialog.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "app/key_commands.h"
#include "engine/engine_links.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/list_box.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/value_box.h"
#include "framework/gui/view_look_elements.h"
#include "song_view_fixture.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/grid.h"

using namespace edtest;

namespace {

template <typename T>
void secCollect(CControl* c, std::vector<T*>& out) {
    if (CPanel* p = dynamic_cast<CPanel*>(c)) collect(p, out);
}

std::vector<std::string> secTexts(CMenu* m) {
    std::vector<std::string> v;
    for (int i = 0; m && m->itemAt(i); ++i)
        v.push_back(m->itemAt(i)->itemKind == menuItemSeparator ? "---" : m->itemAt(i)->text.text());
    return v;
}

CMenuItem* secItem(CMenu* m, const char* text) {
    for (int i = 0; m && m->itemAt(i); ++i)
        if (m->itemAt(i)->text == CStr(text)) return m->itemAt(i);
    return nullptr;
}

// Runs the script on the popup the next command opens, from inside its loop.
std::function<void(CMenu*)> secPopupScript;
void CALLBACK secPopupTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (!songEditMenu) return;
    KillTimer(nullptr, id);
    CMenu* m = songEditMenu;
    songEditMenu = nullptr;
    if (secPopupScript) secPopupScript(m);
}
void secOnPopup(std::function<void(CMenu*)> script) {
    songEditMenu = nullptr;
    secPopupScript = std::move(script);
    SetTimer(nullptr, 0, 50, &secPopupTimer);
}

class SongEditTest : public SongViewFixture {
protected:
    CGlyphButton* glyph(int32_t g, CTrack* track) {
        std::vector<CGlyphButton*> all;
        secCollect(view->trackList, all);
        secCollect(view->stripBar, all);
        for (CGlyphButton* b : all) {
            CTrackRow* row = dynamic_cast<CTrackRow*>(b->parent);
            if (b->glyph == g && (!track || b->track == track || (row && row->track == track))) return b;
        }
        return nullptr;
    }
    void clickControl(CControl* c) {
        const CRect r = c->getRectInWindow();
        clickAt(view, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        pumpPending();
    }
    // A key pressed in the view with Ctrl held.
    void pressWithCtrl(int vk) {
        holdKeys({VK_CONTROL});
        sendKeyDown(view, vk);
        holdKeys({});
    }
    // Ctrl+V with the pointer at a point of the grid.
    void pasteWithCtrlVAt(int32_t x, int32_t y) {
        const CRect g = view->grid->getRectInWindow();
        sendMouse(view, WM_MOUSEMOVE, g.left + x, g.top + y, 0);
        pressWithCtrl('V');
    }
    // The song's copy and paste keys given, the view opened on a grid of
    // quarters, and the selected parts copied with Ctrl+C.
    void openAndCopyWithCtrlC() {
        song.root->keyCommands.add(new CKeyCommand(CStr("copy"), CStr("Copy"), 'c', 32, -2));
        song.root->keyCommands.add(new CKeyCommand(CStr("paste"), CStr("Paste"), 'v', 32, -2));
        open();
        song.seq->grid->setIndex(5);  // quarters
        pressWithCtrl('C');
    }
};

}  // namespace

TEST_F(SongEditTest, DeleteDuplicateAppendAndSelectionThroughTheCommands) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    song.note(a, 0, 60, 100, 240);
    open();
    a->flags = kPartSelected;
    ASSERT_TRUE(run("duplicate"));
    EXPECT_STREQ(song.root->undoName().text(), "Duplicate");
    EXPECT_EQ(song.lane(t)->parts.count, 2);
    ASSERT_TRUE(run("selectAll"));
    for (CPart* p : listItems<CPart>(song.lane(t)->parts)) EXPECT_TRUE(p->flags & kPartSelected);
    ASSERT_TRUE(run("selectInvert"));
    for (CPart* p : listItems<CPart>(song.lane(t)->parts)) EXPECT_FALSE(p->flags & kPartSelected);
    song.root->undo();
    a->flags = kPartSelected;
    ASSERT_TRUE(run("append"));
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(0))->length, 7680);
    ASSERT_TRUE(run("delete"));
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    idle();
    saveScreenshot(view, "song_edit_after_delete");
}

TEST_F(SongEditTest, ArrowKeysWalkThePartsOfTheSelectedTrack) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 1920);
    CMidiPart* b = song.part<CMidiPart>(t, 3840, 1920);
    t->flags |= kTrackSelected;
    a->flags = kPartSelected;
    open();
    sendKeyDown(view, VK_RIGHT);
    pumpPending();
    EXPECT_FALSE(a->flags & kPartSelected);
    EXPECT_TRUE(b->flags & kPartSelected);
    holdKeys({VK_SHIFT});
    sendKeyDown(view, VK_LEFT);
    holdKeys({});
    EXPECT_TRUE(a->flags & kPartSelected);
    EXPECT_TRUE(b->flags & kPartSelected);
}

TEST_F(SongEditTest, RightArrowBringsTheNextNoteOfTheOpenPartIntoView) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 38400);
    CMidiEvent* first = song.note(p, 0, 60, 100, 240, true);
    CMidiEvent* distant = song.note(p, 19200, 62, 100, 240);
    t->flags |= kTrackSelected | kTrackRowsOpen;
    p->flags = kPartSelected;
    open();
    view->setZoom(64.0, true);
    ASSERT_EQ(view->hScroll->position, 0);
    // Tick 19200 is 1280 pixels at 64: out of view, it comes to the middle.
    sendKeyDown(view, VK_RIGHT);
    pumpPending();
    EXPECT_FALSE(first->flags & kEventSelected);
    EXPECT_TRUE(distant->flags & kEventSelected);
    const int32_t w = view->grid->width;
    ASSERT_LT(w, 1280);
    EXPECT_EQ(view->hScroll->position, 1280 - w + w / 2);
    EXPECT_EQ(song.seq->editState->scroll.x, view->hScroll->position);
}

// Notes changed by keys or by undo sound for a moment on their track (the
// preview moves with them), while the preview switch is on; a song opened
// with a selected note is silent, and so is a mouse release.
TEST_F(SongEditTest, NotesMovedByKeysOrUndoPlayTheirPreview) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 90, 240, true);
    t->flags |= kTrackSelected | kTrackRowsOpen;
    p->flags = kPartSelected;
    song.seq->previewSwitch = 1;
    auto keysOf = [](CPart* part) {
        std::vector<int> k;
        for (CEventNode* e = part->firstEvent(); e; e = e->next) k.push_back(midiData1(static_cast<CMidiEvent*>(e)->message));
        return k;
    };
    open();
    idle();
    EXPECT_EQ(t->keyboardNotes[60], 0);
    auto ctrlKey = [this](int vk) {
        holdKeys({VK_CONTROL});
        sendKeyDown(view, vk);
        sendKeyUp(view, vk);
        holdKeys({});
        pumpPending();
        idle();
    };
    ctrlKey(VK_UP);
    ASSERT_EQ(keysOf(p), std::vector<int>({61}));
    EXPECT_EQ(t->keyboardNotes[61], 90);
    // Moved again: the preview moves with it.
    ctrlKey(VK_UP);
    EXPECT_EQ(t->keyboardNotes[61], 0);
    EXPECT_EQ(t->keyboardNotes[62], 90);
    // It is let go after a moment.
    for (int i = 0; i < 8; ++i) idle();
    EXPECT_EQ(t->keyboardNotes[62], 0);
    // Undo plays the note where it is back.
    song.root->undo();
    idle();
    EXPECT_EQ(t->keyboardNotes[61], 90);
    for (int i = 0; i < 8; ++i) idle();
    // Nothing while the preview is off.
    song.seq->previewSwitch = 0;
    ctrlKey(VK_DOWN);
    ASSERT_EQ(keysOf(p), std::vector<int>({60}));
    for (int k = 0; k < 128; ++k) EXPECT_EQ(t->keyboardNotes[k], 0) << k;
}

TEST_F(SongEditTest, PlusButtonOpensTheLaneMenuAndControlChangeSevenTogglesItsLane) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    open();
    CGlyphButton* plus = glyph(kGlyphAddLane, t);
    ASSERT_NE(plus, nullptr);
    std::vector<std::string> top;
    int entries = 0, columns = 0;
    secOnPopup([&](CMenu* menu) {
        top = secTexts(menu);
        CMenuItem* cc = secItem(menu, "Control Change");
        if (!cc || !cc->subMenu) return menu->close();
        for (int i = 0; cc->subMenu->itemAt(i); ++i) {
            ++entries;
            columns += cc->subMenu->itemAt(i)->newColumn ? 1 : 0;
        }
        menu->openSubMenu(cc);
        pumpPending();
        saveScreenshot(view, "song_edit_lane_menu");
        cc->subMenu->activate(cc->subMenu->itemAt(7), true);
    });
    clickControl(plus);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top[0], "Velocity");
    EXPECT_EQ(entries, 128);
    EXPECT_EQ(columns, 3);
    const std::string added = song.root->undoName().text();
    EXPECT_EQ(added.rfind("Add ", 0), 0u);
    bool ticked = false;
    secOnPopup([&](CMenu* menu) {
        CMenuItem* cc = secItem(menu, "Control Change");
        if (!cc || !cc->subMenu) return menu->close();
        ticked = cc->subMenu->itemAt(7)->checkMark;
        cc->subMenu->activate(cc->subMenu->itemAt(7), true);
    });
    clickControl(glyph(kGlyphAddLane, t));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Remove " + added.substr(4));
}

TEST_F(SongEditTest, ProcessMenuOfAnAudioRangeAndTheColourMenu) {
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioPart* p = song.part<CAudioPart>(t, 0, 3840);
    song.clip(p, 0, memoryWave(88200, 44100), 0, 88199);
    p->flags = kPartSelected;
    t->flags |= kTrackRowsOpen;  // a range is marked inside the open track
    song.seq->editState->rangeStart = 960;
    song.seq->editState->rangeEnd = 1920;
    song.seq->editState->rangePart = p;
    open();
    CMenu menu(&app, view);
    menu.tag = 6;
    view->fillMenu(&menu);
    CMenuItem* process = secItem(&menu, "Process");
    ASSERT_NE(process, nullptr);
    const std::vector<std::string> items = secTexts(process->subMenu);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Delete"), 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Cut"), 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Trim"), 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Beatslice"), 0);
    EXPECT_EQ(items.back(), "Open with...");
    song.seq->editState->rangePart = nullptr;

    // Colours: the song's own after "Use default"; "Color 0" applies it.
    t->colour = 0x000000FF;
    std::vector<std::string> colours;
    secOnPopup([&](CMenu* menu) {
        colours = secTexts(menu);
        pumpPending();
        saveScreenshot(view, "song_edit_colour_menu");
        menu->activate(secItem(menu, "Color 0"), true);
    });
    showColorMenu(view, nullptr);
    EXPECT_EQ(colours, (std::vector<std::string>{"Random", "---", "Use default", "---", "Color 0", "---", "More..."}));
    EXPECT_EQ(p->colour, 0x000000FF);
    EXPECT_STREQ(song.root->undoName().text(), "Color");
}

namespace {

// Drives the add-track dialog from inside its modal loop.
std::function<void(CAddTrackDialog*)> secDialogScript;
void CALLBACK secDialogTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (!CAddTrackDialog::running) return;
    KillTimer(nullptr, id);
    if (secDialogScript) secDialogScript(CAddTrackDialog::running);
}

void secRunDialog(CSongView* view, std::function<void(CAddTrackDialog*)> script) {
    secDialogScript = std::move(script);
    SetTimer(nullptr, 0, 50, &secDialogTimer);
    CKeyCommand k(CStr("addtrack"), CStr(), 0, 0, 4);
    view->runCommand(&k);
    secDialogScript = nullptr;
}

void secClick(CAddTrackDialog* d, CControl* c) {
    const CRect r = c->getRectInWindow();
    clickAt(d, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

CButton* secButton(CAddTrackDialog* d, const char* caption) {
    std::vector<CButton*> all;
    secCollect(d->client, all);
    for (CButton* b : all)
        if (b->caption == CStr(caption)) return b;
    return nullptr;
}

}  // namespace

TEST_F(SongEditTest, AddTrackDialogDefaultsTypedCountAndCancel) {
    CTrack* a = song.addTrack(kTrackInstrument);
    song.addTrack(kTrackInstrument);
    a->flags |= kTrackSelected;
    open();
    int seenKind = -1, seenPos = -1, seenCount = -1, numLabelWidth = 0, numLabelHeight = 0;
    // Cancel after changing the choices: nothing stored, nothing added.
    secRunDialog(view, [&](CAddTrackDialog* d) {
        seenKind = d->kindList->selected;
        seenPos = d->positionBox->selected;
        seenCount = d->countBox->getValue();
        savePaintedWindow(d, "song_edit_add_track_dialog");
        // "Num tracks" 64 x 18 over the count box, both at the right edge.
        for (int i = 0; i < d->client->children->count; ++i) {
            CLabel* l = dynamic_cast<CLabel*>(static_cast<CControl*>(d->client->children->getAt(i)));
            if (!l || l->caption != CStr("Num tracks")) continue;
            numLabelWidth = l->width;
            numLabelHeight = l->height;
            EXPECT_EQ(l->x, d->countBox->x);
            EXPECT_EQ(l->x + l->width, d->countBox->x + d->countBox->width);
        }
        d->kindList->selected = 2;
        d->onKindSelect(d->kindList);
        secClick(d, secButton(d, "Cancel"));
    });
    EXPECT_EQ(seenKind, kAddDrum);
    EXPECT_EQ(seenPos, kPlaceBelowSelected);
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(64, numLabelWidth);
    EXPECT_EQ(18, numLabelHeight);
    EXPECT_EQ(song.seq->trackCount(), 2);
    EXPECT_EQ(readAddTrackChoices(song.root).kind, kAddDrum);
    // Audio, a count typed and OK clicked at once: three tracks below "a".
    secRunDialog(view, [&](CAddTrackDialog* d) {
        d->kindList->selected = kAddAudio;
        d->onKindSelect(d->kindList);
        d->setFocusedChild(d->countBox);
        const CRect r = d->countBox->getRectInWindow();
        clickAt(d, r.left + 4, r.top + 4);
        sendKeyDown(d, VK_END);
        sendKeyDown(d, VK_BACK);
        typeText(d, "3");
        secClick(d, secButton(d, "OK"));
    });
    ASSERT_EQ(song.seq->trackCount(), 5);
    EXPECT_EQ(song.seq->trackAt(1)->trackType, kTrackAudio);
    EXPECT_EQ(song.seq->trackAt(3)->trackType, kTrackAudio);
    EXPECT_EQ(song.seq->trackAt(4)->trackType, kTrackInstrument);
    EXPECT_EQ(readAddTrackChoices(song.root).kind, kAddAudio);
    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 2);
}

TEST_F(SongEditTest, KeyStripPressWithCtrlSelectsTheNotesOfItsKey) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    CMidiEvent* a = song.note(p, 0, 60, 100, 240);
    CMidiEvent* b = song.note(p, 240, 61, 100, 240, true);
    CMidiEvent* c = song.note(p, 480, 60, 100, 240);
    p->flags = kPartSelected;
    t->noteRowHeight = 8;
    t->setNoteScroll(520);
    open();
    std::vector<CControl*> all;
    secCollect(view->trackList, all);
    CControl* keys = nullptr;
    for (CControl* k : all)
        if (k->name == CStr("keys")) keys = k;
    ASSERT_NE(keys, nullptr);
    const int y = 16;
    ASSERT_EQ(keyStripKey(y, t->noteScroll(), t->noteRowHeight), 60) << t->noteScroll();
    const CRect r = keys->getRectInWindow();
    holdKeys({VK_CONTROL});
    sendMouse(view, WM_LBUTTONDOWN, r.left + 5, r.top + y, MK_LBUTTON | MK_CONTROL);
    sendMouse(view, WM_LBUTTONUP, r.left + 5, r.top + y, MK_CONTROL);
    holdKeys({});
    pumpPending();
    EXPECT_EQ(a->flags & 1, 1);
    EXPECT_EQ(b->flags & 1, 0);
    EXPECT_EQ(c->flags & 1, 1);
    EXPECT_EQ(t->keyboardNotes[60], 0);
    // Without Ctrl the key is asked for, and stays asked for until it sounds.
    sendMouse(view, WM_LBUTTONDOWN, r.left + 5, r.top + y, MK_LBUTTON);
    EXPECT_EQ(t->keyboardNotes[60], 100);
    sendMouse(view, WM_LBUTTONUP, r.left + 5, r.top + y, 0);
    EXPECT_EQ(t->keyboardNotes[60], 100);
    t->keyboardNotes[60] = 0;
}

TEST_F(SongEditTest, UpAndDownMoveTheTrackSelection) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    a->flags |= kTrackSelected;
    open();
    sendKeyDown(view, VK_DOWN);
    pumpPending();
    EXPECT_FALSE(a->flags & kTrackSelected);
    EXPECT_TRUE(b->flags & kTrackSelected);
    holdKeys({VK_SHIFT});
    sendKeyDown(view, VK_UP);
    holdKeys({});
    EXPECT_TRUE((a->flags & b->flags) & kTrackSelected);
    idle();
    saveScreenshot(view, "song_edit_rows_selected");
}

// A row moved to with a single part selected selects that part's events.
TEST_F(SongEditTest, MovingTheRowSelectionSelectsTheSinglePartsEvents) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(a, 0, 3840);
    song.note(p, 0, 60, 100, 240);
    song.note(p, 960, 62, 100, 240);
    a->flags |= kTrackSelected | kTrackRowsOpen;  // a single part is one of an open track
    p->flags = kPartSelected;
    open();
    holdKeys({VK_SHIFT});
    sendKeyDown(view, VK_DOWN);
    holdKeys({});
    pumpPending();
    EXPECT_TRUE(b->flags & kTrackSelected);
    EXPECT_TRUE(p->flags & kPartSelected);
    for (CEventNode* e = p->firstEvent(); e; e = e->next) EXPECT_TRUE(e->flags & kEventSelected);
}

TEST_F(SongEditTest, DeleteWithoutPartsTakesTheSelectedLanesWithTheirCurveAndTheTracksInOneStep) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* gone = song.addTrack(kTrackInstrument);
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindParam;
    lane->outputKind = kLaneOutputController;
    lane->number = 7;
    lane->automationList = 0;
    lane->flags = 1;
    t->controllerLanes.add(lane);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.point(p, 0, 480, 0.5f);
    gone->flags |= kTrackSelected;
    open();
    const int steps = song.root->undoList.count;
    ASSERT_TRUE(run("delete"));
    EXPECT_EQ(t->controllerLanes.count, 0);
    EXPECT_EQ(p->firstLaneEvent(0), nullptr);
    EXPECT_EQ(song.seq->tracks.indexOf(gone), -1);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    EXPECT_EQ(song.root->undoList.count, steps + 1);
    song.root->undo();
    EXPECT_EQ(t->controllerLanes.count, 1);
    ASSERT_NE(p->firstLaneEvent(0), nullptr);
    EXPECT_GE(song.seq->tracks.indexOf(gone), 0);
}

// Ctrl+C and Ctrl+V reach the song window that has the focus: the copy
// lands on the lane and the grid step under the pointer.
TEST_F(SongEditTest, CtrlCAndCtrlVPasteThePartAtThePointer) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    p->flags = kPartSelected;
    openAndCopyWithCtrlC();
    ASSERT_EQ(song.seq->clipboard.count, 1);
    // Over the track's row, 250 pixels in: tick 3750, the quarter at 3840.
    ASSERT_GT(view->grid->width, 250);
    pasteWithCtrlVAt(250, 10);
    EXPECT_STREQ(song.root->undoName().text(), "Paste");
    ASSERT_EQ(song.lane(t)->parts.count, 2);
    EXPECT_EQ(static_cast<CPart*>(song.lane(t)->parts.getAt(1))->start, 3840);
}

// Ctrl+X, the "cut" key: with a part selected the part goes to the
// clipboard and out of the song; with none the clipboard is emptied and the
// selected tracks go, as "delete" takes them.
TEST_F(SongEditTest, CutWithoutPartsTakesTheSelectedTracksAsDeleteDoes) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CTrack* gone = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    p->flags = kPartSelected;
    song.root->keyCommands.add(new CKeyCommand(CStr("cut"), CStr("Cut"), 'x', 32, -2));
    open();
    pressWithCtrl('X');
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    EXPECT_EQ(song.seq->clipboard.count, 1);
    EXPECT_GE(song.seq->tracks.indexOf(gone), 0);
    gone->flags |= kTrackSelected;
    pressWithCtrl('X');
    EXPECT_EQ(song.seq->clipboard.count, 0);
    EXPECT_EQ(song.seq->tracks.indexOf(gone), -1);
    EXPECT_GE(song.seq->tracks.indexOf(t), 0);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    song.root->undo();
    EXPECT_GE(song.seq->tracks.indexOf(gone), 0);
}

// Backspace deletes the selection of the single selected part: its
// selected notes, then (none selected) the part.
TEST_F(SongEditTest, BackspaceDeletesTheSelectionOfTheSelectedPart) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    song.note(a, 0, 60, 100, 240, true);
    song.note(a, 960, 62, 100, 240);
    a->flags = kPartSelected;
    open();
    sendKeyDown(view, VK_BACK);
    sendKeyUp(view, VK_BACK);
    EXPECT_EQ(Song::count(a->firstEvent()), 1);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
    sendKeyDown(view, VK_BACK);
    EXPECT_EQ(song.lane(t)->parts.count, 0);
    // Nothing selected: not the song view's key.
    int key = keyBackspace;
    EXPECT_FALSE(view->handleKeyDown(view, &key, 0));
}

// Alt pressed and released while notes are dragged in a track's lane area
// switches between moving and changing length at once, with the mouse
// standing still: the part of the drag made so far is kept.
TEST_F(SongEditTest, AModifierKeyDuringANoteDragTakesEffectWithoutAMouseMove) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    t->noteRowHeight = 8;
    t->setNoteScroll(67 * 8 - 100);  // key 60's row at 20 + 100 in the row
    CMidiPart* a = song.part<CMidiPart>(t, 0, 7680);
    song.note(a, 960, 60, 100, 240);
    a->flags = kPartSelected;
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(3);  // 240 ticks
    open();
    view->setZoom(64.0, true);  // 240 ticks are 16 pixels
    idle();
    const CRect g = view->grid->getRectInWindow();
    const int y = g.top + 20 + 100 + 4;
    int x = g.left + 64 + 8;  // inside the note (x 64..80)
    sendMouse(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, x += 18, y, MK_LBUTTON);  // one step later
    holdKeys({VK_MENU});
    sendKeyDown(view, VK_MENU, true);
    sendMouse(view, WM_MOUSEMOVE, x += 18, y, MK_LBUTTON);  // one step longer
    holdKeys({});
    sendKeyUp(view, VK_MENU);
    sendMouse(view, WM_MOUSEMOVE, x += 18, y, MK_LBUTTON);  // one step later again
    sendMouse(view, WM_LBUTTONUP, x, y, 0);
    ASSERT_EQ(Song::count(a->firstEvent()), 1);
    EXPECT_EQ(Song::ticks(a)[0], 960 + 240 + 240);
    EXPECT_EQ(static_cast<CMidiEvent*>(a->firstEvent())->length, 480);
}

// The octave keys scroll the open note view and take the step-record
// note (the key a step enters) along, kept to 0..127.
TEST_F(SongEditTest, OctaveKeysMoveTheStepNoteWithTheView) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen | kTrackSelected;
    t->noteRowHeight = 8;
    t->setNoteScroll(400);
    CMidiPart* a = song.part<CMidiPart>(t, 0, 3840);
    a->flags = kPartSelected;
    // The octave keys of the key command table: Page Up and Page Down.
    song.root->keyCommands.add(new CKeyCommand(CStr("octup"), CStr("Scroll octave up"), keyPageUp, 0, 4));
    song.root->keyCommands.add(new CKeyCommand(CStr("octdown"), CStr("Scroll octave down"), keyPageDown, 0, 4));
    open();
    ASSERT_TRUE(run("steprec"));
    ASSERT_EQ(song.seq->stepCursor.part(), a);
    ASSERT_EQ(song.seq->stepCursor.note(), 60);
    sendKeyDown(view, VK_PRIOR);  // "octup"
    EXPECT_EQ(song.seq->stepCursor.note(), 72);
    EXPECT_EQ(t->noteScroll(), 400 - 96);
    sendKeyDown(view, VK_NEXT);
    sendKeyDown(view, VK_NEXT);
    EXPECT_EQ(song.seq->stepCursor.note(), 48);
    song.seq->stepCursor.setNote(120);
    sendKeyDown(view, VK_PRIOR);
    EXPECT_EQ(song.seq->stepCursor.note(), 127);
}

TEST_F(SongEditTest, SplitCutsEveryLaneOnceAndQuantizeLeavesClosedFoldersAlone) {
    // A sample of one second (1920 ticks at 120 BPM) on an audio track, and
    // a MIDI part inside a closed folder.
    CTrack* audio = song.addTrack(kTrackAudio);
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 1920);
    song.clip(clip, 0, memoryWave(44100, 44100), 0, 44099);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inside = song.addTrack(kTrackInstrument);
    inside->folder = folder;
    folder->flags &= ~kTrackRowsOpen;
    CMidiPart* hidden = song.part<CMidiPart>(inside, 0, 3840);
    song.note(hidden, 100, 60, 100, 240);
    CTrack* keys = song.addTrack(kTrackInstrument);
    CMidiPart* shown = song.part<CMidiPart>(keys, 0, 3840);
    song.note(shown, 100, 60, 100, 240);
    open();
    ASSERT_EQ(song.seq->partLength(clip), 1920);
    // Nothing selected: every part of the program under the position is cut
    // there, a closed folder's too.
    song.seq->setPosition(960);
    ASSERT_TRUE(run("splitatcursor"));
    EXPECT_STREQ(song.root->undoName().text(), "Split");
    ASSERT_EQ(song.lane(audio)->parts.count, 2);
    for (CPart* p : listItems<CPart>(song.lane(audio)->parts)) {
        // Each half's sample ends or begins at the cut: nothing plays twice.
        EXPECT_EQ(static_cast<CAudioPart*>(p)->multiclip, 0);
        EXPECT_EQ(p->start == 0 ? song.seq->partLength(p) : p->start, 960);
        if (p->start == 960) {
            EXPECT_EQ(song.seq->partLength(p), 960);
        }
    }
    EXPECT_EQ(song.lane(keys)->parts.count, 2);
    EXPECT_EQ(song.lane(inside)->parts.count, 2);
    // With a selection, only the selected parts: here the hidden one.
    song.root->undo();
    hidden->flags = kPartSelected;
    ASSERT_TRUE(run("splitatcursor"));
    EXPECT_EQ(song.lane(inside)->parts.count, 2);
    EXPECT_EQ(song.lane(keys)->parts.count, 1);
    EXPECT_EQ(song.lane(audio)->parts.count, 1);
    // Quantize the selection: the shown part's note moves to the grid line,
    // the hidden one stays.
    song.root->undo();
    song.seq->grid->setIndex(5);  // quarter notes
    shown->flags = hidden->flags = kPartSelected;
    ASSERT_TRUE(run("quantize"));
    EXPECT_EQ(Song::ticks(shown), std::vector<int32_t>{0});
    EXPECT_EQ(Song::ticks(hidden), std::vector<int32_t>{100});
}

TEST_F(SongEditTest, DeleteMarkerTakesTheWantedMarker) {
    CProgram* p = song.seq->currentProgram();
    for (int32_t start : {0, 3840}) {
        CMarkerPart* m = new CMarkerPart;
        m->start = start;
        m->length = 3840;
        p->markers.add(m);
    }
    CMarkerPart* second = static_cast<CMarkerPart*>(p->markers.getAt(1));
    open();
    // Outside patterns, with the marker track shown and the loop off, a
    // chosen marker only moves the song there: none is wanted, none goes.
    song.seq->options[kOptMarkerTrack] = 1;
    p->loopOn = 0;
    p->jumpToPart(second, true);
    ASSERT_TRUE(run("deletemarker"));
    ASSERT_EQ(p->markers.count, 2);
    p->wantedMarker = second;
    song.seq->setPosition(0);
    ASSERT_TRUE(run("deletemarker"));
    ASSERT_EQ(p->markers.count, 1);
    EXPECT_EQ(static_cast<CPart*>(p->markers.getAt(0))->start, 0);
    EXPECT_STREQ(song.root->undoName().text(), "Delete");
}

// Mute runs under the engine guard: a thousand sounding parts muted at once
// end their notes in time that grows with the parts and the waiting
// note-offs, not with their product with the lanes' part lists.
TEST_F(SongViewFixture, MutingAThousandSoundingPartsEndsTheirNotesInLinearTime) {
    std::vector<CLane*> lanes;
    for (int k = 0; k < 2; ++k) {
        CTrack* t = song.addTrack(kTrackInstrument);
        lanes.push_back(song.lane(t));
        for (int i = 0; i < 500; ++i) {
            CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
            song.note(p, 0, 36 + i % 60, 100, 1920);
            p->flags |= kPartSelected;
        }
    }
    open();
    auto mute = [&] {
        // Processor time: a loaded machine's waits would swamp the ratio.
        const double t0 = threadCpuSeconds();
        view->mutePartsCommand();
        return (threadCpuSeconds() - t0) * 1000.0;
    };
    const double still = mute();
    mute();  // unmuted again
    for (CLane* l : lanes) ASSERT_EQ(l->pending->count, 0);
    song.root->play();
    song.seq->prepare(256);
    song.seq->processBlock(256);
    for (CLane* l : lanes) ASSERT_EQ(l->pending->count, 500);
    const double playing = mute();
    int waiting = 0;
    for (CLane* l : lanes)
        for (int i = 0; i < l->pending->count; ++i) waiting += l->pending->entries[i].time > 0.0;
    EXPECT_EQ(waiting, 0) << "every note of a muted part ends at once";
    EXPECT_LT(playing, 8.0 * still + 40.0) << "stopped " << still << " ms, sounding " << playing << " ms";
}

// Ctrl+V over a part whose track shows its in-track editor merges the copied
// notes into that part also while the grid is scrolled: the part under the
// pointer is looked up in the visible grid, the lane and tick with the scroll.
TEST_F(SongEditTest, PasteMergesIntoThePartUnderThePointerWhenScrolled) {
    for (int i = 0; i < 6; ++i) song.addTrack(kTrackInstrument);
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    for (int i = 0; i < 6; ++i) song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 100, 240, true);
    song.part<CMidiPart>(t, 200 * 3840, 3840);  // room to scroll right
    p->flags = kPartSelected;
    openAndCopyWithCtrlC();
    ASSERT_EQ(song.seq->clipboard.count, 1);
    const int32_t partPx = static_cast<int32_t>(3840 * view->editState->zoom / 960.0);
    ASSERT_GT(partPx, 40);
    const CTrackRowInfo* row = view->rows.trackRowOf(song.lane(t));
    ASSERT_NE(row, nullptr);
    const int32_t top = row->top, laneHeight = row->laneHeight;  // the table is rebuilt on a paste
    // The pointer three quarters into the part (the quarter at 2880): ten
    // pixels into its row unscrolled, low in the open lane when scrolled
    // down, so that the scroll added once more leaves the part.
    const int32_t px = partPx * 3 / 4;
    struct Scroll {
        int32_t x, y, rowY;
    };
    const int32_t down = top - 40, low = laneHeight - 40;
    for (const Scroll s : {Scroll{partPx / 2, 0, 10}, Scroll{0, down, low}, Scroll{partPx / 2, down, low}}) {
        SCOPED_TRACE(testing::Message() << "scrolled " << s.x << ", " << s.y);
        view->hScroll->setPosition(s.x);
        view->onHScroll(view->hScroll);
        view->vScroll->setPosition(s.y);
        view->onScroll(view->vScroll);
        pumpPending();
        idle();
        ASSERT_EQ(view->hScroll->position, s.x);
        ASSERT_EQ(view->vScroll->position, s.y);
        const int32_t x = px - s.x, y = top + s.rowY - s.y;
        ASSERT_LT(x, view->grid->width);
        ASSERT_LT(y, view->grid->height);
        ASSERT_EQ(view->partAtGridPoint(x, y), p);
        // The same point with the scroll added again lies off the part.
        ASSERT_NE(view->partAtGridPoint(x + s.x, y + s.y), p);
        pasteWithCtrlVAt(x, y);
        EXPECT_STREQ(song.root->undoName().text(), "Paste");
        EXPECT_EQ(song.lane(t)->parts.count, 2) << "pasted as a new part instead of merging";
        std::vector<int32_t> ticks;
        int32_t at = 0;
        for (CEventNode* n = p->firstEvent(); n; n = n->next) ticks.push_back(at += n->delta);
        EXPECT_EQ(ticks, (std::vector<int32_t>{0, 2880}));
        song.root->undo();
        ASSERT_EQ(Song::count(p->firstEvent()), 1);
    }
}

// Ctrl+V, Ctrl+Z, Ctrl+V before the grid paints again: the part the undo
// took away is still in the last paint's picture under the pointer, but
// the second paste finds the song's empty spot and pastes a new part there.
TEST_F(SongEditTest, PasteAfterAnUndoBeforeTheGridPaintsPastesANewPartOnTheLane) {
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    song.note(p, 0, 60, 100, 240);
    p->flags = kPartSelected;
    openAndCopyWithCtrlC();
    ASSERT_EQ(song.seq->clipboard.count, 1);
    pumpPending();
    idle();
    const CTrackRowInfo* row = view->rows.trackRowOf(song.lane(t));
    ASSERT_NE(row, nullptr);
    // A quarter past the part's end, on the empty lane.
    const int32_t partPx = static_cast<int32_t>(3840 * view->editState->zoom / 960.0);
    const int32_t x = partPx + partPx / 4 + 3, y = row->top + 10 - view->vScroll->position;
    ASSERT_LT(x, view->grid->width);
    ASSERT_EQ(view->partAtGridPoint(x, y), nullptr);
    auto others = [&] {
        std::vector<CPart*> out;
        for (CPart* q : listItems<CPart>(song.lane(t)->parts))
            if (q != p) out.push_back(q);
        return out;
    };
    pasteWithCtrlVAt(x, y);
    ASSERT_STREQ(song.root->undoName().text(), "Paste");
    ASSERT_EQ(others().size(), 1u);
    CPart* first = others()[0];
    const int32_t at = first->start;
    pumpPending();
    idle();
    view->grid->repaint();
    pumpPending();
    ASSERT_EQ(view->partAtGridPoint(x, y), first);
    song.root->undo();
    ASSERT_EQ(song.lane(t)->parts.count, 1);
    ASSERT_EQ(view->partAtGridPoint(x, y), first) << "the grid painted before the second paste";
    pasteWithCtrlVAt(x, y);
    EXPECT_STREQ(song.root->undoName().text(), "Paste");
    const std::vector<CPart*> pasted = others();
    ASSERT_EQ(pasted.size(), 1u) << "the paste went into the part the undo took away";
    EXPECT_EQ(pasted[0]->start, at);
    EXPECT_EQ(Song::count(pasted[0]->firstEvent()), 1);
    EXPECT_EQ(Song::count(p->firstEvent()), 1);
}

// Ctrl+V with nothing on the clipboard still lets go of the selected parts.
TEST_F(SongEditTest, PasteWithAnEmptyClipboardDeselectsEveryPart) {
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(t, 0, 3840);
    p->flags = kPartSelected;
    song.root->keyCommands.add(new CKeyCommand(CStr("paste"), CStr("Paste"), 'v', 32, -2));
    open();
    pumpPending();
    idle();
    ASSERT_EQ(song.seq->clipboard.count, 0);
    pasteWithCtrlVAt(300, 10);
    EXPECT_FALSE(p->flags & kPartSelected);
    EXPECT_EQ(song.lane(t)->parts.count, 1);
}
