#pragma once
// The song window's program selector, bottom left of the grid: a "+"
// button that adds a program and a spin box that shows and steps through
// the programs ("Add", "Delete", "Rename..." on a right click; a left
// click with Ctrl deletes the current one).

#include "framework/gui/combo_box.h"

class CButton;
class CPanel;
class CSongView;

class CProgramBox : public CComboBox {
public:
    CProgramBox(CWindow* window, CSongView* view);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;
    // Count and selection from the sequencer.
    void refresh();
    CSongView* view;
    int32_t shownCount = -1, shownIndex = -1;
};

class CProgramTabs {
public:
    CProgramTabs(CSongView* view, CPanel* panel);
    // Places the button and the box in the panel.
    void layout();
    void onPlus(CControl* sender);
    void onBoxChange(CControl* sender);
    void onMenu(CControl* item);
    void showMenu(int x, int y);
    void addProgram();
    void deleteCurrentProgram();
    void renameCurrentProgram();

    CSongView* view;
    CPanel* panel;
    CButton* plus;
    CProgramBox* box;
};
