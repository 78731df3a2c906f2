/*
 * Checks how a dialog is built and centred, and how each way of closing it turns into a result
 * code and the return value of runModal. The tests post keys, clicks or WM_CLOSE before they call
 * runModal; the messages wait in the queue until the modal loop fetches them in order. A watchdog
 * accompanies each modal run, and the tests require that it has not fired. Some cases skip the
 * loop and call dialogKey or closeWithResult directly.
 */
#include <gtest/gtest.h>

#include "framework/gui/dialog.h"
#include "framework/gui/key_codes.h"
#include "owner_window_test.h"

namespace {

const int kDialogFlags = windowCaption | windowCentre;

// A dialog that refuses to close a given number of times, each time
// changing its result as a file chooser does when a name is missing.
class StubbornDialog : public CDialog {
public:
    StubbornDialog(CWindow* owner, int refusals) : CDialog(owner, "Stubborn", kDialogFlags), refusals(refusals) {}
    // Overwrites result on a refusal, so a test can tell whether the dialog keeps what canClose
    // left there. Once refusals reaches 0 it agrees and leaves result alone.
    bool canClose() override {
        ++asked;
        if (refusals == 0) return true;
        --refusals;
        result = 16;
        return false;
    }
    int refusals;
    int asked = 0;
};

class DialogTest : public OwnerWindowTest {
protected:
    // The window position of a control of the dialog's client.
    static CPoint centreOf(CDialog* d, CControl* c) {
        CPoint o = d->controlOrigin(c);
        return makePoint(o.x + c->width / 2, o.y + c->height / 2);
    }
};

}  // namespace

TEST_F(DialogTest, ConstructedCentredWithCaptionAndBothOptionsOff) {
    CDialog d(owner, "Title", kDialogFlags);
    EXPECT_EQ(d.name, CStr("Title"));
    EXPECT_EQ(d.app, &app);
    EXPECT_EQ(d.window, owner);
    EXPECT_FALSE(d.controlsFirst);
    EXPECT_FALSE(d.ignoreReturn);
    EXPECT_NE(d.captionBar, nullptr);
    // The size is never given, so 200 by 120 is what the constructor chooses; the centred position
    // below is worked out from it.
    EXPECT_EQ(d.getSize().x, 200);
    EXPECT_EQ(d.getSize().y, 120);
    d.show(true);
    EXPECT_EQ(d.getPosition(false).x, (screenWidth() - 200) / 2);
    EXPECT_EQ(d.getPosition(false).y, (screenHeight() - 120) / 2);
    // Showing the dialog uses up the centring flag.
    EXPECT_FALSE(d.isFlagSet(windowCentre));
}

TEST_F(DialogTest, EveryWayOfClosingGivesItsResultCode) {
    // Return, OK and Yes count as accepted; the codes 2 and 8 make runModal return false.
    struct Case {
        const char* how;
        int expected;
        bool accepted;
    } cases[] = {
        {"return", 1, true}, {"escape", 2, false}, {"wm_close", 2, false}, {"caption close", 2, false},
        {"ok", 1, true},     {"cancel", 2, false}, {"yes", 4, true},       {"no", 8, false},
        {"other key then escape", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CDialog d(owner, "Question", kDialogFlags);
        CControl* ok = addDialogButton(&d, textOk, resultOk, 8, 40);
        CControl* cancel = addDialogButton(&d, textCancel, resultCancel, 60, 40);
        CControl* yes = addDialogButton(&d, "Yes", resultYes, 8, 70);
        CControl* no = addDialogButton(&d, "No", resultNo, 60, 70);
        d.resize();  // lays out the caption buttons as showing will
        CModalWatchdog guard(&d);
        std::string how = c.how;
        auto click = [&](CControl* b) {
            CPoint p = centreOf(&d, b);
            postClick(&d, p.x, p.y);
        };
        if (how == "return") postKey(&d, VK_RETURN);
        if (how == "escape") postKey(&d, VK_ESCAPE);
        if (how == "wm_close") PostMessageA(d.hwnd, WM_CLOSE, 0, 0);
        if (how == "caption close") {
            // The caption bar's first child is its close button. It needs its final place before
            // the click is aimed, hence the resize above.
            CControl* closeButton = static_cast<CControl*>(d.captionBar->children->getAt(0));
            click(closeButton);
        }
        if (how == "ok") click(ok);
        if (how == "cancel") click(cancel);
        if (how == "yes") click(yes);
        if (how == "no") click(no);
        if (how == "other key then escape") {
            // A key with no meaning for the dialog must neither close it nor stop the loop from
            // reaching the Escape behind it.
            postKey(&d, 'A');
            postKey(&d, VK_ESCAPE);
        }
        d.result = 99;        // runModal starts from 2 whatever was left
        bool accepted = d.runModal();
        EXPECT_FALSE(guard.fired);
        EXPECT_EQ(d.result, c.expected);
        EXPECT_EQ(accepted, c.accepted);
        // Closing hides the dialog without destroying it, so its fields can still be read after
        // the loop.
        EXPECT_FALSE(d.visible);
    }
}

TEST_F(DialogTest, ControlsFirstLeavesReturnAndEscapeToTheFocusedControl) {
    CDialog d(owner, "Fields", kDialogFlags);
    d.controlsFirst = true;
    CControl* field = addControl(&d, "field", 8, 8, 100, 20);
    CEventLog log;
    field->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    CControl* ok = addDialogButton(&d, textOk, resultOk, 8, 40);
    d.focused = field;
    CModalWatchdog guard(&d);
    postKey(&d, VK_ESCAPE);
    postKey(&d, VK_RETURN);
    CPoint p = centreOf(&d, ok);
    postClick(&d, p.x, p.y);
    // Had the dialog taken the Escape posted first, this would be false. True means that both keys
    // went to the field and the click on OK ended the loop.
    EXPECT_TRUE(d.runModal());
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(log.joined(), "key field -11 m0; key field -9 m0");

    // Without a focused control the dialog takes them.
    int escape = keyEscape;
    d.focused = nullptr;
    // The modal run has hidden the dialog, so it is shown again to let the last check see it
    // close.
    d.show(true);
    // Returns true for a key the dialog has used; the key is passed by pointer.
    EXPECT_TRUE(d.dialogKey(&d, &escape, 0));
    EXPECT_EQ(d.result, resultCancel);
    EXPECT_FALSE(d.visible);
}

TEST_F(DialogTest, IgnoreReturnKeepsTheDialogOpen) {
    CDialog d(owner, "No return", kDialogFlags);
    d.ignoreReturn = true;
    CModalWatchdog guard(&d);
    postKey(&d, VK_RETURN);
    postKey(&d, VK_ESCAPE);
    // Return was posted first and would have given true, so false shows that Escape did the
    // closing.
    EXPECT_FALSE(d.runModal());
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(d.result, resultCancel);
    int other = 'x';
    // A key the dialog has no use for is reported as not handled.
    EXPECT_FALSE(d.dialogKey(&d, &other, 0));
}

TEST_F(DialogTest, RefusedCloseKeepsTheLoopRunning) {
    // Two refusals and three attempts: Return leaves 1 refusal, WM_CLOSE leaves 0, and Escape
    // succeeds. An asked count of 3 shows that all three routes go through canClose.
    StubbornDialog d(owner, 2);
    CModalWatchdog guard(&d);
    postKey(&d, VK_RETURN);                     // refused, result 16
    PostMessageA(d.hwnd, WM_CLOSE, 0, 0);       // refused again
    postKey(&d, VK_ESCAPE);                     // accepted: 2
    EXPECT_FALSE(d.runModal());
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(d.asked, 3);
    // The 16 left by the refusals does not survive; the attempt that succeeds sets its own code.
    EXPECT_EQ(d.result, resultCancel);

    StubbornDialog once(owner, 1);
    once.show(true);
    // After a refusal closeWithResult must not write its own code again, or the value set by
    // canClose would be lost.
    once.closeWithResult(resultOk);
    EXPECT_TRUE(once.visible);
    EXPECT_EQ(once.result, 16);  // as canClose left it
    once.closeWithResult(resultYes);
    EXPECT_FALSE(once.visible);
    EXPECT_EQ(once.result, resultYes);
}
