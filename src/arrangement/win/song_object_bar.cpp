/*
 * Shows the current selection as a bar of fields and writes what the user changes back to the
 * song. fill() chooses between an event summary, the part bar and the track bar; the latter two
 * first make a plan of the selection and then lay out controls from left to right, with nextX as
 * the running position. Most change handlers later apply the new value to the parts or tracks held
 * in that same plan, so plan and controls must be renewed together.
 */
#include "arrangement/win/song_object_bar.h"

#include <algorithm>

#include "arrangement/object_bar_actions.h"
#include "arrangement/object_bar_routing.h"
#include "arrangement/glyph_commands.h"
#include "arrangement/glyph_faces.h"
#include "arrangement/selection_edits.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "editing/object_bar_edits.h"
#include "engine/project.h"
#include "engine/midi_buffer.h"
#include "engine/connect_menu.h"
#include "framework/gui/canvas.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

typedef void (CObjectBar::*BarHandler)(CControl*);

// The add functions take handlers typed for the base bar. Casting a member pointer from derived to
// base is valid as long as it is called on an object that really is the derived bar, which holds
// here because the bar passes its own methods.
template <typename F>
BarHandler handler(F f) {
    return static_cast<BarHandler>(f);
}

// Keeps a negative plan value out of boxes whose range starts at 0, such as volume, fades and
// length.
int32_t shown(int32_t common) { return common < 0 ? 0 : common; }

// These casts are unchecked: boxValue is only for controls made by addNumberBox, listIndex only
// for combo boxes, the program selector included.
int32_t boxValue(CControl* c) { return static_cast<CValueBox*>(c)->value; }
int32_t listIndex(CControl* c) { return static_cast<CComboBox*>(c)->selected; }

}  // namespace

// Remembers the change counter and index it starts with, so the first poll reports nothing unless
// something changed since. The list has no stored entries; it knows a count and asks getItem for
// each text.
CProgramSelector::CProgramSelector(CWindow* w, CComp* c)
    : CComboBox(w), comp(c), shownChanges(c->programChanges.load()), shownProgram(c->currentProgramIndex) {
    mode = comboSpin;
    useEntries = false;
    visibleRows = 32;
    virtualCount = c->programCount();
    selected = shownProgram;
}

bool CProgramSelector::pollChanged() {
    // Each program change counts, also one back to the same index (a
    // program loaded or renamed in place); an index set without a change
    // being raised (an undo) is followed as well.
    const uint32_t changes = comp->programChanges.load();
    // The counter is read once, before the rest. A change raised after that read leaves the
    // counter different from shownChanges, so the next poll picks it up.
    if (changes == shownChanges && comp->currentProgramIndex == shownProgram) return false;
    shownChanges = changes;
    shownProgram = comp->currentProgramIndex;
    virtualCount = comp->programCount();
    selected = shownProgram;
    return true;
}

// The name is asked for on each request, so no stored copy can go stale after a rename.
CStr CProgramSelector::getItem(int index) { return comp->programName(index); }

void CColorSwatch::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookObjectBarValue.fillColor, r);
    const Color stripes[3] = {rgbColor(128, 0, 0), lookObjectBar.symbolColor, lookObjectBarValue.textColor};
    // Each stripe is 6 pixels wide with a gap of 1: offsets 3 to 9, 10 to 16 and 17 to 23 from the
    // left edge.
    for (int i = 0; i < 3; ++i)
        canvas->fillRect(stripes[i], CRect{r.left + 3 + 7 * i, r.top + 3, r.left + 9 + 7 * i, r.bottom - 3});
    const int ax = r.right - 10, ay = r.top + r.height() / 2 - 1;
    // A small down arrow made of three rows, 7, 5 and 3 pixels wide. In a swatch 44 wide it starts
    // at 34, clear of the stripes that end at 23.
    for (int i = 0; i < 3; ++i) canvas->fillRect(lookObjectBar.symbolColor, CRect{ax + i, ay + i, ax + 7 - i, ay + i + 1});
}

CSongObjectBar::CSongObjectBar(CWindow* w, CSequencer* s, CEditState* state) : CObjectBar(w, s, state), seq(s) {
    name = "objectbar";
}

CSongObjectBar::~CSongObjectBar() { clearConnectItems(&menuDestinations); }

// True only when the focused control is a direct child of this bar.
bool CSongObjectBar::editing() const { return window && window->focused && window->focused->parent == this; }

bool CSongObjectBar::fill() {
    // A rebuild deletes the child controls, including a field being typed in, so it is put off
    // while one has the focus. If what was built is no longer current, it goes ahead regardless.
    // False tells the caller that the bar was left as it was.
    if (editing() && built.current()) return false;
    deleteChildren();
    built.take(seq->project);
    part = nullptr;
    ++rebuilds;
    kind = chooseObjectBar(seq);
    if (kind == CBarKind::kEvents)
        showSelection(seq->singleSelectedPart(), &summary);
    else if (kind == CBarKind::kParts)
        buildPartBar();
    else
        buildTrackBar();
    layout();
    repaint();
    return true;
}

void CSongObjectBar::buildPartBar() {
    // The plan is made before any control, since it decides which sections appear and supplies
    // their start values. Its parts list stays in use by the handlers after this method returns.
    planPartBar(seq, &partPlan);
    const CPartBarPlan& p = partPlan;
    CObjectBarField* nameField = addField("Part", p.name, 104, 18);
    nameField->hint = "Part Name";
    nameField->selectAllOnFocus = true;
    nameField->onChange = new CDelegate(this, &CSongObjectBar::onPartName);
    addSeparator();
    addLabel("Move");
    addGlyphButton(13, nextX, "Move Left");
    addGlyphButton(14, nextX + 18, "Move Right");
    // addGlyphButton takes its x and does not move nextX, so the room is added by hand: two
    // buttons at 18 pixels each.
    nextX += 36;
    addSeparator();
    if (p.showTranspose()) {
        addLabel("Transpose");
        const char* hints[4] = {"Transpose Up", "Transpose Down", "Transpose Up octave", "Transpose Down octave"};
        // The glyphs 41 to 44 become the tags that onPartButton switches on, so the order of the
        // hints must match its cases. Four buttons of 18 give the 72 added below.
        for (int i = 0; i < 4; ++i) addGlyphButton(41 + i, nextX + 18 * i, hints[i]);
        nextX += 72;
        addSeparator();
    }
    if (p.showDirection()) {
        addSpinList("Direction", 72, {"Fwd", "Rev"}, p.direction, "Direction", handler(&CSongObjectBar::onPartDirection));
        nextX += 80;
        addSeparator();
    }
    if (p.showResample()) {
        addSpinList("Resample", 88, {"Normal", "Re-pitch", "Stretch"}, p.mode, "Resample",
                    handler(&CSongObjectBar::onPartResample));
        nextX += 96;
        addSeparator();
        // Coarse and Fine depend on their own condition within the resample section; Volume and
        // the fades come with the section itself.
        if (p.showCoarseFine()) {
            addNumberBox("Coarse", 40, -48, 48, p.coarse, handler(&CSongObjectBar::onPartCoarse))->hint = "Coarse";
            nextX += 44;
            // The cast cuts toward zero, so half a unit is added away from zero to round both
            // signs alike: 0.126 gives 13.1 and then 13, -0.126 gives -13.1 and then -13.
            const int32_t cents = static_cast<int32_t>(p.fine * 100.0f + (p.fine < 0 ? -0.5f : 0.5f));
            addNumberBox("Fine", 40, -100, 100, cents, handler(&CSongObjectBar::onPartFine))->hint = "Fine";
            nextX += 40;
            addSeparator();
        }
        CObjectBarValueBox* vol =
            addNumberBox("Volume", 48, 0, 100, shown(p.gain), handler(&CSongObjectBar::onPartVolume));
        vol->sensitivity = 4;
        vol->hint = "Volume";
        nextX += 48;
        addSeparator();
        CObjectBarValueBox* in =
            addNumberBox("Fade In", 48, 0, 2147483647, shown(p.fadeIn), handler(&CSongObjectBar::onPartFadeIn));
        in->suffix = "ms";
        in->hint = "Fade In";
        nextX += 52;
        CObjectBarValueBox* out =
            addNumberBox("Fade Out", 48, 0, 2147483647, shown(p.fadeOut), handler(&CSongObjectBar::onPartFadeOut));
        out->suffix = "ms";
        out->hint = "Fade Out";
        nextX += 56;
        addSeparator();
    }
    if (p.showLength()) {
        CObjectBarValueBox* len =
            addNumberBox("Length", 48, 0, 2147483647, shown(p.length), handler(&CSongObjectBar::onPartLength));
        // The step is taken from the grid when the bar is built, so a later change of grid shows
        // here only after a rebuild.
        len->step = seq->grid ? seq->grid->snapStep() : 1;
        len->sensitivity = 6;
        len->textAlignment = textLeft;
        len->hint = "Length";
        nextX += 52;
        // Without a hint these two get neither hint nor name.
        addGlyphButton(11, nextX, nullptr);
        addGlyphButton(12, nextX + 18, nullptr);
        nextX += 36;
        addSeparator();
    }
    addLabel("Color");
    CColorSwatch* swatch = new CColorSwatch(window);
    swatch->name = "Color";
    swatch->hint = "Part color";
    swatch->setBounds(nextX, top + 16, 44, 18);
    swatch->onMouseUp = new CMouseDelegate(this, &CSongObjectBar::onSwatch);
    addChild(swatch);
    nextX += 52;
}

void CSongObjectBar::buildTrackBar() {
    // With one track the fields start with its values; with several, the name is empty and the
    // lists and boxes guarded by single() start at a neutral value. An edit still goes to every
    // track in the plan.
    planTrackBar(seq, &trackPlan);
    const CTrackBarPlan& t = trackPlan;
    if (t.showName()) {
        CObjectBarField* f = addField("Track", t.single() ? t.last->getName() : CStr(), 104, 18);
        f->hint = "Track Name";
        f->selectAllOnFocus = true;
        f->onChange = new CDelegate(this, &CSongObjectBar::onTrackName);
        addSeparator();
    }
    if (t.showProgram()) {
        addLabel("Program");
        CProgramSelector* sel = new CProgramSelector(window, t.programTarget);
        sel->name = "Program";
        sel->hint = "Program";
        sel->setBounds(nextX, top + 16, 128, 18);
        sel->onChange = new CDelegate(this, &CSongObjectBar::onTrackProgram);
        addChild(sel);
        addItem(sel);
        nextX += 128;
        addSeparator();
    }
    if (t.showChannel()) {
        // Entry 0 is "All", so the index is the channel plus one: midiChannel -1 shows "All" and 0
        // shows "1". The 17 visible rows fit all entries without scrolling.
        CComboBox* ch = addSpinList("M.Ch", 56,
                                    {"All", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                                     "15", "16"},
                                    t.single() ? t.last->midiChannel + 1 : 0, "MIDI Output Channel",
                                    handler(&CSongObjectBar::onTrackChannel));
        ch->visibleRows = 17;
        nextX += 56;
    }
    if (t.showShuffle()) {
        // The amount is a fraction shown in percent, rounded by adding a half before the cast:
        // 0.126 gives 13.1 and then 13.
        const int32_t amount = t.single() ? static_cast<int32_t>(t.last->groove.amount * 100.0f + 0.5f) : 0;
        CObjectBarValueBox* s = addNumberBox("Shuffle", 32, 0, 100, amount, handler(&CSongObjectBar::onTrackShuffle));
        s->sensitivity = 3;
        s->hint = "Shuffle Amount";
        nextX += 36;
        // An index of -1 leaves the list without a chosen entry when several tracks are selected.
        CComboBox* q = addSpinList("", 40, {"8", "16"}, t.single() ? shuffleEntry(t.last) : -1, "Shuffle Quantization",
                                   handler(&CSongObjectBar::onTrackShuffleQuantization));
        q->hint = "Shuffle Quantization";
        nextX += 40;
        addSeparator();
    }
    if (t.showChordArp()) addChordArpSections();
    if (t.showMidiInput()) {
        CObjectBarValueBox* sens = nullptr;
        addLabel("Input / sens");
        // A plain control serves as the field: this bar paints its text and opens the source menu
        // when the mouse is released on it.
        CControl* input = new CControl(window);
        input->name = "MIDI Input";
        input->hint = "MIDI Input";
        input->setBounds(nextX, top + 16, 96, 18);
        input->onPaint = new CPaintDelegate(this, &CSongObjectBar::paintInputField);
        input->onMouseUp = new CMouseDelegate(this, &CSongObjectBar::showSourceMenu);
        addChild(input);
        nextX += 97;
        sens = addNumberBox("", 32, 0, 100, t.last->sensitivity, handler(&CSongObjectBar::onTrackSensitivity));
        sens->sensitivity = 4;
        sens->hint = "MIDI Input Sensitivity";
        nextX += 32;
        addSeparator();
    }
    if (t.showAudioInput()) addRoutingField("Input", "Audio recording Input", kRoutingAudioInput, 96);
    if (t.showOutputChannel()) addRoutingField("Output", "Audio recording Output", kRoutingOutputChannel, 96);
    if (t.showMidiOutput()) addRoutingField("Output", "MIDI Output", kRoutingMidiOutput, 96);
    if (t.showRecord()) {
        // The plan counts formats from 1 and the list from 0: 1 selects Mono, 2 Stereo, and 0
        // becomes -1, no entry.
        addSpinList("Record", 80, {"Mono", "Stereo"}, t.recordFormat > 0 ? t.recordFormat - 1 : -1, "Record Format",
                    handler(&CSongObjectBar::onRecordFormat));
        nextX += 80;
        addSeparator();
    }
    addLabel("Color");
    CColorSwatch* swatch = new CColorSwatch(window);
    swatch->name = "Color";
    swatch->hint = "Track color";
    swatch->setBounds(nextX, top + 16, 44, 18);
    swatch->onMouseUp = new CMouseDelegate(this, &CSongObjectBar::onSwatch);
    addChild(swatch);
    nextX += 52;
}

void CSongObjectBar::onPartName(CControl* field) {
    CHandlerScope scope(this);
    setPartsName(seq, partPlan.parts, static_cast<CEdit*>(field)->text);
}
// Direction and resample mode ask for the selected audio parts at the moment of the change; most
// of the other part handlers use the list kept in the plan.
void CSongObjectBar::onPartDirection(CControl* list) {
    CHandlerScope scope(this);
    setPartsAudioDirection(seq, selectedAudioPartsOfProgram(seq), listIndex(list));
}
void CSongObjectBar::onPartResample(CControl* list) {
    CHandlerScope scope(this);
    setPartsAudioMode(seq, selectedAudioPartsOfProgram(seq), listIndex(list), seq->grid ? seq->grid->snapStep() : 1);
}
void CSongObjectBar::onPartCoarse(CControl* box) {
    CHandlerScope scope(this);
    setPartsAudioCoarse(seq, partPlan.parts, boxValue(box));
}
// The box value is handed on in hundredths, the unit the bar shows, and is not turned back into a
// fraction here.
void CSongObjectBar::onPartFine(CControl* box) {
    CHandlerScope scope(this);
    setPartsAudioFine(seq, partPlan.parts, boxValue(box));
}
void CSongObjectBar::onPartVolume(CControl* box) {
    CHandlerScope scope(this);
    setPartsAudioGain(seq, partPlan.parts, boxValue(box));
}
void CSongObjectBar::onPartFadeIn(CControl* box) {
    CHandlerScope scope(this);
    setPartsAudioFadeIn(seq, partPlan.parts, boxValue(box));
}
void CSongObjectBar::onPartFadeOut(CControl* box) {
    CHandlerScope scope(this);
    setPartsAudioFadeOut(seq, partPlan.parts, boxValue(box));
}
// No list of parts is passed: setPartsLength has only the sequencer to find them by.
void CSongObjectBar::onPartLength(CControl* box) {
    CHandlerScope scope(this);
    setPartsLength(seq, boxValue(box));
}
void CSongObjectBar::onTrackName(CControl* field) { setTracksName(seq, trackPlan.tracks, static_cast<CEdit*>(field)->text); }
void CSongObjectBar::onTrackProgram(CControl* list) {
    // The target is a single component taken from the plan, not the list of tracks, and may be
    // null.
    if (trackPlan.programTarget) trackPlan.programTarget->setProgram(listIndex(list));
}
// The list index goes out unchanged, so 0 means "All" and 1 the first channel, one more than the
// stored midiChannel.
void CSongObjectBar::onTrackChannel(CControl* list) { setTracksMidiChannel(seq, trackPlan.tracks, listIndex(list)); }
void CSongObjectBar::onTrackShuffle(CControl* box) { setTracksShuffle(seq, trackPlan.tracks, boxValue(box)); }
void CSongObjectBar::onTrackShuffleQuantization(CControl* list) {
    setTracksShuffleQuantization(seq, trackPlan.tracks, listIndex(list));
}
void CSongObjectBar::onTrackSensitivity(CControl* box) { setTracksSensitivity(seq, trackPlan.tracks, boxValue(box)); }
// The index counts from 0 here, Mono being 0, unlike the plan's recordFormat, which counts from 1.
void CSongObjectBar::onRecordFormat(CControl* list) { setTracksRecordFormat(seq, trackPlan.tracks, listIndex(list)); }

namespace {

// Every MIDI output pin of the project's components but the sequencer and
// Audio Out, with its menu text.
void midiSources(CProject* root, std::vector<CBase*>* pins, std::vector<CStr>* texts) {
    // Pins and texts are appended in step, so the same index fits both. Nothing is cleared first,
    // which lets a caller gather several kinds of source in one list; without a project nothing is
    // added.
    if (!root) return;
    for (CComp* c : listItems<CComp>(root->children)) {
        if (c->type == compSequencer || c->type == compAudioOut) continue;
        const int outs = c->midiOutputs.count;
        for (CMidiBuffer* pin : listItems<CMidiBuffer>(c->midiOutputs)) {
            pins->push_back(pin);
            // The pin name is added only where a component has more than one MIDI output and its
            // own name would not tell them apart.
            texts->push_back(outs > 1 ? c->getName() + " " + c->pinName(pin) : c->getName());
        }
    }
}

}  // namespace

void CSongObjectBar::paintInputField(CControl*, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookObjectBarValue.fillColor, r);
    // The text is worked out at each paint, so a repaint is enough to show a changed connection;
    // no rebuild is needed.
    const CStr shown = inputFieldText(seq, trackPlan.last, true);
    canvas->drawText(lookObjectBarValue.textColor, shown, CRect{r.left + 3, r.top, r.right, r.bottom}, textLeft);
}

void CSongObjectBar::showSourceMenu(CControl* field, int, int, int) {
    if (!window || !window->app || !field) return;
    std::vector<CStr> texts;
    // The list is a member because the choice arrives after this method has returned. It is
    // emptied first since midiSources only appends, and the tags below are indexes into it.
    menuSources.clear();
    midiSources(seq->project, &menuSources, &texts);
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    for (size_t i = 0; i < menuSources.size(); ++i) {
        CMenuItem* item = menu->addItem(menuItemNormal, texts[i], new CDelegate(this, &CSongObjectBar::onSourceMenu));
        item->tag = static_cast<int32_t>(i);
        // The check mark reflects the plan's last track alone, while a choice is applied to all
        // tracks of the plan.
        item->checkMark = sourceConnected(trackPlan.last, menuSources[i]);
    }
    // Below the field.
    const CPoint at = window->getPosition(false);
    const CPoint origin = window->controlOrigin(field);
    menu->move(at.x + origin.x, at.y + origin.y + field->height);
    menu->showPopup();
}

void CSongObjectBar::onSourceMenu(CControl* item) {
    if (!item || item->tag < 0 || item->tag >= static_cast<int32_t>(menuSources.size())) return;
    CBase* pin = menuSources[static_cast<size_t>(item->tag)];
    // The pin may have gone while the menu was open (the audio input
    // field's menu offers channels).
    std::vector<CBase*> pins;
    std::vector<CStr> texts;
    midiSources(seq->project, &pins, &texts);
    audioSources(seq->project, &pins, &texts);
    // The remembered pointer is only compared with the pins that exist now and goes no further
    // unless found, so a pin deleted in the meantime is never touched. Audio sources are gathered
    // too because menuSources may have been filled with them.
    if (std::find(pins.begin(), pins.end(), pin) == pins.end()) return;
    toggleSourceCables(seq, trackPlan.tracks, pin);
}

CGlyphButton* CSongObjectBar::addGlyphButton(int32_t glyph, int32_t x, const char* hint) {
    // The view is null when the bar sits in another kind of window. The buttons then get no paint
    // delegate, and their clicks go to onPartButton, which ignores tags other than its four.
    CSongView* view = dynamic_cast<CSongView*>(window);
    CGlyphButton* b = new CGlyphButton(window, glyph);
    b->setBounds(x, top + 16, 16, 18);
    b->hoverAware = true;
    b->tag = glyph;
    if (hint) {
        b->hint = hint;
        b->name = hint;
    }
    // Move and Length run the window's glyph commands, Transpose the bar's.
    if (view) b->onPaint = new CPaintDelegate(view, &CSongView::paintGlyph);
    // The split goes by glyph number: 11 to 14 lie below the transpose glyphs and go to the view,
    // 41 to 44 go to this bar.
    if (view && glyph < kGlyphTransposeUp)
        b->onChange = new CDelegate(view, &CSongView::onGlyphButton);
    else
        b->onChange = new CDelegate(this, &CSongObjectBar::onPartButton);
    addChild(b);
    return b;
}

// The transpose buttons of the part bar (their glyph is the tag).
void CSongObjectBar::onPartButton(CControl* button) {
    if (!button) return;
    switch (button->tag) {
    case 41: transposeSelection(seq, 1); break;
    case 42: transposeSelection(seq, -1); break;
    case 43: transposeSelection(seq, 12); break;
    case 44: transposeSelection(seq, -12); break;
    // An unknown tag leaves before the change is raised, so listeners are told only after a
    // transpose was run.
    default: return;
    }
    seq->raiseChange(changeSeqParts | changeSeqSelection);
}

void CSongObjectBar::onSwatch(CControl* swatch, int, int, int) {
    // In a window that is not the song view, a click on the swatch does nothing.
    if (CSongView* view = dynamic_cast<CSongView*>(window)) showColorMenu(view, swatch);
}
