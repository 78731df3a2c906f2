/*
 * Opens, moves, maximises and closes component editor windows and checks that the component's
 * editorRect follows them. Show and close requests are only noted when made and take effect in a
 * later app.tickTimers(); a close asked for by another thread also needs the component's idle() in
 * between. Removing a component and undoing that take the longest path: the undo step, then
 * prepare and processBlock, then idle and the timers. Further tests cover key commands chosen by
 * context, the parent a window is made on, and the place a new, copied or reopened window gets.
 */
#include <gtest/gtest.h>

#include <thread>

#include "../../framework/gui/win/gui_test_support.h"
#include "../graph_fixture.h"
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/undo.h"
#include "page_frame_cases.h"

using namespace enginetest;

namespace {

// An editor that counts its real shows and notes the key commands it is asked to run without
// running them, so the tests can see what the base class decided. Place and size come from the
// component's editorRect at construction, so a test that changes the rect must do so before
// makePanel.
class CCountingPanel : public CCompPanel {
public:
    CCountingPanel(CComp* c, CApp* app, CWindow* parent, int32_t flags)
        : CCompPanel(c, app, parent, flags, "Editor", c->editorRect.x, c->editorRect.y, c->editorRect.width,
                     c->editorRect.height) {}
    void show(bool activate) override {
        ++shows;
        CCompPanel::show(activate);
    }
    bool runCommand(CKeyCommand* k) override {
        ran.push_back(k->command.text());
        // Reports the command as handled; dispatchKeyCommand returns true for a matching key.
        return true;
    }
    int shows = 0;
    std::vector<std::string> ran;
};

// One project with one synth component. The tests attach a panel to it with makePanel when they
// need one.
class CompPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = new CProject(nullptr, true);
        comp = addChild(project, new CComp(project));
        comp->type = compSynth;
        // Low on the right, where the toolkit's own tests put no window.
        comp->editorRect.x = 700;
        comp->editorRect.y = 520;
        comp->editorRect.width = 220;
        comp->editorRect.height = 160;
    }
    void TearDown() override {
        delete project;  // deletes the component and its editor
        // Lets go of held keys even when a test stopped halfway, so the next test does not start
        // with Control down.
        holdKeys({});
    }
    CCountingPanel* makePanel(int32_t flags = windowCaption | windowResizable | windowMaximizeBox) {
        CCountingPanel* p = new CCountingPanel(comp, &app, nullptr, flags);
        // From here the component owns the panel, so the tests do not delete it.
        comp->editor = p;
        return p;
    }
    CApp app;
    CProject* project = nullptr;
    CComp* comp = nullptr;
};

}  // namespace

TEST_F(CompPanelTest, TwoShowRequestsBeforeTheTimerPassShowItOnce) {
    CCountingPanel* p = makePanel();
    EXPECT_EQ(p->context, compSynth);
    // makePanel did not pass this flag; CCompPanel adds it.
    EXPECT_TRUE(p->flags & windowDockable);
    p->requestShow();
    p->requestShow();
    EXPECT_FALSE(p->visible);
    app.tickTimers();
    EXPECT_TRUE(p->visible);
    EXPECT_EQ(p->shows, 1);
    CPoint pos = p->getPosition(false);
    EXPECT_EQ(pos.x, 700);
    EXPECT_EQ(pos.y, 520);
    EXPECT_EQ(p->getSize().x, 220);
    saveScreenshot(p, "comp_panel_shown");

    p->requestClose();
    app.tickTimers();
    EXPECT_FALSE(p->visible);
}

TEST_F(CompPanelTest, CloseStoresTheRectAndAMaximisedEditorReopensMaximised) {
    CCountingPanel* p = makePanel();
    p->show(true);
    p->move(710, 530);
    p->setSize(260, 180);
    // Maximising comes after the move and the resize. The record must keep the rect from before
    // it, 710, 530, 260 x 180, with the maximised state stored beside it, or restore() would have
    // nothing to go back to.
    p->maximize();
    p->close();
    EXPECT_EQ(comp->editorRect.maximised, 1);
    EXPECT_EQ(comp->editorRect.x, 710);
    EXPECT_EQ(comp->editorRect.y, 530);
    EXPECT_EQ(comp->editorRect.width, 260);
    EXPECT_EQ(comp->editorRect.height, 180);
    p->show(true);
    EXPECT_TRUE(p->flags & windowMaximized);
    p->restore();
    EXPECT_EQ(p->getPosition(false).x, 710);
    EXPECT_EQ(p->getSize().x, 260);
    // prepareSave keeps the visibility for the project file.
    comp->prepareSave();
    // The window is visible and restored by now, so open becomes 1 and maximised drops from the 1
    // that close() stored to 0.
    EXPECT_EQ(comp->editorRect.open, 1);
    EXPECT_EQ(comp->editorRect.maximised, 0);
}

TEST_F(CompPanelTest, ACaptionAboveTheWorkAreaOpensAtItsTop) {
    // At -500 the caption would be out of the mouse's reach; the window is moved down to the top
    // of the work area.
    comp->editorRect.y = -500;
    CCountingPanel* p = makePanel();
    p->show(true);
    EXPECT_EQ(p->getPosition(false).y, getWorkArea().top);
}

TEST_F(CompPanelTest, UnhandledKeysRunTheProjectsKeyCommandForTheContext) {
    // The number after the key is the modifier, 32 for Control, and the last one is the context.
    // "save" has context 0 and still runs in the synth's window.
    project->keyCommands.add(new CKeyCommand("save", "Save", 's', 32, 0));
    project->keyCommands.add(new CKeyCommand("splitAtSong", "Split", 'p', 0, compSequencer));
    project->keyCommands.add(new CKeyCommand("synthPanic", "Panic", 'p', 0, compSynth));
    CCountingPanel* p = makePanel();
    p->show(true);
    holdKeys({VK_CONTROL});
    sendKeyDown(p, 'S');
    holdKeys({});
    // Two commands share this key. The sequencer's was added first, but the panel's context is
    // compSynth, so "synthPanic" runs. 'Q' belongs to no command and adds nothing.
    sendKeyDown(p, 'P');
    sendKeyDown(p, 'Q');
    EXPECT_EQ(p->ran, (std::vector<std::string>{"save", "synthPanic"}));
    EXPECT_TRUE(p->dispatchKeyCommand('s', 32));
    // The modifier must match too: 's' without Control finds no command.
    EXPECT_FALSE(p->dispatchKeyCommand('s', 0));
}

TEST_F(CompPanelTest, CloseRequestedFromAnotherThreadHappensOnTheGuiSide) {
    CCountingPanel* p = makePanel();
    p->show(true);
    std::thread audio([p] { panelLink(p)->requestClose(); });
    // Joined before the timers tick, so the request has surely been made when the test looks at
    // the window.
    audio.join();
    app.tickTimers();
    EXPECT_TRUE(p->visible);  // only marked so far
    comp->idle();             // the component's idle starts the timer
    app.tickTimers();
    EXPECT_FALSE(p->visible);
}

TEST_F(CompPanelTest, RemovingAComponentClosesItsEditorAndUndoBringsItBack) {
    CCountingPanel* p = makePanel();
    p->show(true);
    // Committing the step does not close the window yet. The removal is applied by prepare and
    // processBlock, the component's idle() then asks for the close, and the timer pass carries it
    // out. Undo takes the same way back.
    CUndoAction* s = project->beginUndoStep("Delete", project, 0);
    s->recordRemove(comp, &project->children);
    project->commitUndoStep(s, false);
    project->prepare(64);
    project->processBlock(64);  // applied as the audio thread would
    comp->idle();
    app.tickTimers();
    EXPECT_FALSE(p->visible);
    project->undo();
    project->prepare(64);
    project->processBlock(64);
    comp->idle();
    app.tickTimers();
    EXPECT_TRUE(p->visible);
}

TEST_F(CompPanelTest, AGroupWithAnEditorOpensA128SquareWindow) {
    CGroup* g = addChild(project, new CGroup(project));
    g->name = "Drums";
    g->openEditor(1);
    EXPECT_EQ(g->editor, nullptr);  // a group has no editor by default
    g->hasEditor = true;
    CWindow owner(&app, nullptr, windowNoFrame, "Owner", 600, 400, 400, 300);
    owner.show(true);
    g->editorParent = &owner;
    g->editorRect.x = 760;
    g->editorRect.y = 560;
    g->openEditor(1);
    ASSERT_NE(g->editor, nullptr);
    EXPECT_TRUE(g->editor->visible);
    EXPECT_EQ(g->editor->getSize().x, 128);
    EXPECT_EQ(g->editor->getSize().y, 128);
    EXPECT_EQ(g->editor->name, "Drums");
    saveScreenshot(g->editor, "group_editor");
    // On a visible editor openEditor hides the window and keeps it; the next call shows the same
    // one again.
    g->openEditor(1);
    EXPECT_FALSE(g->editor->visible);
    g->openEditor(1);
    EXPECT_TRUE(g->editor->visible);
    // The owner window is a local and dies at the end of this test, before TearDown deletes the
    // project. The editor goes first, and the null keeps the group from deleting it a second time.
    delete g->editor;
    g->editor = nullptr;
}

// The engine's own component windows are made where their record's page
// says: in the main window's page frame on a page, else on the main window,
// whatever parent an earlier placing left behind.
TEST_F(CompPanelTest, EngineWindowsAreMadeByTheirRecordsPage) {
    // Plain function pointers are enough, since the makers capture nothing.
    struct Maker {
        const char* name;
        CComp* (*make)(CProject*);
    };
    const Maker makers[] = {
        {"MIDI In", [](CProject* p) -> CComp* { return new CMidiIn(p); }},
        {"Group",
         [](CProject* p) -> CComp* {
             CGroup* g = new CGroup(p);
             g->hasEditor = true;
             return g;
         }},
    };
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        // The helper picks the page and the leftover parent for each call, and learns through
        // madeOn which window the editor was made on. An ASSERT that fails in here leaves only
        // this lambda, with madeOn not set.
        expectWindowsMadeByTheirPage(project, &app, [&](int32_t page, CWindow* leftBehind, CWindow*& madeOn) {
            // This comp hides the fixture's member of the same name.
            CComp* comp = addChild(project, m.make(project));
            comp->createPorts();
            comp->editorRect.page = page;
            comp->editorParent = leftBehind;
            comp->openEditor(1);
            ASSERT_NE(comp->editor, nullptr);
            madeOn = comp->editor->window;
            // Taken out of the project's list before the delete, so the project does not delete it
            // again in TearDown.
            project->children.remove(comp);
            delete comp;
        });
    }
}

TEST_F(CompPanelTest, TheCaptionsCloseButtonStoresWhereTheEditorWas) {
    CCountingPanel* p = makePanel();
    p->show(true);
    p->move(720, 540);
    // The click goes to the glyph's middle: 8 is half of its 16 pixels, counted from the right end
    // across and from the top down.
    const int w = p->getSize().x;
    // The close glyph: 16 x 16, 2 pixels from the caption's right end.
    clickAt(p, w - frameWidth - 2 - 8, frameWidth + 2 + 8);
    pumpPending();
    EXPECT_FALSE(p->visible);
    EXPECT_EQ(comp->editorRect.x, 720);
    EXPECT_EQ(comp->editorRect.y, 540);
    EXPECT_EQ(comp->editorRect.maximised, 0);
    // Opening again finds it where it was closed.
    p->requestShow();
    app.tickTimers();
    EXPECT_EQ(p->getPosition(false).x, 720);
}

// A component's window opens at the place its record holds, also a new or
// copied component's and also where another window stands.
TEST_F(CompPanelTest, NewWindowsOpenAtTheirRecordsPlaceWhateverStandsThere) {
    CWindow* owner = new CWindow(&app, nullptr, windowApp | windowNoFrame, "Main", 0, 0, 120, 90);
    owner->show(true);
    // Three components made anew: their records stand at the same default.
    CComp* made[3];
    CCompPanel* panels[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = addChild(project, new CComp(project));
        // The rects are read as the constructor left them. With none of them changed, all three
        // windows must open at the same point, one above the other.
        const CEditorRect& r = made[i]->editorRect;
        panels[i] = new CCompPanel(made[i], &app, owner, windowCaption, "Tool", r.x, r.y, r.width, r.height);
        made[i]->editor = panels[i];
    }
    const CPoint base = makePoint(made[0]->editorRect.x, made[0]->editorRect.y);
    for (CCompPanel* panel : panels) {
        panel->show(true);
        EXPECT_EQ(panel->getPosition(false).x, base.x);
        EXPECT_EQ(panel->getPosition(false).y, base.y);
    }
    // A copy's window opens at the original's place too.
    CGroup* original = addChild(project, new CGroup(project));
    original->createPorts();
    // The original has no window of its own here. Its record gets the shared place, and the copy
    // must bring that place along.
    original->editorRect.x = base.x;
    original->editorRect.y = base.y;
    CComp* copy = original->copy();
    ASSERT_NE(copy, nullptr);
    // Adding the copy to the project also hands it over for deletion.
    addChild(project, copy);
    const CEditorRect& r = copy->editorRect;
    CCompPanel* copied = new CCompPanel(copy, &app, owner, windowCaption, "Tool", r.x, r.y, r.width, r.height);
    copy->editor = copied;
    copied->show(true);
    EXPECT_EQ(copied->getPosition(false).x, base.x);
    EXPECT_EQ(copied->getPosition(false).y, base.y);

    // Moved and closed, a window opens again where it was left, whatever
    // stands there now.
    panels[0]->move(500, 300);
    panels[0]->close();
    // The second window now stands exactly where the first was closed, so a search for a free
    // place would show up as a different position below.
    panels[1]->move(500, 300);
    panels[0]->show(true);
    EXPECT_EQ(panels[0]->getPosition(false).x, 500);
    EXPECT_EQ(panels[0]->getPosition(false).y, 300);
    delete owner;  // its windows forget it; the project deletes them
}
