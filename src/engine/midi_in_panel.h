#pragma once
// The MIDI In component's editor window: a bar with the "Track" and "Keyb"
// switches, the selected track's instrument with knobs for the parameters
// chosen for it (edited in the project's parameter edit mode, where the
// MIDI controller setup opens too), and the on-screen keyboard. Windows
// build only.

#include <cstdint>
#include <vector>

#include "engine/comp_panel.h"
#include "framework/gui/button.h"
#include "framework/gui/dialog.h"

class CMidiIn;
class CParamRef;
class CProject;

// The knob bound to one parameter of the MIDI In editor. The mixer's knob
// takes its place when the mixer registers a factory; the engine's own is a
// plain dial: the name above, the value 0..100 below, dragged up and down.
typedef CControl* (*ParamKnobFactory)(CWindow* window, CParamRef* ref);
void setParamKnobFactory(ParamKnobFactory factory);
CControl* createParamKnob(CWindow* window, CParamRef* ref);

// The on-screen keyboard: 75 white keys of 32 pixels, dragged sideways to
// scroll, starting three octaves up.
class CKeyboardView : public CControl {
public:
    CKeyboardView(CWindow* window, CMidiIn* comp);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    void setScroll(int offset);

    CMidiIn* comp;
    int32_t scroll;
    int32_t pressX = 0;
    int32_t pressScroll = 0;
    bool pressed = false;
};

// "MIDI CC to param setup": the project's 16 controller bindings, learned
// from the next controllers that arrive while "Start" is on.
class CControllerSetupDialog : public CDialog {
public:
    CControllerSetupDialog(CWindow* owner, CProject* project);
    ~CControllerSetupDialog() override;
    void close() override;
    void timer() override;
    void onStartDone(CControl* sender);
    void paintList(CControl* sender, CCanvas* canvas, CRect r);
    // The line of binding i: "01 - undefined", "02 - CC 7".
    static CStr lineText(int i, int controller);
    void setLearning(bool on);

    CProject* project;
    CButton* startButton;
    CControl* list;
};

class CMidiInPanel : public CCompPanel {
public:
    CMidiInPanel(CMidiIn* comp, CApp* app, CWindow* parent);
    ~CMidiInPanel() override;

    void layout() override;
    void idle() override;
    void build();

    void onTrackToggle(CControl* sender);
    void onKeybToggle(CControl* sender);
    void onEditToggle(CControl* sender);
    void onSetupCC(CControl* sender);
    void onRemoveRef(CControl* sender);
    void onAddRef(CControl* sender);
    void onParamChosen(CControl* sender);
    void paintToggle(CControl* sender, CCanvas* canvas, CRect r);

    // False when the instrument shown left the project or its parameter
    // references are no longer those the columns were built for (a step
    // took one out or put one in): the columns must not be polled then.
    bool showsCurrentRefs();

    CMidiIn* midiIn;
    CKeyboardView* keyboard;
    CList knobs;  // the parameter knobs (children of the client)
    CControllerSetupDialog* setupDialog;  // while it is open
    std::vector<CParamRef*> shownRefs;    // the columns' references, by the last build
};
