/*
 * Creates and configures two compact tool bar controls, a drop-down list and a number box, and
 * returns them without adding them to a parent.
 */
#include "engine/comp_toolbar.h"

#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/value_box.h"

CComboBox* newProgramChooser(CWindow* window, int x) { return setUpProgramChooser(new CComboBox(window), x); }

CComboBox* setUpProgramChooser(CComboBox* c, int x) {
    c->setBounds(x, 2, 160, 18);
    c->mode = comboSpin;
    c->editable = false;
    c->useEntries = false;
    c->visibleRows = 32;
    c->element = &lookToolBarControls;
    return c;
}

CValueBox* newChannelBox(CWindow* window, int x, int value) {
    CValueBox* b = new CValueBox(window);
    b->setBounds(x, 0, 32, 18);
    // The sixteen MIDI channels are held zero-based as 0..15, which leaves -1 as one extra setting
    // below them.
    b->minValue = -1;
    b->maxValue = 15;
    b->displayOffset = 1;
    b->sensitivity = 8;
    b->hint = "MIDI channel";
    b->value = value;
    return b;
}
