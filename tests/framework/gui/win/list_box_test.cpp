/*
 * Tests the list box, and a scroll panel, with real mouse, wheel and key messages sent to a shown
 * window. The fixture fills the box with ten rows and routes the delegates of box and window into
 * one log, so a single string shows which events came and in what order. Expected coordinates
 * follow from rows 16 pixels high, and mouse events are logged relative to the first row's corner.
 */
#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/list_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/scroll_panel.h"
#include "gui_test_support.h"

namespace {

// The list box sits at (10, 10), 200 x 180; its rows start at (11, 11).
const int kRowsLeft = 11, kRowsTop = 11;
// Differs from the normal fill of the list, so one pixel tells whether a row is drawn as selected.
const Color kSelectionFill = rgbColor(200, 40, 40);

// Its own selection look, through the subclass hook.
class CTestListBox : public CListBox {
public:
    explicit CTestListBox(CWindow* w) : CListBox(w) { selection.setFillColor(kSelectionFill); }
    CLookElement* selectedElement() override { return &selection; }
    CLookElement selection;
};

class ListBoxTest : public ::testing::Test {
public:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "list", 60, 60, 300, 250);
        box = new CTestListBox(w);
        box->name = "box";
        box->setBounds(10, 10, 200, 180);
        w->addChild(box);
        // Ten rows take 160 pixels and fit into the box, so at the start nothing is scrolled.
        for (int i = 0; i < 10; ++i) box->addItem(CStr("row ") + intToStr(i));
        box->onChange = new CDelegate(&log, &CEventLog::change);
        box->onMouseDown = new CMouseDelegate(&log, &CEventLog::mouseDown);
        w->onKeyDown = new CKeyDelegate(&log, &CEventLog::key);  // keys the box left alone
        w->show(true);
    }
    // The window goes while the application, a member of the fixture, still exists. The clock hook
    // is global and would leave the next test with a frozen time.
    void TearDown() override {
        delete w;
        restoreClock();
    }
    // A left click at x inside the rows, in the middle of a row; each one
    // a second after the last, so no two make a double click.
    void clickRow(int x, int row) { clickRowAt(x, row, now += 1000); }
    void clickRowAt(int x, int row, uint32_t ms) {
        setTestClock(ms);
        // Row 2 is clicked at y = 11 + 32 + 8 = 51 in the window, which the log shows as 40.
        clickAt(w, kRowsLeft + x, kRowsTop + row * 16 + 8);
    }
    uint32_t now = 10000;
    void checked(CListItem* item) { log.lines.push_back("check " + std::string(item->text.text())); }
    void doubled(CControl*) { log.lines.push_back("double"); }

    CApp app;
    CWindow* w = nullptr;
    CListBox* box = nullptr;
    CEventLog log;
};

}  // namespace

TEST_F(ListBoxTest, CheckBoxTogglesOnlyLeftOfSixteen) {
    box->checkBoxes = true;
    box->onCheck = new CListItemDelegate(this, &ListBoxTest::checked);
    // 15 is the last column of the check box strip, 16 the first that selects. The check is
    // reported before the press itself.
    clickRow(15, 2);
    EXPECT_TRUE(box->getItem(2)->ticked);
    EXPECT_EQ(box->selected, 0);
    EXPECT_EQ(log.joined(), "check row 2; down box 15,40 b1");
    log.clear();
    clickRow(16, 2);  // selects instead
    EXPECT_TRUE(box->getItem(2)->ticked);
    EXPECT_EQ(box->selected, 2);
    EXPECT_EQ(log.joined(), "change box; down box 16,40 b1");
    log.clear();
    // Space toggles the selected row's check, Space without check boxes does nothing.
    sendKeyDown(w, VK_SPACE);
    EXPECT_FALSE(box->getItem(2)->ticked);
    box->checkBoxes = false;
    sendKeyDown(w, VK_SPACE);
    EXPECT_FALSE(box->getItem(2)->ticked);
    // One line only: the first Space cleared the tick, the second found no check boxes.
    EXPECT_EQ(log.joined(), "check row 2");
}

TEST_F(ListBoxTest, DoubleClickFiresOnlyItsHandler) {
    clickRowAt(50, 3, 1000);
    EXPECT_EQ(log.joined(), "change box; down box 50,56 b1");
    log.clear();
    clickRowAt(50, 3, 1100);  // the second press of a double click: no handler, nothing
    EXPECT_EQ(box->selected, 3);
    EXPECT_EQ(log.joined(), "");
    box->onDoubleClick = new CDelegate(this, &ListBoxTest::doubled);
    // 1900 ms after the previous press, so this one counts as a first click again.
    clickRowAt(50, 5, 3000);
    clickRowAt(50, 5, 3100);
    // The second press brings neither "change" nor "down", only the double click.
    EXPECT_EQ(log.joined(), "change box; down box 50,88 b1; double");
}

TEST_F(ListBoxTest, PressBelowTheLastRowDoesNothing) {
    box->clear();
    for (int i = 0; i < 3; ++i) box->addItem("short");
    clickRow(50, 5);
    // Three rows end at y = 48, so this hits the very first pixel below them.
    sendMouse(w, WM_RBUTTONDOWN, kRowsLeft + 50, kRowsTop + 3 * 16, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, kRowsLeft + 50, kRowsTop + 3 * 16);
    EXPECT_EQ(log.joined(), "");
    // A press on the empty part does not take the focus either.
    EXPECT_EQ(w->focused, nullptr);
    clickRow(50, 2);
    EXPECT_EQ(w->focused, box);
    EXPECT_EQ(box->selected, 2);
}

TEST_F(ListBoxTest, UpAndDownStopAtTheEndsButCountAsHandled) {
    clickRow(50, 0);
    log.clear();
    sendKeyDown(w, VK_UP);
    sendKeyDown(w, VK_DOWN);
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(box->selected, 2);
    // Up at row 0 leaves no trace: no change, and no "key" line, which would mean that the window
    // had received it. The two Downs go to rows 1 and 2.
    EXPECT_EQ(log.joined(), "change box; change box");
    clickRow(50, 9);
    log.clear();
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(box->selected, 9);
    sendKeyDown(w, VK_RIGHT);  // not the box's key: reaches the window
    EXPECT_EQ(log.joined(), "key list -4 m0");
}

TEST_F(ListBoxTest, ClearKeepsTheSelectedIndexAndResetsTheBars) {
    for (int i = 10; i < 30; ++i) box->addItem("more");
    w->repaint();
    sendWheel(w, 60, 60, -120);
    // One wheel notch moves two rows of 16 pixels.
    EXPECT_EQ(box->vbar->position, 32);
    clickRow(50, 2);  // row 4 of the list, two rows scrolled away
    EXPECT_EQ(box->selected, 4);
    box->clear();
    EXPECT_EQ(box->rows->count, 0);
    EXPECT_EQ(box->vbar->position, 0);
    EXPECT_EQ(box->selected, 4);
    // Index 4 outlived its rows; with six new ones it refers to a row again, which shows as
    // selected without a click.
    for (int i = 0; i < 6; ++i) box->addItem("again");
    w->repaint();
    CBitmap* shot = captureWindow(w);
    // Row 4 carries the selection colour, row 3 the item colour.
    EXPECT_EQ(pixelAt(*shot, kRowsLeft + 150, kRowsTop + 4 * 16 + 8), kSelectionFill);
    EXPECT_EQ(pixelAt(*shot, kRowsLeft + 150, kRowsTop + 3 * 16 + 8), lookListBox.fillColor);
    delete shot;
}

TEST_F(ListBoxTest, RowsNotStoredComeFromTheDelegate) {
    struct Supplier {
        void text(CControl*, CStr* s, int row) {
            *s = CStr("virtual ") + intToStr(row);
            asked.push_back(row);
        }
        std::vector<int> asked;
    } supplier;
    box->ownRows = false;
    box->virtualCount = 4;
    box->onRowText = new CRowTextDelegate(&supplier, &Supplier::text);
    w->repaint();
    // One repaint asks for each row once, from the top, and for none past the virtual count.
    EXPECT_EQ(supplier.asked, (std::vector<int>{0, 1, 2, 3}));
    clickRow(50, 3);
    EXPECT_EQ(box->selected, 3);
    clickRow(50, 4);  // beyond the virtual count
    EXPECT_EQ(box->selected, 3);
    // Down moves within stored rows only; there are none.
    box->clear();
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(box->selected, 3);
}

TEST_F(ListBoxTest, HorizontalBarFollowsTheWidestText) {
    box->showHorizontal = true;
    box->getItem(1)->text = "a very long row text that is far wider than the list box itself";
    // The text was set on the item directly, so a layout and a paint pass run before any width is
    // read.
    w->resize();
    w->repaint();
    EXPECT_TRUE(box->hbar->visible);
    EXPECT_EQ(box->vbar->height, 180 - 1 - 17);
    EXPECT_GT(box->widestText, box->rowPanel->width);
    // The range is just the part that does not fit: a text of 300 pixels on a panel 180 wide could
    // scroll by 120.
    EXPECT_EQ(box->hbar->maximum, box->widestText - box->rowPanel->width);
    box->checkBoxes = true;
    box->getItem(0)->ticked = true;
    clickRow(50, 2);
    // Only for looking at; no check depends on the picture.
    saveScreenshot(w, "list_box");
}

TEST_F(ListBoxTest, ScrollPanelContentExtentAndScrolling) {
    CScrollPanel* panel = new CScrollPanel(w);
    panel->setBounds(220, 10, 70, 100);
    w->addChild(panel);
    w->resize();
    EXPECT_EQ(panel->contentWidth, 4);
    EXPECT_EQ(panel->contentHeight, 4);
    // Each bar takes 16 pixels: 70 - 16 = 54 and 100 - 16 = 84.
    EXPECT_EQ(panel->content->width, 54);
    EXPECT_EQ(panel->content->height, 84);
    CPanel* child = addPanel(panel->content, "child", 0, 150, 30, 50);
    child->background = colorRed;
    w->resize();
    // The child ends at 150 + 50 = 200, and the 4 pixels that even an empty panel reports come on
    // top.
    EXPECT_EQ(panel->contentHeight, 204);
    EXPECT_EQ(panel->vbar->maximum, 204 - 84);
    // Holding the bar's lower arrow scrolls the content.
    sendMouse(w, WM_LBUTTONDOWN, 220 + 54 + 8, 10 + 84 - 8, MK_LBUTTON);
    // Ticks run by hand stand in for the time the button is held, so the test does not wait.
    app.tickTimers();
    app.tickTimers();
    sendMouse(w, WM_LBUTTONUP, 220 + 54 + 8, 10 + 84 - 8);
    EXPECT_GT(panel->vbar->position, 0);
    EXPECT_EQ(panel->content->scrollY, panel->vbar->position);
    panel->vbar->setPosition(110);
    // Called by hand, so the check below does not depend on setPosition reporting the change.
    panel->vbarChanged(panel->vbar);
    EXPECT_EQ(panel->content->scrollY, 110);
    // 45 pixels down the panel plus 110 scrolled is 155 in the content, inside the child's 150 to
    // 199; unscrolled, the point would miss it.
    EXPECT_EQ(w->client->childAt(230, 10 + 45)->name, "child");
    // Without the horizontal bar the content reaches the bottom.
    panel->hbar->visible = false;
    w->resize();
    EXPECT_EQ(panel->content->height, 100);
    EXPECT_EQ(panel->vbar->height, 100);
}
