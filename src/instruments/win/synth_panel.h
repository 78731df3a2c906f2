#pragma once
// The synthesizer's editor window: a toolbar (meter, program selector, MIDI
// channel), the editor body with its page tabs and seven pages, a strip of
// playable keys and the widgets only this editor uses. Value edits write
// single words of the model (sound_edit.h); structural edits are undo
// steps (synth_commands.h), so nothing here rewrites a list the audio
// thread is walking.

#include <cstdint>

#include "engine/comp_panel.h"
#include "engine/effect_panels/effect_panel.h"
#include "engine/level_meter.h"
#include "engine/panel_glyphs.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/slider.h"
#include "framework/gui/value_box.h"

class CBitmap;
class CCanvas;
class CDsp;
class CSampleZone;
class CSound;
class CStrList;
class CSynth;
class CSynthEditor;
class CSynthLayer;
struct CLookElement;

// A value box that follows one of its sound's fields while the user is not
// holding it (target: 2 volume, 3 pan, 4 cutoff, 5 q, 8 phaseMod, 9 detune;
// -1 none).
class CSoundValueBox : public CValueBox {
public:
    explicit CSoundValueBox(CWindow* window) : CValueBox(window) { showBar = true; }
    bool pollChanged() override;
    int32_t target = -1;
    CSound* sound = nullptr;
    // What the box edits (sound_edit.h) and the source and slot it keeps.
    int32_t field = 0;
    int32_t source = 0;
    int32_t slot = 0;
};

// A key or root-key box: shows its note as a name with octave ("C#3"), and
// takes a typed name back on Return or when it loses the focus; text that
// names no note keeps the old value.
class CNoteValueBox : public CSoundValueBox {
public:
    explicit CNoteValueBox(CWindow* window) : CSoundValueBox(window) {}
    CStr valueText() override;
    bool keyDown(int key, int modifiers) override;
    void focus(bool gained) override;

private:
    void takeTypedNote();
};

// A slider and a combo box that remember what they edit, as the value box
// above does.
class CSoundSlider : public CSlider {
public:
    explicit CSoundSlider(CWindow* window) : CSlider(window) {}
    CSound* sound = nullptr;
    int32_t field = 0;
    int32_t source = 0;
};

class CSoundCombo : public CComboBox {
public:
    explicit CSoundCombo(CWindow* window) : CComboBox(window) {}
    CSound* sound = nullptr;
    int32_t field = 0;
    int32_t source = 0;
    int32_t slot = 0;
};

// The oscillator's feedback drawn as the curve it bends a sine into;
// dragged up and down it sets the feedback.
class CFeedbackView : public CControl {
public:
    explicit CFeedbackView(CWindow* window) : CControl(window) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    bool pollChanged() override;
    float* feedback = nullptr;
    float* ring = nullptr;
    int32_t target = 6;  // 6 feed1, 7 feed2
    CSound* sound = nullptr;
    float lastPainted = -1.0f;
    int32_t pressY = 0;
    float pressFeedback = 0.0f;
};

// The waveform of a sample zone with its start, end and loop flags.
class CSampleView : public CPanel {
public:
    explicit CSampleView(CWindow* window) : CPanel(window) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    CSampleZone* zone();
    CComp* owner = nullptr;  // whose project records the drags
    CSynthLayer* source = nullptr;
    int32_t dragKind = 0;  // 15 start, 16 end, 18 loop
    // The zone the drag began on: compared, never read, once the shown
    // zone is another.
    CSampleZone* dragZone = nullptr;
    int32_t pressX = 0;
    int32_t currentX = 0;
    int32_t startValue = 0;
    int32_t dragValue = 0;
};

// The bank tabs under the program grid, one per 32 programs.
class CBankTabs : public CControl {
public:
    explicit CBankTabs(CWindow* window);
    ~CBankTabs() override;
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    CStrList* entries;
    int32_t selected = 0;
    int32_t tabWidth = 64;
    CDelegate* onRightButton = nullptr;
};

// Which parameter each of the 128 controllers drives, one 20-px row each.
class CControllerMapList : public CPanel {
public:
    CControllerMapList(CWindow* window, CSynthEditor* editor, CSound* sound);
    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;
    void paintRows(CControl* sender, CCanvas* canvas, CRect r);
    void rowUp(CControl* sender, int x, int y, int buttons);
    bool wheelRows(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void barChanged(CControl* sender);
    void setTarget(CControl* item);
    CSynthEditor* editor;
    CSound* sound;
    CControl* rows;
    CScrollBar* bar;
    int32_t chosenController = -1;
    int32_t chosenTarget = -1;
};

// The strip of playable keys along the bottom of the window.
class CSynthKeyboard : public CPanel {
public:
    CSynthKeyboard(CWindow* window, CSynth* synth);
    void paintKeys(CControl* sender, CCanvas* canvas, CRect r);
    void keysDown(CControl* sender, int x, int y, int buttons);
    void keysUp(CControl* sender, int x, int y, int buttons);
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
    CSynth* synth;
    CControl* keys;
    int32_t keyWidth = 14;
    int32_t scroll = 504;  // note 36 at the left edge
    int32_t lastPressX = 0;
    int32_t presses[128] = {};
    int32_t releases[128] = {};
};

// Paints the keys of notes 0..127 at keyWidth pixels each, scrolled.
void paintKeyStrip(CCanvas* canvas, CRect r, int keyWidth, int scroll, int blackPercent);

class CSynthPanel;

// The editor body: tab row, "Edit all" and the current page's controls.
class CSynthEditor : public CPanel {
public:
    CSynthEditor(CWindow* window, CSynth* synth, CSynthPanel* panel);
    ~CSynthEditor() override;
    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;
    void buildPage(CSynthLayer* layer);
    void onCommand(CControl* button);
    void paintButton(CControl* button, CCanvas* canvas, CRect r);
    CSound* currentSound();
    CSampleZone* currentZone();

    // Pages (synth_editor_pages.cpp, synth_zone_page.cpp).
    CPanel* buildSoundColumn(CPanel* parent, int x, int y, CSound* sound);
    void buildMainPage(CSound* sound);
    void buildMasterPage();
    void buildEditPage(int x, CSound* sound);
    void buildModPage(int x, CSound* sound);
    void buildFxPage(int x, CSound* sound);
    void buildModulationPage(int x, CSound* sound);
    void buildZonePage(CSound* sound);
    void buildEnvelopeRow(CPanel* panel, int x, int y, CSound* sound, int envelope);
    void buildSlots(CPanel* panel, int x, int y, CSound* sound, int source, bool levelFirst);
    // The engine's strip of one effect: expanded with its boxes (FX and
    // Master pages) or compact, power and name only (Main page).
    CEffectPanel* buildEffectStrip(CPanel* parent, int x, int y, int w, CDsp* fx, bool expanded);

    // Control factories: every one wires the value handler.
    CSoundValueBox* addBox(CPanel* parent, int x, int y, int w, int h, int field, int index, int slot, int min,
                           int max, CSound* sound);
    // A note-name box (key ranges, root keys), 0..127.
    CSoundValueBox* addNoteBox(CPanel* parent, int x, int y, int w, int h, int field, CSound* sound);
    CComboBox* addCombo(CPanel* parent, int x, int y, int w, int h, const char* const* items, int count, int field,
                        int index, int slot, CSound* sound);
    CButton* addTagButton(CPanel* parent, int x, int y, int w, int h, int tag, const char* caption);

    // Value handlers.
    void valueChanged(CControl* sender);
    void comboChanged(CControl* sender);
    void sliderChanged(CControl* sender);
    void rateChanged(CControl* sender);
    void soundSelected(CControl* sender);
    void muteClicked(CControl* sender);
    void distortionClicked(CControl* sender);
    void invertClicked(CControl* sender);
    void bankTabChanged(CControl* sender);
    void formatGroup(CControl* sender, CStr* text, int value);
    void paintCurveBox(CControl* sender, CCanvas* canvas, CRect r);
    void paintEnvelopeSlider(CControl* sender, CCanvas* canvas, CRect r);
    void paintDistortion(CControl* sender, CCanvas* canvas, CRect r);
    void paintPanel(CControl* sender, CCanvas* canvas, CRect r);

    // Main page: the program bank grid.
    void paintBank(CControl* sender, CCanvas* canvas, CRect r);
    void bankDown(CControl* sender, int x, int y, int buttons);
    void bankUp(CControl* sender, int x, int y, int buttons);

    // Zone page.
    void paintSoundList(CControl* sender, CCanvas* canvas, CRect r);
    void soundListDown(CControl* sender, int x, int y, int buttons);
    void soundListUp(CControl* sender, int x, int y, int buttons);
    bool soundListWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void soundListDragOver(CControl* sender, int x, int y, int buttons);
    void paintKeyMap(CControl* sender, CCanvas* canvas, CRect r);
    bool keyMapWheel(CControl* sender, int x, int y, int modifiers, int delta, int extra);
    void paintRuler(CControl* sender, CCanvas* canvas, CRect r);
    void paintZoomPanel(CControl* sender, CCanvas* canvas, CRect r);
    void zoomKnobDown(CControl* sender, int x, int y, int buttons);
    void zoomKnobMove(CControl* sender, int x, int y, int buttons);
    void keyBarChanged(CControl* sender);
    void soundBarChanged(CControl* sender);
    void dropped(CControl* sender, int x, int y, int data);

    void raise(int32_t bits);

    CSynth* synth;
    CSynthPanel* panel;
    CSynthLayer* layer = nullptr;
    int32_t page = 0;
    int32_t zoom = 8;
    int32_t bankPage = 0;
    int32_t soundScroll = 0;
    CList liveControls;  // not owning
    CPanel* content;
    CScrollBar* keyBar = nullptr;
    CScrollBar* soundBar = nullptr;
    CPanel* zoomPanel = nullptr;
    CControl* soundList = nullptr;
    CControl* bankGrid = nullptr;
    CButton* editAllButton = nullptr;
    int32_t zoomPressX = 0;
    // Menu choices, acted on once the menu's loop has ended.
    int32_t menuChoice = 0;
    CSound* menuSound = nullptr;
    void menuPicked(CControl* item) { menuChoice = item->tag; }
};

// Program menu and command tags.
enum {
    programAdd = 1,
    programDelete = 2,
    programOpen = 3,
    programSave = 4,
    programRename = 5,
    soundAddSynth = 6,
    soundDelete = 7,
};

class CSynthPanel : public CCompPanel {
public:
    CSynthPanel(CSynth* synth, CApp* app, CWindow* parent, int32_t flags);
    ~CSynthPanel() override;
    void close() override;
    void idle() override;
    void storeRect() override;
    bool runCommand(CKeyCommand* command) override;
    // Input and painting first rebuild a page that a structural change
    // (an undo, another window's step) has left pointing at sounds,
    // effects or layers it may have taken out; see settle.
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
    bool keyDown(int key, int modifiers) override;
    void paintWindow(HDC__* dc, CRect r) override;

    void buildToolbar();
    bool onKey(CControl* sender, int* key, int modifiers);
    void programCount(CControl* sender);
    void programText(CControl* sender, CStr* text, int index);
    void selectProgram(CControl* sender);
    void programMenu(CControl* sender);
    void setMidiChannel(CControl* sender);
    void formatChannel(CControl* sender, CStr* text, int value);
    void paintMeter(CControl* sender, CCanvas* canvas, CRect r);
    void paintDisplay(CControl* sender, CCanvas* canvas, CRect r);
    // The program selector: list glyph, the program's name, spin arrows.
    void paintProgramSelector(CControl* sender, CCanvas* canvas, CRect r);
    // Repaints one control at once through the off-screen bitmap.
    void paintNow(CControl* control);
    // The program selector and the bank page follow a program change.
    void followProgram();
    // Rebuilds the body now when a rebuild is pending (0x800 or 0x40000,
    // both cleared); a press on a control of the old page ends there.
    void settle();

    // Program commands.
    void newProgram();
    void deleteProgram();
    void renameProgram();
    void saveProgram();
    void openProgram();
    void runProgramCommand(int command);
    // Files and items dropped on the body or the sound list.
    void dropItems();

    CSynthEditor* body = nullptr;
    CComboBox* programSelector = nullptr;
    CSynth* synth;
    CLevelMeter meter;
    CControl* meterControl = nullptr;
    CValueBox* channelBox = nullptr;
    CSynthKeyboard* keyboard;
};

// Makes CSynth::openEditor open this window.
void registerSynthEditor();
