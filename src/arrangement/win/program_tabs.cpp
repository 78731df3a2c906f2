/*
 * Builds the two controls in the panel and turns their events into changes of the song. The box
 * stores no texts: it holds a count and an index copied from the sequencer, and programText
 * supplies the text for an index. Special clicks go from CProgramBox::mouseUp through
 * view->programTabs to CProgramTabs, whose actions change the song and then repaint the box, and
 * paint copies count and index again when they differ.
 */
#include "arrangement/win/program_tabs.h"

#include "arrangement/program_rename.h"
#include "arrangement/win/song_view.h"
#include "engine/project.h"
#include "framework/gui/button.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "processors/win/processor_menus.h"
#include "sequencer/model/program.h"
#include "sequencer/model/program_selector.h"
#include "sequencer/model/sequencer.h"

namespace {

// Starts at 1 because onMenu uses 0 for a missing item, which must match no action.
enum { menuAdd = 1, menuDelete, menuRename };

void programText(CSongView* view, CControl*, CStr* text, int index) {
    *text = programItemText(view->sequencer, index);
}

}  // namespace

// Needs view->sequencer to be set already, since refresh reads it at once.
CProgramBox::CProgramBox(CWindow* window, CSongView* v) : CComboBox(window), view(v) {
    mode = comboSpin;
    useEntries = false;
    editable = false;
    onItemText = new CItemTextDelegate(v, &programText);
    refresh();
}

// Keeps two copies: the combo box works on selected, while shownIndex remembers what the sequencer
// said. With program 2 current, an arrow step makes selected 3 but leaves shownIndex at 2, so
// paint sees no difference and keeps the 3.
void CProgramBox::refresh() {
    virtualCount = shownCount = view->sequencer->programs.count;
    selected = shownIndex = view->sequencer->currentProgramIndex;
}

void CProgramBox::paint(CCanvas* canvas, CRect r) {
    // Only a change of the song's programs: a step of the arrows paints
    // before its change reaches the sequencer.
    if (view->sequencer->programs.count != shownCount || view->sequencer->currentProgramIndex != shownIndex) refresh();
    CComboBox::paint(canvas, r);
}

void CProgramBox::mouseUp(int x, int y, int buttons) {
    CProgramTabs* tabs = view->programTabs;
    if ((buttons & mouseLeft) && (buttons & modCtrl)) {
        tabs->deleteCurrentProgram();
        return;
    }
    if (buttons & mouseRight) {
        tabs->showMenu(x, y);
        return;
    }
    // Brings the box up to date first, so the click steps from the song's current program even if
    // that changed since the last paint.
    refresh();
    CComboBox::mouseUp(x, y, buttons);
}

CProgramTabs::CProgramTabs(CSongView* v, CPanel* p) : view(v), panel(p) {
    plus = new CButton(v);
    plus->caption = "+";
    plus->tag = 0;
    plus->onChange = new CDelegate(this, &CProgramTabs::onPlus);
    panel->addChild(plus);
    box = new CProgramBox(v, v);
    box->name = "programs";
    box->onChange = new CDelegate(this, &CProgramTabs::onBoxChange);
    panel->addChild(box);
}

void CProgramTabs::layout() {
    // Both inside the selector's row at the window's bottom.
    plus->setBounds(0, 0, 16, 16);
    // A panel 120 wide leaves the box 100; one of 30 would leave 10, so the box is held at 20.
    const int w = panel->width - 20;
    box->setBounds(20, 0, w > 20 ? w : 20, panel->height);
}

void CProgramTabs::onPlus(CControl*) { addProgram(); }

void CProgramTabs::onBoxChange(CControl*) { selectProgram(view->sequencer, box->selected); }

void CProgramTabs::showMenu(int, int) {
    CMenu* menu = new CMenu(view->app, view);
    menu->deleteOnClose = true;
    auto add = [&](const char* text, int tag) {
        CMenuItem* item = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CProgramTabs::onMenu));
        item->tag = tag;
    };
    add("Add", menuAdd);
    add("Delete", menuDelete);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", menuRename);
    const CPoint p = cursorPosition();
    menu->move(p.x, p.y);
    menu->showPopup();
}

void CProgramTabs::onMenu(CControl* item) {
    switch (item ? item->tag : 0) {
    case menuAdd: addProgram(); break;
    case menuDelete: deleteCurrentProgram(); break;
    case menuRename: renameCurrentProgram(); break;
    default: break;
    }
}

void CProgramTabs::addProgram() {
    ::addProgram(view->sequencer);
    box->repaint();
}

void CProgramTabs::deleteCurrentProgram() {
    ::deleteProgram(view->sequencer);
    box->repaint();
}

void CProgramTabs::renameCurrentProgram() {
    CProgram* p = view->sequencer->currentProgram();
    if (!p) return;
    CStr name;
    if (!askProgramName(view, p->getName(), &name)) return;
    renameProgram(view->sequencer, name);
    // A rename changes neither count nor index, so paint does not refresh; the repaint alone makes
    // the box ask for the new text.
    box->repaint();
}
