// The "VST plugin setup" window and the questions of loading, driven by
// real messages: folders added and removed, the "File not found" question
// asked again while the user sets folders up, and the question before a
// library outside the plug-in folders is loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../framework/gui/win/gui_test_support.h"
#include "../vst_test_rig.h"
#include "engine/project_options.h"
#include "framework/base/ini_file.h"
#include "framework/gui/button.h"
#include "framework/gui/file_window.h"
#include "framework/gui/list_box.h"
#include "framework/gui/message_box.h"
#include "processors/vst/win/vst_editor_window.h"
#include "processors/vst/win/vst_setup_dialog.h"

using namespace vsttest;

namespace {

// An empty result means the window holds no label, so a comparison with the expected text fails
// without a fault.
std::string labelText(CWindow* w) {
    // A message box's labels show its text wrapped onto lines.
    if (CMessageBox* box = dynamic_cast<CMessageBox*>(w)) return box->message.text();
    // The walk starts from a null cursor, which next() moves on by one child per call until it
    // returns null.
    CListNode* cursor = nullptr;
    while (CControl* c = static_cast<CControl*>(w->client->children->next(cursor)))
        if (CLabel* l = dynamic_cast<CLabel*>(c)) return l->caption.text();
    return "";
}

// A control that is also a CLabel is skipped, so a text reading the same as the caption is not
// taken for the button. Returns null when nothing matches; press() reads its control at once, so a
// caller needs a real one.
CControl* button(CWindow* w, const char* caption) {
    CListNode* cursor = nullptr;
    while (CControl* c = static_cast<CControl*>(w->client->children->next(cursor)))
        if (CButton* b = dynamic_cast<CButton*>(c))
            if (b->caption == caption && !dynamic_cast<CLabel*>(c)) return b;
    return nullptr;
}

// Aims at the control's middle in window coordinates: a 40 by 18 button is hit 20 right of and 9
// below its origin. The click is posted, so it takes effect only once a message loop runs.
void press(CWindow* w, CControl* c) {
    const CPoint o = w->controlOrigin(c);
    postClick(w, o.x + c->width / 2, o.y + c->height / 2);
}

std::vector<std::string> rows(CListBox* list) {
    std::vector<std::string> v;
    for (int i = 0; i < list->rowCount(); ++i) v.push_back(list->getItem(i)->text.text());
    return v;
}

// Actions run one after another from inside whatever loop runs, each once
// its condition holds (and the one before it has run).
class CSteps {
public:
    explicit CSteps(CApp* app) : app(app) {}
    // A step's index is the number of steps added before it: the third gets 2 and waits until two
    // have run. The count is compared first, so ready() is not called early and may rely on what
    // earlier steps set up. The lambdas hold this, so the object must stay in place while they can
    // run.
    void add(std::function<bool()> ready, std::function<void()> action) {
        const int index = static_cast<int>(steps.size());
        steps.emplace_back(new CWhenReady(app, [this, index, ready] { return count == index && ready(); },
                                          [this, action] {
                                              // Counted before the action, so this step cannot
                                              // become ready again, and the next one can, even if
                                              // the action itself runs a message loop.
                                              ++count;
                                              action();
                                          },
                                          nullptr, 15000));
    }
    int done() const { return count; }

private:
    CApp* app;
    int count = 0;
    std::vector<std::unique_ptr<CWhenReady>> steps;
};

class VstSetupDialog : public GuiTest {
protected:
    void SetUp() override {
        rig.reset(new CRig);
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20));
        owner->show(true);
    }
    // The two editor hooks are static and would outlive the test, so they are cleared here for the
    // next one.
    void TearDown() override {
        rig.reset();
        CVstPlugin::editorOpener = nullptr;
        CVstPlugin::editorResizer = nullptr;
        GuiTest::TearDown();
    }
    // Reads the folder lines back from the rig's settings file, not from a dialog, so the tests
    // see what was really stored. Each line has the form path=name.
    std::vector<std::string> section() {
        CStrList lines;
        CIniFile(CStr(rig->settings.c_str())).readSection(CStr("VSTFolders"), &lines);
        std::vector<std::string> v;
        for (int i = 0; i < lines.count(); ++i) v.push_back(lines.getAt(i).text());
        return v;
    }
    std::unique_ptr<CRig> rig;
    CWindow* owner = nullptr;
};

TEST_F(VstSetupDialog, AddsAndRemovesPluginFolders) {
    const std::string a = rig->folder("Synths");
    rig->setFolders({});
    CVstSetupDialog* d = new CVstSetupDialog(owner);
    EXPECT_EQ(d->name, "VST plugin setup");
    EXPECT_EQ(d->getSize().x, 320);
    EXPECT_EQ(d->getSize().y, 240);
    EXPECT_EQ(d->list->y, 32);
    CControl* add = button(d, "Add");
    CControl* del = button(d, "Del");
    ASSERT_TRUE(add && del && button(d, "Close"));
    EXPECT_EQ(add->width, 40);
    EXPECT_EQ(add->height, 18);
    EXPECT_LT(add->x, del->x);

    // "Add" twice with the same folder, then "Del" with the row selected.
    std::vector<std::string> afterAdds;
    // The steps are queued before runModal(), which returns only once the window is closed; they
    // run from inside its loop.
    CSteps steps(&app);
    auto chooserShown = [&] { return d->chooser && isShown(d->chooser); };
    auto chooseA = [&] {
        d->chooser->fillList(CStr(a.c_str()), true);
        postKey(d->chooser, VK_RETURN);
    };
    steps.add([&] { return isShown(d); }, [&] { press(d, add); });
    steps.add(chooserShown, chooseA);
    // Waiting for the chooser to be gone as well as for the row keeps the second click on "Add"
    // from being posted while the first chooser is still up.
    steps.add([&] { return !d->chooser && d->list->rowCount() == 1; }, [&] { press(d, add); });
    steps.add(chooserShown, chooseA);
    // The row count is left out of this condition on purpose of the check below: a duplicate row
    // then shows up in afterAdds instead of as a step that never gets ready.
    steps.add([&] { return !d->chooser; }, [&] {
        afterAdds = rows(d->list);
        saveScreenshot(d, "vst_setup_dialog");
        d->list->selected = 0;
        press(d, del);
    });
    steps.add([&] { return d->list->rowCount() == 0; }, [&] { press(d, button(d, "Close")); });
    CLoopWatchdog watchdog(&app, 15000);
    d->runModal();
    // Six steps: Add, choose, Add, choose, Del, Close. A smaller count tells that the sequence
    // stopped at a condition that never held.
    EXPECT_EQ(steps.done(), 6);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(afterAdds, std::vector<std::string>{a});
    EXPECT_TRUE(section().empty());
    delete d;

    // What "Add" writes: the folder and its own name, once.
    addLibraryFolder(CStr("VSTFolders"), CStr(a.c_str()), CStr("Synths"));
    addLibraryFolder(CStr("VSTFolders"), CStr(a.c_str()), CStr("Synths"));
    EXPECT_EQ(section(), std::vector<std::string>{a + "=Synths"});
    // The constructor alone fills the list from the settings; the window need not be shown.
    CVstSetupDialog shown(owner);
    EXPECT_EQ(rows(shown.list), std::vector<std::string>{a});
}

// The stored line ends in "fx=1=2=fx=1=2". Cut at its first equals sign the path would end in
// "fx", cut at its last in "fx=1=2=fx=1"; both the listing and the removal must find the whole
// path.
TEST_F(VstSetupDialog, AFolderWhosePathHoldsEqualsSignsIsListedAndRemovedWhole) {
    const std::string odd = rig->folder("fx=1=2");
    rig->setFolders({});
    addLibraryFolder(CStr("VSTFolders"), CStr(odd.c_str()), CStr("fx=1=2"));
    CVstSetupDialog shown(owner);
    EXPECT_EQ(rows(shown.list), std::vector<std::string>{odd});
    shown.list->selected = 0;
    // Called directly, without a click; the row to remove comes from list->selected, set just
    // above.
    shown.removeFolder(nullptr);
    EXPECT_TRUE(section().empty());
    EXPECT_EQ(shown.list->rowCount(), 0);
}

// A folder path wider than the list scrolls sideways. The list reaches to
// 24 pixels above the bottom edge and "Close" sits at x 140, 8 pixels above
// it, over the list's last 8 pixels.
TEST_F(VstSetupDialog, TheFolderListScrollsSidewaysAndEndsAboveTheBottomEdge) {
    rig->setFolders({});
    const std::string deep = "C:\\" + std::string(12, 'a') + "\\Program Files\\Steinberg\\VstPlugins\\Instruments\\"
                                    "Synthesizers\\Analog modelled\\Polyphonic";
    addLibraryFolder(CStr("VSTFolders"), CStr(deep.c_str()), CStr("Polyphonic"));
    CVstSetupDialog* d = keep(new CVstSetupDialog(owner));
    d->show(true);
    d->repaint();
    pumpPending();
    saveScreenshot(d, "vst_setup_dialog_long_folder");
    CListBox* list = d->list;
    EXPECT_TRUE(list->hbar->visible);
    EXPECT_GT(list->hbar->total, list->rowPanel->width);
    EXPECT_EQ(list->x, 8);
    EXPECT_EQ(list->x + list->width, d->client->width - 8);
    EXPECT_EQ(list->y, 32);
    EXPECT_EQ(list->y + list->height, d->client->height - 24);
    CControl* close = button(d, "Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->x, 140);
    EXPECT_EQ(close->width, 40);
    EXPECT_EQ(close->height, 24);
    // With a height of 24, the button's top is 32 above the client's bottom edge, while the list
    // ends 24 above it, hence the overlap of 8.
    EXPECT_EQ(close->y + close->height, d->client->height - 8);
    // The bar's right arrow scrolls the list.
    const CPoint bar = d->controlOrigin(list->hbar);
    // Six pixels in from the bar's right end and halfway down its height lies on the arrow.
    const int arrowX = bar.x + list->hbar->width - 6, midY = bar.y + list->hbar->height / 2;
    EXPECT_EQ(list->hbar->position, 0);
    sendMouse(d, WM_LBUTTONDOWN, arrowX, midY, MK_LBUTTON);
    sendMouse(d, WM_LBUTTONUP, arrowX, midY);
    EXPECT_GT(list->hbar->position, 0);
    // Stretched, the window keeps both margins.
    d->setSize(420, 300);
    // The layout is run explicitly after the size change, before the margins are measured again.
    d->resize();
    EXPECT_EQ(close->y + close->height, d->client->height - 8);
    EXPECT_EQ(list->y + list->height, d->client->height - 24);
    EXPECT_EQ(list->x + list->width, d->client->width - 8);
}

// The question comes back as long as the user answers OK and the library
// is still in no folder; Cancel ends it, and nothing is loaded.
TEST_F(VstSetupDialog, AMissingLibraryAsksForTheFoldersUntilCancelled) {
    registerVstEditor();
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    rig->setFolders({});
    CVstPlugin* p = new CVstPlugin(project.get());
    p->editorParent = owner;
    p->pluginPath = CStr((rig->dir + "gone\\Lost.dll").c_str());
    std::vector<std::string> questions;
    // Looks only at the window shown last, and not at the owner, so a step waits until the
    // expected window is really on top.
    auto topNamed = [&](const char* name) {
        CWindow* top = lastShownWindow(&app);
        return top && top != owner && isShown(top) && top->name == name;
    };
    CSteps steps(&app);
    for (int round = 0; round < 3; ++round) {
        // round is captured by value because the step runs after the loop has ended; the other
        // locals are still alive then and are held by reference.
        steps.add([&] { return topNamed("File not found"); }, [&, round] {
            CWindow* box = lastShownWindow(&app);
            questions.push_back(labelText(box));
            postKey(box, round < 2 ? VK_RETURN : VK_ESCAPE);
        });
        if (round < 2)
            steps.add([&] { return topNamed("VST plugin setup"); }, [&] { press(lastShownWindow(&app), button(lastShownWindow(&app), "Close")); });
    }
    CLoopWatchdog watchdog(&app, 15000);
    // Blocks while the questions and the setup window are up; the queued steps answer them from
    // inside those loops.
    p->loadPlugin(false, true);
    EXPECT_FALSE(watchdog.fired);
    // Rounds 0 and 1 each take a question and a setup window, round 2 only the question: 2 + 2 + 1
    // = 5.
    EXPECT_EQ(steps.done(), 5);
    EXPECT_FALSE(p->isOpen);
    ASSERT_EQ(questions.size(), 3u);
    // The question names the library without folder or extension: "gone\Lost.dll" gives 'Lost'.
    EXPECT_EQ(questions[0], "Plugin 'Lost' not found. Do you want to setup your plugin folder now?");
    EXPECT_TRUE(rig->loader.loads.empty());
    delete p;
}

TEST_F(VstSetupDialog, ALibraryOutsideTheFoldersIsLoadedAfterYes) {
    registerVstEditor();
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    rig->setFolders({rig->folder("plugins")});
    const std::string outside = install(rig->folder("downloads") + "\\", kindSynth, "Synth.dll");
    // "No" comes first, and the second pass expects the question again, so a refusal must not be
    // remembered for the same path.
    for (bool yes : {false, true}) {
        CVstPlugin* p = new CVstPlugin(project.get());
        p->editorParent = owner;
        p->pluginPath = CStr(outside.c_str());
        std::string question, caption;
        CSteps steps(&app);
        // Any window besides the owner will do here, so a wrong title fails the caption check
        // below instead of running into the time limit.
        steps.add([&] {
            CWindow* top = lastShownWindow(&app);
            return top && top != owner && isShown(top);
        }, [&] {
            CWindow* box = lastShownWindow(&app);
            caption = box->name.text();
            question = labelText(box);
            press(box, button(box, yes ? "Yes" : "No"));
        });
        CLoopWatchdog watchdog(&app, 8000);
        p->loadPlugin(true, true);
        EXPECT_FALSE(watchdog.fired);
        EXPECT_EQ(caption, "VST");
        // Unlike the question about a missing library, this one shows the full path.
        EXPECT_EQ(question, "Plugin '" + outside +
                                "' is not in one of your plugin folders. Loading it runs its code. Do you want to load it?");
        EXPECT_EQ(p->isOpen, yes);
        // Each pass frees its own plugin while the project they share is still alive.
        delete p;
    }
}

}  // namespace
