/*
 * Exercises small controls inside a real window: float box, bound integer field, hint, label, menu
 * bar, stepper, divider and panel element. The fixture makes a new window for each test, and the
 * tests send it simulated keys and mouse messages or call the controls directly. Handlers write to
 * a CEventLog, whose joined text shows which events came, how often and in what order. Tests of
 * painting repaint the window, capture it into a bitmap that they delete themselves, and look at
 * single pixels.
 */
#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/divider.h"
#include "framework/gui/float_box.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/int_field.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/window_skin.h"
#include "gui_test_support.h"

namespace {

class SmallWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "small", 60, 60, 360, 240);
        w->show(true);
        // Clears the simulated keys before and after each test, so a key held in one cannot reach
        // the next.
        holdKeys({});
    }
    void TearDown() override {
        // Deleted here while app and log still exist; the window's controls hold delegates that
        // point to the log.
        delete w;
        holdKeys({});
    }
    // Values are stored in hundredths, so the maximum of 100000 is 1000.00 on screen. The name is
    // what the log prints after "change".
    CFloatBox* newFloatBox() {
        CFloatBox* f = new CFloatBox(w);
        f->name = "hz";
        f->setBounds(20, 20, 100, 18);
        f->minValue = 0;
        f->maxValue = 100000;
        f->onChange = new CDelegate(&log, &CEventLog::change);
        w->addChild(f);
        return f;
    }
    void typeAndReturn(CFloatBox* f, const char* text) {
        w->setFocusedChild(f);  // the whole editing text is selected
        // Typing replaces the selected text. An empty string would type nothing and leave the old
        // text in place, so Delete has to clear it.
        if (*text) typeText(w, text);
        else sendKeyDown(w, VK_DELETE);
        sendKeyDown(w, VK_RETURN);
    }

    CApp app;
    CWindow* w = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(SmallWidgetsTest, FloatBoxShowsHertzAndStoresTypedDecimals) {
    CFloatBox* f = newFloatBox();
    // Set directly, not typed: this must not report a change, as the empty log below confirms.
    f->value = 1500;
    EXPECT_EQ(std::string(f->valueText().text()), "15.00");
    w->setFocusedChild(f);
    EXPECT_EQ(std::string(f->text.text()), "15.00");  // the editing text
    w->setFocusedChild(nullptr);
    EXPECT_EQ(log.joined(), "");  // unchanged: nothing reported

    typeAndReturn(f, "15.5");
    EXPECT_EQ(f->value, 1550);
    EXPECT_EQ(w->focused, nullptr);
    EXPECT_EQ(log.joined(), "change hz");  // once: leaving reports no further change

    // Leaving by a click elsewhere reads the text like Return, with one report.
    log.clear();
    w->setFocusedChild(f);
    typeText(w, "20");
    w->setFocusedChild(nullptr);
    EXPECT_EQ(f->value, 2000);
    EXPECT_EQ(log.joined(), "change hz");

    struct Case {
        const char* typed;
        int stored;
    };
    const Case cases[] = {
        {"12.345", 1235},  // rounded half up
        {"", 0},           // empty reads as 0
        {"abc", 0},
        {"2000", 100000},  // clamped to the maximum
    };
    // Each case starts from 700, so a stored 0 or maximum comes from the typed text and is not
    // left over from the case before.
    for (const Case& c : cases) {
        f->value = 700;
        typeAndReturn(f, c.typed);
        EXPECT_EQ(f->value, c.stored) << c.typed;
    }
    f->minValue = 500;
    typeAndReturn(f, "");
    EXPECT_EQ(f->value, 500);  // empty text, clamped to the minimum
    // Moves only the decimal point of the display: the same kind of whole number is now read in
    // tenths, 1234 as 123.4.
    f->decimals = 1;
    f->value = 1234;
    EXPECT_EQ(std::string(f->valueText().text()), "123.4");
}

TEST_F(SmallWidgetsTest, FloatBoxPaintsItsValueWithTheUnit) {
    CFloatBox* f = newFloatBox();
    f->value = 1500;
    CFloatBox* editing = newFloatBox();
    editing->setBounds(20, 50, 100, 18);
    editing->value = 250;
    // Only one control can have the focus, so one capture shows both states of the box.
    w->setFocusedChild(editing);
    w->repaint();
    saveScreenshot(w, "float_boxes");
    CBitmap* shot = captureWindow(w);
    // The unfocused field: the value element with light text; the focused
    // one: the light grey editing field.
    EXPECT_EQ(pixelAt(*shot, 22, 22), lookValue.fillColor);
    EXPECT_EQ(pixelAt(*shot, 118, 60), rgbColor(192, 192, 192));
    int light = 0;
    for (int y = 20; y < 38; ++y)
        for (int x = 20; x < 120; ++x) light += pixelAt(*shot, x, y) == colorWhite;
    // A loose lower bound, as the exact number of white pixels depends on how the font is
    // rendered.
    EXPECT_GT(light, 20);  // "15.00 Hz" drawn in white
    delete shot;
}

TEST_F(SmallWidgetsTest, IntFieldShowsAndWritesItsBoundVariable) {
    int bound = 7;
    CIntField* field = new CIntField(w);
    field->label = "Ch";
    // The field keeps the address, so the variable has to exist for as long as the field is
    // painted or dragged.
    field->boundValue = &bound;
    field->setBounds(20, 100, 90, 18);
    w->addChild(field);
    w->resize();
    // The label takes the first 32 pixels and the box gets the remaining 58.
    EXPECT_EQ(field->box->x, 32);
    EXPECT_EQ(field->box->width, 90 - 32);
    EXPECT_EQ(field->box->sensitivity, 4);
    w->repaint();
    // The variable is read during painting, so a new value shows up only after the next repaint.
    EXPECT_EQ(field->box->value, 7);  // loaded at the paint
    bound = 42;
    w->repaint();
    EXPECT_EQ(field->box->value, 42);
    // Dragging the box writes the variable: 4 pixels per half step.
    setTestClock(50000);
    // x = 80 is inside the box, which spans 52 to 109 in the window. Moving 16 pixels right makes
    // 16 / 4 = 4 half steps, so 42 becomes 44.
    sendMouse(w, WM_LBUTTONDOWN, 80, 109, MK_LBUTTON);
    sendMouse(w, WM_MOUSEMOVE, 96, 109, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, 96, 109, 0);
    restoreClock();
    EXPECT_EQ(field->box->value, 44);
    EXPECT_EQ(bound, 44);
}

TEST_F(SmallWidgetsTest, HintIsMeasuredAgainOnlyWhenShown) {
    CHintWindow* hint = new CHintWindow(w);
    hint->text = "Short";
    hint->show(false);
    int first = hint->getSize().x;
    hint->text = "A much longer hint than before";
    hint->repaint();
    // Repainting with a longer text keeps the old size; it takes a close and another show to
    // measure again.
    EXPECT_EQ(hint->getSize().x, first);
    hint->close();
    hint->show(false);
    EXPECT_GT(hint->getSize().x, first);
    // Never added to the window as a child, so the test deletes it itself.
    delete hint;
}

TEST_F(SmallWidgetsTest, DropOverALabelReachesThePanelInItsCoordinates) {
    CPanel* panel = addPanel(w, "panel", 100, 100, 200, 100);
    panel->onDrop = new CMouseDelegate(&log, &CEventLog::drop);
    CLabel* label = new CLabel(w);
    label->name = "label";
    label->setBounds(20, 20, 80, 18);
    panel->addChild(label);
    // The label covers (120, 120) to (200, 138) in the window, so the point is on it. The label
    // has no handler and the panel gets the drop at 130 - 100 = 30, 125 - 100 = 25.
    w->dropAt(130, 125, 3);
    EXPECT_EQ(log.joined(), "drop panel 30,25 b3");
}

TEST_F(SmallWidgetsTest, MenuBarClearForgetsTitlesAndButtons) {
    CMenuBar* bar = new CMenuBar(w);
    bar->setBounds(0, 0, 360, 20);
    w->addChild(bar);
    bar->addMenu("File", nullptr, 0);
    bar->addTab("Page", nullptr, 0, true);
    bar->addWindowButtons();
    EXPECT_FALSE(bar->closeButton->visible);
    EXPECT_EQ(bar->children->count, 4);
    bar->clear();
    EXPECT_EQ(bar->items->count, 0);
    EXPECT_EQ(bar->children->count, 0);
    // The pointer has to be reset along with the child list, or it would still refer to a button
    // that is gone.
    EXPECT_EQ(bar->closeButton, nullptr);
    EXPECT_EQ(bar->titleAt(5, 5), nullptr);
}

TEST_F(SmallWidgetsTest, StepperAndDividerPaint) {
    CStepper* s = new CStepper(w);
    s->setBounds(20, 150, 60, 16);
    w->addChild(s);
    CDivider* d = new CDivider(w);
    d->setBounds(200, 150, 1, 40);
    w->addChild(d);
    w->repaint();
    CBitmap* shot = captureWindow(w);
    // White arrows in the squares at both ends.
    int left = 0, right = 0;
    for (int y = 150; y < 166; ++y)
        for (int x = 0; x < 16; ++x) {
            left += pixelAt(*shot, 20 + x, y) == colorWhite;
            right += pixelAt(*shot, 64 + x, y) == colorWhite;
        }
    EXPECT_GT(left, 4);
    // The arrows mirror each other, so their pixel counts must be equal.
    EXPECT_EQ(left, right);
    // A divider one pixel wide gets only the dark line.
    EXPECT_EQ(pixelAt(*shot, 200, 170), brightenColor(lookWinBkgnd.fillColor, -16));
    delete shot;
}

namespace {
// Leaves its whole painting to paintPanelElement, so that function is tested through an ordinary
// window repaint.
class CElementPanel : public CPanel {
public:
    explicit CElementPanel(CWindow* w) : CPanel(w) {}
    void paint(CCanvas* canvas, CRect r) override { paintPanelElement(this, canvas, r); }
};
}  // namespace

TEST_F(SmallWidgetsTest, PanelElementPaintsBehindTheChildren) {
    // lookPanel is shared by all tests in the program, so its settings are copied first and put
    // back after the capture.
    CLookSettings saved = lookPanel;
    lookPanel.setFillColor(rgbColor(10, 120, 30));
    CElementPanel* p = new CElementPanel(w);
    p->setBounds(200, 20, 100, 60);
    w->addChild(p);
    CPanel* child = addPanel(p, "child", 10, 10, 20, 20);
    child->background = colorRed;
    w->repaint();
    CBitmap* shot = captureWindow(w);
    // Assigns through the base type to restore the settings alone. It runs before the checks, so a
    // failing one cannot leave the green fill behind.
    static_cast<CLookSettings&>(lookPanel) = saved;
    // The first point is on the panel away from the child, the second inside the child, which
    // spans (210, 30) to (230, 50).
    EXPECT_EQ(pixelAt(*shot, 250, 60), rgbColor(10, 120, 30));
    EXPECT_EQ(pixelAt(*shot, 215, 35), colorRed);
    delete shot;
}

TEST_F(SmallWidgetsTest, TextLabelIsDisabledLeftAlignedAndEighteenHigh) {
    CLabel* l = addTextLabel(w, 5, 6, 80, CStr("Folder"));
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->enabled);
    EXPECT_EQ(l->alignment, textLeft);
    // The height is not an argument: addTextLabel chooses it.
    EXPECT_EQ(l->height, 18);
    EXPECT_EQ(l->width, 80);
    EXPECT_EQ(l->caption, "Folder");
    EXPECT_NE(l->parent, nullptr);  // the window's client area
}
