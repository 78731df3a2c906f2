// The part editor's commands, menus, toolbar, keys, step recording,
// keyboard column and controller lane under Xvfb, by real messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "arrangement/lane_add_menu.h"
#include "arrangement/song_drops.h"
#include "arrangement/song_look_elements.h"
#include "sequencer/model/track_targets.h"
#include "arrangement/win/song_lane_drop.h"
#include "framework/base/mem_stream.h"
#include "sequencer/files/clip_file.h"

#include <string>

#include "part_editor_fixture.h"
#include "app/key_commands.h"
#include "editing/win/time_ruler.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"
#include "editing/event_edit.h"
#include "editing/menu_title.h"
#include "editors/editor_command_table.h"
#include "editing/win/object_bar.h"
#include "editing/win/zoom_control.h"
#include "engine/engine_links.h"
#include "editing/library_settings.h"
#include "engine/settings_file.h"
#include "test_support.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/menu.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include <cmath>
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/record_ring.h"

namespace {

class PartEditorCommandsTest : public PartEditorTest {
protected:
    void SetUp() override {
        PartEditorTest::SetUp();
        buildKeyCommands(song.root);
        // "preview" writes the settings file: a file of the test's own.
        setSettingsFilePath(CStr((testTempDir() + "\\tonavoQV.ini").c_str()));
    }
    void TearDown() override {
        PartEditorTest::TearDown();
        setSettingsFilePath(CStr());
    }
    // Presses the command's default key in the editor, as the keyboard would.
    void pressCommand(const char* name) {
        CKeyCommand* k = song.root->findCommand(CStr(name));
        ASSERT_NE(k, nullptr) << name;
        int vk = 0;
        switch (k->key) {
        case keyF4: vk = VK_F4; break;
        case keyPageUp: vk = VK_PRIOR; break;
        case keyPageDown: vk = VK_NEXT; break;
        case '+': vk = VK_ADD; break;
        case '-': vk = VK_SUBTRACT; break;
        default: vk = VkKeyScanA(static_cast<char>(k->key)) & 0xFF; break;
        }
        std::vector<int> held;
        if (k->modifiers & modCtrl) held.push_back(VK_CONTROL);
        if (k->modifiers & modShift) held.push_back(VK_SHIFT);
        holdKeys({});
        if (held.size() == 1) holdKeys({held[0]});
        if (held.size() == 2) holdKeys({held[0], held[1]});
        sendKeyDown(editor, vk);
        sendKeyUp(editor, vk);
        holdKeys({});
    }
    void key(int vk, std::initializer_list<int> held = {}, bool alt = false) {
        holdKeys(held);
        sendKeyDown(editor, vk, alt);
        sendKeyUp(editor, vk, alt);
        holdKeys({});
    }
    std::string menuTexts(int32_t kind) {
        CMenu menu(&app, editor);
        menu.tag = kind;
        editor->fillMenu(&menu);
        std::string texts;
        for (int i = 0; i < menu.items->count; i++) {
            CMenuItem* item = menu.itemAt(i);
            texts += std::string(item->text.text()) + (item->checkMark ? "*" : "") + "|";
        }
        return texts;
    }
    CPoint inKeys(int x, int y) {
        const CRect r = editor->keyColumn->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    CPoint inControllers(int x, int y) {
        const CRect r = editor->controllerArea->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    CPoint inControl(CControl* c, int x, int y) {
        const CRect r = c->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    // The value boxes of the editor's object bar, in their order (the
    // velocity box first).
    std::vector<CObjectBarValueBox*> objectBarBoxes() {
        std::vector<CObjectBarValueBox*> found;
        for (CControl* c : listItems<CControl>(*editor->objectBar->children))
            if (CObjectBarValueBox* b = dynamic_cast<CObjectBarValueBox*>(c)) found.push_back(b);
        return found;
    }
    // A double click 8 pixels into the control: how a bar's field takes
    // the keys.
    void doubleClickControl(CControl* c) {
        const CPoint p = inControl(c, 8, 8);
        press(p);
        release(p);
        setTestClock(clock += 50);
        sendMouse(editor, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
        release(p);
    }
    CControllerLane* addLane(int32_t kind, int32_t number) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = kind;
        l->number = number;
        keys->controllerLanes.add(l);
        return l;
    }
    // The MIDI part with a 90-pixel controller lane at zoom 64.
    void openWithControllerLane() {
        open(keys, midi);
        editor->controllerArea->height = 90;
        editor->resize();
        editor->setZoom(64.0f, true);
        idle();
    }
    // A rubber band begun in the controller lane with Shift held, from its
    // top left corner to (x, y); Shift stays held.
    void startControllerBand(int x, int y) {
        holdKeys({VK_SHIFT});
        press(inControllers(1, 2), MK_LBUTTON | MK_SHIFT);
        move(inControllers(x, y), MK_LBUTTON | MK_SHIFT);
    }
    // A Ctrl-click on the row of a key in the keyboard column, scrolled to
    // the middle octaves.
    void ctrlClickKey(int note) {
        editor->vScroll->setPosition(400);
        editor->onVScroll(editor->vScroll);
        const CPoint at = inKeys(10, keyY(note));
        holdKeys({VK_CONTROL});
        sendMouse(editor, WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON | MK_CONTROL);
        sendMouse(editor, WM_LBUTTONUP, at.x, at.y, MK_CONTROL);
        holdKeys({});
    }
    // 1 for each selected event of the MIDI part's main list, 0 for the others.
    std::vector<int> midiSelection() {
        std::vector<int> selected;
        for (CEventNode* e = midi->firstEvent(); e; e = e->next) selected.push_back(e->flags & kEventSelected ? 1 : 0);
        return selected;
    }
    // A clip of the file at path at the start of an audio part, the file
    // one of the project's, as a loaded song's files are; null when it
    // does not open.
    CAudioFile* addPooledClip(CAudioPart* part, const std::string& path) {
        CAudioFile* file = new CAudioFile;
        file->streamed = 1;
        if (!file->open(CStr(path.c_str()))) {
            ADD_FAILURE() << "cannot open " << path;
            delete file;
            return nullptr;
        }
        song.root->audioFiles.add(file);
        CAudioEvent* clip = newAudioEvent(nullptr);
        clip->sample = file;
        clip->regionEnd = 4409;
        part->insertEvent(0, clip);
        return file;
    }
    // An item dragged in the program (the browser's, the pool's) and
    // dropped on the lanes at the point.
    void dropDragItem(int32_t kind, const char* name, CPoint at, CBase* object = nullptr) {
        app.beginDrag(editor->laneArea);
        CDropItem* item = new CDropItem;
        item->kind = kind;
        item->object = object;
        item->name = CStr(name);
        app.dragItems()->add(item);
        editor->dropAt(at.x, at.y, 0);
        app.endDrag();
    }
    CControl* toolButton(int32_t id) {
        std::vector<CButton*> all;
        collect(static_cast<CPanel*>(editor->toolbar), all);
        for (CButton* b : all)
            if (b->tag == id) return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(PartEditorCommandsTest, EveryContextFourCommandOfTheEditorRunsFromItsKey) {
    song.note(midi, 0, 60, 100, 1920);
    open(keys, midi);
    CSequencer* seq = song.seq;
    CGrid* grid = editor->editState->grid;
    const int32_t gridIndex = grid->index();
    struct Case {
        const char* command;
        std::function<int64_t()> probe;
        int64_t change;  // probe after - before
    } cases[] = {
        {"steprec", [&] { return seq->stepCursor.part() == midi ? 1 : 0; }, 1},
        {"snap", [&] { return grid->snapOn; }, grid->snapOn ? -1 : 1},
        {"snapNext", [&] { return grid->index(); }, gridIndex == 6 ? -6 : 1},
        {"snapPrior", [&] { return grid->index(); }, gridIndex == 6 ? 6 : -1},
        {"preview", [&] { return seq->previewSwitch; }, seq->previewSwitch == 1 ? -1 : 1},
        {"octup", [&] { return editor->vScroll->position; }, -96},
        {"octdown", [&] { return editor->vScroll->position; }, 96},
        {"objectbar", [&] { return editor->objectBar->visible ? 1 : 0; }, editor->objectBar->visible ? -1 : 1},
        {"autoscroll", [&] { return seq->options[kOptAutoscroll]; }, seq->options[kOptAutoscroll] ? -1 : 1},
        {"trackzoomin", [&] { return editor->noteHeight; }, 1},
        {"trackzoomout", [&] { return editor->noteHeight; }, -1},
        {"splitatcursor", [&] { return Song::count(midi->firstEvent()); }, 1},
    };
    // The split point inside the note.
    seq->currentProgram()->position = 960;
    for (Case& c : cases) {
        CKeyCommand* k = song.root->findCommand(CStr(c.command));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->context, 4) << c.command;
        const int64_t before = c.probe();
        pressCommand(c.command);
        EXPECT_EQ(c.probe() - before, c.change) << c.command;
    }
    EXPECT_EQ(lastStep(), CStr("Split"));
    EXPECT_EQ(readSettingInt(CStr("sequencer"), CStr("preview"), -1), seq->previewSwitch);
    // A name the editor does not know is left to others; "loop" without a song view too.
    EXPECT_FALSE(editor->runEditorCommand("bounce"));
    EXPECT_FALSE(editor->runEditorCommand("loop"));
    EXPECT_TRUE(editor->runEditorCommand("leftlocator") == false);
}

// "Select All" and "Invert selection" take the clip of a single-clip audio
// part like any event.
TEST_F(PartEditorCommandsTest, SelectAllAndInvertTakeTheClipOfASingleClipPart) {
    CAudioPart* take = song.part<CAudioPart>(audio, 0, 3840);
    CAudioEvent* clip = song.clip(take, 0, memoryWave(100, 44100), 0, 99);
    open(audio, take);
    ASSERT_TRUE(editor->runEditorCommand("selectAll"));
    EXPECT_TRUE(clip->flags & kEventSelected);
    ASSERT_TRUE(editor->runEditorCommand("selectInvert"));
    EXPECT_FALSE(clip->flags & kEventSelected);
    ASSERT_TRUE(editor->runEditorCommand("selectInvert"));
    EXPECT_TRUE(clip->flags & kEventSelected);
}

// A lane changed in place (the count the same) shows under its new name
// once the component's bit 0x10 says the lanes changed.
TEST_F(PartEditorCommandsTest, ChangeBit0x10RebuildsTheControllerHeader) {
    CControllerLane* cc = addLane(kKindControlChange, 74);
    openWithControllerLane();
    ASSERT_NE(editor->laneChooser, nullptr);
    EXPECT_EQ(editor->laneChooser->getItem(0), CStr("CC74"));
    cc->number = 7;
    comp()->raiseChange(0x10);
    idle();
    ASSERT_NE(editor->laneChooser, nullptr);
    EXPECT_EQ(editor->laneChooser->getItem(0), CStr("CC7"));
}

// A rubber band in the controller lane selects the events under it and
// leaves the remembered note length and velocity as they were.
TEST_F(PartEditorCommandsTest, ARubberBandInTheControllerLaneOnlySelects) {
    addLane(kKindVelocity, 0);
    CMidiEvent* a = song.note(midi, 0, 60, 100, 480);
    CMidiEvent* b = song.note(midi, 960, 64, 60, 1440);
    openWithControllerLane();
    editor->editState->noteLength = 123;
    editor->editState->velocity = 45;
    startControllerBand(200, 88);
    ASSERT_EQ(editor->editState->dragKind, kEditRubberBand);
    release(inControllers(200, 88));
    holdKeys({});
    EXPECT_TRUE(a->flags & kEventSelected);
    EXPECT_TRUE(b->flags & kEventSelected);
    EXPECT_EQ(editor->editState->noteLength, 123);
    EXPECT_EQ(editor->editState->velocity, 45);
}

// A controller-lane rubber band that the editor ends itself, because
// another part is opened while the mouse is still down, only selects too.
TEST_F(PartEditorCommandsTest, AControllerLaneRubberBandEndedByTheEditorOnlySelects) {
    addLane(kKindVelocity, 0);
    song.note(midi, 0, 60, 100, 480);
    CMidiPart* other = song.part<CMidiPart>(keys, 7680, 7680);
    CMidiEvent* a = song.note(other, 0, 62, 70, 960);
    CMidiEvent* b = song.note(other, 960, 65, 80, 1920);
    openWithControllerLane();
    editor->editState->noteLength = 123;
    editor->editState->velocity = 45;
    startControllerBand(200, 88);
    ASSERT_EQ(editor->editState->dragKind, kEditRubberBand);
    comp()->setPart(song.lane(keys), other);
    idle();
    holdKeys({});
    EXPECT_EQ(editor->editState->dragKind, kEditNone);
    EXPECT_TRUE(a->flags & kEventSelected);
    EXPECT_TRUE(b->flags & kEventSelected);
    EXPECT_EQ(editor->editState->noteLength, 123);
    EXPECT_EQ(editor->editState->velocity, 45);
    release(inControllers(200, 88));
}

TEST_F(PartEditorCommandsTest, MenusByPartTypeAndInTheMainWindowsBar) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    open(keys, midi);
    song.seq->options[kOptAutoscroll] = 1;
    song.seq->previewSwitch = 1;
    EXPECT_EQ(menuTexts(kMenuEdit), "Undo |Redo ||Select All|Invert selection||Delete|");
    EXPECT_EQ(menuTexts(kMenuPart), "Quantize||Process||Split|");
    const std::string options = menuTexts(kMenuOptions);
    EXPECT_EQ(options.find("Show event list|Show object-bar"), 0u) << options;
    EXPECT_NE(options.find("|Preview note*|"), std::string::npos) << options;
    EXPECT_NE(options.find("|Autoscroll*|"), std::string::npos) << options;
    song.note(midi, 0, 60, 100, 240);
    editor->selectAll();
    editor->runEditorCommand("delete");
    EXPECT_EQ(menuTexts(kMenuEdit).substr(0, 12), "Undo Delete|");
    CList titles;
    editor->addMainMenuTitles(&titles);
    ASSERT_EQ(titles.count, 3);
    const int32_t kinds[] = {2, 6, 8};
    const char* texts[] = {"Edit", "Part", "Options"};
    for (int i = 0; i < 3; ++i) {
        CMenuTitle* t = static_cast<CMenuTitle*>(titles.getAt(i));
        EXPECT_EQ(t->menuKind, kinds[i]);
        EXPECT_EQ(t->title(), CStr(texts[i]));
        EXPECT_EQ(t->owner, editor);
        delete t;
    }
    comp()->setPart(song.lane(drums), beat);
    idle();
    EXPECT_EQ(menuTexts(kMenuPart), "Quantize|");
    EXPECT_EQ(menuTexts(kMenuOptions).find("Preview"), std::string::npos);
}

TEST_F(PartEditorCommandsTest, ToolbarGroupsSnapSwitchesGridListAndZoom) {
    open(keys, midi);
    ASSERT_NE(editor->toolbar, nullptr);
    std::vector<CPanel*> groups;
    for (int i = 0; i < static_cast<CPanel*>(editor->toolbar)->children->count; ++i)
        groups.push_back(static_cast<CPanel*>(static_cast<CPanel*>(editor->toolbar)->children->getAt(i)));
    ASSERT_EQ(groups.size(), 3u);
    const int32_t xs[] = {2, 50, 178}, ws[] = {40, 120, 58};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups[i]->x, xs[i]);
        EXPECT_EQ(groups[i]->width, ws[i]);
        EXPECT_EQ(groups[i]->y, 2);
        EXPECT_EQ(groups[i]->height, 18);
    }
    // The lanes start below the toolbar.
    EXPECT_GE(editor->timeRuler->getRectInWindow().top, editor->toolbar->getRectInWindow().bottom);
    CGrid* grid = editor->editState->grid;
    grid->dotted = 1;
    grid->triplet = 0;
    clickAt(editor, inControl(toolButton(edBtnTriplet), 9, 9).x, inControl(toolButton(edBtnTriplet), 9, 9).y);
    EXPECT_EQ(grid->triplet, 1);
    EXPECT_EQ(grid->dotted, 0);
    clickAt(editor, inControl(toolButton(edBtnTriplet), 9, 9).x, inControl(toolButton(edBtnTriplet), 9, 9).y);
    EXPECT_EQ(grid->triplet, 0);
    EXPECT_EQ(grid->dotted, 0);
    const uint8_t snap = grid->snapOn;
    clickAt(editor, inControl(toolButton(edBtnSnap), 9, 9).x, inControl(toolButton(edBtnSnap), 9, 9).y);
    EXPECT_NE(grid->snapOn, snap);
    // The grid list shows the grid index and sets it.
    ASSERT_NE(editor->gridList, nullptr);
    EXPECT_EQ(editor->gridList->count(), 7);
    EXPECT_EQ(editor->gridList->getItem(0), CStr("128"));
    EXPECT_EQ(editor->gridList->getItem(6), CStr("Bar"));
    EXPECT_EQ(editor->gridList->selected, grid->index());
    EXPECT_EQ(editor->gridList->hint, CStr("Quantization"));
    editor->runEditorCommand("snapNext");
    EXPECT_EQ(editor->gridList->selected, grid->index());
    editor->gridList->selected = 5;
    editor->onGridChange(editor->gridList);
    EXPECT_EQ(grid->index(), 5);
    const CRect snapRect = editor->snapGroup->getRectInWindow();
    EXPECT_EQ(editor->gridList->getRectInWindow().left - snapRect.left, 74);
    EXPECT_EQ(editor->gridList->getRectInWindow().right, snapRect.right);
    // Zoom buttons: x 0.8 and x 1.25.
    editor->setZoom(64.0f, true);
    clickAt(editor, inControl(toolButton(edBtnZoomOut), 9, 9).x, inControl(toolButton(edBtnZoomOut), 9, 9).y);
    EXPECT_FLOAT_EQ(editor->editState->zoom, 51.2f);
    clickAt(editor, inControl(toolButton(edBtnZoomIn), 9, 9).x, inControl(toolButton(edBtnZoomIn), 9, 9).y);
    EXPECT_FLOAT_EQ(editor->editState->zoom, 64.0f);
    // The Zoom button dragged 4 pixels right: x 1.1.
    const CPoint z = inControl(toolButton(edBtnZoomDrag), 9, 9);
    sendMouse(editor, WM_LBUTTONDOWN, z.x, z.y, MK_LBUTTON);
    sendMouse(editor, WM_MOUSEMOVE, z.x + 4, z.y, MK_LBUTTON);
    sendMouse(editor, WM_LBUTTONUP, z.x + 4, z.y, 0);
    EXPECT_NEAR(editor->editState->zoom, 70.4f, 0.01f);
    idle();
    saveScreenshot(editor, "part_editor_toolbar");
}

// The toolbar's groups stand on the "toolbarcontrols" element: its fill
// and its frame, as the song view's toolbar panels do.
TEST_F(PartEditorCommandsTest, ToolbarGroupsAreFramedByTheirLookElement) {
    const CLookElement saved = lookToolBarControls;
    lookToolBarControls.shape = 0;
    lookToolBarControls.setFillColor(rgbColor(30, 60, 90));
    lookToolBarControls.setFrame(1, rgbColor(200, 100, 50));
    open(keys, midi);
    editor->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    for (int i = 0; i < static_cast<CPanel*>(editor->toolbar)->children->count; ++i) {
        CPanel* group = static_cast<CPanel*>(static_cast<CPanel*>(editor->toolbar)->children->getAt(i));
        const CRect r = group->getRectInWindow();
        // The columns between the group's buttons and lists show the group.
        std::vector<int> open;
        for (int x = 0; x < group->width; ++x) {
            bool covered = false;
            for (CControl* c : listItems<CControl>(*group->children)) covered = covered || (x >= c->x && x < c->x + c->width);
            if (!covered) open.push_back(x);
        }
        ASSERT_FALSE(open.empty()) << i;
        for (int x : open) {
            EXPECT_EQ(pixelAt(*shot, r.left + x, r.top), rgbColor(200, 100, 50)) << i << " " << x;
            EXPECT_EQ(pixelAt(*shot, r.left + x, r.bottom - 1), rgbColor(200, 100, 50)) << i << " " << x;
            if (x > 0 && x < group->width - 1) EXPECT_EQ(pixelAt(*shot, r.left + x, r.top + 9), rgbColor(30, 60, 90)) << i;
        }
    }
    delete shot;
    saveScreenshot(editor, "part_editor_toolbar_framed");
    lookToolBarControls = saved;
}

// A look element set for one test, with square corners, a fill and a
// frame of their own colours; the element comes back as it was.
struct FramedLook {
    FramedLook(CLookElement& e, Color fill, Color frame) : element(e), saved(e) {
        e.shape = 0;
        e.setFillColor(fill);
        e.setFrame(1, frame);
    }
    ~FramedLook() { element = saved; }
    CLookElement& element;
    const CLookElement saved;
};

// The event list's selected row stands on the "listboxsel" element as the
// toolkit paints it (its frame too), an unselected row on the list's fill.
TEST_F(PartEditorCommandsTest, TheEventListsSelectedRowIsPaintedWithItsLookElement) {
    const Color fill = rgbColor(20, 90, 40), frame = rgbColor(230, 120, 10);
    FramedLook look(lookListBoxSel, fill, frame);
    song.note(midi, 0, 60, 100, 120, true);
    song.note(midi, 480, 62, 100, 120);
    open(keys, midi);
    editor->toggleEventList();
    idle();
    editor->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    const CRect rows = editor->eventList->content->getRectInWindow();
    const int right = rows.right - 1;
    // Row 0 (selected): the frame round it, the fill left of the time text.
    EXPECT_EQ(pixelAt(*shot, rows.left + 2, rows.top), frame);
    EXPECT_EQ(pixelAt(*shot, rows.left + 2, rows.top + 15), frame);
    EXPECT_EQ(pixelAt(*shot, rows.left, rows.top + 8), frame);
    EXPECT_EQ(pixelAt(*shot, right, rows.top + 8), frame);
    EXPECT_EQ(pixelAt(*shot, rows.left + 2, rows.top + 8), fill);
    EXPECT_EQ(pixelAt(*shot, right - 2, rows.top + 1), fill);
    // Row 1 (not selected): neither.
    EXPECT_EQ(pixelAt(*shot, rows.left, rows.top + 16 + 8), lookListBox.fillColor);
    EXPECT_EQ(pixelAt(*shot, rows.left + 2, rows.top + 16 + 8), lookListBox.fillColor);
    delete shot;
    saveScreenshot(editor, "part_editor_event_list_framed");
}

// The controller lane's header stands on the "panel" element as the
// toolkit paints it: its frame round the header, its fill inside.
TEST_F(PartEditorCommandsTest, TheControllerHeaderIsPaintedWithThePanelElement) {
    const Color fill = rgbColor(70, 30, 100), frame = rgbColor(240, 200, 20);
    FramedLook look(lookPanel, fill, frame);
    addLane(-1, 7);
    openWithControllerLane();
    editor->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    const CRect h = editor->controllerHeader->getRectInWindow();
    ASSERT_EQ(h.bottom - h.top, 22);
    // Right of the "+" button and the lane list.
    const int x = h.right - 20;
    EXPECT_EQ(pixelAt(*shot, x, h.top), frame);
    EXPECT_EQ(pixelAt(*shot, x, h.bottom - 1), frame);
    EXPECT_EQ(pixelAt(*shot, h.right - 1, h.top + 11), frame);
    EXPECT_EQ(pixelAt(*shot, x, h.top + 11), fill);
    delete shot;
    saveScreenshot(editor, "part_editor_controller_header_framed");
}

// The header's "+" is a rounded frame in the "value" element's fill colour
// on the header's own panel, with a black "+" over it.
TEST_F(PartEditorCommandsTest, TheHeadersPlusIsARoundedFrameOnThePanel) {
    const Color panel = rgbColor(70, 30, 100), value = rgbColor(250, 180, 40);
    FramedLook header(lookPanel, panel, rgbColor(240, 200, 20));
    FramedLook button(lookValue, value, rgbColor(10, 200, 200));
    FramedLook tools(lookToolBarControls, rgbColor(20, 120, 60), rgbColor(200, 20, 20));
    addLane(-1, 7);
    openWithControllerLane();
    ASSERT_GT(editor->controllerHeader->children->count, 0);
    CControl* plus = static_cast<CControl*>(editor->controllerHeader->children->getAt(0));
    ASSERT_EQ(plus->name, CStr("+"));
    editor->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    const CRect b = plus->getRectInWindow();
    ASSERT_EQ(b.right - b.left, 16);
    // The frame: its straight edges, not its cut corners.
    for (int i : {3, 8, 12}) {
        EXPECT_EQ(pixelAt(*shot, b.left + i, b.top), value) << i;
        EXPECT_EQ(pixelAt(*shot, b.left + i, b.bottom - 1), value) << i;
        EXPECT_EQ(pixelAt(*shot, b.left, b.top + i), value) << i;
        EXPECT_EQ(pixelAt(*shot, b.right - 1, b.top + i), value) << i;
    }
    EXPECT_NE(pixelAt(*shot, b.left, b.top), value);
    // Inside, away from the caption, the header's panel shows.
    for (CPoint p : {makePoint(2, 2), makePoint(13, 3), makePoint(2, 13), makePoint(13, 12)})
        EXPECT_EQ(pixelAt(*shot, b.left + p.x, b.top + p.y), panel) << p.x << "," << p.y;
    // The caption in black.
    int black = 0;
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) black += pixelAt(*shot, b.left + x, b.top + y) == rgbColor(0, 0, 0);
    EXPECT_GT(black, 0);
    delete shot;
    saveScreenshot(editor, "part_editor_controller_plus");
}

// A rubber band's outline, in the controller lane and in the note lane, and
// the outline of an audio part's edit range are the "selection" element's
// frame: its frame colour over the band's fill, none when it has no frame.
TEST_F(PartEditorCommandsTest, BandAndRangeOutlinesAreTheSelectionElementsFrame) {
    const Color fill = rgbColor(40, 160, 220), frame = rgbColor(230, 40, 120);
    FramedLook selection(lookSelection, fill, frame);
    addLane(kKindVelocity, 0);
    openWithControllerLane();
    auto shotAt = [&](CControl* area, std::vector<CPoint> points) {
        editor->repaint();
        pumpPending();
        CBitmap* shot = captureWindow(editor);
        std::vector<Color> v;
        const CRect r = area->getRectInWindow();
        for (CPoint p : points) v.push_back(shot ? pixelAt(*shot, r.left + p.x, r.top + p.y) : -1);
        delete shot;
        return v;
    };
    // The controller lane: the band spans the lane's height, from x 30 to
    // 201 (the pointer's pixel included).
    holdKeys({VK_SHIFT});
    press(inControllers(30, 20), MK_LBUTTON | MK_SHIFT);
    move(inControllers(201, 60), MK_LBUTTON | MK_SHIFT);
    ASSERT_EQ(editor->editState->dragKind, kEditRubberBand);
    const int h = editor->controllerArea->height;
    const std::vector<CPoint> edges = {makePoint(100, 0), makePoint(100, h - 1), makePoint(30, 45)};
    EXPECT_EQ(shotAt(editor->controllerArea, edges), std::vector<Color>(3, frame));
    EXPECT_EQ(shotAt(editor->controllerArea, {makePoint(101, 45)}), std::vector<Color>{fill});
    saveScreenshot(editor, "part_editor_controller_band_outline");
    lookSelection.frame = 0;
    EXPECT_EQ(shotAt(editor->controllerArea, edges), std::vector<Color>(3, fill));
    lookSelection.frame = 1;
    release(inControllers(201, 60));
    holdKeys({});
    // The note lane: from (30, 20) to (201, 81).
    press(inLanes(30, 20));
    move(inLanes(201, 81));
    ASSERT_EQ(editor->editState->dragKind, kEditRubberBand);
    EXPECT_EQ(shotAt(editor->laneArea, {makePoint(101, 20), makePoint(101, 80), makePoint(30, 45)}),
              std::vector<Color>(3, frame));
    release(inLanes(201, 81));
    // An audio part's edit range: the first quarter to the third.
    CAudioPart* clip = song.part<CAudioPart>(audio, 0, 3840);
    comp()->setPart(song.lane(audio), clip);
    idle();
    editor->setZoom(64.0f, true);
    editor->hScroll->setPosition(0);
    editor->onHScroll(editor->hScroll);
    song.seq->editState->rangePart = clip;
    song.seq->editState->rangeStart = 960;
    song.seq->editState->rangeEnd = 2880;
    const int lh = editor->laneArea->height;
    EXPECT_EQ(shotAt(editor->laneArea, {makePoint(101, 0), makePoint(101, lh - 1), makePoint(64, lh / 2)}),
              std::vector<Color>(3, frame));
    saveScreenshot(editor, "part_editor_range_outline");
}

TEST_F(PartEditorCommandsTest, KeysMoveTransposeAndReVelocityTheSelection) {
    CMidiEvent* n = song.note(midi, 960, 60, 100, 240, true);
    open(keys, midi);
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(3);  // 240
    key(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(Song::ticks(midi)[0], 1200);
    EXPECT_EQ(lastStep(), CStr("Move"));
    key(VK_UP, {VK_CONTROL, VK_SHIFT});
    n = static_cast<CMidiEvent*>(midi->firstEvent());
    EXPECT_EQ(midiData1(n->message), 72);
    key(VK_UP, {}, true);  // Alt+Up
    n = static_cast<CMidiEvent*>(midi->firstEvent());
    EXPECT_EQ(midiData2(n->message), 108);
    EXPECT_EQ(lastStep(), CStr("Move"));  // a keyboard move of the values
    key(VK_UP, {VK_SHIFT}, true);
    n = static_cast<CMidiEvent*>(midi->firstEvent());
    EXPECT_EQ(midiData2(n->message), 109);
    // Ctrl+Left stops at the part's start.
    for (int i = 0; i < 8; ++i) key(VK_LEFT, {VK_CONTROL});
    EXPECT_EQ(Song::ticks(midi)[0], 0);
    // Escape with nothing running is not the editor's.
    holdKeys({});
    EXPECT_FALSE(editor->onKeyDown && [&] {
        int k = keyEscape;
        return editor->editorKeyDown(editor, &k, 0);
    }());
}

TEST_F(PartEditorCommandsTest, DrumStepsMoveTwelveRowsOnlyWithinTheirLimits) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    song.addPads(drums, 20);  // 23 pads
    song.step(beat, 0, 5, 240, true);
    open(drums, beat);
    key(VK_DOWN, {VK_CONTROL, VK_SHIFT});  // 12 rows down the list
    EXPECT_EQ(static_cast<CDrumEvent*>(beat->firstEvent())->row, 17);
    key(VK_DOWN, {VK_CONTROL, VK_SHIFT});  // past the last pad: held
    EXPECT_LE(static_cast<CDrumEvent*>(beat->firstEvent())->row, 22);
}

// The step cursor of a drum part moves along the pad rows and the view
// follows it there, an expanded row counted at its 64 pixels.
TEST_F(PartEditorCommandsTest, DrumStepCursorIsFollowedThroughThePadRows) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    song.addPads(drums, 37);  // 40 pads, 800 pixels of rows and more
    CSound* fifth = drumPadAt(drums, 4);
    setPadFlags(fifth, padFlags(fifth) | kPadRowExpanded);
    drums->noteViewHeight += 44;
    open(drums, beat);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    editor->runEditorCommand("steprec");
    ASSERT_EQ(song.seq->stepCursor.part(), beat);
    EXPECT_EQ(song.seq->stepCursor.note(), 0);
    const int laneHeight = editor->laneArea->height;
    ASSERT_LT(laneHeight, 400);
    auto rowShown = [&](int row) {
        const int top = padRowTop(drums, drumPadAt(drums, row));
        const int bottom = top + padRowHeight(drumPadAt(drums, row));
        const int scroll = editor->vScroll->position;
        return top >= scroll && bottom <= scroll + laneHeight;
    };
    for (int i = 0; i < 3; i++) key(VK_DOWN, {VK_SHIFT});  // down the rows, 12 at a time
    idle();
    EXPECT_EQ(song.seq->stepCursor.note(), 36);
    EXPECT_GT(editor->vScroll->position, 0);
    EXPECT_TRUE(rowShown(36)) << editor->vScroll->position;
    saveScreenshot(editor, "part_editor_drum_step_follow");
    for (int i = 0; i < 3; i++) key(VK_UP, {VK_SHIFT});
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_DOWN);
    idle();
    EXPECT_EQ(song.seq->stepCursor.note(), 4);
    EXPECT_TRUE(rowShown(4)) << editor->vScroll->position;
    editor->runEditorCommand("steprec");
}

TEST_F(PartEditorCommandsTest, StepRecordingKeysChordsAndTheDeletedPart) {
    open(keys, midi);
    CSequencer* seq = song.seq;
    CGrid* grid = editor->editState->grid;
    grid->setIndex(3);  // 240
    grid->snapOn = 0;
    seq->grid->setIndex(3);
    seq->options[kOptNoteSettings] = 0;
    editor->runEditorCommand("steprec");
    ASSERT_EQ(seq->stepCursor.part(), midi);
    EXPECT_EQ(seq->stepCursor.note(), 60);
    seq->stepCursor.setPosition(0);
    key(VK_LEFT);
    EXPECT_EQ(seq->stepCursor.position(), 0);  // at the start: stays
    key(VK_RIGHT);
    key(VK_RIGHT);
    EXPECT_EQ(seq->stepCursor.position(), 480);
    key(VK_UP);
    EXPECT_EQ(seq->stepCursor.note(), 61);
    const int steps = stepCount();
    key(VK_INSERT);
    EXPECT_EQ(stepCount(), steps + 1);
    EXPECT_EQ(lastStep(), CStr("Insert"));
    ASSERT_EQ(Song::count(midi->firstEvent()), 1);
    CMidiEvent* n = static_cast<CMidiEvent*>(midi->firstEvent());
    EXPECT_EQ(Song::ticks(midi)[0], 480);
    EXPECT_EQ(midiData1(n->message), 61);
    EXPECT_EQ(midiData2(n->message), 100);
    EXPECT_EQ(n->length, 240);
    // A chord played into the track lands at the cursor and moves it on.
    if (!keys->recordRing) keys->recordRing = new CRecordRing;
    for (uint32_t m : {noteOn(64, 90), noteOn(67, 90), 0x80u | (64u << 8), 0x80u | (67u << 8)})
        keys->recordRing->add(0.0, m, 0, 0.0f, 0, nullptr);
    keys->idleRecording();
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{480, 480, 480}));
    EXPECT_EQ(seq->stepCursor.position(), 720);
    // The view follows the cursor; the notes under it are selected.
    editor->setZoom(256.0f, true);
    seq->stepCursor.setPosition(7680 - 240);
    idle();
    EXPECT_GT(editor->hScroll->position, 0);
    idle();
    saveScreenshot(editor, "part_editor_step_record");
    // The part deleted: step recording ends, nothing more is written.
    CUndoAction* del = song.root->beginUndoStep(CStr("Delete"), seq, changeSeqParts);
    del->recordRemove(midi, &song.lane(keys)->parts);
    commitAndApply(song.root, del);
    idle();
    EXPECT_EQ(seq->stepCursor.part(), nullptr);
    const int after = stepCount();
    key(VK_INSERT);
    key(VK_RIGHT);
    EXPECT_EQ(stepCount(), after);
}

// In a part whose start was trimmed, content time 0 lies left of the part:
// the cursor is drawn, and the view follows it, where Insert writes.
TEST_F(PartEditorCommandsTest, StepCursorOfATrimmedPartIsDrawnAndFollowedWhereInsertWrites) {
    lookStepRec.setFrame(1, rgbColor(0, 200, 200));
    const Color frame = lookStepRec.frameColor;
    midi->length = 960 * 64;
    midi->offset = -960 * 16;
    open(keys, midi);
    editor->setZoom(64.0f, true);
    CSequencer* seq = song.seq;
    editor->editState->grid->setIndex(3);  // 240 ticks, 16 pixels
    editor->runEditorCommand("steprec");
    ASSERT_EQ(seq->stepCursor.part(), midi);
    const int32_t w = editor->laneArea->width;
    ASSERT_LT(w, 1000);
    // Where the cursor stands, in the lane area, and whether it is framed there.
    auto framedAt = [&](int32_t partX) {
        CBitmap* shot = captureWindow(editor);
        if (!shot) return false;
        const int32_t x = partX - editor->hScroll->position;
        const int32_t top = (127 - 60) * editor->noteHeight - editor->vScroll->position;
        // The top and bottom edges (the song position line crosses the left one at 0).
        const CPoint a = inLanes(x + 8, top), b = inLanes(x + 8, top + editor->noteHeight - 1);
        const bool framed = pixelAt(*shot, a.x, a.y) == frame && pixelAt(*shot, b.x, b.y) == frame;
        delete shot;
        return framed;
    };
    // 20 quarters into the part: out of view, then centred.
    seq->stepCursor.setPosition(960 * 16 + 960 * 20);
    idle();
    EXPECT_LE(editor->hScroll->position, 1280);
    EXPECT_GE(editor->hScroll->position + w, 1280 + 16);
    EXPECT_TRUE(framedAt(1280));
    // Home: the part's left edge, which the view goes back to.
    key(VK_HOME);
    EXPECT_EQ(seq->stepCursor.position(), 960 * 16);
    idle();
    EXPECT_EQ(editor->hScroll->position, 0);
    EXPECT_TRUE(framedAt(0));
    key(VK_INSERT);
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{960 * 16}));
    saveScreenshot(editor, "part_editor_trimmed_step_cursor");
    editor->runEditorCommand("steprec");
}

// The view follows the step cursor when the content changes (a step key, a
// note written), not on every idle: while step recording the user may
// scroll the view away from the cursor, sideways or over the key rows.
TEST_F(PartEditorCommandsTest, StepCursorIsFollowedWhenTheContentChangesNotOnEveryIdle) {
    open(keys, midi);
    editor->setZoom(256.0f, true);  // 240 ticks are 64 pixels
    editor->editState->grid->setIndex(3);
    editor->runEditorCommand("steprec");
    ASSERT_EQ(song.seq->stepCursor.part(), midi);
    song.seq->stepCursor.setPosition(0);
    key(VK_RIGHT);
    idle();
    ASSERT_EQ(song.seq->stepCursor.position(), 240);
    const int32_t shownX = editor->hScroll->position;
    ASSERT_LE(shownX, 64);
    const CPoint at = inLanes(100, 50);
    for (int i = 0; i < 20; ++i) sendWheel(editor, at.x, at.y, -240);
    const int32_t awayX = editor->hScroll->position;
    ASSERT_GT(awayX, shownX + editor->laneArea->width);  // the cursor out of view
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    for (int i = 0; i < 3; ++i) idle();
    EXPECT_EQ(editor->hScroll->position, awayX);
    EXPECT_EQ(editor->vScroll->position, 0);
    // A step key moves the cursor: the view comes back to it.
    key(VK_RIGHT);
    idle();
    EXPECT_LE(editor->hScroll->position, 480 * 256 / 960);
    EXPECT_GE(editor->hScroll->position + editor->laneArea->width, 720 * 256 / 960);
    const int32_t rowTop = (127 - 60) * editor->noteHeight;  // the step note's row
    EXPECT_LE(editor->vScroll->position, rowTop);
    EXPECT_GE(editor->vScroll->position + editor->laneArea->height, rowTop + editor->noteHeight);
    editor->runEditorCommand("steprec");
}

TEST_F(PartEditorCommandsTest, NoteHeightHeldAndStored) {
    open(keys, midi);
    editor->setNoteHeight(1);
    EXPECT_EQ(editor->noteHeight, 2);
    // Tall rows as asked: no cap at 64.
    editor->setNoteHeight(100);
    EXPECT_EQ(editor->noteHeight, 100);
    EXPECT_EQ(namedValueFor(&song.root->options, CStr("editor-noteh"))->value, 100);
    EXPECT_EQ(editor->vScroll->total, 128 * 100);
    editor->setNoteHeight(12);
    EXPECT_EQ(namedValueFor(&song.root->options, CStr("editor-noteh"))->value, 12);
    // Ctrl and the wheel over the keys: never below 2.
    const CPoint k = inKeys(10, 50);
    for (int i = 0; i < 20; ++i) sendWheel(editor, k.x, k.y, 120, MK_CONTROL);
    EXPECT_EQ(editor->noteHeight, 2);
    sendWheel(editor, k.x, k.y, -120, MK_CONTROL);
    EXPECT_EQ(editor->noteHeight, 3);
    // With Ctrl only the first amount counts: a sideways wheel (the second
    // amount, which the window procedure does not deliver) changes nothing;
    // without Ctrl it scrolls.
    EXPECT_TRUE(editor->keyColumn->wheel(10, 50, modCtrl, 0, -120));
    EXPECT_EQ(editor->noteHeight, 3);
    editor->setNoteHeight(12);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    EXPECT_TRUE(editor->keyColumn->wheel(10, 50, 0, 0, -24));
    EXPECT_EQ(editor->vScroll->position, 24);
}

TEST_F(PartEditorCommandsTest, PianoKeysPlayUntilReleasedAndCtrlSelectsAKey) {
    song.note(midi, 0, 60, 100, 240);
    song.note(midi, 240, 61, 100, 240, true);
    song.note(midi, 480, 60, 100, 240);
    open(keys, midi);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    // Above key 127's row: 127.
    sendMouse(editor, WM_LBUTTONDOWN, inKeys(10, 0).x, inKeys(10, 0).y, MK_LBUTTON);
    EXPECT_EQ(keys->keyboardNotes[127], 100);
    // Released outside the column: still cleared.
    sendMouse(editor, WM_LBUTTONUP, inKeys(400, -40).x, inKeys(400, -40).y, 0);
    EXPECT_EQ(keys->keyboardNotes[127], 0);
    // Held when the window closes: cleared.
    sendMouse(editor, WM_LBUTTONDOWN, inKeys(10, 3).x, inKeys(10, 3).y, MK_LBUTTON);
    EXPECT_EQ(keys->keyboardNotes[127], 100);
    editor->close();
    EXPECT_EQ(keys->keyboardNotes[127], 0);
    editor->show(true);
    idle();
    // Ctrl-click on key 60's row: exactly its notes.
    ctrlClickKey(60);
    EXPECT_EQ(midiSelection(), (std::vector<int>{1, 0, 1}));
}

// Automation points chosen in a parameter lane are let go by a Ctrl-click
// on a key too, so a later Delete takes only that key's notes.
TEST_F(PartEditorCommandsTest, CtrlOnAKeyLetsGoOfTheSelectedAutomationPoints) {
    CControllerLane* param = addLane(kKindParam, 11);
    param->outputKind = kLaneOutputController;
    param->automationList = 4;
    song.note(midi, 0, 60, 100, 240);
    song.note(midi, 240, 62, 100, 240, true);
    song.point(midi, 4, 240, 0.5f);
    song.point(midi, 4, 960, 0.25f);
    openWithControllerLane();
    // A rubber band over the lane's first points selects them.
    startControllerBand(40, 88);
    ASSERT_EQ(editor->editState->dragKind, kEditRubberBand);
    release(inControllers(40, 88));
    holdKeys({});
    auto points = [&] {
        std::vector<int> sel;
        for (CLaneEvent* e = midi->firstLaneEvent(4); e; e = nextEvent(e))
            sel.push_back(e->flags & kEventSelected ? 1 : 0);
        return sel;
    };
    ASSERT_EQ(points(), (std::vector<int>{1, 0}));
    ctrlClickKey(60);
    EXPECT_EQ(midiSelection(), (std::vector<int>{1, 0}));
    EXPECT_EQ(points(), (std::vector<int>{0, 0}));
    editor->runEditorCommand("delete");
    EXPECT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(Song::count(midi->firstLaneEvent(4)), 2);
}

TEST_F(PartEditorCommandsTest, DrumRowsAuditionExpandAndChooseTheirParameter) {
    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    open(drums, beat);
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    CSound* pad = drumPadAt(drums, 0);
    // A sample for the expanded row's waveform (the pool owns zones; the test keeps it).
    std::vector<int> samples(4410);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<int>(12000 * std::sin(i * 0.02) * (1.0 - i / 4410.0));
    const audiotest::Bytes wav = audiotest::wav16(1, 44100, samples);
    static CSampleZone zone;
    zone.openMemory(wav.data(), static_cast<int64_t>(wav.size()));
    // The pad takes its first zone's file name, as a dropped file gives it.
    zone.path = CStr("C:\\kit\\kick.wav");
    static_cast<CSampleSound*>(pad)->addZone(&zone);
    ASSERT_EQ(pad->getName(), CStr("kick"));
    const int32_t area = drums->noteViewHeight;
    // The corner of the row: expands on release, no audition.
    clickAt(editor, inKeys(10, 10).x, inKeys(10, 10).y);
    EXPECT_TRUE(padExpanded(pad));
    EXPECT_EQ(drums->noteViewHeight, area + 44);
    CSound* heard = nullptr;
    float gain = 0.0f;
    EXPECT_FALSE(song.seq->previews.pop(&heard, &gain));
    // 20..43 pixels in: audition.
    clickAt(editor, inKeys(40, 30).x, inKeys(40, 30).y);
    ASSERT_TRUE(song.seq->previews.pop(&heard, &gain));
    EXPECT_EQ(heard, pad);
    EXPECT_FLOAT_EQ(gain, 1.0f);
    // From 44 pixels: the parameter menu with the current one ticked.
    setPadStepParam(pad, 1);
    std::string texts;
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
            for (int i = 0; i < menu->items->count; i++)
                texts += std::string(menu->itemAt(i)->text.text()) + (menu->itemAt(i)->checkMark ? "*" : "") + "|";
            saveScreenshot(menu, "part_editor_drum_param_menu");
            editor->onDrumRowParamChosen(menu->itemAt(2));
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    clickAt(editor, inKeys(40, 50).x, inKeys(40, 50).y);
    EXPECT_TRUE(look.done);
    EXPECT_EQ(texts, "Volume|Pan*|Cutoff|");
    EXPECT_EQ(padStepParam(pad), 2);
    pumpPending();
    idle();
    saveScreenshot(editor, "part_editor_drum_rows");
    // The name is written in the expanded row's header as in a collapsed one:
    // text pixels right of the arrow box in both.
    CBitmap* shot = captureWindow(editor);
    ASSERT_TRUE(shot);
    auto textPixels = [&](int rowTop) {
        int n = 0;
        for (int y = rowTop + 2; y < rowTop + 18; ++y)
            for (int x = 22; x < editor->keyColumn->width - 8; ++x)
                if (pixelAt(*shot, inKeys(x, y).x, inKeys(x, y).y) != lookGrid.fillColor) ++n;
        return n;
    };
    EXPECT_GT(textPixels(0), 20);   // "kick", expanded
    EXPECT_GT(textPixels(64), 20);  // the next pad, collapsed
    delete shot;
    clickAt(editor, inKeys(10, 10).x, inKeys(10, 10).y);
    EXPECT_FALSE(padExpanded(pad));
    EXPECT_EQ(drums->noteViewHeight, area);
    static_cast<CSampleSound*>(pad)->zoneCount = 0;  // the zone is the test's
}

TEST_F(PartEditorCommandsTest, FilesDroppedOnTheLanesGoToTheSongViewsLaneDrop) {
    static CLane* droppedLane = nullptr;
    static int32_t droppedTick = -1;
    static std::vector<std::string> droppedPaths;
    const CPartEditor::LaneDrop registered = CPartEditor::laneDrop;
    CPartEditor::laneDrop = [](CPartEditor*, CLane* lane, int32_t tick, const std::vector<CDragEntry>& items, int32_t) {
        droppedLane = lane;
        droppedTick = tick;
        for (const CDragEntry& d : items) droppedPaths.push_back(d.text.text());
    };
    CMidiPart* later = song.part<CMidiPart>(keys, 7680, 3840);
    open(keys, later);
    editor->setZoom(64.0f, true);
    const CPoint at = inLanes(128, 40);
    dropFiles(editor, {"C:\\loop.wav"}, at.x, at.y);
    CPartEditor::laneDrop = registered;
    EXPECT_EQ(droppedLane, song.lane(keys));
    EXPECT_EQ(droppedTick, 7680 + 1920);  // the part's start and 128 pixels at zoom 64
    EXPECT_EQ(droppedPaths, std::vector<std::string>{"C:\\loop.wav"});
}

// Files dropped from the shell on an audio part become its clips at the
// grid step nearest the pointer, in one "Drop" step named after them; a
// file that does not read is told, one that is not audio left alone. A
// sample dragged from the song's pool joins the part the same way.
TEST_F(PartEditorCommandsTest, FilesDroppedOnAnAudioPartBecomeItsClips) {
    const std::string dir = testTempDir();
    const std::string base = dir + "base.wav", kick = dir + "kick.wav", snare = dir + "snare.wav";
    const std::string broken = dir + "broken.wav", text = dir + "notes.txt";
    ASSERT_TRUE(audiotest::writeFile(base, audiotest::wav16(1, 44100, audiotest::tone16(441.0, 44100, 4410, 0.5))));
    ASSERT_TRUE(audiotest::writeFile(kick, audiotest::wav16(1, 44100, audiotest::tone16(60.0, 44100, 2205, 0.5))));
    ASSERT_TRUE(audiotest::writeFile(snare, audiotest::wav16(2, 44100, audiotest::tone16(200.0, 44100, 4410, 0.5))));
    ASSERT_TRUE(audiotest::writeFile(broken, audiotest::Bytes{'R', 'I', 'F', 'F', 1, 2, 3}));
    ASSERT_TRUE(audiotest::writeFile(text, audiotest::Bytes{'h', 'i'}));
    static std::vector<std::string> told;
    told.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& t) {
        told.push_back(std::string(caption.text()) + ": " + t.text());
    };
    CAudioPart* part = song.part<CAudioPart>(audio, 3840, 7680);
    CAudioFile* first = addPooledClip(part, base);
    ASSERT_NE(first, nullptr);
    open(audio, part);
    editor->setZoom(64.0f, true);
    // The editor's own grid snaps the drop; the song view's is not asked.
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(5);  // quarter notes
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(6);  // bars
    const int files = song.root->audioFiles.count;
    const int steps = stepCount();
    // 100 pixels into the part at zoom 64 is tick 1500: the nearest quarter
    // is 1920 ticks after the part's start.
    dropFiles(editor, {kick, text, broken, snare}, inLanes(100, 30).x, inLanes(100, 30).y);
    CSequencer::messageHook = nullptr;
    EXPECT_EQ(stepCount(), steps + 1);
    EXPECT_EQ(lastStep(), CStr("Drop kick.wav, snare.wav"));
    {
        CUndoAction* drop = static_cast<CUndoAction*>(song.root->undoList.getAt(song.root->undoList.count - 1));
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->target, static_cast<CBase*>(song.seq));
        EXPECT_EQ(drop->changeFlags, 0x90);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Drop: Could not read " + broken);
    EXPECT_EQ(song.root->audioFiles.count, files + 2);
    EXPECT_EQ(part->multiclip, 1);
    std::vector<std::pair<int32_t, std::string>> clips;
    int32_t at = 0;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        at += n->delta;
        clips.push_back({at, std::string(pathFileName(static_cast<CAudioEvent*>(n)->sample->path).text())});
    }
    std::sort(clips.begin(), clips.end());
    const std::vector<std::pair<int32_t, std::string>> want = {
        {0, "base.wav"}, {1920, "kick.wav"}, {1920, "snare.wav"}};
    EXPECT_EQ(clips, want);
    idle();
    saveScreenshot(editor, "part_editor_audio_drop");
    song.root->undo();
    EXPECT_EQ(part->firstEvent()->next, nullptr);
    EXPECT_EQ(song.root->audioFiles.count, files);

    // A sample of the song's pool, dragged in the program, at 300 pixels:
    // tick 4500, the quarter at 4800.
    dropDragItem(kDragPoolEntry, "base.wav", inLanes(300, 30), first);
    EXPECT_EQ(lastStep(), CStr("Drop base.wav"));
    ASSERT_NE(part->firstEvent()->next, nullptr);
    EXPECT_EQ(part->firstEvent()->next->delta, 4800);
    EXPECT_EQ(static_cast<CAudioEvent*>(part->firstEvent()->next)->sample, first);
    EXPECT_EQ(song.root->audioFiles.count, files);

    // With snapping off a drop still goes to the nearest grid step: 100
    // pixels, tick 1500, the quarter at 1920.
    song.root->undo();
    ASSERT_EQ(part->firstEvent()->next, nullptr);
    editor->editState->grid->snapOn = 0;
    dropDragItem(kDragPoolEntry, "base.wav", inLanes(100, 30), first);
    ASSERT_NE(part->firstEvent()->next, nullptr);
    EXPECT_EQ(part->firstEvent()->next->delta, 1920);
}

// The program's registration of the song window (arrangement/win/
// song_view.h, whose command names meet the part editor's in this file).
void registerSongView();

namespace {

// A song window over the fixture's song, opened as the program opens it
// beside the part editor (floating over a main window here): the lane drop
// goes through it.
struct OpenSongView {
    OpenSongView(CApp* app, edtest::Song* song)
        : song(song), main(new CWindow(app, nullptr, windowNoFrame, CStr("Main"), 0, 0, 900, 300)) {
        registerSongLookElements(app->look);
        registerSongView();
        song->seq->editorParent = main;
        song->seq->editorRect = CEditorRect{40, 540, 800, 200, 0, 0, -1, 0, {0, 0, 0}};
        song->seq->openEditor(1);
    }
    ~OpenSongView() {
        delete song->seq->editor;
        song->seq->editor = nullptr;
        song->seq->editorParent = nullptr;
        delete main;
    }
    edtest::Song* song;
    CWindow* main;
};

// A format-0 MIDI file with one note (key 60) at tick 0.
std::string writeOneNoteMidi(const std::string& path) {
    const audiotest::Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0, 0,
                                    12, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    return audiotest::writeFile(path, bytes) ? path : std::string();
}

// A clip file of a MIDI part with notes on keys 64 and 67.
std::string writeTwoNoteClip(const std::string& path) {
    edtest::Song other;
    CTrack* t = other.addTrack(kTrackInstrument);
    CMidiPart* p = other.part<CMidiPart>(t, 0, 3840);
    other.note(p, 0, 64, 100, 480);
    other.note(p, 960, 67, 100, 480);
    CMemStream clip;
    writeClip(&clip, other.seq, t, p);
    return clip.saveToFile(CStr(path.c_str())) ? path : std::string();
}

// Start, then keys of the notes, of every part of a lane in list order.
std::vector<std::vector<int32_t>> laneContent(CLane* lane) {
    std::vector<std::vector<int32_t>> v;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        std::vector<int32_t> part{p->start};
        if (p->type == kPartMidi)
            for (CEventNode* e = p->firstEvent(); e; e = e->next) {
                const uint32_t m = static_cast<CMidiEvent*>(e)->message;
                if ((m & 0xF0) == 0x90) part.push_back(static_cast<int32_t>((m >> 8) & 0x7F));
            }
        v.push_back(part);
    }
    return v;
}

}  // namespace

// Opened as the program opens it, the editor hands what is dropped on the
// lanes of a MIDI part to the song view's lane drop: files land where a drop
// on the song's grid over that lane puts them, at the song grid's line at or
// before the pointer's tick. A MIDI or clip file joins the lane, an audio
// file gets a new audio track, a browser device goes to the lane's track.
TEST_F(PartEditorCommandsTest, WhatIsDroppedOnAMidiPartGoesWhereTheSongViewPutsItOnThatLane) {
    registerPartEditor();
    OpenSongView songView(&app, &song);
    ASSERT_NE(song.seq->editor, nullptr);
    const std::string dir = testTempDir();
    const std::string mid = writeOneNoteMidi(dir + "one.mid"), clip = writeTwoNoteClip(dir + "two.qvc");
    const std::string wav = dir + "hit.wav";
    ASSERT_TRUE(audiotest::writeFile(wav, audiotest::wav16(1, 44100, audiotest::tone16(60.0, 44100, 2205, 0.5))));
    ASSERT_FALSE(mid.empty());
    ASSERT_FALSE(clip.empty());
    static std::vector<std::string> told;
    told.clear();
    CSequencer::messageHook = [](CSequencer*, const CStr& caption, const CStr& t) {
        told.push_back(std::string(caption.text()) + ": " + t.text());
    };
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(5);  // quarters
    CMidiPart* later = song.part<CMidiPart>(keys, 7680, 3840);
    open(keys, later);
    editor->setZoom(64.0f, true);
    // 100 pixels into the part at zoom 64: tick 7680 + 1500, the quarter
    // line before it 8640.
    const CPoint at = inLanes(100, 40);
    const int tracks = song.seq->tracks.count;
    dropFiles(editor, {mid}, at.x, at.y);
    EXPECT_EQ(lastStep(), CStr("Drop"));
    const std::vector<std::vector<int32_t>> afterMidi = {{0}, {7680}, {8640, 60}};
    EXPECT_EQ(laneContent(song.lane(keys)), afterMidi);
    dropFiles(editor, {clip}, at.x, at.y);
    const std::vector<std::vector<int32_t>> afterClip = {{0}, {7680}, {8640, 60}, {8640, 64, 67}};
    EXPECT_EQ(laneContent(song.lane(keys)), afterClip);
    EXPECT_EQ(song.seq->tracks.count, tracks);
    // An audio file: on a new audio track, at the same tick.
    dropFiles(editor, {wav}, at.x, at.y);
    EXPECT_EQ(lastStep(), CStr("Drop hit.wav"));
    ASSERT_EQ(song.seq->tracks.count, tracks + 1);
    CTrack* made = song.seq->trackAt(tracks);
    EXPECT_EQ(made->trackType, kTrackAudio);
    EXPECT_EQ(laneContent(song.lane(made)), (std::vector<std::vector<int32_t>>{{8640}}));
    EXPECT_EQ(laneContent(song.lane(keys)), afterClip);
    // The browser's synthesizer, dragged in the program: the lane's track
    // plays it.
    const int comps = song.root->children.count;
    dropDragItem(kDragInternal, "Synthesizer", at);
    ASSERT_EQ(song.root->children.count, comps + 1);
    CComp* added = static_cast<CComp*>(song.root->children.getAt(comps));
    EXPECT_EQ(added->type, compSynth);
    std::vector<CComp*> targets;
    collectTrackTargets(keys->project, keys, &targets);
    EXPECT_NE(std::find(targets.begin(), targets.end(), added), targets.end());
    EXPECT_EQ(song.seq->tracks.count, tracks + 1);
    CSequencer::messageHook = nullptr;
    EXPECT_TRUE(told.empty()) << told[0];
    // The edited part is what it was, and one undo takes the device away.
    EXPECT_EQ(comp()->editedPart, later);
    song.root->undo();
    EXPECT_EQ(song.root->children.count, comps);
    idle();
    saveScreenshot(editor, "part_editor_midi_lane_drop");
}

// On a drum part the same: a MIDI file is not for a drum lane and gets a
// new instrument track, an audio file a new audio track; the drum lane is
// left as it was. Before the drop was handed on, both did nothing.
TEST_F(PartEditorCommandsTest, FilesDroppedOnADrumPartGoWhereTheSongViewPutsThemOnThatLane) {
    registerPartEditor();
    OpenSongView songView(&app, &song);
    ASSERT_NE(song.seq->editor, nullptr);
    const std::string dir = testTempDir();
    const std::string mid = writeOneNoteMidi(dir + "beat.mid"), wav = dir + "loop.wav";
    ASSERT_TRUE(audiotest::writeFile(wav, audiotest::wav16(2, 44100, audiotest::tone16(200.0, 44100, 4410, 0.5))));
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(6);  // bars
    CDrumPart* beat = song.part<CDrumPart>(drums, 3840, 3840);
    open(drums, beat);
    editor->setZoom(64.0f, true);
    // 300 pixels: tick 3840 + 4500, the bar line before it 7680.
    const CPoint at = inLanes(300, 10);
    const int tracks = song.seq->tracks.count;
    dropFiles(editor, {mid, wav}, at.x, at.y);
    EXPECT_EQ(lastStep(), CStr("Drop loop.wav"));
    ASSERT_EQ(song.seq->tracks.count, tracks + 2);
    std::vector<std::pair<int32_t, std::vector<std::vector<int32_t>>>> made;
    for (int i = tracks; i < song.seq->tracks.count; ++i)
        made.push_back({song.seq->trackAt(i)->trackType, laneContent(song.lane(song.seq->trackAt(i)))});
    const std::vector<std::pair<int32_t, std::vector<std::vector<int32_t>>>> want = {
        {kTrackInstrument, {{7680, 60}}}, {kTrackAudio, {{7680}}}};
    EXPECT_EQ(made, want);
    EXPECT_EQ(laneContent(song.lane(drums)), (std::vector<std::vector<int32_t>>{{3840}}));
    EXPECT_EQ(comp()->editedPart, beat);
}

// With no song window open the lane drop runs the same rules.
TEST_F(PartEditorCommandsTest, WithoutASongWindowTheLaneDropRunsTheSameRules) {
    registerPartEditor();
    ASSERT_EQ(song.seq->editor, nullptr);
    const std::string mid = writeOneNoteMidi(testTempDir() + "alone.mid");
    song.seq->grid->snapOn = 0;
    CMidiPart* later = song.part<CMidiPart>(keys, 7680, 3840);
    open(keys, later);
    editor->setZoom(64.0f, true);
    dropFiles(editor, {mid}, inLanes(100, 40).x, inLanes(100, 40).y);
    EXPECT_EQ(laneContent(song.lane(keys)), (std::vector<std::vector<int32_t>>{{0}, {7680}, {9180, 60}}));
}

// On an audio part the drop takes audio files only: they become its clips in
// one step, and whatever else came with them (a MIDI file here) is passed
// over, neither a new track nor a part on the lane.
TEST_F(PartEditorCommandsTest, OnAnAudioPartOnlyAudioIsDroppedTheRestIsPassedOver) {
    registerPartEditor();
    OpenSongView songView(&app, &song);
    ASSERT_NE(song.seq->editor, nullptr);
    const std::string dir = testTempDir();
    const std::string mid = writeOneNoteMidi(dir + "lead.mid"), wav = dir + "take.wav";
    ASSERT_TRUE(audiotest::writeFile(wav, audiotest::wav16(1, 44100, audiotest::tone16(441.0, 44100, 4410, 0.5))));
    song.seq->grid->snapOn = 1;
    song.seq->grid->setIndex(5);
    CAudioPart* part = song.part<CAudioPart>(audio, 0, 7680);
    ASSERT_NE(addPooledClip(part, wav), nullptr);
    open(audio, part);
    editor->setZoom(64.0f, true);
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(5);
    const int tracks = song.seq->tracks.count;
    const int comps = song.root->children.count;
    const std::vector<std::vector<int32_t>> audioLane = laneContent(song.lane(audio));
    auto clipStarts = [&] {
        std::vector<int32_t> v;
        int32_t at = 0;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) v.push_back(at += n->delta);
        return v;
    };
    // A MIDI file alone: nothing at all, not even an empty step.
    int steps = stepCount();
    dropFiles(editor, {mid}, inLanes(100, 30).x, inLanes(100, 30).y);
    EXPECT_EQ(stepCount(), steps);
    EXPECT_EQ(song.seq->tracks.count, tracks);
    EXPECT_EQ(clipStarts(), (std::vector<int32_t>{0}));
    // 100 pixels: tick 1500; the clip goes to the nearest quarter of the
    // editor's grid (1920). The MIDI file first or last: one step either way.
    struct Case {
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{{wav, mid}}, Case{{mid, wav}}}) {
        SCOPED_TRACE(c.files[0]);
        // The undo below leaves its step as the redo tail: count the done ones.
        steps = song.root->undoIndex;
        dropFiles(editor, c.files, inLanes(100, 30).x, inLanes(100, 30).y);
        EXPECT_EQ(song.root->undoIndex, steps + 1);
        EXPECT_EQ(lastStep(), CStr("Drop take.wav"));
        EXPECT_EQ(clipStarts(), (std::vector<int32_t>{0, 1920}));
        EXPECT_EQ(song.seq->tracks.count, tracks);
        EXPECT_EQ(laneContent(song.lane(audio)), audioLane);
        EXPECT_EQ(song.root->children.count, comps);
        song.root->undo();
        EXPECT_EQ(clipStarts(), (std::vector<int32_t>{0}));
    }
    // A device from the browser is not audio either.
    steps = stepCount();
    dropDragItem(kDragInternal, "Synthesizer", inLanes(100, 30));
    EXPECT_EQ(stepCount(), steps);
    EXPECT_EQ(song.root->children.count, comps);
    EXPECT_EQ(song.seq->tracks.count, tracks);
}

// The header's "+" opens the song view's lane menu for the track (the
// entries its track headers show), and a choice adds the lane as one step.
TEST_F(PartEditorCommandsTest, PlusOpensTheSongViewsLaneMenu) {
    addLane(kKindVelocity, 0);
    openWithControllerLane();
    ASSERT_GT(editor->controllerHeader->children->count, 0);
    CControl* plus = static_cast<CControl*>(editor->controllerHeader->children->getAt(0));
    ASSERT_EQ(plus->name, CStr("+"));
    std::vector<std::string> want;
    for (const CLaneAddItem& e : buildLaneAddMenu(song.seq, keys))
        if (e.kind != CLaneAddItem::separator) want.push_back(e.text.text());
    std::vector<std::string> texts;
    CPoint menuAt{0, 0};
    const int steps = stepCount();
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
            menuAt = menu->getPosition(false);
            for (int i = 0; i < menu->items->count; i++)
                if (!menu->itemAt(i)->text.isEmpty()) texts.push_back(menu->itemAt(i)->text.text());
            saveScreenshot(menu, "part_editor_lane_add_menu");
            for (int i = 0; i < menu->items->count; i++) {
                CMenuItem* item = menu->itemAt(i);
                if (item->text == CStr("Pitch Wheel") && item->onChange) {
                    item->onChange->fire(item);
                    break;
                }
            }
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    const CPoint at = inControl(plus, 8, 8);
    clickAt(editor, at.x, at.y);
    EXPECT_TRUE(look.done);
    EXPECT_EQ(texts, want);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Pitch Wheel"), texts.end());
    // Below the button.
    const CPoint origin = editor->getPosition(false);
    EXPECT_EQ(menuAt.y, origin.y + plus->getRectInWindow().bottom);
    EXPECT_EQ(stepCount(), steps + 1);
    ASSERT_EQ(keys->controllerLanes.count, 2);
    EXPECT_EQ(static_cast<CControllerLane*>(keys->controllerLanes.getAt(1))->laneKind, kKindPitchBend);
    pumpPending();
    idle();
    EXPECT_EQ(editor->laneChooser->count(), 2);
    EXPECT_EQ(editor->laneChooser->getItem(1), CStr("Pitch Wheel"));
}

// Drawing in the controller lane past its right edge scrolls the view and
// the drawing follows in the lane's own coordinates; a note dragged with
// Alt (lengths in place) does not scroll.
TEST_F(PartEditorCommandsTest, DragsOutOfTheLanesScrollAsTheirKindFollows) {
    addLane(kKindVelocity, 0);
    song.note(midi, 0, 60, 100, 480);
    song.part<CMidiPart>(keys, 7680, 100000);
    midi->length = 200000;
    openWithControllerLane();
    editor->updateScrollRanges();
    ASSERT_GT(editor->vScroll->position, 0);
    const int right = editor->controllerArea->width + 20;
    press(inControllers(10, 20));
    move(inControllers(right, 30));
    ASSERT_EQ(editor->editState->dragKind, kEditDraw);
    const int32_t before = editor->hScroll->position;
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollPageForward);
    pumpUntilScrolledFrom(before);
    idle();
    EXPECT_GT(editor->hScroll->position, before);
    EXPECT_EQ(editor->editState->dragKind, kEditDraw);
    EXPECT_EQ(editor->editState->currentPoint.y, 30);  // not moved by the note lanes' scroll
    EXPECT_GT(editor->editState->currentPoint.x, right);
    release(inControllers(right, 30));
    pumpPending();
    editor->hScroll->setPosition(0);
    editor->onHScroll(editor->hScroll);
    idle();
    holdKeys({VK_MENU});
    const CRect lanes = editor->laneArea->getRectInWindow();
    const int y = (127 - 60) * editor->noteHeight + editor->noteHeight / 2 - editor->vScroll->position;
    press(makePoint(lanes.left + 10, lanes.top + y));
    move(makePoint(lanes.left + editor->laneArea->width + 20, lanes.top + y));
    EXPECT_EQ(editor->editState->dragKind, kEditMove);
    EXPECT_NE(editor->editState->dragFlags & kMouseAlt, 0);
    idle();
    idle();
    EXPECT_EQ(editor->hScroll->repeatKind, scrollNone);
    EXPECT_EQ(editor->hScroll->position, 0);
    release(makePoint(lanes.left + editor->laneArea->width + 20, lanes.top + y));
    holdKeys({});
}

TEST_F(PartEditorCommandsTest, ControllerLaneHeaderPaintingAndRightClicks) {
    CControllerLane* velocity = addLane(kKindVelocity, 0);
    CControllerLane* cc = addLane(kKindControlChange, 74);
    keys->currentLaneIndex = 9;  // past the list
    song.note(midi, 0, 60, 100, 240);
    song.note(midi, 960, 64, 60, 240);
    openWithControllerLane();
    EXPECT_EQ(editor->currentControllerLane(), velocity);
    EXPECT_EQ(keys->currentLaneIndex, 0);
    ASSERT_NE(editor->laneChooser, nullptr);
    EXPECT_EQ(editor->laneChooser->count(), 2);
    EXPECT_EQ(editor->laneChooser->getItem(1), CStr("CC74"));
    EXPECT_EQ(editor->laneChooser->mode, comboSpin);
    saveScreenshot(editor, "part_editor_controller_lane");
    // Drawing velocities: one "Edit ..." step.
    const int steps = stepCount();
    press(inControllers(10, 20));
    move(inControllers(70, 30));
    release(inControllers(70, 30));
    EXPECT_EQ(stepCount(), steps + 1);
    EXPECT_EQ(std::string(lastStep().text()).substr(0, 5), "Edit ");
    // Ctrl and a drag draw a line: both notes on it, one step.
    const int lineSteps = stepCount();
    holdKeys({VK_CONTROL});
    press(inControllers(0, 0), MK_LBUTTON | MK_CONTROL);
    move(inControllers(64, 45), MK_LBUTTON | MK_CONTROL);
    release(inControllers(64, 45));
    holdKeys({});
    EXPECT_EQ(stepCount(), lineSteps + 1);
    EXPECT_EQ(lastStep(), CStr("Edit Velocity"));
    std::vector<int> velocities;
    for (CEventNode* e = midi->firstEvent(); e; e = e->next) velocities.push_back(midiData2(static_cast<CMidiEvent*>(e)->message));
    EXPECT_EQ(velocities, (std::vector<int>{127, 64}));  // the line from the top to half the lane
    // A right click on empty space opens the lane menu.
    bool opened = false;
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            opened = true;
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    press(inControllers(400, 40), MK_RBUTTON, WM_RBUTTONDOWN);
    release(inControllers(400, 40), WM_RBUTTONUP);
    EXPECT_TRUE(opened);
    pumpPending();
    // Over 8 pixels it scrolls instead, and nothing else happens.
    const int before = stepCount();
    const int32_t h = editor->hScroll->position;
    editor->hScroll->setPosition(100);
    press(inControllers(400, 40), MK_RBUTTON, WM_RBUTTONDOWN);
    move(inControllers(380, 40), MK_RBUTTON);
    move(inControllers(360, 40), MK_RBUTTON);
    release(inControllers(360, 40), WM_RBUTTONUP);
    EXPECT_EQ(stepCount(), before);
    EXPECT_NE(editor->hScroll->position, 100);
    (void)h;
    // A right click on an event deletes it, as one step.
    editor->hScroll->setPosition(0);
    editor->onHScroll(editor->hScroll);
    idle();
    const int beforeDelete = stepCount();
    press(inControllers(64, 40), MK_RBUTTON, WM_RBUTTONDOWN);
    release(inControllers(64, 40), WM_RBUTTONUP);
    pumpPending();
    int notes = 0;
    for (CEventNode* e = midi->firstEvent(); e; e = e->next) ++notes;
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(stepCount(), beforeDelete + 1);
    // The lane chosen in the header.
    editor->laneChooser->selected = 1;
    editor->onControllerLaneChosen(editor->laneChooser);
    EXPECT_EQ(editor->currentControllerLane(), cc);
}

TEST_F(PartEditorCommandsTest, EscapeDuringDrawingKeepsWhatWasDrawn) {
    addLane(kKindVelocity, 0);
    song.note(midi, 0, 60, 100, 240);
    openWithControllerLane();
    const int steps = stepCount();
    const int y = 30;  // on the screen, whose size the window exceeds
    press(inControllers(5, y));
    EXPECT_EQ(editor->editState->dragKind, kEditDraw);
    move(inControllers(8, y));
    const uint32_t drawn = static_cast<CMidiEvent*>(midi->firstEvent())->message;
    key(VK_ESCAPE);
    release(inControllers(8, y));
    EXPECT_EQ(static_cast<CMidiEvent*>(midi->firstEvent())->message, drawn);
    EXPECT_NE(midiData2(drawn), 100u);
    EXPECT_EQ(stepCount(), steps + 1);
    song.root->undo();
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(midi->firstEvent())->message), 100u);
    // Closing the window while drawing keeps the drawing as one step too.
    press(inControllers(5, y));
    move(inControllers(8, y));
    ASSERT_EQ(editor->editState->dragKind, kEditDraw);
    const uint32_t closing = static_cast<CMidiEvent*>(midi->firstEvent())->message;
    EXPECT_NE(midiData2(closing), 100u);
    editor->close();
    EXPECT_EQ(editor->editState->dragKind, kEditNone);
    EXPECT_EQ(static_cast<CMidiEvent*>(midi->firstEvent())->message, closing);
    EXPECT_EQ(stepCount(), steps + 1);
    song.root->undo();
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(midi->firstEvent())->message), 100u);
}

// A track without controller lanes: an empty chooser, and a press in the
// lane draws nothing.
TEST_F(PartEditorCommandsTest, NoControllerLanesGiveAnEmptyChooser) {
    song.note(midi, 0, 60, 100, 240);
    openWithControllerLane();
    EXPECT_EQ(editor->currentControllerLane(), nullptr);
    ASSERT_NE(editor->laneChooser, nullptr);
    EXPECT_EQ(editor->laneChooser->count(), 0);
    const int steps = stepCount();
    press(inControllers(5, 30));
    move(inControllers(60, 40));
    release(inControllers(60, 40));
    EXPECT_EQ(stepCount(), steps);
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(midi->firstEvent())->message), 100u);
    idle();
}

TEST_F(PartEditorCommandsTest, ObjectBarFollowsTheSelectionUnlessItsControlHoldsTheMouse) {
    song.note(midi, 0, 60, 100, 240);
    song.note(midi, 480, 64, 90, 240);
    comp()->editorOptions[kEdOptObjectBar] = 1;
    open(keys, midi);
    ASSERT_TRUE(editor->objectBar->visible);
    EXPECT_EQ(editor->objectBar->children->count, 0);
    editor->selectAll();
    idle();
    const int shown = editor->objectBar->children->count;
    EXPECT_GT(shown, 0);
    EXPECT_EQ(editor->objectBar->part, midi);
    saveScreenshot(editor, "part_editor_object_bar");
    // A control of the bar holds the mouse: the bar waits.
    CControl* held = static_cast<CControl*>(editor->objectBar->children->getAt(0));
    editor->pressed = held;
    deselectAllEvents(midi);
    comp()->raiseChange(changeSeqSelection);
    idle();
    EXPECT_EQ(editor->objectBar->children->indexOf(held), 0);
    editor->pressed = nullptr;
    idle();
    EXPECT_EQ(editor->objectBar->children->count, 0);
}

// A field of the bar keeps the keys while the selection changes: the bar
// shows the new selection at once, so the old value never lands on the
// events selected now when that field lets the focus go.
TEST_F(PartEditorCommandsTest, ObjectBarShowsANewSelectionWhileOneOfItsFieldsHasTheFocus) {
    song.note(midi, 0, 60, 100, 240, true);
    song.note(midi, 480, 64, 90, 240);
    comp()->editorOptions[kEdOptObjectBar] = 1;
    open(keys, midi);
    auto velocities = [&] {
        std::vector<int> v;
        for (CEventNode* e = midi->firstEvent(); e; e = e->next)
            v.push_back(midiData2(static_cast<CMidiEvent*>(e)->message));
        return v;
    };
    // The velocity box (the bar's first box) takes the keys; then the
    // selection changes elsewhere (the song view, another window) while it
    // keeps them.
    ASSERT_GE(objectBarBoxes().size(), 2u);
    EXPECT_EQ(objectBarBoxes()[0]->value, 100);
    doubleClickControl(objectBarBoxes()[0]);
    ASSERT_EQ(editor->focused, objectBarBoxes()[0]);
    const int steps = stepCount();
    for (CEventNode* e = midi->firstEvent(); e; e = e->next) e->flags ^= 1;
    comp()->raiseChange(changeSeqSelection);
    idle();
    // The bar shows the second note; the focus going to its length box
    // writes nothing on either note.
    ASSERT_GE(objectBarBoxes().size(), 2u);
    EXPECT_EQ(objectBarBoxes()[0]->value, 90);
    doubleClickControl(objectBarBoxes()[1]);
    EXPECT_EQ(editor->focused, objectBarBoxes()[1]);
    EXPECT_EQ(velocities(), (std::vector<int>{100, 90}));
    EXPECT_EQ(stepCount(), steps);
}

// Docked in a frame (a page of the main window) the editor never holds the
// system focus: the frame's owner does and hands the keys on. A box of its
// object bar being typed into still edits what is typed, and no key command
// of the editor runs meanwhile (digits 1 and 2 set the locators).
TEST_F(PartEditorCommandsTest, ABoxOfADockedEditorsObjectBarEditsWhatIsTypedAndRunsNoCommand) {
    song.note(midi, 0, 60, 100, 240, true);
    comp()->editorOptions[kEdOptObjectBar] = 1;
    CWindow* main = new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 900, 600);
    main->show(true);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 900, 600);
    frame->show(false);
    main->dockFrame = frame;
    comp()->setPart(song.lane(keys), midi);
    editor = new CPartEditor(comp(), &app, frame, windowNoFrame, CStr("Editor"), makeRect(0, 0, 820, 500));
    comp()->editor = editor;
    editor->show(true);
    frame->dockedWindows->add(editor);
    frame->activeWindow = editor;
    idle();
    ASSERT_EQ(getDockWindow(editor), frame);
    ASSERT_FALSE(objectBarBoxes().empty());
    CObjectBarValueBox* velocity = objectBarBoxes()[0];
    ASSERT_EQ(velocity->value, 100);
    doubleClickControl(velocity);
    ASSERT_EQ(editor->focused, velocity);
    song.seq->setPosition(960);
    CProgram* program = song.seq->currentProgram();
    const int32_t left = program->loopStart, right = program->loopEnd;
    SetFocus(main->hwnd);
    ASSERT_FALSE(editor->hasFocus());
    typeText(main, "120");
    sendKeyDown(main, VK_BACK);
    typeText(main, "1");
    EXPECT_STREQ(velocity->text.text(), "121");
    sendKeyDown(main, VK_RETURN);
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(midi->firstEvent())->message), 121);
    EXPECT_EQ(program->loopStart, left);
    EXPECT_EQ(program->loopEnd, right);
    EXPECT_FALSE(song.root->playing);

    editor->storeRect();
    delete editor;
    editor = nullptr;
    comp()->editor = nullptr;
    main->dockFrame = nullptr;
    delete frame;
    delete main;
}

// Ctrl+C, Ctrl+V and Ctrl+X reach the part editor that has the focus and
// act there: a paste lands at the grid step under the pointer (one away
// from its source, so it shows), the cut takes the selected note.
TEST_F(PartEditorCommandsTest, CtrlCVXCopyPasteAndCutTheSelectedNotes) {
    song.note(midi, 0, 60, 100, 100, true);
    open(keys, midi);
    editor->setZoom(64.0f, true);  // 15 ticks a pixel
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(3);  // 240 ticks
    pressCommand("copy");
    ASSERT_EQ(song.seq->clipboard.count, 1);
    // 64 pixels in: tick 960.
    move(inLanes(64, keyY(60)), 0);
    pressCommand("paste");
    EXPECT_EQ(lastStep(), CStr("Paste"));
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{0, 960}));
    // The pasted note is the selected one: the cut takes it alone.
    pressCommand("cut");
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{0}));
    move(inLanes(128, keyY(60)), 0);
    pressCommand("paste");
    EXPECT_EQ(Song::ticks(midi), (std::vector<int32_t>{0, 1920}));
}

// Between an undo that took the edited part out and the idle that lets go
// of it, no command may act on the part: its own step would drop the redo
// tail that holds the part and then apply to freed memory.
TEST_F(PartEditorCommandsTest, CommandsLeaveAnEditedPartAnUndoTookOut) {
    open(keys, midi);
    CUndoAction* add = song.root->beginUndoStep(CStr("Add"), song.seq, changeSeqParts);
    CMidiPart* other = new CMidiPart;
    other->length = 3840;
    song.note(other, 250, 60, 100, 500, true);
    song.note(other, 1000, 64, 100, 500);
    add->recordInsert(other, &song.lane(keys)->parts, -1);
    commitAndApply(song.root, add);
    song.root->undo();
    // The edited part as the window may still see it before its idle.
    comp()->editedPart = other;
    comp()->editedLane = song.lane(keys);
    song.seq->setPosition(300.0);
    const int steps = stepCount();
    for (const char* c : {"quantize", "splitatcursor", "selectInvert", "selectAll", "steprec", "octup", "delete", "cut",
                          "paste"})
        EXPECT_TRUE(editor->runEditorCommand(c)) << c;
    EXPECT_EQ(stepCount(), steps);
    EXPECT_EQ(song.root->redoName(), CStr("Add"));
    EXPECT_EQ(song.seq->stepCursor.part(), nullptr);
    EXPECT_EQ(menuTexts(kMenuPart), "Quantize|");
    idle();
    EXPECT_EQ(editor->editedPart(), nullptr);
    song.root->redo();
    EXPECT_TRUE(song.seq->holdsPart(other));
    EXPECT_EQ(Song::ticks(other), (std::vector<int32_t>{250, 1000}));
    EXPECT_TRUE(other->firstEvent()->flags & kEventSelected);
    EXPECT_FALSE(other->firstEvent()->next->flags & kEventSelected);
}

namespace {

// The main window's part in the keys test: the window that owns the
// editor, answering the key commands the main window runs (Undo, Redo).
class PecOwnerWindow : public CCompPanel {
public:
    PecOwnerWindow(CProject* project, CApp* app)
        : CCompPanel(project, app, nullptr, windowNoFrame, CStr("Owner"), 0, 0, 200, 100), root(project) {}
    bool runCommand(CKeyCommand* k) override {
        seen.push_back(k->command.text());
        if (k->command == CStr("undo")) root->undo();
        else if (k->command == CStr("redo")) root->redo();
        else return false;
        return true;
    }
    CProject* root;
    std::vector<std::string> seen;
};

}  // namespace

// Opened as the program opens it, the editor hands the keys it does not
// use to the window that owns it: Ctrl+Z and Ctrl+Y undo and redo there,
// while the editor's own keys (Ctrl+K) stay the editor's.
TEST_F(PartEditorCommandsTest, KeysTheEditorDoesNotUseGoToItsOwner) {
    PecOwnerWindow* owner = new PecOwnerWindow(song.root, &app);
    registerPartEditor();
    comp()->editorParent = owner;
    comp()->setPart(song.lane(keys), midi);
    CEditorComp::editorOpener(comp(), 1);
    editor = dynamic_cast<CPartEditor*>(comp()->editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->window, owner);
    idle();
    editor->vScroll->setPosition(400);
    editor->onVScroll(editor->vScroll);
    editor->setZoom(64.0f, true);
    idle();
    // A note drawn with a double click: one "Insert".
    const CPoint p = inLanes(64, keyY(60));
    press(p);
    release(p);
    setTestClock(clock += 50);
    sendMouse(editor, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    release(p);
    ASSERT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(lastStep(), CStr("Insert"));
    key('Z', {VK_CONTROL});
    EXPECT_EQ(Song::count(midi->firstEvent()), 0);
    key('Y', {VK_CONTROL});
    EXPECT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(owner->seen, (std::vector<std::string>{"undo", "redo"}));
    // The editor's own command: split at the song position.
    static_cast<CMidiEvent*>(midi->firstEvent())->length = 960;
    song.seq->currentProgram()->position = 960 + 480;
    pressCommand("splitatcursor");
    EXPECT_EQ(Song::count(midi->firstEvent()), 2);
    EXPECT_EQ(lastStep(), CStr("Split"));
    EXPECT_EQ(owner->seen.size(), 2u);
    editor->storeRect();
    delete editor;
    editor = nullptr;
    comp()->editor = nullptr;
    delete owner;
}

// Alt pressed during a note drag switches from moving to changing the
// length at once, with the mouse standing still; released, back at the
// next mouse move. The part of the drag made so far is kept.
TEST_F(PartEditorCommandsTest, AltPressedDuringANoteDragTakesEffectWithoutAMouseMove) {
    song.note(midi, 960, 60, 100, 240, true);
    open(keys, midi);
    editor->setZoom(64.0f, true);  // 240 ticks are 16 pixels
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(3);
    idle();
    int x = 64 + 8;  // inside the note (x 64..80)
    press(inLanes(x, keyY(60)));
    move(inLanes(x += 18, keyY(60)));  // one step later
    holdKeys({VK_MENU});
    sendKeyDown(editor, VK_MENU, true);
    move(inLanes(x += 18, keyY(60)));  // one step longer
    holdKeys({});
    sendKeyUp(editor, VK_MENU);
    move(inLanes(x, keyY(60)));        // moving again
    move(inLanes(x += 18, keyY(60)));  // one step later again
    release(inLanes(x, keyY(60)));
    ASSERT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_EQ(Song::ticks(midi)[0], 960 + 240 + 240);
    EXPECT_EQ(static_cast<CMidiEvent*>(midi->firstEvent())->length, 480);
    EXPECT_EQ(lastStep(), CStr("Edit"));
}

TEST_F(PartEditorCommandsTest, CtrlArrowsMoveTheSelectedAutomationPointsWithTheNotes) {
    song.note(midi, 960, 60, 100, 240, true);
    song.point(midi, 4, 480, 0.5f, true);
    song.point(midi, 4, 3840, 0.5f);
    open(keys, midi);
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(3);  // 240
    key(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(Song::ticks(midi)[0], 1200);
    int64_t t = 0;
    std::vector<int32_t> points;
    for (CLaneEvent* e = midi->firstLaneEvent(4); e; e = nextEvent(e))
        points.push_back(static_cast<int32_t>(t += e->delta));
    EXPECT_EQ(points, (std::vector<int32_t>{720, 3840}));
    EXPECT_EQ(lastStep(), CStr("Move"));
}

TEST_F(PartEditorCommandsTest, SteppingToAnEventOutOfViewCentresIt) {
    song.note(midi, 0, 60, 100, 240, true);
    song.note(midi, 6000, 60, 100, 240);
    open(keys, midi);
    editor->setZoom(256.0f, true);
    idle();
    ASSERT_EQ(editor->hScroll->position, 0);
    key(VK_RIGHT);  // selects the note at 6000: 1600 pixels in
    const int32_t w = editor->laneArea->width;
    ASSERT_LT(w, 1600);
    EXPECT_EQ(editor->hScroll->position, 1600 - w + w / 2);
}

// The bar follows the selection while it is hidden: shown again ("Show
// object-bar") it holds what is selected now. A field left over from an
// earlier showing acts on nothing once an undo took its part out of the song.
TEST_F(PartEditorCommandsTest, ObjectBarShownAgainHoldsTheSelectionOfNowAndOnlyTheSongsParts) {
    song.note(midi, 0, 60, 100, 240, true);
    song.note(midi, 480, 64, 90, 240);
    open(keys, midi);
    ASSERT_FALSE(editor->objectBar->visible);
    auto boxValues = [&] {
        std::vector<int32_t> v;
        for (CObjectBarValueBox* b : objectBarBoxes()) v.push_back(b->value);
        return v;
    };
    // The second note alone is selected while the bar is hidden.
    for (CEventNode* e = midi->firstEvent(); e; e = e->next) e->flags ^= 1;
    comp()->raiseChange(changeSeqSelection);
    idle();
    pressCommand("objectbar");
    ASSERT_TRUE(editor->objectBar->visible);
    idle();
    const std::vector<int32_t> shown = boxValues();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], 90);  // velocity of the note selected now
    EXPECT_EQ(editor->objectBar->part, midi);

    // A part the bar shows leaves the song by an undo; before any idle its
    // velocity box runs (it lets the focus go): nothing is written, no step.
    CUndoAction* add = song.root->beginUndoStep(CStr("Add"), song.seq, changeSeqParts);
    CMidiPart* other = new CMidiPart;
    other->length = 3840;
    song.note(other, 0, 62, 70, 240, true);
    add->recordInsert(other, &song.lane(keys)->parts, -1);
    commitAndApply(song.root, add);
    comp()->setPart(song.lane(keys), other);
    idle();
    ASSERT_EQ(editor->objectBar->part, other);
    song.root->undo();
    ASSERT_FALSE(objectBarBoxes().empty());
    CObjectBarValueBox* velocity = objectBarBoxes()[0];
    const int steps = stepCount();
    velocity->value = 33;
    velocity->onChange->fire(velocity);
    // (A step here would have dropped the redo history and the part in it.)
    ASSERT_EQ(stepCount(), steps);
    ASSERT_EQ(song.root->redoName(), CStr("Add"));
    song.root->redo();
    EXPECT_EQ(midiData2(static_cast<CMidiEvent*>(other->firstEvent())->message), 70);
}

// With no part in the editor its commands do nothing but the switches and
// the show/hide toggles: "steprec" leaves step recording that the song
// view started on a part alone.
TEST_F(PartEditorCommandsTest, StepRecordWithNoEditedPartLeavesTheSongViewsStepRecording) {
    open(keys, midi);
    comp()->setPart(nullptr, nullptr);
    idle();
    ASSERT_EQ(editor->editedPart(), nullptr);
    song.seq->stepCursor.set(midi, 64, 480);
    EXPECT_TRUE(editor->runEditorCommand("steprec"));
    EXPECT_EQ(song.seq->stepCursor.part(), midi);
    EXPECT_EQ(song.seq->stepCursor.note(), 64);
    // The switches still switch.
    const uint8_t names = song.seq->options[kOptNoteNames];
    editor->toggleNoteNames();
    EXPECT_NE(song.seq->options[kOptNoteNames], names);
    editor->runEditorCommand("objectbar");
    EXPECT_TRUE(editor->objectBar->visible);
}

// A modifier key alone re-evaluates a running move of notes at once; a
// move of drum steps takes Alt at its next mouse move, and releasing a
// modifier is no key of the editor's: the move switches back when the
// mouse moves.
TEST_F(PartEditorCommandsTest, ModifierKeysReEvaluateOnlyANoteMoveAndOnlyWhenPressed) {
    song.note(midi, 960, 60, 100, 240, true);
    open(keys, midi);
    editor->setZoom(64.0f, true);  // 240 ticks are 16 pixels
    editor->editState->grid->snapOn = 1;
    editor->editState->grid->setIndex(3);
    idle();
    int x = 64 + 8;
    press(inLanes(x, keyY(60)));
    move(inLanes(x += 18, keyY(60)));
    holdKeys({VK_MENU});
    sendKeyDown(editor, VK_MENU, true);
    EXPECT_TRUE(editor->editState->dragFlags & kMouseAlt);
    holdKeys({});
    sendKeyUp(editor, VK_MENU);
    EXPECT_TRUE(editor->editState->dragFlags & kMouseAlt);  // until the mouse moves
    move(inLanes(x, keyY(60)));
    EXPECT_FALSE(editor->editState->dragFlags & kMouseAlt);
    release(inLanes(x, keyY(60)));

    CDrumPart* beat = song.part<CDrumPart>(drums, 0, 3840);
    song.step(beat, 960, 0, 240, true);
    comp()->setPart(song.lane(drums), beat);
    idle();
    editor->vScroll->setPosition(0);
    editor->onVScroll(editor->vScroll);
    x = 64 + 8;
    press(inLanes(x, 10));
    ASSERT_EQ(editor->editState->dragKind, kEditMove);
    move(inLanes(x += 18, 10));
    holdKeys({VK_MENU});
    sendKeyDown(editor, VK_MENU, true);
    EXPECT_FALSE(editor->editState->dragFlags & kMouseAlt);
    move(inLanes(x, 10), MK_LBUTTON);
    EXPECT_TRUE(editor->editState->dragFlags & kMouseAlt);
    holdKeys({});
    release(inLanes(x, 10));
}

// Insert at the step cursor deselects the part's events before its step:
// undoing the insert leaves them deselected.
TEST_F(PartEditorCommandsTest, UndoingAStepInsertLeavesTheEarlierSelectionDeselected) {
    song.note(midi, 0, 60, 100, 240, true);
    open(keys, midi);
    song.seq->stepCursor.set(midi, 64, 960);
    key(VK_INSERT);
    ASSERT_EQ(Song::count(midi->firstEvent()), 2);
    EXPECT_EQ(lastStep(), CStr("Insert"));
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_TRUE(midi->firstEvent()->next->flags & kEventSelected);
    song.root->undo();
    ASSERT_EQ(Song::count(midi->firstEvent()), 1);
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    song.root->redo();
    ASSERT_EQ(Song::count(midi->firstEvent()), 2);
    EXPECT_FALSE(midi->firstEvent()->flags & kEventSelected);
    EXPECT_TRUE(midi->firstEvent()->next->flags & kEventSelected);
}

// Selecting the next note scrolls the view sideways to it, centred, and
// leaves the key rows where they were, however far off the note's key is.
TEST_F(PartEditorCommandsTest, SelectingTheNextNoteScrollsOnlySideways) {
    song.note(midi, 0, 60, 100, 240, true);
    song.note(midi, 7200, 10, 100, 240);
    open(keys, midi);
    editor->setZoom(256.0f, true);
    idle();
    editor->hScroll->setPosition(0);
    editor->onHScroll(editor->hScroll);
    idle();
    const int32_t rows = editor->vScroll->position;
    key(VK_RIGHT);
    idle();
    CEventNode* second = midi->firstEvent()->next;
    ASSERT_TRUE(second->flags & kEventSelected);
    EXPECT_GT(editor->hScroll->position, 0);
    EXPECT_EQ(editor->vScroll->position, rows);
    EXPECT_EQ(editor->editState->scroll.y, rows);
}
