// What the object bar shows of a part's selected events, and what its
// fields and buttons do (editors/object_bar_edits.h does the edits).
#include "editing/object_bar_edits.h"
#include "editing/win/object_bar.h"
#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "framework/base/str_list.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

CSequencer* CObjectBar::sequencer() const {
    // The type is checked before the cast, so an owner of another kind gives null and not a
    // wrongly typed pointer.
    return owner && owner->type == compSequencer ? static_cast<CSequencer*>(owner) : nullptr;
}

// A part returned from here also proves that sequencer() is not null, which is why the handlers
// pass it on without a test.
CPart* CObjectBar::heldPart() const {
    CSequencer* seq = sequencer();
    return part && seq && seq->holdsPart(part) ? part : nullptr;
}

// nextX stays at the box's left edge; the caller adds the width and any gap.
CObjectBarValueBox* CObjectBar::addNumberBox(const CStr& caption, int32_t width, int32_t lo, int32_t hi,
                                             int32_t value, void (CObjectBar::*handler)(CControl*)) {
    addLabel(caption);
    CObjectBarValueBox* b = new CObjectBarValueBox(window);
    b->minValue = lo;
    b->maxValue = hi;
    // Summary values below the range, such as a velocity of -1, are shown as the lowest allowed
    // value, here 1.
    b->value = value < lo ? lo : value > hi ? hi : value;
    b->setBounds(nextX, top + 16, width, 18);
    b->onChange = new CDelegate(this, handler);
    addChild(b);
    return b;
}

CComboBox* CObjectBar::addSpinList(const CStr& caption, int32_t width, std::initializer_list<const char*> entries,
                                   int32_t current, const CStr& hint, void (CObjectBar::*handler)(CControl*)) {
    addLabel(caption);
    CComboBox* list = new CComboBox(window);
    list->mode = comboSpin;
    for (const char* e : entries) list->addItem(CStr(e));
    // An index outside the entries selects nothing and leaves the text empty, so a current of -1
    // gives a blank list.
    list->selected = current >= 0 && current < static_cast<int32_t>(entries.size()) ? current : -1;
    list->text = list->selected >= 0 ? list->getItem(list->selected) : CStr();
    list->hint = hint;
    list->setBounds(nextX, top + 16, width, 18);
    list->onChange = new CDelegate(this, handler);
    addChild(list);
    return list;
}

// Adds widgets from left to right for what the summary reports, each group followed by a
// separator. Groups whose value is below their threshold are left out. Old widgets are not removed
// here, and nextX continues from where it stands, so the caller clears the bar first.
void CObjectBar::showSelection(CPart* p, CSelectionSummary* summary) {
    // Stored before the test, so a null part also clears what the handlers act on.
    part = p;
    if (!part || !summary) return;
    // Fills the summary and collected together; the chord test and the chord name below read the
    // collected notes.
    summarizeSelection(part, summary, &collected);
    const CSelectionSummary& s = *summary;
    // With nothing selected not even the Move buttons appear.
    if (s.count == 0) return;
    const int32_t y = top;
    const bool midi = part->type == kPartMidi, audio = part->type == kPartAudio, drum = part->type == kPartDrum;
    // The four MIDI boxes run their handler when a drag ends and whenever
    // they lose the focus, changed or not.
    auto quietBox = [](CObjectBarValueBox* b) {
        b->liveNotify = false;
        b->notifyOnlyIfChanged = false;
    };
    // -1 still passes and gets its box; -2 and below leave the group out. The program, direction
    // and audio mode groups use the same threshold.
    if (midi && s.velocity > -2) {
        // One field fits either case, but the handler differs: a chord is edited as a name for the
        // whole group, a note as a single key. A negative key leaves the note field empty.
        if (showsChord(s, collected))
            addCaptionedField(&nextX, y, 44, CStr("Chord"), detectChordName(&collected),
                              new CDelegate(this, &CObjectBar::onChordEdited));
        else
            addCaptionedField(&nextX, y, 44, CStr("Note"), s.key >= 0 ? noteName(s.key, true) : CStr(),
                              new CDelegate(this, &CObjectBar::onNoteEdited));
        quietBox(addNumberBox(CStr("Velocity"), 44, 1, 127, s.velocity, &CObjectBar::onVelocityEdited));
        nextX += 44;
        addSeparator();
    }
    if (midi && s.controllerNumber >= 0) {
        CObjectBarValueBox* b = addNumberBox(CStr("CC ") + intToStr(s.controllerNumber), 44, 0, 127,
                                             s.controllerValue, &CObjectBar::onControllerValueEdited);
        // The box carries its controller number, since the handler must know which controller the
        // value is for and the caption is only text.
        b->data = s.controllerNumber;
        quietBox(b);
        nextX += 44;
        addSeparator();
    }
    if (midi && s.program > -2) {
        quietBox(addNumberBox(CStr("Prog.ch"), 44, 0, 127, s.program, &CObjectBar::onProgramEdited));
        nextX += 44;
        addSeparator();
    }
    // The box spans -8192 to 8191; a value of -16384 or less lies well outside and means no group.
    // Values between are clamped by the box.
    if (midi && s.pitchBend > -16384) {
        quietBox(addNumberBox(CStr("Pitch"), 44, -8192, 8191, s.pitchBend, &CObjectBar::onPitchEdited));
        nextX += 44;
        addSeparator();
    }
    // A selection without a sample gets an empty field.
    if (audio)
        addCaptionedField(&nextX, y, 104, CStr("Sample"), s.sample ? pathFileName(s.sample->path) : CStr(),
                          new CDelegate(this, &CObjectBar::onNoteEdited));
    if (drum) addCaptionedField(&nextX, y, 104, CStr("Drum"), CStr(), new CDelegate(this, &CObjectBar::onNoteEdited));

    // The caption advances this copy, so nextX still marks its left edge and the buttons land
    // beneath it: with nextX at 4 they stand at 4 and 22, and the next group starts from 40.
    int32_t x = nextX;
    addCaption(&x, y, 64, CStr("Move"));
    addIconButton(13, nextX, y + 17, new CDelegate(this, &CObjectBar::onMoveButton))->hint = CStr("Left");
    addIconButton(14, nextX + 18, y + 17, new CDelegate(this, &CObjectBar::onMoveButton))->hint = CStr("Right");
    nextX += 36;
    addSeparator();
    if (midi && s.velocity > -2) {
        x = nextX;
        addCaption(&x, y, 64, CStr("Transpose"));
        const char* hints[4] = {"Transpose Up", "Transpose Down", "Transpose Up octave", "Transpose Down octave"};
        // Tags 41 to 44 follow the order of the hints, and onTransposeButton uses the same order
        // for its steps. Four buttons 18 pixels apart make the 72 added below.
        for (int i = 0; i < 4; i++)
            addIconButton(41 + i, nextX + 18 * i, y + 17, new CDelegate(this, &CObjectBar::onTransposeButton))->hint =
                CStr(hints[i]);
        nextX += 72;
        addSeparator();
    }
    // Zero is a length and is shown; a negative one leaves the group out.
    if (s.length >= 0) {
        addNumberBox(CStr("Length"), 48, 0, INT32_MAX, s.length, &CObjectBar::onLengthEdited);
        // The box is 48 wide, so the first button follows after a 4-pixel gap.
        nextX += 52;
        addIconButton(11, nextX, y + 17, new CDelegate(this, &CObjectBar::onLengthButton));
        addIconButton(12, nextX + 18, y + 17, new CDelegate(this, &CObjectBar::onLengthButton));
        nextX += 36;
        addSeparator();
    }
    // The groups from here on apply to audio parts only.
    if (!audio) return;
    if (s.direction > -2) {
        // The handler passes the selected index on as the direction, so the order of the entries
        // is part of its meaning: Fwd is 0, Rev is 1.
        addSpinList(CStr("Direction"), 72, {"Fwd", "Rev"}, s.direction, CStr("Direction"),
                    &CObjectBar::onDirectionChanged);
        nextX += 80;
        addSeparator();
    }
    if (s.audioMode > -2) {
        // The index is passed on as the audio mode as well, so entries cannot be reordered or
        // inserted freely.
        addSpinList(CStr("Resample"), 88, {"Normal", "Re-pitch", "Stretch"}, s.audioMode, CStr("Resample"),
                    &CObjectBar::onResampleChanged);
        nextX += 96;
        addSeparator();
    }
    // Coarse and fine tuning appear for these two modes only; with any other mode value, -1
    // included, both boxes are left out.
    if (s.audioMode == kStretchNormal || s.audioMode == kStretchTime) {
        addNumberBox(CStr("Coarse"), 40, -48, 48, s.coarse, &CObjectBar::onCoarseEdited)->hint = CStr("Coarse");
        nextX += 44;
        // The stored fine value is converted to hundredths for display, and the handler passes the
        // box's number on in that same unit.
        addNumberBox(CStr("Fine"), 40, -100, 100, fineHundredths(s.fine), &CObjectBar::onFineEdited)
            ->hint = CStr("Fine");
        nextX += 40;
        addSeparator();
    }
    // -1 passes the test and is shown as 0; the fades below do the same.
    if (s.volume >= -1) {
        addNumberBox(CStr("Volume"), 48, 0, 100, s.volume < 0 ? 0 : s.volume, &CObjectBar::onVolumeEdited)->sensitivity = 4;
        nextX += 48;
        addSeparator();
    }
    // Both fades must pass, so the two boxes appear together or not at all.
    if (s.fadeIn >= -1 && s.fadeOut >= -1) {
        addNumberBox(CStr("Fade In"), 48, 0, INT32_MAX, s.fadeIn < 0 ? 0 : s.fadeIn, &CObjectBar::onFadeInEdited)
            ->suffix = CStr("ms");
        nextX += 52;
        addNumberBox(CStr("Fade Out"), 48, 0, INT32_MAX, s.fadeOut < 0 ? 0 : s.fadeOut, &CObjectBar::onFadeOutEdited)
            ->suffix = CStr("ms");
        // 48 for the box and 8 more before the separator.
        nextX += 56;
        addSeparator();
    }
}

void CObjectBar::onChordEdited(CControl* field) {
    // Opened before the edit and closed on return, so the scope covers any rebuild the edit sets
    // off while this field's handler is still running. The handlers below begin the same way.
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedChord(sequencer(), shown, static_cast<CEdit*>(field)->text);
}

void CObjectBar::onNoteEdited(CControl* field) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (!shown) return;
    CEdit* f = static_cast<CEdit*>(field);
    // A sample or drum field takes a note name without changing anything.
    if (noteFromName(f->text) >= 0) {
        // Only a MIDI part is changed. The text goes on as typed; the parse above just decides
        // whether it counts as a note name.
        if (shown->type == kPartMidi) setSelectedNoteKeys(sequencer(), shown, f->text);
        return;
    }
    // Text that is no note name is wiped and nothing is edited, in sample and drum fields too.
    f->text = CStr();
    f->repaint();
}

void CObjectBar::onVelocityEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedVelocity(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onProgramEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedProgram(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onPitchEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedPitch(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onControllerValueEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // The controller number comes from the box, where showSelection stored it.
    if (shown) setSelectedControllerValue(sequencer(), shown, box->data, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onMoveButton(CControl* button) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // Tag 13 moves left; any other tag moves right.
    if (shown) moveSelectedEvents(sequencer(), editState, shown, button->tag == 13 ? -1 : 1);
}

void CObjectBar::onTransposeButton(CControl* button) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (!shown) return;
    // Steps in keys, indexed by tag less 41: tag 43 gives index 2, an octave up. The range test
    // keeps a foreign tag from reading past the table.
    const int32_t keys[4] = {1, -1, 12, -12};
    const int32_t i = button->tag - 41;
    if (i >= 0 && i < 4) transposeSelectedEvents(sequencer(), editState, shown, keys[i]);
}

void CObjectBar::onLengthEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // False sets the box's value as the length itself; the length buttons pass true with a signed
    // step.
    if (shown) setSelectedLength(sequencer(), shown, static_cast<CValueBox*>(box)->value, false);
}

void CObjectBar::onLengthButton(CControl* button) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // The step comes from the edit state's grid, so without an edit state the buttons do nothing.
    if (!shown || !editState) return;
    const int32_t step = editState->grid->snapStep();
    // With a snap step of 240, tag 11 passes -240 and tag 12 passes 240, each as a change to the
    // present length.
    setSelectedLength(sequencer(), shown, button->tag == 11 ? -step : step, true);
}

void CObjectBar::onDirectionChanged(CControl* list) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedAudioDirection(sequencer(), shown, static_cast<CComboBox*>(list)->selected);
}

void CObjectBar::onResampleChanged(CControl* list) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // A mode change also takes the current snap step, so it too needs the edit state.
    if (shown && editState)
        setSelectedAudioMode(sequencer(), shown, static_cast<CComboBox*>(list)->selected, editState->grid->snapStep());
}

void CObjectBar::onCoarseEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedAudioCoarse(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onFineEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // The number is in hundredths, as shown, not in the event's stored form.
    if (shown) setSelectedAudioFine(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onVolumeEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // Passes the box's 0 to 100 figure; turning it into a gain is left to the edit.
    if (shown) setSelectedAudioGain(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onFadeInEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    // Passes the number as shown, in milliseconds by the box's suffix; the fade-out handler does
    // the same.
    if (shown) setSelectedAudioFadeIn(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}

void CObjectBar::onFadeOutEdited(CControl* box) {
    CHandlerScope scope(this);
    CPart* shown = heldPart();
    if (shown) setSelectedAudioFadeOut(sequencer(), shown, static_cast<CValueBox*>(box)->value);
}
