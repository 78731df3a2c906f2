/*
 * Shows a tree of nodes as fixed-height rows in an inner panel with two scroll bars, and handles
 * selection, marking and folding by mouse and keyboard. The root is never a row; its children are
 * the top level. Walks over the visible rows give each node a row number, and the scroll ranges,
 * hit tests and arrow keys all rest on the same depth-first order. Painting measures the rows,
 * settles which bars show, lays out the children, and then draws the rows through the row panel's
 * paint handler. Keyboard moves set selected first and then call select, which scrolls, updates
 * marks and notifies.
 */
#include "framework/gui/tree_view.h"

#include <cstring>
#include <initializer_list>

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {

const int kRowHeight = 16;
const int kIndent = 16;  // per level, and the expander's width
const int kTextInset = 4;

// Depth-first over the root's children and, below every expanded node, its
// own, until visit returns false; false then. Nothing is allocated: a
// paint of a tree with tens of thousands of rows walks them without a copy.
template <class F>
bool walkVisible(CTreeNode* node, F& visit) {
    // A null cursor starts the list from its first entry, and next moves it on, so every level of
    // the recursion needs a cursor of its own.
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(node->children->next(cursor))) {
        if (!visit(child)) return false;
        // The false has to travel up through all levels, or an outer loop would go on visiting
        // after the row was found.
        if (child->expanded && !walkVisible(child, visit)) return false;
    }
    return true;
}

void drawExpander(CCanvas* c, int x, int y, bool expanded) {
    // Each entry is a line from x1, y1 to x2, y2. The four lines get shorter from first to last
    // and together fill a triangle, pointing right when collapsed and down when open.
    static const int collapsed[4][4] = {{7, 5, 7, 12}, {8, 6, 8, 11}, {9, 7, 9, 10}, {10, 8, 10, 9}};
    static const int open[4][4] = {{5, 7, 12, 7}, {6, 8, 11, 8}, {7, 9, 10, 9}, {8, 10, 9, 10}};
    const int(*lines)[4] = expanded ? open : collapsed;
    for (int i = 0; i < 4; ++i) c->line(x + lines[i][0], y + lines[i][1], x + lines[i][2], y + lines[i][3]);
}

}  // namespace

CTreeView::CTreeView(CWindow* w) : CPanel(w), root(new CTreeNode) {
    kind = kindTreeView;
    clip = true;
    root->expanded = true;

    rowPanel = new CControl(w);
    rowPanel->setBounds(3, 2, 128, 128);
    rowPanel->setAnchors(anchorStretch, 18, 18);
    // The panel covers the row area and gets its mouse events. The handlers here work on the nodes
    // and then fire the tree's own delegates with the tree as sender.
    rowPanel->onMouseDown = new CMouseDelegate(this, &CTreeView::rowMouseDown);
    rowPanel->onMouseMove = new CMouseDelegate(this, &CTreeView::rowMouseMove);
    rowPanel->onMouseUp = new CMouseDelegate(this, &CTreeView::rowMouseUp);
    rowPanel->onPaint = new CPaintDelegate(this, &CTreeView::paintRows);
    addChild(rowPanel);

    hbar = new CScrollBar(w);
    hbar->vertical = false;
    hbar->setBounds(1, 1, 128, 16);
    hbar->setAnchors(anchorBottom | anchorStretchX, 17, 1);
    addChild(hbar);
    vbar = new CScrollBar(w);
    vbar->setBounds(0, 1, 16, 128);
    vbar->setAnchors(anchorRight | anchorStretchY, 1, 1);
    addChild(vbar);
    for (CScrollBar* bar : {hbar, vbar}) {
        bar->minimum = 0;
        bar->maximum = 127;
        bar->setPosition(0);
        bar->onChange = new CDelegate(this, &CTreeView::barChanged);
    }
    updateRanges();
}

CTreeView::~CTreeView() {
    delete root;
    delete onExpand;
    delete onRightClick;
    delete onDoubleClick;
    delete onExpanderPaint;
}

void CTreeView::toggleNode(CTreeNode* node) {
    if (!node || !node->expandable) return;
    if (node->expanded) {
        node->expanded = false;
        if (onExpand) onExpand->fire(node);
        return;
    }
    node->expanded = true;
    if (onExpand) onExpand->fire(node);  // the handler may add the children now
    // A node that still has no children after the handler ran goes back to collapsed. The handler
    // has by then seen it expanded, and it is not fired again for the return.
    if (node->children->count == 0) node->expanded = false;
}

void CTreeView::fireChange() {
    if (onChange) onChange->fire(this);
}

// Finishes a selection change that the caller has already written to selected. With keep false all
// earlier marks go; with keep true they stay and the new node is marked as well, which is how
// Shift+Down grows a multiple selection.
void CTreeView::select(bool keep) {
    scrollToSelected();
    if (!keep) root->clearMarks();
    if (multiSelect && selected) selected->marked = true;
    fireChange();
    repaint();
}

void CTreeView::selectLast() {
    CTreeNode* last = nullptr;
    auto visit = [&](CTreeNode* node) {
        last = node;
        return true;
    };
    walkVisible(root, visit);
    // A tree without rows leaves the root as the selection, so selected is not null after this
    // call.
    selected = last ? last : root;
}

CTreeNode* CTreeView::nodeAt(int y) {
    // Division truncates toward zero, so without this check a y of -5 would give row 0 and hit the
    // first node.
    if (y < 0) return nullptr;
    // y counts from the top of the whole tree, not of the visible part: 40 / 16 is 2, the third
    // visible row. Callers add the scroll position to a mouse coordinate first.
    const int wanted = y / kRowHeight;
    int row = 0;
    CTreeNode* found = nullptr;
    auto visit = [&](CTreeNode* node) {
        if (row++ < wanted) return true;
        found = node;
        return false;
    };
    walkVisible(root, visit);
    return found;
}

// Looks for the number stored in the node, so it is only as current as the last measureRows or
// paint. A number that no visible row has, such as -1 above the first row, gives null.
CTreeNode* CTreeView::nodeAtRow(int n) {
    CTreeNode* found = nullptr;
    auto visit = [&](CTreeNode* node) {
        if (node->rowIndex != n) return true;
        found = node;
        return false;
    };
    walkVisible(root, visit);
    return found;
}

// Counts the rows before the node. For a node hidden under a collapsed parent the walk runs to its
// end, and the result is the position just below the last row.
int CTreeView::nodeY(CTreeNode* node) {
    int row = 0;
    auto visit = [&](CTreeNode* n) {
        if (n == node) return false;
        ++row;
        return true;
    };
    walkVisible(root, visit);
    return row * kRowHeight;
}

void CTreeView::measureRows() {
    int widest = 0;
    int row = 0;
    auto visit = [&](CTreeNode* node) {
        // The width is kept in characters; applyRanges turns it into pixels, so 30 characters at a
        // charWidth of 7 make 210.
        widest = maxInt(widest, node->text.length());
        node->rowHeight = kRowHeight;
        // Every visible node is numbered, not only the painted ones, so
        // Up and Down also work from rows that were never painted.
        node->rowIndex = row++;
        return true;
    };
    walkVisible(root, visit);
    rowCount = row;
    widestText = widest;
}

void CTreeView::applyRanges() {
    // charWidth stays 0 until the first paint has measured a letter, and until then the horizontal
    // range is empty.
    hbar->setRange(charWidth == 0 ? 0 : widestText * charWidth, rowPanel->width);
    vbar->setRange(rowCount * kRowHeight, rowPanel->height);
}

void CTreeView::updateRanges() {
    measureRows();
    applyRanges();
}

void CTreeView::scrollToSelected() {
    if (!selected) return;
    int h = rowPanel->height;
    int y = nodeY(selected);
    int p = vbar->position;
    // Scrolls only as far as needed. With h 100, p 0 and a row at y 160, p becomes 76 and the row
    // fills the last 16 pixels. A row at y 32 with p 76 sets p to 32, and a row already in view
    // leaves p alone.
    if (y - p + kRowHeight > h) p = y - h + kRowHeight;
    else if (y - p < 0) p = y;
    vbar->setPosition(clampInt(p, 0, vbar->maximum));
}

CStr CTreeView::getSelectedData() { return selected ? selected->dataText : CStr(); }

// Hands the old tree to the caller, who must delete it, and starts an empty one. The selection is
// cleared because it pointed into the old tree.
CTreeNode* CTreeView::takeRoot() {
    CTreeNode* old = root;
    root = new CTreeNode;
    root->expanded = true;
    selected = nullptr;
    return old;
}

void CTreeView::paint(CCanvas* canvas, CRect r) {
    if (charWidth == 0) charWidth = canvas->textWidth("A");
    // Twice when the first arrangement changed the row panel enough to
    // show or hide a bar, so the bars fit the final size.
    // The rows are walked once: the passes change only the panel's size.
    measureRows();
    for (int pass = 0; pass < 2; ++pass) {
        applyRanges();
        // Mode 2 shows the bar at all times, mode 1 only when there is something to scroll, and
        // other values hide it.
        bool showH = hbarMode == 2 || (hbarMode == 1 && hbar->minimum != hbar->maximum);
        bool showV = vbarMode == 2 || (vbarMode == 1 && vbar->minimum != vbar->maximum);
        // Has to be compared before the two visible flags are overwritten below.
        bool changed = showH != hbar->visible || showV != vbar->visible;
        hbar->visible = showH;
        vbar->visible = showV;
        int b = border;
        if (showH) {
            hbar->setBounds(b, 0, 0, 16);
            // The right margin leaves out the vertical bar's width when that bar shows, so the two
            // bars do not overlap in the corner.
            hbar->setAnchors(anchorBottom | anchorStretchX, showV ? b + vbar->width : b, b);
        }
        if (showV) {
            vbar->setBounds(0, b, 16, 0);
            vbar->setAnchors(anchorRight | anchorStretchY, b, showH ? b + 16 : b);
        }
        rowPanel->setBounds(b, b, 0, 0);
        rowPanel->setAnchors(anchorStretch, showV ? b + 16 : b, showH ? b + 16 : b);
        // The anchors take effect here. Only after this do the row panel's width and height hold
        // the values that applyRanges reads.
        layout();
        if (pass == 1 || !changed) break;
    }
    // The last layout may have resized the row panel after the ranges were computed, so they are
    // set once more for the final size.
    applyRanges();
    if (lookTree.shape == 1) {
        canvas->setPenColor(windowFillColor());
        canvas->line(r.left, r.top, r.right, r.top);
        canvas->line(r.left, r.bottom - 1, r.right, r.bottom - 1);
    }
    drawSkinItem(canvas, r, &lookTree, 0);
    // With both bars showing, neither covers the square where they would meet, so it is filled
    // here.
    if (hbar->visible && vbar->visible && border == 1)
        canvas->fillRect(windowFillColor(), makeRect(r.right - vbar->width - 1, r.bottom - hbar->height - 1,
                                                     r.right - 1, r.bottom - 1));
    CPanel::paint(canvas, r);
}

void CTreeView::paintRows(CControl*, CCanvas* canvas, CRect r) {
    // The walk starts above the area by the scrolled distance. At position 40 the first row begins
    // at -40 and the third at -8, the first one partly in view.
    PaintWalk walk = {r.left - hbar->position, r.top - vbar->position, 0};
    CListNode* cursor = nullptr;
    while (CTreeNode* node = static_cast<CTreeNode*>(root->children->next(cursor))) {
        paintNode(canvas, node, r, &walk);
        if (walk.y > r.bottom) break;
    }
}

void CTreeView::paintNode(CCanvas* canvas, CTreeNode* node, CRect r, PaintWalk* walk) {
    if (walk->y > r.bottom) return;
    int x = walk->x, y = walk->y;
    // Rows above the area are not drawn, but the code below still numbers them and moves y past
    // them, or later rows would land too high.
    if (y + node->rowHeight >= r.top) {
        int indent = node->expandable ? kIndent : 0;
        bool chosen = node == selected || node->marked;
        // The tree itself holds the focus, not the row panel, since rowMouseDown passes this to
        // setFocusedChild.
        bool focusedTree = window && window->focused == this;
        Color text = lookTree.textColor;
        if (chosen && (showSelectionAlways || focusedTree)) {
            drawSkinItem(canvas, makeRect(r.left, y, r.right, y + kRowHeight), &lookTreeSel, 0);
            text = lookTreeSel.textColor;
        }
        if (node->expandable) {
            canvas->setPenColor(chosen ? lookTreeSel.symbolColor : lookTree.symbolColor);
            if (onExpanderPaint) onExpanderPaint->fire(node, canvas, makeRect(x, y, r.right, y + kRowHeight));
            else drawExpander(canvas, x, y, node->expanded);
        }
        canvas->drawText(text, node->text, makeRect(x + indent + kTextInset, y, r.right, y + kRowHeight), textLeft);
    }
    // Remembered for rowMouseDown, which compares it with the mouse x to tell a click on the
    // expander from one on the text.
    node->expanderX = x;
    node->rowIndex = walk->counter++;
    walk->y += node->rowHeight;
    if (!node->expanded) return;
    // The walk is shared by all levels: y and counter run on through the children, while x is
    // moved in for them and put back afterwards so that the next sibling lines up with this node.
    walk->x += kIndent;
    CListNode* cursor = nullptr;
    while (CTreeNode* child = static_cast<CTreeNode*>(node->children->next(cursor))) {
        paintNode(canvas, child, r, walk);
        // Rows below the area are neither painted nor numbered here.
        if (walk->y > r.bottom) break;
    }
    walk->x -= kIndent;
}

void CTreeView::rowMouseDown(CControl*, int mx, int my, int buttons) {
    CTreeNode* old = selected;
    if (window) window->setFocusedChild(this);
    if (buttons & mouseLeft) {
        CTreeNode* node = nodeAt(my + vbar->position);
        // A left click below the last row changes nothing but the focus, and it does not reach
        // onMouseDown at the end either.
        if (!node) return;
        // A hit on the expander only folds or unfolds. The selection stays, except when it lay
        // inside the branch just folded.
        if (node->expandable && node->expanderX <= mx && mx <= node->expanderX + kIndent) {
            toggleNode(node);
            if (!node->expanded && node->isAncestorOf(selected)) {
                // The selection was folded away: it moves up to the node.
                root->clearMarks();
                selected = node;
                node->marked = true;
            }
        } else {
            selected = node;
            if (!multiSelect) {
                root->clearMarks();
                toggleNode(node);
            } else if (buttons & modCtrl) {
                // Ctrl+click flips one mark and leaves the others. Taking a mark away also leaves
                // the tree with no selection, even while other nodes are still marked.
                node->marked = !node->marked;
                if (!node->marked) selected = nullptr;
            } else {
                // A plain click on a node that is already marked keeps the whole set of marks; on
                // an unmarked one it starts a new set.
                if (!node->marked) root->clearMarks();
                node->marked = true;
                toggleNode(node);
            }
        }
        // Folding changes which rows exist, so the rows are numbered and the ranges set again
        // before the handlers below run.
        updateRanges();
        repaint();
        if (selected != old || notifyOnReselect) fireChange();
        if ((buttons & mouseDouble) && onDoubleClick) onDoubleClick->fire(this);
    } else if (buttons & mouseRight) {
        if (CTreeNode* node = nodeAt(my + vbar->position)) {
            selected = node;
            // A right click inside a marked group keeps the group, so onRightClick, fired on
            // release, still finds all of it marked.
            if (!node->marked) {
                root->clearMarks();
                node->marked = true;
            }
            repaint();
            if (selected != old) fireChange();
        }
    }
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

void CTreeView::rowMouseMove(CControl*, int mx, int my, int buttons) {
    if (selected && onMouseMove) onMouseMove->fire(this, mx, my, buttons);
    // The drag starts once the left button is held, no drag source is set yet and the cursor has
    // gone far enough from where it was pressed.
    if (onDragStart && (buttons & mouseLeft) && !inputState.dragSource &&
        dragDistanceReached(inputState.clicks.pressPosition, cursorPosition()))
        onDragStart->fire(this);
}

void CTreeView::rowMouseUp(CControl*, int mx, int my, int buttons) {
    if (selected && onMouseUp) onMouseUp->fire(this, mx, my, buttons);
    if ((buttons & mouseRight) && onRightClick) onRightClick->fire(this);
}

bool CTreeView::keyDown(int key, int modifiers) {
    bool handled = true;
    CTreeNode* first = static_cast<CTreeNode*>(root->children->getAt(0));
    int page = height;
    switch (key) {
        case keyPageDown: {
            int p = page + vbar->position;
            // From position 0 with a page of 100 and a maximum of 500, the bar goes to 100 and row
            // 100 / 16 = 6 is selected. When a full page no longer fits, the last row is taken.
            if (p < vbar->maximum) {
                vbar->setPosition(p);
                selected = nodeAt(vbar->position);
            } else {
                selectLast();
            }
            select(false);
            break;
        }
        case keyPageUp:
            if (page < vbar->position) {
                vbar->setPosition(vbar->position - page);
                // Adding the page back gives the old scroll position, so the row that was at the
                // top is selected: from 300 with a page of 100 the bar goes to 200 and row 18 is
                // chosen.
                selected = nodeAt(vbar->position + page);
            } else {
                selected = first;
            }
            select(false);
            break;
        case keyBackspace:
            if (selected && selected->parent && selected->parent != root) {
                selected = selected->parent;
                select(false);
            }
            break;
        case keyEnd:
            if (first) {
                selectLast();
                select(false);
            }
            break;
        // The :: names the key code; a plain keyDown would mean this method.
        case ::keyDown:
            if (selected) {
                CTreeNode* n = nodeAtRow(selected->rowIndex + 1);
                // On the last row there is no next number, so selectLast picks that row again and
                // select still runs, with its notification.
                if (n && n != selected) selected = n;
                else if (!n) selectLast();
                select((modifiers & modShift) != 0);
            }
            break;
        case keyRight:
            if (selected && !selected->expanded) {
                selected->expanded = true;
                if (onExpand) onExpand->fire(selected);
                repaint();
            }
            break;
        case ::keyUp:
            if (selected) {
                // From row 0 this looks for -1 and finds nothing, and the first node is selected
                // again.
                CTreeNode* n = nodeAtRow(selected->rowIndex - 1);
                if (n && n != selected) {
                    selected = n;
                    select(false);
                } else if (!n && first) {
                    selected = first;
                    select(false);
                }
            }
            break;
        case keyHome:
            if (first) {
                selected = first;
                select(false);
            }
            break;
        case keyLeft:
            if (selected) {
                // The first press folds an open node; the next one, on the closed node, moves to
                // its parent. The root is excluded because it is not a row.
                if (selected->expanded) {
                    selected->expanded = false;
                    if (onExpand) onExpand->fire(selected);
                    repaint();
                } else if (selected->parent && selected->parent != root) {
                    selected = selected->parent;
                    select(false);
                }
            }
            break;
        default:
            handled = false;
    }
    if (onKeyDown) {
        int copy = key;
        onKeyDown->fire(this, &copy, modifiers);  // its answer does not count
    }
    return handled;
}

bool CTreeView::wheel(int, int, int, int delta, int extra) {
    int before = vbar->position;
    // A positive delta lowers the position and so scrolls up. extra is used only when delta is 0.
    vbar->setPosition(before - (delta != 0 ? delta : extra));
    if (vbar->position != before) repaint();
    return true;
}
