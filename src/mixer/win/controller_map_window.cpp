/*
 * Builds and runs the window that edits a project's controller maps. The constructor calls
 * build(), which makes the toolbar, the transport boxes and the scrolling row area and ends in
 * rebuildRows(), which makes one row per mapping of the current map. Controls write straight into
 * the project or its mappings, and idle() goes the other way: it polls the controls in the refresh
 * list and repaints those whose value moved. The map index in the project decides which map is
 * shown, and the selector follows it. Since the refresh list holds plain pointers to row controls,
 * it has to be emptied before the rows are deleted.
 */
#include "mixer/win/controller_map_window.h"

#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/value_box.h"
#include "mixer/controller_map_edits.h"
#include "processors/win/processor_menus.h"

namespace {

// Tags start at 1 because onMapMenu reads a missing item as tag 0, which must match no command.
enum { mapMenuAdd = 1, mapMenuRename, mapMenuDelete };
enum { rowMenuAdd = 1, rowMenuDelete };
constexpr int kTransportTop = 40;  // the "Transporter" row's height

// A transport controller slot's box: "--", "?" or "CC" + number; a left
// press with Ctrl, or a double click, learns the next controller.
class CTransportBox : public CValueBox {
public:
    // The range covers -1 to 127. The learning state, -2, lies below it on purpose: it is set
    // directly in mouseDown and cannot be reached as an ordinary value of the box.
    CTransportBox(CWindow* w, std::atomic<int32_t>* slot) : CValueBox(w), slot(slot) {
        minValue = -1;
        maxValue = 127;
        value = slot->load();
    }
    CStr valueText() override { return transportText(value); }
    // Starting to learn puts -2 in both the slot and the box, so the next poll finds no
    // difference. The repaint is therefore asked for here, and the base handler is left out for
    // this press.
    void mouseDown(int x, int y, int buttons) override {
        if ((buttons & mouseLeft) && (buttons & (modCtrl | mouseDouble))) {
            slot->store(-2);
            value = -2;
            repaint();
            return;
        }
        CValueBox::mouseDown(x, y, buttons);
    }
    // A value set by hand replaces whatever the slot held, a waiting -2 included.
    void changed() override { slot->store(value); }
    // The learned number arrives in the slot from elsewhere. It is copied before answering true,
    // so each change is reported once and the paint that follows draws the new value.
    bool pollChanged() override {
        const int32_t v = slot->load();
        if (v == value) return false;
        value = v;
        return true;
    }
    std::atomic<int32_t>* slot;
};

// The mapping's activity: a mark at the height of the last value applied.
class CMapLamp : public CControl {
public:
    CMapLamp(CWindow* w, CControllerMapping* m) : CControl(w), mapping(m) {}
    void paint(CCanvas* canvas, CRect r) override {
        // A second fill colour of 0 counts as not set, and a dark grey is used in its place.
        canvas->fillRect(lookPanel.fillColor2 ? lookPanel.fillColor2 : rgbColor(40, 40, 40), r);
        const int32_t v = mapping->lastValue.load();
        // A negative last value means that there is nothing to mark, so only the background is
        // drawn.
        if (v < 0) return;
        const float level = mapping->valueOf(v);
        // The mark is 2 pixels high, so the level is spread over the height less 2. In a lamp 32
        // pixels high, level 0 puts it at bottom - 2, level 0.5 at bottom - 17 and level 1 at
        // bottom - 32, the top edge.
        const int y = r.bottom - 2 - static_cast<int>(level * static_cast<float>(r.height() - 2));
        canvas->fillRect(lookBarColor, CRect{r.left, y, r.right, y + 2});
    }
    // Remembers what it answered for: a lamp scrolled out of sight is not
    // reported again until its value moves again.
    bool pollChanged() override {
        const int32_t v = mapping->lastValue.load();
        if (v == shown) return false;
        shown = v;
        return true;
    }
    CControllerMapping* mapping;
    // Starting from -1 makes the first poll report a value that was applied before the lamp was
    // built, while a mapping still at -1 stays quiet.
    int32_t shown = -1;
};

// Chooses the mapping's parameter. The item texts are asked from the mapping each time instead of
// being stored, and polling picks up a paramIndex changed outside the box.
class CParamSelector : public CComboBox {
public:
    CParamSelector(CWindow* w, CControllerMapping* m) : CComboBox(w), mapping(m) {}
    bool pollChanged() override {
        if (mapping->paramIndex == selected) return false;
        selected = mapping->paramIndex;
        return true;
    }
    // An index outside the target's parameters gives an empty text, so a paramIndex that the
    // target does not offer can still be shown.
    CStr getItem(int index) override {
        return index >= 0 && index < mappingParamCount(mapping) ? mappingParamText(mapping, index) : CStr();
    }
    CControllerMapping* mapping;
};

// The controller box: a middle press, or a left press with Ctrl, learns
// the row's controller again.
class CCcBox : public CValueBox {
public:
    CCcBox(CWindow* w, CControllerMapping* m) : CValueBox(w), mapping(m) {
        minValue = 0;
        maxValue = 127;
        value = m->controller.load();
    }
    // Only the learn flag is raised here. The box keeps its old number until the mapping's
    // controller changes and pollChanged sees it.
    void mouseDown(int x, int y, int buttons) override {
        if ((buttons & mouseMiddle) || ((buttons & mouseLeft) && (buttons & modCtrl))) {
            mapping->learn.store(1);
            return;
        }
        CValueBox::mouseDown(x, y, buttons);
    }
    // Choosing a number by hand also ends a learn in progress, or the next controller moved could
    // replace the choice.
    void changed() override {
        mapping->controller.store(value);
        mapping->learn.store(0);
    }
    bool pollChanged() override {
        const int32_t v = mapping->controller.load();
        if (v == value) return false;
        value = v;
        return true;
    }
    CControllerMapping* mapping;
};

// Edits one end of a mapping's range through a pointer into the mapping, which must therefore
// outlive the box. The field is read once, at construction; these boxes are not in the refresh
// list, so a range changed elsewhere appears when the rows are built again.
class CRangeBox : public CValueBox {
public:
    CRangeBox(CWindow* w, int32_t* field) : CValueBox(w), field(field) {
        minValue = 0;
        maxValue = 127;
        value = *field;
    }
    void changed() override { *field = value; }
    int32_t* field;
};

// The text serves as both caption and name. The caller has to add the label to a panel.
CLabel* newLabel(CWindow* w, const char* text, int x, int y, int width, int height) {
    CLabel* l = new CLabel(w);
    l->caption = text;
    l->name = text;
    l->setBounds(x, y, width, height);
    return l;
}

// Opens the window at the place kept in the project's mapRect. It has the form
// CProject::controllerMapFactory expects, so the project can create the window without knowing its
// class.
CCompPanel* makeMapWindow(CWindow* owner, CProject* project) {
    CEditorRect& r = project->mapRect;
    CControllerMapWindow* w = new CControllerMapWindow(owner, project, r.x, r.y, r.width, r.height);
    w->show(true);
    return w;
}

}  // namespace

// Has to run before the project is first asked for the window, since the factory pointer is set
// nowhere else in this code.
void registerControllerMapWindow() { CProject::controllerMapFactory = makeMapWindow; }

CControllerMapWindow::CControllerMapWindow(CWindow* owner, CProject* p, int x, int y, int width, int height,
                                           CApp* a)
    : CCompPanel(p, owner ? owner->app : a, owner, 0x200064, CStr("Controller map"), x, y, width, height),
      project(p) {
    // Points at the project's own record, the same one makeMapWindow takes the opening place from.
    rect = &p->mapRect;
    build();
    flags &= ~0x1000000;
}

CControllerMapWindow::~CControllerMapWindow() {
    // The list does not own its controls; it lets go of them before the base class takes the
    // window apart.
    refresh.clear();
    // Cleared only when it still names this window, so that a newer window registered with the
    // project is not forgotten.
    if (project && project->mapWindow == this) project->mapWindow = nullptr;
}

// The order matters: rebuildRows() at the end uses the transport boxes, the row panel and the
// scroll bar, so all of them must exist by then. The transport row has a fixed place above the row
// panel and does not scroll with it.
void CControllerMapWindow::build() {
    buildToolbar();
    CPanel* area = client;
    CPanel* top = new CPanel(this);
    top->name = "Transporter";
    top->setBounds(0, 0, area->width, kTransportTop);
    top->setAnchors(anchorStretchX, 0, 0);
    area->addChild(top);
    top->addChild(newLabel(this, "Transporter", 4, 1, 128, 18));
    // The order here is the order of the project's learnedControllers: entry i is bound to slot i,
    // so moving an entry would attach its caption to another control.
    struct Field {
        const char* caption;
        const char* hint;
    } fields[5] = {{"Play", "Play"}, {"Stop", "Stop"}, {"Rew", "Rewind to start"}, {"Rec", "Record"}, {"bpm", "Tempo"}};
    for (int i = 0; i < 5; ++i) {
        // Each field takes 80 pixels: a label of 32, a box of 40 and a gap of 8. The third, i = 2,
        // has its label at 164 and its box at 196.
        const int fx = 4 + 80 * i;
        top->addChild(newLabel(this, fields[i].caption, fx, 20, 32, 18));
        CTransportBox* box = new CTransportBox(this, &project->learnedControllers[i]);
        box->name = fields[i].caption;
        box->hint = fields[i].hint;
        box->setBounds(fx + 32, 20, 40, 18);
        top->addChild(box);
        transport[i] = box;
        refresh.add(box);
    }
    rows = new CPanel(this);
    rows->name = "rows";
    // Scrolled rows would otherwise paint over the transport row above.
    rows->clip = true;
    rows->setBounds(0, kTransportTop, area->width - 16, area->height - kTransportTop);
    rows->setAnchors(anchorStretchX | anchorStretchY, 16, 0);
    rows->onWheel = new CWheelDelegate(this, &CControllerMapWindow::onWheel);
    area->addChild(rows);
    scrollBar = new CScrollBar(this);
    scrollBar->setBounds(area->width - 16, kTransportTop, 16, area->height - kTransportTop);
    scrollBar->setAnchors(anchorRight | anchorStretchY, 0, 0);
    // A provisional range; resize(), reached through rebuildRows(), sets the real one from the
    // laid out rows.
    scrollBar->setRange(400, scrollBar->height);
    scrollBar->onChange = new CDelegate(this, &CControllerMapWindow::onScroll);
    area->addChild(scrollBar);
    rebuildRows();
}

void CControllerMapWindow::buildToolbar() {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    bar->setAnchors(anchorStretchX, 0, 0);
    bar->onPaint = new CPaintDelegate(this, &CControllerMapWindow::paintToolbar);
    selector = newSpinChooser(this, 2, 160);
    selector->name = "map";
    selector->visibleRows = 16;
    selector->onCount = new CDelegate(this, &CControllerMapWindow::mapCount);
    selector->onItemText = new CItemTextDelegate(this, &CControllerMapWindow::mapText);
    selector->onChange = new CDelegate(this, &CControllerMapWindow::onMapSelect);
    selector->onMenuButton = new CDelegate(this, &CControllerMapWindow::showMapMenu);
    selector->onPaint = new CPaintDelegate(this, &CControllerMapWindow::paintMapSelector);
    bar->addChild(selector);
    learnButton = new CButton(this);
    learnButton->name = "learn";
    learnButton->hint = "MIDI learn on/off";
    learnButton->setBounds(selector->x + selector->width + 10, 2, 24, 18);
    learnButton->onChange = new CDelegate(this, &CControllerMapWindow::onLearnButton);
    learnButton->onPaint = new CPaintDelegate(this, &CControllerMapWindow::paintLearnButton);
    bar->addChild(learnButton);
    setToolbar(bar);
    // Fills in the count and the selection now, before the chooser first asks for them.
    mapCount(selector);
}

// Replaces all rows with those of the current map; without a current map the area stays empty. The
// refresh list is emptied first because it points at controls that deleteChildren() is about to
// free. The transport boxes survive a rebuild and are simply listed again.
void CControllerMapWindow::rebuildRows() {
    refresh.clear();
    for (int i = 0; i < 5; ++i) refresh.add(transport[i]);
    rows->deleteChildren();
    if (CControllerMap* map = project->currentMap()) {
        int i = 0;
        for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings)) {
            CControllerMapRow* row = new CControllerMapRow(this, project, m);
            // The position is provisional, since resize() below flows the rows, but the width and
            // height set here are the ones it keeps.
            row->setBounds(0, kMapRowStepY * i++, kMapRowWidth, kMapRowHeight);
            rows->addChild(row);
            // A row without a target has made none of these controls, so its pointers are null and
            // must not enter the list that repaintChanged() walks.
            if (!m->target) continue;
            refresh.add(row->lamp);
            refresh.add(row->paramSelector);
            refresh.add(row->ccBox);
        }
    }
    resize();
    repaint();
}

void CControllerMapWindow::resize() {
    CCompPanel::resize();
    if (!rows) return;
    std::vector<CPoint> places;
    // One place per row comes back, in child order, together with the bottom of the last line of
    // rows. A wider window can fit more rows side by side.
    rowsBottom = flowMapRows(rows->children->count, rows->width, &places);
    int i = 0;
    for (CControl* c : listItems<CControl>(*rows->children)) {
        c->setBounds(places[static_cast<size_t>(i)].x, places[static_cast<size_t>(i)].y, c->width, c->height);
        ++i;
    }
    // The 38 leaves spare room below the last row: rows ending at 200 give a range of 238. The
    // scroll offset is read back from the bar afterwards, so that the rows and the bar agree.
    scrollBar->setRange(rowsBottom + 38, scrollBar->height);
    rows->scrollY = scrollBar->position;
}

void CControllerMapWindow::close() {
    // Closing ends MIDI learn.
    if (project) project->mapLearn = 0;
    CCompPanel::close();
}

// Carries changes made outside the window into it: the number of maps, the current map, the last
// controller message, learned transport slots and the polled controls. The index is clamped before
// it is compared, so the selector never takes over a value that runCommand pushed past either end.
void CControllerMapWindow::idle() {
    // The count only: the selector's index is compared below, so that a map
    // chosen by a command ("priorprog", "nextprog") rebuilds the rows.
    selector->virtualCount = project->controllerMaps.count;
    clampControllerMap(project);
    if (selector->selected != project->currentControllerMap) {
        selector->selected = project->currentControllerMap;
        selector->repaint();
        // The rows are not rebuilt here; the change tells the project's windows, this one among
        // them, that the current map is another one.
        project->raiseChange(changeControllerMaps);
    }
    const int32_t message = project->lastController.load();
    // The low byte is the MIDI status, and 0xB0 in its upper four bits means a control change on
    // any of the 16 channels: 0xB3 passes, a note on such as 0x93 does not. Other messages leave
    // the last controller text standing.
    if (message != shownMessage && (message & 0xF0) == 0xB0) {
        shownMessage = message;
        if (toolbar) toolbar->repaint();
    }
    // Reading and clearing in one step keeps a learn that finishes just now from being lost
    // between the two.
    if (project->transportLearned.exchange(0)) repaint();
    // A hidden window does not poll, so its controls keep their differences and report them once
    // it is visible again.
    paintedLastIdle = visible ? repaintChanged() : 0;
}

int CControllerMapWindow::repaintChanged() {
    int n = 0;
    for (CControl* c : listItems<CControl>(refresh)) {
        // The pressed control is skipped before it is polled, because polling would use up the
        // change and overwrite the value under the user's hand. It reports after the release.
        // Controls that report count even when there is no window to paint in.
        if (c == pressed || !c->pollChanged()) continue;
        if (hwnd && visible && app) app->paintControlNow(this, c);
        ++n;
    }
    return n;
}

// Moves only the project's index. With three maps and index 2, "nextprog" makes it 3; the next
// idle brings it into range, and if it still differs from the selector, updates that and raises
// the change.
bool CControllerMapWindow::runCommand(CKeyCommand* command) {
    if (!command) return false;
    // The idle brings the index back into range.
    if (command->command == "priorprog") {
        --project->currentControllerMap;
        return true;
    }
    if (command->command == "nextprog") {
        ++project->currentControllerMap;
        return true;
    }
    return false;
}

void CControllerMapWindow::paintToolbar(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookToolBar, 0);
    const CStr text = controllerMessageText(shownMessage);
    if (!text.isEmpty()) canvas->drawText(toolbarText(), text, CRect{r.left, r.top, r.right - 4, r.bottom}, textRight);
    // The children come last, or the background and the message text would cover them.
    static_cast<CPanel*>(sender)->paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CControllerMapWindow::paintMapSelector(CControl* sender, CCanvas* canvas, CRect r) {
    paintToolbarChooser(static_cast<CComboBox*>(sender), canvas, r);
}

void CControllerMapWindow::paintLearnButton(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookToolBarControls, 0);
    // A small keyboard: a frame, two key lines and two black keys, in the
    // pushed element's symbol colour while learning.
    const Color c = project->mapLearn ? lookToolBarControlsPushed.symbolColor : lookToolBarControls.symbolColor;
    // Centres a picture of 14 by 10 pixels: in the 24 by 18 button it starts 5 pixels in and 4
    // down. The black keys, 2 pixels wide and 6 high, cover the upper part of the key lines at x +
    // 5 and x + 9.
    const int x = r.left + (r.width() - 14) / 2, y = r.top + (r.height() - 10) / 2;
    canvas->frameRect(c, CRect{x, y, x + 14, y + 10});
    canvas->setPenColor(c);
    canvas->line(x + 5, y + 5, x + 5, y + 10);
    canvas->line(x + 9, y + 5, x + 9, y + 10);
    canvas->fillRect(c, CRect{x + 4, y, x + 6, y + 6});
    canvas->fillRect(c, CRect{x + 8, y, x + 10, y + 6});
}

void CControllerMapWindow::onLearnButton(CControl*) {
    project->mapLearn = project->mapLearn ? 0 : 1;
    // The button is not polled, so it has to be repainted by hand.
    learnButton->repaint();
}

// Answers the chooser's request for its count, and takes over the project's index at the same time
// so that the two fit together.
void CControllerMapWindow::mapCount(CControl*) {
    selector->virtualCount = project->controllerMaps.count;
    selector->selected = project->currentControllerMap;
}

void CControllerMapWindow::mapText(CControl*, CStr* text, int index) {
    CBase* map = static_cast<CBase*>(project->controllerMaps.getAt(index));
    *text = map ? map->getName() : CStr();
}

// The project's index now equals the selector's, so idle() finds no difference and does not raise
// the change a second time.
void CControllerMapWindow::onMapSelect(CControl*) {
    project->currentControllerMap = selector->selected;
    project->raiseChange(changeControllerMaps);
}

void CControllerMapWindow::showMapMenu(CControl*) {
    if (!app) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    // All items share one handler and are told apart by their tag.
    auto add = [&](const char* text, int tag) {
        menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CControllerMapWindow::onMapMenu))->tag = tag;
    };
    add("Add", mapMenuAdd);
    add("Rename...", mapMenuRename);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Delete", mapMenuDelete);
    // Below the selector.
    const CPoint at = controlOrigin(selector);
    // The selector's place inside the window is added to the window's own, as the menu is a window
    // of its own.
    const CPoint origin = getPosition(false);
    menu->move(origin.x + at.x, origin.y + at.y + selector->height);
    menu->showPopup();
}

void CControllerMapWindow::onMapMenu(CControl* item) {
    switch (item ? item->tag : 0) {
    case mapMenuAdd: addControllerMap(project); break;
    case mapMenuRename: renameMap(); break;
    case mapMenuDelete: deleteControllerMap(project); break;
    default: break;
    }
}

void CControllerMapWindow::renameMap() {
    CControllerMap* map = project->currentMap();
    if (!map) return;
    CInputDialog dialog(this, CStr("Rename"), map->getName());
    // The dialog's loop runs the idles: the map may have left meanwhile.
    if (!dialog.runModal() || project->controllerMaps.indexOf(map) < 0) return;
    map->setName(dialog.getText());
    project->raiseChange(changeControllerMaps);
}

void CControllerMapWindow::onScroll(CControl*) {
    rows->scrollY = scrollBar->position;
    rows->repaint();
}

// A positive delta scrolls towards the top: from position 100, a delta of 40 leads to 60. The
// offset is read back from the bar instead of computed, so the rows take the position the bar
// holds.
bool CControllerMapWindow::onWheel(CControl*, int, int, int, int delta, int) {
    scrollBar->setPosition(scrollBar->position - delta);
    rows->scrollY = scrollBar->position;
    scrollBar->repaint();
    rows->repaint();
    return true;
}

// A mapping without a target gets a bare row that only answers the right click menu, and its
// control pointers stay null. Code that reaches into a row must check for this, as rebuildRows()
// does through the target.
CControllerMapRow::CControllerMapRow(CControllerMapWindow* w, CProject* p, CControllerMapping* m)
    : CPanel(w), project(p), mapping(m) {
    name = "row";
    onMouseUp = new CMouseDelegate(this, &CControllerMapRow::onRowMouseUp);
    if (!m->target) return;
    lamp = new CMapLamp(w, m);
    lamp->name = "lamp";
    lamp->setBounds(2, 2, 11, 32);
    lamp->setAnchors(anchorStretchY, 0, 2);
    addChild(lamp);
    CParamSelector* sel = new CParamSelector(w, m);
    sel->name = "param";
    sel->mode = comboSpin;
    sel->visibleRows = 32;
    // The texts come from getItem and their number from virtualCount, so no entries are stored.
    sel->useEntries = false;
    sel->setBounds(18, 2, 128, 18);
    sel->setAnchors(anchorStretchX, 2, 0);
    sel->virtualCount = mappingParamCount(m);
    sel->selected = m->paramIndex;
    sel->onChange = new CDelegate(this, &CControllerMapRow::onParamChange);
    paramSelector = sel;
    addChild(sel);
    ccBox = new CCcBox(w, m);
    ccBox->name = "cc";
    ccBox->hint = "CC";
    ccBox->prefix = "CC";
    ccBox->sensitivity = 4;
    ccBox->setBounds(18, 22, 48, 18);
    addChild(ccBox);
    addChild(newLabel(w, "Range", 66, 22, 40, 18));
    minBox = new CRangeBox(w, &m->rangeMin);
    minBox->name = "min";
    minBox->hint = "Min";
    minBox->setBounds(106, 22, 32, 18);
    addChild(minBox);
    maxBox = new CRangeBox(w, &m->rangeMax);
    maxBox->name = "max";
    maxBox->hint = "Max";
    maxBox->setBounds(142, 22, 32, 18);
    addChild(maxBox);
}

void CControllerMapRow::onRowMouseUp(CControl*, int, int, int buttons) {
    if (!(buttons & mouseRight) || !window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    menu->addItem(menuItemNormal, CStr("Add"), new CDelegate(this, &CControllerMapRow::onRowMenu))->tag = rowMenuAdd;
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(this, &CControllerMapRow::onRowMenu))->tag = rowMenuDelete;
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CControllerMapRow::onRowMenu(CControl* item) {
    if (!item) return;
    if (item->tag == rowMenuAdd) addMapping();
    if (item->tag == rowMenuDelete) deleteMapping();
}

// A choice outside the list is dropped. The selector then differs from the mapping, and its next
// poll puts the mapping's parameter back.
void CControllerMapRow::onParamChange(CControl*) {
    // Only entries the target offers can be chosen.
    if (paramSelector->selected >= 0 && paramSelector->selected < mappingParamCount(mapping))
        mapping->paramIndex = paramSelector->selected;
}

// Takes only the project: the row that was clicked has no say in what is added.
void CControllerMapRow::addMapping() { addControllerMapping(project); }

void CControllerMapRow::deleteMapping() { deleteControllerMapping(project, mapping); }
