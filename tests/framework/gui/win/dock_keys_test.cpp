// Keys of a window that holds a docking frame: the frame's active docked
// window gets them (it hands them to its frame first, which does not send
// them back), unless a field of the holding window is being typed into; a
// field of the docked window being typed into takes them before the docked
// window's own keys.
#include <gtest/gtest.h>

#include "framework/gui/dock_window.h"
#include "framework/gui/edit.h"
#include "framework/gui/value_box.h"
#include "gui_test_support.h"

namespace {

// A docked window that offers its keys to its frame first, as component
// windows do.
class KeyedDocked : public CWindow {
public:
    using CWindow::CWindow;
    bool keyDown(int key, int modifiers) override {
        if (CDockWindow* frame = getDockWindow(this))
            if (frame->keyDown(key, modifiers)) return true;
        ++keys;
        return true;
    }
    int keys = 0;
};

class DockKeysTest : public GuiTest {};

}  // namespace

TEST_F(DockKeysTest, TheActiveDockedWindowTakesTheKeysOnceAndAFieldKeepsItsTyping) {
    CWindow* main = keep(new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 640, 480));
    main->show(true);
    CDockWindow* frame = keep(new CDockWindow(main, 0, 40, 640, 440));
    frame->show(false);
    main->dockFrame = frame;
    KeyedDocked* docked = keep(new KeyedDocked(&app, frame, windowChild | windowCaption, "docked", 10, 10, 300, 200));
    docked->show(false);
    frame->dockedWindows->add(docked);
    frame->activeWindow = docked;
    SetFocus(main->hwnd);
    ASSERT_TRUE(main->hasFocus());

    sendKeyDown(main, VK_DELETE);
    EXPECT_EQ(docked->keys, 1);

    // A field of the main window being typed into keeps the digits.
    CValueBox* box = new CValueBox(main);
    box->setBounds(4, 4, 60, 18);
    main->addChild(box);
    main->setFocusedChild(box);
    sendKeyDown(main, '7');
    EXPECT_EQ(docked->keys, 1);
    main->setFocusedChild(nullptr);
    sendKeyDown(main, '7');
    EXPECT_EQ(docked->keys, 2);
    main->dockFrame = nullptr;
}

// The docked window never holds the system focus (its frame's owner does),
// yet while it is the frame's active window its focused field edits what is
// typed, and the window's own key handler sees none of it.
TEST_F(DockKeysTest, AFieldOfTheActiveDockedWindowTakesTheKeysBeforeTheWindow) {
    CWindow* main = keep(new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 640, 480));
    main->show(true);
    CDockWindow* frame = keep(new CDockWindow(main, 0, 40, 640, 440));
    frame->show(false);
    main->dockFrame = frame;
    CEventLog log;
    log.handleKeys = true;
    CWindow* docked = keep(new CWindow(&app, frame, windowChild | windowCaption, "docked", 10, 10, 300, 200));
    docked->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);
    CEdit* field = new CEdit(docked);
    field->setBounds(4, 4, 120, 18);
    docked->addChild(field);
    docked->show(false);
    frame->dockedWindows->add(docked);
    frame->activeWindow = docked;
    docked->setFocusedChild(field);
    SetFocus(main->hwnd);
    ASSERT_TRUE(main->hasFocus());
    ASSERT_FALSE(docked->hasFocus());

    typeText(main, "drums");
    sendKeyDown(main, VK_BACK);
    sendKeyDown(main, VK_HOME);
    typeText(main, "x");
    sendKeyDown(main, VK_END);
    typeText(main, "o");
    EXPECT_STREQ(field->text.text(), "xdrumo");
    EXPECT_EQ(log.joined(), "");
    // Return ends the typing; the next key is the window's.
    sendKeyDown(main, VK_RETURN);
    EXPECT_EQ(docked->focused, nullptr);
    typeText(main, "o");
    EXPECT_STREQ(field->text.text(), "xdrumo");
    EXPECT_EQ(log.lines.size(), 1u);
    main->dockFrame = nullptr;
}
