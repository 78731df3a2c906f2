/*
 * Checks the time signature selector first through its lists and selection alone, then as real
 * drop-downs on a shown window. The second test first reads pixels from a captured image, then
 * opens each list by a click and answers it with posted keys. Its rounds build on each other: the
 * Escape round must leave both fields at 4 for the round that picks the next entry. Both fields
 * report to one log, so its line count covers the two together.
 */
#include <gtest/gtest.h>

#include "../../../framework/gui/win/gui_test_support.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "sequencer/model/time_sig_selector.h"

namespace {

TEST(TimeSigSelector, FieldsShowTheSignatureAndNothingForOthers) {
    CApp app;
    CWindow* w = new CWindow(&app, nullptr, 0, "sig", 100, 100, 200, 60);
    CTimeSigSelector* s = new CTimeSigSelector(w, 80, 20, 6, 8);
    EXPECT_EQ(s->numeratorField->count(), 16);
    EXPECT_EQ(s->denominatorField->count(), 6);
    // Numerator entries start at 1, so index 15 reads 16 and a 6 selects index 5. Denominators
    // double from 1: index 3 is 8, index 5 is 32.
    EXPECT_STREQ(s->numeratorField->getItem(15).text(), "16");
    EXPECT_STREQ(s->denominatorField->getItem(5).text(), "32");
    // The width of 80 is split in half, so the second field starts at 40.
    EXPECT_EQ(s->numeratorField->width, 40);
    EXPECT_EQ(s->denominatorField->x, 40);
    EXPECT_EQ(s->numeratorField->visibleRows, 16);
    EXPECT_EQ(s->denominatorField->hint, "Time Signature");
    EXPECT_EQ(s->numeratorField->selected, 5);
    EXPECT_EQ(s->denominatorField->selected, 3);
    EXPECT_EQ(s->numerator(), 6);
    EXPECT_EQ(s->denominator(), 8);
    // 17 is past the last numerator and 12 is no power of two, so neither is listed: selection
    // becomes -1 and the value reads 0.
    s->show(17, 12);
    EXPECT_EQ(s->numeratorField->selected, -1);
    EXPECT_EQ(s->denominatorField->selected, -1);
    EXPECT_EQ(s->numerator(), 0);
    EXPECT_EQ(s->denominator(), 0);
    delete w;
}

class TimeSigSelectorGui : public GuiTest {};

// Two drop-down fields of 20 pixels (the song toolbar's 40 x 18): each shows
// its number whole and a drop-down arrow; a press anywhere on a field opens
// its list, and the entry chosen there is the field's.
TEST_F(TimeSigSelectorGui, TheFieldsAreDropDownsWhoseListOpensFromAnyPress) {
    CWindow* w = keep(new CWindow(&app, nullptr, 0, CStr("sig"), 100, 100, 200, 60));
    CTimeSigSelector* s = new CTimeSigSelector(addPanel(w, "bar", 0, 0, 200, 60), 40, 18, 4, 4);
    s->setBounds(20, 20, 40, 18);
    s->numeratorField->onChange = new CDelegate(&log, &CEventLog::change);
    s->denominatorField->onChange = new CDelegate(&log, &CEventLog::change);
    w->show(true);
    pumpPending();
    w->repaint();
    // UpdateWindow has the pending paint done at once, so the pixels exist before the capture.
    UpdateWindow(w->hwnd);
    pumpPending();
    saveScreenshot(w, "time_signature_drop_downs");
    // The widest entries fit left of the arrow.
    for (const char* widest : {"16", "32"}) EXPECT_LE(w->canvas->textWidth(CStr(widest)), 20 - kTimeSigArrowColumn);
    CBitmap* shot = captureWindow(w);
    ASSERT_NE(nullptr, shot);
    CComboBox* fields[2] = {s->numeratorField, s->denominatorField};
    for (CComboBox* f : fields) {
        EXPECT_EQ(comboDropDown, f->mode);
        // One arrow, pointing down, at the field's right: nothing of it in
        // the upper third.
        const CPoint o = w->controlOrigin(f);
        const CRect r = makeRect(o.x, o.y, o.x + f->width, o.y + f->height);
        // With a height of 18, rows 1 to 5 count as upper and rows 6 to 16 as lower.
        int upper = 0, lower = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.right - kTimeSigArrowColumn; x < r.right; ++x)
                if (pixelAt(*shot, x, y) == lookDropDown.symbolColor) (y < r.top + 6 ? upper : lower)++;
        EXPECT_EQ(0, upper) << f->selectedText().text();
        EXPECT_GE(lower, 3) << f->selectedText().text();
        // Exact matches of the text colour left of the arrow column prove the number was drawn.
        int number = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - kTimeSigArrowColumn; ++x)
                number += pixelAt(*shot, x, y) == lookDropDown.textColor;
        EXPECT_GE(number, 4) << f->selectedText().text();
    }
    delete shot;

    CLoopWatchdog guard(&app, 4000);
    // Where a spin box would step, the list opens; Escape leaves it as it was.
    uint32_t clock = 10000;
    for (CComboBox* f : fields) {
        const CPoint o = w->controlOrigin(f);
        bool opened = false;
        // Set up before the click, because the key can only be posted once the popup exists and is
        // shown.
        CWhenReady esc(&app, [&] { return f->popup && isShown(f->popup); },
                       [&] {
                           opened = true;
                           postKey(f->popup, VK_ESCAPE);
                       });
        // Each click comes 1000 later on the test clock than the one before: 11000, 12000, then
        // 13000 and 14000.
        setTestClock(clock += 1000);
        clickAt(w, o.x + f->width - 3, o.y + 3);
        pumpPending();
        EXPECT_TRUE(opened) << f->selectedText().text();
    }
    EXPECT_EQ(4, s->numerator());
    EXPECT_EQ(4, s->denominator());
    EXPECT_TRUE(log.lines.empty());
    // The next entry down in the list, taken with Return.
    for (CComboBox* f : fields) {
        const CPoint o = w->controlOrigin(f);
        CWhenReady pick(&app, [&] { return f->popup && isShown(f->popup); },
                        [&] {
                            postKey(f->popup, VK_DOWN);
                            postKey(f->popup, VK_RETURN);
                        });
        setTestClock(clock += 1000);
        // This press lands at the lower left, over the number, the opposite corner from the first
        // round.
        clickAt(w, o.x + 4, o.y + f->height - 4);
        pumpPending();
    }
    // One entry down takes the numerator from 4 to 5 but the denominator from 4 to 8.
    EXPECT_EQ(5, s->numerator());
    EXPECT_EQ(8, s->denominator());
    // One line per field, as the cancelled round logged nothing.
    EXPECT_EQ(2u, log.lines.size());
    EXPECT_FALSE(guard.fired);
}

}  // namespace
