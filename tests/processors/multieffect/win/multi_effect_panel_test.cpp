// The rack window driven by real messages under Xvfb: the strips follow
// the chain, "Empty" and the window's height, the "FX" add menu, the
// per-effect menu, the program menu, the meter, and a screenshot.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "../../win/processor_gui.h"
#include "engine/channel.h"
#include "engine/delay.h"
#include "engine/dsp.h"
#include "engine/guitar_amp.h"
#include "engine/effect_panels/effect_panel.h"
#include "engine/level_meter.h"
#include "engine/project.h"
#include "framework/gui/combo_box.h"
#include "page_frame_cases.h"
#include "framework/gui/frame_zones.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/multieffect/win/multi_effect_panel.h"
#include "framework/base/file_system.h"
#include "test_support.h"

using namespace proctest;

namespace {

class RackWindow : public GuiTest {
protected:
    void SetUp() override {
        registerMultiEffectEditor();
        project.reset(new CProject(nullptr, true));
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20));
        rack.reset(new CMultiEffect(project.get()));
        rack->createPorts();
        rack->editorParent = owner;
        rack->editorRect.x = 40;
        rack->editorRect.y = 40;
    }
    void TearDown() override {
        rack.reset();
        project.reset();
        CMultiEffect::editorOpener = nullptr;
        GuiTest::TearDown();
    }
    CMultiEffectPanel* open() {
        rack->openEditor(1);
        pumpPending();
        CMultiEffectPanel* w = dynamic_cast<CMultiEffectPanel*>(rack->editor);
        EXPECT_TRUE(w && isShown(w));
        idle();
        return w;
    }
    void idle() {
        rack->idle();
        pumpPending();
    }
    std::vector<CEffectPanel*> strips(CMultiEffectPanel* w) {
        std::vector<CEffectPanel*> s;
        collect(w->effectList, s);
        return s;
    }
    // Clicks a control of the window and picks the menu item that opens.
    bool menuAt(CMultiEffectPanel* w, CControl* c, int dx, int dy, const char* item, bool right = false) {
        bool picked = false;
        auto pick = pickWhenShown(&app, item, &picked);
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = w->controlOrigin(c);
        if (right) {
            sendMouse(w, WM_RBUTTONDOWN, o.x + dx, o.y + dy, MK_RBUTTON);
            sendMouse(w, WM_RBUTTONUP, o.x + dx, o.y + dy);
        } else {
            clickAt(w, o.x + dx, o.y + dy);
        }
        idle();
        EXPECT_FALSE(watchdog.fired);
        return picked;
    }
    std::unique_ptr<CProject> project;
    CWindow* owner = nullptr;
    std::unique_ptr<CMultiEffect> rack;
};

TEST_F(RackWindow, TheStripsFollowTheChainAndTheWindowFitsThem) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(strips(w).size(), 1u);
    EXPECT_EQ(strips(w)[0]->height, 64);
    const int one = w->getSize().y;
    EXPECT_EQ(one, rackWindowHeight(w, 68));
    // Chrome around the content: the toolbar, the caption with its gap and
    // the frame (the divider is not counted).
    EXPECT_EQ(rackWindowHeight(w, 0), toolbarHeight + captionHeight + 3 + 2 * frameWidth);

    // "Add" from the program menu: an empty program, "Empty" at toolbar + 40.
    ASSERT_TRUE(menuAt(w, w->programChooser, 6, 9, "Add"));
    EXPECT_EQ(rack->programs.count, 2);
    EXPECT_EQ(rack->currentProgramIndex, 1);
    EXPECT_TRUE(strips(w).empty());
    std::vector<CLabel*> labels;
    collect(w->effectList, labels);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(std::string(labels[0]->caption.text()), "Empty");
    EXPECT_EQ(labels[0]->x, 8);
    EXPECT_EQ(labels[0]->y, 8);
    EXPECT_EQ(w->getSize().y, rackWindowHeight(w, 0) + 40);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "effect");

    // "FX", "Add Reverb": one strip, switched off; the window grows by 68.
    const int empty = w->getSize().y;
    ASSERT_TRUE(menuAt(w, w->fxButton, 10, 9, "Add Reverb"));
    ASSERT_EQ(strips(w).size(), 1u);
    EXPECT_EQ(strips(w)[0]->effect->type, kFxReverb);
    EXPECT_EQ(strips(w)[0]->effect->enabled, 0);
    EXPECT_EQ(w->getSize().y, empty - 40 + 68);
    ASSERT_TRUE(menuAt(w, w->fxButton, 10, 9, "Add Guitar Amp"));
    EXPECT_EQ(w->getSize().y, empty - 40 + 2 * 68);
    EXPECT_EQ(strips(w)[1]->y, 68);

    // Undo takes the strip away again at the next idle.
    project->undo();
    idle();
    EXPECT_EQ(strips(w).size(), 1u);
    EXPECT_EQ(w->getSize().y, empty - 40 + 68);
    saveScreenshot(w, "multi_effect_window");
}

// Every effect's row, in each of its layouts, is built at its own widths
// (48-px boxes under 64-px labels), whatever the window's width; the window
// keeps the width it was given, and a resize keeps the strips as they are.
TEST_F(RackWindow, TheStripsKeepTheirOwnWidthsAndTheWindowItsWidth) {
    struct Layout {
        int32_t kind;
        int option;  // the delay's sync, the amp's channel
    };
    const Layout layouts[] = {{kFxReverb, 0}, {kFxDelay, 0}, {kFxDelay, 1}, {kFxChorus, 0},
                              {kFxPhaser, 0}, {kFxFilter, 0}, {kFxCompressor, 0}, {kFxBitCrusher, 0},
                              {kFxGuitarAmp, 0}, {kFxGuitarAmp, 1}, {kFxGuitarAmp, 2}};
    CFxProgram* program = rack->currentFxProgram();
    ASSERT_NE(program, nullptr);
    while (program->effectCount() > 0) {
        CDsp* e = program->effectAt(0);
        program->effects.remove(e);
        delete e;
    }
    for (const Layout& l : layouts) {
        CDsp* e = createEffect(l.kind, 256, 44100.0f);
        if (l.kind == kFxDelay) static_cast<CDelay*>(e)->setSync(l.option);
        if (l.kind == kFxGuitarAmp) static_cast<CGuitarAmp*>(e)->setChannel(l.option);
        program->effects.add(e);
    }
    for (int width : {432, 300}) {
        rack->editorRect.width = width;
        CMultiEffectPanel* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->flags & windowResizable, 0);
        EXPECT_EQ(w->getSize().x, width);
        const std::vector<CEffectPanel*> rows = strips(w);
        ASSERT_EQ(rows.size(), sizeof layouts / sizeof layouts[0]);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i]->columnGap, -1) << "row " << i;
            int x = -48;  // boxes left to right, none over the one before
            for (CControl* c : listItems<CControl>(*rows[i]->children)) {
                if (c->y != 40) continue;
                EXPECT_EQ(c->width, rows[i]->effect->type == kFxReverb && c->name == "Size" ? 64 : 48)
                    << "row " << i << " " << c->name.text();
                EXPECT_GE(c->x, x + 48) << "row " << i << " " << c->name.text();
                x = c->x;
            }
        }
        savePaintedWindow(w, width == 432 ? "multi_effect_every_effect" : "multi_effect_every_effect_narrow");
        rack->openEditor(1);  // closes it
        pumpPending();
        delete rack->editor;
        rack->editor = nullptr;
    }
    rack->editorRect.width = 432;
    CMultiEffectPanel* w = open();
    CEffectPanel* delay = strips(w)[1];
    const int before = delay->children->count;
    w->setSize(700, w->getSize().y);
    pumpPending();
    EXPECT_EQ(w->getSize().x, 700);
    ASSERT_EQ(strips(w).size(), sizeof layouts / sizeof layouts[0]);
    EXPECT_EQ(strips(w)[1], delay);
    EXPECT_EQ(delay->children->count, before);
    EXPECT_EQ(delay->width, w->effectList->width);
}

TEST_F(RackWindow, TheEffectMenuMovesTheFirstEffectToTheEndAndDeletes) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(menuAt(w, w->fxButton, 10, 9, "Add Chorus"));
    ASSERT_TRUE(menuAt(w, w->fxButton, 10, 9, "Add Filter"));
    ASSERT_EQ(strips(w).size(), 3u);
    ASSERT_TRUE(menuAt(w, strips(w)[0], 250, 10, "Move up", true));
    CFxProgram* p = rack->currentFxProgram();
    EXPECT_EQ(p->effectAt(0)->type, kFxChorus);
    EXPECT_EQ(p->effectAt(1)->type, kFxFilter);
    EXPECT_EQ(p->effectAt(2)->type, kFxDelay);
    EXPECT_EQ(strips(w)[2]->effect->type, kFxDelay);
    ASSERT_TRUE(menuAt(w, strips(w)[1], 250, 10, "Delete", true));
    EXPECT_EQ(p->effectCount(), 2);
    EXPECT_EQ(strips(w).size(), 2u);
    // The program menu's "Delete" of the only program leaves "effect".
    ASSERT_TRUE(menuAt(w, w->programChooser, 6, 9, "Delete"));
    EXPECT_EQ(rack->programs.count, 1);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "effect");
    saveScreenshot(w, "multi_effect_window_moved");
}

TEST_F(RackWindow, TheMeterShowsTheOutputChannelsLevels) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    CChannel* c = rack->firstOutputChannel();
    ASSERT_NE(c, nullptr);
    c->peakL.set(1.0f);
    c->peakR.set(0.0f);
    idle();
    std::unique_ptr<CBitmap> shot(captureWindow(w));
    const CPoint o = w->controlOrigin(w->meterControl);
    // Left half lit on even rows, right half unlit.
    EXPECT_EQ(pixelAt(*shot, o.x + 3, o.y + 0), meterLitColour());
    EXPECT_EQ(pixelAt(*shot, o.x + 3, o.y + 1), meterUnlitColour());
    EXPECT_EQ(pixelAt(*shot, o.x + 9, o.y + 0), meterUnlitColour());
    EXPECT_EQ(pixelAt(*shot, o.x + 9, o.y + 1), meterDarkColour());
    // A level beyond full scale or not a number paints within the meter.
    c->peakL.set(7.0f);
    c->peakR.set(std::nanf(""));
    idle();
    shot.reset(captureWindow(w));
    EXPECT_EQ(pixelAt(*shot, o.x + 3, o.y + 0), meterLitColour());
    EXPECT_EQ(pixelAt(*shot, o.x + 9, o.y + 0), meterUnlitColour());
}

// "Save as..." writes the current program through the save window; "Open..."
// appends it again and selects it.
TEST_F(RackWindow, PresetsSaveAndOpenThroughTheFileWindows) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    const std::string folder = testTempDir();
    project->presetFolder = CStr(folder.c_str());
    auto runMenu = [&](const char* item, const char* file) {
        bool picked = false, typed = false;
        auto pick = pickWhenShown(&app, item, &picked);
        auto type = typeFileWhenShown(&app, file, &picked, &typed);
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = w->controlOrigin(w->programChooser);
        clickAt(w, o.x + 6, o.y + 9);
        idle();
        EXPECT_TRUE(picked) << item;
        EXPECT_TRUE(typed) << item;
        EXPECT_FALSE(watchdog.fired);
    };
    runMenu("Save as...", "echo.qve");
    EXPECT_TRUE(fileExists(CStr((folder + "echo.qve").c_str())));
    EXPECT_FALSE(fileExists(CStr((folder + "temp_file_name.qv").c_str())));
    runMenu("Open...", "echo.qve");
    ASSERT_EQ(rack->programs.count, 2);
    EXPECT_EQ(rack->currentProgramIndex, 1);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "Delay");
    EXPECT_EQ(strips(w).size(), 1u);
}

// The save window's name field holds the program's name without the text
// from its last dot, and no extension; the typed name gets ".qve".
TEST_F(RackWindow, TheSaveWindowOffersTheProgramsNameWithoutItsLastDot) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    const std::string folder = testTempDir();
    project->presetFolder = CStr(folder.c_str());
    struct Case {
        const char* program;
        const char* offered;
    };
    const Case cases[] = {{"Slap.back", "Slap"}, {"Echo", "Echo"}, {"a.b.c", "a.b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        rack->currentFxProgram()->setName(c.program);
        bool picked = false;
        std::string offered = "(not shown)";
        auto pick = pickWhenShown(&app, "Save as...", &picked);
        CWhenReady answer(
            &app,
            [&] { return picked && dynamic_cast<CFileWindow*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
            [&] {
                CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(&app));
                offered = f->nameField->text.text();
                f->nameField->text = "typed";
                postKey(f, VK_RETURN);
            },
            [&] {
                if (CWindow* f = lastShownWindow(&app)) postKey(f, VK_ESCAPE);
            });
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = w->controlOrigin(w->programChooser);
        clickAt(w, o.x + 6, o.y + 9);
        idle();
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(fileExists(CStr((folder + "typed.qve").c_str())));
        deleteFile(CStr((folder + "typed.qve").c_str()));
    }
}

// The window is made inside the main window's page frame when the rack's
// record names a page, else on the main window, whatever parent an earlier
// placing left behind; a copy keeps the original's page but no parent.
TEST_F(RackWindow, TheWindowIsMadeByItsRecordsPageAlsoForACopy) {
    expectWindowsMadeByTheirPage(project.get(), &app, [&](int32_t page, CWindow* leftBehind, CWindow*& madeOn) {
        rack->editorRect.page = page;
        std::unique_ptr<CComp> copy(rack->copy());
        ASSERT_EQ(copy->editorRect.page, page);
        copy->editorParent = leftBehind;
        copy->openEditor(0);
        ASSERT_NE(copy->editor, nullptr);
        CMultiEffectPanel* w = dynamic_cast<CMultiEffectPanel*>(copy->editor);
        ASSERT_NE(w, nullptr);
        madeOn = w->window;
        EXPECT_FALSE(w->isShown());
    });
}

}  // namespace

// Another thread changes the chain through undo steps (each whole under the
// engine guard, as the GUI thread alone does while audio is stopped):
// effects are added, moved, deleted, undone and redone, while this thread's
// idles rebuild the strips, the window is resized and paints.
TEST_F(RackWindow, TheStripsRebuildAndPaintWhileChainStepsRunOnAnotherThread) {
    CMultiEffectPanel* w = open();
    ASSERT_NE(w, nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread editor([&] {
        unsigned n = 9;
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            {
                CProjectLock lock(project.get());
                CFxProgram* p = rack->currentFxProgram();
                CDsp* first = p && p->effectCount() > 0 ? p->effectAt(0) : nullptr;
                // New steps only while nothing waits for a redo: a commit then
                // would free what the undone steps hold, which only the GUI
                // thread does in the program.
                const bool mayCommit = project->undoIndex + 1 >= project->undoList.count;
                unsigned kind = (n >> 16) % 5;
                if (!mayCommit && kind <= 2) kind = 4;
                switch (kind) {
                case 0:
                    if (!p || p->effectCount() < 6) addEffect(rack.get(), static_cast<int32_t>((n >> 8) % 8));
                    break;
                case 1:
                    if (first) moveEffectUp(rack.get(), first);
                    break;
                case 2:
                    if (first) deleteEffect(rack.get(), first);
                    break;
                case 3: project->undo(); break;
                default: project->redo(); break;
                }
            }
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int frames = 0;
    while (frames < 150 || steps.load() < 150) {
        idle();
        if (frames % 10 == 0) w->setSize(frames % 20 == 0 ? 460 : 380, w->getSize().y);
        if (frames % 4 == 0) {
            w->repaint();
            pumpPending();
        }
        if (++frames > 5000) break;
    }
    stop.store(true);
    editor.join();
    rack->raiseChange(changeRepaint);
    idle();
    EXPECT_GE(steps.load(), 150);
    CFxProgram* p = rack->currentFxProgram();
    ASSERT_NE(p, nullptr);
    const std::vector<CEffectPanel*> rows = strips(w);
    ASSERT_EQ(static_cast<int>(rows.size()), p->effectCount());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->effect, p->effectAt(static_cast<int>(i)));
}
