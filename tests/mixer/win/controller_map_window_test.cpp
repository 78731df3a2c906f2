// The controller map window driven by real messages: rows of the current
// map flowed over the panel, learn requests from the boxes, the transport
// fields, the toolbar's last controller, map commands and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/controller_map.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/engine_links.h"
#include "engine/midi_message.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/value_box.h"
#include "mixer/controller_map_edits.h"
#include "mixer/win/controller_map_window.h"
#include "freed_memory.h"
#include "mixer_fixture.h"

using namespace mixtest;

namespace {

class MapWindowTest : public GuiTest {
protected:
    void SetUp() override {
        mixerLookColours();
        project = enginetest::newProject(true, 256);
        if (project->controllerMaps.count == 0) project->controllerMaps.add(new CControllerMap);
        synth = enginetest::addChild(project, new CComp(project));
        synth->name = "Synth";
        synth->addOutputChannel();
    }
    void TearDown() override {
        delete project;  // deletes its window
        GuiTest::TearDown();
    }
    CControllerMapping* map(CBase* target, int param, int cc) {
        CControllerMapping* m = new CControllerMapping;
        m->target = target;
        m->owner = synth;
        m->paramIndex = param;
        m->controller = cc;
        project->currentMap()->mappings.add(m);
        return m;
    }
    CControllerMapWindow* open(int width = 420, int height = 260) {
        // The project's stored rectangle places the window.
        project->mapRect.width = width;
        project->mapRect.height = height;
        window = new CControllerMapWindow(nullptr, project, 10, 10, width, height, &app);
        project->mapWindow = window;
        window->show(true);
        idle();
        return window;
    }
    void idle() {
        project->idle();
        pumpPending();
    }
    std::vector<CControllerMapRow*> rows() {
        std::vector<CControllerMapRow*> out;
        for (CControl* c : listItems<CControl>(*window->rows->children))
            out.push_back(static_cast<CControllerMapRow*>(c));
        return out;
    }
    CPoint centre(CControl* c) {
        CPoint o = window->controlOrigin(c);
        return makePoint(o.x + c->width / 2, o.y + c->height / 2);
    }
    CProject* project = nullptr;
    CComp* synth = nullptr;
    CControllerMapWindow* window = nullptr;
};

}  // namespace

TEST_F(MapWindowTest, RowsOfTheCurrentMapFlowAndWrapAtTheRightEdge) {
    CChannel* ch = synth->firstOutputChannel();
    map(ch, 0, 7);
    map(ch, 1, 10);
    map(ch, 2, 11);
    open(420, 260);
    std::vector<CControllerMapRow*> r = rows();
    ASSERT_EQ(r.size(), 3u);
    // Two rows fit on the first line, not three.
    EXPECT_GE(window->rows->width, 356);
    EXPECT_LT(window->rows->width, 536);
    EXPECT_EQ(r[0]->x, 0);
    EXPECT_EQ(r[1]->x, 180);
    EXPECT_EQ(r[2]->x, 0);
    EXPECT_EQ(r[2]->y, 50);
    EXPECT_EQ(r[0]->ccBox->value, 7);
    EXPECT_EQ(r[1]->paramSelector->selectedText(), CStr("Synth-Pan"));
    EXPECT_EQ(r[0]->paramSelector->count(), 19);
    // A map edit rebuilds the rows at the next idle.
    addControllerMapping(project);
    idle();
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(rows()[3]->ccBox, nullptr);  // an empty row
    project->lastController = static_cast<int32_t>(packMidi(0xB0, 7, 100));
    idle();
    EXPECT_EQ(window->shownMessage, static_cast<int32_t>(packMidi(0xB0, 7, 100)));
    saveScreenshot(window, "controller_map_window");
}

TEST_F(MapWindowTest, BoxesRequestLearningAndFollowTheAudioSide) {
    CControllerMapping* m = map(synth->firstOutputChannel(), 0, 7);
    open();
    CControllerMapRow* row = rows()[0];
    // Ctrl with a left press on the CC box learns the controller again.
    CPoint c = centre(row->ccBox);
    holdKeys({VK_CONTROL});
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON | MK_CONTROL);
    sendMouse(window, WM_LBUTTONUP, c.x, c.y, MK_CONTROL);
    holdKeys({});
    EXPECT_EQ(m->learn.load(), 1);
    // The audio thread takes it: the box shows the new number at the idle.
    m->learn.store(0);
    m->controller.store(21);
    m->lastValue.store(64);
    idle();
    EXPECT_EQ(row->ccBox->value, 21);
    EXPECT_GE(window->paintedLastIdle, 2);  // the box and the lamp
    idle();
    EXPECT_EQ(window->paintedLastIdle, 0);
    // Typed values go to the mapping and cancel a pending learn.
    m->learn.store(1);
    row->ccBox->setValue(33);
    row->ccBox->changed();
    EXPECT_EQ(m->controller.load(), 33);
    EXPECT_EQ(m->learn.load(), 0);
}

TEST_F(MapWindowTest, TransportFieldsShowNoneLearningAndTheNumber) {
    project->learnedControllers[0] = -1;
    project->learnedControllers[1] = 17;
    open();
    EXPECT_EQ(window->transport[0]->valueText(), CStr("--"));
    EXPECT_EQ(window->transport[1]->valueText(), CStr("CC17"));
    // Ctrl-click: learn the next controller.
    CPoint c = centre(window->transport[0]);
    holdKeys({VK_CONTROL});
    sendMouse(window, WM_LBUTTONDOWN, c.x, c.y, MK_LBUTTON | MK_CONTROL);
    sendMouse(window, WM_LBUTTONUP, c.x, c.y, MK_CONTROL);
    holdKeys({});
    EXPECT_EQ(project->learnedControllers[0].load(), -2);
    EXPECT_EQ(window->transport[0]->valueText(), CStr("?"));
    // The remote step learns it; the window shows it.
    project->learnedControllers[0].store(44);
    project->transportLearned.store(1);
    idle();
    EXPECT_EQ(project->transportLearned.load(), 0);
    EXPECT_EQ(window->transport[0]->valueText(), CStr("CC44"));
}

// The window is made at the rectangle kept in the project, a new
// project's 384 pixels as well, and the stored rectangle stays as it was;
// a narrower window shows one row per line.
TEST_F(MapWindowTest, TheWindowIsMadeAtTheStoredRectangle) {
    CChannel* ch = synth->firstOutputChannel();
    map(ch, 0, 7);
    map(ch, 1, 10);
    const CEditorRect fresh = project->mapRect;
    ASSERT_EQ(fresh.width, 384);
    open(fresh.width, fresh.height);
    EXPECT_EQ(window->width, 384);
    EXPECT_EQ(project->mapRect.width, 384);
    EXPECT_LE(window->minWidth, 200);
    window->setBounds(window->x, window->y, 200, window->height);
    idle();
    EXPECT_EQ(window->width, 200);
    std::vector<CControllerMapRow*> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1]->x, 0);
    EXPECT_EQ(r[1]->y, r[0]->y + 46);
}

TEST_F(MapWindowTest, MapCommandsAreClampedByTheIdleAndClosingEndsLearn) {
    open();
    {
        CKeyCommand prior("priorprog", "", 0, 0, 0), next("nextprog", "", 0, 0, 0), other("save", "", 0, 0, 0);
        EXPECT_TRUE(window->runCommand(&prior));
        EXPECT_EQ(project->currentControllerMap, -1);
        idle();
        EXPECT_EQ(project->currentControllerMap, 0);
        EXPECT_TRUE(window->runCommand(&next));
        idle();
        EXPECT_EQ(project->currentControllerMap, 0);
        EXPECT_FALSE(window->runCommand(&other));
    }
    // The learn button switches MIDI learn; closing the window ends it.
    clickAt(window, centre(window->learnButton).x, centre(window->learnButton).y);
    EXPECT_EQ(project->mapLearn, 1);
    window->close();
    EXPECT_EQ(project->mapLearn, 0);
    EXPECT_FALSE(window->visible);
    // Shown again through the project.
    project->showControllerMap(nullptr);
    app.tickTimers();
    EXPECT_TRUE(window->visible);
}

// With two maps, "nextprog" and "priorprog" show the rows of the map they
// select (after the idle that follows).
TEST_F(MapWindowTest, MapCommandsShowTheRowsOfTheMapTheySelect) {
    CChannel* ch = synth->firstOutputChannel();
    map(ch, 0, 7);
    map(ch, 1, 10);
    CControllerMap* second = new CControllerMap;
    project->controllerMaps.add(second);
    CControllerMapping* m = new CControllerMapping;
    m->target = ch;
    m->owner = synth;
    m->controller = 21;
    second->mappings.add(m);
    open();
    ASSERT_EQ(rows().size(), 2u);
    CKeyCommand prior("priorprog", "", 0, 0, 0), next("nextprog", "", 0, 0, 0);
    EXPECT_TRUE(window->runCommand(&next));
    idle();
    idle();
    EXPECT_EQ(project->currentControllerMap, 1);
    EXPECT_EQ(window->selector->selected, 1);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0]->ccBox->value, 21);
    EXPECT_TRUE(window->runCommand(&prior));
    idle();
    idle();
    EXPECT_EQ(window->selector->selected, 0);
    EXPECT_EQ(rows().size(), 2u);
}

// A row scrolled up under the "Transporter" row repaints its lamp when a
// controller moves it: only inside the rows panel, never over the
// transport fields above.
TEST_F(MapWindowTest, ALampScrolledUnderTheTransporterRowPaintsNothingOverIt) {
    CChannel* ch = synth->firstOutputChannel();
    for (int i = 0; i < 8; ++i) map(ch, i, 20 + i);
    open(420, 260);
    CControllerMapRow* first = rows()[0];
    ASSERT_NE(first->lamp, nullptr);
    // Scrolled so that the first row's lamp starts 20 pixels above the panel.
    window->scrollBar->setPosition(first->y + first->lamp->y + 20);
    window->rows->scrollY = window->scrollBar->position;
    window->repaint();
    pumpPending();
    const CPoint panel = window->controlOrigin(window->rows), lamp = window->controlOrigin(first->lamp);
    ASSERT_LT(lamp.y, panel.y);
    // The lamp's part above the panel, as the full paint left it.
    CBitmap* before = captureWindow(window);
    static_cast<CControllerMapping*>(project->currentMap()->mappings.getAt(0))->lastValue = 127;
    idle();
    ASSERT_GT(window->paintedLastIdle, 0);
    CBitmap* after = captureWindow(window);
    int changed = 0;
    for (int y = lamp.y; y < panel.y; ++y)
        for (int x = lamp.x; x < lamp.x + first->lamp->width; ++x) changed += pixelAt(*after, x, y) != pixelAt(*before, x, y);
    EXPECT_EQ(changed, 0);
    delete before;
    delete after;
}

namespace {

// Whether a lies above b in the stacking order of the top-level windows.
bool mapWindowAbove(CWindow* a, CWindow* b) {
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == a->hwnd) return true;
        if (h == b->hwnd) return false;
    }
    return false;
}

}  // namespace

// Showing the window while it is open brings it to the front.
TEST_F(MapWindowTest, ShowingTheOpenWindowBringsItToTheFront) {
    open();
    CWindow* other = keep(new CWindow(&app, nullptr, windowCaption, CStr("Other"), 30, 30, 300, 200));
    other->show(true);
    pumpPending();
    ASSERT_TRUE(mapWindowAbove(other, window));
    project->showControllerMap(nullptr);
    app.tickTimers();
    pumpPending();
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(mapWindowAbove(window, other));
}

// The map menu opens below the map selector; the learn button is painted
// as "toolbarcontrols" whether learning or not (only its glyph changes).
TEST_F(MapWindowTest, TheMapMenuOpensBelowTheSelectorAndTheLearnButtonKeepsItsElement) {
    lookToolBarControls.setFillColor(rgbColor(20, 40, 60));
    lookToolBarControlsPushed.setFillColor(rgbColor(90, 30, 30));
    lookToolBarControlsPushed.setSymbolColor(rgbColor(255, 128, 0));
    open();
    const CPoint o = window->controlOrigin(window->selector);
    CPoint at = makePoint(-1, -1);
    CStr first;
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            CMenu* menu = static_cast<CMenu*>(shownPopup(&app));
            at = menu->getPosition(false);
            first = menu->itemAt(0)->text;
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    CLoopWatchdog watchdog(&app, 8000);
    clickAt(window, o.x + 6, o.y + 9);  // the selector's "..." part
    pumpPending();
    EXPECT_TRUE(look.done);
    EXPECT_FALSE(watchdog.fired);
    const CPoint w = window->getPosition(false);
    EXPECT_EQ(at.x, w.x + o.x);
    EXPECT_EQ(at.y, w.y + o.y + window->selector->height);
    EXPECT_EQ(first, CStr("Add"));
    project->mapLearn = 1;
    window->learnButton->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(window);
    const CPoint b = window->controlOrigin(window->learnButton);
    EXPECT_EQ(pixelAt(*shot, b.x + 1, b.y + 1), rgbColor(20, 40, 60));
    int glyph = 0;
    for (int y = b.y; y < b.y + window->learnButton->height; ++y)
        for (int x = b.x; x < b.x + window->learnButton->width; ++x) glyph += pixelAt(*shot, x, y) == rgbColor(255, 128, 0);
    EXPECT_GT(glyph, 0);
    delete shot;
    project->mapLearn = 0;
}

// Controllers arrive on another thread, as blocks run, learning and moving
// the mappings while this thread adds and undoes mappings and the window
// rebuilds, polls and paints.
TEST_F(MapWindowTest, ControllersOnTheAudioSideWhileStepsAndPaintsRun) {
    CMidiIn* in = enginetest::addChild(project, new CMidiIn(project));
    in->createPorts();
    for (int i = 0; i < 6; ++i) map(synth->firstOutputChannel(), i % 3, 20 + i);
    open();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        for (int n = 0; !stop.load(); ++n) {
            {
                CEngineLock lock(project->engine);
                CMidiBuffer* pin = in->firstMidiOutput();
                pin->clear();
                pin->addMessage(0, packMidi(0xB0, 20 + n % 8, n % 128));
                project->handleMidiRemote();
            }
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 60; ++i) {
        if (i % 3 == 0) addControllerMapping(project);
        if (i % 3 == 1) project->undo();
        if (i % 5 == 0 && !rows().empty() && rows()[0]->ccBox) {
            CPoint c = centre(rows()[0]->ccBox);
            sendMouse(window, WM_MBUTTONDOWN, c.x, c.y, MK_MBUTTON);
            sendMouse(window, WM_MBUTTONUP, c.x, c.y);
        }
        idle();
        window->repaint();
        pumpPending();
    }
    while (blocks.load() < 50) std::this_thread::yield();
    stop.store(true);
    audio.join();
    idle();
    EXPECT_GE(rows().size(), 6u);
}

// The map menu's "Rename..." holds the map across its dialog, whose loop
// ticks the idles: a map an undo took out and the next edit dropped with the
// redo tail meanwhile is kept until the loops are over, and not renamed.
TEST_F(MapWindowTest, AMapThatLeftWhileItsRenameDialogWasOpenIsLeftAlone) {
    PoisonedFrees poisoned;
    open();
    int keptInLoop = -1;
    addControllerMap(project);
    idle();
    CControllerMap* added = project->currentMap();
    ASSERT_EQ(project->controllerMaps.indexOf(added), 1);
    CWhenReady pick(&app, [&] { return shownPopup(&app) != nullptr; }, [&] {
        CMenu* m = static_cast<CMenu*>(shownPopup(&app));
        CMenuItem* item = m->itemAt(1);
        ASSERT_EQ(item->text, CStr("Rename..."));
        const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
    });
    CWhenReady type(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            project->undo();                // the map leaves
            addControllerMapping(project);  // and goes with the redo tail
            keptInLoop = project->droppedSteps.count;
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            d->edit->text = "Drums";
            d->closeWithResult(1);
        });
    CLoopWatchdog watchdog(&app, 8000);
    window->showMapMenu(window->selector);
    EXPECT_TRUE(pick.done);
    EXPECT_TRUE(type.done);
    EXPECT_FALSE(watchdog.fired);
    ASSERT_EQ(project->controllerMaps.count, 1);
    EXPECT_NE(project->currentMap()->getName(), CStr("Drums"));
    // The dropped step, with the map, was kept until the loops were over.
    EXPECT_EQ(keptInLoop, 1);
    idle();
    EXPECT_EQ(project->droppedSteps.count, 0);
}
