// The editor body: the tab row, rebuilding the shown page, the tagged
// buttons and the handlers every page control calls.
#include "engine/dsp.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/view_look_elements.h"
#include "instruments/curve_value.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/sound_edit.h"
#include "instruments/synth.h"
#include "instruments/synth_editor_rules.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "synth_panel.h"

namespace {

const Color kGrey = rgbColor(128, 128, 128);

// One tab of the row; x and width are pixels inside the tab panel. The tag doubles as the page
// number that onCommand stores and buildPage switches on, so the two must stay in step.
struct CTab {
    const char* caption;
    int tag;
    int x;
    int width;
};
// No tab carries tag 4, though buildPage knows that page.
const CTab kTabs[] = {{"Main", 0, 1, 56},   {"Master", 1, 59, 40}, {"Edit", 2, 101, 40}, {"Mod", 3, 143, 40},
                      {"FX", 5, 185, 40},   {"MIDI", 4, 227, 40},  {"Zone", 6, 269, 40}};

Color darkColour() { return lookWinBkgnd.textColor; }

}  // namespace

// Takes up the page the synth remembers; a number above 6 falls back to the main page. It makes
// just the empty content panel, which buildPage fills and refills later.
CSynthEditor::CSynthEditor(CWindow* window, CSynth* s, CSynthPanel* p) : CPanel(window), synth(s), panel(p) {
    name = "body";
    page = s->editorPage <= 6 ? s->editorPage : 0;
    content = new CPanel(window);
    content->name = "content";
    content->setBounds(0, 0, 128, 128);
    content->setAnchors(anchorStretch, 0, 0);
    addChild(content);
}

CSynthEditor::~CSynthEditor() { liveControls.clear(); }

void CSynthEditor::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CSynthEditor::layout() {
    CPanel::layout();
    if (soundBar) {
        // The list is 16 pixels a sound, so 20 sounds give a range of 320. The position is written
        // and read back so that soundScroll takes whatever the bar made of it in the new range.
        soundBar->setRange(16 * (layer ? layer->sounds.count : 0), soundBar->height);
        soundBar->setPosition(soundScroll);
        soundScroll = soundBar->getPosition();
    }
    // The keyboard spans 128 notes of zoom pixels each, so one zoom step changes the range by 128.
    if (keyBar) keyBar->setRange(128 * zoom, keyBar->width);
}

void CSynthEditor::raise(int32_t bits) { synth->raiseChange(bits); }

CSound* CSynthEditor::currentSound() { return layer ? layer->currentSound : nullptr; }

CSampleZone* CSynthEditor::currentZone() {
    CSampleSound* s = dynamic_cast<CSampleSound*>(currentSound());
    return s ? s->firstZone() : nullptr;
}

// Wires every button to the same two methods, onCommand and paintButton, which tell buttons apart
// by tag. A caller that needs its own handler replaces onChange or onPaint afterwards, as the mute
// and distortion buttons do.
CButton* CSynthEditor::addTagButton(CPanel* parent, int x, int y, int w, int h, int tag, const char* text) {
    CButton* b = new CButton(window);
    b->setBounds(x, y, w, h);
    b->tag = tag;
    b->caption = text;
    b->name = text;
    b->onChange = new CDelegate(this, &CSynthEditor::onCommand);
    b->onPaint = new CPaintDelegate(this, &CSynthEditor::paintButton);
    parent->addChild(b);
    return b;
}

namespace {

// Shared by the plain and the note boxes. The maximum also goes to shownFieldValue, and
// valueChanged hands the same maxValue to controlToField on the way back, so a box's range is part
// of its conversion and not just a limit.
void initBox(CSynthEditor* editor, CSoundValueBox* b, CPanel* parent, int x, int y, int w, int h, int field,
             int index, int slot, int min, int max, CSound* sound) {
    b->setBounds(x, y, w, h);
    b->field = field;
    b->source = index;
    b->slot = slot;
    b->sound = sound;
    b->minValue = min;
    b->maxValue = max;
    b->value = sound ? shownFieldValue(sound, field, index, slot, max) : 0;
    // Holds a stored value outside the box's range, or the 0 of a missing sound, to what the box
    // can show; the sound's field is not written.
    if (b->value < min) b->value = min;
    if (b->value > max) b->value = max;
    b->onChange = new CDelegate(editor, &CSynthEditor::valueChanged);
    parent->addChild(b);
}

}  // namespace

CSoundValueBox* CSynthEditor::addBox(CPanel* parent, int x, int y, int w, int h, int field, int index, int slot,
                                     int min, int max, CSound* sound) {
    CSoundValueBox* b = new CSoundValueBox(window);
    initBox(this, b, parent, x, y, w, h, field, index, slot, min, max, sound);
    return b;
}

CSoundValueBox* CSynthEditor::addNoteBox(CPanel* parent, int x, int y, int w, int h, int field, CSound* sound) {
    CSoundValueBox* b = new CNoteValueBox(window);
    initBox(this, b, parent, x, y, w, h, field, 0, 0, 0, 127, sound);
    return b;
}

// The selected item's index is the field's value: comboChanged writes it back as it is, so the
// items must stand in the order of the stored numbers.
CComboBox* CSynthEditor::addCombo(CPanel* parent, int x, int y, int w, int h, const char* const* items, int count,
                                  int field, int index, int slot, CSound* sound) {
    CSoundCombo* c = new CSoundCombo(window);
    c->setBounds(x, y, w, h);
    for (int i = 0; i < count; ++i) c->addItem(items[i]);
    c->field = field;
    c->source = index;
    c->slot = slot;
    c->sound = sound;
    c->selected = sound ? shownFieldValue(sound, field, index, slot, 1) : 0;
    // A stored value without an item shows the first one; the field keeps its value until the user
    // chooses.
    if (c->selected < 0 || c->selected >= count) c->selected = 0;
    c->onChange = new CDelegate(this, &CSynthEditor::comboChanged);
    parent->addChild(c);
    return c;
}

// Throws the shown page away and builds the one that page names, for the given layer. The member
// pointers and liveControls refer to controls of the old page, so they are emptied before
// deleteChildren; layout tests keyBar and soundBar for null and would otherwise reach deleted
// controls. As it deletes the page's controls, the handlers here do not call it but raise
// changeEditorPage.
void CSynthEditor::buildPage(CSynthLayer* newLayer) {
    keyBar = nullptr;
    soundBar = nullptr;
    zoomPanel = nullptr;
    soundList = nullptr;
    bankGrid = nullptr;
    editAllButton = nullptr;
    liveControls.clear();
    content->deleteChildren();
    content->setBounds(0, 0, width, height);

    CPanel* tabs = new CPanel(window);
    tabs->name = "tabs";
    tabs->setBounds(8, 8, 288, 18);
    tabs->onPaint = new CPaintDelegate(this, &CSynthEditor::paintPanel);
    tabs->tag = -101;
    for (const CTab& t : kTabs) addTagButton(tabs, t.x, 0, t.width, 18, t.tag, t.caption);
    // The Zone tab ends at 269 + 40 = 309, beyond the 288 set above, so the panel is widened to
    // hold it.
    tabs->width = 310;
    content->addChild(tabs);
    editAllButton = addTagButton(content, 326, 8, 54, 18, 12, "Edit all");
    editAllButton->hint = "Global edit on/off";

    layer = newLayer;
    if (layer) {
        // The main and zone pages are built with whatever comes back, even null; the other sound
        // pages stay empty without a sound.
        CSound* sound = settleCurrentSound(layer);
        switch (page) {
            case 0: buildMainPage(sound); break;
            case 1: buildMasterPage(); break;
            case 6: buildZonePage(sound); break;
            default:
                if (sound) {
                    CPanel* column = buildSoundColumn(content, 8, 32, sound);
                    // The column starts at 8 and is 128 wide, so the page's own controls begin at
                    // 144, 8 pixels to its right.
                    const int x = column->width + 16;
                    if (page == 2) buildEditPage(x, sound);
                    if (page == 3) buildModPage(x, sound);
                    if (page == 5) buildFxPage(x, sound);
                    if (page == 4) buildModulationPage(x, sound);
                }
                break;
        }
    }
    // The bars the page has just made get their ranges and scroll position here.
    layout();
    repaint();
}

// The common handler of the tagged buttons: 0 to 6 choose a page, -5 and -3 zoom out and in, 10
// and 11 pick an envelope or LFO, and 12 switches editing of all sounds. A tag outside these does
// nothing.
void CSynthEditor::onCommand(CControl* sender) {
    const int tag = sender->tag;
    if (tag >= 0 && tag <= 6) {
        page = tag;
        raise(changeEditorPage);
        repaint();
    } else if (tag == -5 || tag == -3) {
        // Each click moves one step and stops at the limits; layout then fits the key bar's range
        // to the new zoom.
        if (tag == -5 && zoom > kMinZoom) --zoom;
        if (tag == -3 && zoom < kMaxZoom) ++zoom;
        layout();
        repaint();
    } else if (tag == 10 || tag == 11) {
        CSound* s = currentSound();
        if (!s) return;
        // The mask holds the index to 0..3, matching the four cells that paintButton draws. The
        // choice is kept in the sound, so each sound remembers its own.
        if (tag == 10) s->selectedEnvelope = static_cast<uint8_t>(sender->data & 3);
        if (tag == 11) s->selectedLfo = static_cast<uint8_t>(sender->data & 3);
        raise(changeEditorPage);
    } else if (tag == 12) {
        if (layer) layer->editAll = layer->editAll ? 0 : 1;
        sender->repaint();
    }
}

// The panel's tag picks its look: -100 to -103 have their own, and others use the sampler panel. A
// name is drawn as the title when the tag is 0, so a panel that needs a name but no title takes
// another tag, as the sound column does with -1.
void CSynthEditor::paintPanel(CControl* sender, CCanvas* canvas, CRect r) {
    CLookElement* e = &lookSamplerPanel;
    if (sender->tag == -100) e = &lookToolBarControls;
    if (sender->tag == -101) e = &lookTabs;
    if (sender->tag == -102) e = &lookEffectPanel;
    if (sender->tag == -103) e = &lookDisplay;
    drawSkinItem(canvas, r, e, 0);
    if (!sender->name.isEmpty() && sender->tag == 0)
        canvas->drawText(e->textColor, sender->name, makeRect(r.left + 4, r.top, r.right, r.top + 18), textLeft);
}

// Draws the tagged buttons from the state of the current sound, layer and page at the time of
// painting. Nothing is kept in the button, so a handler that changes such a state has to cause a
// repaint for it to show.
void CSynthEditor::paintButton(CControl* sender, CCanvas* canvas, CRect r) {
    CButton* b = static_cast<CButton*>(sender);
    const int tag = b->tag;
    const Color lit = lookFXsHighlight.textColor;
    const Color dark = darkColour();
    CSound* s = currentSound();
    if (tag >= 0 && tag <= 6) {
        if (tag == page) {
            drawSkinItem(canvas, r, &lookTabsSel, 0);
            canvas->drawText(readableText(&lookTabsSel, lit), b->caption, r, 0);
        } else {
            canvas->drawText(readableText(&lookTabs, rgbColor(176, 176, 176)), b->caption, r, 0);
        }
    } else if (tag == 8) {
        drawPowerGlyph(canvas, s && !s->mute ? lit : dark, r);
    } else if (tag == 9) {
        // The cast gives null for a sample sound or no sound, and the button then reads Off.
        CSynthSound* syn = dynamic_cast<CSynthSound*>(s);
        drawSkinItem(canvas, r, &lookValue, 0);
        canvas->drawText(lookValue.textColor, syn && syn->oscInv == -1.0f ? "On" : "Off", r, 0);
    } else if (tag == 10 || tag == 11) {
        const int index = b->data;
        CRect cell = r;
        // Four cells form one strip with clipped corners. The first and last cells leave out their
        // outer pixel column here, and the two lines below fill it again, one pixel short at top
        // and bottom.
        canvas->fillRect(lookValue.fillColor, makeRect(cell.left + (index == 0 ? 1 : 0), cell.top, cell.right - (index == 3 ? 1 : 0), cell.bottom));
        if (index == 0) canvas->fillRect(lookValue.fillColor, makeRect(cell.left, cell.top + 1, cell.left + 1, cell.bottom - 1));
        if (index == 3) canvas->fillRect(lookValue.fillColor, makeRect(cell.right - 1, cell.top + 1, cell.right, cell.bottom - 1));
        const int selectedIndex = s ? (tag == 10 ? s->selectedEnvelope : s->selectedLfo) : 0;
        canvas->drawText(index == selectedIndex ? lookValue.textColor : kGrey, intToStr(index + 1), r, 0);
    } else if (tag == 12) {
        fillRoundRect(canvas, lookPanel.fillColor, r);
        if (layer) {
            drawPowerGlyph(canvas, layer->editAll ? lit : dark, makeRect(r.left, r.top, r.left + 16, r.bottom));
            canvas->drawText(dark, "Edit all", makeRect(r.left + 16, r.top, r.right - 4, r.bottom), textRight);
        }
    } else if (tag == 14) {
        CEffectButton* e = dynamic_cast<CEffectButton*>(b);
        drawPowerGlyph(canvas, e && e->effect && e->effect->enabled == 1 ? lit : kGrey, r);
    } else if (tag == -5 || tag == -3 || tag == -4) {
        const Color c = window->pressed == b ? dark : kGrey;
        if (tag == -4) {
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            // Seven vertical lines side by side, 4 to 8 pixels tall and centred on cy, make a
            // small filled disc.
            const int heights[] = {4, 6, 8, 8, 8, 6, 4};
            canvas->setPenColor(c);
            for (int i = 0; i < 7; ++i) canvas->line(cx - 3 + i, cy - heights[i] / 2, cx - 3 + i, cy + heights[i] / 2);
        } else {
            drawArrow(canvas, c, r, tag == -5 ? arrowLeft : arrowRight, 5);
        }
    } else {
        drawSkinItem(canvas, r, &lookButton, 0);
        canvas->drawText(lookButton.textColor, b->caption, r, 0);
    }
}

// The sound column shared by the Edit, Mod, FX and MIDI pages.
CPanel* CSynthEditor::buildSoundColumn(CPanel* parent, int x, int y, CSound* sound) {
    // Built afresh with each page that shows it, and owned by parent. The boxes are bound to the
    // given sound, so another selection needs a new column.
    CPanel* col = new CPanel(window);
    col->name = "soundColumn";
    col->setBounds(x, y, 128, 264);
    col->onPaint = new CPaintDelegate(this, &CSynthEditor::paintPanel);
    col->tag = -1;
    parent->addChild(col);
    CButton* mute = addTagButton(col, 8, 4, 16, 16, 8, "");
    // Replaces the onCommand that addTagButton set; tag 8 stays, as paintButton draws the power
    // glyph by it.
    mute->onChange = new CDelegate(this, &CSynthEditor::muteClicked);
    addTextLabel(col, 24, 4, 96, "Sound");
    CComboBox* selector = new CComboBox(window);
    selector->name = "soundSelector";
    selector->setBounds(8, 24, 112, 18);
    selector->mode = comboSpin;
    // The walk starts from null and ends when next returns null. Items are added in list order, so
    // that an item's index can serve soundAt in soundSelected.
    CListNode* n = nullptr;
    while (CSound* s = static_cast<CSound*>(layer->sounds.next(n))) selector->addItem(s->getName());
    selector->selected = soundIndexInLayer(layer, sound);
    selector->onChange = new CDelegate(this, &CSynthEditor::soundSelected);
    col->addChild(selector);

    static const char* const filters[] = {"Low", "Band", "High"};
    static const char* const modes[] = {"Poly", "Mono"};
    addTextLabel(col, 8, 52, 56, "Volume");
    CSoundValueBox* vol = addBox(col, 8, 72, 48, 16, fieldVolume, 0, 0, 0, 100, sound);
    vol->target = 2;
    vol->name = "Volume";
    addTextLabel(col, 8, 92, 56, "Pan");
    CSoundValueBox* pan = addBox(col, 8, 112, 48, 16, fieldPan, 0, 0, -63, 63, sound);
    pan->target = 3;
    pan->name = "Pan";
    addTextLabel(col, 8, 132, 56, "Filter");
    addCombo(col, 8, 152, 48, 16, filters, 3, fieldFilter, 0, 0, sound)->name = "Filter";
    addTextLabel(col, 8, 172, 56, "Cutoff");
    CSoundValueBox* cut = addBox(col, 8, 192, 48, 16, fieldCutoff, 0, 0, 0, 100, sound);
    cut->target = 4;
    cut->name = "Cutoff";
    addTextLabel(col, 8, 212, 30, "Q");
    CSoundValueBox* q = addBox(col, 8, 232, 48, 16, fieldQ, 0, 0, 0, 100, sound);
    q->target = 5;
    q->name = "Q";
    // Distortion is offered on synth sounds alone, so sample sounds get no such button.
    if (sound->type == kSoundSynth) {
        CButton* dist = addTagButton(col, 40, 214, 16, 16, 13, "");
        dist->hint = "Distortion";
        dist->name = "Distortion";
        dist->onPaint = new CPaintDelegate(this, &CSynthEditor::paintDistortion);
        dist->onChange = new CDelegate(this, &CSynthEditor::distortionClicked);
    }
    // A stored mode other than poly or mono reads as poly.
    if (sound->mode > 1) sound->mode = kSoundPoly;
    addTextLabel(col, 72, 52, 50, "Mode");
    addCombo(col, 72, 72, 48, 16, modes, 2, fieldMode, 0, 0, sound)->name = "Mode";
    addTextLabel(col, 72, 92, 50, "Coarse");
    addBox(col, 72, 112, 48, 16, fieldCoarse, 0, 0, -48, 48, sound)->name = "Coarse";
    addTextLabel(col, 72, 132, 50, "Fine");
    addBox(col, 72, 152, 48, 16, fieldFine, 0, 0, -100, 100, sound)->name = "Fine";
    addTextLabel(col, 72, 172, 50, "Glide");
    CSoundValueBox* glide = addBox(col, 72, 192, 48, 16, fieldGlide, 0, 0, 0, 500, sound);
    glide->suffix = " ms";
    glide->sensitivity = 2;
    glide->name = "Glide";
    // The four boxes that were given a target are also listed here. The list does not outlive the
    // page: buildPage and the destructor clear it.
    liveControls.add(vol);
    liveControls.add(pan);
    liveControls.add(cut);
    liveControls.add(q);
    return col;
}

// Value handlers ---------------------------------------------------------

void CSynthEditor::valueChanged(CControl* sender) {
    CSoundValueBox* b = dynamic_cast<CSoundValueBox*>(sender);
    if (!b || !layer) return;
    // From the box's whole numbers to the field's own unit, the reverse of what initBox did to
    // fill the box.
    const float v = controlToField(b->field, b->value, b->maxValue);
    // Fields that can be edited for all sounds go through the layer; the others go straight to the
    // sound the box was built for.
    if (isEditAllField(b->field))
        editLayerField(layer, b->field, b->source, b->slot, v);
    else
        writeSoundField(b->sound, b->field, b->source, b->slot, v);
    switch (b->field) {
        case fieldModRing:
        case fieldOscRing:
            // A ring switch can alter how its neighbours look, so the whole panel around the box
            // is redrawn.
            if (b->parent) b->parent->repaint();
            break;
        case fieldKeyLow:
        case fieldKeyHigh:
            repaint();
            break;
        case fieldRootKey:
            repaint();
            break;
        default: break;
    }
}

void CSynthEditor::comboChanged(CControl* sender) {
    CSoundCombo* c = dynamic_cast<CSoundCombo*>(sender);
    if (!c || !layer) return;
    const float v = static_cast<float>(c->selected);
    if (isEditAllField(c->field))
        editLayerField(layer, c->field, c->source, c->slot, v);
    else
        writeSoundField(c->sound, c->field, c->source, c->slot, v);
    if (c->field == fieldLfoSync) raise(changeEditorPage);
    if (c->field == fieldLoopMode) window->repaint();
}

void CSynthEditor::sliderChanged(CControl* sender) {
    CSoundSlider* s = dynamic_cast<CSoundSlider*>(sender);
    if (!s || !layer) return;
    // The position as a share of the maximum: 25 of 100 writes 0.25. A slider whose maximum is 0
    // writes 0 and does not divide.
    const float v = s->maximum != 0 ? static_cast<float>(s->position) / static_cast<float>(s->maximum) : 0.0f;
    if (isEditAllField(s->field))
        editLayerField(layer, s->field, s->source, 0, v);
    else
        writeSoundField(s->sound, s->field, s->source, 0, v);
}

void CSynthEditor::soundSelected(CControl* sender) {
    CComboBox* c = static_cast<CComboBox*>(sender);
    if (!layer) return;
    // An index without a sound leaves the current one in place; the page change is raised in both
    // cases.
    if (CSound* s = layer->soundAt(c->selected)) layer->currentSound = s;
    raise(changeEditorPage);
}

void CSynthEditor::muteClicked(CControl* sender) {
    if (CSound* s = currentSound()) s->toggleMute();
    sender->repaint();
}

void CSynthEditor::distortionClicked(CControl* sender) {
    toggleDistortion(currentSound());
    sender->repaint();
}

void CSynthEditor::invertClicked(CControl* sender) {
    toggleOscInvert(currentSound());
    sender->repaint();
}

void CSynthEditor::formatGroup(CControl* sender, CStr* text, int value) {
    // Group 0 reads as All, except while the box has the focus: there the number stays, so that it
    // can be edited.
    if (value == 0 && window->focused != sender) *text = "All";
}

CStr CNoteValueBox::valueText() { return noteBoxText(value); }

// Turns a typed note name into the box's value. A negative result from noteBoxParse means the text
// is no note name, and the value then stays.
void CNoteValueBox::takeTypedNote() {
    const int note = noteBoxParse(text);
    if (note >= 0) value = clampValue(note);
    // The box's own number parsing then finds the name it shows and keeps
    // the value; a number or a misspelt name changes nothing.
    text = valueText();
}

bool CNoteValueBox::keyDown(int key, int modifiers) {
    // The name must be taken before the base class handles Return, because that parses the text by
    // its own rules.
    if (key == keyReturn && isFocused()) takeTypedNote();
    return CSoundValueBox::keyDown(key, modifiers);
}

void CNoteValueBox::focus(bool gained) {
    // Leaving the box accepts the typed name just as Return does, and again before the base class
    // sees the text.
    if (!gained) takeTypedNote();
    CSoundValueBox::focus(gained);
}

void CSynthEditor::bankTabChanged(CControl* sender) {
    bankPage = static_cast<CBankTabs*>(sender)->selected;
    synth->programPage = bankPage;
    raise(changeProgram);
}

void CSynthEditor::paintDistortion(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    CSound* s = currentSound();
    canvas->setPenColor(lookButton.textColor);
    // With distortion on the icon is a hard step, otherwise a straight slope. It follows the
    // current sound, not a state of the button.
    if (s && s->dist == 1) {
        const int mid = (r.left + r.right) / 2;
        canvas->line(r.left + 3, r.bottom - 5, mid, r.bottom - 5);
        canvas->line(mid, r.top + 4, mid, r.bottom - 4);
        canvas->line(mid, r.top + 4, r.right - 2, r.top + 4);
    } else {
        canvas->line(r.left + 3, r.bottom - 4, r.right - 3, r.top + 2);
    }
    (void)sender;
}

// Draws the envelope curve that the box's value stands for. The value over the maximum gives the
// shape, and curveValue is sampled at every second pixel and joined by lines; a box 48 wide leaves
// 44 inside its 2-pixel margins, which makes 23 points and 22 lines.
void CSynthEditor::paintCurveBox(CControl* sender, CCanvas* canvas, CRect r) {
    CValueBox* b = static_cast<CValueBox*>(sender);
    drawSkinItem(canvas, r, &lookValue, 0);
    const float shape = b->maxValue != 0 ? static_cast<float>(b->value) / b->maxValue : 0.0f;
    // The attack curve rises; decay and release fall.
    const bool rising = b->data == 0;
    const int w = r.right - r.left - 4, h = r.bottom - r.top - 4;
    // A box without room inside its margins stops here, before the division by w.
    if (w <= 0 || h <= 0) return;
    canvas->setPenColor(lookValue.textColor);
    // px below 0 means there is no earlier point yet, so the first sample draws no line.
    int px = -1, py = 0;
    for (int i = 0; i <= w; i += 2) {
        const float t = static_cast<float>(i) / w;
        const float v = rising ? instruments::curveValue(0, 0.0f, 1.0f, t, shape)
                               : instruments::curveValue(0, 1.0f, 0.0f, t, shape);
        const int x = r.left + 2 + i;
        // Screen y grows downwards, so the value is subtracted from the bottom: in a box 16 tall,
        // v = 1 lands 12 above the lower margin, 2 pixels below the top.
        const int y = r.bottom - 2 - static_cast<int>(v * h);
        if (px >= 0) canvas->line(px, py, x, y);
        px = x;
        py = y;
    }
}

// Draws a dark and a light line as the groove, and the thumb over them.
void CSynthEditor::paintEnvelopeSlider(CControl* sender, CCanvas* canvas, CRect r) {
    CSlider* s = static_cast<CSlider*>(sender);
    drawSkinItem(canvas, r, &lookValue, 0);
    const int mid = (r.left + r.right) / 2;
    canvas->setPenColor(rgbColor(20, 20, 20));
    canvas->line(mid - 1, r.top, mid - 1, r.bottom);
    canvas->setPenColor(rgbColor(90, 90, 90));
    canvas->line(mid, r.top, mid, r.bottom);
    // thumbPos counts up from the bottom and the thumb is 18 tall: at 0 it rests on the bottom
    // edge, at 40 its top is 58 above it.
    const int thumbTop = r.bottom - 18 - s->thumbPos;
    CRect t = makeRect(r.left + 3, thumbTop, r.right - 3, thumbTop + 18);
    drawSkinItem(canvas, t, &lookButton, 0);
    canvas->setPenColor(lookButton.textColor);
    canvas->line(t.left + 3, t.top + 5, t.right - 3, t.top + 5);
    canvas->line(t.left + 3, t.top + 12, t.right - 3, t.top + 12);
}
