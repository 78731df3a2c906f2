/*
 * Checks message boxes and the text input dialog on live windows: which buttons appear and where,
 * how size follows the text, what each way of closing returns, and how a box is painted. Layout
 * tests build a dialog directly and read its child controls, while result tests enter the modal
 * loop and act on the dialog from inside it. In a one-line box child 0 is the label and the
 * buttons follow it.
 */
#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/edit.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/message_box.h"
#include "owner_window_test.h"
#include "region_check.h"

namespace {

class MessageBoxTest : public OwnerWindowTest {
protected:
    // Runs messageBox with an action taken from inside its loop; a watchdog
    // closes a box that the action did not close.
    int runBox(const char* text, int buttons, std::function<void(CDialog*)> inside) {
        bool stuck = false;
        // Waits until a window is shown above the owner, then runs the action on it. It must exist
        // before messageBox is called, as that call does not return while the box is open.
        CWhenReady act(
            &app, [&] { return shownAbove(&app, owner) != nullptr; },
            [&] { inside(static_cast<CDialog*>(lastShownWindow(&app))); },
            [&] { lastShownWindow(&app)->CWindow::close(); });
        // Without this, a box that ignored the action would hang the whole run. It also sets
        // stuck, so a forced close fails the test even when the returned code happens to match.
        CTimedAction guard(&app, 3000, [&] {
            stuck = true;
            lastShownWindow(&app)->CWindow::close();
        });
        int result = messageBox(owner, "Question", text, buttons);
        EXPECT_TRUE(act.done);
        EXPECT_FALSE(stuck);
        return result;
    }
    static CButton* buttonAt(CDialog* d, int index) {
        return static_cast<CButton*>(d->client->children->getAt(index));
    }
    // Aims at the control's middle in window coordinates: a 48 by 24 button gets its origin plus
    // (24, 12). Going through controlOrigin lets this serve caption bar children as well as client
    // ones.
    static void clickButton(CDialog* d, CControl* b) {
        CPoint o = d->controlOrigin(b);
        clickAt(d, o.x + b->width / 2, o.y + b->height / 2);
    }
};

}  // namespace

// Each expected string lists caption:tag@x. The bits are 1 OK, 2 Cancel, 4 Yes and 8 No, yet
// Cancel stands last, and absent buttons leave no gap: 12 puts Yes at 8 and No at 8 + 56 = 64.
TEST_F(MessageBoxTest, ButtonsReadOkYesNoCancelWhateverBitsAreSet) {
    struct Case {
        int bits;
        const char* captions;
    } cases[] = {
        {15, "OK:1@8 Yes:4@64 No:8@120 Cancel:2@176"},
        {1, "OK:1@8"},
        {3, "OK:1@8 Cancel:2@64"},
        {12, "Yes:4@8 No:8@64"},
        {14, "Yes:4@8 No:8@64 Cancel:2@120"},
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CMessageBox box(owner, "Title", "Short", c.bits);
        box.show(true);
        ASSERT_GE(box.client->children->count, 1);
        CButton* label = buttonAt(&box, 0);
        EXPECT_EQ(label->caption, CStr("Short"));
        EXPECT_EQ(label->x, 8);
        EXPECT_EQ(label->y, 16);
        std::string got;
        // Starts past the label. With bits 0 there is nothing to visit, and got stays empty as
        // expected.
        for (int i = 1; i < box.client->children->count; ++i) {
            CButton* b = buttonAt(&box, i);
            EXPECT_EQ(b->y, 48);
            EXPECT_EQ(b->width, 48);
            EXPECT_EQ(b->height, 24);
            got += (got.empty() ? "" : " ") + std::string(b->caption.text()) + ":" + std::to_string(b->tag) + "@" +
                   std::to_string(b->x);
        }
        EXPECT_EQ(got, c.captions);
    }
}

TEST_F(MessageBoxTest, WidthFollowsTheTextFrom190Up) {
    CMessageBox narrow(owner, "Title", "Saved.", 1);
    EXPECT_EQ(narrow.getSize().x, 190);
    EXPECT_EQ(narrow.getSize().y, 108);
    // Three buttons fit the narrowest box; with four it widens to keep
    // Cancel inside, 8 pixels from the edge.
    CMessageBox three(owner, "Title", "Short", 14);
    EXPECT_EQ(three.getSize().x, 190);
    CMessageBox four(owner, "Title", "Short", 15);
    // Cancel ends at client x 176 + 48 = 224, which is 227 in the window; 8 pixels of margin and 3
    // of frame make 238.
    EXPECT_EQ(four.getSize().x, 8 + 4 * 56 + 6);
    const char* longText = "The project could not be written to the selected folder: access was denied.";
    CMessageBox wide(owner, "Title", longText, 3);
    int textWidth = wide.canvas->textWidth(longText);
    // 190 - 30 = 160 is the widest text the narrowest box holds; a shorter one would not show the
    // width following the text.
    ASSERT_GT(textWidth, 160);
    EXPECT_EQ(wide.getSize().x, textWidth + 30);
    EXPECT_EQ(wide.getSize().y, 108);
    wide.show(true);
    // The label reaches to the client's right edge.
    CButton* label = buttonAt(&wide, 0);
    EXPECT_EQ(label->x + label->width, wide.client->width);
    // Centred when first shown.
    EXPECT_EQ(wide.getPosition(false).x, (screenWidth() - textWidth - 30) / 2);
}

// A text the screen has room for stays on one line, however wide: the box
// grows with it.
TEST_F(MessageBoxTest, ATextThatFitsTheScreenStaysOnOneLine) {
    const CRect work = getWorkArea();
    const int workWidth = work.right - work.left;
    CMessageBox probe(owner, "Title", "", 1);
    std::string text = "The file could not be read";
    // Adds words until the text fills three quarters of the work area: at 1920 pixels it stops at
    // the first width of 1440 or more.
    for (int i = 0; probe.canvas->textWidth(text.c_str()) < workWidth * 3 / 4; ++i)
        text += " word" + std::to_string(i);
    const int textWidth = probe.canvas->textWidth(text.c_str());
    ASSERT_LE(textWidth + 30, workWidth);
    CMessageBox box(owner, "Title", text.c_str(), 3);
    int labels = 0;
    for (int i = 0; i < box.client->children->count; ++i) {
        CButton* c = buttonAt(&box, i);
        // Buttons carry their result code as tag, which is not 0, so tag 0 picks out the labels.
        if (c->tag != 0) continue;
        ++labels;
        EXPECT_EQ(c->caption, CStr(text.c_str()));
        EXPECT_EQ(c->y, 16);
        EXPECT_EQ(c->height, 16);
    }
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(box.getSize().x, textWidth + 30);
    EXPECT_EQ(box.getSize().y, 108);
    EXPECT_EQ(buttonAt(&box, box.client->children->count - 1)->y, 48);
    box.show(true);
    EXPECT_EQ(cutTexts(&box), std::vector<std::string>{});
}

TEST_F(MessageBoxTest, LongTextsWrapAndTheBoxStaysOnTheScreen) {
    const CRect work = getWorkArea();
    // An export file name far wider than the screen, in the error's words.
    std::string path = "C:\\Users\\someone\\Music\\";
    for (int i = 0; i < 12; ++i) path += "a very long folder name " + std::to_string(i) + "\\";
    path += "song.wav";
    const std::string text = "The file cannot be written:\n" + path;
    CMessageBox box(owner, "Export", text.c_str(), 1);
    EXPECT_EQ(box.message, CStr(text.c_str()));
    const CPoint size = box.getSize();
    ASSERT_GT(box.canvas->textWidth(path.c_str()), work.right - work.left);
    EXPECT_LE(size.x, work.right - work.left);
    // Every word is shown, a line each beginning where the last ended; the
    // first line break is the text's own.
    std::vector<CButton*> labels, buttons;
    for (int i = 0; i < box.client->children->count; ++i) {
        CButton* c = buttonAt(&box, i);
        (c->tag == 0 ? labels : buttons).push_back(c);
    }
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0]->caption, CStr("The file cannot be written:"));
    std::string joined;
    for (size_t i = 1; i < labels.size(); ++i) {
        CButton* l = labels[i];
        EXPECT_EQ(l->y, 16 + 16 * static_cast<int>(i));
        // Label text is drawn 4 pixels in, so it needs that much more room to avoid being cut.
        EXPECT_LE(box.canvas->textWidth(l->caption) + 4, l->width) << l->caption.text();
        const std::string piece = l->caption.text();
        // A break at a space swallows the space, so it is put back; a break after a backslash
        // loses nothing. Thus "a very" and "long" join with a space, but "Music\" and "a very"
        // without one.
        joined += (joined.empty() || joined.back() == '\\' ? "" : " ") + piece;
    }
    EXPECT_EQ(joined, path);
    // The OK button under the last line, the box as high as its lines.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->y, labels.back()->y + 32);
    // One line gives 108 and each further one adds 16, so four lines make 156.
    EXPECT_EQ(size.y, 108 + 16 * (static_cast<int>(labels.size()) - 1));
    box.show(true);
    const CPoint at = box.getPosition(false);
    EXPECT_GE(at.x, work.left);
    EXPECT_GE(at.y, work.top);
    EXPECT_LE(at.x + size.x, work.right);
    EXPECT_LE(at.y + size.y, work.bottom);
}

TEST_F(MessageBoxTest, ATextTallerThanTheScreenEndsWithDots) {
    const CRect work = getWorkArea();
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    CMessageBox box(owner, "Report", text.c_str(), 3);
    EXPECT_LE(box.getSize().y, work.bottom - work.top);
    CButton* last = nullptr;
    for (int i = 0; i < box.client->children->count; ++i)
        if (buttonAt(&box, i)->tag == 0) last = buttonAt(&box, i);
    ASSERT_NE(last, nullptr);
    const std::string shown = last->caption.text();
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    // The buttons are inside the box.
    CButton* cancel = buttonAt(&box, box.client->children->count - 1);
    EXPECT_EQ(cancel->tag, 2);
    EXPECT_LE(box.client->y + cancel->y + cancel->height, box.getSize().y);
}

// The keys give fixed codes, not those of a button on show: bits 12 has just Yes and No, yet
// Return gives 1 and Escape 2. A caller must expect codes besides 4 and 8.
TEST_F(MessageBoxTest, ReturnGivesOneAndEscapeTwoWhateverButtonsAreShown) {
    struct Case {
        int bits;
        int vk;
        int expected;
    } cases[] = {
        {12, VK_RETURN, 1}, {12, VK_ESCAPE, 2}, {14, VK_RETURN, 1}, {1, VK_ESCAPE, 2},
        {0, VK_RETURN, 1},  {0, VK_ESCAPE, 2},  {3, VK_RETURN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " " + std::to_string(c.vk));
        int vk = c.vk;
        EXPECT_EQ(runBox("Go on?", c.bits, [&](CDialog* box) { sendKeyDown(box, vk); }), c.expected);
    }
}

TEST_F(MessageBoxTest, EachButtonReturnsItsCodeAndOtherClosesGiveTwo) {
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        // Indexed by child position, so entry 0 stands for the label and is not used; the rest
        // follow the order OK, Yes, No, Cancel.
        int expected[] = {0, 1, 4, 8, 2};
        EXPECT_EQ(runBox("Save changes?", 15, [&](CDialog* box) { clickButton(box, buttonAt(box, index)); }),
                  expected[index]);
    }
    EXPECT_EQ(runBox("Save changes?", 14, [&](CDialog* box) { SendMessageA(box->hwnd, WM_CLOSE, 0, 0); }), 2);
    EXPECT_EQ(runBox("Save changes?", 12, [&](CDialog* box) {
                  CControl* closeButton = static_cast<CControl*>(box->captionBar->children->getAt(0));
                  clickButton(box, closeButton);
              }),
              2);
}

TEST_F(MessageBoxTest, ScreenshotShowsFrameCaptionTextAndButtonsInPlace) {
    const char* text = "The file \"song.qvp\" already exists. Replace it?";
    CBitmap* shot = nullptr;
    // The capture has to happen inside the loop, since the box is gone once runBox returns. The
    // bitmap outlives it and belongs to this test; Escape then ends the loop.
    runBox(text, 14, [&](CDialog* box) {
        EXPECT_FALSE(saveScreenshot(box, "message_box").empty());
        shot = captureWindow(box);
        sendKeyDown(box, VK_ESCAPE);
    });
    ASSERT_NE(shot, nullptr);
    const int w = shot->width, h = shot->height;
    ASSERT_EQ(h, 108);

    // The box drawn from its parts: background, the active caption with
    // title and close button, the label's text 4 pixels into the label at
    // client (8, 16), the buttons at client y 48 every 56 pixels, the frame.
    // The client starts at (3, 26).
    CBitmap want(w, h, 32);
    CCanvas* c = want.canvas;
    const CRect whole = makeRect(0, 0, w, h);
    // Fill only; the frame is drawn after the parts with skinNoFill, as a second fill would wipe
    // them out.
    drawSkinItem(c, whole, &lookWinBkgnd, skinNoFrame);
    const CRect caption = makeRect(3, 3, w - 3, 23);
    drawSkinItem(c, caption, &lookCaption, 0);
    c->drawText(lookCaption.textColor, "Question", makeRect(caption.left + 4, 3, w - 3, 23), textLeft);
    // A 16 pixel square set 2 pixels in from the caption's top and right: with w 300 it spans x
    // 279 to 295 and y 5 to 21.
    const CRect closeButton = makeRect(w - 3 - 2 - 16, 5, w - 3 - 2, 21);
    drawSkinItem(c, closeButton, &lookWinClose, 0);
    drawCloseGlyph(c, lookWinClose.symbolColor, closeButton);
    const CRect label = makeRect(3 + 8, 26 + 16, w - 3, 26 + 16 + 16);
    c->drawText(lookWinBkgnd.textColor, text, makeRect(label.left + 4, label.top, label.right, label.bottom), textLeft);
    const char* captions[] = {"Yes", "No", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        CRect b = makeRect(3 + 8 + 56 * i, 26 + 48, 3 + 8 + 56 * i + 48, 26 + 48 + 24);
        drawSkinItem(c, b, &lookButton, 0);
        c->drawText(lookButton.textColor, captions[i], b, 0);
    }
    drawSkinItem(c, whole, &lookWinBkgnd, skinNoFill);
    // The window's cut corners are left unpainted: they show whatever the
    // shared offscreen bitmap held there.
    for (CPoint p : {makePoint(0, 0), makePoint(w - 1, 0), makePoint(0, h - 1), makePoint(w - 1, h - 1)})
        c->setPixel(p.x, p.y, pixelAt(*shot, p.x, p.y));
    saveScreenshot(want, "message_box_expected");

    const struct {
        const char* part;
        CRect r;
    } regions[] = {
        {"caption", caption},
        {"close button", closeButton},
        {"label", label},
        {"buttons", makeRect(11, 74, 11 + 2 * 56 + 48, 98)},
        {"whole box", whole},
    };
    // The small regions name the part that is off; the whole box also catches pixels between them.
    // EXPECT lets the loop finish, so each region is reported and shot is deleted.
    for (const auto& region : regions) EXPECT_EQ(regionDifference(*shot, want, region.r), "") << region.part;
    delete shot;
}

TEST_F(MessageBoxTest, InputDialogStartsWithItsTextSelectedAndFocused) {
    CInputDialog d(owner, "Rename", "Track 1");
    EXPECT_EQ(d.getSize().x, 200);
    EXPECT_EQ(d.getSize().y, 120);
    EXPECT_EQ(d.focused, d.edit);
    // "Track 1" has 7 characters: the caret is at 6, the index of the last one, and the selection
    // is their full count with a minus sign.
    EXPECT_EQ(d.edit->caret, 6);
    EXPECT_EQ(d.edit->selection, -7);
    d.show(true);
    EXPECT_EQ(d.edit->x, 8);
    EXPECT_EQ(d.edit->y, 16);
    EXPECT_EQ(d.edit->height, 20);
    EXPECT_EQ(d.edit->x + d.edit->width, d.client->width - 8);
    CButton* ok = static_cast<CButton*>(d.client->children->getAt(1));
    CButton* cancel = static_cast<CButton*>(d.client->children->getAt(2));
    EXPECT_EQ(ok->caption, CStr("OK"));
    EXPECT_EQ(ok->x, 48);
    EXPECT_EQ(ok->y, 64);
    EXPECT_EQ(cancel->caption, CStr("Cancel"));
    EXPECT_EQ(cancel->x, 104);
    EXPECT_EQ(d.getText(), CStr("Track 1"));
}

// Letters go in as virtual key codes, which equal the capitals, so without Shift BASS types "bass"
// and replaces the selected text. Escape makes runModal return false but getText still holds what
// was typed, so the result has to be checked before the text is used.
TEST_F(MessageBoxTest, InputDialogTypedTextAndResult) {
    struct Case {
        const char* keys;  // typed over the selected text; '\r' Return, '\x1b' Escape, 'O' the OK button
        bool accepted;
        const char* text;
    } cases[] = {
        {"BASS\r", true, "bass"},
        {"BASS\x1b", false, "bass"},
        {"O", true, "Track 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        CInputDialog d(owner, "Rename", "Track 1");
        CWhenReady act(&app, [&] { return isShown(&d); }, [&] {
            for (const char* k = c.keys; *k; ++k) {
                // Tested first, so the letter O cannot be typed in a case.
                if (*k == 'O') clickButton(&d, static_cast<CControl*>(d.client->children->getAt(1)));
                else if (*k == '\r') sendKeyDown(&d, VK_RETURN);
                else if (*k == '\x1b') sendKeyDown(&d, VK_ESCAPE);
                else sendKeyDown(&d, *k);
            }
        });
        CModalWatchdog guard(&d);
        EXPECT_EQ(d.runModal(), c.accepted);
        EXPECT_TRUE(act.done);
        EXPECT_FALSE(guard.fired);
        EXPECT_EQ(d.getText(), CStr(c.text));
    }
}
