/*
 * Sends mouse messages to a window holding the EQ curve panel and checks what the panel's model
 * holds afterwards, and in one case the pixels drawn. The fixture puts the panel at (10, 10) in
 * the window, 400 x 200, so a window coordinate is a panel coordinate plus 10 throughout. Drags
 * start at a handle position computed from the model's current values, so they find a band
 * wherever an earlier step left it.
 */
#include <gtest/gtest.h>

#include "../../framework/gui/win/gui_test_support.h"
#include "engine/eq_band.h"
#include "engine/eq_curve_panel.h"
#include "framework/gui/look_elements.h"

namespace {

class EqCurvePanelTest : public GuiTest {
protected:
    void SetUp() override {
        w = keep(new CWindow(&app, nullptr, windowNoFrame, "EQ", 50, 50, 420, 220));
        holder = addPanel(w, "holder", 10, 10, 400, 200);
        panel = new CEqCurvePanel(holder);
        w->show(true);
        w->repaint();
        pumpPending();
    }
    CEqCurve* model() { return panel->model; }
    // Window coordinates of a band's handle.
    CPoint handle(int b) {
        return makePoint(10 + model()->freqToX(model()->bands[b]->getFrequency()),
                         10 + model()->gainToY(model()->bands[b]->getGain()));
    }
    void drag(CPoint from, CPoint to, WPARAM keys = 0) {
        // Each drag gets a time of its own, 1000 after the one before; the first runs at 11000.
        setTestClock(clock += 1000);
        sendMouse(w, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON | keys);
        sendMouse(w, WM_MOUSEMOVE, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON | keys);
        sendMouse(w, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON | keys);
        // The release carries no MK_LBUTTON, as Windows reports the buttons still down after the
        // event.
        sendMouse(w, WM_LBUTTONUP, to.x, to.y, keys);
    }

    CWindow* w = nullptr;
    CPanel* holder = nullptr;
    CEqCurvePanel* panel = nullptr;
    uint32_t clock = 10000;
};

}  // namespace

TEST_F(EqCurvePanelTest, DraggingAHandleMovesItsBand) {
    EXPECT_EQ(model()->n, 400);
    EXPECT_EQ(model()->h, 200);
    // Band 2 (2000 Hz) up by 50 pixels and right by 40.
    CPoint start = handle(2);
    drag(start, makePoint(start.x + 40, start.y - 50));
    // The height of 200 pixels spans 48 dB, so 50 pixels make 12 dB.
    EXPECT_NEAR(model()->bands[2]->gain, 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(model()->bands[2]->frequency, model()->frequencyAt(start.x + 40 - 10));
    EXPECT_EQ(model()->selected, 2);
    // With Ctrl held up and down is Q.
    holdKeys({VK_CONTROL});
    drag(handle(0), makePoint(handle(0).x, 10 + 100), MK_CONTROL);
    holdKeys({});
    EXPECT_NEAR(model()->bands[0]->q, 100.0 / 200 * 11.9 + 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(model()->bands[0]->frequency, 100.0);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "eq_curve_editor_dragged");
    // The curve crosses the 0 dB line left of the raised band and sits high
    // above it at the band.
    CBitmap* shot = captureWindow(w);
    const CLookElement& e = lookListBox;
    const Color curve = e.symbolColor != e.fillColor ? e.symbolColor : e.textColor;
    const int bx = 10 + model()->freqToX(model()->bands[2]->frequency);
    int top = -1;
    // Finds the topmost curve pixel in the band's column. Without a match top stays -1 and the
    // EXPECT_GE below fails.
    for (int y = 10; y < 210 && top < 0; ++y)
        if (pixelAt(*shot, bx, y) == curve) top = y;
    delete shot;
    EXPECT_GE(top, 10 + 50 - 6);
    EXPECT_LE(top, 10 + 50 + 6);
}

TEST_F(EqCurvePanelTest, DragsClampAtTheEdgesAndAReadOnlyViewIgnoresThem) {
    CPoint start = handle(1);
    drag(start, makePoint(start.x, -40));  // far above the top
    EXPECT_DOUBLE_EQ(model()->bands[1]->gain, 24.0);
    holdKeys({VK_CONTROL});
    // The bottom edge gives the largest Q: 200 / 200 * 11.9 + 0.1 = 12.
    drag(handle(3), makePoint(handle(3).x, 10 + 200), MK_CONTROL);
    holdKeys({});
    EXPECT_DOUBLE_EQ(model()->bands[3]->q, 12.0);
    // Linked to a channel's bands and read-only, as the mixer strip shows it.
    CEqBand* eq[4];
    for (int b = 0; b < 4; ++b) eq[b] = new CEqBand(CEqBand::Peaking);
    eq[0]->setFrequency(300);
    eq[0]->setGain(9);
    panel->linkBands(eq);
    panel->setEditable(false);
    const double before = model()->bands[0]->gain;
    drag(handle(0), makePoint(handle(0).x, 150));
    EXPECT_DOUBLE_EQ(model()->bands[0]->gain, before);
    EXPECT_EQ(panel->dragged, nullptr);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "eq_curve_linked_read_only");
    // Unlinked first, so that the panel is not left with bands the next line deletes.
    panel->linkBands(nullptr);
    for (CEqBand* b : eq) delete b;
}
