#pragma once
// The base of the rack, arpeggiator and chord windows: a component window
// whose toolbar holds a program chooser over the component's programs, and
// the opener that makes such a window on first use and toggles it.

#include <cstdint>

#include "engine/comp_panel.h"

class CComboBox;
class CPanel;

class CProcessorPanel : public CCompPanel {
public:
    CProcessorPanel(CComp* comp, CApp* app, CWindow* parent, int32_t flags, int x, int y, int width, int height);

    CStr getTitle() override { return name; }
    // The program menu of the chooser's square.
    virtual void programMenu(CControl* sender) {}

    // The 160-wide spin chooser at (x, 2) of the bar.
    CComboBox* addProgramChooser(CPanel* bar, int x);
    void programCount(CControl* sender);
    void programText(CControl* sender, CStr* text, int index);
    void selectProgram(CControl* sender);
    // After a program change: an index at or past the end moves to the
    // last program, and the chooser shows the selection.
    void followProgram();
    // Paints a control at once, without repainting the window.
    void paintNow(CControl* control);

    CComboBox* programChooser = nullptr;
};

// The parent of a component's window when it is made, chosen by its record
// now (a copy keeps the page but not the parent): the main window's page
// frame when the record names a page, else the main window; without a main
// window, the editor parent given.
CWindow* componentWindowParent(CComp* comp);

// A component's openEditor: makes the window with make on first use (its
// parent as above); with show, a hidden window is shown (and its page
// selected) and a shown one closed.
typedef CCompPanel* (*CMakePanel)(CComp* comp, CApp* app, CWindow* parent);
void toggleComponentWindow(CComp* comp, int show, CMakePanel make);
