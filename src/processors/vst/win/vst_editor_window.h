#pragma once
// The window of a plug-in component: the plug-in's own editor in a child
// window when it has one, else a generic panel of one row per parameter.
// Its toolbar holds the program chooser (with the menu of program and bank
// files) and the MIDI channel filter; bank and program files dropped on it
// are read. Everything here runs on the GUI thread.

#include "engine/comp_panel.h"
#include "framework/gui/value_box.h"

class CComboBox;
class CScrollBar;
class CVstPlugin;

// A value box bound to one parameter of a component: shows 0..100 for the
// values 0..1, the component's own text for the value.
class CParamValueBox : public CValueBox {
public:
    CParamValueBox(CWindow* window, int32_t paramIndex);
    ~CParamValueBox() override;

    int32_t paramIndex;
    float lastValue = 0.0f;  // as last read from the component
};

class CVstEditorWindow : public CCompPanel {
public:
    CVstEditorWindow(CVstPlugin* plugin, CApp* app, CWindow* parent, int32_t flags);
    ~CVstEditorWindow() override;

    void resize() override;
    void show(bool activate) override;
    void close() override;
    void idle() override;

    // The window sized so that its editor area is width x height.
    void resizeEditor(int width, int height);
    void buildToolbar();
    void buildParamPanel();

    // Toolbar and panel handlers.
    void programCount(CControl* sender);
    void programText(CControl* sender, CStr* text, int index);
    void selectProgram(CControl* sender);
    void programMenu(CControl* sender);
    void menuPicked(CControl* item);
    void setMidiChannel(CControl* sender);
    void formatChannel(CControl* sender, CStr* text, int value);
    void formatParam(CControl* sender, CStr* text, int value);
    void paramChanged(CControl* sender);
    void scrolled(CControl* sender);
    bool rowsWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void loadPresetFile(CControl* sender, int x, int y, int data);

    // The program menu's commands (vst_editor_files.cpp).
    void openProgramDialog();
    void saveProgramDialog();
    void renameProgram();
    void openBankDialog();
    void saveBankDialog();
    // Reads a bank or program file into the plug-in; bank files of the
    // older little-endian form are told by their first bytes.
    void readBankFile(const CStr& path, bool allowOld);
    void readProgramFile(const CStr& path);

    CVstPlugin* plugin;
    CWindow* editorChild = nullptr;  // the plug-in's editor opens in it
    CComboBox* programChooser = nullptr;
    CValueBox* channelBox = nullptr;
    CScrollBar* scrollBar = nullptr;
    CPanel* rows = nullptr;
    CList valueBoxes;  // of CParamValueBox, not owned
    bool paramPanelBuilt = false;
    int32_t menuChoice = 0;
};

// Sets the plug-in component's window hooks and the host's questions and
// messages (start-up).
void registerVstEditor();
