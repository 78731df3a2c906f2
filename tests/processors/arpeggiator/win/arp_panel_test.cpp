// The arpeggiator's window, strip and section driven by real messages under
// Xvfb: the power buttons, "Hold", the body's boxes and choosers, the
// velocity editor, a gate controller reaching the "Gate" box within one
// idle tick, the program menu, and screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../processor_fixture.h"
#include "../../win/processor_gui.h"
#include "engine/midi_message.h"
#include "engine/panel_glyphs.h"
#include "framework/gui/bitmap.h"
#include "engine/project.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/value_box.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/win/power_button.h"
#include "test_support.h"

using namespace proctest;

namespace {

class ArpWindow : public GuiTest {
protected:
    void SetUp() override {
        registerArpeggiatorEditor();
        project.reset(newTickProject(256));
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 20, 20));
        arp.reset(new CArpeggiator(project.get()));
        arp->createPorts();
        arp->power = 0;
        arp->editorParent = owner;
        arp->editorRect.x = 40;
        arp->editorRect.y = 40;
    }
    void TearDown() override {
        arp.reset();
        project.reset();
        CArpeggiator::editorOpener = nullptr;
        GuiTest::TearDown();
    }
    CArpPanel* open() {
        arp->openEditor(1);
        pumpPending();
        CArpPanel* w = dynamic_cast<CArpPanel*>(arp->editor);
        EXPECT_TRUE(w && isShown(w));
        idle();
        return w;
    }
    void idle() {
        arp->idle();
        pumpPending();
    }
    void click(CWindow* w, CControl* c, int dx = 5, int dy = 9) {
        const CPoint o = w->controlOrigin(c);
        clickAt(w, o.x + dx, o.y + dy);
    }
    template <typename T>
    T* named(CPanel* root, const char* name) {
        std::vector<T*> all;
        collect(root, all);
        for (T* t : all)
            if (t->name == name) return t;
        return nullptr;
    }
    std::unique_ptr<CProject> project;
    CWindow* owner = nullptr;
    std::unique_ptr<CArpeggiator> arp;
};

TEST_F(ArpWindow, TheToolbarsButtonsSwitchPowerAndHold) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getSize().x, 288);
    EXPECT_EQ(w->getSize().y, 240);
    EXPECT_EQ(w->programChooser->x, 22);
    EXPECT_EQ(w->holdButton->x, 192);
    // Off: the click asks the sequencer to switch it on at its next block.
    click(w, w->powerButton);
    EXPECT_EQ(arp->switchOnRequested.load(), 1);
    EXPECT_EQ(arp->power, 0);
    // On: the click switches it off at once.
    arp->switchOnRequested.store(0);
    arp->setPower(1);
    idle();
    {
        // The on/off glyph in the on colour, at the button's left: its left
        // side in column 3, nothing right of column 12.
        w->repaint();
        std::unique_ptr<CBitmap> shot(captureWindow(w));
        const CPoint o = w->controlOrigin(w->powerButton);
        const int m = w->powerButton->height / 2;
        for (int y = m - 2; y < m + 3; ++y) EXPECT_EQ(pixelAt(*shot, o.x + 3, o.y + y), powerOnColour()) << y;
        EXPECT_EQ(pixelAt(*shot, o.x + 12, o.y + m), powerOnColour());
        int rightOfGlyph = 0;
        for (int y = 0; y < w->powerButton->height; ++y)
            for (int x = 13; x < w->powerButton->width; ++x) rightOfGlyph += pixelAt(*shot, o.x + x, o.y + y) == powerOnColour();
        EXPECT_EQ(rightOfGlyph, 0);
    }
    click(w, w->powerButton);
    EXPECT_EQ(arp->power, 0);
    EXPECT_EQ(arp->switchOnRequested.load(), 0);
    click(w, w->holdButton);
    EXPECT_EQ(arp->latch, 1);
    click(w, w->holdButton);
    EXPECT_EQ(arp->latch, 0);
}

TEST_F(ArpWindow, TheBodyShowsAndEditsTheCurrentProgram) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    CArpProgram* p = arp->currentArpProgram();
    // Rows 24 apart from y 12; the velocity editor at (12, 140).
    EXPECT_EQ(w->modeChooser->y, 12);
    EXPECT_EQ(w->gateBox->y, 60);
    EXPECT_EQ(w->velocityEditor->x, 12);
    EXPECT_EQ(w->velocityEditor->y, 140);
    EXPECT_EQ(w->velocityEditor->width, 256);
    // Step 240 shows "16"; the right spin arrow takes "8" (480 ticks).
    EXPECT_EQ(std::string(w->stepChooser->selectedText().text()), "16");
    click(w, w->stepChooser, w->stepChooser->width - 4, 9);
    EXPECT_EQ(p->stepLength, 480.0f);
    // The controller boxes show "Off" at -1.
    CValueBox* cc = named<CValueBox>(w->client, "Gate CC");
    ASSERT_NE(cc, nullptr);
    EXPECT_EQ(cc->value, -1);
    CStr text = cc->valueText();
    cc->onFormat->fire(cc, &text, cc->value);
    EXPECT_EQ(std::string(text.text()), "Off");
    // The triplet switch flips.
    click(w, w->tripletButton);
    EXPECT_EQ(p->triplets, 1);

    // The velocity editor: x / 16 and (32 - y) / 32, nothing beyond the
    // step count or left of the editor.
    p->stepCount = 4;
    for (float& v : p->veloSteps) v = 1.0f;
    const CPoint e = w->controlOrigin(w->velocityEditor);
    clickAt(w, e.x + 17, e.y + 16);
    EXPECT_EQ(p->veloSteps[1], 0.5f);
    clickAt(w, e.x + 16 * 5 + 3, e.y + 24);
    EXPECT_EQ(p->veloSteps[5], 1.0f);
    sendMouse(w, WM_LBUTTONDOWN, e.x + 2, e.y + 24, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, e.x - 20, e.y + 8, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, e.x - 20, e.y + 8);
    EXPECT_EQ(p->veloSteps[0], 0.25f);
    for (int i = 2; i < kArpVeloSteps; ++i) ASSERT_EQ(p->veloSteps[i], 1.0f) << i;
    saveScreenshot(w, "arp_window");
}

// Each row's controls follow their labels: none starts inside a label's
// width. Ctrl+wheel over the end of the "Rnd" label leaves the random length
// alone; over the box after it, it steps the value.
TEST_F(ArpWindow, RowControlsFollowTheirLabels) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    std::vector<CControl*> all;
    collect(w->client, all);
    for (CControl* label : all) {
        if (!dynamic_cast<CLabel*>(label)) continue;
        for (CControl* c : all)
            if (c != label && !dynamic_cast<CLabel*>(c) && c->y == label->y && c->x >= label->x)
                EXPECT_GE(c->x, label->x + label->width) << c->name.text() << " after " << label->name.text();
    }
    CLabel* rnd = named<CLabel>(w->client, "Rnd");
    CValueBox* box = named<CValueBox>(w->client, "Random length");
    ASSERT_TRUE(rnd && box);
    CArpProgram* p = arp->currentArpProgram();
    holdKeys({VK_CONTROL});
    const CPoint l = w->controlOrigin(rnd);
    sendWheel(w, l.x + rnd->width - 4, l.y + 9, WHEEL_DELTA, MK_CONTROL);
    EXPECT_EQ(p->randomLength, 0.0f);
    const CPoint b = w->controlOrigin(box);
    sendWheel(w, b.x + box->width / 2, b.y + 9, WHEEL_DELTA, MK_CONTROL);
    holdKeys({});
    EXPECT_FLOAT_EQ(p->randomLength, 0.01f);
}

TEST_F(ArpWindow, AGateControllerMovesTheGateBoxWithinOneIdleTick) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gateBox->value, 100);
    arp->ccGate = 20;
    arp->ccSwing = 21;
    arp->setPower(1);
    runBlock(arp.get(), 256, {{10, packMidi(0xB0, 20, 64)}, {12, packMidi(0xB0, 21, 127)}});
    idle();
    EXPECT_EQ(w->gateBox->value, 50);
    EXPECT_EQ(w->swingBox->value, 100);
}

TEST_F(ArpWindow, TheProgramMenuAddsAndDeletesAndTheChooserFollows) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 2; ++i) {
        bool picked = false;
        auto pick = pickWhenShown(&app, "Add", &picked);
        CLoopWatchdog watchdog(&app, 8000);
        click(w, w->programChooser, 6, 9);
        EXPECT_TRUE(picked);
        idle();
    }
    EXPECT_EQ(arp->programs.count, 3);
    EXPECT_EQ(w->programChooser->selected, 2);
    bool picked = false;
    auto pick = pickWhenShown(&app, "Delete", &picked);
    CLoopWatchdog watchdog(&app, 8000);
    click(w, w->programChooser, 6, 9);
    EXPECT_TRUE(picked);
    idle();
    EXPECT_EQ(arp->programs.count, 2);
    EXPECT_EQ(w->programChooser->selected, 1);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "program");
}

// A pick in the menu, then at once another click on the menu button (the
// clock stands still): the pick was pressed over its item, away from the
// button, so the click is no double click and opens the menu again.
TEST_F(ArpWindow, TheMenuButtonOpensTheMenuAgainRightAfterAPick) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    const CPoint o = w->controlOrigin(w->programChooser);
    sendMouse(w, WM_MOUSEMOVE, o.x + 6, o.y + 9);
    setTestClock(5000);
    {
        bool picked = false;
        auto pick = pickWhenShown(&app, "Add", &picked);
        CLoopWatchdog watchdog(&app, 8000);
        w->programChooser->onMenuButton->fire(w->programChooser);
        EXPECT_TRUE(picked);
        idle();
    }
    ASSERT_EQ(arp->programs.count, 2);
    bool picked = false;
    auto pick = pickWhenShown(&app, "Add", &picked);
    CLoopWatchdog watchdog(&app, 8000);
    click(w, w->programChooser, 6, 9);
    EXPECT_TRUE(picked);
    idle();
    EXPECT_EQ(arp->programs.count, 3);
}

// ".qva" files dropped on the window are appended without an undo step;
// other files are left alone.
TEST_F(ArpWindow, DroppedPresetsAppendWithoutAnUndoStep) {
    CArpPanel* w = open();
    ASSERT_NE(w, nullptr);
    const std::string folder = testTempDir();
    arp->currentArpProgram()->setName("Dropped");
    ASSERT_TRUE(arp->savePreset(CStr((folder + "d.qva").c_str())));
    ASSERT_TRUE(arp->savePreset(CStr((folder + "e.QVA").c_str())));
    ASSERT_TRUE(arp->savePreset(CStr((folder + "f.txt").c_str())));
    const int steps = project->undoList.count;
    dropFiles(w, {folder + "d.qva", folder + "e.QVA", folder + "f.txt"}, 100, 100);
    pumpPending();
    idle();
    EXPECT_EQ(arp->programs.count, 3);
    EXPECT_EQ(arp->currentProgramIndex, 2);
    EXPECT_EQ(project->undoList.count, steps);
    EXPECT_EQ(std::string(w->programChooser->selectedText().text()), "Dropped");
}

// The object bar's strip and section, in a window of their own.
TEST_F(ArpWindow, TheStripAndSectionShowThePowerAndOpenTheWindow) {
    CWindow* host = keep(new CWindow(&app, nullptr, windowCaption, "Object bar", 60, 60, 260, 80));
    CArpStripPanel* strip = new CArpStripPanel(host->client, host, arp.get());
    strip->setBounds(0, 4, 200, 18);
    CArpSection* section = new CArpSection(host->client, host, arp.get());
    section->setBounds(0, 30, 60, 18);
    host->show(true);
    pumpPending();
    EXPECT_EQ(strip->modeChooser->x, 46);
    EXPECT_EQ(strip->modeChooser->width, 112);
    EXPECT_EQ(std::string(strip->modeChooser->hint.text()), "Arpeggiator mode");

    // The section switches the power at once (the figure starts with the
    // next key), with no request to the sequencer.
    click(host, section->powerButton, 5, 9);
    EXPECT_EQ(arp->power, 1);
    EXPECT_EQ(arp->switchOnRequested.load(), 0);
    // The strip's indicator only shows it.
    click(host, strip->indicator, 5, 9);
    EXPECT_EQ(arp->power, 1);
    EXPECT_FALSE(strip->indicator->pollChanged() && strip->indicator->drawnPower == 1);

    click(host, strip->openButton, 8, 9);
    pumpPending();
    ASSERT_NE(arp->editor, nullptr);
    EXPECT_TRUE(isShown(arp->editor));
    click(host, section->openButton, 8, 9);
    pumpPending();
    EXPECT_FALSE(isShown(arp->editor));
    saveScreenshot(host, "arp_strip_and_section");
}

}  // namespace
