// The Modular page's mouse: selection by click and band, moves and Ctrl
// copies of the selected boxes, cable drags from pin to pin, right clicks
// on pins (their cables go) and the right-click menus.
#include <algorithm>
#include <climits>

#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "setup/modular/modular_connections.h"
#include "setup/modular/modular_host.h"
#include "setup/modular/modular_page.h"

void setSelectedRecursive(CComp* comp, bool on) {
    if (!comp) return;
    if (on)
        comp->flags |= compSelected;
    else
        comp->flags &= ~compSelected;
    for (CComp* c : listItems<CComp>(comp->children)) setSelectedRecursive(c, on);
}

namespace {

// The sum is made in 64 bits so that it cannot overflow, then held between 0 and INT32_MAX. Each
// box is held back on its own, so a group pushed against the edge closes up: boxes at 10 and 50
// moved by -30 land at 0 and 20.
int32_t movedCoord(int32_t v, int32_t d) {
    const int64_t moved = int64_t(v) + d;
    return moved < 0 ? 0 : (moved > INT32_MAX ? INT32_MAX : static_cast<int32_t>(moved));
}

}  // namespace

// Positions are written through the step, which is what makes the move undoable. The label is set
// only while it is empty, so a caller whose step already has a name must clear it first, as
// mouseUp does.
void moveSelected(CComp* comp, int32_t dx, int32_t dy, CUndoAction* step) {
    if (!comp || !step) return;
    if (comp->flags & compSelected) {
        if (step->label.isEmpty()) step->label = CStr("Move");
        step->setIntValue(&comp->boxX, movedCoord(comp->boxX, dx));
        step->setIntValue(&comp->boxY, movedCoord(comp->boxY, dy));
    }
    for (CComp* c : listItems<CComp>(comp->children)) moveSelected(c, dx, dy, step);
}

void selectInRect(int32_t buttons, int64_t x1, int64_t y1, int64_t x2, int64_t y2, CComp* comp) {
    if (!comp) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int64_t x = comp->boxX, y = comp->boxY;
    // The comparisons are strict, so a band that only touches an edge misses: a box at 100 with
    // width 50 is not hit by a band from 150 to 200. A band without size still hits a box when it
    // lies strictly inside.
    if (x1 < x + comp->boxWidth && x2 > x && y1 < y + comp->boxHeight && y2 > y) {
        // Without Shift this only adds to the selection; the old one was already cleared when the
        // band began. With Shift a box that was selected is dropped instead.
        if ((buttons & kModularShift) && (comp->flags & compSelected))
            comp->flags &= ~compSelected;
        else
            comp->flags |= compSelected;
    }
    for (CComp* c : listItems<CComp>(comp->children)) selectInRect(buttons, x1, y1, x2, y2, c);
}

void CModularPage::repaint() {
    if (host) host->repaint();
}

void CModularPage::selectAll(bool on) {
    setSelectedRecursive(project, on);
    repaint();
}

CBase* CModularPage::findAt(int64_t x, int64_t y) const {
    CProjectReadLock lock(project);
    return modularFindAt(project, pins, scrollX, scrollY, x, y);
}

CBase* CModularPage::findPinAt(CBase* start, int64_t x, int64_t y) const {
    CProjectReadLock lock(project);
    return modularFindPinAt(project, pins, start, x, y);
}

// Resets the whole drag, so a start pin has to be stored after this call. The generation noted
// here lets gestureStands tell later whether the project has changed under the gesture.
void CModularPage::begin(int32_t kind, int32_t buttons, CPoint at) {
    drag = CModularDrag();
    drag.kind = kind;
    drag.buttons = buttons;
    drag.start = drag.current = at;
    drag.generation = project->stepGeneration.load();
}

// Drops the drag when a step has changed the generation or a request is pending, because the pins
// it holds may then be gone. It does not repaint, so the caller has to. An idle drag counts as
// standing.
bool CModularPage::gestureStands() {
    if (drag.kind == kModularIdle) return true;
    if (drag.generation == project->stepGeneration.load() && !project->requestPending.load()) return true;
    drag = CModularDrag();
    return false;
}

void CModularPage::cancelGesture() {
    if (drag.kind == kModularIdle) return;
    drag = CModularDrag();
    repaint();
}

void CModularPage::mouseDown(int32_t x, int32_t y, int32_t b) {
    if (!project || project->requestPending.load()) return;
    const CPoint page = makePoint(x + scrollX, y + scrollY);
    lastMouseDown = page;
    if (host) host->clearFocus();
    if (b & kModularLeft) {
        // Shift starts a band even on top of a box and keeps the selection, so that the band can
        // extend or reduce it.
        if (b & kModularShift) {
            begin(kModularBand, b, page);
            return;
        }
        CBase* h = findAt(page.x, page.y);
        if (!h) {
            selectAll(false);
            begin(kModularBand, b, page);
            repaint();
        } else if (h->kind == kindComp) {
            CComp* c = static_cast<CComp*>(h);
            if (b & kModularDouble) {
                // With the drag idle, the release that follows the double click does nothing but
                // repaint.
                drag = CModularDrag();
                c->openEditor(1);
                return;
            }
            // Moves and copies are measured in screen positions, here and in mouseMove, so
            // scrolling the page during the drag does not add to the offset. Without a host both
            // places fall back to page coordinates; the two must stay in the same space.
            const CPoint screen = host ? host->pointerOnScreen() : page;
            begin((b & kModularCtrl) ? kModularCopy : kModularMove, b, screen);
            // A press on an unselected box makes it the only selected one. On a selected box the
            // selection stays, so the whole group can be dragged.
            if (!(c->flags & compSelected)) {
                selectAll(false);
                c->flags |= compSelected;
                repaint();
            }
        } else {
            begin(kModularConnect, b, page);
            drag.startPin = h;
            repaint();
        }
    } else if (b & kModularRight) {
        begin(kModularRightPending, b, page);
    }
}

void CModularPage::mouseMove(int32_t x, int32_t y, int32_t) {
    if (!gestureStands()) {
        repaint();
        return;
    }
    switch (drag.kind) {
        case kModularBand:
            drag.current = makePoint(x + scrollX, y + scrollY);
            repaint();
            break;
        case kModularMove:
        case kModularCopy:
            drag.current = host ? host->pointerOnScreen() : makePoint(x + scrollX, y + scrollY);
            repaint();
            break;
        case kModularConnect: {
            CBase* t = findPinAt(drag.startPin, x, y);
            if (t != drag.targetPin) {
                drag.targetPin = t;
                repaint();
            }
            break;
        }
        default: break;
    }
}

void CModularPage::copySelected(CUndoAction* step, int32_t dx, int32_t dy) {
    // The sources are gathered before anything is inserted, since the copies go into the same list
    // of children. Only direct children of the project are copied, whereas moveSelected goes
    // through all levels.
    CList sources;
    for (CComp* c : listItems<CComp>(project->children))
        if (c->flags & compSelected) sources.add(c);
    for (CComp* source : listItems<CComp>(sources)) {
        CComp* c = source->copy();
        if (!c) continue;
        // A copy plays at once: it needs its block buffers, and lands
        // where a move would.
        c->allocPinBuffers(project->blockSize);
        c->copyCables(source, step);
        c->boxX = movedCoord(source->boxX, dx);
        c->boxY = movedCoord(source->boxY, dy);
        // Nothing stays selected: the sources lose it, the copies never have it.
        source->flags &= ~compSelected;
        c->flags &= ~compSelected;
        step->recordInsert(c, &project->children, -1);
    }
}

void CModularPage::mouseUp(int32_t x, int32_t y, int32_t b) {
    if (!project) return;
    // This comes before the drag is copied, as it may reset it. The member is then cleared before
    // any work starts, so whatever runs from here on, such as a menu's message loop, finds no
    // gesture in progress.
    const bool stands = gestureStands();
    const CModularDrag d = drag;
    drag = CModularDrag();
    if (!stands || d.kind == kModularIdle || project->requestPending.load()) {
        repaint();
        return;
    }
    // The step is opened for each kind of gesture, so each way out below has to commit it. The two
    // cable cases commit it early, because connectPins and removeConnections open steps of their
    // own.
    CUndoAction* step = project->beginUndoStep(CStr("Copy"), project, 3);
    // The offset ends at the last position mouseMove stored, not at the release point, so a press
    // and release without a move gives 0, 0.
    const int32_t dx = d.current.x - d.start.x, dy = d.current.y - d.start.y;
    CComp* menuComp = nullptr;
    bool addMenu = false;
    switch (d.kind) {
        case kModularBand:
            // Selection flags are changed directly and not through the step. The Shift state that
            // counts is the one at release.
            selectInRect(b, d.start.x, d.start.y, d.current.x, d.current.y, project);
            repaint();
            break;
        case kModularMove:
            if (dx != 0 || dy != 0) {
                step->label = CStr();
                moveSelected(project, dx, dy, step);
            }
            break;
        case kModularCopy:
            // One axis beyond the threshold is enough; an offset of exactly the threshold still
            // copies nothing. This keeps a Ctrl click with a slightly unsteady hand from leaving a
            // duplicate.
            if (dx > kModularCopyThreshold || dx < -kModularCopyThreshold || dy > kModularCopyThreshold ||
                dy < -kModularCopyThreshold)
                copySelected(step, dx, dy);
            else
                project->raiseChange(changeRepaint);
            break;
        case kModularConnect:
            // Both pins were checked against the live tree when found; the
            // generation check above tells that none has gone since.
            project->commitUndoStep(step, false);
            connectPins(project, d.startPin, d.targetPin);
            repaint();
            return;
        case kModularRightPending: {
            // The target is looked up where the button is released, not where it was pressed: a
            // box gets its menu, a pin loses its cables and empty space offers the add menu.
            CBase* h = findAt(int64_t(x) + scrollX, int64_t(y) + scrollY);
            if (h && h->kind == kindComp) {
                CComp* c = static_cast<CComp*>(h);
                if (!(c->flags & compSelected)) {
                    selectAll(false);
                    c->flags |= compSelected;
                    repaint();
                }
                menuComp = c;
            } else if (h) {
                project->commitUndoStep(step, false);
                removeConnections(project, h);
                repaint();
                return;
            } else {
                addMenu = true;
            }
            break;
        }
        default: break;
    }
    project->commitUndoStep(step, false);
    // The menus open after the step: they run the message loop.
    if (menuComp || addMenu) {
        const CPoint at = host ? host->pointerOnScreen() : makePoint(x, y);
        if (menuComp && host) host->componentMenu(at.x, at.y, menuComp);
        if (addMenu && host) host->addMenu(at.x, at.y);
    }
}
