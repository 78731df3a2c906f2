#pragma once
// The "Controller map" window: the project's component window. A toolbar
// with the map selector (its button opens the map menu) and the MIDI learn
// switch, the "Transporter" row of the five transport controllers, and one
// row per mapping of the current map with its parameter, controller and
// range, flowed left to right. The rows rebuild on the project's change
// bit 0x200000; between rebuilds only the controls that report a change
// repaint. Windows build only.

#include <cstdint>

#include "engine/comp_panel.h"
#include "framework/base/list.h"

class CButton;
class CComboBox;
class CControllerMapping;
class CProject;
class CScrollBar;
class CValueBox;

class CControllerMapWindow : public CCompPanel {
public:
    // Without an owner the window belongs to the given application.
    CControllerMapWindow(CWindow* owner, CProject* project, int x, int y, int width, int height,
                         CApp* app = nullptr);
    ~CControllerMapWindow() override;

    void resize() override;
    void close() override;
    void idle() override;
    bool runCommand(CKeyCommand* command) override;
    void rebuildRows() override;

    void build();
    void buildToolbar();
    // Paints every control of the refresh list that reports a change.
    int repaintChanged();
    void paintToolbar(CControl* sender, CCanvas* canvas, CRect r);
    void paintLearnButton(CControl* sender, CCanvas* canvas, CRect r);
    // As the mixer's program selector.
    void paintMapSelector(CControl* sender, CCanvas* canvas, CRect r);
    void onLearnButton(CControl* sender);
    void mapCount(CControl* sender);
    void mapText(CControl* sender, CStr* text, int index);
    void onMapSelect(CControl* sender);
    void showMapMenu(CControl* sender);
    void onMapMenu(CControl* item);
    void renameMap();
    void onScroll(CControl* sender);
    bool onWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);

    CProject* project;
    CPanel* rows;
    CScrollBar* scrollBar;
    CList refresh;  // controls repainted when they report a change (not owned)
    CComboBox* selector;
    CButton* learnButton;
    CValueBox* transport[5];
    int32_t shownMessage = 0;  // the controller message the toolbar shows
    int32_t rowsBottom = 0;
    int32_t paintedLastIdle = 0;
};

// A mapping's row: its activity lamp, parameter, controller and range.
class CControllerMapRow : public CPanel {
public:
    CControllerMapRow(CControllerMapWindow* window, CProject* project, CControllerMapping* mapping);

    void onParamChange(CControl* sender);
    void onRowMouseUp(CControl* sender, int x, int y, int buttons);
    void onRowMenu(CControl* item);
    void addMapping();
    void deleteMapping();

    CProject* project;
    CControllerMapping* mapping;
    CControl* lamp = nullptr;
    CComboBox* paramSelector = nullptr;
    CValueBox* ccBox = nullptr;
    CValueBox* minBox = nullptr;
    CValueBox* maxBox = nullptr;
};

// Lets CProject::showControllerMap make this window.
void registerControllerMapWindow();
