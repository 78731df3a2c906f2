// The Main, Master, Edit, Mod, FX and MIDI pages of the synthesizer editor.
#include <algorithm>
#include <vector>

#include "engine/dsp.h"
#include "framework/gui/canvas.h"
#include "framework/gui/float_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/sound_edit.h"
#include "instruments/synth.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "framework/base/str_list.h"
#include "synth_panel.h"

namespace {

// Builds the controls of each editor page at fixed pixel places and ties them to fields of the
// selected sound or to effects. The page builders share a few helpers: addSamplerPanel makes the
// backing panel, buildEffectStrip shows one effect, and buildEnvelopeRow and buildSlots lay out an
// envelope and its modulation slots. A field is addressed by its id plus a source index and, for
// slots, a slot index, so these numbers must agree between pages. What a page contains is decided
// while it is built, from the sound type, the LFO sync mode and the effects present, so a change
// in these shows only after a rebuild.
constexpr int kCompactStrip = 18;
// A strip's power toggle and name label.
constexpr int kStripPowerX = 4, kStripPowerSize = 18, kStripNameX = 20, kStripNameWidth = 64;
constexpr int kZoneRowHeight = 22;
constexpr int kSampleViewHeight = 108;

// An empty title gives a panel without a label, and most callers then set a name of their own.
// With a title, the label takes the panel width less 8, so the 200-pixel envelope panels get a
// 192-pixel label.
CPanel* addSamplerPanel(CSynthEditor* e, CPanel* parent, const char* title, int x, int y, int w, int h) {
    CPanel* p = new CPanel(e->window);
    p->setBounds(x, y, w, h);
    p->name = title;
    p->tag = -1;
    p->onPaint = new CPaintDelegate(e, &CSynthEditor::paintPanel);
    parent->addChild(p);
    if (title && *title) addTextLabel(p, 4, 0, w - 8, title);
    return p;
}

// An entry's position is the value its field takes: kSync[0] is "Hz", the case buildModPage tests
// as lfo.sync == 0. The addCombo calls pass the number of entries as a literal, so a table that
// grows or shrinks needs its call changed as well.
const char* const kFilters[] = {"Low", "Band", "High"};
const char* const kSync[] = {"Hz", "Beat"};
const char* const kWaves[] = {"Sin", "Tri", "Saw", "Pulse", "Random"};
const char* const kTriggers[] = {"Freerun", "Poly", "Mono"};
const char* const kLoop[] = {"Off", "Forward"};

}  // namespace

// Returns null when the effect slot is empty, so callers must test the result before they use the
// strip. The same code serves the sound's own effects and the program's send effects; expanded
// selects the full strip or the one-row form.
CEffectPanel* CSynthEditor::buildEffectStrip(CPanel* parent, int x, int y, int w, CDsp* fx, bool expanded) {
    if (!fx) return nullptr;
    // The strip raises the synthesizer's change word: a delay switched to
    // beats rebuilds the page on the next idle, with the boxes it now needs.
    CEffectPanel* strip = new CEffectPanel(window, fx, &synth->changeFlags);
    strip->name = fx->getName();
    strip->setExpanded(expanded);
    strip->element = expanded ? &lookEffectPanel : &lookDisplay;
    strip->setBounds(x, y, w, 0);
    // The steps below search the strip's children by name and type, so they have to follow the
    // building of the strip.
    strip->buildToFit(w);
    if (!expanded) {
        // An 18-px row: the power toggle and the name only, at the strip's
        // own places and sizes.
        strip->height = kCompactStrip;
        CListNode* n = nullptr;
        while (CControl* c = static_cast<CControl*>(strip->children->next(n))) {
            if (c->name == "Power") c->setBounds(kStripPowerX, 0, kStripPowerSize, kStripPowerSize);
            if (c->name == "Name") {
                c->setBounds(kStripNameX, 0, kStripNameWidth, kCompactStrip);
                static_cast<CLabel*>(c)->textColour = lookDisplay.textColor;
            }
        }
    }
    // A null cursor starts the walk from the first child again; the compact branch has its own
    // cursor, already run to the end.
    CListNode* n = nullptr;
    while (CControl* c = static_cast<CControl*>(strip->children->next(n))) {
        CEffectButton* b = dynamic_cast<CEffectButton*>(c);
        // The cast yields null for labels and other children, which are skipped, and buttons of
        // another kind keep their own painting.
        if (!b || b->buttonKind != 0) continue;
        // The editor's own power glyph: lit while the effect is on.
        b->tag = 14;
        // The button's previous paint delegate is freed before its pointer is overwritten,
        // otherwise it would leak.
        delete b->onPaint;
        b->onPaint = new CPaintDelegate(this, &CSynthEditor::paintButton);
    }
    parent->addChild(strip);
    return strip;
}

void CSynthEditor::buildMainPage(CSound* sound) {
    const int count = synth->programs.count;
    // bankPage outlives a single build, and the number of programs may have changed since, so it
    // is brought back into range before the tabs take it as their selection.
    bankPage = clampBankPage(bankPage, count);
    CControl* grid = new CControl(window);
    grid->name = "bank";
    grid->setBounds(8, 32, 408, kBankGridHeight);
    grid->onPaint = new CPaintDelegate(this, &CSynthEditor::paintBank);
    grid->onMouseDown = new CMouseDelegate(this, &CSynthEditor::bankDown);
    grid->onMouseUp = new CMouseDelegate(this, &CSynthEditor::bankUp);
    content->addChild(grid);
    bankGrid = grid;
    CBankTabs* tabs = new CBankTabs(window);
    tabs->name = "bankTabs";
    const std::vector<CStr> labels = bankTabLabels(count);
    // As wide as the grid, or as its tabs when there are more than the grid
    // holds (eight for 256 programs): every tab takes its press.
    const int tabsWidth = std::max(408, tabs->tabWidth * static_cast<int>(labels.size()));
    tabs->setBounds(8, 32 + kBankGridHeight, tabsWidth, 18);
    for (const CStr& label : labels) tabs->entries->add(label);
    tabs->selected = bankPage;
    tabs->onChange = new CDelegate(this, &CSynthEditor::bankTabChanged);
    content->addChild(tabs);
    // Without a sound the page still has its bank grid and tabs, so only the sound strip is left
    // out.
    if (!sound) return;
    // The tabs are 18 pixels high and the strip starts 24 below the grid, which leaves a gap of 6.
    CPanel* p = addSamplerPanel(this, content, "", 8, 32 + kBankGridHeight + 24, 408, 48);
    p->name = "soundStrip";
    addTextLabel(p, 4, 4, 48, "Filter");
    addCombo(p, 4, 24, 48, 18, kFilters, 3, fieldFilter, 0, 0, sound)->name = "Filter";
    addTextLabel(p, 60, 4, 48, "Cutoff");
    CSoundValueBox* cut = addBox(p, 60, 24, 48, 18, fieldCutoff, 0, 0, 0, 100, sound);
    cut->target = 4;
    addTextLabel(p, 116, 4, 30, "Q");
    CSoundValueBox* q = addBox(p, 116, 24, 48, 18, fieldQ, 0, 0, 0, 100, sound);
    q->target = 5;
    liveControls.add(cut);
    liveControls.add(q);
    // Only synth sounds get this button. The Q label is kept to 30 pixels, ending at 146, to make
    // room for it; the button runs from 148 to 164, the right edge of the Q box below.
    if (sound->type == kSoundSynth) {
        CButton* dist = addTagButton(p, 148, 6, 16, 16, 13, "");
        dist->hint = "Distortion";
        dist->onPaint = new CPaintDelegate(this, &CSynthEditor::paintDistortion);
        dist->onChange = new CDelegate(this, &CSynthEditor::distortionClicked);
    }
    // The sound's own two effects stand in the left column, at y 4 and 24. Rows are 20 pixels
    // apart for 18-pixel strips, and an empty slot leaves its row blank.
    buildEffectStrip(p, 172, 4, 80, sound->fx[0], false);
    buildEffectStrip(p, 172, 24, 80, sound->fx[1], false);
    CSynthProgram* program = synth->currentSynthProgram();
    for (int k = 0; k < 2; ++k) {
        // The right column shows the program's effects, at the same two rows. A missing program is
        // passed on as a null effect, so both rows are then skipped.
        CEffectPanel* strip = buildEffectStrip(p, 260, 4 + 20 * k, 96, program ? program->fx[k] : nullptr, false);
        if (!strip) continue;
        // The send level of the sound into this effect, at the strip's right
        // (over the name label's end, which the short names never reach).
        CSoundValueBox* send = addBox(strip, strip->width - 32, 0, 32, kCompactStrip, fieldSendLevel, k, 0, 0, 100, sound);
        // On a 96-pixel strip the box covers 64 to 96, while the name label spans 20 to 84. The
        // right anchor ties it to that edge.
        send->setAnchors(anchorRight, 0, 0);
        send->backgroundMode = -2;
        send->sensitivity = 2;
        // k picks the program effect and also the send level field, so 0 must stay the reverb and
        // 1 the delay, as on the FX page.
        send->name = k == 0 ? "reverbSend" : "delaySend";
    }
}

// Shows the two program effects that the Main page has as compact rows, here as expanded strips.
// Without a program only the heading appears.
void CSynthEditor::buildMasterPage() {
    CPanel* p = addSamplerPanel(this, content, "", 8, 32, 408, 256);
    addTextLabel(p, 8, 4, 200, "Send effects");
    CSynthProgram* program = synth->currentSynthProgram();
    if (!program) return;
    // The strips start at y 28 and 96 and are 392 wide in the 408-pixel panel. An empty slot is
    // skipped, but the other strip keeps its place.
    for (int k = 0; k < 2; ++k)
        if (CEffectPanel* strip = buildEffectStrip(p, 8, 28 + 68 * k, p->width - 16, program->fx[k], true))
            strip->setAnchors(anchorStretchX, 8, 0);
}

// Lays out five vertical sliders with letters under them and three curve boxes above. The envelope
// argument becomes the source index of every field here: 0 is the amp envelope, 1 the filter
// envelope, and 2 to 5 are the four envelopes of the Mod page.
void CSynthEditor::buildEnvelopeRow(CPanel* panel, int x, int y, CSound* sound, int envelope) {
    struct Col {
        int dx;
        const char* label;
        const char* hint;
        int field;
    };
    static const Col cols[] = {{0, "I", "Initial", fieldEnvInitial},
                               {40, "A", "Attack", fieldEnvAttack},
                               {80, "D", "Decay", fieldEnvDecay},
                               {120, "S", "Sustain", fieldEnvSustain},
                               {160, "R", "Release", fieldEnvRelease}};
    for (const Col& c : cols) {
        CSoundSlider* s = new CSoundSlider(window);
        s->setBounds(x + c.dx, y + 20, 24, 64);
        s->vertical = true;
        s->reversed = true;
        s->arrowSize = s->arrowSize2 = 0;
        s->thumbLength = 18;
        s->sound = sound;
        s->field = c.field;
        s->source = envelope;
        s->hint = c.hint;
        s->name = c.hint;
        s->minimum = 0;
        s->maximum = 100;
        s->setRange(100, 0);
        // The value is fetched on the same 0 to 100 scale that the slider's limits use, so the two
        // must be changed together.
        s->setPosition(shownFieldValue(sound, c.field, envelope, 0, 100));
        s->onPaint = new CPaintDelegate(this, &CSynthEditor::paintEnvelopeSlider);
        s->onChange = new CDelegate(this, &CSynthEditor::sliderChanged);
        panel->addChild(s);
        CLabel* l = addTextLabel(panel, x + c.dx, y + 84, 24, c.label);
        l->alignment = 0;
    }
    struct Curve {
        int dx;
        int field;
        bool rising;
    };
    // Only attack, decay and release have a curve. Each box sits 2 pixels right of its slider's
    // left edge, for example 42 over the attack slider at 40.
    static const Curve curves[] = {{42, fieldEnvAc, true}, {82, fieldEnvDc, false}, {162, fieldEnvRc, false}};
    for (const Curve& c : curves) {
        CSoundValueBox* b = addBox(panel, x + c.dx, y, 18, 18, c.field, envelope, 0, -100, 100, sound);
        // The direction travels in data: 0 for the rising attack, 1 for the falling decay and
        // release.
        b->data = c.rising ? 0 : 1;
        b->showBar = false;
        b->onPaint = new CPaintDelegate(this, &CSynthEditor::paintCurveBox);
    }
}

// Makes four rows, 20 pixels apart, each with an amount and a target for slot j of the given
// source. With levelFirst the amount is at x and the target at x + 44; otherwise the target is at
// x and the amount at x + 68. Either way a row is 108 pixels wide.
void CSynthEditor::buildSlots(CPanel* panel, int x, int y, CSound* sound, int source, bool levelFirst) {
    CStrList names;
    const int targets = modTargetCountFor(sound);
    const char* entries[10];
    // The array has ten places, so modTargetCountFor must not return more than 10 for any sound.
    for (int i = 0; i < targets; ++i) entries[i] = modTargetEntry(i);
    for (int j = 0; j < 4; ++j) {
        const int yy = y + 20 * j;
        const int levelX = levelFirst ? x : x + 68;
        const int targetX = levelFirst ? x + 44 : x;
        CSoundValueBox* amount = addBox(panel, levelX, yy, 40, 18, fieldSlotAmount, source, j, 0, 100, sound);
        amount->name = CStr("amount") + intToStr(j);
        CComboBox* target = addCombo(panel, targetX, yy, 64, 18, entries, targets, fieldSlotTarget, source, j, sound);
        target->visibleRows = 16;
        target->name = CStr("target") + intToStr(j);
    }
}

// The upper panel depends on the sound type, with a zone row and sample view for samples and the
// oscillator controls otherwise. The two envelope panels below are common to both.
void CSynthEditor::buildEditPage(int x, CSound* sound) {
    if (sound->type == kSoundSample) {
        // The zone row, then the 408 x 108 sample view under it; the panel
        // ends above the envelope panels at y 168.
        CPanel* p = addSamplerPanel(this, content, "", x, 32, 408, kZoneRowHeight + kSampleViewHeight);
        p->name = "zonePanel";
        addTextLabel(p, 4, 2, 48, "Org.key");
        addBox(p, 52, 2, 32, 18, fieldRootKey, 0, 0, 0, 127, sound)->name = "Org.key";
        addTextLabel(p, 96, 2, 36, "Loop");
        addCombo(p, 132, 2, 64, 18, kLoop, 2, fieldLoopMode, 0, 0, sound)->name = "Loop";
        CSampleView* view = new CSampleView(window);
        view->name = "sampleView";
        view->owner = synth;
        // The view is given the whole layer rather than the sound passed in, so it follows the
        // editor's current layer.
        view->source = layer;
        view->setBounds(0, kZoneRowHeight, 408, kSampleViewHeight);
        p->addChild(view);
    } else {
        // The cast rests on the type test above: whatever is not kSoundSample is taken to be a
        // CSynthSound, so a new sound type would need a branch of its own.
        CSynthSound* syn = static_cast<CSynthSound*>(sound);
        CPanel* p = addSamplerPanel(this, content, "", x, 32, 408, 128);
        p->name = "oscillator";
        addTextLabel(p, 6, 4, 52, "Coarse");
        addBox(p, 6, 24, 48, 18, fieldCoarse2, 0, 0, -48, 48, sound);
        addTextLabel(p, 6, 44, 52, "Offset");
        addBox(p, 6, 64, 48, 18, fieldPhase2, 0, 0, 0, 100, sound);
        addTextLabel(p, 6, 88, 64, "RingMod > ");
        addBox(p, 70, 88, 48, 18, fieldModRing, 0, 0, 0, 100, sound);
        addTextLabel(p, 62, 4, 70, "Modulator");
        CFeedbackView* mod = new CFeedbackView(window);
        mod->setBounds(62, 24, 64, 58);
        // The view gets pointers into the sound, not copies, so the sound has to outlive it. The
        // modulator uses feed2 with modRing, the oscillator view further down feed1 with oscRing.
        mod->feedback = &syn->feed2;
        mod->ring = &syn->modRing;
        mod->target = 7;
        mod->sound = sound;
        mod->name = "Modulator";
        p->addChild(mod);
        addTextLabel(p, 134, 4, 70, "Phase mod");
        CSoundValueBox* pm = addBox(p, 134, 44, 40, 18, fieldPhaseMod, 0, 0, 0, 100, sound);
        pm->target = 8;
        CSoundValueBox* mul = addBox(p, 178, 44, 40, 18, fieldPmMul, 0, 0, 1, 32, sound);
        mul->suffix = "x";
        mul->sensitivity = 4;
        addTextLabel(p, 226, 4, 70, "Oscillator");
        CFeedbackView* osc = new CFeedbackView(window);
        osc->setBounds(226, 24, 64, 58);
        osc->feedback = &syn->feed1;
        osc->ring = &syn->oscRing;
        osc->target = 6;
        osc->sound = sound;
        osc->hint = "Feedback";
        osc->name = "Oscillator";
        p->addChild(osc);
        addTextLabel(p, 298, 4, 52, "Detune");
        CSoundValueBox* det = addBox(p, 298, 24, 48, 18, fieldDetune, 0, 0, 0, 100, sound);
        det->target = 9;
        addTextLabel(p, 298, 44, 52, "Phase");
        addBox(p, 298, 64, 48, 18, fieldPhase, 0, 0, 0, 100, sound)->hint = "Detune phase";
        // This label stands to the right of its box and points back at it, mirroring the
        // modulator's ring box on the left.
        addTextLabel(p, 298, 88, 70, "< RingMod");
        addBox(p, 234, 88, 48, 18, fieldOscRing, 0, 0, 0, 100, sound);
        addTextLabel(p, 354, 4, 50, "Width");
        addBox(p, 354, 24, 48, 18, fieldWidth, 0, 0, 0, 100, sound)->hint = "Detune stereo width";
        addTextLabel(p, 354, 44, 50, "Invert");
        CButton* inv = addTagButton(p, 354, 64, 48, 18, 9, "Invert");
        inv->onChange = new CDelegate(this, &CSynthEditor::invertClicked);
        // The four controls added here are the ones given a target number, 6 to 9; the Main page
        // does the same for cutoff and Q with 4 and 5.
        liveControls.add(mod);
        liveControls.add(pm);
        liveControls.add(osc);
        liveControls.add(det);
    }
    // The panels start at y 168, below the sample panel, which ends at 162, and the oscillator
    // panel, which ends at 160. Two widths of 200 with a gap of 8 fill the 408 pixels.
    CPanel* amp = addSamplerPanel(this, content, "Amp envelope", x, 168, 200, 128);
    buildEnvelopeRow(amp, 8, 24, sound, 0);
    CPanel* flt = addSamplerPanel(this, content, "Filter envelopes", x + 208, 168, 200, 128);
    buildEnvelopeRow(flt, 8, 24, sound, 1);
}

void CSynthEditor::buildModPage(int x, CSound* sound) {
    // The mask keeps the index within the four LFOs whatever the stored value is; 5, for example,
    // gives 1.
    const int n = sound->selectedLfo & 3;
    CPanel* lfoPanel = addSamplerPanel(this, content, "", x, 32, 408, 128);
    lfoPanel->name = "LFO";
    addTextLabel(lfoPanel, 4, 4, 60, "LFO");
    for (int i = 0; i < 4; ++i) addTagButton(lfoPanel, 72 + 21 * i, 4, 20, 16, 11, "")->data = i;
    const CLfo& lfo = static_cast<const CSound*>(sound)->lfo[n];
    addTextLabel(lfoPanel, 8, 32, 48, "Sync");
    addCombo(lfoPanel, 8, 52, 48, 18, kSync, 2, fieldLfoSync, n, 0, sound)->name = "Sync";
    // In Hz mode the page shows one rate box, otherwise a multiplier and divisor in the same
    // place. As only one set exists at a time, switching Sync needs the page built again.
    if (lfo.sync == 0) {
        addTextLabel(lfoPanel, 8, 72, 48, "Rate");
        CFloatBox* rate = new CFloatBox(window);
        rate->name = "Rate";
        rate->setBounds(8, 92, 48, 18);
        rate->decimals = 2;
        rate->step = 5;
        rate->sensitivity = 1;
        rate->minValue = 1;
        rate->maxValue = 5000;
        rate->showBar = true;
        rate->value = shownFieldValue(sound, fieldLfoRate, n, 0, 5000);
        // The field can read as 0, below the box's minimum of 1. Both limits are applied to the
        // box only; the sound keeps its value until the user makes a change.
        if (rate->value < 1) rate->value = 1;
        if (rate->value > 5000) rate->value = 5000;
        // This box is not made by addBox and carries no field id, so the LFO index goes in data,
        // where rateChanged picks it up.
        rate->data = n;
        rate->onChange = new CDelegate(this, &CSynthEditor::rateChanged);
        lfoPanel->addChild(rate);
    } else {
        addTextLabel(lfoPanel, 8, 72, 60, "Mul/div");
        CSoundValueBox* mul = addBox(lfoPanel, 8, 92, 22, 18, fieldLfoMul, n, 0, 1, 64, sound);
        mul->showBar = false;
        mul->hint = "Beat multiplier";
        CSoundValueBox* div = addBox(lfoPanel, 36, 92, 22, 18, fieldLfoDiv, n, 0, 1, 64, sound);
        div->showBar = false;
        div->hint = "Beat devisor";
    }
    addTextLabel(lfoPanel, 72, 32, 48, "Wave");
    addCombo(lfoPanel, 72, 52, 48, 18, kWaves, 5, fieldLfoWave, n, 0, sound)->name = "Wave";
    addTextLabel(lfoPanel, 72, 72, 48, "Delay");
    CSoundValueBox* delay = addBox(lfoPanel, 72, 92, 48, 18, fieldLfoDelay, n, 0, 0, 5000, sound);
    delay->suffix = " ms";
    delay->step = 10;
    addTextLabel(lfoPanel, 136, 32, 56, "Trigger");
    addCombo(lfoPanel, 136, 52, 48, 18, kTriggers, 3, fieldLfoRestart, n, 0, sound)->name = "Trigger";
    addTextLabel(lfoPanel, 264, 24, 44, "Level");
    addTextLabel(lfoPanel, 308, 24, 64, "Param");
    // The slot sources of the LFOs are 7 to 10, following the envelopes at 2 to 5. The velocity
    // slots of the modulation page use 11.
    buildSlots(lfoPanel, 264, 44, sound, 7 + n, true);

    const int m = sound->selectedEnvelope & 3;
    CPanel* envPanel = addSamplerPanel(this, content, "", x, 32 + 128 + 8, 408, 128);
    envPanel->name = "Envelope";
    addTextLabel(envPanel, 4, 4, 64, "Envelope");
    for (int i = 0; i < 4; ++i) addTagButton(envPanel, 72 + 21 * i, 4, 20, 16, 10, "")->data = i;
    // Envelopes 0 and 1 are the amp and filter envelopes of the Edit page, so the four selectable
    // ones begin at 2. The slots below use the same index.
    buildEnvelopeRow(envPanel, 8, 24, sound, 2 + m);
    addTextLabel(envPanel, 264, 24, 44, "Level");
    addTextLabel(envPanel, 308, 24, 64, "Param");
    buildSlots(envPanel, 264, 44, sound, 2 + m, true);
}

// Sets the sound's levels into the two send effects, the same fields as the small boxes on the
// Main page, and below them shows the sound's own two effects as expanded strips at y 56 and 124.
void CSynthEditor::buildFxPage(int x, CSound* sound) {
    CPanel* p = addSamplerPanel(this, content, "", x, 32, 408, 264);
    p->name = "FX";
    addTextLabel(p, 8, 8, 64, "Reverb");
    CSoundValueBox* r = addBox(p, 8, 28, 64, 18, fieldSendLevel, 0, 0, 0, 100, sound);
    r->showBar = false;
    r->sensitivity = 2;
    addTextLabel(p, 80, 8, 64, "Delay");
    CSoundValueBox* d = addBox(p, 80, 28, 64, 18, fieldSendLevel, 1, 0, 0, 100, sound);
    d->showBar = false;
    d->sensitivity = 2;
    for (int k = 0; k < 2; ++k)
        if (CEffectPanel* strip = buildEffectStrip(p, 8, 56 + 68 * k, p->width - 16, sound->fx[k], true))
            strip->setAnchors(anchorStretchX, 8, 0);
}

// Puts the controller list on the left and pitch bend with the velocity slots on the right. There
// is no backing panel, so the controls are children of content and their places count from its
// corner.
void CSynthEditor::buildModulationPage(int x, CSound* sound) {
    CControllerMapList* list = new CControllerMapList(window, this, sound);
    list->name = "controllers";
    list->setBounds(x, 32, 192, 320);
    list->setAnchors(anchorStretchY, 0, 8);
    content->addChild(list);
    const int xr = x + 256;
    addTextLabel(content, xr, 48, 64, "P.Bend");
    CSoundValueBox* bend = addBox(content, xr, 68, 64, 20, fieldBendRange, 0, 0, 0, 48, sound);
    bend->sensitivity = 6;
    bend->showBar = false;
    bend->name = "P.Bend";
    addTextLabel(content, xr, 88, 64, "Velocity");
    // Here the target comes before the level, unlike the Mod page.
    buildSlots(content, xr, 108, sound, 11, false);
}

// Runs for the free-running Rate box that buildModPage makes. The cast is valid only while this
// handler is attached to value boxes.
void CSynthEditor::rateChanged(CControl* sender) {
    CValueBox* b = static_cast<CValueBox*>(sender);
    // The edit goes through the current layer, so without one there is nothing to write to.
    if (!layer) return;
    // data names the LFO. The box's own maximum, 5000, is passed along so that the value is
    // converted on the same scale on which buildModPage read it.
    editLayerField(layer, fieldLfoRate, b->data, 0, controlToField(fieldLfoRate, b->value, b->maxValue));
}
