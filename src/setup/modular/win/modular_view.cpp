/*
 * Joins the Modular page to its window: it paints the page, passes on the mouse, follows the
 * scroll bars and turns menu choices and drops into calls on the project. The page object holds
 * the scroll offset and the last mouse-down point, which the handlers here read. A menu works from
 * a plan kept in the control: runMenu stores it, fillMenu numbers its entries into flat, and
 * onMenuItem finds the chosen entry by that number. Because flat points into plan, plan must not
 * change while the popup is open.
 */
#include "setup/modular/win/modular_view.h"

#include <algorithm>

#include "editing/win/canvas_sink.h"
#include "editing/win/folder_menu.h"
#include "engine/audio_device.h"
#include "engine/comp.h"
#include "editing/library_settings.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"
#include "setup/modular/modular_adding.h"
#include "setup/modular/modular_scroll.h"
#include "setup/dialog/setup_host.h"

CModularView::CModularView(CWindow* window, CProject* project, CModularShell* shell)
    : CControl(window), page(project, this), shell(shell) {
    onDrop = new CMouseDelegate(this, &CModularView::onDropped);
}

CModularView::~CModularView() {}

void CModularView::repaint() { CControl::repaint(); }

void CModularView::paint(CCanvas* canvas, CRect r) {
    if (shell && !shell->pageShown()) return;
    CCanvasSink sink(canvas);
    // Only what the canvas shows, in the control's coordinates.
    const CRect& k = canvas->clip;
    // The clip is in canvas coordinates, so the origin is taken off before it is cut with r: a
    // clip starting at 120 with an origin of 100 starts at 20 in the control.
    const CRect visible = makeRect(std::max(r.left, k.left - canvas->originX), std::max(r.top, k.top - canvas->originY),
                                   std::min(r.right, k.right - canvas->originX),
                                   std::min(r.bottom, k.bottom - canvas->originY));
    if (visible.right <= visible.left || visible.bottom <= visible.top) return;
    // Set ahead of each paint, so the page works with the control's present width after a resize.
    page.viewWidth = width;
    page.paint(&sink, visible);
}

void CModularView::mouseDown(int x, int y, int buttons) { page.mouseDown(x, y, buttons); }
void CModularView::mouseMove(int x, int y, int buttons) { page.mouseMove(x, y, buttons); }
void CModularView::mouseUp(int x, int y, int buttons) { page.mouseUp(x, y, buttons); }

void CModularView::attachScrollBars(CScrollBar* h, CScrollBar* v) {
    hScroll = h;
    vScroll = v;
    if (h) h->onChange = new CDelegate(this, &CModularView::onScroll);
    if (v) v->onChange = new CDelegate(this, &CModularView::onScroll);
}

// Serves both bars: whichever moved, both positions are read again, and a bar that is not attached
// counts as 0.
void CModularView::onScroll(CControl*) {
    if (shell && !shell->pageShown()) return;
    setScroll(hScroll ? hScroll->position : 0, vScroll ? vScroll->position : 0);
}

// Takes the position as given, without the clamping of restoreScroll; an unchanged one returns
// early and costs no repaint.
void CModularView::setScroll(int32_t x, int32_t y) {
    if (x == page.scrollX && y == page.scrollY) return;
    page.scrollX = x;
    page.scrollY = y;
    repaint();
}

// Clamps against the control's present width and height, so the control must have its size before
// this is called.
void CModularView::restoreScroll(int32_t x, int32_t y) {
    const CModularExtent e = modularExtent(page.project);
    page.scrollX = clampModularScroll(x, e.width, width);
    page.scrollY = clampModularScroll(y, e.height, height);
    repaint();
}

CPoint CModularView::pointerOnScreen() { return cursorPosition(); }

void CModularView::clearFocus() {
    if (window) window->setFocusedChild(nullptr);
}

// Without a shell the page stands alone: the count is 1, names are empty, and the requests below
// do nothing.
int32_t CModularView::pageCount() { return shell ? shell->pageCount() : 1; }
CStr CModularView::pageName(int32_t i) { return shell ? shell->pageName(i) : CStr(); }
void CModularView::dockSelected(int32_t tag) {
    if (shell) shell->dockSelected(tag);
}
void CModularView::requestProjectChange(int32_t code, const CStr& path) {
    if (shell) shell->requestProjectChange(code, path);
}

void CModularView::renameSelected() {
    if (page.project) page.project->renameComp(nullptr);
}

// Without a setup host or a device the result stays empty, and the menus are built from that.
CModularDeviceInfo CModularView::deviceInfo() {
    CModularDeviceInfo info;
    CAudioDevice* d = setupHost() ? setupHost()->audioDevice(page.project) : nullptr;
    if (!d) return info;
    // Each entry keeps the device's own channel index: with only channels 0 and 3 enabled, the
    // list holds two entries numbered 0 and 3. Channels from 32 on are left out.
    for (int i = 0; i < d->inputCount && i < 32; ++i)
        if (d->isInputEnabled(i)) info.inputs.push_back({i, d->inputName(i)});
    for (int i = 0; i < d->outputCount && i < 32; ++i)
        if (d->isOutputEnabled(i)) info.outputs.push_back({i, d->outputName(i)});
    // Counts all ports, whereas the list below holds just the open ones, so the two can differ.
    info.midiInPortCount = d->midiInCount;
    for (int i = 0; i < d->midiInCount; ++i)
        if (d->isMidiInOpen(i)) info.midiInPorts.push_back({i, d->midiInName(i)});
    return info;
}

// Calls itself for submenus and keeps appending to flat, so numbers run on across all levels. The
// entries must belong to plan, since their addresses are kept.
void CModularView::fillMenu(CMenu* menu, const std::vector<CModularMenuEntry>& entries) {
    for (const CModularMenuEntry& e : entries) {
        if (e.kind == kModularEntrySeparator) {
            menu->addItem(menuItemSeparator, CStr(), nullptr);
        } else if (e.kind == kModularEntrySubMenu) {
            CMenu* sub = menu->addSubMenu(e.text);
            if (!sub) continue;
            if (e.action == kModularActPlugins) {
                // The recent plug-ins, then the plug-in folders, listed
                // from the disk as they open.
                if (addRecentMenu(sub, CStr("recent-plugins"), [this] { return new CDelegate(this, &CModularView::onPluginItem); }))
                    sub->addItem(menuItemSeparator, CStr(), nullptr);
                addPluginFolderMenus(sub, pluginFolderKind());
            } else {
                fillMenu(sub, e.entries);
            }
        } else {
            CMenuItem* item = menu->addItem(menuItemNormal, e.text,
                                            e.enabled ? new CDelegate(this, &CModularView::onMenuItem) : nullptr);
            if (!item) continue;
            item->checkMark = e.ticked;
            // The number is taken before the entry is appended, so it is that entry's index.
            // Separators and submenus take none: an item, a separator and another item get 0 and
            // 1. A disabled entry is numbered too but has no delegate.
            item->data = static_cast<int32_t>(flat.size());
            flat.push_back(&e);
        }
    }
}

void CModularView::runMenu(std::vector<CModularMenuEntry> entries, int32_t x, int32_t y) {
    if (!window || !window->app || !page.project) return;
    plan = std::move(entries);
    // The pointers left from the previous menu refer to the plan just replaced, so they go before
    // fillMenu adds new ones.
    flat.clear();
    // Read before the popup opens, so that a step made while it is showing gives a different
    // number in onMenuItem.
    menuGeneration = page.project->stepGeneration.load();
    CMenu menu(window->app, window);
    fillMenu(&menu, plan);
    menu.move(x, y);
    menu.showPopup();
}

void CModularView::onMenuItem(CControl* item) {
    if (!item || item->data < 0 || item->data >= static_cast<int32_t>(flat.size()) || !page.project) return;
    // The popup loop runs the idle: a menu over what a step or a new
    // project changed since it opened acts on nothing.
    if (page.project->stepGeneration.load() != menuGeneration) return;
    // A copy, so the entry stays whole even if running it leads to another menu that replaces
    // plan.
    const CModularMenuEntry entry = *flat[static_cast<size_t>(item->data)];
    runModularMenuEntry(page.project, this, entry, page.lastMouseDown);
    repaint();
}

// Plug-in items are not in flat: the item's name says what to add, and the last mouse-down point
// says where. A pending project change blocks the choice.
void CModularView::onPluginItem(CControl* item) {
    if (!item || !page.project || page.project->requestPending.load()) return;
    addPluginFromMenu(page.project, item->name, page.lastMouseDown.x, page.lastMouseDown.y);
    repaint();
}

// Both members are factories, called for a fresh delegate each time. They capture this, so the
// kind must not be used after the control is gone.
CFolderMenuKind CModularView::pluginFolderKind() {
    CFolderMenuKind kind;
    kind.extension = ".dll";
    kind.click = [this] { return new CDelegate(this, &CModularView::onPluginItem); };
    kind.open = [this] { return new CDelegateOf<void(CWindow*)>(this, &CModularView::onPluginFolderOpen); };
    // The folders by name, whatever the case.
    kind.sortFolders = true;
    return kind;
}

// Passes the same kind on, so folders nested at any depth fill and respond alike. The window
// handed in must be a CMenu.
void CModularView::onPluginFolderOpen(CWindow* submenu) { fillFolderMenu(static_cast<CMenu*>(submenu), pluginFolderKind()); }

void CModularView::componentMenu(int32_t x, int32_t y, CComp* comp) {
    if (!page.project || !comp) return;
    runMenu(modularComponentMenu(page.project, comp, deviceInfo(), this), x, y);
}

void CModularView::addMenu(int32_t x, int32_t y) {
    if (!page.project) return;
    runMenu(modularAddMenu(page.project, hasVstFolders()), x, y);
}

void CModularView::onDropped(CControl*, int x, int y, int) {
    if (!window || !window->app || !window->app->dragItems() || !page.project) return;
    std::vector<CModularDropItem> items;
    CStrList others;
    for (CDropItem* d : listItems<CDropItem>(*window->app->dragItems())) {
        CModularDropItem item;
        item.kind = d->kind;
        item.name = d->getName();
        item.path = d->path;
        const CStr ext = pathExt(d->path).upper();
        // The extension is upper-cased first, so "synth.dll" and "SYNTH.DLL" are both kept for the
        // page.
        const bool mine = d->kind == 15 || d->kind == 18 || ext == ".DLL" || ext == ".QV" || ext == ".QVS" ||
                          ext == ".QVE" || ext == ".QVA";
        // Only a kind 0 item with a path and an extension not listed above goes to the shell;
        // "notes.txt" does, while an item with an empty path stays with the page.
        if (d->kind == 0 && !mine && !d->path.isEmpty())
            others.add(d->path);
        else
            items.push_back(item);
    }
    // The drop point is in the control's coordinates, so the scroll goes along with it. This runs
    // before the shell gets the other files, and also when the item list is empty.
    modularDrop(page.project, this, items, x, y, page.scrollX, page.scrollY);
    if (shell && others.count() > 0) shell->otherFilesDropped(&others);
    repaint();
}
