#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/divider.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/slider.h"
#include "framework/gui/value_box.h"
#include "gui_test_support.h"
#include "region_check.h"

namespace {

// A panel that records what bubbles up to it.
class CRecordingPanel : public CPanel {
public:
    explicit CRecordingPanel(CWindow* w) : CPanel(w) {}
    void notify(CControl* sender, int code) override { lines.push_back("notify " + std::string(sender->name.text())); }
    void message(CStr text, CControl* sender) override { lines.push_back("message " + std::string(text.text())); }
    std::vector<std::string> lines;
};

class ValueBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "widgets", 60, 60, 400, 300);
        box = new CValueBox(w);
        box->name = "box";
        box->setBounds(100, 100, 60, 18);
        box->value = 50;
        box->onChange = new CDelegate(&log, &CEventLog::change);
        w->addChild(box);
        w->show(true);
        holdKeys({});
    }
    void TearDown() override {
        delete w;
        holdKeys({});
        restoreClock();
    }
    // Each press far enough from the last not to count as a double click.
    void nextPress() { setTestClock(clock += 1000); }
    void drag(int dx, int dy) {
        nextPress();
        sendMouse(w, WM_LBUTTONDOWN, 130, 109, MK_LBUTTON);
        sendMouse(w, WM_MOUSEMOVE, 130 + dx, 109 + dy, MK_LBUTTON);
        sendMouse(w, WM_LBUTTONUP, 130 + dx, 109 + dy, 0);
    }
    // A double click focuses the box for typing; Return stores.
    void typeIntoBox(const char* text) {
        nextPress();
        clickAt(w, 130, 109);
        setTestClock(clock + 100);
        clickAt(w, 130, 109);
        ASSERT_EQ(w->focused, box);
        typeText(w, text);
        sendKeyDown(w, VK_RETURN);
    }

    CApp app;
    CWindow* w = nullptr;
    CValueBox* box = nullptr;
    CEventLog log;
    uint32_t clock = 10000;
};

}  // namespace

TEST_F(ValueBoxTest, DragStepsOneValuePerSixPixels) {
    struct Case {
        int dx, dy, expected;
    };
    const Case cases[] = {
        {12, -12, 54},  // right and up both count: 24 px
        {5, 0, 50},     // not yet a step
        {6, 0, 51},
        {-12, 12, 46},
        {400, 0, 100},  // clamped
        {-150, 150, 0},
    };
    for (const Case& c : cases) {
        box->value = 50;
        drag(c.dx, c.dy);
        EXPECT_EQ(box->value, c.expected) << c.dx << "," << c.dy;
    }
    // Live notification while dragging; a drag of 5 pixels said nothing.
    EXPECT_EQ(log.lines.size(), 5u);

    // Step and scale multiply the steps; without live notification the
    // release reports once.
    log.clear();
    box->value = 50;
    box->step = 5;
    box->dragScale = 2;
    box->liveNotify = false;
    nextPress();
    sendMouse(w, WM_LBUTTONDOWN, 130, 109, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 136, 109, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 142, 109, MK_LBUTTON);
    EXPECT_EQ(box->value, 70);
    EXPECT_EQ(log.joined(), "");
    sendMouse(w, WM_LBUTTONUP, 142, 109, 0);
    EXPECT_EQ(log.joined(), "change box");
}

TEST_F(ValueBoxTest, TypedNumbersAreClampedAndTextKeepsTheValue) {
    typeIntoBox("150");
    EXPECT_EQ(box->value, 100);
    EXPECT_EQ(w->focused, nullptr);
    EXPECT_EQ(log.joined(), "change box");
    log.clear();
    typeIntoBox("abc");
    EXPECT_EQ(box->value, 100);
    // With a display offset a box holding 0 shows 1, and 5 typed stores 4.
    box->displayOffset = 1;
    box->value = 0;
    EXPECT_EQ(std::string(box->valueText().text()), "1");
    typeIntoBox("5");
    EXPECT_EQ(box->value, 4);
}

TEST_F(ValueBoxTest, RightClickStepsByOneAndWheelNeedsCtrl) {
    box->value = 0;
    box->step = 10;
    sendMouse(w, WM_RBUTTONDOWN, 105, 109, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, 105, 109, 0);
    EXPECT_EQ(box->value, 0);  // left half at the minimum: nothing
    EXPECT_EQ(log.joined(), "");
    sendMouse(w, WM_RBUTTONDOWN, 155, 109, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, 155, 109, 0);
    EXPECT_EQ(box->value, 1);  // by 1, not by the step
    EXPECT_EQ(log.joined(), "change box");

    // The wheel without Ctrl goes on to the parent panel.
    CPanel* holder = addPanel(w, "holder", 200, 100, 100, 100);
    CValueBox* inner = new CValueBox(w);
    inner->setBounds(10, 10, 60, 18);
    holder->addChild(inner);
    holder->onWheel = new CWheelDelegate(&log, &CEventLog::wheel);
    log.clear();
    sendWheel(w, 220, 119, 120);
    EXPECT_EQ(log.joined(), "wheel holder 10,9 m0 d32");  // the box's own coordinates travel up
    EXPECT_EQ(inner->value, 0);
    log.clear();
    sendWheel(w, 220, 119, 120, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(inner->value, 10);
    EXPECT_EQ(log.joined(), "");
    sendWheel(w, 220, 119, -120, MK_CONTROL);
    EXPECT_EQ(inner->value, 9);
}

TEST_F(ValueBoxTest, SetValueClampsAndNotifiesOnlyOnChange) {
    box->setValue(500);
    EXPECT_EQ(box->value, 100);
    box->setValue(100);
    box->setValue(-4);
    EXPECT_EQ(box->value, 0);
    EXPECT_EQ(log.joined(), "change box; change box");
}

TEST_F(ValueBoxTest, PushButtonFiresInsideAndBubblesWithoutHandler) {
    CRecordingPanel* panel = new CRecordingPanel(w);
    panel->setBounds(0, 0, 90, 90);
    w->addChild(panel);
    CButton* b = new CButton(w);
    b->name = "ok";
    b->caption = "OK";
    b->setBounds(10, 10, 60, 24);
    panel->addChild(b);
    log.watchMouse(b);
    nextPress();
    clickAt(w, 20, 20);
    EXPECT_EQ(panel->lines, (std::vector<std::string>{"notify ok", "message ok"}));
    // Released outside: only onMouseUp.
    panel->lines.clear();
    log.clear();
    nextPress();
    sendMouse(w, WM_LBUTTONDOWN, 20, 20, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 80, 20, 0);
    EXPECT_EQ(log.joined(), "down ok 10,10 b1; up ok 70,10 b1");
    EXPECT_TRUE(panel->lines.empty());
    // With onChange the click goes there instead.
    b->onChange = new CDelegate(&log, &CEventLog::change);
    log.clear();
    nextPress();
    clickAt(w, 20, 20);
    EXPECT_EQ(log.joined(), "down ok 10,10 b1; up ok 10,10 b1; change ok");
    EXPECT_TRUE(panel->lines.empty());
}

TEST_F(ValueBoxTest, StepperStepsByHalfAndLabelTakesNoPresses) {
    CStepper* s = new CStepper(w);
    s->name = "stepper";
    s->setBounds(10, 200, 40, 16);
    s->onChange = new CDelegate(&log, &CEventLog::change);
    w->addChild(s);
    nextPress();
    clickAt(w, 29, 208);
    EXPECT_EQ(s->step, -1);
    nextPress();
    clickAt(w, 30, 208);
    EXPECT_EQ(s->step, 1);
    EXPECT_EQ(log.joined(), "change stepper; change stepper");
    CLabel* label = new CLabel(w);
    label->setBounds(100, 200, 80, 18);
    w->addChild(label);
    EXPECT_EQ(w->client->childAt(110, 205), nullptr);  // disabled: presses fall through
}

TEST_F(ValueBoxTest, SliderRunsFromTheBottomAndTakesCtrlWheel) {
    CSlider* s = new CSlider(w);
    s->name = "slider";
    s->setBounds(300, 20, 20, 116);
    s->onChange = new CDelegate(&log, &CEventLog::change);
    w->addChild(s);
    s->setPosition(0);
    // 100 free pixels for 0..100: the thumb sits at the bottom.
    EXPECT_EQ(s->thumbPos, 0);
    s->setPosition(50);
    EXPECT_EQ(s->thumbPos, 50);
    // Dragging the thumb upward raises the position.
    int thumbY = 20 + 116 - 16 - 50 + 8;  // its middle in window coordinates
    sendMouse(w, WM_LBUTTONDOWN, 310, thumbY, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 310, thumbY - 20, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 310, thumbY - 20, 0);
    EXPECT_EQ(s->position, 70);
    // A press below the thumb pages down on the timer.
    log.clear();
    sendWheel(w, 310, 40, 120);
    EXPECT_EQ(s->position, 70);  // no Ctrl
    sendWheel(w, 310, 40, 120, MK_CONTROL);
    EXPECT_EQ(s->position, 71);
    sendWheel(w, 310, 40, -120, MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(s->position, 61);
    EXPECT_EQ(log.joined(), "change slider; change slider");
}

TEST_F(ValueBoxTest, PanelOfWidgetsScreenshot) {
    CButton* b = new CButton(w);
    b->caption = "Button";
    b->setBounds(10, 10, 80, 24);
    w->addChild(b);
    CLabel* l = new CLabel(w);
    l->caption = "Label";
    l->setBounds(10, 40, 80, 18);
    w->addChild(l);
    CDivider* d = new CDivider(w);
    d->orientation = dividerHorizontal;
    d->setBounds(10, 64, 180, 4);
    w->addChild(d);
    CStepper* st = new CStepper(w);
    st->setBounds(10, 200, 48, 16);
    w->addChild(st);
    box->showBar = true;
    box->suffix = " %";
    CSlider* s = new CSlider(w);
    s->setBounds(300, 20, 24, 160);
    s->setPosition(30);
    w->addChild(s);
    CSlider* h = new CSlider(w);
    h->vertical = false;
    h->label = "Pan";
    h->setBounds(100, 150, 180, 18);
    h->setPosition(60);
    w->addChild(h);
    w->repaint();
    saveScreenshot(w, "widgets_panel");
    CBitmap* shot = captureWindow(w);

    // Each widget drawn from its parts, over the window's background (a
    // window without frame).
    CBitmap want(400, 300, 32);
    CCanvas* c = want.canvas;
    drawSkinItem(c, makeRect(0, 0, 400, 300), &lookWinBkgnd, skinNoFrame);
    const Color white = colorWhite;
    // Push button: its element, the caption centred in the element's text colour.
    const CRect button = makeRect(10, 10, 90, 34);
    drawSkinItem(c, button, &lookButton, 0);
    c->drawText(lookButton.textColor, "Button", button, 0);
    // Label: left-aligned 4 pixels in, in the window's text colour, no background.
    const CRect label = makeRect(10, 40, 90, 58);
    c->drawText(lookWinBkgnd.textColor, "Label", makeRect(14, 40, 90, 58), textLeft);
    // Divider: the window's fill with a line 16 darker in the middle and one
    // 16 lighter next to it.
    const CRect divider = makeRect(10, 64, 190, 68);
    c->fillRect(brightenColor(lookWinBkgnd.fillColor, -16), makeRect(10, 66, 190, 67));
    c->fillRect(brightenColor(lookWinBkgnd.fillColor, 16), makeRect(10, 67, 190, 68));
    // Stepper: the value element with a left and a right arrow of size 4 in
    // the squares at its ends.
    const CRect stepper = makeRect(10, 200, 58, 216);
    drawSkinItem(c, stepper, &lookValue, 0);
    drawArrow(c, white, makeRect(10, 200, 26, 216), arrowLeft, 4);
    drawArrow(c, white, makeRect(42, 200, 58, 216), arrowRight, 4);
    // Value box at 50 of 100: the value element, a bar 10% of the way from
    // its fill to its text colour over half the inner width, the text.
    const CRect valueBox = makeRect(100, 100, 160, 118);
    drawSkinItem(c, valueBox, &lookValue, 0);
    c->fillRect(mixColor(lookValue.fillColor, lookValue.textColor, 0.1f), makeRect(101, 101, 101 + 29, 117));
    c->drawText(lookValue.textColor, "50 %", makeRect(102, 100, 156, 118), 0);
    // Vertical slider at 30: the track, and from the bottom 30% of the free
    // 144 pixels up the thumb's frame with cut corners and its position.
    const CRect vertical = makeRect(300, 20, 324, 180);
    c->fillRect(rgbColor(64, 64, 64), vertical);
    const CRect vThumb = makeRect(302, 180 - 16 - 43, 322, 180 - 43);
    drawRoundFrame(c, colorBlack, vThumb);
    c->drawText(white, "30", vThumb, textLeft);
    // Horizontal slider at 60: the track, its label at the right, the thumb
    // 60% of the free 164 pixels in, framed, with its position centred.
    const CRect horizontal = makeRect(100, 150, 280, 168);
    c->fillRect(rgbColor(64, 64, 64), horizontal);
    c->drawText(white, "Pan", horizontal, textRight);
    const CRect hThumb = makeRect(100 + 98, 152, 100 + 98 + 16, 166);
    c->frameRect(colorBlack, hThumb);
    c->drawText(white, "60", hThumb, 0);
    saveScreenshot(want, "widgets_panel_expected");

    const struct {
        const char* widget;
        CRect r;
    } regions[] = {
        {"button", button}, {"label", label},           {"divider", divider},
        {"stepper", stepper}, {"value box", valueBox},  {"vertical slider", vertical},
        {"horizontal slider", horizontal},              {"whole window", makeRect(0, 0, 400, 300)},
    };
    for (const auto& region : regions) EXPECT_EQ(regionDifference(*shot, want, region.r), "") << region.widget;
    delete shot;
}
