/*
 * Builds the arpeggiator's editor window and carries edits from its controls to the component and
 * its current program. registerArpeggiatorEditor installs openArpEditor as the component's hook,
 * which leads to a CArpPanel. The panel's constructor makes the toolbar once, while build makes
 * the body anew from the current program, at first and whenever idle finds the program-changed
 * flag. Control callbacks write the settings straight away. Gate, swing and power can also change
 * outside the window, so idle polls them.
 */
#include "processors/arpeggiator/win/arp_panel.h"

#include <cmath>
#include <vector>

#include "engine/panel_glyphs.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/value_box.h"
#include "framework/gui/frame_zones.h"
#include "processors/arpeggiator/arp_commands.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/win/power_button.h"
#include "processors/program_commands.h"
#include "processors/win/processor_menus.h"

namespace {

constexpr int kRowGap = 24;
constexpr int kLabelX = 4;
constexpr int kLabelWidth = 56;
constexpr int kBoxWidth = 32;
// 16 steps of 16 pixels each, the spacing paint uses for its bars.
constexpr int kEditorWidth = 256;
constexpr int kEditorHeight = 32;

// What a body value box edits (its tag).
enum {
    // These numbers link a box made in build to its case in valueChanged; a new setting needs
    // both.
    boxProbability = 1,
    boxGate,
    boxGateController,
    boxRandomLength,
    boxSwing,
    boxSwingController,
    boxRandomVelocity,
    boxOctaves,
    boxStepCount,
};

// Rounds to the nearest whole percent. 0.29 is held as a float just below 0.29, so it gives
// 28.99999; cutting that off would show 28 for a value entered as 29.
int percent(float v) { return static_cast<int>(std::floor(static_cast<double>(v) * 100.0 + 0.5)); }

CCompPanel* makeArpPanel(CComp* comp, CApp* app, CWindow* parent) {
    // The window's size whenever it is made.
    comp->editorRect.width = 288;
    comp->editorRect.height = 240;
    // The cast relies on openArpEditor being the only user of this function here: it passes a
    // CArpeggiator.
    return new CArpPanel(static_cast<CArpeggiator*>(comp), app, parent, windowCaption);
}

void openArpEditor(CArpeggiator* arp, int show) { toggleComponentWindow(arp, show, makeArpPanel); }

CLabel* addLabel(CPanel* panel, int x, int y, int width, const char* text) {
    CLabel* l = new CLabel(panel->window);
    l->setBounds(x, y, width, 18);
    l->alignment = textLeft;
    l->caption = text;
    l->name = text;
    panel->addChild(l);
    return l;
}

CComboBox* modeList(CWindow* w, int selected) {
    CComboBox* c = new CComboBox(w);
    // Items go in by mode number, so the selected index is the mode itself and modeChosen can hand
    // it on unconverted. A mode outside the list shows as the first item, without changing the
    // program.
    for (int m = 0; m < kArpModes; ++m) c->addItem(arpModeText(m));
    c->selected = selected >= 0 && selected < kArpModes ? selected : 0;
    c->hint = "Arpeggiator mode";
    c->name = "Mode";
    return c;
}

}  // namespace

const char* arpModeText(int mode) {
    // The order must follow CArpMode, because the mode number is the index.
    static const char* const texts[kArpModes] = {"As played",   "Up",          "Down",  "Up-down", "Up and down",
                                                 "Down-up",     "Down and up", "Chord", "Random"};
    return mode >= 0 && mode < kArpModes ? texts[mode] : "";
}

// Has to run before an editor is opened; until then openEditor does nothing.
void registerArpeggiatorEditor() { CArpeggiator::editorOpener = &openArpEditor; }

// Draws one bar per step, standing on the bottom edge. A bar is 15 pixels wide in a 16-pixel cell,
// which leaves a one-pixel gap between neighbours.
void CArpVelocityEditor::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(rgbColor(24, 28, 32), r);
    CArpProgram* p = arp->currentArpProgram();
    if (!p) return;
    const Color a = rgbColor(60, 70, 80), b = highlightColour();
    for (int i = 0; i < p->stepCount && i < kArpVeloSteps; ++i) {
        const bool first = (i & 4) == 0;  // steps 0-3 and 8-11
        const Color c = mixColor(a, b, first ? 0.3f : 0.5f);
        float v = p->veloSteps[i];
        // Limited so that a bar cannot rise above the editor. A value of 0.5 gives 16 of the 32
        // pixels, and anything below 1/32 draws no bar.
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        const int h = static_cast<int>(v * kEditorHeight);
        const int x = r.left + 16 * i;
        if (h > 0) canvas->fillRect(c, makeRect(x, r.bottom - h, x + 15, r.bottom));
    }
}

void CArpVelocityEditor::mouseDown(int x, int y, int buttons) {
    setArpVelocityAt(arp->currentArpProgram(), x, y);
    // Lets mouseMove go on editing until the button is released; without it, merely passing over
    // the bars would change them.
    dragging = true;
    repaint();
}

void CArpVelocityEditor::mouseMove(int x, int y, int buttons) {
    if (!dragging) return;
    // Repaints only when the call reports a change, which spares redraws during a drag.
    if (setArpVelocityAt(arp->currentArpProgram(), x, y)) repaint();
}

void CArpVelocityEditor::mouseUp(int, int, int) { dragging = false; }

CArpPanel::CArpPanel(CArpeggiator* a, CApp* app, CWindow* parent, int32_t flags)
    : CProcessorPanel(a, app, parent, flags, 200, 200, 256, 64), arp(a) {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    powerButton = new CPowerButton(this, arp);
    powerButton->setBounds(2, 2, 18, 18);
    powerButton->hint = "Arpeggiator on/off";
    powerButton->name = "Power";
    powerButton->onChange = new CDelegate(this, &CArpPanel::powerClick);
    bar->addChild(powerButton);
    // Must come before the Hold button, whose position is worked out from the chooser's right
    // edge.
    addProgramChooser(bar, 22);
    // The button is given the address of the component's own latch word, which outlasts any change
    // of program.
    holdButton = new CSwitchButton(this, "Hold", &arp->latch);
    holdButton->setBounds(programChooser->x + programChooser->width + 10, 2, 48, 18);
    holdButton->name = "Hold";
    holdButton->onChange = new CDelegate(this, &CArpPanel::holdClick);
    bar->addChild(holdButton);
    setToolbar(bar);
    onDrop = new CMouseDelegate(this, &CArpPanel::dropped);
    // Comes last because build looks at the toolbar to decide where the first row starts.
    build();
}

CArpPanel::~CArpPanel() {}

void CArpPanel::build() {
    client->deleteChildren();
    // The old controls are gone now, so every pointer kept to them is cleared before the early
    // return. idle and valueChanged test gateBox, swingBox and velocityEditor for null before use.
    modeChooser = nullptr;
    tripletButton = nullptr;
    stepChooser = nullptr;
    gateBox = swingBox = nullptr;
    velocityEditor = nullptr;
    CArpProgram* p = arp->currentArpProgram();
    if (!p) {
        client->layout();
        repaint();
        return;
    }
    const int top = toolbar ? 12 : 0;
    // Rows count from 1. With a toolbar, row 1 is at 12 and row 5 at 12 + 24 * 4 = 108, which puts
    // the velocity editor at 140.
    auto rowY = [top](int row) { return top + kRowGap * (row - 1); };
    auto box = [this](int x, int y, int lo, int hi, int value, int tag, const char* name) {
        CValueBox* b = new CValueBox(this);
        b->setBounds(x, y, kBoxWidth, 18);
        b->minValue = lo;
        b->maxValue = hi;
        // Only the displayed number is limited: a stored gate of 0 shows as 1, and the program
        // keeps 0 until the user edits the box.
        b->value = clampInt(value, lo, hi);
        b->tag = tag;
        b->name = name;
        b->onChange = new CDelegate(this, &CArpPanel::valueChanged);
        client->addChild(b);
        return b;
    };
    const int x0 = kLabelX + kLabelWidth;

    int y = rowY(1);
    addLabel(client, kLabelX, y, kLabelWidth, "Mode");
    modeChooser = modeList(this, p->mode);
    modeChooser->setBounds(x0, y, 136, 18);
    modeChooser->onChange = new CDelegate(this, &CArpPanel::modeChosen);
    client->addChild(modeChooser);
    // Points into the current program, so the body must be rebuilt when another program becomes
    // current; otherwise the button would show the old one's setting.
    tripletButton = new CSwitchButton(this, "3", &p->triplets);
    tripletButton->setBounds(x0 + 140, y, 18, 18);
    tripletButton->hint = "Triplets";
    tripletButton->name = "Triplets";
    tripletButton->onChange = new CDelegate(this, &CArpPanel::tripletClick);
    client->addChild(tripletButton);

    y = rowY(2);
    addLabel(client, kLabelX, y, kLabelWidth, "Step");
    stepChooser = new CComboBox(this);
    stepChooser->mode = comboSpin;
    stepChooser->editable = false;
    for (int i = 0; i < kArpStepChoices; ++i) stepChooser->addItem(arpStepChoiceText(i));
    stepChooser->selected = arpStepChoiceOf(p->stepLength);
    stepChooser->setBounds(x0, y, 64, 18);
    stepChooser->name = "Step";
    stepChooser->onChange = new CDelegate(this, &CArpPanel::stepChosen);
    client->addChild(stepChooser);
    addLabel(client, x0 + 68, y, 32, "Prob.")->height = 20;
    box(x0 + 104, y, 1, 100, percent(p->probability), boxProbability, "Probability");

    y = rowY(3);
    addLabel(client, kLabelX, y, kLabelWidth, "Gate");
    // Kept, like swingBox, because idle updates it when a controller moves the gate.
    gateBox = box(x0, y, 1, 100, percent(p->gate), boxGate, "Gate");
    addLabel(client, x0 + 36, y, 32, "CC");
    box(x0 + 68, y, -1, 127, arp->ccGate, boxGateController, "Gate CC")->onFormat =
        new CFormatDelegate(this, &CArpPanel::formatController);
    addLabel(client, x0 + 104, y, 56, "Rnd");
    // The share of the length left to chance: at 30, playStep scales a note's length by 0.7 to
    // 1.0.
    box(x0 + 160, y, 0, 100, percent(p->randomLength), boxRandomLength, "Random length");

    y = rowY(4);
    addLabel(client, kLabelX, y, kLabelWidth, "Shuffle");
    // Full swing makes steps alternately 1.33 and 0.67 of the step length; at 50 they are 1.165
    // and 0.835. Each pair still adds up to two steps, so the tempo holds.
    swingBox = box(x0, y, 0, 100, percent(p->swing), boxSwing, "Shuffle");
    addLabel(client, x0 + 36, y, 32, "CC");
    box(x0 + 68, y, -1, 127, arp->ccSwing, boxSwingController, "Shuffle CC")->onFormat =
        new CFormatDelegate(this, &CArpPanel::formatController);

    y = rowY(5);
    addLabel(client, kLabelX, y, kLabelWidth, "Rnd.velo");
    box(x0, y, 0, 100, percent(p->randomVelocity), boxRandomVelocity, "Random velocity");
    addLabel(client, x0 + 36, y, 32, "Oct");
    // At 1 the figure stays at the played pitch; at 2 its offset goes 0, 12, 0, 12 semitones.
    box(x0 + 68, y, 1, 5, p->octaves, boxOctaves, "Octaves");
    box(x0 + 104, y, 1, 16, p->stepCount, boxStepCount, "Steps");

    velocityEditor = new CArpVelocityEditor(this, arp);
    velocityEditor->setBounds(12, y + 32, kEditorWidth, kEditorHeight);
    velocityEditor->name = "Velocity";
    client->addChild(velocityEditor);
    client->layout();
    repaint();
}

void CArpPanel::powerClick(CControl*) {
    // Switched on by the sequencer at its next block, so notes already
    // held join the figure.
    if (arp->power)
        arp->setPower(0);
    else
        arp->switchOnRequested.store(1);
    // After a switch-on request the power is still off at this point; idle picks up the change
    // when the sequencer has made it.
    powerButton->repaint();
}

void CArpPanel::holdClick(CControl*) {
    // Goes through setLatch rather than writing the word, so that releasing Hold with no key down
    // also clears the held chord.
    arp->setLatch(arp->latch ? 0 : 1);
    holdButton->repaint();
}

void CArpPanel::programMenu(CControl*) {
    switch (programMenuChoice(this, programChooser)) {
    case programMenuAdd: addArpProgram(arp); break;
    case programMenuDelete: deleteArpProgram(arp); break;
    case programMenuOpen: {
        const CStr path = choosePresetFile(this, arp->project, false, ".qva", CStr());
        // An empty path means that no file was chosen, and nothing is opened.
        if (!path.isEmpty()) openArpPresets(arp, {path});
        break;
    }
    case programMenuSave: {
        CArpProgram* p = arp->currentArpProgram();
        if (!p) break;
        const CStr path = choosePresetFile(this, arp->project, true, ".qva", p->getName());
        if (!path.isEmpty()) reportPresetSave(this, saveArpPreset(arp, path), path);
        break;
    }
    case programMenuRename: {
        CArpProgram* p = arp->currentArpProgram();
        CStr name;
        // The prompt's loop runs the idles: the program may have gone meanwhile.
        if (!p || !askProgramName(this, p->getName(), &name) || arp->currentArpProgram() != p) break;
        p->setName(name);
        // idle sees this flag and runs followProgram and build, which refresh the window after the
        // rename.
        arp->raiseChange(changeProgram);
        break;
    }
    default: break;
    }
}

// Gathers the dropped presets first and opens them in a single call. Entries that carry an object
// are passed over, and the extension is compared in upper case, so ".qva" and ".QVA" both count.
void CArpPanel::dropped(CControl*, int, int, int) {
    CList* items = app ? app->dragItems() : nullptr;
    if (!items) return;
    std::vector<CStr> paths;
    CListNode* n = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(items->next(n)))
        if (!item->object && pathExt(item->path).upper() == ".QVA") paths.push_back(item->path);
    if (!paths.empty()) openArpPresets(arp, paths);
}

void CArpPanel::modeChosen(CControl*) { arp->setMode(modeChooser->selected); }

void CArpPanel::tripletClick(CControl*) {
    // Heard from the next generate call, which asks for the step length afresh: 24 ticks become 16
    // with triplets on.
    if (CArpProgram* p = arp->currentArpProgram()) p->triplets = p->triplets ? 0 : 1;
    tripletButton->repaint();
}

void CArpPanel::stepChosen(CControl*) {
    CArpProgram* p = arp->currentArpProgram();
    // A negative index means no selection, and the stored length stays as it was.
    if (p && stepChooser->selected >= 0) p->stepLength = arpStepLengthOf(stepChooser->selected);
}

void CArpPanel::valueChanged(CControl* sender) {
    CValueBox* b = static_cast<CValueBox*>(sender);
    CArpProgram* p = arp->currentArpProgram();
    if (!p) return;
    const int v = b->value;
    // Percent boxes become fractions, 75 giving 0.75. Controller numbers, octaves and step count
    // use v as it is.
    const float f = v * 0.01f;
    switch (b->tag) {
    case boxProbability: arp->setProbability(f); break;
    case boxGate: arp->setGate(f); break;
    // From here on consumesEvent takes this controller's messages out of the stream while the
    // power is on; -1 matches none, so they pass through again.
    case boxGateController: arp->ccGate = v; break;
    case boxRandomLength: p->randomLength = f; break;
    case boxSwing: p->swing = f; break;
    case boxSwingController: arp->ccSwing = v; break;
    case boxRandomVelocity: p->randomVelocity = f; break;
    case boxOctaves: arp->setOctaves(v); break;
    case boxStepCount:
        arp->setStepCount(v);
        // The editor draws one bar per step, so a new count changes its picture.
        if (velocityEditor) velocityEditor->repaint();
        break;
    default: break;
    }
}

void CArpPanel::formatController(CControl*, CStr* text, int value) {
    // Other values leave the text untouched.
    if (value == -1) *text = "Off";
}

void CArpPanel::idle() {
    if (arp->changeFlags.load() & changeProgram) {
        // Cleared before the rebuild, so a change raised meanwhile is kept for the next idle. Only
        // this bit is removed; the other flags stay set.
        arp->changeFlags.fetch_and(~changeProgram);
        followProgram();
        build();
    }
    if (powerButton->pollChanged()) paintNow(powerButton);
    // Gate and swing follow their controllers from the audio thread.
    auto follow = [this](CValueBox* box, float value) {
        // Compared as whole percents, so a movement too small to alter the number costs no
        // repaint.
        if (!box || box->value == percent(value)) return;
        // Set on the box alone, not through valueChanged, so the rounded number does not overwrite
        // the finer one: controller value 64 stores about 0.504 and shows 50.
        box->value = clampInt(percent(value), box->minValue, box->maxValue);
        paintNow(box);
    };
    if (CArpProgram* p = arp->currentArpProgram()) {
        follow(gateBox, p->gate);
        follow(swingBox, p->swing);
    }
    // Reads and clears in one step, so a setPower call that arrives in between is not lost.
    if (arp->powerChanged.exchange(0)) repaint();
}
