#pragma once
// The chord window: eight pads that play their chords when clicked or when
// the computer keys a s d f g h j k are pressed, and in edit mode a
// keyboard on which the selected pad's chord is built, with transpose
// buttons. Chord edits are undo steps (chord_commands.h); pads reach the
// audio thread through the component's pad queue.

#include <cstdint>

#include "processors/win/processor_panel.h"
#include "framework/gui/button.h"

class CChord;
class CChordPanel;
class CComboBox;
class CLabel;
class CPowerButton;
class CScrollBar;
class CSwitchButton;

// Pad i of the current program: its chord's name, its light.
class CChordPadControl : public CControl {
public:
    CChordPadControl(CChordPanel* panel, int index);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    CChordPanel* panel;
    int32_t index;
    bool held = false;  // pressed with the left button
};

// The 8 x 8 light of a pad, lit by its chord's level.
class CPadLight : public CControl {
public:
    CPadLight(CChordPanel* panel, int index);
    void paint(CCanvas* canvas, CRect r) override;
    bool pollChanged() override;
    CChordPanel* panel;
    int32_t index;
    float drawnLevel = -1.0f;
};

// The edit keyboard, notes 36 and up, scrolled by the component's scrollX.
class CChordKeyboard : public CControl {
public:
    explicit CChordKeyboard(CChordPanel* panel);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    CChordPanel* panel;
};

// A transpose button: an arrow (dotted for an octave) and its step.
class CTransposeButton : public CButton {
public:
    CTransposeButton(CWindow* window, int step) : CButton(window), step(step) {}
    void paint(CCanvas* canvas, CRect r) override;
    int32_t step;
};

class CChordPanel : public CProcessorPanel {
public:
    CChordPanel(CChord* chord, CApp* app, CWindow* parent, int32_t flags);
    ~CChordPanel() override;

    void focus(bool gained) override;
    void deleteChildren() override;
    void idle() override;
    bool runCommand(CKeyCommand* command) override;
    void programMenu(CControl* sender) override;
    bool keyDown(int key, int modifiers) override;
    bool keyUp(int key, int modifiers) override;

    // (Re)creates the pads and, in edit mode, the editor; fits the height.
    void build();
    // The chord of pad i of the current program, or null.
    class CChordPad* chordAt(int i);
    void padMenu(CChordPadControl* pad);
    // Releases every held pad key and the pad played with p.
    void releaseHeldPads();

    void powerClick(CControl* sender);
    void keyMapClick(CControl* sender);
    void editClick(CControl* sender);
    void transposeClick(CControl* sender);
    void scrolled(CControl* sender);
    void dropped(CControl* sender, int x, int y, int buttons);

    CChord* chord;
    uint8_t heldKeys[10] = {};
    int32_t playedPad = -1;  // the pad held with p
    CList* padLights;        // of CPadLight, not owned (children of the client)
    CPowerButton* powerButton = nullptr;
    CSwitchButton* keyMapButton = nullptr;
    CSwitchButton* editButton = nullptr;
    CChordPadControl* pads[8] = {};
    CChordKeyboard* keyboard = nullptr;
    CScrollBar* scrollBar = nullptr;
    CLabel* triggerLabel = nullptr;
    CTransposeButton* transpose[4] = {};
};

// Window height for the body: the pads row, or down to the scroll bar.
int chordWindowHeight(CWindow* window, bool editMode);

// Start-up: the chord component's openEditor makes this window.
void registerChordEditor();
