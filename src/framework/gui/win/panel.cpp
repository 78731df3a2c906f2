/*
 * Keeps a tree of controls: a panel owns its children, places them by their anchors, finds the one
 * under a point and paints them. Child coordinates are relative to the parent's unscrolled
 * content, so hit tests add the scroll offset on the way down and painting subtracts it. Painting
 * also records each visited control's place in windowX and windowY. While childrenUsable() is
 * false, the children are neither painted nor hit.
 */
#include "framework/gui/control.h"

#include "framework/gui/canvas.h"
#include "framework/gui/window.h"

CPanel::CPanel(CWindow* w) : CControl(w), children(new CList) { kind = kindPanel; }

CPanel::~CPanel() {
    destroyChildren();
    delete children;
}

void CPanel::addChild(CControl* control) {
    children->add(control);
    control->parent = this;
}

// A child leaves the list before it goes, so the list holds no pointer to a dead control. Controls
// with a window go to its retire() and are not deleted on the spot; child windows and controls
// without a window are deleted here.
void CPanel::deleteChildren() {
    while (children->count > 0) {
        CControl* c = static_cast<CControl*>(children->getAt(0));
        children->removeAt(0);
        if (c->window && c->kind != kindWindow)
            c->window->retire(c);
        else
            delete c;
    }
}

// Teardown for the destructor: deletes at once and passes nothing to retire().
void CPanel::destroyChildren() {
    while (children->count > 0) {
        CControl* c = static_cast<CControl*>(children->getAt(0));
        children->removeAt(0);
        delete c;
    }
}

void CPanel::layout() {
    CListNode* node = nullptr;
    while (CControl* c = static_cast<CControl*>(children->next(node))) {
        CAnchorBox b = anchorBounds(CAnchorBox{c->x, c->y, c->width, c->height}, c->anchors, c->marginX,
                                    c->marginY, width, height);
        c->x = b.x;
        c->y = b.y;
        c->width = b.width;
        c->height = b.height;
        // The child's new size has to be stored by now, because this call fits the grandchildren
        // to it.
        if (c->isContainer()) static_cast<CPanel*>(c)->layout();
    }
}

// px and py are in the same coordinates as c->x and c->y. A miss leaves *result alone, so a
// container stays the answer when none of its children is hit.
void childAtPoint(int px, int py, CControl* c, CControl** result) {
    if (!c->visible || !c->enabled) return;
    if (px < c->x || px >= c->x + c->width || py < c->y || py >= c->y + c->height) return;
    // A panel of stale children takes no input at all until rebuilt.
    if (c->isContainer() && !static_cast<CPanel*>(c)->childrenUsable()) return;
    *result = c;
    if (!c->isContainer()) return;
    CList* list = static_cast<CPanel*>(c)->children;
    int cx = px - c->x + c->scrollX;
    int cy = py - c->y + c->scrollY;
    // Every child is tried: the last hit inside a container wins.
    CListNode* node = nullptr;
    while (CControl* child = static_cast<CControl*>(list->next(node))) childAtPoint(cx, cy, child, result);
}

bool controlUsable(const CControl* c) {
    for (const CPanel* p = c ? c->parent : nullptr; p; p = p->parent)
        if (!p->childrenUsable()) return false;
    return true;
}

CControl* CPanel::childAt(int px, int py) {
    if (!childrenUsable()) return nullptr;
    px += scrollX;
    py += scrollY;
    CListNode* node = nullptr;
    while (CControl* c = static_cast<CControl*>(children->next(node))) {
        CControl* hit = nullptr;
        childAtPoint(px, py, c, &hit);
        // The first direct child that is hit ends the search, whereas deeper down the last one
        // wins.
        if (hit) return hit;
    }
    return nullptr;
}

void CPanel::paint(CCanvas* canvas, CRect r) {
    CControl::paint(canvas, r);
    if (background != -1) canvas->fillRect(background, r);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CPanel::paintChildren(CCanvas* canvas, CRect r, int originX, int originY) {
    if (!childrenUsable()) return;
    CListNode* node = nullptr;
    while (CControl* c = static_cast<CControl*>(children->next(node)))
        paintControl(canvas, c, makePoint(c->x - scrollX + originX, c->y - scrollY + originY), r);
}

void paintControl(CCanvas* canvas, CControl* c, CPoint pos, CRect r) {
    // Set before the early returns, so a hidden or clipped control still gets its place.
    c->windowX = pos.x;
    c->windowY = pos.y;
    if (!c->visible || c->width <= 0 || c->height <= 0 || r.right <= r.left || r.bottom <= r.top) return;
    const CRect& k = canvas->clip;
    if (pos.x >= k.right || pos.y >= k.bottom || pos.x + c->width <= k.left || pos.y + c->height <= k.top) return;
    int32_t savedX = canvas->originX;
    int32_t savedY = canvas->originY;
    canvas->originX = pos.x;
    canvas->originY = pos.y;
    CRect childRect = makeRect(pos.x, pos.y, pos.x + c->width, pos.y + c->height);
    // Both clips and the origin are put back after paint(), or the next sibling would be drawn
    // with this control's limits.
    CRect savedClip = canvas->intersectClip(childRect);
    CRect savedRegion = {0, 0, 0, 0};
    if (c->clip) {
        CRect region = childRect;
        if (canvas->surfaceWidth > 0) {
            region.right = minInt(region.right, canvas->surfaceWidth);
            region.bottom = minInt(region.bottom, canvas->surfaceHeight);
        }
        savedRegion = canvas->setClipRect(region.left, region.top, region.right, region.bottom);
    }
    c->paint(canvas, makeRect(0, 0, c->width, c->height));
    if (c->clip) canvas->setClipRect(savedRegion.left, savedRegion.top, savedRegion.right, savedRegion.bottom);
    canvas->clip = savedClip;
    canvas->originX = savedX;
    canvas->originY = savedY;
}
