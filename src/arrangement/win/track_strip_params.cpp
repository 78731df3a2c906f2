// The learn strip's parameter page (button "2"): for a drum track a knob
// for each of its first sixteen pads, showing the parameter the spin
// selector picks; for an instrument track the published parameters of the
// plug-in or synthesizer it plays, with the "+" mode in which the plug-in
// publishes what the user moves and an "x" above each knob removes it.
#include <cmath>
#include <cstdint>

#include "arrangement/win/song_view.h"
#include "arrangement/win/track_strip_panel.h"
#include "engine/list_items.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/window.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "mixer/track_strip_plan.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// These share paintButton with the panel's other buttons, so they must differ from the tags used
// there: -1, 0, 1, 4 and 99.
enum { kTagRemove = 3, kTagEdit = 5 };
// The values are the positions of the spin's entries and also what the kit stores in
// stripPadParam, so all three must keep the same order.
enum { kPadVolume = 0, kPadPan = 1, kPadCutoff = 2 };
constexpr int32_t kMaxStripKnobs = 16;

// Rounds to the nearest whole percent, halves upwards: 0.125 gives 13 and -0.125 gives -12. A
// plain cast would cut 0.29, stored as slightly less, down to 28.
int32_t percent(float v) { return static_cast<int32_t>(std::floor(v * 100.0 + 0.5)); }

}  // namespace

// Sets the value before attaching onChange, so that building a knob does not write the rounded
// value back to the pad. A parameter number other than pan or cutoff gives a volume knob.
CPadKnob::CPadKnob(CWindow* window, CDrumPad* p, int32_t param)
    : CParamSlider(window, knobImageStrip(), pathChangeExt(p->getName(), CStr())), pad(p) {
    switch (param) {
    case kPadPan:
        // Lowered before the value is set, so a pan of -0.5 is within range as -50.
        min = -100;
        setValue(percent(pad->pan));
        onChange = new CDelegate(this, &CPadKnob::onPadPanKnob);
        break;
    case kPadCutoff:
        setValue(percent(pad->cutoff));
        onChange = new CDelegate(this, &CPadKnob::onPadCutoffKnob);
        break;
    default:
        setValue(percent(pad->volume));
        onChange = new CDelegate(this, &CPadKnob::onPadVolumeKnob);
        break;
    }
}

// Undoes the scaling of percent: a knob at 75 sets 0.75.
void CPadKnob::onPadVolumeKnob(CControl*) { pad->setVolume(value * 0.01f); }
void CPadKnob::onPadPanKnob(CControl*) { pad->setPan(value * 0.01f); }
void CPadKnob::onPadCutoffKnob(CControl*) { pad->setCutoff(value * 0.01f); }

// Runs inside the constructor, under its read lock. Besides the controls it fills shownList,
// shownItems and shownLimit, from which paramsChanged later tells whether the page is out of date.
void CTrackStripPanel::buildParamPage(CList* polled) {
    int32_t x = 40;
    if (track->trackType == kTrackDrum) {
        CSynthLayer* kit = track->drumKitLayer();
        if (!kit) return;
        CComboBox* spin = new CComboBox(window);
        spin->mode = comboSpin;
        spin->name = "pad parameter";
        for (const char* t : {"Volume", "Pan", "Cutoff"}) spin->addItem(CStr(t));
        // The choice is kept in the kit, so it survives the rebuild that follows each change of
        // the spin.
        spin->selected = kit->stripPadParam;
        spin->setBounds(x, 0, 128, 24);
        spin->onChange = new CDelegate(this, &CTrackStripPanel::onPadParamSpin);
        addChild(spin);
        int32_t n = 0;
        shownList = &kit->sounds;
        // Matches the limit of the loop below; a change to the seventeenth pad or a later one does
        // not make the page stale.
        shownLimit = kMaxStripKnobs;
        for (CDrumPad* pad : listItems<CDrumPad>(kit->sounds)) {
            if (n++ >= kMaxStripKnobs) break;
            shownItems.push_back(pad);
            CPadKnob* knob = new CPadKnob(window, pad, kit->stripPadParam);
            knob->setBounds(x, 24, kKnobSize, kKnobSize);
            addChild(knob);
            x += kKnobSize + 8;
        }
        return;
    }
    if (track->trackType != kTrackInstrument) return;
    CComp* target = currentTrackTarget(track);
    if (!target || (target->type != compPlugin && target->type != compSynth)) return;
    paramTarget = target;
    // Points into the component, so it may be followed only while that component is in the song.
    // paramsChanged tests this through paramTarget first.
    shownList = &target->paramRefs;
    // Every published parameter gets a knob, so the comparison has no limit.
    shownLimit = SIZE_MAX;
    const bool editing = project->paramEditMode;
    // In the "+" mode the "x" buttons take this row, so the name is left out.
    if (!editing) {
        CLabel* label = new CLabel(window);
        label->caption = target->getName();
        label->name = "target";
        label->setBounds(x, 0, 128, 24);
        addChild(label);
    }
    for (CParamRef* ref : listItems<CParamRef>(target->paramRefs)) {
        shownItems.push_back(ref);
        // Pairs each button with its parameter, since all of them have the same tag and handler.
        if (editing)
            removeButtons.push_back({addButton("x", kTagRemove, x, 0, kKnobSize, 24, &CTrackStripPanel::onRemoveParam),
                                     ref});
        CStripParamKnob* knob = new CStripParamKnob(window, knobImageStrip(), ref);
        knob->setBounds(x, 24, kKnobSize, kKnobSize);
        addChild(knob);
        if (polled) polled->add(knob);
        x += kKnobSize + 8;
    }
    x += 16;
    // A synthesizer shows its parameters without the button that enters the "+" mode.
    if (target->type == compPlugin) {
        // Level with the knobs' bottom.
        CButton* edit = addButton(editing ? "Done" : "+", kTagEdit, x, kKnobSize, editing ? 40 : 24, 24,
                                  &CTrackStripPanel::onEditButton);
        edit->name = "edit params";
    }
}

void CTrackStripPanel::onEditButton(CControl*) {
    project->paramEditMode = !project->paramEditMode;
    view->stripDirty = true;
}

// Finds the parameter by the address of the pressed button and takes it off its component's list
// in an undo step named "Delete". A parameter without a component is left alone.
void CTrackStripPanel::onRemoveParam(CControl* button) {
    for (const auto& b : removeButtons) {
        if (b.first != button) continue;
        CParamRef* ref = b.second;
        if (!ref->comp) return;
        CUndoAction* step = project->beginUndoStep(CStr("Delete"), track, 1);
        step->recordRemove(ref, &ref->comp->paramRefs);
        project->commitUndoStep(step, true);
        // The pressed button and its knob stay until the next poll rebuilds the page, so the
        // handler does not destroy its own sender.
        view->stripDirty = true;
        return;
    }
}

void CTrackStripPanel::onPadParamSpin(CControl* spin) {
    CSynthLayer* kit = track ? track->drumKitLayer() : nullptr;
    const int32_t i = static_cast<CComboBox*>(spin)->selected;
    // Accepts 0 to 2, the three entries of the spin; a selection of -1 leaves the kit's choice as
    // it was.
    if (kit && i >= 0 && i <= kPadCutoff) kit->stripPadParam = static_cast<uint8_t>(i);
    // A pad knob is tied to one parameter when it is made, so showing another takes new knobs.
    view->stripDirty = true;
}
