/*
 * Drives a CColorDialog with mouse and key messages and checks that its three channels and three
 * number fields stay in step. The fixture creates and shows a new dialog over an owner window for
 * each test, finds its unnamed-by-member controls through child() and turns control coordinates
 * into dialog coordinates for clicks. Most checks compare the text from rgb(), which joins both
 * sets of values. One test runs the dialog modally, with callbacks that act once it is shown, and
 * the last one reads pixels from a captured picture.
 */
#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/color_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/value_box.h"
#include "owner_window_test.h"

namespace {

// The base class supplies the owner window, so its SetUp() runs before the dialog is made and its
// TearDown() after the dialog is deleted.
class ColorDialogTest : public OwnerWindowTest {
protected:
    void SetUp() override {
        OwnerWindowTest::SetUp();
        dialog = new CColorDialog(owner, "Colour");
        dialog->show(true);
    }
    void TearDown() override {
        delete dialog;
        OwnerWindowTest::TearDown();
    }
    CControl* child(const char* name) {
        // next() advances through the list by way of node, which has to start as null. A control
        // of another kind, or a disabled one, is passed over even if its name matches; null comes
        // back when nothing fits.
        CListNode* node = nullptr;
        while (CControl* c = static_cast<CControl*>(dialog->client->children->next(node)))
            if (c->name == CStr(name) && c->kind == kindControl && c->enabled) return c;
        return nullptr;
    }
    // A press at (x, y) of a control of the dialog, in its own coordinates.
    void clickIn(CControl* c, int x, int y) {
        CPoint o = dialog->controlOrigin(c);
        clickAt(dialog, o.x + x, o.y + y);
    }
    // Channels stand before the slash and field values after it, so one comparison also catches a
    // field that was not updated.
    std::string rgb() const {
        return std::to_string(dialog->red) + "," + std::to_string(dialog->green) + "," + std::to_string(dialog->blue) +
               " / " + std::to_string(dialog->redBox->value) + "," + std::to_string(dialog->greenBox->value) + "," +
               std::to_string(dialog->blueBox->value);
    }
    CColorDialog* dialog = nullptr;
};

}  // namespace

TEST_F(ColorDialogTest, LayoutAndStartingGrey) {
    EXPECT_EQ(dialog->getSize().x, 296);
    EXPECT_EQ(dialog->getSize().y, 274);
    EXPECT_TRUE(dialog->controlsFirst);
    EXPECT_EQ(rgb(), "128,128,128 / 128,128,128");
    struct Place {
        CControl* c;
        int x, y, w, h;
    } places[] = {
        {dialog->redBox, 64, 16, 48, 18},   {dialog->greenBox, 64, 44, 48, 18}, {dialog->blueBox, 64, 72, 48, 18},
        {child("All"), 64, 100, 48, 18},    {child("preview"), 144, 16, 128, 76},
        {child("palette"), 16, 128, 256, 64}, {child("OK"), 48, 208, 48, 24},  {child("Cancel"), 104, 208, 48, 24},
    };
    for (const Place& p : places) {
        // child() returns null for a missing control, so this has to stop the test before the name
        // is read.
        ASSERT_NE(p.c, nullptr);
        SCOPED_TRACE(p.c->name.text());
        EXPECT_EQ(p.c->x, p.x);
        EXPECT_EQ(p.c->y, p.y);
        EXPECT_EQ(p.c->width, p.w);
        EXPECT_EQ(p.c->height, p.h);
    }
    for (CValueBox* box : {dialog->redBox, dialog->greenBox, dialog->blueBox}) {
        EXPECT_EQ(box->minValue, 0);
        EXPECT_EQ(box->maxValue, 255);
        EXPECT_EQ(box->sensitivity, 1);
        EXPECT_TRUE(box->tabStop);
    }
    EXPECT_EQ(dialog->redBox->tag, 0);
    EXPECT_EQ(dialog->blueBox->tag, 2);
    // The buttons are placed by the dialog's width when they are laid out
    // (the 200 of a new dialog, as in the input dialog), before the final
    // size: both lie whole in the client.
    CControl* cancel = child("Cancel");
    EXPECT_LE(cancel->x + cancel->width, dialog->client->width);
    // Cells 9 and 13 share a colour, which is why the clicks at (63, 32) and (160, 63) in the
    // palette test expect the same result.
    EXPECT_EQ(dialog->palette[13], dialog->palette[9]);
}

TEST_F(ColorDialogTest, PaletteClicksPickTheCellWithItsMargin) {
    CControl* palette = child("palette");
    ASSERT_NE(palette, nullptr);
    // A click belongs to cell x / 32 + 8 * (y / 32), margin included: (100, 10) is cell 3 and
    // (224, 33) is cell 15. The points (31, 31) and (32, 0) lie on either side of a cell border,
    // and (255, 63) is the palette's last pixel.
    struct Case {
        int x, y;
        const char* expected;
    } cases[] = {
        {31, 31, "0,0,0"},        {0, 0, "0,0,0"},         {40, 40, "0,255,255"},  {32, 0, "128,0,0"},
        {255, 63, "255,255,255"}, {100, 10, "255,128,0"},  {224, 33, "255,255,255"}, {200, 40, "128,255,255"},
        {160, 63, "0,255,255"},   {63, 32, "0,255,255"},    {130, 40, "0,128,255"},  {0, 32, "0,255,128"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // A colour that no case expects, so a click without effect cannot pass on the result of
        // the case before.
        dialog->setColor(1, 2, 3);
        clickIn(palette, c.x, c.y);
        std::string e = c.expected;
        EXPECT_EQ(rgb(), e + " / " + e);
    }
}

TEST_F(ColorDialogTest, AllStepsFourAndClampsEachChannel) {
    CControl* all = child("All");
    ASSERT_NE(all, nullptr);
    dialog->setColor(254, 0, 100);
    // Near the right end of the control a click adds 4 to each channel: 254 stops at 255, 0
    // becomes 4 and 100 becomes 104. Near the left end it subtracts 4, and 2 stops at 0.
    clickIn(all, 40, 9);
    EXPECT_EQ(rgb(), "255,4,104 / 255,4,104");
    dialog->setColor(2, 0, 100);
    clickIn(all, 4, 9);
    EXPECT_EQ(rgb(), "0,0,96 / 0,0,96");
    // setColor itself neither clamps nor notifies.
    dialog->setColor(300, -5, 7);
    EXPECT_EQ(rgb(), "300,-5,7 / 300,-5,7");
}

TEST_F(ColorDialogTest, DraggingAFieldChangesItsChannel) {
    CValueBox* green = dialog->greenBox;
    CPoint o = dialog->controlOrigin(green);
    sendMouse(dialog, WM_LBUTTONDOWN, o.x + 10, o.y + 9, MK_LBUTTON);
    sendMouse(dialog, WM_MOUSEMOVE, o.x + 30, o.y + 9, MK_LBUTTON);  // 20 px at 2 px a step
    sendMouse(dialog, WM_LBUTTONUP, o.x + 30, o.y + 9);
    EXPECT_EQ(rgb(), "128,138,128 / 128,138,128");
}

TEST_F(ColorDialogTest, ReturnInAFocusedFieldStaysWithTheField) {
    // SetUp() has already shown the dialog. Closing it here lets isShown() become true again when
    // runModal() opens it, which is what the callback waits for.
    dialog->CWindow::close();
    CValueBox* blue = dialog->blueBox;
    bool escapedField = false;
    // Set up before runModal(), because that call does not return until the dialog closes; the
    // keys have to arrive while it is running.
    CWhenReady act(&app, [&] { return isShown(dialog); }, [&] {
        CPoint o = dialog->controlOrigin(blue);
        setTestClock(1000);
        clickAt(dialog, o.x + 10, o.y + 9);
        setTestClock(1100);
        clickAt(dialog, o.x + 10, o.y + 9);  // a double click edits the number
        restoreClock();
        for (int vk : {int('2'), int('0'), int('0'), VK_RETURN}) sendKeyDown(dialog, vk);
        // Read between the two Returns: the first must end the editing and drop the focus yet
        // leave the dialog open, so that the second can reach the dialog.
        escapedField = dialog->visible && dialog->focused == nullptr;
        sendKeyDown(dialog, VK_RETURN);  // nothing focused: the dialog's OK
    });
    CModalWatchdog guard(dialog);
    EXPECT_TRUE(dialog->runModal());
    EXPECT_TRUE(act.done);
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(escapedField);
    EXPECT_EQ(dialog->blue, 200);
    EXPECT_EQ(dialog->result, resultOk);

    // Escape in a focused field restores it and keeps the dialog; a second
    // Escape cancels.
    CWhenReady act2(&app, [&] { return isShown(dialog); }, [&] {
        // Hiding the dialog gave the activation away; the user takes it back.
        SetForegroundWindow(dialog->hwnd);
        SetFocus(dialog->hwnd);
        dialog->setFocusedChild(blue);
        for (int vk : {int('9'), VK_ESCAPE}) sendKeyDown(dialog, vk);
        escapedField = dialog->visible;
        sendKeyDown(dialog, VK_ESCAPE);
    });
    // The first guard is still alive during the second run, so its flag is cleared and checked
    // again together with the new one.
    guard.fired = false;
    CModalWatchdog guard2(dialog, 2000);
    EXPECT_FALSE(dialog->runModal());
    EXPECT_TRUE(act2.done);
    EXPECT_FALSE(guard.fired || guard2.fired);
    EXPECT_TRUE(escapedField);
    // The 9 typed before the first Escape has left no trace: blue is still the 200 accepted in the
    // first run.
    EXPECT_EQ(dialog->blue, 200);
}

TEST_F(ColorDialogTest, PaintsPreviewAndPaletteAndScreenshot) {
    dialog->setColor(200, 40, 90);
    dialog->repaint();
    CBitmap* shot = captureWindow(dialog);
    saveScreenshot(dialog, "color_dialog");
    // The capture covers the whole window, frame included, so client positions are shifted by this
    // offset. The preview's centre, for example, is 64 and 38 pixels into its 128 x 76 area.
    const int cx = 3, cy = 26;  // client origin in the window
    // Preview: the colour inside, the "value" fill as its outline.
    EXPECT_EQ(pixelAt(*shot, cx + 144 + 64, cy + 16 + 38), rgbColor(200, 40, 90));
    EXPECT_EQ(pixelAt(*shot, cx + 144 + 64, cy + 16), lookValue.fillColor);
    EXPECT_EQ(pixelAt(*shot, cx + 144 + 2, cy + 16 + 2), pixelAt(*shot, cx + 140, cy + 10));  // not filled
    // Palette cells: 20 x 20 squares on a 32-pixel grid from (6, 6).
    for (int i = 0; i < 16; ++i) {
        // Cell 9 is column 1 of row 1, so its square starts at x = 3 + 16 + 6 + 32 = 57 and y = 26
        // + 128 + 6 + 32 = 192. Its last pixel is 19 further on both ways.
        int x = cx + 16 + 6 + 32 * (i % 8), y = cy + 128 + 6 + 32 * (i / 8);
        SCOPED_TRACE(i);
        EXPECT_EQ(pixelAt(*shot, x, y), dialog->palette[i]);
        EXPECT_EQ(pixelAt(*shot, x + 19, y + 19), dialog->palette[i]);
        EXPECT_NE(pixelAt(*shot, x + 20, y + 20), dialog->palette[i] == colorBlack ? colorWhite : dialog->palette[i]);
    }
    delete shot;
}
