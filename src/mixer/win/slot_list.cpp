/*
 * Fills and runs a foldable list panel that shows either a channel's insert components or the
 * project's buses with the channel's send levels. rebuild copies the item list into shownItems and
 * makes a header and one row per item, whose paint, click, drag and value events come back to the
 * panel's own methods. Those methods write to the component or send and then tell the project.
 * Pointers kept while a menu is open are checked again before use, because the list can change
 * meanwhile. The level boxes and power buttons follow outside changes by polling.
 */
#include "mixer/win/slot_list.h"

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/audio_pin.h"
#include "engine/connect_menu.h"
#include "engine/panel_glyphs.h"
#include "engine/project.h"
#include "engine/song_drop_item.h"
#include "framework/base/list.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/app.h"
#include "framework/gui/window.h"
#include "mixer/mixer_page.h"
#include "framework/gui/menu.h"
#include "mixer/mixer_edits.h"

namespace {

// Tags that fillRowMenu puts on the entries and onRowMenu switches on.
enum { rowEdit = 1, rowRename, rowDelete };

// A row: the item (an insert component or an FX bus) and its level. A left
// double click opens the item's editor; a right release its menu.
class CSlotRow : public CPanel {
public:
    CSlotRow(CWindow* window, CBase* object) : CPanel(window), object(object) {}
    void mouseDown(int x, int y, int buttons) override {
        // Both bits must be set, so a plain left press (1) does not open the editor.
        if ((buttons & 9) == 9 && object) static_cast<CComp*>(object)->openEditor(1);
    }
    void mouseUp(int x, int y, int buttons) override {
        // The cast is unchecked: a row may only be a child of a CSlotListPanel.
        if ((buttons & 2) && parent) static_cast<CSlotListPanel*>(parent)->rowMenu(static_cast<CComp*>(object));
    }
    CBase* object;
    // Not owned; while it is null, paintRow draws no level line.
    const float* level = nullptr;
};

// The list's header: its caption, the "+" of the add handler while
// unfolded, and the fold button as its child.
class CSlotListHeader : public CPanel {
public:
    CSlotListHeader(CWindow* window, CSlotListPanel* list) : CPanel(window), list(list) {
        CButton* fold = new CButton(window);
        fold->name = "fold";
        fold->setBounds(0, 1, 16, 16);
        // Both handlers are bound to the list, not the header, so the list has to outlive this
        // button; as the header is the list's child, it does.
        fold->onPaint = new CPaintDelegate(list, &CSlotListPanel::paintFoldArrow);
        fold->onChange = new CDelegate(list, &CSlotListPanel::toggleFold);
        addChild(fold);
    }
    void paint(CCanvas* canvas, CRect r) override {
        list->paintHeader(this, canvas, r);
        // The children come after the header's background, or it would cover the fold arrow.
        paintChildren(canvas, r, canvas->originX, canvas->originY);
    }
    void mouseUp(int x, int y, int buttons) override { list->headerUp(this, x, y, buttons); }
    CSlotListPanel* list;
};

}  // namespace

// The kind is tested before each cast. A component counts as active by its power, a send by a
// level above 0; null and anything else count as inactive.
bool isSlotItemActive(const CBase* object) {
    if (!object) return false;
    if (object->kind == kindComp) return static_cast<const CComp*>(object)->power != 0;
    if (object->kind == kindSend && object->type == sendTypeSend) return static_cast<const CSend*>(object)->level > 0.0f;
    return false;
}

CSlotPowerButton::CSlotPowerButton(CWindow* window, CComp* comp) : CButton(window), comp(comp) {
    name = "slot power";
    // Taken from the component so that the first poll reports only a real change.
    lastPower = comp ? comp->power : 0;
}

void CSlotPowerButton::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFX, 0);
    drawPowerGlyph(canvas, isSlotItemActive(comp) ? lookFXsHighlight.textColor : lookFX.textColor, r);
}

bool CSlotPowerButton::pollChanged() {
    if (!comp || comp->power == lastPower) return false;
    lastPower = comp->power;
    return true;
}

// Only stores the pointers; there are no rows until rebuild runs. The item list, section bits and
// refresh list stay the property of others and are not freed by the destructor.
CSlotListPanel::CSlotListPanel(CWindow* window, CProject* project, CChannel* channel, CList* items,
                               int32_t* sectionBits, CList* refreshList)
    : CPanel(window), sectionBits(sectionBits), channel(channel), project(project), items(items),
      refreshList(refreshList) {}

CSlotListPanel::~CSlotListPanel() {
    clearConnectItems(&sourceItems);
    delete addHandler;
}

// Decided by the address of the list, not by its contents, so an empty bus list is still a send
// list. Without a project the panel acts as an insert list.
bool CSlotListPanel::isSendList() const { return project && items == &project->buses; }

// A set bit means open. Sends and inserts use different bits of the same integer, so each folds on
// its own; without the integer the list stays folded.
bool CSlotListPanel::folded() const {
    const int bit = isSendList() ? sectionSends : sectionInserts;
    return !sectionBits || !(*sectionBits & bit);
}

// Lets a folded header light up for what it hides. It looks at shownItems, so it describes the
// rows as of the last rebuild.
bool CSlotListPanel::anyActive() const {
    if (!channel) return false;
    if (isSendList()) {
        // Bounded by both counts, as there may be fewer buses than send slots or more; a slot
        // without a send is skipped.
        for (int i = 0; i < kSendCount && i < static_cast<int>(shownItems.size()); ++i)
            if (channel->sends[i] && channel->sends[i]->level > 0.0f) return true;
        return false;
    }
    for (CBase* c : shownItems)
        if (static_cast<CComp*>(c)->power) return true;
    return false;
}

void CSlotListPanel::toggleFold(CControl*) {
    // The exclusive or flips this list's bit and leaves the other section's as it was. No rows are
    // made or removed here; the structure change raised next announces it.
    if (sectionBits) *sectionBits ^= isSendList() ? sectionSends : sectionInserts;
    if (project) project->raiseChange(changeStructure);
}

void CSlotListPanel::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFXs, 0);
    // A drop at the end: the red line under the last child (the header
    // when there are no rows), while this list is the drag's target.
    CApp* app = window ? window->app : nullptr;
    // A drop before a row is marked by paintRow instead, so at most one of the two lines belongs
    // to a given drop place.
    if (dropOffered && !dropRow && app && app->dragItems() && inputState.dropTarget == this) {
        CControl* last = children->count > 0 ? static_cast<CControl*>(children->getAt(children->count - 1)) : nullptr;
        const int y = last ? last->y + last->height : 0;
        canvas->fillRect(rgbColor(255, 0, 0), makeRect(r.left, r.top + y, r.right, r.top + y + 1));
    }
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

// Turns the marked row into an index of the item list. The header is child 0 when shown, so the
// row at child 3 is item 2. The result is -1 for a drop at the end and also when the row is no
// longer a child.
int CSlotListPanel::dropIndex() const {
    if (!dropRow) return -1;
    const int i = children->indexOf(dropRow);
    return i < 0 ? -1 : i - (showHeader ? 1 : 0);
}

void CSlotListPanel::clearDrop() {
    // Without a mark there is nothing to erase, so no repaint is asked for.
    if (!dropOffered && !dropRow) return;
    dropOffered = false;
    dropRow = nullptr;
    repaint();
}

// Works out where the dragged items would land and keeps it in dropOffered and dropRow, which
// paint, paintRow and dropIndex read. An offer with a null row means the end of the list.
void CSlotListPanel::dragOver(CControl*, int x, int y, int buttons) {
    CApp* app = window ? window->app : nullptr;
    CList* dragged = app ? app->dragItems() : nullptr;
    if (!dragged || dragged->count == 0) return;
    CComp* draggedSlot = nullptr;
    for (CDropItem* d : listItems<CDropItem>(*dragged)) {
        const CStr ext = pathExt(d->path).upper();
        const bool file = d->kind == 0 && (ext == CStr(".DLL") || ext == CStr(".QVE"));
        // One item of another sort refuses the whole drag. Kind 18 is what rowDragStart gives to a
        // dragged row.
        if (!file && d->kind != 15 && d->kind != 18) return;
        // Only a slot from this very list can already be in the place pointed at; one from another
        // list has no own row here.
        if (d->kind == 18 && d->object && d->sourceList == items) draggedSlot = static_cast<CComp*>(d->object);
    }
    bool offer = x >= 0 && y >= 0 && x < width && y < height;
    CControl* row = nullptr;
    if (offer) {
        for (CControl* c : listItems<CControl>(*children)) {
            if (!dynamic_cast<CSlotRow*>(c)) continue;
            // The first row whose middle lies below the pointer is the one to insert before. A row
            // at y 20 with height 40 takes pointer positions up to 39; from 40 on the next row is
            // tried, and past the last middle the row stays null.
            if (c->y + c->height / 2 > y) {
                row = c;
                break;
            }
        }
        // With bit 0x20 set the test is skipped, so a slot may also be dropped beside itself.
        if (draggedSlot && !(buttons & 0x20)) {
            // Where it already is: before itself, before the next row, or
            // at the end while it is the last.
            CControl* own = nullptr;
            CControl* next = nullptr;
            CControl* last = nullptr;
            bool afterOwn = false;
            for (CControl* c : listItems<CControl>(*children)) {
                CSlotRow* r = dynamic_cast<CSlotRow*>(c);
                // The header is a child as well and is no drop place.
                if (!r) continue;
                if (afterOwn && !next) next = r;
                if (r->object == draggedSlot) {
                    own = r;
                    afterOwn = true;
                }
                last = r;
            }
            // With rows A, B, C and B dragged, the places before B and before C are refused, while
            // before A and the end are offered. A lone row has no other place, so its drag is
            // refused everywhere in the list.
            if (own && (row == own || (row && row == next) || (!row && own == last))) offer = false;
        }
    }
    if (!offer) row = nullptr;
    // Drag moves arrive often; repainting only when the mark changes avoids needless drawing.
    if (offer != dropOffered || row != dropRow) {
        dropOffered = offer;
        dropRow = row;
        repaint();
    }
}

// Copies the running drag into plain records, in the same order. Without an app or a drag the
// result is empty.
std::vector<CSlotDropItem> slotDropItems(CApp* app) {
    std::vector<CSlotDropItem> items;
    CList* dragged = app ? app->dragItems() : nullptr;
    if (!dragged) return items;
    for (CDropItem* d : listItems<CDropItem>(*dragged)) {
        CSlotDropItem item;
        item.kind = d->kind;
        // An item without a path hands over its name instead, so path is empty only if both are.
        item.path = d->path.isEmpty() ? d->name : d->path;
        item.text = d->name;
        // The object is taken as a component only after its kind has been checked; otherwise comp
        // keeps its default.
        if (d->kind == 18 && d->object && d->object->kind == kindComp) item.comp = static_cast<CComp*>(d->object);
        item.source = d->sourceList;
        items.push_back(item);
    }
    return items;
}

void CSlotListPanel::rowDragStart(CControl* row) {
    CApp* app = window ? window->app : nullptr;
    CSlotRow* r = static_cast<CSlotRow*>(row);
    if (!app || !r->object) return;
    // The drag is begun before its item list is fetched, and the list may still be null
    // afterwards.
    app->beginDrag(row);
    CList* dragged = app->dragItems();
    if (!dragged) return;
    CDropItem* item = new CSongDropItem(project);
    item->kind = 18;
    item->name = r->object->getName();
    item->object = r->object;
    // dragOver compares this with its own list to recognise a row that is moved within it.
    item->sourceList = items;
    dragged->add(item);
}

void CSlotListPanel::paintHeader(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFXs, 0);
    // Unfolded rows show their own state, so the caption is highlighted only while they are
    // hidden.
    const bool lit = folded() && anyActive();
    canvas->drawText(lit ? lookFXsHighlight.textColor : lookFXs.textColor,
                     CStr(isSendList() ? "Sends" : "Inserts"), makeRect(r.left + 16, r.top, r.right, r.bottom),
                     textLeft);
    if (!folded()) {
        const int h = r.bottom - r.top;
        // The sign fills a square as wide as the header is high; headerUp tests the same square.
        canvas->drawText(lookFXs.symbolColor, CStr("+"), makeRect(r.right - h, r.top, r.right, r.bottom), 0);
    }
}

void CSlotListPanel::paintFoldArrow(CControl* sender, CCanvas* canvas, CRect r) {
    drawArrow(canvas, lookFXs.symbolColor, r, folded() ? 8 : 16, 3);
}

void CSlotListPanel::paintRowLabel(CControl* sender, CCanvas* canvas, CRect r) {
    CLabel* label = static_cast<CLabel*>(sender);
    CRect t = r;
    if (label->alignment == textLeft) t.left += 4;
    else if (label->alignment == textRight) t.right -= 4;
    canvas->drawText(lookFX.textColor, label->caption, t, label->alignment);
}

void CSlotListPanel::headerUp(CControl* sender, int x, int y, int buttons) {
    // In a header 200 wide and 18 high the square of the "+" starts at x 182. A release there
    // never folds or unfolds the list, even when there is no handler to fire.
    if (x >= sender->width - sender->height) {
        if (!folded() && addHandler) addHandler->fire(this);
        return;
    }
    if (buttons & 1) toggleFold(sender);
}

void CSlotListPanel::paintRow(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookFX, 0);
    CSlotRow* row = static_cast<CSlotRow*>(sender);
    // The line on the row's top edge says that the drop goes before this row.
    if (dropOffered && dropRow == sender) canvas->fillRect(rgbColor(255, 0, 0), makeRect(r.left, r.top, r.right, r.top + 1));
    if (levelLines && row->level) {
        const float v = *row->level;
        canvas->setPenColor(rgbColor(254, 127, 0));
        // The line covers the level's share of the row's width less 4 pixels at each side: 208
        // pixels at level 0.5 give a line of 100.
        canvas->line(r.left + 4, r.bottom - 3, static_cast<int>(r.left + 4 + (r.right - r.left - 8) * v), r.bottom - 3);
    }
}

// Tells whether the rows still match the list, by comparing the pointers in order. A moved or
// replaced item makes it false; a rename does not.
bool CSlotListPanel::showsItems() const {
    if (static_cast<size_t>(items->count) != shownItems.size()) return false;
    for (int i = 0; i < items->count; ++i)
        if (items->getAt(i) != shownItems[static_cast<size_t>(i)]) return false;
    return true;
}

// Throws away the children and makes new ones from the current list. The drop mark goes first
// because dropRow points at one of the children about to be deleted.
void CSlotListPanel::rebuild() {
    dropRow = nullptr;
    dropOffered = false;
    deleteChildren();
    // Marks the state the rows were built from; onRowMenu asks this mark whether its pointers may
    // still be used.
    built.take(project);
    shownItems.clear();
    {
        // The lock covers only the copying; the widgets below are made from the copy after it is
        // released.
        CProjectReadLock lock(project);
        for (CBase* item : listItems<CBase>(*items)) shownItems.push_back(item);
    }
    int y = 0;
    if (showHeader) {
        CSlotListHeader* header = new CSlotListHeader(window, this);
        header->name = isSendList() ? "Sends" : "Inserts";
        header->setBounds(0, 1, width, 18);
        header->setAnchors(anchorStretchX, 0, 0);
        addChild(header);
        y = 20;
    }
    // Folded, the panel is just its header: 20 high, or 0 without one. shownItems is filled
    // already, as anyActive needs it.
    if (folded()) {
        height = y;
        layout();
        return;
    }
    // A compact row puts name and controls on one line of 20; otherwise the controls go on a
    // second line at y 20 of a 40 high row.
    const int h = compact ? 20 : 40;
    const int c = compact ? 0 : 20;
    int i = 0;
    for (CBase* item : shownItems) {
        CSlotRow* row = new CSlotRow(window, item);
        row->name = item->getName();
        row->setBounds(1, y, width - 2, h);
        row->setAnchors(anchorStretchX, 1, 0);
        row->onPaint = new CPaintDelegate(this, &CSlotListPanel::paintRow);
        row->onDragStart = new CDelegate(this, &CSlotListPanel::rowDragStart);
        addChild(row);
        const int rw = width - 2;
        // The item's name; disabled, so the row takes the clicks.
        const int x0 = compact && !isSendList() ? 20 : 0;
        CLabel* label = new CLabel(window);
        label->name = "slot label";
        label->caption = row->name;
        label->hint = row->name;
        label->alignment = textLeft;
        label->setBounds(x0, 1, rw - 4, 16);
        label->setAnchors(anchorStretchX, 1, 0);
        label->onPaint = new CPaintDelegate(this, &CSlotListPanel::paintRowLabel);
        row->addChild(label);
        if (isSendList()) {
            // Bus i belongs to the channel's send i, which is why i advances for every item. A bus
            // beyond the send slots, or one without a send, keeps its row but gets no level box.
            CSend* send = i < kSendCount && channel ? channel->sends[i] : nullptr;
            if (send) {
                CSendLevelBox* box = new CSendLevelBox(window, send);
                // With a row 200 wide the box runs from 164 to 196, leaving the 4 pixels that the
                // anchor then holds.
                box->setBounds(rw - 4 - 32, c, 32, 16);
                box->setAnchors(anchorRight, 4, 0);
                box->onChange = new CDelegate(this, &CSlotListPanel::onSendLevel);
                row->addChild(box);
                if (refreshList) refreshList->add(box);
            }
        } else {
            CComp* comp = static_cast<CComp*>(item);
            CSlotPowerButton* power = new CSlotPowerButton(window, comp);
            power->hint = "Power";
            power->setBounds(2, c, 16, 16);
            power->onChange = new CDelegate(this, &CSlotListPanel::onSlotPower);
            row->addChild(power);
            if (refreshList) refreshList->add(power);
            CWetLevelBox* wet = new CWetLevelBox(window, comp);
            wet->hint = "FX level";
            wet->setBounds(rw - 4 - 32, c, 32, 16);
            wet->setAnchors(anchorRight, 4, 0);
            wet->onChange = new CDelegate(this, &CSlotListPanel::onFxLevel);
            row->addChild(wet);
            if (refreshList) refreshList->add(wet);
        }
        y += h;
        ++i;
    }
    // Room is kept for rowCount rows, however many were built: 4 compact rows with a header give 4
    // x 20 + 20 + 1 = 101.
    height = rowCount * h + (showHeader ? 20 : 0) + 1;
    layout();
}

void CSlotListPanel::fillRowMenu(CMenu* menu, CComp* item) {
    // The handlers get only the menu entry, so the row's item is remembered here until one is
    // chosen.
    menuItem = item;
    clearConnectItems(&sourceItems);
    bool sources = false;
    if (isSendList()) {
        CProjectReadLock lock(project);
        // The sources are read under the project's lock, and only for a bus; an insert's menu has
        // no "Input" part.
        sources = collectSourceItems(item->firstAudioInput(), &sourceItems);
    }
    if (sources) {
        CMenu* sources = menu->addSubMenu(CStr("Input"));
        for (int i = 0; i < sourceItems.count; ++i) {
            CConnectItem* e = static_cast<CConnectItem*>(sourceItems.getAt(i));
            CMenuItem* m = sources->addItem(menuItemNormal, e->name, new CDelegate(this, &CSlotListPanel::onSourceItem));
            m->checkMark = e->checked;
            // The entry carries an index into sourceItems, so that list must stay unchanged until
            // the choice is handled.
            m->data = i;
        }
    }
    auto add = [&](const char* text, int tag) {
        CMenuItem* m = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CSlotListPanel::onRowMenu));
        m->tag = tag;
    };
    add("Edit", rowEdit);
    add("Rename...", rowRename);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Delete", rowDelete);
}

// Opens the menu at the cursor. It deletes itself on closing, so no pointer to it is kept.
void CSlotListPanel::rowMenu(CComp* item) {
    if (!item || !window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    fillRowMenu(menu, item);
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CSlotListPanel::onRowMenu(CControl* entry) {
    CComp* item = menuItem;
    // Cleared before acting, so the remembered item serves for one choice only.
    menuItem = nullptr;
    // The list may have changed while the menu was open (its channel may
    // even be freed: a step dropped).
    bool listed = false;
    // This test must come before the list is touched: if something was freed since the rebuild,
    // items itself may be gone. Only then is the item looked up, by comparing pointers without
    // reading through it.
    if (built.current()) {
        CProjectReadLock lock(project);
        listed = item && items->indexOf(item) >= 0;
    }
    if (!listed || !entry) return;
    switch (entry->tag) {
    case rowEdit: {
        // Only a carrier for the target, as openEditors takes a connect item; it lives on the
        // stack for this call.
        CConnectItem e;
        e.target = item;
        if (project) project->openEditors(&e);
        break;
    }
    case rowRename: {
        // The project's rename: its strips and rows show the new name.
        CConnectItem e;
        e.target = item;
        if (project) project->renameComp(&e);
        break;
    }
    case rowDelete: deleteSlotItem(project, item, items); break;
    default: break;
    }
}

// Connects or disconnects the chosen source. The old entry serves only to recognise the choice;
// the cable is toggled with the matching entry of a freshly collected list.
void CSlotListPanel::onSourceItem(CControl* entry) {
    CComp* bus = menuItem;
    if (!entry || !bus || !project || !isSendList()) return;
    const CConnectItem* chosen = static_cast<const CConnectItem*>(sourceItems.getAt(entry->data));
    if (!chosen || !chosen->enabled) return;
    // Sources may have come or gone while the menu was open: the choice
    // counts only when the project still offers it.
    CList now;
    {
        CProjectReadLock lock(project);
        // A bus that has left the list yields an empty list, so nothing is toggled.
        if (items->indexOf(bus) >= 0) collectSourceItems(bus->firstAudioInput(), &now);
    }
    // Source and target pin together identify a connection. The read lock has been released by
    // now, before the project is changed.
    for (CConnectItem* e : listItems<CConnectItem>(now))
        if (e->enabled && e->source == chosen->source && e->targetPin == chosen->targetPin) {
            project->toggleAudioCable(e);
            break;
        }
    // The fresh entries are freed only here because toggleAudioCable still uses one of them.
    clearConnectItems(&now);
}

void CSlotListPanel::onSlotPower(CControl* sender) {
    CSlotPowerButton* b = static_cast<CSlotPowerButton*>(sender);
    if (!b->comp) return;
    b->comp->setPower(b->comp->power ? 0 : 1);
    repaint();
    // Power is reported under index -1 and the wet level under -2, apart from a send's level,
    // which uses 0. The value sent is the new state, read after the switch.
    if (project) project->parameterTouched(b->comp, -1, b->comp->power ? 1.0f : 0.0f);
}

void CSlotListPanel::onFxLevel(CControl* sender) {
    CWetLevelBox* b = static_cast<CWetLevelBox*>(sender);
    if (!b->comp) return;
    // The box counts in hundredths: 35 is stored as 0.35.
    b->comp->wet = b->value * 0.01f;
    if (parent) parent->repaint();
    if (project) {
        project->modified = true;
        project->parameterTouched(b->comp, -2, b->comp->wet);
    }
}

void CSlotListPanel::onSendLevel(CControl* sender) {
    CSendLevelBox* b = static_cast<CSendLevelBox*>(sender);
    if (!b->send) return;
    b->send->level = b->value * 0.01f;
    // The panel's parent is repainted, not just this box, so other views of the level inside it
    // are redrawn too.
    if (parent) parent->repaint();
    if (project) {
        project->modified = true;
        project->parameterTouched(b->send, 0, b->value * 0.01f);
    }
}

void CLevelBox::paint(CCanvas* canvas, CRect r) {
    // While it has the focus the box is drawn by CValueBox; otherwise it shows just the number,
    // right aligned in the row's look.
    if (isFocused()) {
        CValueBox::paint(canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookFX, 0);
    canvas->drawText(lookFX.textColor, intToStr(value), makeRect(r.left + 2, r.top, r.right - 2, r.bottom), textRight);
}

// Compares the raw level, not the rounded number, with the last one seen. When readLevel has
// nothing to read, the box keeps its value.
bool CLevelBox::pollChanged() {
    float v = 0.0f;
    if (!readLevel(&v) || v == lastSeen) return false;
    lastSeen = v;
    value = roundToInt(lastSeen * maxValue);
    return true;
}

// Loads the box without reporting a change; with nothing to read it shows 0. It relies on the
// derived class's readLevel, so it is called from the derived constructors, once their pointer is
// set, and would not reach that override from the base constructor.
void CLevelBox::follow() {
    float v = 0.0f;
    readLevel(&v);
    lastSeen = v;
    value = roundToInt(v * maxValue);
}

CWetLevelBox::CWetLevelBox(CWindow* window, CComp* comp) : CLevelBox(window), comp(comp) {
    name = "wet";
    follow();
}

// On false the output is left untouched, so callers set it beforehand.
bool CWetLevelBox::readLevel(float* level) const {
    if (!comp) return false;
    *level = comp->wet;
    return true;
}

CSendLevelBox::CSendLevelBox(CWindow* window, CSend* send) : CLevelBox(window), send(send) {
    name = "send";
    follow();
}

// The counterpart for a send, with the same result on null as the wet level's.
bool CSendLevelBox::readLevel(float* level) const {
    if (!send) return false;
    *level = send->level;
    return true;
}
