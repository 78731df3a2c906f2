/*
 * Checks effect strips from the single handler up to the painted window. The first test calls the
 * handlers directly with a value in a box and reads the effect's field back. The others build
 * CEffectPanel strips in a real window, compare their boxes with the expected layout, and drive
 * them with clicks, typed text and list choices. A choice that changes a strip's set of boxes only
 * raises a bit in ownerFlags; the tests play the owner and rebuild the strip themselves. After a
 * rebuild, boxes have to be looked up again by name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "engine/bit_crusher.h"
#include "engine/chorus.h"
#include "engine/comp.h"
#include "engine/compressor.h"
#include "engine/delay.h"
#include "engine/effect_panels/effect_panel.h"
#include "engine/filter_effect.h"
#include "engine/guitar_amp.h"
#include "engine/phaser.h"
#include "engine/reverb.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/value_box.h"

namespace {

// The effect kind is the CBase type (the filter and EQ band have a type of
// their own).
CDsp* kind(CDsp* effect, int type) {
    // The same pointer is returned, so a call can stand inside an initialiser list.
    static_cast<CBase*>(effect)->type = type;
    return effect;
}

// Every handler with the value its box holds, and what it stores.
TEST(EffectHandlers, EachHandlerStoresItsBoxesValueConverted) {
    CApp app;
    CWindow w(&app, nullptr, windowNoFrame, "handlers", 0, 0, 100, 100);
    CValueBox box(&w);
    CComboBox list(&w);
    // One row of the table: the whole number put in the box, and the field's value after the
    // handler has converted it.
    struct Case {
        const char* what;
        int value;
        std::function<float(CControl*)> run;  // calls the handler, reads back the field
        float expected;
    };
    // Joins an effect, one of its handlers and a getter into a single function: it calls the
    // handler with the box, then reads the field back as a float. The effect is captured by
    // pointer, so the effects below must outlive the table.
    auto on = [](auto* e, auto handler, auto get) {
        return [e, handler, get](CControl* s) {
            (e->*handler)(s);
            return static_cast<float>(get(e));
        };
    };
    CReverb reverb;
    CDelay delay;
    CChorus chorus;
    CPhaser phaser;
    CBitCrusher crusher;
    CFilter filter;
    CCompressor comp;
    CGuitarAmp amp;
    // The rows show the conversions. Percentages are divided by 100 (37 gives 0.37), the chorus
    // rate is in tenths (35 gives 3.5) and the phaser rate in hundredths (25 gives 0.25). The
    // ratio is stored as its inverse, the slope, so 4 gives 0.25. The pre-delay of 300 comes back
    // as 250, its upper limit.
    const std::vector<Case> cases = {
        {"dry", 37, on(&reverb, &CDsp::onDryChange, [](CDsp* e) { return e->dry; }), 0.37f},
        {"wet", 12, on(&chorus, &CDsp::onWetChange, [](CDsp* e) { return e->wet; }), 0.12f},
        {"pre-delay", 300, on(&reverb, &CReverb::onPreDelayChange, [](CReverb* e) { return e->getPreDelay(); }), 250},
        {"size", 4500, on(&reverb, &CReverb::onSizeChange, [](CReverb* e) { return e->getSize(); }), 4500},
        {"feedback", 45, on(&delay, &CDelay::onFeedbackChange, [](CDelay* e) { return e->getFeedback(); }), 0.45f},
        {"cross", 80, on(&delay, &CDelay::onCrossChange, [](CDelay* e) { return e->getCross(); }), 0.8f},
        {"left ms", 333, on(&delay, &CDelay::onTimeLeftChange, [](CDelay* e) { return e->getDelayTimeLeft(); }), 333},
        {"right ms", 444, on(&delay, &CDelay::onTimeRightChange, [](CDelay* e) { return e->getDelayTimeRight(); }), 444},
        {"mul left", 3, on(&delay, &CDelay::onMulLeftChange, [](CDelay* e) { return e->getMulLeft(); }), 3},
        {"div left", 8, on(&delay, &CDelay::onDivLeftChange, [](CDelay* e) { return e->getDivLeft(); }), 8},
        {"mul right", 5, on(&delay, &CDelay::onMulRightChange, [](CDelay* e) { return e->getMulRight(); }), 5},
        {"div right", 16, on(&delay, &CDelay::onDivRightChange, [](CDelay* e) { return e->getDivRight(); }), 16},
        {"chorus delay", 25, on(&chorus, &CChorus::onDelayChange, [](CChorus* e) { return e->getDelay(); }), 25},
        {"chorus depth", 30, on(&chorus, &CChorus::onDepthChange, [](CChorus* e) { return e->getDepth(); }), 0.3f},
        {"chorus rate", 35, on(&chorus, &CChorus::onRateChange, [](CChorus* e) { return e->getFrequency(); }), 3.5f},
        {"chorus phase", 120, on(&chorus, &CChorus::onPhaseChange, [](CChorus* e) { return e->getPhase(); }), 120},
        {"chorus feedback", -40, on(&chorus, &CChorus::onFeedbackChange, [](CChorus* e) { return e->getFeedback(); }), -0.4f},
        {"phaser rate", 25, on(&phaser, &CPhaser::onRateChange, [](CPhaser* e) { return e->getFrequency(); }), 0.25f},
        {"phaser feedback", 70, on(&phaser, &CPhaser::onFeedbackChange, [](CPhaser* e) { return e->getFeedback(); }), 0.7f},
        {"phaser phase", 90, on(&phaser, &CPhaser::onPhaseChange, [](CPhaser* e) { return e->getPhase(); }), 90},
        {"phaser low", 350, on(&phaser, &CPhaser::onLowChange, [](CPhaser* e) { return e->getRangeMin(); }), 350},
        {"phaser high", 9000, on(&phaser, &CPhaser::onHighChange, [](CPhaser* e) { return e->getRangeMax(); }), 9000},
        {"bits", 12, on(&crusher, &CBitCrusher::onBitsChange, [](CBitCrusher* e) { return e->getBits(); }), 12},
        {"degrade", 6, on(&crusher, &CBitCrusher::onDegradeChange, [](CBitCrusher* e) { return e->getDegrade(); }), 6},
        {"cutoff", 25, on(&filter, &CFilter::onCutoffChange, [](CFilter* e) { return e->getCutoff(); }), 0.25f},
        {"q", 90, on(&filter, &CFilter::onQChange, [](CFilter* e) { return e->getQ(); }), 0.9f},
        {"threshold", -30, on(&comp, &CCompressor::onThresholdChange, [](CCompressor* e) { return e->getThreshold(); }), -30},
        {"ratio", 4, on(&comp, &CCompressor::onRatioChange, [](CCompressor* e) { return e->getRatio(); }), 0.25f},
        {"attack", 20, on(&comp, &CCompressor::onAttackChange, [](CCompressor* e) { return e->getAttack(); }), 20},
        {"release", 250, on(&comp, &CCompressor::onReleaseChange, [](CCompressor* e) { return e->getRelease(); }), 250},
        {"gain", -6, on(&comp, &CCompressor::onGainChange, [](CCompressor* e) { return e->getGain(); }), -6},
    };
    for (const Case& c : cases) {
        // The range is wide enough for each case's value, so a limit seen in the result, such as
        // the pre-delay's, does not come from the box.
        box.minValue = -100000;
        box.maxValue = 100000;
        box.value = c.value;
        EXPECT_NEAR(c.run(&box), c.expected, 1e-6) << c.what;
    }
    // The filter's list gives its type.
    list.selected = 2;
    filter.onTypeChange(&list);
    EXPECT_EQ(filter.getType(), 2);
    // The phaser's "Low" box stores its own field and nothing else.
    CPhaser fresh;
    box.value = 440;
    fresh.onLowChange(&box);
    EXPECT_FLOAT_EQ(fresh.getRangeMin(), 440.0f);
    // The high limit and the rate must still hold a new phaser's defaults.
    EXPECT_FLOAT_EQ(fresh.getRangeMax(), 20000.0f);
    EXPECT_FLOAT_EQ(fresh.getFrequency(), 0.1f);
    // Each guitar amp handler sets its own model's parameter.
    typedef void (CGuitarAmp::*Handler)(CControl*);
    // A row with fewer than six handlers is filled up with null member pointers. They must not be
    // called, so the loop stops at counts[m].
    const Handler handlers[3][6] = {
        {&CGuitarAmp::onCleanParam0, &CGuitarAmp::onCleanParam1, &CGuitarAmp::onCleanParam2, &CGuitarAmp::onCleanParam3},
        {&CGuitarAmp::onCrunchParam0, &CGuitarAmp::onCrunchParam1, &CGuitarAmp::onCrunchParam2,
         &CGuitarAmp::onCrunchParam3, &CGuitarAmp::onCrunchParam4},
        {&CGuitarAmp::onDirtyParam0, &CGuitarAmp::onDirtyParam1, &CGuitarAmp::onDirtyParam2, &CGuitarAmp::onDirtyParam3,
         &CGuitarAmp::onDirtyParam4, &CGuitarAmp::onDirtyParam5}};
    const int counts[3] = {4, 5, 6};
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < counts[m]; ++i) {
            // Each parameter gets a number of its own: 10 to 13 for the first model, 20 to 24 for
            // the second and 30 to 35 for the third. A handler that wrote to the wrong place would
            // leave a value here that does not match.
            box.value = 10 + 10 * m + i;
            (amp.*handlers[m][i])(&box);
            EXPECT_NEAR(amp.getModelParam(m, i), (10 + 10 * m + i) * 0.01f, 1e-6) << m << " " << i;
        }
    // Power toggles.
    EXPECT_EQ(reverb.enabled, 0);
    reverb.onPowerClick(&box);
    EXPECT_EQ(reverb.enabled, 1);
    reverb.onPowerClick(&box);
    EXPECT_EQ(reverb.enabled, 0);
}

// A window holding a list of effect strips, driven by real messages.
class EffectPanelTest : public GuiTest {
protected:
    void SetUp() override {
        // The list panel sits at the window's origin, so a strip's x and y are window coordinates
        // and the helpers below add no further offset.
        w = keep(new CWindow(&app, nullptr, windowNoFrame, "Effects", 40, 40, 640, 420));
        list = new CEffectListPanel(w);
        list->setBounds(0, 0, 640, 420);
        w->show(true);
    }
    // Adds a strip for the effect at height y. The expanded state has to be set before build(),
    // which makes the controls and the height for it: 64 expanded, 20 collapsed. Only then is the
    // height known that setBounds needs.
    CEffectPanel* strip(CDsp* effect, bool expanded, int y) {
        CEffectPanel* s = new CEffectPanel(w, effect, &ownerFlags);
        s->setExpanded(expanded);
        s->build();
        s->setBounds(0, y, 640, s->height);
        list->addChild(s);
        return s;
    }
    // The labels above the boxes, left to right.
    static std::vector<std::string> labels(CEffectPanel* s) {
        std::vector<std::string> out;
        // In an expanded strip the labels stand at y 20 and the boxes at y 40, and both rows use
        // the same names. The row is what tells them apart here and in boxAt.
        for (CControl* c : listItems<CControl>(*s->children))
            if (c->y == 20) out.push_back(c->name.text());
        return out;
    }
    static CControl* boxAt(CEffectPanel* s, const char* name) {
        for (CControl* c : listItems<CControl>(*s->children))
            if (c->y == 40 && c->name == name) return c;
        return nullptr;
    }
    // Does what the owner does after a change of the box set. build() replaces the strip's
    // controls, so pointers from an earlier boxAt must not be used after it.
    void rebuild(CEffectPanel* s) {
        s->build();
        s->setBounds(s->x, s->y, 640, s->height);
        w->repaint();
        pumpPending();
    }
    // Double click into a box, type, Return.
    void typeInto(CEffectPanel* s, CControl* box, const char* text) {
        const int x = s->x + box->x + box->width / 2, y = s->y + box->y + box->height / 2;
        // A full second after the last click, so this one cannot pair with it. The second click
        // follows 100 ms later and makes the double click.
        setTestClock(clock += 1000);
        clickAt(w, x, y);
        setTestClock(clock + 100);
        clickAt(w, x, y);
        // A failed ASSERT returns from this helper only; the test itself goes on with its next
        // line.
        ASSERT_EQ(w->focused, box);
        typeText(w, text);
        // Return ends the edit and passes the value on to the effect.
        sendKeyDown(w, VK_RETURN);
    }
    // Opens a strip's list and picks the entry `down` rows below the current.
    void choose(CEffectPanel* s, CControl* combo, int down) {
        // The keys are posted before the click because they wait in the message queue. The open
        // list reads them while the button message is still being handled, so the choice is
        // already made when this function returns.
        for (int i = 0; i < down; ++i) postKey(w, VK_DOWN);
        postKey(w, VK_RETURN);
        setTestClock(clock += 1000);
        // 9 is half of the 18-pixel height of the box.
        const int x = s->x + combo->x + 10, y = s->y + combo->y + 9;
        sendMouse(w, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        sendMouse(w, WM_LBUTTONUP, x, y);
    }

    CWindow* w = nullptr;
    CEffectListPanel* list = nullptr;
    // Shared by the strips of one test. Handlers only add bits to it and nothing clears it in
    // between.
    std::atomic<int32_t> ownerFlags{0};
    // Test time in milliseconds. It only moves forward, so clicks from different helpers never
    // look like one double click.
    uint32_t clock = 10000;
};

}  // namespace

TEST_F(EffectPanelTest, EveryKindBuildsItsBoxSet) {
    struct Case {
        CDsp* effect;
        std::vector<std::string> labels;
    };
    CReverb reverb;
    CDelay delay;
    // Without sync the delay shows its times in milliseconds.
    delay.setSync(0);
    CChorus chorus;
    CPhaser phaser;
    CFilter filter;
    CCompressor comp;
    CBitCrusher crusher;
    CGuitarAmp amp;
    const Case cases[] = {
        {kind(&reverb, effectReverb), {"Dry", "Wet", "Pre-delay", "Size"}},
        {kind(&delay, effectDelay), {"Dry", "Wet", "Feedback", "Time", "Left", "Right", "Cross"}},
        {kind(&chorus, effectChorus), {"Dry", "Wet", "Delay", "Depth", "Rate", "Phase", "Feedback"}},
        {kind(&phaser, effectPhaser), {"Dry", "Wet", "Rate", "Feedback", "Phase", "Low", "High"}},
        {kind(&filter, effectFilter), {"Filter", "Cutoff", "Q"}},
        {kind(&comp, effectCompressor), {"Threshold", "Ratio", "Attack", "Release", "Gain"}},
        {kind(&crusher, effectBitCrusher), {"Bits", "Degrade"}},
        {kind(&amp, effectGuitarAmp), {"Channel", "Bass", "Mid", "Treble", "Volume"}},
    };
    // Strips are 64 high and placed 68 apart. After the sixth y is 408, past 400, so the seventh
    // starts at the top again, over the first. That does no harm, since this test reads the
    // controls and not the pixels.
    int y = 0;
    for (const Case& c : cases) {
        CEffectPanel* s = strip(c.effect, true, y);
        EXPECT_EQ(s->height, 64);
        EXPECT_EQ(labels(s), c.labels) << c.effect->getName().text();
        y += 68;
        if (y > 400) y = 0;
    }
    // Boxes start at the effect's values, shown as the table converts them.
    CEffectPanel* r = strip(&reverb, true, 0);
    // The reverb's wet level of 0.2 is shown as 20 percent.
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(r, "Wet"))->value, 20);
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(r, "Size"))->value, 4000);
    EXPECT_EQ(boxAt(r, "Size")->width, 64);
    CEffectPanel* ch = strip(&chorus, true, 68);
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(ch, "Rate"))->value, 30);
    // The box holds whole tenths, so 30 reads "3.0". The phaser's rate below is in hundredths and
    // reads with two decimals.
    EXPECT_EQ(std::string(static_cast<CValueBox*>(boxAt(ch, "Rate"))->valueText().text()), "3.0");
    CEffectPanel* ph = strip(&phaser, true, 136);
    EXPECT_EQ(std::string(static_cast<CValueBox*>(boxAt(ph, "Rate"))->valueText().text()), "0.10");
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(ph, "Low"))->value, 2000);
    CEffectPanel* cp = strip(&comp, true, 204);
    // The box shows the inverse of the slope: 1 / 0.3 is 3.33, cut to 3.
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(cp, "Ratio"))->value, 3);  // slope 0.3
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(cp, "Threshold"))->value, -20);
}

// Built at their own widths every box is 48 x 18 under a 64-px label, the
// reverb's "Size" 64 wide; the suffixes are the table's ("Pre-delay" and
// the delay's times in milliseconds carry none), and the tempo-synced
// delay's divisors no prefix, each in the column after its multiplier.
TEST_F(EffectPanelTest, BoxesAreFortyEightByEighteenWithTheTablesSuffixes) {
    CReverb reverb;
    CDelay msDelay, beatDelay;
    // Two delays, one for each time mode, since the mode decides which boxes are built.
    msDelay.setSync(0);
    beatDelay.setSync(1);
    CChorus chorus;
    CPhaser phaser;
    CFilter filter;
    CCompressor comp;
    CBitCrusher crusher;
    CGuitarAmp amp;
    CDsp* effects[] = {kind(&reverb, effectReverb), kind(&msDelay, effectDelay),  kind(&beatDelay, effectDelay),
                       kind(&chorus, effectChorus), kind(&phaser, effectPhaser), kind(&filter, effectFilter),
                       kind(&comp, effectCompressor), kind(&crusher, effectBitCrusher), kind(&amp, effectGuitarAmp)};
    // Keyed by the box's name. A name not listed here must have an empty suffix, so a unit added
    // to the pre-delay or to the delay's times would fail the test.
    const std::map<std::string, std::string> suffixes = {
        {"Size", " ms"}, {"Delay", " ms"}, {"Low", " Hz"},      {"High", " Hz"},     {"Threshold", " db"},
        {"Ratio", ":1"}, {"Attack", " ms"}, {"Release", " ms"}, {"Gain", " db"}, {"Degrade", "x"}};
    for (CDsp* e : effects) {
        CEffectPanel* s = strip(e, true, 0);
        const std::string what = e->getName().text();
        for (CControl* c : listItems<CControl>(*s->children)) {
            const std::string name = c->name.text();
            // The row at y 20 holds the labels. What is in neither row, the header with the power
            // toggle and the name, is skipped below.
            if (c->y == 20) {
                EXPECT_EQ(c->width, 64) << what << " label " << name;
                continue;
            }
            if (c->y != 40) continue;
            EXPECT_EQ(c->width, name == "Size" ? 64 : 48) << what << " " << name;
            EXPECT_EQ(c->height, 18) << what << " " << name;
            // Lists such as the delay's "Time" stand in the same row but are no value boxes, so
            // only their size is checked.
            if (CValueBox* b = dynamic_cast<CValueBox*>(c)) {
                const auto it = suffixes.find(name);
                EXPECT_EQ(std::string(b->suffix.text()), it == suffixes.end() ? "" : it->second) << what << " " << name;
                EXPECT_EQ(std::string(b->prefix.text()), "") << what << " " << name;
            }
        }
        if (e == &beatDelay) {
            for (const char* side : {"Left", "Right"}) {
                CControl* mul = boxAt(s, side);
                CControl* div = boxAt(s, (std::string(side) + " div").c_str());
                ASSERT_NE(mul, nullptr);
                ASSERT_NE(div, nullptr);
                // Columns are 64 wide. In beat mode each side takes two of them, multiplier then
                // divisor, which puts "Right" 128 pixels after "Left".
                EXPECT_EQ(div->x, mul->x + 64) << side;
            }
            EXPECT_EQ(boxAt(s, "Right")->x, boxAt(s, "Left")->x + 128);
        }
        // Taken out of the list before it is deleted, or the list would keep a pointer to a dead
        // strip. The next effect then gets the same place.
        list->children->remove(s);
        delete s;
    }
}

TEST_F(EffectPanelTest, PowerAndTypedValuesReachTheEffect) {
    CReverb reverb;
    kind(&reverb, effectReverb);
    CEffectPanel* s = strip(&reverb, true, 10);
    CChorus chorus;
    kind(&chorus, effectChorus);
    CEffectPanel* c = strip(&chorus, true, 90);
    CBitCrusher crusher;
    kind(&crusher, effectBitCrusher);
    strip(&crusher, false, 170);  // collapsed: power and name only
    w->repaint();
    pumpPending();
    setTestClock(clock += 1000);
    // The middle of the power toggle, which is 18 x 18 at 4, 1 within the strip.
    clickAt(w, s->x + 4 + 9, s->y + 1 + 9);
    EXPECT_EQ(reverb.enabled, 1);
    // Typed text takes the whole way: the box reads it in the unit it shows, and its handler
    // converts it for the effect, so 35 percent is stored as 0.35.
    typeInto(s, boxAt(s, "Wet"), "35");
    EXPECT_FLOAT_EQ(reverb.wet, 0.35f);
    typeInto(s, boxAt(s, "Size"), "2500");
    EXPECT_EQ(reverb.getSize(), 2500);
    typeInto(c, boxAt(c, "Feedback"), "-25");
    EXPECT_FLOAT_EQ(chorus.getFeedback(), -0.25f);
    // The text is typed with its decimal point; the box turns it into 15 tenths and the handler
    // into 1.5 Hz.
    typeInto(c, boxAt(c, "Rate"), "1.5");
    EXPECT_FLOAT_EQ(chorus.getFrequency(), 1.5f);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "effect_strips_reverb_chorus_crusher");
    CBitmap* shot = captureWindow(w);
    // The lit power glyph of the reverb (its stroke), grey on the crusher.
    bool green = false, grey = false;
    // The area lies inside the toggle. Edges of the glyph may be blended with the background, so a
    // single pixel of the exact colour is enough.
    for (int y = 2; y < 18; ++y)
        for (int x = 5; x < 21; ++x) {
            if (pixelAt(*shot, x, s->y + y) == rgbColor(64, 220, 64)) green = true;
            if (pixelAt(*shot, x, 170 + y) == rgbColor(128, 128, 128)) grey = true;
        }
    delete shot;
    EXPECT_TRUE(green);
    EXPECT_TRUE(grey);
}

// Collapsed, a strip is its header alone: the power toggle, 18 x 18 at x 4,
// and the effect's name in a 64-px label at x 20; nothing of the name is
// painted past the label.
TEST_F(EffectPanelTest, ACollapsedStripIsThePowerToggleAndTheName) {
    CReverb reverb;
    CBitCrusher crusher;
    CCompressor comp;
    CGuitarAmp amp;
    // Its empty name makes this strip the blank sample for the pixel comparison further down.
    CCompressor unnamed;
    unnamed.setName("");
    CDsp* effects[] = {kind(&reverb, effectReverb), kind(&crusher, effectBitCrusher), kind(&comp, effectCompressor),
                       kind(&amp, effectGuitarAmp), kind(&unnamed, effectCompressor)};
    int y = 0;
    for (CDsp* e : effects) {
        CEffectPanel* s = strip(e, false, y);
        const std::string what = e->getName().text();
        EXPECT_EQ(s->height, 20) << what;
        std::vector<std::string> names;
        for (CControl* c : listItems<CControl>(*s->children)) {
            names.push_back(c->name.text());
            if (c->name == "Power") {
                EXPECT_EQ(std::string(static_cast<CButton*>(c)->caption.text()), "Power");
                EXPECT_EQ(c->x, 4);
                EXPECT_EQ(c->width, 18);
                EXPECT_EQ(c->height, 18);
            } else if (c->name == "Name") {
                EXPECT_EQ(std::string(static_cast<CLabel*>(c)->caption.text()), what);
                EXPECT_EQ(c->x, 20) << what;
                EXPECT_EQ(c->width, 64) << what;
            }
        }
        // The exact list, in this order, so a value box left in a collapsed strip would fail here.
        EXPECT_EQ(names, (std::vector<std::string>{"Power", "Name"})) << what;
        // 20 pixels of strip and a gap of 4.
        y += 24;
    }
    w->repaint();
    pumpPending();
    saveScreenshot(w, "effect_strips_collapsed");
    // Right of the label the named strips look as the unnamed one does.
    CBitmap* shot = captureWindow(w);
    // The unnamed strip is the fifth, so it starts at 4 * 24 = 96.
    const int blankY = 4 * 24;
    for (int k = 0; k < 4; ++k) {
        int differ = 0;
        // Compared from x 84, where the label ends (20 + 64). A name drawn past its label would
        // differ from the empty strip in at least one pixel.
        for (int row = 0; row < 20; ++row)
            for (int x = 84; x < 300; ++x) differ += pixelAt(*shot, x, k * 24 + row) != pixelAt(*shot, x, blankY + row);
        EXPECT_EQ(differ, 0) << effects[k]->getName().text();
    }
    delete shot;
}

// "Beat" replaces the two millisecond boxes by multiplier and divisor pairs.
TEST_F(EffectPanelTest, TheDelaysTimeModeRebuildsWithBeatFractions) {
    CDelay delay;
    kind(&delay, effectDelay);
    delay.setSync(0);
    CEffectPanel* s = strip(&delay, true, 20);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "effect_strip_delay_ms");
    EXPECT_NE(boxAt(s, "Left"), nullptr);
    // "Beat" is one row below the millisecond mode that setSync(0) selected.
    choose(s, boxAt(s, "Time"), 1);
    EXPECT_EQ(delay.getSync(), 1);
    // The handler stores the mode and asks the owner for a new page. The strip keeps its old boxes
    // until it is rebuilt.
    EXPECT_TRUE(ownerFlags.load() & changeEditorPage);
    rebuild(s);
    // The label row is the same as in milliseconds: the divisors have no labels, so they are
    // looked up by name among the boxes.
    EXPECT_EQ(labels(s), (std::vector<std::string>{"Dry", "Wet", "Feedback", "Time", "Left", "Right", "Cross"}));
    ASSERT_NE(boxAt(s, "Left div"), nullptr);
    ASSERT_NE(boxAt(s, "Right div"), nullptr);
    // With two boxes a side, the values go to separate fields: the right divisor here, the left
    // multiplier next.
    typeInto(s, boxAt(s, "Right div"), "4");
    EXPECT_EQ(delay.getDivRight(), 4);
    typeInto(s, boxAt(s, "Left"), "3");
    EXPECT_EQ(delay.getMulLeft(), 3);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "effect_strip_delay_beat");
}

// "Dirty" shows the dirty model's six parameters at their current values.
TEST_F(EffectPanelTest, TheGuitarAmpsChannelChoosesItsModelsBoxes) {
    CGuitarAmp amp;
    kind(&amp, effectGuitarAmp);
    // Set while another channel is selected. The value has to be there when the dirty model's
    // boxes are built: index 4 is its fifth parameter, "Presence", shown as 37.
    amp.setModelParam(2, 4, 0.37f);
    CEffectPanel* s = strip(&amp, true, 20);
    // From the first channel two rows down, which is channel 2.
    choose(s, boxAt(s, "Channel"), 2);
    EXPECT_EQ(amp.getChannel(), 2);
    // The choice of a channel raises the repaint bit, where the delay's time mode raised the
    // editor page bit.
    EXPECT_TRUE(ownerFlags.load() & changeRepaint);
    rebuild(s);
    EXPECT_EQ(labels(s), (std::vector<std::string>{"Channel", "Drive", "Bass", "Mid", "Treble", "Presence", "Volume"}));
    EXPECT_EQ(static_cast<CValueBox*>(boxAt(s, "Presence"))->value, 37);
    typeInto(s, boxAt(s, "Drive"), "80");
    // "Drive" is the dirty model's first parameter, index 0.
    EXPECT_NEAR(amp.getModelParam(2, 0), 0.8f, 1e-6);
    // The strips from here on are added for the screenshot; nothing about them is checked.
    CCompressor comp;
    kind(&comp, effectCompressor);
    strip(&comp, true, 100);
    CPhaser phaser;
    kind(&phaser, effectPhaser);
    strip(&phaser, true, 180);
    CFilter filter;
    kind(&filter, effectFilter);
    strip(&filter, true, 260);
    w->repaint();
    pumpPending();
    saveScreenshot(w, "effect_strips_amp_comp_phaser_filter");
}
