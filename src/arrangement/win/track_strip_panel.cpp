/*
 * Builds, paints and polls the strip as a panel that is replaced whole instead of being updated in
 * place. The constructor reads the project's flags and builds either the learn view or the page
 * view, putting meters and volume knobs on the list the song window polls. Button handlers change
 * those flags and set stripDirty. The song window's poll then calls updateTrackStrip once no
 * control is pressed, which retires the old panel and builds the next. The walks over tracks,
 * lanes and parameters take the project's read lock.
 */
#include "arrangement/win/track_strip_panel.h"

#include "arrangement/song_drops.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/win/song_view.h"
#include "editing/win/canvas_painters.h"
#include "engine/channel.h"
#include "engine/level_meter.h"
#include "engine/list_items.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "framework/gui/anchor_layout.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/window.h"
#include "mixer/track_strip_plan.h"
#include "mixer/win/param_slider.h"
#include "mixer/win/strip_controls.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The two page tags are also the values of stripPage: onPageButton stores the tag as it is, and
// paintButton compares the two to find the current page.
enum { kTagList = -1, kTagPage0 = 0, kTagPage1 = 1, kTagClose = 4 };
constexpr int32_t kLearnColumn = 72;
constexpr int32_t kMaxLabelledLanes = 16;

// The output channel a track's strip shows: an audio or drum track's
// own, an instrument track's chosen target's channel by the track's
// output index.
CChannel* stripChannel(CTrack* t) {
    // Audio and drum tracks sound through their own channel, so no target is looked up for them.
    if (t->trackType == kTrackAudio || t->trackType == kTrackDrum) return t->firstOutputChannel();
    if (t->trackType != kTrackInstrument) return nullptr;
    CComp* target = currentTrackTarget(t);
    // Targets without channels (MIDI Out) show nothing.
    if (!target || target->outputChannels.count == 0) return nullptr;
    // An index outside the target's channels falls back to the first: with two channels, an index
    // of 5 shows channel 0. The count was tested above, so channel 0 exists.
    int32_t index = t->outputIndex;
    if (index < 0 || index >= target->outputChannels.count) index = 0;
    return static_cast<CChannel*>(target->outputChannels.getAt(index));
}

// The look's highlight colour marks the current track and page.
Color stripHighlight() { return songHighlightColour(); }
Color stripText() { return readableText(&lookWinBkgnd, rgbColor(220, 220, 220)); }

}  // namespace

// Without a view, track or project the panel stays empty but can still be painted and polled. The
// lanes and the polled list may be null.
CTrackStripPanel::CTrackStripPanel(CSongView* v, CList* lanes, CTrack* t, CList* polled)
    : CPanel(v), view(v), project(v ? v->sequencer->project : nullptr), track(t) {
    name = "learn strip";
    background = -1;
    built.take(project);
    if (!view || !track || !project) return;
    // The lanes' tracks, their targets, channels, pads and published lists
    // are walked while no step changes them.
    CProjectReadLock lock(project);
    if (project->learnStrip)
        buildLearnView();
    else
        buildNormalView(lanes, polled);
    // Records the state just built, so the first pollChanged does not report a difference.
    remember();
}

// The panel owns the one image set that all its meters draw with. It is null unless the mixer page
// was built.
CTrackStripPanel::~CTrackStripPanel() { delete meterImages; }

CButton* CTrackStripPanel::addButton(const char* text, int32_t tag, int32_t x, int32_t y, int32_t w, int32_t h,
                                     void (CTrackStripPanel::*click)(CControl*)) {
    CButton* b = new CButton(window);
    b->caption = text;
    b->name = text;
    b->tag = tag;
    b->setBounds(x, y, w, h);
    b->onChange = new CDelegate(this, click);
    // Tag 99, the learn button, keeps the button's own painting; the others are drawn by
    // paintButton according to their tag.
    if (tag != 99) b->onPaint = new CPaintDelegate(this, &CTrackStripPanel::paintButton);
    addChild(b);
    return b;
}

void CTrackStripPanel::buildLearnView() {
    learnView = true;
    learnButton = addButton(project->remoteLearn.load() ? "Stop" : "MIDI Learn", 99, 8, 8, 64, 24,
                            &CTrackStripPanel::onLearnButton);
    // The caption is empty because paintButton draws a glyph for this tag. The name would be empty
    // too, so it is set separately.
    CButton* close = addButton("", kTagClose, 0, 4, 16, 16, &CTrackStripPanel::onCloseLearn);
    close->name = "close learn";
    close->setAnchors(8, 4, 0);
}

void CTrackStripPanel::buildNormalView(CList* lanes, CList* polled) {
    // Hidden while parameters are being edited; a page button or "Done" ends that mode and brings
    // it back.
    if (!project->paramEditMode) addButton("...", kTagList, 4, 4, 16, 16, &CTrackStripPanel::showSetupMenu);
    addButton("1", kTagPage0, 4, 28, 16, 16, &CTrackStripPanel::onPageButton);
    addButton("2", kTagPage1, 4, 48, 16, 16, &CTrackStripPanel::onPageButton);
    if (project->stripPage == 1) {
        buildParamPage(polled);
        return;
    }
    // Any other page value, or a missing lane list, leaves just the buttons.
    if (project->stripPage != 0 || !lanes) return;
    // The mixer page: a meter and a volume knob for every track.
    meterImages = new CLevelMeter;
    meterImages->create(13, 64, 32);
    int32_t x = 40, n = 0;
    for (CLane* l : listItems<CLane>(*lanes)) {
        CTrack* t = l->track;
        // Counts every lane, including those skipped below, so the number in a label is the lane's
        // place in the list: an audio track, a folder and a drum track give labels 1 and 3.
        const int32_t i = n++;
        if (!t || (t->trackType != kTrackAudio && t->trackType != kTrackDrum && t->trackType != kTrackInstrument))
            continue;
        // An instrument track whose target has no output channels gets no column, and the next
        // track closes the gap.
        CChannel* channel = stripChannel(t);
        if (!channel) continue;
        CLabel* label = new CLabel(window);
        label->caption = i < kMaxLabelledLanes ? intToStr(i + 1) + CStr(" ") + t->getName() : t->getName();
        label->name = label->caption;
        label->setBounds(x, 0, kKnobSize, 24);
        if (t == track) label->textColour = stripHighlight();
        addChild(label);
        CStripMeter* meter = new CStripMeter(window, meterImages);
        meter->channel = channel;
        meter->setBounds(x, 24, 13, 64);
        addChild(meter);
        CVolumeKnob* knob = new CVolumeKnob(window, knobImageStrip(), channel);
        knob->setBounds(x + 16, 24, kKnobSize, kKnobSize);
        addChild(knob);
        // The list borrows these controls, which belong to the panel. It must be emptied before
        // the panel goes.
        if (polled) {
            polled->add(meter);
            polled->add(knob);
        }
        x += 16 + kKnobSize + 8;
    }
}

// The first sixteen entries hold the controllers and the last one, shown[16], the learn mode as 0
// or 1.
void CTrackStripPanel::remember() {
    for (int i = 0; i < 16; ++i) shown[i] = project ? project->remote[i].controller : -1;
    shown[16] = project && project->remoteLearn.load() ? 1 : 0;
}

bool CTrackStripPanel::pollChanged() {
    // Outside the learn view the bindings are not painted, so a change to them needs no repaint.
    if (!project || !project->learnStrip) return false;
    for (int i = 0; i < 16; ++i)
        if (shown[i] != project->remote[i].controller) return true;
    return shown[16] != (project->remoteLearn.load() ? 1 : 0);
}

bool CTrackStripPanel::paramsChanged() const {
    // A list is set by the parameter page alone; the learn view and the mixer page never report a
    // change here.
    if (!shownList) return false;
    CProjectReadLock lock(project);
    // Compared as addresses first: what left the song may be freed.
    if (paramTarget ? project->children.indexOf(paramTarget) < 0 : view->sequencer->tracks.indexOf(track) < 0)
        return true;
    // Compares position by position, so a swap counts as much as an addition. Shown items A and B
    // against a list A, C differ at the second step.
    size_t i = 0;
    CListNode* node = nullptr;
    for (void* item = shownList->next(node); item && i < shownLimit; item = shownList->next(node))
        if (i >= shownItems.size() || shownItems[i++] != item) return true;
    // Catches a list that became shorter: with A and B shown and just A left, the loop ends at 1
    // while two items are remembered.
    return i != shownItems.size();
}

void CTrackStripPanel::paint(CCanvas* canvas, CRect r) {
    // No background of its own: the strip bar's face shows; without a
    // track nothing was built and nothing is painted.
    if (learnView && project) {
        // The bindings are painted, not labels: the remote step learns them
        // while the strip stands.
        remember();
        // The caption is taken from the remembered state at every paint, so it also follows a
        // learn mode that was switched elsewhere.
        if (learnButton) learnButton->caption = shown[16] ? "Stop" : "MIDI Learn";
        for (int i = 1; i <= 16; ++i) {
            // Columns start 72 apart: slot 1 at 32, slot 2 at 104. Slots count from 1, the
            // remembered controllers from 0.
            const int32_t x = r.left + 32 + kLearnColumn * (i - 1);
            canvas->drawText(stripText(), learnSlotText(i), makeRect(x, r.top + 32, x + 128, r.top + 56),
                             textLeft);
            canvas->drawText(stripText(), learnBindingText(shown[i - 1]),
                             makeRect(x, r.top + 56, x + 128, r.top + 80), textLeft);
        }
    }
    paintChildren(canvas, r, canvas->originX, canvas->originY);
}

void CTrackStripPanel::paintButton(CControl* c, CCanvas* canvas, CRect r) {
    CButton* b = static_cast<CButton*>(c);
    switch (b->tag) {
    case kTagClose:
        drawCloseGlyph(canvas, stripText(), r);
        break;
    case kTagList:
        drawListGlyph(canvas, r.left, r.top);
        break;
    default: {
        canvas->fillRect(lookWinBkgnd.fillColor, r);
        canvas->frameRect(stripText(), r);
        // The "x" and "+" buttons come through here too, but their tags 3 and 5 match neither page
        // 0 nor page 1.
        const bool current = project && b->tag >= 0 && b->tag == project->stripPage;
        canvas->drawText(current ? stripHighlight() : stripText(), b->caption, r, 0);
        break;
    }
    }
}

void CTrackStripPanel::paintMeter(CControl* meter, CCanvas* canvas, CRect r) { meter->paint(canvas, r); }

void CTrackStripPanel::onLearnButton(CControl*) {
    // A repaint is enough, because paint reads the new mode and sets the caption.
    project->setCcLearn(!project->remoteLearn.load());
    repaint();
}

// Toggles the learn view, so it serves both the close button and the "MIDI setup" menu item.
// Leaving the view also ends learning, since its stop button goes with it.
void CTrackStripPanel::onCloseLearn(CControl*) {
    project->learnStrip = project->learnStrip ? 0 : 1;
    if (!project->learnStrip && project->remoteLearn.load()) project->setCcLearn(false);
    view->stripDirty = true;
}

void CTrackStripPanel::showSetupMenu(CControl* button) {
    CMenu* menu = new CMenu(view->app, view);
    menu->deleteOnClose = true;
    // The delegate points at this panel, so the panel has to outlive the open menu even if the
    // strip is rebuilt meanwhile.
    menu->addItem(menuItemNormal, CStr("MIDI setup"), new CDelegate(this, &CTrackStripPanel::onCloseLearn));
    // The button's rectangle is relative to the window; adding the window's position puts the menu
    // right below the button.
    const CRect at = button->getRectInWindow();
    const CPoint p = view->getPosition(false);
    menu->move(p.x + at.left, p.y + at.bottom);
    menu->showPopup();
}

void CTrackStripPanel::onPageButton(CControl* button) {
    project->stripPage = button->tag;
    // Ends the "+" mode even when the current page's button is pressed again.
    project->paramEditMode = false;
    view->stripDirty = true;
}

void CSongView::updateTrackStrip() {
    stripDirty = false;
    if (!stripPolled) stripPolled = new CList;
    // Emptied before the old panel is retired, because its entries are that panel's meters and
    // knobs.
    stripPolled->clear();
    if (learnStrip) {
        // Kept while one of its buttons' handlers runs (its menu).
        retireControl(learnStrip);
        learnStrip = nullptr;
        stripBar->firstRow = nullptr;
    }
    if (!sequencer->options[kOptObjectBar2]) return;
    {
        // The current track: the first that is selected or has a selected
        // shown controller lane (the tracks walked while no step runs).
        CProjectReadLock lock(sequencer->project);
        CTrack* current = nullptr;
        for (CTrack* t : listItems<CTrack>(sequencer->tracks))
            if ((t->flags & kTrackSelected) || countShownControllerLanes(&t->controllerLanes) > 0) {
                current = t;
                break;
            }
        // The current lanes, as the track list shows them.
        CList lanes;
        shownLanes(sequencer, &lanes);
        // The constructor takes the same project's read lock inside this one, so the lock must
        // allow nesting. A null current track gives an empty panel.
        learnStrip = new CTrackStripPanel(this, &lanes, current, stripPolled);
        // The panel reads the lanes in its constructor and keeps no pointer to the list, which is
        // local to this block.
        lanes.clear();
    }
    // The height covers the lowest content of the mixer page, the meters, which end at 24 + 64 =
    // 88.
    learnStrip->setBounds(0, 0, stripBar->width, 96);
    learnStrip->setAnchors(anchorStretchX, 0, 8);
    stripBar->addChild(learnStrip);
    stripBar->firstRow = learnStrip;
    resize();
    stripBar->repaint();
}

void CSongView::pollTrackStrip() {
    // A rebuild is due when a handler asked for it or when the option and the existence of the
    // strip disagree, which covers switching the bar on and off.
    const bool wanted = sequencer->options[kOptObjectBar2] != 0;
    // Never under a running press: its button may be the strip's.
    if ((stripDirty || wanted != (learnStrip != nullptr)) && !pressed) {
        updateTrackStrip();
        return;
    }
    if (!learnStrip) return;
    // Has to come before the polling below: the knobs may stand for parameters that are gone.
    // Under a press the rebuild waits, but the function still returns without touching them.
    if (learnStrip->paramsChanged()) {
        if (!pressed) updateTrackStrip();
        return;
    }
    if (learnStrip->pollChanged()) learnStrip->repaint();
    for (CControl* c : listItems<CControl>(*stripPolled))
        if (c->pollChanged()) c->repaint();
}
