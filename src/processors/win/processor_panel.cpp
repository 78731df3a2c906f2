/*
 * Ties a combo box to a component's program list and toggles component windows. The chooser asks
 * for its entries through delegates: programCount copies count and selection from the component,
 * programText fetches one name, and selectProgram sends the choice back and raises a change.
 * followProgram is the opposite path, for a program list changed elsewhere. toggleComponentWindow
 * keeps the window it made in comp->editor and reuses it.
 */
#include "processors/win/processor_panel.h"

#include "engine/comp.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/dock_window.h"
#include "processors/program_commands.h"
#include "processors/win/processor_menus.h"

CProcessorPanel::CProcessorPanel(CComp* c, CApp* app, CWindow* parent, int32_t flags, int x, int y, int w, int h)
    : CCompPanel(c, app, parent, flags, c->getName(), x, y, w, h) {}

CComboBox* CProcessorPanel::addProgramChooser(CPanel* bar, int x) {
    programChooser = newSpinChooser(this, x, 160);
    programChooser->name = "Program";
    programChooser->onCount = new CDelegate(this, &CProcessorPanel::programCount);
    programChooser->onItemText = new CItemTextDelegate(this, &CProcessorPanel::programText);
    programChooser->onChange = new CDelegate(this, &CProcessorPanel::selectProgram);
    programChooser->onMenuButton = new CDelegate(this, &CProcessorPanel::programMenu);
    programCount(programChooser);
    bar->addChild(programChooser);
    return programChooser;
}

void CProcessorPanel::programCount(CControl*) {
    programChooser->virtualCount = comp->programs.count;
    programChooser->selected = comp->currentProgramIndex;
}

void CProcessorPanel::programText(CControl*, CStr* text, int index) {
    CBase* p = static_cast<CBase*>(comp->programs.getAt(index));
    *text = p ? p->getName() : CStr();
}

void CProcessorPanel::selectProgram(CControl*) {
    setProgramIndex(comp, programChooser->selected);
    comp->raiseChange(changeProgram);
}

void CProcessorPanel::followProgram() {
    // With index 3 and only 3 programs left, the index becomes 2; with no programs left it is set
    // to -1.
    if (comp->currentProgramIndex >= comp->programs.count) setProgramIndex(comp, comp->programs.count - 1);
    if (!programChooser) return;
    programCount(programChooser);
    programChooser->repaint();
}

void CProcessorPanel::paintNow(CControl* control) {
    if (app && control && hwnd && visible) app->paintControlNow(this, control);
}

CWindow* componentWindowParent(CComp* comp) { return editorWindowParent(comp); }

void toggleComponentWindow(CComp* comp, int show, CMakePanel make) {
    if (!comp) return;
    if (!comp->editor) {
        CWindow* parent = componentWindowParent(comp);
        CApp* app = parent ? parent->app : nullptr;
        if (!app) return;
        comp->editor = make(comp, app, parent);
    }
    // With show 0 the call only makes sure the window exists; one that is already shown stays
    // open.
    if (!show) return;
    if (comp->editor->isShown()) {
        comp->editor->close();
    } else {
        comp->editor->show(true);
        // The qualified name runs CComp's own openEditor, so an override that forwards to this
        // function is not entered again.
        comp->CComp::openEditor(show);
    }
}
