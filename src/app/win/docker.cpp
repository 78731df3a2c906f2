// The docker and the main window's pages: showing a page, placing the
// editor windows, docking, the page edits (each an undo step applied on
// the GUI thread) and the page tabs' mouse.
#include "app/docker.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "app/main_window.h"
#include "app/project_file.h"
#include "app/page_rules.h"
#include "app/page_tabs.h"
#include "setup/modular/win/modular_view.h"
#include "engine/comp.h"
#include "engine/comp_panel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "mixer/mixer_page.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/edit_words.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/size_grip.h"

namespace {

// The code keeps three things in step: the docker's list of pages, the page number in each
// component's editor record, and the windows on screen. Components name their page by its index,
// with page 0 for the modular view and -1 for a floating window, so an edit that shifts pages must
// renumber the records too. Such an edit opens a step with beginPageStep, records the list and
// field changes in it and commits it. For display, placeAllEditors first gives each window the
// right parent through placeEditor, then showPage opens and stacks the windows of the current
// page.
constexpr int32_t kPageFlags = 0x8000;

// The caller must hand the step to commitUndoStep. The name may be empty where dockWindow sets the
// label later.
CUndoAction* beginPageStep(CProject* project, const CStr& name) {
    CUndoAction* step = project->beginUndoStep(name, project, kPageFlags);
    step->guiThread = true;  // pages and window records belong to the GUI thread
    return step;
}

CCompPanel* windowOf(CComp* c) { return c ? c->editor : nullptr; }

}  // namespace

CDocker::CDocker(CMainWindow* owner)
    : CDockWindow(owner, 100, 100, 300, 300), mainWindow(owner), project(owner ? owner->project : nullptr) {
    name = "docker";
}

CDocker::~CDocker() { deletePages(); }

// The loop finds the pages through the list, so the list is cleared only after the pages are
// deleted.
void CDocker::deletePages() {
    for (CDockPage* p : listItems<CDockPage>(*pages)) delete p;
    clearPages();
}

// Adds to the list directly, without an undo step, unlike CMainWindow::addPage. The result is the
// new page's index.
int32_t CDocker::appendPage(const CStr& pageName) {
    CDockPage* p = new CDockPage(mainWindow);
    p->setName(pageName);
    pages->add(p);
    return pages->count - 1;
}

// Page 0 is treated as the modular page throughout, so this has to be the first page appended.
void CDocker::addModularPage() { appendPage(CStr("Modular")); }

// -1 stands for the current page; any other index outside the list gives null.
CDockPage* CDocker::page(int32_t index) {
    if (index == -1) index = currentPage;
    return index >= 0 && index < pages->count ? static_cast<CDockPage*>(pages->getAt(index)) : nullptr;
}

bool CDocker::isModularTabShown() {
    const int32_t always = project ? project->optionValue("modular-tab-always-show", 0) : 0;
    const int32_t value = mainWindow && mainWindow->fileHost ? mainWindow->fileHost->pageModular : 0;
    return modularTabShown(value, pages->count, always);
}

// Works from the tab widths kept in each page's value, which painting measures.
CDockPage* CDocker::pageAtX(int32_t px) {
    std::vector<int32_t> widths;
    for (CDockPage* p : listItems<CDockPage>(*pages)) widths.push_back(p->value);
    const int32_t index = pageIndexAtX(widths, isModularTabShown(), px);
    // The test is needed because page(-1) would return the current page instead of none.
    return index >= 0 ? page(index) : nullptr;
}

// Index 0 is the front window, since showPage inserts there. Only that one is fitted, and only
// when maximised.
void CDocker::resize() {
    CWindow* front = static_cast<CWindow*>(dockedWindows->getAt(0));
    if (front && (front->flags & windowMaximized)) front->setSize(width, height);
    CWindow::resize();
}

// The count of 1 lets a resizable window fill a new page instead of being cascaded.
void CDocker::dockCommand(CWindow* w, int command) {
    if (!mainWindow || !project) return;
    CUndoAction* step = beginPageStep(project, CStr());
    mainWindow->dockWindow(w, command, 1, step);
    project->commitUndoStep(step, false);
}

// The main window's pages.

void CMainWindow::collectPagedComponents(CList* out) {
    ::collectPagedComponents(project, out);
    // The mixer page is added separately so that it is placed, shown and renumbered like the other
    // paged components.
    if (mixerPage) out->add(mixerPage);
}

// Changes only the number and raises the change; it places no window itself and records no undo
// step.
void CMainWindow::setCurrentPage(int32_t page) {
    currentPage = page;
    project->raiseChange(kPageFlags);
}

// Works in three passes: hide the windows of other pages while collecting those to open here, sort
// the collected ones, then open and stack them. A null page clears the active window and changes
// nothing else.
void CMainWindow::showPage(CDockPage* page) {
    const int32_t a = docker->indexOf(page);
    docker->activeWindow = nullptr;
    if (!page) return;
    docker->suspendChanges = true;
    CList paged;
    collectPagedComponents(&paged);
    struct Opening {
        CComp* comp;
        int32_t collected;
    };
    std::vector<Opening> opening;
    int32_t k = 0;
    for (CComp* c : listItems<CComp>(paged)) {
        const int32_t p = c->editorRect.page;
        // Floating windows (-1) and page 0 have no part in the docked windows, so they are left as
        // they are.
        if (p <= 0) continue;
        CCompPanel* w = windowOf(c);
        if (p == a) {
            // A window already among the docked windows keeps its place in the stack and is not
            // reopened.
            if (!w || docker->dockedWindows->indexOf(w) < 0) opening.push_back({c, k++});
        } else if (w && w->visible) {
            c->openEditor(1);  // closes the shown window
            if (w->visible) w->close();
        }
    }
    // Decreasing order; windows not yet placed (-1) last; equal orders in
    // the reverse of their collection.
    std::stable_sort(opening.begin(), opening.end(), [](const Opening& x, const Opening& y) {
        const int32_t ox = x.comp->editorRect.pageAux, oy = y.comp->editorRect.pageAux;
        const bool nx = ox < 0, ny = oy < 0;
        // When just one of the two is unplaced, the placed one goes first.
        if (nx != ny) return ny;
        if (ox != oy) return ox > oy;
        return x.collected > y.collected;
    });
    // The k-th entry cascades to its own place, also when one before it
    // made no window.
    int32_t entry = -1;
    for (const Opening& o : opening) {
        ++entry;
        CComp* c = o.comp;
        c->editorParent = docker;
        if (!windowOf(c)) c->openEditor(0);
        CCompPanel* w = windowOf(c);
        if (!w) continue;
        docker->dockedWindows->remove(w);
        // Inserting at the front reverses the sorted order: orders 2, 0, -1 leave the list as -1,
        // 0, 2, so a window not yet placed ends up in front. The removal before it prevents a
        // second entry for the same window.
        docker->dockedWindows->insert(0, w);
        if (!w->visible) w->show(true);
        if (c->editorRect.maximised) {
            w->maximize();
        } else if (c->editorRect.spare[kRecordFlags] & recordCascade) {
            // The cascade mark works once. It is cleared after the move, so a later showing leaves
            // the window where it was put.
            w->move(cascadeOffset(entry), cascadeOffset(entry));
            c->editorRect.spare[kRecordFlags] &= ~recordCascade;
        }
        w->bringToFront(false);
    }
    docker->suspendChanges = false;
    if (content) content->setVisible(a == 0);
    currentPage = a;
    resize();
    buildMenuBar();
    if (pageTabs) pageTabs->repaint();
    docker->repaint();
}

// Makes the window's parent agree with the page record by deleting the window and opening a new
// one. A page number outside the list becomes -1 first. Windows already in the right place, and
// components without a window, are not touched.
void CMainWindow::placeEditor(CComp* c) {
    if (!c) return;
    CEditorRect& r = c->editorRect;
    if (r.page < -1 || r.page >= pageCount()) r.page = -1;
    CCompPanel* w = windowOf(c);
    if (r.page > 0 && w && w->window != docker) {
        // Held across the deletion and written back, so the record keeps its state whatever
        // closing the window does to it.
        const int32_t maximised = r.maximised;
        c->editor = nullptr;
        delete w;
        r.maximised = maximised;
        c->editorParent = docker;
        c->openEditor(1);
    } else if (r.page == -1 && w && w->window == docker) {
        // The docked list must let go of the window before it is deleted, or it would keep a
        // dangling pointer.
        docker->dockedWindows->remove(w);
        c->editor = nullptr;
        delete w;
        r.maximised = 0;
        // A position inside a scrolled docker can be negative; -40 becomes 0 for the floating
        // window.
        r.x = std::max(0, r.x);
        r.y = std::max(0, r.y);
        c->editorParent = nullptr;
        c->openEditor(1);
    }
}

// Parents are corrected before showPage runs, because it reuses an existing window without
// checking its parent.
void CMainWindow::placeAllEditors() {
    CList paged;
    collectPagedComponents(&paged);
    // A window docked here now is shown by its placing but joins the
    // docked windows only when the page places it (cascaded, in order).
    const bool suspended = docker->suspendChanges;
    docker->suspendChanges = true;
    for (CComp* c : listItems<CComp>(paged)) placeEditor(c);
    docker->suspendChanges = suspended;
    showPage(docker->page(-1));
}

// The tag is dockNewPage, dockUndock or the index of an existing page. The choice is written to
// the window's record and the step; the caller commits the step. Windows that are not component
// panels or have no record are ignored.
void CMainWindow::dockWindow(CWindow* w, int32_t tag, int32_t count, CUndoAction* step) {
    CCompPanel* panel = dynamic_cast<CCompPanel*>(w);
    if (!panel || !panel->rect || !step) return;
    CEditorRect* r = panel->rect;
    if (tag == dockNewPage) {
        step->label = CStr("Dock");
        // The count before the insertion is the index the new page will get: with 3 pages, 0 to 2,
        // it is 3.
        int32_t target = pageCount();
        // An empty step means this is the first window of the command, so just one page is made
        // for a whole selection.
        if (step->empty()) {
            CDockPage* p = new CDockPage(this);
            p->setName(w->getName());
            step->recordInsert(p, docker->pages, -1);
            // Later windows of the step read this number back, so it has to be written at once and
            // not only at the commit.
            step->setIntValue(&currentPage, target);
        } else {
            // Later windows of the step join the page the first one made.
            target = currentPage;
        }
        step->setIntValue(&r->page, target);
        // A lone resizable window fills the page. Several windows, or one of fixed size, are
        // marked to be cascaded by showPage.
        if (count == 1 && (w->flags & windowResizable))
            step->setIntValue(&r->maximised, 1);
        else
            r->spare[kRecordFlags] |= recordCascade;
    } else if (tag == dockUndock) {
        if (r->page <= 0) return;
        step->label = CStr("Un-dock");
        step->setIntValue(&r->page, -1);
        step->setIntValue(&r->maximised, 0);
    } else {
        step->label = CStr("Dock");
        if (r->page == tag) return;
        step->setIntValue(&currentPage, tag);
        step->setIntValue(&r->page, tag);
        // -1 marks the window as not yet placed, which brings it to the front of its new page.
        r->pageAux = -1;
        // Once out of the docked list, the window counts for showPage as one still to be placed.
        docker->dockedWindows->remove(w);
    }
}

// Counts the selected components first, because dockWindow needs the total to choose between
// maximising and cascading. All the windows share one step, so one undo takes the whole command
// back.
void CMainWindow::dockSelected(CControl* item) {
    if (!item) return;
    CUndoAction* step = beginPageStep(project, CStr());
    int32_t count = 0;
    for (CComp* c : listItems<CComp>(project->children))
        if ((c->flags & compSelected) && c->hasEditor) ++count;
    for (CComp* c : listItems<CComp>(project->children)) {
        if (!(c->flags & compSelected) || !c->hasEditor) continue;
        // dockWindow works on a window, so a closed editor is opened first.
        if (!c->editor) c->openEditor(0);
        if (c->editor) dockWindow(c->editor, item->tag, count, step);
    }
    project->commitUndoStep(step, false);
}

// The tag carries the target to dockSelected. Pages are listed from 1, as nothing can be docked on
// the modular page.
void CMainWindow::fillDockMenu(CMenu* menu) {
    auto add = [&](const CStr& text, int32_t tagValue) {
        if (CMenuItem* it = menu->addItem(menuItemNormal, text, new CDelegate(this, &CMainWindow::dockSelected)))
            it->tag = tagValue;
    };
    add(CStr("Un-dock"), dockUndock);
    add(CStr("New page"), dockNewPage);
    if (pageCount() >= 2) {
        menu->addItem(menuItemSeparator, CStr(), nullptr);
        for (int i = 1; i < pageCount(); ++i) add(pageName(i), i);
    }
}

void CMainWindow::addPage() {
    CUndoAction* step = beginPageStep(project, CStr("Add"));
    step->recordInsert(new CDockPage(this), docker->pages, -1);
    // Read before the commit, the count is still the old one and so names the new page: 3 pages
    // give index 3.
    step->setIntValue(&currentPage, pageCount());
    project->commitUndoStep(step, false);
}

// Windows of the deleted page become floating and the pages behind it move down by one: when page
// 2 goes, 3 becomes 2 and 4 becomes 3. Page 0 and a page not in the list are left alone, with an
// empty step committed.
void CMainWindow::deletePage(CDockPage* page) {
    CUndoAction* step = beginPageStep(project, CStr("Delete"));
    const int32_t a = docker->indexOf(page);
    if (a > 0) {
        CList paged;
        collectPagedComponents(&paged);
        for (CComp* c : listItems<CComp>(paged)) {
            CEditorRect& r = c->editorRect;
            if (r.page == a) {
                step->setIntValue(&r.page, -1);
                step->setIntValue(&r.maximised, 0);
                if (CCompPanel* w = windowOf(c)) {
                    // Restored while it still exists, before the record's position is reused for
                    // the floating window.
                    if (w->flags & windowMaximized) w->restore();
                    docker->dockedWindows->remove(w);
                    c->editor = nullptr;
                    delete w;
                    r.x = std::max(0, r.x);
                    r.y = std::max(0, r.y);
                    c->editorParent = nullptr;
                    c->openEditor(1);
                }
            } else if (r.page > a) {
                step->setIntValue(&r.page, r.page - 1);
            }
        }
        step->recordRemove(page, docker->pages);
        // Only the last page needs this: with 4 pages and page 3 current, 2 becomes current.
        // Elsewhere the same number now names the following page. The count is again the one
        // before the removal.
        if (currentPage == pageCount() - 1) step->setIntValue(&currentPage, pageCount() - 2);
    }
    project->commitUndoStep(step, false);
}

void CMainWindow::renamePage(CDockPage* page) {
    if (!page) return;
    // Taken before the dialog runs, so that a change afterwards shows that steps were carried out
    // meanwhile.
    const uint32_t generation = project->stepGeneration.load();
    CInputDialog* d = new CInputDialog(this, CStr("Rename") + CStr("..."), page->getName());
    const bool accepted = d->runModal() != 0;
    const CStr name = d->getText();
    delete d;
    // The dialog's loop ran the idles: a project request carried out there
    // deleted every page, and a step may have taken this one out.
    if (!accepted || project->stepGeneration.load() != generation || docker->indexOf(page) < 0) return;
    page->setName(name);
    page->value = 0;  // measured again at the next paint
    project->raiseChange(kPageFlags);
}

// The tags are those set in showPageMenuAt. Rename and delete act on the current page, which a
// press on a tab has already made the one under the pointer.
void CMainWindow::onPageCommand(CControl* item) {
    switch (item ? item->tag : 0) {
        case -3: renamePage(docker->page(-1)); break;
        case -2: deletePage(docker->page(-1)); break;
        case -1: addPage(); break;
        default: break;
    }
}

void CMainWindow::priorPageCommand() {
    const int32_t p = priorPage(currentPage, docker->isModularTabShown());
    if (p != currentPage) setCurrentPage(p);
}

void CMainWindow::nextPageCommand() {
    const int32_t p = nextPage(currentPage, pageCount());
    if (p != currentPage) setCurrentPage(p);
}

void CMainWindow::onTabWheel(int delta) {
    const int32_t p = wheelPage(currentPage, delta, pageCount());
    if (p != currentPage) setCurrentPage(p);
}

// A press on a tab shows its page at once, so the drag that may follow starts from the current
// page. With bit 8 also set, a press beside the tabs adds a page.
void CMainWindow::onTabMouseDown(CControl* tabs, int x, int, int buttons) {
    CPageTabs* t = static_cast<CPageTabs*>(tabs);
    CDockPage* p = docker->pageAtX(x);
    if ((buttons & 1) && (buttons & 8)) {
        if (!p) addPage();
    } else if ((buttons & 1) && p) {
        currentPage = docker->indexOf(p);
        placeAllEditors();
        t->dragSource = currentPage;
        t->dragTarget = -1;
    } else if ((buttons & 2) && p) {
        currentPage = docker->indexOf(p);
        placeAllEditors();
    }
}

void CMainWindow::onTabMouseMove(CControl* tabs, int x, int, int buttons) {
    CPageTabs* t = static_cast<CPageTabs*>(tabs);
    if (!(buttons & 1)) return;
    const int32_t under = docker->indexOf(docker->pageAtX(x));
    // Page 0 can be neither dragged nor dropped on, so both numbers must be above 0; -1 means no
    // target.
    const int32_t target = under > 0 && t->dragSource > 0 && under != t->dragSource ? under : -1;
    if (target != t->dragTarget) {
        t->dragTarget = target;
        t->repaint();
    }
}

void CMainWindow::onTabMouseUp(CControl* tabs, int, int, int buttons) {
    CPageTabs* t = static_cast<CPageTabs*>(tabs);
    if ((buttons & 2) && !(buttons & 1)) {
        showPageMenu(tabs);
        return;
    }
    const int32_t source = t->dragSource, target = t->dragTarget;
    // Cleared before anything else happens, so no later release can repeat the move.
    t->dragSource = t->dragTarget = -1;
    if (source <= 0 || target <= 0) {
        t->repaint();
        return;
    }
    CUndoAction* step = beginPageStep(project, CStr("Move"));
    CList paged;
    collectPagedComponents(&paged);
    for (CComp* c : listItems<CComp>(paged)) movePageNumber(step, &c->editorRect, source, target);
    // The step's index names the place before the page now there.
    step->recordMove(docker->page(source), docker->pages, docker->pages, target > source ? target + 1 : target);
    step->setIntValue(&currentPage, target);
    project->commitUndoStep(step, false);
    t->repaint();
}

// The lowest coordinates start at 0 and can only fall, so the negated minimum serves as the scroll
// position.
void CMainWindow::updateScrollRanges() {
    if (!hScroll || !vScroll) return;
    // In 64 bits: a box position from a file may lie anywhere.
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (currentPage == 0) {
        // The page reaches 100 pixels beyond the rightmost and the lowest
        // box, and the content area's scroll position always lies inside.
        if (modularView) {
            minX = -int64_t(modularView->page.scrollX);
            minY = -int64_t(modularView->page.scrollY);
        }
        for (CComp* c : listItems<CComp>(project->children)) {
            maxX = std::max(maxX, int64_t(c->boxX) + 100);
            maxY = std::max(maxY, int64_t(c->boxY) + 100);
        }
    } else {
        for (CWindow* w : listItems<CWindow>(*docker->dockedWindows)) {
            // A maximised window fills the docker and needs no scrolling.
            if (w->flags & windowMaximized) continue;
            const CPoint p = w->getPosition(true), s = w->getSize();
            minX = std::min<int64_t>(minX, p.x);
            minY = std::min<int64_t>(minY, p.y);
            maxX = std::max<int64_t>(maxX, int64_t(p.x) + s.x);
            maxY = std::max<int64_t>(maxY, int64_t(p.y) + s.y);
        }
    }
    const auto range = [](int64_t lowest, int64_t highest, int32_t visible) {
        // With 400 visible, lowest -50 and highest 600, the total is 200 + 400 + 50 = 650 at
        // position 50. The outer limit keeps the result within 32 bits.
        const int64_t total = std::max<int64_t>(0, highest - visible) + visible - lowest;
        return static_cast<int32_t>(std::min<int64_t>(total, 1 << 30));
    };
    const int32_t vw = hScroll->width, vh = vScroll->height;
    hScroll->setRange(range(minX, maxX, vw), vw);
    hScroll->setPosition(static_cast<int32_t>(std::min<int64_t>(-minX, 1 << 30)));
    vScroll->setRange(range(minY, maxY, vh), vh);
    vScroll->setPosition(static_cast<int32_t>(std::min<int64_t>(-minY, 1 << 30)));
    // Read back from the bars, so the next scroll's difference starts from the position they
    // really hold.
    docker->scrollX = hScroll->position;
    docker->scrollY = vScroll->position;
}

// The modular view scrolls itself; docked windows are moved by the difference. From 100 to 120, a
// window at x 300 goes to 280.
void CMainWindow::onHScroll(CControl*) {
    if (!hScroll) return;
    if (currentPage == 0) {
        if (modularView) modularView->setScroll(hScroll->position, modularView->page.scrollY);
        return;
    }
    const int32_t dx = hScroll->position - docker->scrollX;
    // Stored before the windows move, so a repeated notice of the same position moves nothing.
    docker->scrollX = hScroll->position;
    if (dx == 0) return;
    for (CWindow* w : listItems<CWindow>(*docker->dockedWindows)) {
        const CPoint p = w->getPosition(true);
        w->move(p.x - dx, p.y);
    }
}

void CMainWindow::onVScroll(CControl*) {
    if (!vScroll) return;
    if (currentPage == 0) {
        if (modularView) modularView->setScroll(modularView->page.scrollX, vScroll->position);
        return;
    }
    const int32_t dy = vScroll->position - docker->scrollY;
    docker->scrollY = vScroll->position;
    if (dy == 0) return;
    for (CWindow* w : listItems<CWindow>(*docker->dockedWindows)) {
        const CPoint p = w->getPosition(true);
        w->move(p.x, p.y - dy);
    }
}

void CMainWindow::showPageMenu(CControl*) { showPageMenuAt(cursorPosition()); }

void CMainWindow::showPageMenuAt(CPoint at) {
    if (!app) return;
    CMenu* menu = new CMenu(app, this);
    auto add = [&](const char* text, int32_t tag) {
        if (CMenuItem* it = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CMainWindow::onPageCommand)))
            it->tag = tag;
    };
    add("Add", -1);
    add("Delete", -2);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", -3);
    menu->move(at.x, at.y);
    // Nothing here keeps the menu, so it has to free itself on closing.
    menu->deleteOnClose = true;
    menu->showPopup();
}
