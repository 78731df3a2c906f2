#pragma once
// The Multi Effect rack's window: a toolbar (level meter, program chooser,
// the "FX" button that adds effects) above the strips of the current
// program's effects. Structural edits are undo steps (fx_commands.h); the
// window rebuilds from the rack's change bits in its idle (0x80 the chain,
// 0x40000 a strip's fields, 0x800 the program or its name).

#include <cstdint>

#include "engine/level_meter.h"
#include "framework/gui/button.h"
#include "processors/win/processor_panel.h"

class CComboBox;
class CDivider;
class CEffectListPanel;
class CMultiEffect;

class CMultiEffectPanel : public CProcessorPanel {
public:
    CMultiEffectPanel(CMultiEffect* rack, CApp* app, CWindow* parent, int32_t flags);
    ~CMultiEffectPanel() override;

    void idle() override;
    void programMenu(CControl* sender) override;
    // Rebuilds the strips of the current program, each at its own widths,
    // and fits the window's height to them (its width stays).
    void buildEffectList();
    // The meter painted straight into the window (no repaint of the rest).
    void drawMeterNow();

    void paintMeter(CControl* sender, CCanvas* canvas, CRect r);
    void paintFxButton(CControl* sender, CCanvas* canvas, CRect r);
    void addMenu(CControl* sender);
    void effectMouseDown(CControl* sender, int x, int y, int buttons);
    void runProgramCommand(int command);
    void openPreset();
    void savePresetAs();
    void renameProgram();

    CMultiEffect* rack;
    CLevelMeter meter;
    CControl* meterControl = nullptr;
    CButton* fxButton = nullptr;
    CDivider* divider = nullptr;
    CEffectListPanel* effectList = nullptr;
    int32_t contentHeight = 0;
};

// Window height for a content height: caption (with the toolkit's gap
// under it), toolbar and frame around it.
int rackWindowHeight(CWindow* window, int contentHeight);

// Start-up: the rack's openEditor makes this window.
void registerMultiEffectEditor();
