// The smaller strip parts in a window of their own: the stacking panel, the
// component label, the compact channel strip, the chooser painter and the
// EQ section's full and wide styles.
#include <gtest/gtest.h>

#include "../../engine/graph_fixture.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "engine/channel.h"
#include "engine/eq_band.h"
#include "engine/project.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/mixer_page.h"
#include "mixer/win/channel_mini_strip.h"
#include "mixer/win/comp_label.h"
#include "mixer/win/eq_panel.h"
#include "mixer/win/stack_panel.h"
#include "mixer/win/strip_controls.h"
#include "mixer_fixture.h"

namespace {

// Counts editor requests instead of opening a window. openEditor adds its argument, so a call with
// 1 raises opened by one and a call with 0 leaves it as it was.
class CEditorCounter : public CComp {
public:
    explicit CEditorCounter(CProject* p) : CComp(p) {}
    void openEditor(int show) override { opened += show; }
    int opened = 0;
};

class StripPartsTest : public GuiTest {
protected:
    void SetUp() override {
        mixtest::mixerLookColours();
        w = keep(new CWindow(&app, nullptr, windowCaption, CStr("parts"), 20, 20, 400, 420));
        project = enginetest::newProject();
        comp = enginetest::addChild(project, new CEditorCounter(project));
        channel = comp->addOutputChannel();
    }
    // The order matters: controls built by the tests hold pointers to comp and channel, so the
    // project is deleted only after the base class has finished its own teardown.
    void TearDown() override {
        GuiTest::TearDown();
        delete project;
    }
    CControl* childNamed(CPanel* p, const char* n) { return mixtest::findNamed(p, n); }
    CWindow* w = nullptr;
    CProject* project = nullptr;
    CEditorCounter* comp = nullptr;
    CChannel* channel = nullptr;
    // Passed by address to the strips and EQ panels. As a fixture member it is still alive while
    // TearDown runs, which a local of the test body would not be.
    CList refresh;
};

// The starting place of 50, 50 differs from every position that the column and row cases expect,
// so a layout that leaves a child unmoved fails there, while the fit case expects exactly this
// place.
CControl* box(CWindow* w, int width, int height) {
    CControl* c = new CControl(w);
    c->setBounds(50, 50, width, height);
    return c;
}

}  // namespace

TEST_F(StripPartsTest, StackPanelsPlaceAndSizeByMode) {
    struct Case {
        int mode, inset, gap;
        // Expected child positions in the order added. In the column the second child starts at 2
        // + 10 = 12, without the gap of 9. In the row each child advances by its width plus gap
        // plus inset: 2 + 30 + 3 + 2 = 37.
        std::vector<std::pair<int, int>> at;
        // Margin, inset and the extent of the children. The row's cursor ends at 37 + 20 + 3 + 2 =
        // 62, so its width is 5 + 2 + 62 = 69. Fit keeps the width of 100 and takes its height
        // from the lowest child edge, 50 + 16 = 66, plus the margin of 7.
        int width, height;
    };
    // Children 30 x 10 and 20 x 16; margins 5 (x) and 7 (y).
    const Case cases[] = {
        {stackColumn, 2, 9, {{2, 2}, {2, 12}}, 5 + 2 + 32, 7 + 2 + 28},
        {stackRow, 2, 3, {{2, 2}, {37, 2}}, 5 + 2 + 62, 7 + 2 + 18},
        {stackFit, 2, 3, {{50, 50}, {50, 50}}, 100, 7 + 66},
    };
    for (const Case& k : cases) {
        CStackPanel* s = new CStackPanel(w, k.mode, k.inset, k.gap);
        s->setBounds(0, 0, 100, 100);
        s->setAnchors(anchorAutoWidth | anchorAutoHeight, 5, 7);
        s->addChild(box(w, 30, 10));
        s->addChild(box(w, 20, 16));
        s->layout();
        CControl* a = static_cast<CControl*>(s->children->getAt(0));
        CControl* b = static_cast<CControl*>(s->children->getAt(1));
        EXPECT_EQ(std::make_pair(a->x, a->y), k.at[0]) << k.mode;
        EXPECT_EQ(std::make_pair(b->x, b->y), k.at[1]) << k.mode;
        EXPECT_EQ(s->width, k.width) << k.mode;
        EXPECT_EQ(s->height, k.height) << k.mode;
        // The panel was never added to the window's client, so the loop deletes it itself.
        delete s;
    }
}

TEST_F(StripPartsTest, ACompLabelOpensItsEditorOnADoubleClickOnly) {
    CCompLabel* label = new CCompLabel(w, comp);
    label->caption = "Synth";
    label->setBounds(10, 10, 80, 18);
    w->client->addChild(label);
    w->show(true);
    pumpPending();
    CPoint o = w->controlOrigin(label);
    // A fixed clock puts the two clicks exactly 100 ms apart, so the result does not depend on how
    // fast the test runs.
    setTestClock(100000);
    clickAt(w, o.x + 5, o.y + 5);
    EXPECT_EQ(comp->opened, 0);
    setTestClock(100100);
    clickAt(w, o.x + 5, o.y + 5);
    EXPECT_EQ(comp->opened, 1);
}

TEST_F(StripPartsTest, TheMiniStripBindsItsControlsAndFollowsTheChannel) {
    CLevelMeter meter;
    meter.create(13, 80, 32);
    // The values are set before the strip is built, because the trim box is expected to start from
    // them: an input gain of 0.5 reads as 50.
    channel->volume = 0.5f;
    channel->pan = -0.25f;
    channel->inputGain = 0.5f;
    CChannelMiniStrip* strip = new CChannelMiniStrip(w, &meter, channel, &refresh);
    strip->setBounds(10, 10, 220, 120);
    w->client->addChild(strip);
    strip->layout();
    EXPECT_EQ(refresh.count, 6);
    CControl* volume = childNamed(strip, "Volume");
    CControl* pan = childNamed(strip, "Pan");
    ASSERT_NE(volume, nullptr);
    // The knobs sit at the bottom, 4 pixels up; the trim at the right.
    EXPECT_EQ(volume->y, 120 - 4 - volume->height);
    EXPECT_EQ(pan->x, 24 + volume->width);
    CTrimBox* trim = static_cast<CTrimBox*>(childNamed(strip, "Trim"));
    EXPECT_EQ(trim->x, 220 - 4 - 40);
    EXPECT_TRUE(trim->textOnly);
    EXPECT_EQ(trim->value, 50);
    w->show(true);
    pumpPending();
    saveScreenshot(w, "mini_strip");
    // Mute from elsewhere: the button reports it on the next poll.
    CStripButton* mute = static_cast<CStripButton*>(childNamed(strip, "M"));
    // The first poll must report nothing. It shows that the button already agrees with the
    // channel, so the later true can only come from the mute set in between.
    EXPECT_FALSE(mute->pollChanged());
    channel->mute = true;
    EXPECT_TRUE(mute->pollChanged());
    EXPECT_TRUE(mute->lastState);
}

TEST_F(StripPartsTest, TheSelectorPainterLeavesRoomForTwoArrows) {
    CComboBox* chooser = new CComboBox(w);
    chooser->addItem(CStr("Kit 1"));
    chooser->selected = 0;
    chooser->setBounds(10, 10, 120, 20);
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer for
    // the delegate.
    chooser->onPaint = new CPaintDelegate(chooser, +[](CComboBox* c, CControl*, CCanvas* canvas, CRect r) {
        paintSelector(c, canvas, r);
    });
    w->client->addChild(chooser);
    w->show(true);
    pumpPending();
    saveScreenshot(w, "selector");
    // Both arrows are drawn in the "FXs" symbol colour inside their squares.
    CPoint o = w->controlOrigin(chooser);
    CBitmap* shot = captureWindow(w);
    // The scan covers the right 40 pixels of the 120-pixel box, two squares as wide as the box is
    // high, and splits them at x 100. Each arrow is counted separately, so one missing arrow
    // cannot be hidden by the other.
    int left = 0, right = 0;
    for (int y = o.y; y < o.y + 20; ++y)
        for (int x = o.x + 80; x < o.x + 120; ++x)
            if (pixelAt(*shot, x, y) == lookFXs.symbolColor) ++(x < o.x + 100 ? left : right);
    delete shot;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(StripPartsTest, TheFullStyleShowsAllFourBandsAndTheWideStyleBiggerCells) {
    int32_t bits = sectionEq;
    CEqPanel* full = new CEqPanel(w, channel, comp, &bits, &refresh);
    full->style = eqStyleFull;
    full->setBounds(4, 4, 82, 4 * 63);
    w->client->addChild(full);
    full->rebuild();
    EXPECT_EQ(full->height, 4 * 63) << "the builder sizes the full style";
    std::vector<int> freqs;
    for (CControl* c : mixtest::allNamed(full, "frequency")) freqs.push_back(static_cast<CValueBox*>(c)->value);
    // Comparing whole vectors checks the order of the bands as well as their number and
    // frequencies.
    EXPECT_EQ(freqs, (std::vector<int>{100, 800, 2000, 10000}));
    // With all four bands on show, the full style has neither a band chooser nor a fold button.
    EXPECT_EQ(childNamed(full, "bands"), nullptr);
    EXPECT_EQ(childNamed(full, "EQ fold"), nullptr);

    CEqPanel* wide = new CEqPanel(w, channel, comp, &bits, &refresh);
    // Set before rebuild, which creates the controls whose sizes are checked below.
    wide->wide = true;
    wide->setBounds(100, 4, 168, 20);
    w->client->addChild(wide);
    wide->rebuild();
    CControl* bands = childNamed(wide, "bands");
    ASSERT_NE(bands, nullptr);
    // Four cells of 24 pixels make 96. The chooser ends 3 pixels short of the right edge, so it
    // starts at 168 - 3 - 96 = 69.
    EXPECT_EQ(bands->width, 96);
    EXPECT_EQ(bands->x, 168 - 3 - 96);
    ASSERT_NE(childNamed(wide, "EQ"), nullptr);
    EXPECT_EQ(childNamed(wide, "EQ")->width, 40);
    w->show(true);
    pumpPending();
    saveScreenshot(w, "eq_full_and_wide");
    // A 24-pixel cell: x 30 is band 2.
    CPoint o = w->controlOrigin(bands);
    clickAt(w, o.x + 30, o.y + 8);
    // The index counts from zero: 30 / 24 gives cell 1, the second band.
    EXPECT_EQ(channel->stripFlagB, 1);
}
