#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/tree_view.h"
#include "gui_test_support.h"

namespace {

// The tree sits at (10, 10), 200 x 200, border 1: rows start at (11, 11).
const int kLeft = 11, kTop = 11;

class TreeViewTest : public ::testing::Test {
public:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "tree", 60, 60, 300, 260);
        tree = new CTreeView(w);
        tree->name = "tree";
        tree->setBounds(10, 10, 200, 200);
        w->addChild(tree);
        a = tree->root->addChild("A");
        a1 = a->addChild("A1");
        a1->expandable = false;
        a2 = a->addChild("A2");
        a2->addChild("A2a")->expandable = false;
        b = tree->root->addChild("B");
        b->addChild("B1");
        c = tree->root->addChild("C");  // its children never come
        tree->onChange = new CDelegate(&log, &CEventLog::change);
        tree->onExpand = new CTreeNodeDelegate(this, &TreeViewTest::expanded);
        w->show(true);
    }
    void TearDown() override {
        delete w;
        holdKeys({});
        restoreClock();
    }
    void expanded(CTreeNode* n) { log.lines.push_back(std::string(n->expanded ? "open " : "close ") + n->text.text()); }
    // Each click a second after the last: no double clicks.
    void clickRow(int x, int row, WPARAM keys = 0) {
        setTestClock(now += 1000);
        sendMouse(w, WM_LBUTTONDOWN, kLeft + x, kTop + row * 16 + 8, MK_LBUTTON | keys);
        sendMouse(w, WM_LBUTTONUP, kLeft + x, kTop + row * 16 + 8, keys);
    }
    std::string selectedText() { return tree->selected ? tree->selected->text.text() : "none"; }
    std::string marks() {
        std::string s;
        for (CTreeNode* n : {a, a1, a2, b, c})
            if (n->marked) s += n->text.text();
        return s;
    }

    CApp app;
    CWindow* w = nullptr;
    CTreeView* tree = nullptr;
    CTreeNode *a, *a1, *a2, *b, *c;
    CEventLog log;
    uint32_t now = 10000;
};

}  // namespace

TEST_F(TreeViewTest, NodeWithoutChildrenFallsBackClosedButRightKeepsItOpen) {
    tree->toggleNode(c);
    EXPECT_FALSE(c->expanded);
    EXPECT_EQ(log.joined(), "open C");  // no second event for the fall-back
    log.clear();
    clickRow(60, 2);  // C's text: selects it and tries to open it
    EXPECT_EQ(selectedText(), "C");
    EXPECT_FALSE(c->expanded);
    log.clear();
    sendKeyDown(w, VK_RIGHT);
    EXPECT_TRUE(c->expanded);
    EXPECT_EQ(log.joined(), "open C");
    a1->expanded = false;
    tree->toggleNode(a1);  // not expandable: nothing
    EXPECT_FALSE(a1->expanded);
}

TEST_F(TreeViewTest, SingleSelectionClickTogglesAndTheExpanderTakesTheSelectionUp) {
    clickRow(60, 0);  // text of A: selected and opened
    EXPECT_EQ(selectedText(), "A");
    EXPECT_TRUE(a->expanded);
    clickRow(60, 2);  // A2: selected and opened
    EXPECT_EQ(selectedText(), "A2");
    EXPECT_TRUE(a2->expanded);
    EXPECT_EQ(log.joined(), "open A; change tree; open A2; change tree");
    log.clear();
    // A2's expander is indented by one level (x 16..32).
    clickRow(20, 2);
    EXPECT_FALSE(a2->expanded);
    EXPECT_EQ(selectedText(), "A2");
    EXPECT_EQ(log.joined(), "close A2");
    clickRow(20, 2);
    log.clear();
    // The expander of A, above the selection, folds it and takes the selection.
    clickRow(5, 0);
    EXPECT_FALSE(a->expanded);
    EXPECT_EQ(selectedText(), "A");
    EXPECT_TRUE(a->marked);
    EXPECT_EQ(log.joined(), "close A; change tree");
    log.clear();
    // Same node again: no change event unless asked for.
    clickRow(5, 0);
    clickRow(5, 0);
    EXPECT_EQ(log.joined(), "open A; close A");
    log.clear();
    tree->notifyOnReselect = true;
    clickRow(60, 0);
    EXPECT_EQ(log.joined(), "open A; change tree");
}

TEST_F(TreeViewTest, MultipleSelectionRules) {
    tree->multiSelect = true;
    clickRow(60, 1);  // B (A closed: rows A, B, C); opens it
    clickRow(5, 1);   // and its expander closes it again
    EXPECT_EQ(marks(), "B");
    clickRow(60, 0, MK_CONTROL);  // Ctrl adds A without opening it
    EXPECT_EQ(marks(), "AB");
    EXPECT_FALSE(a->expanded);
    EXPECT_EQ(selectedText(), "A");
    // A plain click on a marked node keeps the other marks.
    clickRow(60, 0);
    EXPECT_EQ(marks(), "AB");
    EXPECT_TRUE(a->expanded);
    // A plain click on an unmarked node clears them.
    clickRow(60, 1);  // A1
    EXPECT_EQ(marks(), "A1");
    log.clear();
    // Ctrl on the only marked node: nothing selected, and onChange fires.
    clickRow(60, 1, MK_CONTROL);
    EXPECT_EQ(marks(), "");
    EXPECT_EQ(selectedText(), "none");
    EXPECT_EQ(log.joined(), "change tree");
}

TEST_F(TreeViewTest, RightPressSelectsAndFiresTheRightClickOnRelease) {
    struct Clicks {
        void right(CControl*) { ++count; }
        int count = 0;
    } clicks;
    tree->onRightClick = new CDelegate(&clicks, &Clicks::right);
    tree->onMouseDown = new CMouseDelegate(&log, &CEventLog::mouseDown);
    sendMouse(w, WM_RBUTTONDOWN, kLeft + 60, kTop + 16 + 8, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, kLeft + 60, kTop + 16 + 8);
    EXPECT_EQ(selectedText(), "B");
    EXPECT_TRUE(b->marked);
    EXPECT_FALSE(b->expanded);
    EXPECT_EQ(clicks.count, 1);
    // Below the last row a right press still reaches onMouseDown, a left one does not.
    sendMouse(w, WM_RBUTTONDOWN, kLeft + 60, kTop + 150, MK_RBUTTON);
    sendMouse(w, WM_RBUTTONUP, kLeft + 60, kTop + 150);
    clickRow(60, 9);
    EXPECT_EQ(log.joined(), "change tree; down tree 60,24 b2; down tree 60,150 b2");
}

TEST_F(TreeViewTest, KeysWalkTheVisibleRows) {
    clickRow(60, 0);  // A opens: A, A1, A2, B, C
    log.clear();
    sendKeyDown(w, VK_DOWN);
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(selectedText(), "A2");
    sendKeyDown(w, VK_BACK);
    EXPECT_EQ(selectedText(), "A");
    sendKeyDown(w, VK_END);
    EXPECT_EQ(selectedText(), "C");
    sendKeyDown(w, VK_DOWN);  // stays on the last
    EXPECT_EQ(selectedText(), "C");
    sendKeyDown(w, VK_UP);
    EXPECT_EQ(selectedText(), "B");
    sendKeyDown(w, VK_HOME);
    EXPECT_EQ(selectedText(), "A");
    sendKeyDown(w, VK_UP);  // first row: Home
    EXPECT_EQ(selectedText(), "A");
    sendKeyDown(w, VK_LEFT);  // closes A
    EXPECT_FALSE(a->expanded);
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(selectedText(), "B");
    sendKeyDown(w, VK_RIGHT);
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(selectedText(), "B1");
    sendKeyDown(w, VK_LEFT);  // B1 is closed: up to its parent
    EXPECT_EQ(selectedText(), "B");
    EXPECT_EQ(log.joined(),
              "change tree; change tree; change tree; change tree; change tree; change tree; change tree; change tree; "
              "close A; change tree; open B; change tree; change tree");
}

TEST_F(TreeViewTest, ShiftDownKeepsTheMarksOfAMultipleSelection) {
    tree->multiSelect = true;
    clickRow(60, 2);  // C
    sendKeyDown(w, VK_UP);
    EXPECT_EQ(marks(), "B");
    holdKeys({VK_SHIFT});
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(marks(), "BC");
    holdKeys({});
    sendKeyDown(w, VK_DOWN);
    EXPECT_EQ(marks(), "C");
}

TEST_F(TreeViewTest, BarsAppearAsNeededAndTheWheelScrolls) {
    w->repaint();
    // Short texts: no horizontal bar, the rows reach down to the border.
    EXPECT_FALSE(tree->hbar->visible);
    EXPECT_TRUE(tree->vbar->visible);
    EXPECT_EQ(tree->rowPanel->height, 198);
    EXPECT_EQ(tree->rowPanel->width, 200 - 2 - 16);
    for (int i = 0; i < 30; ++i) c->addChild(CStr("a rather long folder name number ") + intToStr(i));
    c->expanded = true;
    w->repaint();
    EXPECT_TRUE(tree->hbar->visible);
    EXPECT_EQ(tree->rowPanel->height, 200 - 2 - 16);
    EXPECT_EQ(tree->vbar->maximum, 33 * 16 - tree->rowPanel->height);
    sendWheel(w, 60, 60, -240);
    EXPECT_EQ(tree->vbar->position, 64);
    // Scrolled by four rows: the top row is now the fifth node (B1 is closed under B).
    clickRow(60, 0);
    EXPECT_EQ(selectedText(), "a rather long folder name number 1");
    tree->hbarMode = 0;
    tree->vbarMode = 0;
    w->repaint();
    EXPECT_FALSE(tree->hbar->visible);
    EXPECT_EQ(tree->rowPanel->width, 198);
}

TEST_F(TreeViewTest, SortedChildrenCompareUnsignedBytes) {
    CTreeNode n;
    for (const char* t : {"b", "B", "a", "\xe4", "b", "A"}) n.addChildSorted(t)->extraText = intToStr(n.children->count);
    std::string order;
    CListNode* cursor = nullptr;
    while (CTreeNode* k = static_cast<CTreeNode*>(n.children->next(cursor)))
        order += std::string(k->text.text()) + k->extraText.text() + " ";
    EXPECT_EQ(order, "A5 B1 a2 b0 b4 \xe4" "3 ");
    n.clear();
    EXPECT_EQ(n.children->count, 0);
}

TEST_F(TreeViewTest, PaintsSelectionAndExpanders) {
    clickRow(60, 0);
    w->repaint();
    CBitmap* shot = captureWindow(w);
    // A is selected and focused: its row has the selection fill right of the text.
    EXPECT_EQ(pixelAt(*shot, kLeft + 150, kTop + 8), lookTreeSel.fillColor);
    EXPECT_EQ(pixelAt(*shot, kLeft + 150, kTop + 16 + 8), lookTree.fillColor);
    // A open: a down triangle, first line at y + 7 from x + 5.
    EXPECT_EQ(pixelAt(*shot, kLeft + 5, kTop + 7), lookTreeSel.symbolColor);
    EXPECT_EQ(pixelAt(*shot, kLeft + 8, kTop + 10), lookTreeSel.symbolColor);
    // B closed: a right triangle, first line at x + 7 from y + 5.
    EXPECT_EQ(pixelAt(*shot, kLeft + 7, kTop + 3 * 16 + 5), lookTree.symbolColor);
    EXPECT_EQ(pixelAt(*shot, kLeft + 10, kTop + 3 * 16 + 8), lookTree.symbolColor);
    delete shot;
    saveScreenshot(w, "tree_view");
}

TEST_F(TreeViewTest, DragStartsBeyondEightPixelsFromThePress) {
    tree->onDragStart = new CDelegate(&log, &CEventLog::dragStart);
    setTestClock(now += 1000);
    sendMouse(w, WM_LBUTTONDOWN, kLeft + 60, kTop + 16 + 8, MK_LBUTTON);  // B
    log.clear();
    sendMouse(w, WM_MOUSEMOVE, kLeft + 68, kTop + 16 + 8, MK_LBUTTON);  // 8 pixels: not yet
    EXPECT_EQ(log.joined(), "");
    sendMouse(w, WM_MOUSEMOVE, kLeft + 60, kTop + 16 + 17, MK_LBUTTON);
    EXPECT_EQ(log.joined(), "dragstart tree");
    sendMouse(w, WM_LBUTTONUP, kLeft + 60, kTop + 16 + 17);
}
