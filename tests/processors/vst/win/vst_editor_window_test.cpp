// The plug-in window driven by real window messages under Xvfb: the test
// effect's own editor in its child window (its size requests, its clicks
// reported as automation), opening and closing, the generic panel of a
// plug-in without an editor, the program chooser and its menu of bank and
// program files, files dropped on the window, and screenshots of both
// kinds of window.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../../framework/gui/win/gui_test_support.h"
#include "../vst_test_rig.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "page_frame_cases.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/file_window.h"
#include "processors/vst/win/vst_editor_window.h"

using namespace vsttest;

namespace {

int countOf(const CTestPluginProbe* p, int opcode) {
    int n = 0;
    for (int i = 0; i < p->callCount; ++i) n += p->calls[i] == opcode;
    return n;
}

// Editor opens and closes, in the order the plug-in saw them.
std::string editorCalls(const CTestPluginProbe* p) {
    std::string s;
    for (int i = 0; i < p->callCount; ++i)
        if (p->calls[i] == effEditOpen || p->calls[i] == effEditClose) s += p->calls[i] == effEditOpen ? "O" : "C";
    return s;
}

class VstEditorWindow : public GuiTest {
protected:
    void SetUp() override {
        registerVstEditor();
        // The host's questions and messages stay the test's.
        rig.reset(new CRig);
        project.reset(new CProject(nullptr, true));
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20));
        plugins = rig->folder("plugins") + "\\";
        rig->setFolders({rig->dir + "plugins"});
    }
    void TearDown() override {
        for (CVstPlugin* p : made) delete p;
        made.clear();
        project.reset();
        rig.reset();
        CVstPlugin::editorOpener = nullptr;
        CVstPlugin::editorResizer = nullptr;
        GuiTest::TearDown();
    }
    CVstPlugin* load(Kind kind, const char* file) {
        CVstPlugin* p = makePlugin(project.get(), install(plugins, kind, file));
        EXPECT_TRUE(p->isOpen);
        p->editorParent = owner;
        p->editorRect.x = 40;
        p->editorRect.y = 40;
        p->allocPinBuffers(project->blockSize);
        made.push_back(p);
        return p;
    }
    CVstEditorWindow* open(CVstPlugin* p) {
        p->openEditor(1);
        pumpPending();
        CVstEditorWindow* w = dynamic_cast<CVstEditorWindow*>(p->editor);
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && isShown(w));
        return w;
    }
    void idle(CVstPlugin* p) {
        p->idle();
        pumpPending();
    }
    struct Touch {
        int index;
        float value;
    };
    static std::vector<Touch>& touched() {
        static std::vector<Touch> t;
        return t;
    }
    // The project's parameter hook records what reaches it.
    void watchParameters() {
        touched().clear();
        project->parameterHook = [](CProject*, CBase*, int i, float v) { touched().push_back(Touch{i, v}); };
    }
    static HWND pluginWindow(CVstPlugin* p) { return reinterpret_cast<HWND>(probe(p)->editorWindow); }

    std::unique_ptr<CRig> rig;
    std::unique_ptr<CProject> project;
    CWindow* owner = nullptr;
    std::string plugins;
    std::vector<CVstPlugin*> made;
};

TEST_F(VstEditorWindow, ThePluginsEditorOpensInTheWindowAndSizesIt) {
    CVstPlugin* p = load(kindEffect, "Effect.dll");
    CVstEditorWindow* w = open(p);
    ASSERT_TRUE(p->editorOpen);
    CTestPluginProbe* probe = vsttest::probe(p);
    ASSERT_NE(w->editorChild, nullptr);
    EXPECT_EQ(probe->editorParent, reinterpret_cast<intptr_t>(w->editorChild->hwnd));
    EXPECT_EQ(countOf(probe, effEditGetRect), 1);
    // The plug-in's 300 x 200 editor: the window is 6 wider and 51 taller.
    EXPECT_EQ(w->getSize().x, 306);
    EXPECT_EQ(w->getSize().y, 251);
    EXPECT_EQ(w->name, "Effect");

    // A right click in the plug-in's own window asks for 400 x 300.
    HWND editor = pluginWindow(p);
    ASSERT_TRUE(IsWindow(editor));
    SendMessageA(editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    pumpPending();
    EXPECT_EQ(w->getSize().x, 406);
    EXPECT_EQ(w->getSize().y, 351);
    EXPECT_EQ(w->editorChild->getSize().x, 400);
    EXPECT_EQ(w->editorChild->getSize().y, 300);
    // The plug-in's window sits in the editor area, below the toolbar.
    RECT r;
    GetWindowRect(editor, &r);
    const CPoint at = w->getPosition(false);
    EXPECT_EQ(r.left - at.x, 3);
    EXPECT_EQ(r.top - at.y, 48);

    // A left click at three quarters sets the gain; the plug-in reports it.
    watchParameters();
    std::vector<Touch>& touches = touched();
    idle(p);
    SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 100));
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].index, 0);
    EXPECT_FLOAT_EQ(touches[0].value, 0.75f);
    EXPECT_FLOAT_EQ(p->getParam(0), 0.75f);
    idle(p);
    EXPECT_GT(probe->editIdleCalls, 0);
    const std::string shot = saveScreenshot(w, "vst_editor_own");
    EXPECT_FALSE(shot.empty());
    // The plug-in's green shows where its editor is.
    CBitmap* bmp = captureWindow(w);
    int red = 0, green = 0, blue = 0;
    splitColor(pixelAt(*bmp, 200, 200), &red, &green, &blue);
    EXPECT_EQ(red, 40);
    EXPECT_EQ(blue, 60);
    delete bmp;
    project->parameterHook = nullptr;
}

// Asked from the plug-in's processing, a new editor size and an editor idle
// wait for the next idle on the GUI thread: a window call from the audio
// thread would wait for the GUI thread, which may be waiting for the block.
TEST_F(VstEditorWindow, SizeAndIdleAskedFromTheProcessingAreServedByTheGuiIdle) {
    CVstPlugin* p = load(kindEffect, "Effect.dll");
    CVstEditorWindow* w = open(p);
    CTestPluginProbe* probe = vsttest::probe(p);
    p->place = placeChild;
    idle(p);
    p->setParam(8, 1.0f);  // "Ask"
    const int idles = probe->editIdleCalls;
    // A block on a thread of its own, as the audio thread runs it. This
    // thread keeps taking messages meanwhile, so a window call made there
    // would go through and show, not hang the test.
    std::atomic<bool> done{false};
    std::thread audio([&] {
        p->prepare(project->blockSize);
        p->processBlock(project->blockSize);
        done.store(true);
    });
    while (!done.load()) {
        pumpPending();
        std::this_thread::yield();
    }
    audio.join();
    pumpPending();
    ASSERT_GT(probe->rangeCount, 0);
    EXPECT_EQ(w->getSize().x, 306);
    EXPECT_EQ(w->getSize().y, 251);
    EXPECT_EQ(probe->editIdleCalls, idles);
    // The idle sizes the window as asked and idles the editor: once as
    // asked, once as every idle of a shown editor does.
    idle(p);
    EXPECT_EQ(w->getSize().x, 506);
    EXPECT_EQ(w->getSize().y, 401);
    EXPECT_EQ(w->editorChild->getSize().x, 500);
    EXPECT_EQ(w->editorChild->getSize().y, 350);
    EXPECT_EQ(probe->editIdleCalls, idles + 2);
    // Served once: the next idle idles the editor only as every idle does.
    idle(p);
    EXPECT_EQ(probe->editIdleCalls, idles + 3);
}

// Closing only hides the window; the plug-in's editor is closed and
// opened again with it, always in turn.
TEST_F(VstEditorWindow, OpeningTogglesTheWindowAndThePluginsEditor) {
    CVstPlugin* p = load(kindEffect, "Effect.dll");
    CVstEditorWindow* w = open(p);
    CTestPluginProbe* probe = vsttest::probe(p);
    EXPECT_EQ(editorCalls(probe), "O");
    p->openEditor(1);
    pumpPending();
    EXPECT_FALSE(isShown(w));
    EXPECT_FALSE(p->editorOpen);
    EXPECT_EQ(editorCalls(probe), "OC");
    EXPECT_EQ(w->editorChild, nullptr);
    EXPECT_FALSE(IsWindow(pluginWindow(p)));
    p->openEditor(1);
    pumpPending();
    EXPECT_TRUE(isShown(w));
    EXPECT_EQ(p->editor, w);
    EXPECT_EQ(editorCalls(probe), "OCO");
    EXPECT_TRUE(IsWindow(pluginWindow(p)));
    // The stored rectangle keeps the editor's size for the next showing.
    EXPECT_EQ(w->getSize().x, 306);
    // Destroying the component closes the editor before the plug-in.
    CLibraryHold hold(plugins + "Effect.dll");
    made.clear();
    delete p;
    CTestPluginProbe* closed = hold.closedProbe(kindEffect);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(editorCalls(closed), "OCOC");
    EXPECT_EQ(closed->calls[closed->callCount - 1], effClose);
}

// Docked like every component window: made in the main window's page
// frame when the record names a page, else on the main window, whatever
// parent an earlier placing left behind (a copy has none).
TEST_F(VstEditorWindow, TheWindowIsMadeByItsRecordsPage) {
    expectWindowsMadeByTheirPage(project.get(), &app, [&](int32_t page, CWindow* leftBehind, CWindow*& madeOn) {
        CVstPlugin* p = load(kindSynth, "Synth.dll");
        p->editorRect.page = page;
        p->editorParent = leftBehind;
        p->openEditor(0);
        CVstEditorWindow* w = dynamic_cast<CVstEditorWindow*>(p->editor);
        ASSERT_NE(w, nullptr);
        madeOn = w->window;
        EXPECT_FALSE(w->isShown());
        made.pop_back();
        delete p;
    });
}

TEST_F(VstEditorWindow, APluginWithoutEditorGetsAPanelOfItsParameters) {
    CVstPlugin* p = load(kindPlainEffect, "Plain.dll");
    p->editorRect.height = 160;
    CVstEditorWindow* w = open(p);
    ASSERT_TRUE(w->paramPanelBuilt);
    EXPECT_EQ(w->editorChild, nullptr);
    std::vector<CParamValueBox*> boxes;
    collect(w->rows, boxes);
    ASSERT_EQ(boxes.size(), 10u);
    EXPECT_EQ(w->valueBoxes.count, 10);
    EXPECT_EQ(boxes[9]->y, 184);
    EXPECT_EQ(boxes[9]->x, 132);
    EXPECT_EQ(boxes[0]->type, 1);
    std::vector<CLabel*> labels;
    collect(w->rows, labels);
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[0]->caption, "Gain");
    EXPECT_EQ(labels[9]->caption, "Idle");
    EXPECT_EQ(w->scrollBar->total, 208);
    EXPECT_EQ(boxes[0]->value, 50);
    EXPECT_EQ(boxes[0]->valueText(), "50");
    const std::string first = saveScreenshot(w, "vst_editor_panel");
    EXPECT_FALSE(first.empty());

    // Dragging the first box up changes the parameter while dragging and
    // tells the project.
    watchParameters();
    std::vector<Touch>& touches = touched();
    const CPoint o = w->controlOrigin(boxes[0]);
    sendMouse(w, WM_LBUTTONDOWN, o.x + 40, o.y + 9, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, o.x + 40, o.y - 21, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, o.x + 40, o.y - 21);
    ASSERT_FALSE(touches.empty());
    EXPECT_EQ(touches.back().index, 0);
    EXPECT_GT(p->getParam(0), 0.5f);
    EXPECT_FLOAT_EQ(p->getParam(0), boxes[0]->value * 0.01f);
    EXPECT_TRUE(project->modified);
    project->parameterHook = nullptr;

    // A value the plug-in changes itself shows after one idle tick.
    p->effect->setParameter(p->effect, 3, 0.42f);
    idle(p);
    EXPECT_EQ(boxes[3]->value, 42);

    // The wheel over the rows scrolls them, within the range.
    sendWheel(w, o.x + 10, o.y + 40, -120 * 10);
    pumpPending();
    EXPECT_EQ(w->scrollBar->position, w->scrollBar->maximum);
    EXPECT_EQ(w->rows->scrollY, w->scrollBar->position);
    EXPECT_GT(w->rows->scrollY, 0);
    saveScreenshot(w, "vst_editor_panel_scrolled");
    // The panel is built once per window.
    p->openEditor(1);
    p->openEditor(1);
    pumpPending();
    std::vector<CParamValueBox*> again;
    collect(w->rows, again);
    EXPECT_EQ(again.size(), 10u);
}

TEST_F(VstEditorWindow, TheToolbarStepsProgramsAndSetsTheChannel) {
    CVstPlugin* p = load(kindSynth, "Synth.dll");
    CVstEditorWindow* w = open(p);
    CComboBox* chooser = w->programChooser;
    EXPECT_EQ(chooser->selectedText(), "Sine 1");
    EXPECT_EQ(chooser->count(), 3);
    // The right arrow of the spin box: the next program, sent at idle.
    const CPoint o = w->controlOrigin(chooser);
    clickAt(w, o.x + chooser->width - 5, o.y + 9);
    EXPECT_EQ(p->pendingProgram.load(), 1);
    idle(p);
    EXPECT_EQ(p->pluginProgram(), 1);
    EXPECT_EQ(chooser->selectedText(), "Sine 2");
    // The plug-in's program changed elsewhere: the chooser follows.
    p->dispatch(effSetProgram, 0, 2);
    idle(p);
    EXPECT_EQ(chooser->selected, 2);

    // The channel box: "All" for -1, else the channel from 1.
    CValueBox* channel = w->channelBox;
    CStr text = channel->valueText();
    if (channel->onFormat) channel->onFormat->fire(channel, &text, channel->value);
    EXPECT_EQ(text, "All");
    channel->setValue(3);
    EXPECT_EQ(p->midiChannel, 3);
    CStr four = channel->valueText();
    EXPECT_EQ(four, "4");
    saveScreenshot(w, "vst_editor_synth");
}

TEST_F(VstEditorWindow, DroppedBankAndProgramFilesAreRead) {
    CVstPlugin* p = load(kindEffect, "Effect.dll");
    CVstEditorWindow* w = open(p);
    const std::string dir = rig->dir;
    p->setParam(0, 0.75f);
    CMemStream bank;
    p->writeBank(&bank);
    ASSERT_TRUE(bank.saveToFile(CStr((dir + "a.fxb").c_str())));
    p->setParam(0, 0.25f);
    CMemStream program;
    p->writeProgram(&program);
    ASSERT_TRUE(program.saveToFile(CStr((dir + "a.FXP").c_str())));
    std::ofstream(dir + "a.txt") << "not a bank";
    p->setParam(0, 0.5f);
    project->modified = false;
    dropFiles(w, {dir + "a.fxb"}, 100, 100);
    pumpPending();
    EXPECT_FLOAT_EQ(p->getParam(0), 0.75f);
    EXPECT_TRUE(project->modified);
    dropFiles(w, {dir + "a.FXP"}, 100, 100);
    pumpPending();
    EXPECT_FLOAT_EQ(p->getParam(0), 0.25f);
    dropFiles(w, {dir + "a.txt"}, 100, 100);
    pumpPending();
    EXPECT_FLOAT_EQ(p->getParam(0), 0.25f);
    EXPECT_TRUE(rig->messages.empty());
}

// The program menu: "Save bank as..." writes the bank through the save
// window, "Open bank..." reads it back; a file starting with 'KncC' is read
// as the older little-endian bank.
TEST_F(VstEditorWindow, TheProgramMenuSavesAndOpensBanks) {
    CVstPlugin* p = load(kindSynth, "Synth.dll");
    CVstEditorWindow* w = open(p);
    p->setParam(1, 0.125f);
    // Picks the menu's item by its text (clicking it), then types the file
    // name into the file window and presses Return.
    auto runMenu = [&](const char* itemText, const char* fileName) {
        bool picked = false, typed = false;
        CWhenReady pick(
            &app, [&] { return shownPopup(&app) != nullptr; },
            [&] {
                CMenu* m = static_cast<CMenu*>(shownPopup(&app));
                for (int i = 0; i < m->items->count; ++i) {
                    CMenuItem* item = m->itemAt(i);
                    if (item->text != itemText) continue;
                    // The pointer over the item, then a click on it.
                    const CPoint at = m->controlOrigin(item);
                    PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 10, at.y + 8));
                    postClick(m, at.x + 10, at.y + 8);
                    picked = true;
                }
            },
            [&] { app.closePopups(nullptr); });
        CWhenReady type(
            &app, [&] { return picked && dynamic_cast<CFileWindow*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
            [&] {
                CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(&app));
                f->nameField->text = fileName;
                postKey(f, VK_RETURN);
                typed = true;
            },
            [&] {
                if (CWindow* f = lastShownWindow(&app)) postKey(f, VK_ESCAPE);
            });
        CLoopWatchdog watchdog(&app, 8000);
        const CPoint o = w->controlOrigin(w->programChooser);
        clickAt(w, o.x + 6, o.y + 9);  // the menu square at the chooser's left end
        EXPECT_TRUE(picked) << itemText;
        EXPECT_TRUE(typed) << itemText;
        EXPECT_FALSE(watchdog.fired);
    };
    runMenu("Save bank as...", "saved.fxb");
    const std::string saved = plugins + "saved.fxb";
    CMemStream file;
    ASSERT_TRUE(file.loadFromFile(CStr(saved.c_str())));
    EXPECT_EQ(file.size, 348);
    EXPECT_EQ(p->chunkPath, CStr(plugins.c_str()));
    // No temporary file is left beside it.
    EXPECT_FALSE(fileExists(CStr((plugins + "temp_file_name.qv").c_str())));

    p->setParam(1, 0.9f);
    runMenu("Open bank...", "saved.fxb");
    EXPECT_FLOAT_EQ(p->getParam(1), 0.125f);
    EXPECT_TRUE(project->modified);

    // The older form, told by its first bytes.
    std::vector<uint8_t> old(file.buffer, file.buffer + file.size);
    for (size_t at = 0; at + 4 <= 156; at += 4) std::swap(old[at], old[at + 3]), std::swap(old[at + 1], old[at + 2]);
    for (size_t at = 156; at + 4 <= old.size(); at += 4) {
        const size_t inRecord = (at - 156) % 64;
        if (inRecord >= 28 && inRecord < 56) continue;  // the name's bytes stay
        std::swap(old[at], old[at + 3]);
        std::swap(old[at + 1], old[at + 2]);
    }
    std::ofstream(plugins + "old.fxb", std::ios::binary).write(reinterpret_cast<const char*>(old.data()), old.size());
    p->setParam(1, 0.9f);
    runMenu("Open bank...", "old.fxb");
    EXPECT_FLOAT_EQ(p->getParam(1), 0.125f);
    EXPECT_TRUE(rig->messages.empty());
}

}  // namespace
