#pragma once
// The arpeggiator's windows: its editor window (a toolbar with the power
// button, program chooser and "Hold", a body of rows for the current
// program, and the velocity-step editor), and the strip and section that
// the arrangement's object bar shows. They write single words of the
// component or its current program; program-list edits are undo steps
// (arp_commands.h).

#include <cstdint>

#include "processors/win/processor_panel.h"
#include "framework/gui/control.h"

class CArpeggiator;
class CComp;
class CButton;
class CComboBox;
class CPowerButton;
class CSwitchButton;
class CValueBox;

// The 256 x 32 velocity-step editor: a bar per used step, 16 pixels apart.
class CArpVelocityEditor : public CControl {
public:
    CArpVelocityEditor(CWindow* window, CArpeggiator* arp) : CControl(window), arp(arp) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    CArpeggiator* arp;
    bool dragging = false;
};

class CArpPanel : public CProcessorPanel {
public:
    CArpPanel(CArpeggiator* arp, CApp* app, CWindow* parent, int32_t flags);
    ~CArpPanel() override;

    void idle() override;
    bool runCommand(CKeyCommand* command) override { return false; }
    void programMenu(CControl* sender) override;
    // (Re)creates the body's rows from the current program.
    void build();

    void powerClick(CControl* sender);
    void holdClick(CControl* sender);
    void dropped(CControl* sender, int x, int y, int buttons);
    void modeChosen(CControl* sender);
    void tripletClick(CControl* sender);
    void stepChosen(CControl* sender);
    void valueChanged(CControl* sender);
    void formatController(CControl* sender, CStr* text, int value);

    CArpeggiator* arp;
    CPowerButton* powerButton = nullptr;
    CSwitchButton* holdButton = nullptr;
    CComboBox* modeChooser = nullptr;
    CSwitchButton* tripletButton = nullptr;
    CComboBox* stepChooser = nullptr;
    CValueBox* gateBox = nullptr;
    CValueBox* swingBox = nullptr;
    CArpVelocityEditor* velocityEditor = nullptr;
};

// The object bar's arpeggiator strip: a power indicator, the "Open
// Arpeggiator" button and the mode chooser.
class CArpStripPanel : public CPanel {
public:
    CArpStripPanel(CPanel* parent, CWindow* owner, CArpeggiator* arp);
    void paint(CCanvas* canvas, CRect r) override;
    void openClick(CControl* sender);
    void modeChosen(CControl* sender);
    void paintModeChooser(CControl* sender, CCanvas* canvas, CRect r);
    CArpeggiator* arp;
    CPowerButton* indicator = nullptr;
    CButton* openButton = nullptr;
    CComboBox* modeChooser = nullptr;
};

// The object bar's small section: "Arpeggiator on/off" (switching the
// power at once) and "Open Arpeggiator". Any component with a power and an
// editor fits (the song window shows a track's chord component in one).
class CArpSection : public CPanel {
public:
    CArpSection(CPanel* parent, CWindow* owner, CComp* arp);
    void paint(CCanvas* canvas, CRect r) override;
    void powerClick(CControl* sender);
    void openClick(CControl* sender);
    CComp* arp;
    CPowerButton* powerButton = nullptr;
    CButton* openButton = nullptr;
};

// The mode chooser's texts ("As played" ... "Random").
const char* arpModeText(int mode);

// Start-up: the arpeggiator's openEditor makes its window.
void registerArpeggiatorEditor();
