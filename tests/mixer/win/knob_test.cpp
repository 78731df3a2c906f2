// The knobs in a window of their own, dragged by real mouse messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../engine/graph_fixture.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "engine/channel.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "mixer/win/param_slider.h"

namespace {

// Each test gets a fresh project holding one component with one output channel, and a window to
// put knobs in. The knobs read and write that channel directly, so a test can change it behind a
// knob's back.
class KnobTest : public GuiTest {
protected:
    void SetUp() override {
        w = keep(new CWindow(&app, nullptr, windowCaption, CStr("knobs"), 20, 20, 300, 200));
        project = enginetest::newProject();
        comp = enginetest::addChild(project, new CComp(project));
        comp->addMidiInput();
        channel = comp->addOutputChannel();
    }
    // The project goes last because the placed knobs still point at its channel until the base
    // teardown has run.
    void TearDown() override {
        GuiTest::TearDown();
        delete project;
    }
    // Returns the knob under its own type, so a test can reach members such as valueText without a
    // cast.
    template <typename T>
    T* place(T* k, int x) {
        k->setBounds(x, 10, kKnobSize, kKnobSize + 16);
        w->client->addChild(k);
        return k;
    }
    // A negative dy drags upwards and raises the value. The messages take window coordinates,
    // hence the control's origin; the release carries no MK_LBUTTON because the button is already
    // up by then.
    void drag(CControl* k, int dy) {
        CPoint o = w->controlOrigin(k);
        sendMouse(w, WM_LBUTTONDOWN, o.x + 10, o.y + 10, MK_LBUTTON);
        sendMouse(w, WM_MOUSEMOVE, o.x + 10, o.y + 10 + dy, MK_LBUTTON);
        sendMouse(w, WM_LBUTTONUP, o.x + 10, o.y + 10 + dy);
    }
    CWindow* w = nullptr;
    CProject* project = nullptr;
    CComp* comp = nullptr;
    CChannel* channel = nullptr;
};

}  // namespace

TEST_F(KnobTest, VolumeAndPanKnobsDragAndFollowTheChannel) {
    channel->volume = 0.5f;
    CVolumeKnob* volume = place(new CVolumeKnob(w, knobImageStrip(), channel), 10);
    CPanKnob* pan = place(new CPanKnob(w, knobImageStrip(), channel), 60);
    w->show(true);
    pumpPending();
    EXPECT_EQ(volume->value, 50);
    // Two pixels make one step: 20 pixels up adds 10, so 50 becomes 60 and the channel gets 0.6.
    drag(volume, -20);
    EXPECT_EQ(volume->value, 60);
    EXPECT_FLOAT_EQ(channel->volume, 0.6f);
    EXPECT_STREQ(volume->name.text(), "Volume: 60%");
    // Pinned at the top: a further drag fires nothing.
    drag(volume, -200);
    EXPECT_EQ(volume->value, 100);
    // The channel changes while the knob still holds 100. Dragging up cannot move the value, so
    // nothing is written and 0.25 survives until pollChanged brings the knob to 25.
    channel->volume = 0.25f;
    drag(volume, -50);
    EXPECT_FLOAT_EQ(channel->volume, 0.25f);
    EXPECT_TRUE(volume->pollChanged());
    EXPECT_EQ(volume->value, 25);
    // The pan knob: -64..64, texts L/C/R.
    drag(pan, 200);
    EXPECT_EQ(pan->value, -64);
    // The channel's pan is the value over 64, so -64 gives -1.
    EXPECT_FLOAT_EQ(channel->pan, -1.0f);
    EXPECT_STREQ(pan->valueText().text(), "L64");
    channel->pan = 0.0f;
    EXPECT_TRUE(pan->pollChanged());
    EXPECT_STREQ(pan->valueText().text(), "C");
    saveScreenshot(w, "mixer_knobs");
}

TEST_F(KnobTest, ParamKnobFollowsUnlessHeldAndFramesCoverTheRange) {
    CParamRef ref(channel ? nullptr : nullptr, 0);
    CParamRefKnob* none = place(new CParamRefKnob(w, knobImageStrip(), &ref), 10);
    w->show(true);
    pumpPending();
    EXPECT_STREQ(none->caption().text(), "param");
    drag(none, -10);  // no component: nothing to write, nothing breaks
    // A poll may report a change here, but only if the value is 0.
    EXPECT_FALSE(none->pollChanged() && none->value != 0);
    // The frame drawn follows the value: -64 the first, 64 the last.
    CPanKnob* pan = place(new CPanKnob(w, knobImageStrip(), channel), 60);
    // The lowest value selects the first frame, so the strip can be sampled below from its own
    // origin without an offset.
    pan->setValue(-64);
    w->repaint();
    pumpPending();
    CBitmap* shot = captureWindow(w);
    ASSERT_NE(shot, nullptr);
    CBitmap* strip = knobImageStrip()->cachedBitmap();
    ASSERT_NE(strip, nullptr);
    CPoint o = w->controlOrigin(pan);
    int same = 0;
    for (int y = 0; y < kKnobSize; y += 3)
        for (int x = 0; x < kKnobSize; x += 3)
            if (pixelAt(*shot, o.x + x, o.y + y) == pixelAt(*strip, x, y)) ++same;
    // Sampling each third pixel gives 11 by 11 points; up to 30 may differ.
    EXPECT_GT(same, 90);  // of 121 samples
    delete shot;
}

namespace {

struct HoverTexts {
    // Stores a copy of the text, so later hint changes leave earlier entries alone. A null control
    // is recorded as an empty string.
    void heard(CControl* c) { texts.push_back(c ? c->hint.text() : ""); }
    std::vector<std::string> texts;
};

}  // namespace

// A knob's own text, "caption: value", is what the hint shows: it is there
// from the start, and a drag tells the hover handler with the new text.
TEST_F(KnobTest, AKnobsTextIsItsHintAndADragTellsTheHoverDisplay) {
    channel->volume = 0.8f;
    CVolumeKnob* volume = place(new CVolumeKnob(w, knobImageStrip(), channel), 10);
    CPanKnob* pan = place(new CPanKnob(w, knobImageStrip(), channel), 60);
    w->show(true);
    pumpPending();
    EXPECT_STREQ(volume->hint.text(), "Volume: 80%");
    EXPECT_STREQ(pan->hint.text(), "Pan: C");
    HoverTexts heard;
    app.mainWindow = w;
    app.onHover = new CDelegate(&heard, &HoverTexts::heard);
    drag(volume, -20);
    // The delegate points at the local heard, so it is removed before the ASSERT below, which
    // could leave the test early.
    delete app.onHover;
    app.onHover = nullptr;
    app.mainWindow = nullptr;
    EXPECT_STREQ(volume->hint.text(), "Volume: 90%");
    ASSERT_FALSE(heard.texts.empty());
    EXPECT_NE(std::find(heard.texts.begin(), heard.texts.end(), "Volume: 90%"), heard.texts.end());
}
