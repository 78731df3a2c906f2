// The part editor's key commands, its three menus (in its own bar and in
// the main window's) and its toolbar of view, snap and zoom groups.
#include <cstring>

#include "app/main_bar_rules.h"
#include "arrangement/tick_scale.h"
#include "editing/menu_title.h"
#include "editing/library_settings.h"
#include "editors/editor_command_table.h"
#include "editors/editor_commands.h"
#include "editors/part_editor_view.h"
#include "editing/lane_edit.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "framework/gui/scroll_bar.h"
#include "editing/win/object_bar.h"
#include "editing/win/zoom_control.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/frame_zones.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

// Menu entries that run no key command, numbered after the command table.
enum : int32_t {
    // The tag alone tells the two kinds apart: below kEditorCommandCount it is an index into the
    // command table, from there on it is one of these. An entry added here needs its own case in
    // onMenuCommand, since the default branch passes the tag to editorCommandName.
    kItemUndo = kEditorCommandCount, kItemRedo, kItemEventList, kItemNoteNames, kItemRememberNotes,
};

struct CTitle {
    const char* text;
    int32_t kind;
};
// One table feeds the editor's own bar and the main window's title list, so both show the same
// menus in the same order. The kind decides which entries contextMenu adds.
const CTitle kTitles[] = {{"Edit", kMenuEdit}, {"Part", kMenuPart}, {"Options", kMenuOptions}};

// Every entry reports to onMenuCommand, which reads the tag set here. Undo and redo lie outside
// the command table, so their key names are spelled out, and the other kItem entries show no key.
// Without a sequencer or project the entry is still added, just without its key.
CMenuItem* addEntry(CPartEditor* e, CMenu* menu, const CStr& text, int32_t tag, bool checked = false) {
    CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(e, &CPartEditor::onMenuCommand));
    if (item) {
        item->tag = tag;
        item->checkMark = checked;
        // The entry shows the key of the command it runs.
        const char* command = tag < kEditorCommandCount ? editorCommandName(tag)
                              : tag == kItemUndo        ? "undo"
                              : tag == kItemRedo        ? "redo"
                                                        : nullptr;
        CSequencer* seq = e->comp ? e->comp->sequencer : nullptr;
        if (command && seq && seq->project)
            setMenuItemKey(item, keyCommandName(commandWithKey(&seq->project->keyCommands, CStr(command), e->context), "+"));
    }
    return item;
}

void separator(CMenu* menu) { menu->addItem(menuItemSeparator, CStr(), nullptr); }

}  // namespace

// A null command counts as not handled. The command is matched by its text, so the record may come
// from any key list.
bool CPartEditor::runCommand(CKeyCommand* command) {
    return command && runEditorCommand(command->command.text());
}

// Returns false for a name that is not in the table, an index with no case, and the loop and
// locator commands when there is no song view. True means the command was taken here, even if it
// found nothing to act on.
bool CPartEditor::runEditorCommand(const char* c) {
    const int32_t index = editorCommandIndex(c);
    if (index < 0) return false;
    CSequencer* seq = comp->sequencer;
    // Null when the sequencer's editor is this very object. Passing a command on would otherwise
    // call back into this method without end.
    CCompPanel* songView = seq && seq->editor != this ? seq->editor : nullptr;
    // Prefers the project's own record of the command and otherwise uses a local one that lives
    // just for the call. It uses songView unchecked, so each caller tests that first.
    auto passOn = [&]() {
        CKeyCommand* k = seq && seq->project ? seq->project->findCommand(CStr(c)) : nullptr;
        CKeyCommand own{CStr(c), CStr(c), 0, 0, 4};
        songView->runCommand(k ? k : &own);
    };
    CPart* part = heldPart();
    switch (index) {
    case edCmdLoop:
    case edCmdLeftLocator:
    case edCmdRightLocator:
        // These three belong to the song view, and false leaves the key unhandled when there is
        // none.
        if (!songView) return false;
        passOn();
        return true;
    case edCmdDelete: deleteSelection(nullptr); return true;
    case edCmdSelectAll: selectAll(); return true;
    case edCmdSelectInvert: invertSelection(); return true;
    case edCmdQuantize: quantize(); return true;
    case edCmdZoomIn: zoomTo(scaledZoom(editState->zoom, 1.25)); return true;
    case edCmdZoomOut: zoomTo(scaledZoom(editState->zoom, 0.75)); return true;
    case edCmdSnap: toggleSnap(); return true;
    case edCmdSnapPrior: cycleGrid(-1); return true;
    case edCmdSnapNext: cycleGrid(1); return true;
    case edCmdAutoscroll: toggleAutoscroll(); return true;
    case edCmdObjectBar: toggleObjectBar(); return true;
    case edCmdOctDown: octaveDown(); return true;
    case edCmdOctUp: octaveUp(); return true;
    case edCmdCut: cutSelection(); return true;
    case edCmdCopy: copySelection(); return true;
    // The change is raised even when pasteAtMouse returned early, because that method reports no
    // result.
    case edCmdPaste:
        pasteAtMouse();
        comp->raiseChange(changeSeqParts | changeSeqSelection);
        return true;
    case edCmdPlaySelection:
        // The edited part becomes the single selected part of the current program before the
        // command goes to the song view. The order matters: passing on first would let the song
        // view run with the old part selection. Without a song view or a part nothing happens, yet
        // the command still counts as handled.
        if (songView && part) {
            if (CProgram* p = seq->currentProgram())
                for (CLane* l : listItems<CLane>(p->lanes))
                    for (CPart* q : listItems<CPart>(l->parts)) q->flags &= ~kPartSelected;
            part->flags |= kPartSelected;
            seq->raiseChange(changeSeqParts);
            passOn();
        }
        return true;
    case edCmdStepRec: toggleStepRecord(); return true;
    case edCmdPreview: togglePreviewNote(); return true;
    case edCmdTrackZoomIn: noteHeightControl->step(1); return true;
    case edCmdTrackZoomOut: noteHeightControl->step(-1); return true;
    case edCmdSplitAtCursor: splitAtCursor(); return true;
    default: return false;
    }
}

void CPartEditor::togglePreviewNote() {
    CSequencer* seq = comp->sequencer;
    if (!seq) return;
    // Any value other than 1 turns into 1, matching the menu's check mark, which tests for exactly
    // 1. The new value is also written to the settings.
    seq->previewSwitch = seq->previewSwitch == 1 ? 0 : 1;
    writeSettingInt(CStr("sequencer"), CStr("preview"), seq->previewSwitch);
}

void CPartEditor::selectAll() {
    CPart* part = heldPart();
    if (!part) return;
    // The walk covers the root part's event list, whichever part is held, and adds the flag
    // without touching the others.
    for (CEventNode* e = part->rootPart()->firstEvent(); e; e = e->next) e->flags |= kEventSelected;
    comp->raiseChange(0x1000);
    repaint();
}

void CPartEditor::toggleSnap() {
    editState->grid->snapOn = editState->grid->snapOn ? 0 : 1;
    // The group is null until buildToolbar has made it, while the snap command can also come from
    // a key.
    if (snapGroup) snapGroup->repaint();
}

// The copy has to come before the delete, which takes away the very selection being copied. With
// no part held the clipboard is still emptied.
void CPartEditor::cutSelection() {
    CSequencer* seq = comp->sequencer;
    if (!seq) return;
    seq->clearClipboard();
    CPart* part = heldPart();
    if (part) seq->copyToClipboard(part);
    // The editor's delete as Cut: an audio edit range leaves the clip.
    deleteSelection(part);
}

void CPartEditor::copySelection() {
    // The leading :: picks the free function. Without it the member of the same name would hide it
    // and the call would not compile.
    if (comp->sequencer) ::copySelection(comp->sequencer, heldPart());
}

// Does nothing unless the clipboard holds exactly one item and the pointer is over the lanes
// horizontally and not above them. The y position is just a test; the paste itself gets a tick and
// no row.
void CPartEditor::pasteAtMouse() {
    CSequencer* seq = comp->sequencer;
    CPart* part = heldPart();
    if (!seq || !part || seq->clipboard.count != 1) return;
    const CPoint screen = cursorPosition(), origin = getPosition(false);
    const CRect r = laneArea->getRectInWindow();
    // Goes from screen to editor to lane coordinates. With the pointer at 500, the editor at 100
    // and the lane area at 60 inside it, x is 340.
    const int32_t x = screen.x - origin.x - r.left, y = screen.y - origin.y - r.top;
    if (x < 0 || x >= laneArea->width || y < 0) return;
    // The scroll position turns the visible x into one counted from the start of the content: 340
    // with a scroll of 1000 gives pixel 1340. The sum is made in 64 bits so a large scroll cannot
    // overflow it.
    const int32_t tick = pixelToTick(static_cast<int64_t>(x) + hScroll->position, editState->zoom, true);
    ::pasteAtMouse(seq, part, tick, editState->grid);
}

void CPartEditor::cycleGrid(int32_t direction) {
    ::cycleGrid(editState->grid, direction);
    // Rebuilding makes the grid list show the new index, since the grid was changed behind its
    // back.
    buildSnapBar();
    comp->raiseChange(changeSeqParts);
}

// Menus.

void CPartEditor::buildMenuBar() {
    CMenuBar* bar = new CMenuBar(this);
    // A frameless window has no border to leave room for. With a width of 800 and a frame of 4 the
    // bar is 792 wide.
    const int32_t f = (flags & windowNoFrame) ? 0 : frameWidth;
    bar->setBounds(0, 0, width - 2 * f, 20);
    bar->setAnchors(anchorStretchX, f, 0);
    // The menus start without entries and are filled by onMenuOpen, so names, keys and check marks
    // reflect the state at that moment.
    for (const CTitle& t : kTitles) bar->addMenu(CStr(t.text), new CDelegate(this, &CPartEditor::onMenuOpen), t.kind);
    setMenuBar(bar);
}

void CPartEditor::addMenuTitles(CList* titles) {
    if (!titles) return;
    for (const CTitle& t : kTitles) titles->add(new CMenuTitle(CStr(t.text), this, t.kind));
}

void CPartEditor::addMainMenuTitles(CList* titles) { addMenuTitles(titles); }

void CPartEditor::onMenuOpen(CControl* menu) {
    // The delegate passes a plain control, and the checked cast drops anything that is not a menu.
    if (CMenu* m = dynamic_cast<CMenu*>(menu)) contextMenu(m);
}

void CPartEditor::fillMenu(CMenu* menu) { contextMenu(menu); }

// Entries are appended and nothing is cleared, so a menu that already held some would keep them.
// The held part is read afresh on each call, and its type decides which entries the Part and
// Options menus get.
void CPartEditor::contextMenu(CMenu* menu) {
    if (!menu) return;
    CSequencer* seq = comp->sequencer;
    CProject* root = seq ? seq->project : nullptr;
    CPart* part = heldPart();
    const int32_t type = part ? part->type : 0;
    switch (menu->tag) {
    case kMenuEdit:
        // The label ends with the step's name, so a name of "Resize" reads "Undo Resize". Without
        // a project the entry is still there, and onMenuCommand then ignores it.
        addEntry(this, menu, CStr("Undo") + CStr(" ") + (root ? root->undoName() : CStr()), kItemUndo);
        addEntry(this, menu, CStr("Redo") + CStr(" ") + (root ? root->redoName() : CStr()), kItemRedo);
        separator(menu);
        addEntry(this, menu, CStr("Select All"), edCmdSelectAll);
        addEntry(this, menu, CStr("Invert selection"), edCmdSelectInvert);
        separator(menu);
        addEntry(this, menu, CStr("Delete"), edCmdDelete);
        break;
    case kMenuPart:
        addEntry(this, menu, CStr("Quantize"), edCmdQuantize);
        // The type test must stay in front of the cast, which is valid for audio parts alone.
        // Audio whose root part is multiclip gets no Process menu.
        if (type == kPartMidi || (type == kPartAudio && !static_cast<CAudioPart*>(part->rootPart())->multiclip)) {
            separator(menu);
            CMenu* sub = menu->addSubMenu(CStr("Process"));
            // The filler is an optional hook. If none is set, the sub-menu stays empty.
            if (sub && subMenuFiller) subMenuFiller(sub, type == kPartMidi ? kMenuProcessMidi : kMenuProcessAudio, this);
        }
        if (type == kPartMidi || type == kPartAudio) {
            separator(menu);
            addEntry(this, menu, CStr("Split"), edCmdSplitAtCursor);
        }
        break;
    case kMenuOptions:
        // Visible alone is not enough, as a list of zero width shows nothing. paintToolButton uses
        // the same test, which keeps the check mark and the button in step.
        addEntry(this, menu, CStr("Show event list"), kItemEventList, eventList->visible && eventList->width > 0);
        addEntry(this, menu, CStr("Show object-bar"), edCmdObjectBar, objectBar->visible);
        if (type == kPartMidi && seq) {
            separator(menu);
            addEntry(this, menu, CStr("Preview note"), edCmdPreview, seq->previewSwitch == 1);
            separator(menu);
            addEntry(this, menu, CStr("Show note names"), kItemNoteNames, seq->options[kOptNoteNames] != 0);
            addEntry(this, menu, CStr("Remember note settings"), kItemRememberNotes, seq->options[kOptNoteSettings] != 0);
        }
        separator(menu);
        addEntry(this, menu, CStr("Autoscroll"), edCmdAutoscroll, seq && seq->options[kOptAutoscroll] != 0);
        break;
    default: break;
    }
}

// Tags outside the five cases are command indexes and take the same path as a key press. The
// change is raised after every entry, whether or not it did anything.
void CPartEditor::onMenuCommand(CControl* item) {
    CProject* root = comp->sequencer ? comp->sequencer->project : nullptr;
    switch (item->tag) {
    case kItemUndo:
        if (root) root->undo();
        break;
    case kItemRedo:
        if (root) root->redo();
        break;
    case kItemEventList: toggleEventList(); break;
    case kItemNoteNames: toggleNoteNames(); break;
    case kItemRememberNotes: toggleRememberNoteSettings(); break;
    default: runEditorCommand(editorCommandName(item->tag)); break;
    }
    comp->raiseChange(changeSeqParts);
}

// Toolbar.

namespace {

// The index selects the place and width, while y and height are shared by all groups. The bar is
// cast unchecked, so it must be a CPanel or derived from one.
CPanel* toolGroup(CPartEditor* e, CControl* bar, int32_t index) {
    const CToolbarGroupPlace& g = toolbarGroup(index);
    CPanel* p = new CPanel(e);
    p->setBounds(g.x, kToolbarGroupY, g.width, kToolbarGroupHeight);
    p->onPaint = new CPaintDelegate(e, &CPartEditor::paintToolGroup);
    static_cast<CPanel*>(bar)->addChild(p);
    return p;
}

void addToolButtons(CPartEditor* e, CPanel* group, int32_t index, CProject* root) {
    const CToolbarGroupPlace& g = toolbarGroup(index);
    for (int32_t i = 0; i < g.buttonCount; ++i) {
        const CToolbarButtonPlace& d = g.buttons[i];
        CButton* b = new CButton(e);
        b->tag = d.id;
        b->name = d.hint;
        // This plain hint remains for a button without a command or when there is no project.
        b->hint = d.hint;
        // The hint shows the command's key.
        if (d.command && root) b->hint = hintWithKey(CStr(d.hint), commandWithKey(&root->keyCommands, CStr(d.command), e->context));
        b->setBounds(d.x, 0, kToolbarButtonSize, kToolbarButtonSize);
        b->onPaint = new CPaintDelegate(e, &CPartEditor::paintToolButton);
        b->onChange = new CDelegate(e, &CPartEditor::toolButtonClick);
        // The drag button works through these two mouse handlers. Its click falls into the default
        // branch of toolButtonClick and changes no zoom.
        if (d.id == edBtnZoomDrag) {
            b->onMouseDown = new CMouseDelegate(e, &CPartEditor::toolButtonDown);
            b->onMouseMove = new CMouseDelegate(e, &CPartEditor::zoomButtonDrag);
        }
        group->addChild(b);
    }
}

}  // namespace

// A group stands on the element whole (fill and frame), whatever part of
// it is repainted.
void CPartEditor::paintToolGroup(CControl* group, CCanvas* canvas, CRect) {
    drawSkinItem(canvas, makeRect(0, 0, group->width, group->height), &lookToolBarControls, 0);
}

void CPartEditor::buildToolbar() {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    CProject* root = comp->sequencer ? comp->sequencer->project : nullptr;
    addToolButtons(this, toolGroup(this, bar, 0), 0, root);
    // snapGroup has to be set before buildSnapBar, which returns at once while it is null. This
    // group is kept because its contents are rebuilt later; the other two are filled once here.
    snapGroup = toolGroup(this, bar, 1);
    buildSnapBar();
    CPanel* zoom = toolGroup(this, bar, 2);
    zoom->name = "zoomgroup";
    addToolButtons(this, zoom, 2, root);
    setToolbar(bar);
}

void CPartEditor::buildSnapBar() {
    if (!snapGroup) return;
    // A rebuild while the list runs its own handler keeps the list alive.
    if (gridList && pressed == gridList) {
        gridList->selected = editState->grid->index();
        snapGroup->repaint();
        return;
    }
    // The old grid list goes with the other children, so gridList must be replaced before anything
    // reads it again.
    snapGroup->deleteChildren();
    snapGroup->name = "snapgroup";
    addToolButtons(this, snapGroup, 1, comp->sequencer ? comp->sequencer->project : nullptr);
    gridList = new CComboBox(this);
    gridList->name = "Quantization";
    gridList->hint = "Quantization";
    // Rows are added in grid index order, because the selected row is passed straight to setIndex
    // and index() straight back.
    for (int32_t i = 0; i < kGridEntryCount; ++i) gridList->addItem(CStr(gridEntryText(i)));
    gridList->selected = editState->grid->index();
    gridList->setBounds(kGridListX, 0, toolbarGroup(1).width - kGridListX, kToolbarGroupHeight);
    // The handler is attached after the rows and the selection are in place, so none of that setup
    // can reach onGridChange.
    gridList->onChange = new CDelegate(this, &CPartEditor::onGridChange);
    snapGroup->addChild(gridList);
    snapGroup->repaint();
}

void CPartEditor::onGridChange(CControl*) {
    if (!gridList) return;
    editState->grid->setIndex(gridList->selected);
    comp->raiseChange(changeSeqParts);
}

void CPartEditor::toolButtonClick(CControl* b) {
    CGrid* g = editState->grid;
    switch (b->tag) {
    case edBtnEventList: toggleEventList(); break;
    case edBtnObjectBar: toggleObjectBar(); break;
    case edBtnSnap: toggleSnap(); break;
    case edBtnTriplet:
    case edBtnDotted:
        // Either toggle is handed both flags and may change the other one, so the parent is
        // repainted and not just the clicked button.
        if (b->tag == edBtnTriplet) toggleTriplet(&g->triplet, &g->dotted);
        else toggleDotted(&g->triplet, &g->dotted);
        if (b->parent) b->parent->repaint();
        comp->raiseChange(changeSeqParts);
        break;
    case edBtnRelative:
        g->relativeSnap = g->relativeSnap ? 0 : 1;
        b->repaint();
        break;
    // 0.8 is the reciprocal of 1.25, so one step out and one step in ask for factors that cancel.
    case edBtnZoomOut: zoomTo(scaledZoom(editState->zoom, 0.8)); break;
    case edBtnZoomIn: zoomTo(scaledZoom(editState->zoom, 1.25)); break;
    default: break;
    }
    if (CControl* bar = toolbar) bar->repaint();
}

void CPartEditor::toolButtonDown(CControl*, int x, int, int) { zoomDragX = x; }

// Each move scales the zoom by 2.5 percent per pixel since the last one: 4 pixels right give a
// factor of 1.1, 4 left give 0.9. zoomDragX then moves along, otherwise the same distance would be
// counted again.
void CPartEditor::zoomButtonDrag(CControl*, int x, int, int flags) {
    if (!(flags & mouseLeft)) return;
    const int32_t moved = x - zoomDragX;
    if (moved == 0) return;
    zoomTo(scaledZoom(editState->zoom, 1.0 + 0.025 * moved));
    zoomDragX = x;
}

void CPartEditor::paintToolButton(CControl* b, CCanvas* c, CRect) {
    const int w = b->width, h = b->height;
    const CRect box = makeRect(0, 0, w, h);
    const CGrid* g = editState->grid;
    const Color plain = lookToolBarControls.symbolColor;
    auto ink = [&](bool on) { return on ? lookToolBarControlsPushed.symbolColor : plain; };
    // Tested ahead of the switch and returning early, so a toolbar button with id 3 would be
    // painted this way too.
    if (b->tag == 3) {
        // The controller header's "+": an outline on the header's own panel.
        drawRoundFrame(c, lookValue.fillColor, box);
        c->drawText(rgbColor(0, 0, 0), static_cast<CButton*>(b)->caption, box, 0);
        return;
    }
    c->fillRect(lookToolBarControls.fillColor, box);
    switch (b->tag) {
    case edBtnEventList:
    case edBtnObjectBar: {
        const bool on = b->tag == edBtnEventList ? eventList->visible && eventList->width > 0 : objectBar->visible;
        const Color k = ink(on);
        const CRect frame = makeRect(3, 4, w - 3, h - 4);
        // When on, a strip marks where the pane sits: 5 pixels wide at the left for the event
        // list, 4 high at the top for the object bar.
        if (on) c->fillRect(k, b->tag == edBtnEventList ? makeRect(3, 4, 8, h - 4) : makeRect(3, 4, w - 3, 8));
        c->frameRect(k, frame);
        break;
    }
    case edBtnSnap:
        c->setPenColor(ink(g->snapOn != 0));
        for (int i = 0; i < 3; ++i) {
            c->line(5 + 4 * i, 3, 5 + 4 * i, h - 3);
            c->line(3, 5 + 4 * i, w - 3, 5 + 4 * i);
        }
        break;
    case edBtnTriplet: c->drawText(ink(g->triplet != 0), CStr("3"), box, 0); break;
    // A dot of 3 by 3 pixels: with a width of 20 it runs from 9 to 12.
    case edBtnDotted: c->fillRect(ink(g->dotted != 0), makeRect(w / 2 - 1, h / 2 - 1, w / 2 + 2, h / 2 + 2)); break;
    case edBtnRelative: {
        // A bent arrow: down then right (absolute) or right then down (relative).
        c->setPenColor(ink(g->relativeSnap != 0));
        if (g->relativeSnap) {
            c->line(4, 5, w - 6, 5);
            c->line(w - 6, 5, w - 6, h - 4);
            c->line(w - 8, h - 6, w - 6, h - 4);
            c->line(w - 4, h - 6, w - 6, h - 4);
        } else {
            c->line(5, 4, 5, h - 6);
            c->line(5, h - 6, w - 4, h - 6);
            c->line(w - 6, h - 8, w - 4, h - 6);
            c->line(w - 6, h - 4, w - 4, h - 6);
        }
        break;
    }
    case edBtnZoomOut: drawArrow(c, plain, box, arrowLeft, 3); break;
    case edBtnZoomIn: drawArrow(c, plain, box, arrowRight, 3); break;
    case edBtnZoomDrag:
        c->setPenColor(plain);
        c->line(4, 5, w - 4, 5);
        c->line(4, h - 6, w - 4, h - 6);
        c->line(4, 5, 4, h - 6);
        c->line(w - 5, 5, w - 5, h - 6);
        c->line(w / 2, 7, w / 2, h - 8);
        break;
    default: break;
    }
}
