/*
 * Builds the strip of one track inside a parent panel, from top to bottom, and implements the
 * small controls it needs. A plan is first gathered from the model under a read lock; the builder
 * then creates controls from that plan, moving y down past each one and returning where it ended.
 * Controls that must follow outside changes are registered with the row for polling. User choices
 * go straight to the track, the instrument or the project. The component's section also opens its
 * editor or a menu, and checks before acting on a menu choice that the component has not been
 * freed meanwhile.
 */
#include "mixer/win/track_strip.h"

#include <cstdio>

#include "engine/channel.h"
#include "engine/connect_menu.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "mixer/track_strip_plan.h"
#include "mixer/win/channel_mini_strip.h"
#include "mixer/win/eq_panel.h"
#include "mixer/win/mixer_strips.h"
#include "mixer/win/param_slider.h"
#include "mixer/win/slot_list.h"
#include "sequencer/model/track.h"

namespace {

enum { sectionMenuEdit = 1, sectionMenuRename, sectionMenuDelete };
// Set in the row's section bits when programs are shown as an open list instead of a spin box.
constexpr int kProgramListBit = 8;

CLabel* stripLabel(CWindow* w, const CStr& text, int x, int y, int width, int height) {
    CLabel* l = new CLabel(w);
    l->caption = text;
    l->name = text;
    l->setBounds(x, y, width, height);
    return l;
}

void onTargetSelect(CComboBox* box, CTrack* track) {
    // The index follows the order of the plan's targetNames, from which the entries were added.
    // The strip is not altered here; the structure change tells the project.
    track->stripTarget = box->selected;
    if (track->project) track->project->raiseChange(changeStructure);
}

class CTargetSelector : public CComboBox {
public:
    CTargetSelector(CWindow* w, CTrack* t) : CComboBox(w), track(t) {}
    void changed(CControl*) { onTargetSelect(this, track); }
    CTrack* track;
};

}  // namespace

CTrackOutputSelector::CTrackOutputSelector(CWindow* w, CTrack* t) : CComboBox(w), track(t) {
    name = "output";
    onChange = new CDelegate(this, &CTrackOutputSelector::changed);
}

void CTrackOutputSelector::changed(CControl*) {
    // Entries were added in the order of the plan's outputNames, so the selected index is passed
    // on as the output channel.
    track->setOutputChannel(selected);
    if (track->project) track->project->raiseChange(changeStructure);
}

// Draws within a 16 by 16 square whose top left corner is x, y. A colour of -1 means mid grey, and
// a type without a case draws nothing.
void paintStripGlyph(CCanvas* canvas, int x, int y, int type, Color colour) {
    const Color c = colour == -1 ? rgbColor(128, 128, 128) : colour;
    canvas->setPenColor(c);
    switch (type) {
    case kTrackFolder:
        canvas->frameRect(c, CRect{x + 1, y + 4, x + 15, y + 14});
        canvas->line(x + 1, y + 4, x + 4, y + 2);
        canvas->line(x + 4, y + 2, x + 8, y + 2);
        canvas->line(x + 8, y + 2, x + 9, y + 4);
        break;
    case kTrackInstrument:
        canvas->frameRect(c, CRect{x + 1, y + 2, x + 15, y + 14});
        // Two short bars hanging from the top edge make the frame read as piano keys.
        canvas->fillRect(c, CRect{x + 4, y + 2, x + 6, y + 9});
        canvas->fillRect(c, CRect{x + 10, y + 2, x + 12, y + 9});
        break;
    case kTrackAudio:
        for (int i = 0; i < 5; ++i) {
            // The five lines are 8, 13, 10, 13 and 12 pixels long, which gives the uneven edge of
            // a waveform.
            const int len = (i % 2) ? 13 : 8 + i;
            canvas->line(x + 1, y + 3 + 2 * i, x + 1 + len, y + 3 + 2 * i);
        }
        break;
    case kTrackDrum:
        // Four squares of 6 pixels, 8 apart: they span offsets 1 to 7 and 9 to 15 both across and
        // down.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                canvas->fillRect(c, CRect{x + 1 + 8 * col, y + 1 + 8 * row, x + 7 + 8 * col, y + 7 + 8 * row});
        break;
    default: break;
    }
}

CStripSection::CStripSection(CWindow* w, CTrack* t, CComp* c) : CPanel(w), track(t), comp(c) {
    name = "section";
    // Marks the moment the component pointer was known to be good; onMenu tests this mark before
    // it follows the pointer.
    built.take(c ? c->project : nullptr);
}

void CStripSection::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookToolBar, 0);
    paintStripGlyph(canvas, r.left + 3, r.top + 2, track ? track->trackType : 0, -1);
    // Children come last so that the label and the target selector lie on top of the skin and the
    // glyph.
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CStripSection::mouseDown(int, int, int buttons) {
    if ((buttons & mouseLeft) && (buttons & mouseDouble) && comp) comp->openEditor(1);
}

void CStripSection::mouseUp(int, int, int buttons) {
    if (!(buttons & mouseRight) || !comp || !window || !window->app) return;
    CMenu* menu = new CMenu(window->app, window);
    // The menu frees itself on closing, so nothing here keeps or deletes it. Its entries share one
    // handler and are told apart by their tags.
    menu->deleteOnClose = true;
    if (comp->hasEditor)
        menu->addItem(menuItemNormal, CStr("Edit"), new CDelegate(this, &CStripSection::onMenu))->tag = sectionMenuEdit;
    menu->addItem(menuItemNormal, CStr("Rename..."), new CDelegate(this, &CStripSection::onMenu))->tag = sectionMenuRename;
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    menu->addItem(menuItemNormal, CStr("Delete"), new CDelegate(this, &CStripSection::onMenu))->tag = sectionMenuDelete;
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->showPopup();
}

void CStripSection::onMenu(CControl* item) {
    // The menu's loop may have seen steps dropped that freed the component.
    if (!built.current()) return;
    CProject* p = comp ? comp->project : nullptr;
    if (!p || !item) return;
    // The project's functions take their subject as a connect item, so one is filled on the stack
    // for the length of this call.
    CConnectItem entry;
    entry.target = comp;
    if (item->tag == sectionMenuEdit) p->openEditors(&entry);
    if (item->tag == sectionMenuRename) p->renameComp(&entry);
    // Nothing may use comp after this call, since the delete can free it.
    if (item->tag == sectionMenuDelete) p->deleteComps(&entry);
}

CStripProgramBox::CStripProgramBox(CWindow* w, CComp* inst)
    : CComboBox(w), instrument(inst), lastChanges(inst->programChanges.load()) {
    mode = comboSpin;
    // No entries are stored: virtualCount gives the number of programs and getItem asks the
    // instrument for each name.
    useEntries = false;
    virtualCount = inst->programCount();
    selected = inst->currentProgramIndex;
    // The class name is needed because this class's own onChange method hides the base class's
    // field.
    CComboBox::onChange = new CDelegate(this, &CStripProgramBox::onChange);
    onPaint = new CPaintDelegate(this, &CStripProgramBox::paintBox);
}

bool CStripProgramBox::pollChanged() {
    // Every program change counts, also one back to the program shown.
    const uint32_t changes = instrument->programChanges.load();
    if (changes == lastChanges) return false;
    lastChanges = changes;
    virtualCount = instrument->programCount();
    selected = instrument->currentProgramIndex;
    return true;
}

void CStripProgramBox::paintBox(CControl*, CCanvas* canvas, CRect r) { paintSelector(this, canvas, r); }

CStr CStripProgramBox::getItem(int index) { return instrument->programName(index); }

void CStripProgramBox::onChange(CControl*) { instrument->setProgram(selected); }

CProgramList::CProgramList(CWindow* w, CComp* inst)
    : CListBox(w), instrument(inst), lastChanges(inst->programChanges.load()) {
    // The names are copied once, here; later polls move only the selection.
    for (int i = 0; i < inst->programCount(); ++i) addItem(inst->programName(i));
    selected = inst->currentProgramIndex;
    onChange = new CDelegate(this, &CProgramList::onClick);
}

bool CProgramList::pollChanged() {
    const uint32_t changes = instrument->programChanges.load();
    if (changes != lastChanges) {
        lastChanges = changes;
        selected = instrument->currentProgramIndex;
        repaint();
    }
    return false;  // it repaints itself
}

void CProgramList::onClick(CControl*) { instrument->setProgram(selected); }

CCcLearnPanel::CCcLearnPanel(CWindow* w, CProject* p) : CPanel(w), project(p) {
    name = "learn panel";
    button = new CButton(w);
    button->name = "learn";
    button->caption = learnButtonText(p->remoteLearn.load());
    button->onChange = new CDelegate(this, &CCcLearnPanel::onButton);
    addChild(button);
    shownLearning = p->remoteLearn.load();
}

void CCcLearnPanel::paint(CCanvas* canvas, CRect r) {
    // Placed anew at each paint, so the button keeps to the right edge when the panel stretches.
    // The heading ends 52 pixels from that edge to stay clear of it.
    button->setBounds(width - 48, 0, 48, 20);
    drawSkinItem(canvas, r, &lookPanel, 0);
    const Color text = readableText(&lookPanel, rgbColor(220, 220, 220));
    canvas->drawText(text, CStr("MIDI CC to param setup"), CRect{r.left + 4, r.top + 2, r.right - 52, r.top + 18}, textLeft);
    // Rows are 14 pixels high from offset 24, so the sixteenth ends at 248, inside the 256 pixels
    // the builder gives the panel.
    for (int i = 0; i < 16; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "%.2d", i + 1);
        const int32_t cc = project->remote[i].controller;
        // A negative controller number means the slot is unassigned. The first slot with
        // controller 7 reads "CC 01 - 7".
        const CStr line = cc >= 0 ? CStr("CC ") + CStr(head) + " - " + intToStr(cc) : CStr("undefined");
        canvas->drawText(text, line, CRect{r.left + 4, r.top + 24 + 14 * i, r.right, r.top + 38 + 14 * i}, textLeft);
    }
    button->caption = learnButtonText(project->remoteLearn.load());
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

bool CCcLearnPanel::pollChanged() {
    const bool learning = project->remoteLearn.load();
    if (learning == shownLearning) return false;
    shownLearning = learning;
    return true;
}

void CCcLearnPanel::onButton(CControl*) {
    project->toggleCcLearn();
    button->caption = learnButtonText(project->remoteLearn.load());
    // Remembered here so that the next poll does not report the panel's own toggle again.
    shownLearning = project->remoteLearn.load();
    repaint();
}

int buildTrackStrip(CMixerStrips* row, CPanel* parent, CTrack* track, int x, int y, int width) {
    CTrackStripPlan plan;
    {
        // The lock covers only the reading of the model and is released before any control is
        // created. A null row is accepted, as the call below then returns y unchanged.
        CProjectReadLock lock(row ? row->project : nullptr);
        plan = planTrackStrip(track);
    }
    return buildTrackStrip(row, parent, track, plan, x, y, width);
}

int buildTrackStrip(CMixerStrips* row, CPanel* parent, CTrack* track, const CTrackStripPlan& plan, int x, int y,
                    int width) {
    // The parent must not be null, and the component and channel named by the plan must still be
    // alive, since the controls keep pointers to them.
    CWindow* w = parent->window;
    CProject* project = row ? row->project : nullptr;
    if (!track || !project) return y;
    y += 4;
    const int full = width;  // rows stretch to 8 pixels from the right edge
    // The learn panel takes the place of the whole strip, even for a track whose plan is not
    // shown.
    if (project->learnStrip) {
        CCcLearnPanel* learn = new CCcLearnPanel(w, project);
        learn->setBounds(x, y, 128, 256);
        learn->setAnchors(anchorStretchX | anchorStretchY, 8, 8);
        parent->addChild(learn);
        row->addPolled(learn);
        return y + 256;
    }
    if (!plan.shown) return y;
    parent->addChild(stripLabel(w, plan.trackName, x, y, 128, 16));
    y += 20;
    CStripSection* section = new CStripSection(w, track, plan.comp);
    section->setBounds(x, y, full, 20);
    section->setAnchors(anchorStretchX, 8, 0);
    parent->addChild(section);
    const bool selector = plan.targetNames.size() > 1;
    // With full at 200 and a selector the label runs from 20 to 160, where the 40-pixel selector
    // begins; otherwise it runs to 200.
    CLabel* inner = stripLabel(w, plan.sectionText, 20, 0, full - 20 - (selector ? 40 : 0), 20);
    inner->textColour = readableText(&lookToolBar, rgbColor(220, 220, 220));
    section->addChild(inner);
    if (selector) {
        CTargetSelector* sel = new CTargetSelector(w, track);
        sel->name = "target";
        for (const CStr& n : plan.targetNames) sel->addItem(n);
        sel->selected = plan.targetIndex;
        sel->setBounds(full - 40, 0, 40, 20);
        sel->setAnchors(anchorRight, 0, 0);
        sel->onChange = new CDelegate(sel, &CTargetSelector::changed);
        section->addChild(sel);
    }
    y += 24;
    // A plan with programs must also carry a component, because both program controls read it in
    // their constructors.
    if (track->trackType == kTrackInstrument && plan.programs) {
        CButton* left = new CButton(w);
        left->name = "program button";
        left->setBounds(x, y, 20, 20);
        parent->addChild(left);
        // Missing section bits count as 0, which selects the spin box.
        const int32_t bits = row->sectionBits ? *row->sectionBits : 0;
        if (bits & kProgramListBit) {
            CProgramList* list = new CProgramList(w, plan.comp);
            list->name = "Program";
            list->setBounds(20, y, full - 20, 128);
            list->setAnchors(anchorStretchX | anchorStretchY, 8, 8);
            parent->addChild(list);
            row->addPolled(list);
            y += 128 + 4;
        } else {
            CStripProgramBox* box = new CStripProgramBox(w, plan.comp);
            box->name = "Program";
            box->text = "Program";
            box->setBounds(x, y, full, 20);
            box->setAnchors(anchorStretchX, 8, 0);
            parent->addChild(box);
            row->addPolled(box);
            y += 24;
        }
    }
    // A single output leaves nothing to choose, so there is no selector then, only a plain label
    // if the plan asks for one.
    if (plan.outputNames.size() > 1) {
        CTrackOutputSelector* out = new CTrackOutputSelector(w, track);
        for (const CStr& n : plan.outputNames) out->addItem(n);
        out->selected = plan.outputIndex;
        out->setBounds(x, y, full, 16);
        out->setAnchors(anchorStretchX, 8, 0);
        parent->addChild(out);
        y += 20;
    } else if (plan.outputLabel) {
        parent->addChild(stripLabel(w, "Output", x, y, 128, 16));
        y += 20;
    }
    CChannel* channel = plan.channel;
    // Everything further down reads or writes a channel, so a track without one ends here.
    if (!channel) return y;
    CChannelMiniStrip* mini = new CChannelMiniStrip(w, &row->shortMeter, channel, &row->polled);
    mini->setBounds(x, y, full, kKnobSize + 24);
    mini->setAnchors(anchorStretchX, 8, 0);
    parent->addChild(mini);
    y += mini->height + 4;
    CEqPanel* eq = new CEqPanel(w, channel, plan.comp, row->sectionBits, &row->polled);
    eq->name = "EQ section";
    eq->setBounds(x, y, full, 20);
    eq->setAnchors(anchorStretchX, 8, 0);
    parent->addChild(eq);
    eq->rebuild();
    // The height is read after rebuild, which may have changed it from the 20 set above.
    y += eq->height + 4;
    // Compact slot lists of max(2, count) rows.
    auto slotRow = [&](const char* name, CList* items, int32_t count) {
        CSlotListPanel* list = new CSlotListPanel(w, project, channel, items, row->sectionBits, &row->polled);
        list->name = name;
        list->compact = 1;
        list->setBounds(x, y, full, 21);
        list->setAnchors(anchorStretchX, 8, 0);
        list->setRows(count > 2 ? count : 2);
        row->installSlotHandlers(list);
        parent->addChild(list);
        // Row count, compact form and handlers are set before the rebuild so that it can use them.
        // The 21 above is only a starting height; y moves by the height found afterwards.
        list->rebuild();
        y += list->height + 4;
    };
    slotRow("Inserts", &channel->inserts, plan.inserts);
    // This list runs over the project's buses, so every strip offers the same rows, while the
    // channel decides whose send levels they show.
    slotRow("Sends", &project->buses, plan.buses);
    CDestinationField* destination = new CDestinationField(w, channel);
    destination->setBounds(x, y, full, 18);
    destination->setAnchors(anchorStretchX, 8, 0);
    parent->addChild(destination);
    // No gap is added below the last field, unlike the steps above.
    return y + 18;
}
