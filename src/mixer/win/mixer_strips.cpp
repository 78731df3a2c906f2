/*
 * Builds the mixer's row of channel strips with its header titles, and keeps both in step with the
 * project. A rebuild copies a plan of the row under the project's read lock, then makes the
 * controls from that copy, so the lock is not held during the building. Controls that show
 * changing values are also listed in polled, which the periodic repaint walks to redraw those that
 * report a change. Before polling, that repaint checks that the row still matches the project, and
 * rebuilds it if not. A rebuild deletes the controls, so it waits while one of them is pressed,
 * unless the row is already out of date.
 */
#include "mixer/win/mixer_strips.h"

#include <algorithm>
#include <vector>

#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/comp_panel.h"
#include "engine/connect_menu.h"
#include "engine/project.h"
#include "engine/routing.h"
#include "engine/song_drop_item.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/text_fit.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "mixer/effect_insert.h"
#include "mixer/mixer_edits.h"
#include "mixer/mixer_page.h"
#include "mixer/strip_row_plan.h"
#include "mixer/track_strip_plan.h"
#include "mixer/win/effect_adder.h"
#include "mixer/win/eq_panel.h"
#include "mixer/win/slot_list.h"
#include "mixer/win/strip_controls.h"
#include "mixer/win/track_strip.h"

namespace {

// Climbs the parent links from c. The root counts as inside itself, and a null c gives false.
bool isInside(const CControl* c, const CPanel* root) {
    for (const CControl* p = c; p; p = p->parent)
        if (p == root) return true;
    return false;
}

// The strip's name: a double click opens the component's editor.
class CStripNameLabel : public CLabel {
public:
    CStripNameLabel(CWindow* window, CComp* comp) : CLabel(window), comp(comp) {
        enabled = true;
        alignment = 0;
    }
    void mouseDown(int x, int y, int buttons) override {
        // Both bits of 9 (1 and 8) must be set: a press with buttons 1 gives 1, not 9, and does
        // nothing.
        if ((buttons & 9) == 9 && comp) comp->openEditor(1);
    }
    CComp* comp;
};


}  // namespace

CStripTitle::CStripTitle(CWindow* window) : CPanel(window) {}

// With two or more channels the last 16 pixels hold the fold arrow, and the name ends 4 pixels
// before it. mouseDown() and mouseUp() test the same 16 pixels, so the three must change together.
void CStripTitle::paint(CCanvas* canvas, CRect r) {
    // The name on the header row's ground; the type's colour is the
    // builder's record, not painted here.
    const Color text = lookWinBkgnd.textColor;
    if (channelCount < 2) {
        canvas->drawText(text, getName(), makeRect(r.left + 4, r.top, r.right - 4, r.bottom), textLeft);
        return;
    }
    canvas->drawText(text, getName(), makeRect(r.left + 4, r.top, r.right - 20, r.bottom), textLeft);
    drawArrow(canvas, text, makeRect(r.right - 16, r.top, r.right, r.bottom), shownCount == channelCount ? 2 : 8, 3);
}

void CStripTitle::mouseDown(int x, int y, int buttons) {
    if (!comp || (buttons & 9) != 9) return;
    // Clicks on the fold arrow belong to mouseUp(). Without this test, folding and unfolding
    // quickly would count as a double click and open the editor too.
    if (channelCount >= 2 && x >= width - 16) return;
    // A docked editor that is shown already stays as it is.
    if (comp->editor && comp->editorRect.page != -1 && panelLink(comp->editor)->isShown()) return;
    comp->openEditor(1);
}

// The right button opens the component's menu and the left one, released on the arrow, folds or
// unfolds its channels. Folding only flips the component's flag and raises a structure change; the
// title does not rebuild the row it is part of.
void CStripTitle::mouseUp(int x, int y, int buttons) {
    if (comp && (buttons & 2)) {
        // The title sits in a header row inside the content panel, so the strip row is some levels
        // up. Where no ancestor is a strip row, the click does nothing.
        for (CControl* p = parent; p; p = p->parent)
            if (CMixerStrips* row = dynamic_cast<CMixerStrips*>(p)) {
                row->showHeaderMenu(comp);
                break;
            }
        return;
    }
    if (!comp || !(buttons & 1) || channelCount < 2) return;
    // In a title 100 pixels wide the arrow starts at x 84; a release above or below the title is
    // ignored.
    if (x < width - 16 || y < 0 || y >= height) return;
    comp->hideChannels = comp->hideChannels ? 0 : 1;
    if (comp->project) comp->project->raiseChange(changeStructure);
}

CMixerHeaderRow::CMixerHeaderRow(CWindow* window, CProject* project) : CPanel(window), project(project) {
    name = "headers";
    onDragOver = new CMouseDelegate(this, &CMixerHeaderRow::dragOverHeaders);
    onDrop = new CMouseDelegate(this, &CMixerHeaderRow::dropOnHeaders);
}

// The drop marker is painted after the children, so it lies over the titles.
void CMixerHeaderRow::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    CPanel::paint(canvas, r);
    if (!target) return;
    // The marker shows the side the component would land on: left of the target when the pointer
    // is left of where the drag began, else right. A target at x 100, 60 wide, gets its line at 98
    // or at 162. The bound keeps a line past the last title inside the row.
    int x = pointerX < startX ? target->x - 2 : target->x + target->width + 2;
    if (x > width - 1) x = width - 1;
    canvas->fillRect(rgbColor(255, 0, 0), makeRect(r.left + x, r.top, r.left + x + 1, r.top + target->height));
}

// Starts a drag that carries the title's component as an item of kind 19, the kind draggedComp()
// looks for. The drag must begin before its item list is fetched and filled.
void CMixerHeaderRow::onDragStart(CControl* title) {
    CStripTitle* t = static_cast<CStripTitle*>(title);
    CApp* app = window ? window->app : nullptr;
    if (!app || !t->comp) return;
    app->beginDrag(title);
    CList* items = app->dragItems();
    if (!items) return;
    CDropItem* item = new CSongDropItem(project);
    item->kind = 19;
    item->name = t->comp->getName();
    item->object = t->comp;
    items->add(item);
    // The centre of the dragged title, in the row's coordinates: x 100 and width 60 give 130.
    // Marker and drop both compare the pointer with it to choose the side.
    startX = t->x + t->width / 2;
    dragging = true;
}

// Gives the component being dragged, or null when there is no drag, no item, or an item of another
// kind among them. The kinds are checked first because the object is cast to a component without a
// test of its own. Of several items the first one counts.
CComp* CMixerHeaderRow::draggedComp() const {
    CApp* app = window ? window->app : nullptr;
    CList* items = app ? app->dragItems() : nullptr;
    if (!items || items->count == 0) return nullptr;
    for (CDropItem* d : listItems<CDropItem>(*items))
        if (d->kind != 19) return nullptr;
    return static_cast<CComp*>(static_cast<CDropItem*>(items->getAt(0))->object);
}

void CMixerHeaderRow::dragOverHeaders(CControl*, int x, int y, int buttons) {
    CComp* dragged = draggedComp();
    CStripTitle* found = nullptr;
    if (dragged && y >= 0 && y < height) {
        // Each child is taken for a title without a check, so nothing but CStripTitle may be added
        // to this row.
        for (CStripTitle* t : listItems<CStripTitle>(*children))
            if (x >= t->x && x < t->x + t->width) found = t;
        // A negative index means that the dragged component cannot go there, so the title is not
        // offered as a target and gets no marker.
        if (found && headerDropIndex(project, dragged, found->comp, false, nullptr) < 0) found = nullptr;
    }
    pointerX = x;
    if (found != target) {
        target = found;
        repaint();
    }
}

// Uses the target that the last drag over left behind, and clears it before the move so that the
// marker goes even when nothing is moved. The side test matches the one in paint(): at or past the
// starting centre means the right side.
void CMixerHeaderRow::dropOnHeaders(CControl*, int x, int y, int buttons) {
    CComp* dragged = draggedComp();
    CStripTitle* t = target;
    target = nullptr;
    dragging = false;
    // The component must still be the project's: the drag may have
    // outlived it.
    if (dragged && t && t->comp) moveByHeader(project, dragged, t->comp, x >= startX);
    repaint();
}

void CDestinationField::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookValue, 0);
    // A name wider than the field (a device's outputs) shows its start with
    // "..."; the hint holds it whole.
    CStr text;
    {
        // The text walks the project's cables, which no step changes
        // meanwhile (blocks go on).
        CProjectReadLock lock(channel && channel->owner ? channel->owner->project : nullptr);
        text = outputSelectorText(channel);
    }
    hint = text;
    const CStr shown = shownText(canvas, text);
    canvas->drawText(lookValue.textColor, shown, makeRect(r.left + 2, r.top, r.right - 2, r.bottom),
                     shown == text ? 0 : textLeft);
}

// The 4 pixels are the 2 on each side that paint() leaves free, so a field 80 wide fits its text
// to 76. Without a canvas nothing can be measured and the text comes back whole.
CStr CDestinationField::shownText(CCanvas* canvas, const CStr& text) {
    if (!canvas) return text;
    return fitTextToWidth(text, width - 4, [canvas](const CStr& t) { return canvas->textWidth(t); });
}

void CDestinationField::mouseUp(int, int, int buttons) { outputSelectorMenu(this, channel, buttons); }

CMixerStrips::CMixerStrips(CWindow* window, CProject* project, int32_t* sectionBits)
    : CPanel(window), project(project), sectionBits(sectionBits) {
    name = "strips";
    content = new CPanel(window);
    content->name = "content";
    content->setAnchors(anchorStretchX | anchorStretchY, 0, 0);
    addChild(content);
    // The meter bitmaps are made once for the row; each strip's meter gets a pointer to the tall
    // one, so it must outlive the strips.
    tallMeter.create(13, 160, 32);
    shortMeter.create(13, 80, 32);
    adder = new CEffectAdder(project, window);
}

CMixerStrips::~CMixerStrips() {
    // The list only refers to the controls; they belong to the content panel and its children.
    polled.clear();
    delete adder;
}

namespace {

void addStripTitleTo(CMixerHeaderRow* headers, const CHeaderPlace& h) {
    CStripTitle* t = new CStripTitle(headers->window);
    t->name = h.comp->getName();
    t->comp = h.comp;
    t->colour = h.colour;
    t->channelCount = h.comp->outputChannels.count;
    // Turns a width back into a count of strips. A header over n strips spans n steps less the
    // last gap, so the gap is added before dividing: with a step of 70 and a gap of 6, say, 204
    // gives 210 / 70 = 3. The title's arrow compares this count with channelCount.
    t->shownCount = (h.width + kStripGap) / kStripStep;
    t->setBounds(h.x, 0, h.width, 18);
    t->onDragStart = new CDelegate(headers, &CMixerHeaderRow::onDragStart);
    headers->addChild(t);
}

}  // namespace

// Makes a header row holding one title across the given width, with no plan and no strips. A null
// component adds nothing.
void CMixerStrips::buildSingleHeader(CComp* comp, int width) {
    if (!comp) return;
    CMixerHeaderRow* headers = new CMixerHeaderRow(window, project);
    headers->setBounds(0, 0, width, kHeaderRowHeight);
    content->addChild(headers);
    CHeaderPlace h;
    h.comp = comp;
    h.x = 0;
    h.width = width;
    h.colour = componentTypeColour(comp);
    // The title copies the component's name and channel count.
    CProjectReadLock lock(project);
    addStripTitleTo(headers, h);
}

// Dragging over is handled by the list itself, while drops and menus come to this row, which has
// the project and the effect menu. Those handlers cast their sender to CSlotListPanel, so install
// them on such lists only.
void CMixerStrips::installSlotHandlers(CSlotListPanel* list) {
    list->onDragOver = new CMouseDelegate(list, &CSlotListPanel::dragOver);
    list->onDrop = new CMouseDelegate(this, &CMixerStrips::onSlotDrop);
    list->onMouseUp = new CMouseDelegate(this, &CMixerStrips::onSlotMenu);
    list->addHandler = new CDelegate(this, &CMixerStrips::showAddEffectMenu);
}

void CMixerStrips::onSlotDrop(CControl* sender, int x, int y, int buttons) {
    CSlotListPanel* list = static_cast<CSlotListPanel*>(sender);
    CApp* app = window ? window->app : nullptr;
    CList* dragged = app ? app->dragItems() : nullptr;
    // Files from the shell arrive without a drag over the list first.
    list->dragOver(list, x, y, buttons);
    if (!list->dropOffered || !dragged || !project) {
        list->clearDrop();
        return;
    }
    // Place, items and target list are all taken before clearDrop() ends the offer; the edit then
    // works from these copies alone.
    const int index = list->dropIndex();
    const std::vector<CSlotDropItem> items = slotDropItems(app);
    CList* target = list->items;
    list->clearDrop();
    dropOnSlotList(project, target, index, items, (buttons & 0x20) != 0);
}

void CMixerStrips::onSlotMenu(CControl* sender, int x, int y, int buttons) {
    if (!(buttons & 2) || !adder) return;
    adder->showMenu(static_cast<CSlotListPanel*>(sender)->items, true);
}

void CMixerStrips::showAddEffectMenu(CControl* sender) {
    if (adder) adder->showMenu(static_cast<CSlotListPanel*>(sender)->items, false);
}

// The polled list has to be emptied along with the children, or the next repaintChanged() would
// call into deleted controls. The content panel itself stays for the next build.
void CMixerStrips::deleteStrips() {
    polled.clear();
    shown.clear();
    content->deleteChildren();
}

// True while the mouse holds a control within the content panel, which a rebuild would delete in
// the middle of the press. A press on the strip row itself or elsewhere in the window does not
// count.
bool CMixerStrips::holdsPressedControl() const {
    return window && window->pressed && window->pressed != this && isInside(window->pressed, content);
}

// Looks through the project's lists, so call it under the read lock, as repaintChanged() does.
bool CMixerStrips::stripsLive() const { return stripsStillInProject(project, shown); }

// Once the project has moved on from what was built, the pressed control may stand for something
// that is gone. Dropping the press lets the rebuild go ahead instead of waiting for the release.
void CMixerStrips::letGoOfStalePress() {
    if (!built.current() && holdsPressedControl()) window->pressed = nullptr;
}

// Replaces the whole row. A stale press is dropped first, and only then is a remaining press
// allowed to put the rebuild off; repaintChanged() makes up for it after the release. Without a
// project or page the row is left empty.
void CMixerStrips::rebuild() {
    letGoOfStalePress();
    if (holdsPressedControl()) {
        rebuildPending = true;
        return;
    }
    rebuildPending = false;
    ++rebuilds;
    deleteStrips();
    CStripRowPlan plan;
    {
        // The plan is a copy of what the component and bus lists hold,
        // which steps change between blocks: taken under the model lock
        // (blocks go on), the strips are built from it after.
        CProjectReadLock lock(project);
        // Recorded under the same lock as the plan, so the record and the strips built from the
        // plan describe the same state.
        built.take(project);
        if (project && page) plan = planStripRow(project, page);
    }
    if (!project || !page) return;
    int bottom = 0;
    {
        const int top = kHeaderRowHeight;
        CMixerHeaderRow* headers = new CMixerHeaderRow(window, project);
        headers->setBounds(0, 0, plan.headerWidth > 0 ? plan.headerWidth : 0, kHeaderRowHeight);
        content->addChild(headers);
        for (const CHeaderPlace& h : plan.headers) addStripTitleTo(headers, h);
        for (const CStripPlace& s : plan.strips) {
            const int b = buildMixerStrip(this, content, s.comp, s.channel, s.x, top, kStripWidth, plan.insertRows,
                                          s.kind);
            // Each strip returns the y below its last control; the lowest becomes the height of
            // the content.
            if (b > bottom) bottom = b;
            // Kept so that stripsLive() can later ask whether these strips are still in the
            // project.
            shown.push_back(s);
        }
    }
    for (int x : plan.dividers) {
        // As high as the row, stretched with it.
        CControl* d = new CControl(window);
        d->name = "divider";
        d->setBounds(x, 0, kDividerWidth, content->height);
        d->setAnchors(anchorStretchY, 0, 0);
        d->onPaint = new CPaintDelegate(this, &CMixerStrips::paintDivider);
        content->addChild(d);
    }
    // The sizes must be set before layout() and the window's resize, which work from them.
    contentWidth = plan.contentWidth;
    contentHeight = bottom;
    layout();
    // The window lays itself out again: its scroll ranges follow the row.
    if (window) {
        window->resize();
        window->repaint();
    }
}

// Redraws the controls whose values have moved and returns how many. The checks before the loop
// keep it from polling controls whose channels have left the project. Any rebuild returns 0, since
// it repaints the whole window itself.
int CMixerStrips::repaintChanged() {
    if (!visible || !window || !window->app) return 0;
    if (!built.current()) {
        rebuild();
        return 0;
    }
    // The answer is carried out of the block so that the lock is released before rebuild(), which
    // takes it for itself.
    bool live;
    {
        CProjectReadLock lock(project);
        live = stripsLive();
    }
    if (!live) {
        rebuild();
        return 0;
    }
    if (rebuildPending && !holdsPressedControl()) {
        rebuild();
        return 0;
    }
    int painted = 0;
    for (CControl* c : listItems<CControl>(polled)) {
        // The control under the mouse is left to its own handling while it is pressed; it is
        // polled again after the release.
        if (c == window->pressed) continue;
        // Polling goes on while the window is hidden or has no handle, and such changes are
        // counted too, though nothing is drawn.
        if (!c->pollChanged()) continue;
        if (window->hwnd && window->visible) window->app->paintControlNow(window, c);
        ++painted;
    }
    return painted;
}

namespace {
enum { headerEdit = 1, headerRename, headerDelete };
}

void CMixerStrips::fillHeaderMenu(CMenu* menu, CComp* comp) {
    // The menu items carry only a tag, so the component is remembered here for onHeaderMenu().
    headerMenuComp = comp;
    auto add = [&](const char* text, int tag) {
        CMenuItem* m = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CMixerStrips::onHeaderMenu));
        m->tag = tag;
    };
    if (comp->hasEditor) add("Edit", headerEdit);
    add("Rename...", headerRename);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Delete", headerDelete);
}

void CMixerStrips::showHeaderMenu(CComp* comp) {
    if (!comp || !window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    fillHeaderMenu(menu, comp);
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CMixerStrips::onHeaderMenu(CControl* item) {
    CComp* comp = headerMenuComp;
    // Cleared at once, so that a later call cannot act on the component of an earlier menu.
    headerMenuComp = nullptr;
    // The component may have left the project while the menu was open: a
    // walk of its lists, which steps change between blocks.
    bool listed;
    {
        CProjectReadLock lock(project);
        listed = item && comp && project && project->listOf(comp) >= 0;
    }
    // The lock has ended by here: the actions below open editors or change the project and run
    // without it.
    if (!listed) return;
    // The entry lives on the stack for this call only, so the project's methods must not keep its
    // address.
    CConnectItem entry;
    entry.target = comp;
    switch (item->tag) {
    case headerEdit: project->openEditors(&entry); break;
    case headerRename: project->renameComp(&entry); break;
    case headerDelete: project->deleteComps(&entry); break;
    default: break;
    }
}

void CMixerStrips::paintDivider(CControl*, CCanvas* canvas, CRect r) { canvas->fillRect(colorBlack, r); }

// Builds one strip from top to bottom, with y moving down past each control, and returns the y
// below the last. The channel must not be null, and null sectionBits count as all sections folded.
// Controls are children of parent, while those that follow changing values are also put in the
// row's polled list.
int buildMixerStrip(CMixerStrips* row, CPanel* parent, CComp* comp, CChannel* channel, int x, int y, int width,
                    int insertRows, int kind, CTrack* songTrack) {
    CWindow* w = row->window;
    const int bits = row->sectionBits ? *row->sectionBits : 0;
    CTrimBox* trim = new CTrimBox(w);
    trim->name = "Trim";
    trim->hint = "Trim";
    trim->setBounds(x, y, width, 20);
    bindTrimBox(trim, channel);
    trim->onChange = new CDelegate(trim, &CTrimBox::onTrimBox);
    parent->addChild(trim);
    row->addPolled(trim);
    y += 24;

    CEqPanel* eq = new CEqPanel(w, channel, comp, row->sectionBits, &row->polled);
    eq->name = "EQ section";
    eq->setBounds(x, y, width, 20);
    parent->addChild(eq);
    // The panel sets its own height while building, so y can move on only after this call; the 20
    // above is just a start.
    eq->rebuild();
    y += eq->height + 4;

    CSlotListPanel* inserts = new CSlotListPanel(w, row->project, channel, &channel->inserts, row->sectionBits,
                                                 &row->polled);
    inserts->name = "Inserts";
    inserts->setBounds(x, y, width, 21);
    inserts->setRows(insertRows);
    row->installSlotHandlers(inserts);
    parent->addChild(inserts);
    inserts->rebuild();
    // The space depends on the row count given by the caller, not on this channel's effects, so
    // strips built with the same count stay level. Three rows unfolded take 40 * 3 + 24 = 144
    // pixels, and folded 24.
    y += (bits & sectionInserts) ? 40 * insertRows + 24 : 24;

    // Counts and names that steps change, read while none runs: the bus
    // rows, and for a song track's plug-in of several channels the output
    // selector's items and the one shown.
    int busRows = 2;
    bool outputSelector = false;
    std::vector<CStr> outputs;
    int outputShown = -1;
    {
        CProjectReadLock lock(row->project);
        // At least two rows are kept: no bus or one bus still gives 40 * 2 + 24 = 104 pixels when
        // unfolded, and three give 144.
        if (row->project) busRows = std::max(2, row->project->buses.count);
        outputSelector = songTrack && comp->type == compPlugin && comp->outputChannels.count > 1;
        if (outputSelector) {
            outputs = outputChannelNames(comp);
            outputShown = comp->outputChannels.indexOf(channel);
        }
    }
    if (kind == stripKindChannel && row->project) {
        // The sends list is built over the project's buses, not over a list of the channel's own,
        // so it has the same rows in each strip.
        CSlotListPanel* sends = new CSlotListPanel(w, row->project, channel, &row->project->buses,
                                                   row->sectionBits, &row->polled);
        sends->name = "Sends";
        sends->setBounds(x, y, width, 21);
        sends->setRows(busRows);
        row->installSlotHandlers(sends);
        parent->addChild(sends);
        sends->rebuild();
    }
    // Kinds without sends keep the space, so the row's faders line up.
    y += (bits & sectionSends) ? 40 * busRows + 24 : 24;

    CPanBox* pan = new CPanBox(w);
    pan->name = "Pan";
    pan->hint = "Pan";
    pan->setBounds(x, y, width, 20);
    bindPanBox(pan, channel);
    // The delegate points at the channel itself, as the fader's does below, so the strip must be
    // rebuilt once its channel has left the project.
    pan->onChange = new CDelegate(channel, &CChannel::onPanWidget);
    parent->addChild(pan);
    row->addPolled(pan);
    y += 24;

    // Buttons, fader and meter stand side by side from the same y: the buttons at x, the fader at
    // x + 22 and the meter at x + 50. A strip without solo leaves that place empty.
    CMuteButton* mute = new CMuteButton(w);
    mute->name = "M";
    mute->setBounds(x, y, 16, 16);
    bindStripButton(mute, channel);
    parent->addChild(mute);
    row->addPolled(mute);
    if (stripHasSolo(comp, kind)) {
        CSoloButton* solo = new CSoloButton(w);
        solo->name = "S";
        solo->setBounds(x, y + 18, 16, 16);
        bindStripButton(solo, channel);
        parent->addChild(solo);
        row->addPolled(solo);
    }
    CChannelFader* fader = new CChannelFader(w);
    fader->name = "fader";
    fader->setBounds(x + 22, y, 24, kFaderHeight);
    bindFader(fader, channel);
    fader->onChange = new CDelegate(channel, &CChannel::onVolumeWidget);
    parent->addChild(fader);
    row->addPolled(fader);
    CStripMeter* meter = new CStripMeter(w, &row->tallMeter);
    meter->name = "meter";
    meter->channel = channel;
    meter->setBounds(x + 50, y, 13, kFaderHeight);
    parent->addChild(meter);
    row->addPolled(meter);
    y += kFaderHeight + 3;

    CFaderLabel* readout = new CFaderLabel(w);
    readout->name = "readout";
    readout->channel = channel;
    readout->lastVolume = channel->volume;
    readout->setBounds(x, y, width, 18);
    parent->addChild(readout);
    row->addPolled(readout);
    y += 22;

    // Not put in the polled list: the field fetches its text anew each time it is painted.
    CDestinationField* destination = new CDestinationField(w, channel);
    destination->setBounds(x, y, width, 18);
    parent->addChild(destination);
    y += 22;

    // The output selector takes the place of the name label and is just as high, so both ways
    // return the same y. Its items were copied under the lock above.
    if (outputSelector) {
        CTrackOutputSelector* out = new CTrackOutputSelector(w, songTrack);
        for (const CStr& n : outputs) out->addItem(n);
        out->selected = outputShown;
        out->setBounds(x, y, width, 18);
        parent->addChild(out);
        return y + 22;
    }
    CStripNameLabel* label = new CStripNameLabel(w, comp);
    {
        // A sequencer names a channel by its track: a walk of its tracks,
        // which no step changes meanwhile (blocks go on).
        CProjectReadLock lock(row->project);
        label->name = comp->type == compSequencer ? comp->pinName(channel) : comp->pinName(comp);
    }
    label->caption = label->name;
    label->setBounds(x, y, width, 18);
    parent->addChild(label);
    return y + 22;
}
