// The track headers' indicators (activity lamp, level bars of tracks and
// drum pads, controller lane level marks), the drum rows' waveform and
// step-parameter spin, the stacked lanes' selector and the parameter value
// boxes, the note height control's menu, and the idle refresh of them all.
// Indicators read meter values the audio thread raises; nothing here
// writes a value the audio thread owns, except the parameter a box sets
// (a single value, as every strip control writes).
#include <algorithm>

#include "arrangement/glyph_faces.h"
#include "arrangement/header_meters.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/track_rows.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "editing/drum_steps.h"
#include "editing/lane_captions.h"
#include "engine/audio_file_draw.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/look_element.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The paint methods' bar columns are written for this width: 1 to 4 and 6 to 9, with a free pixel
// at either side and one between. Change them together.
constexpr int32_t kIndicatorWidth = 11;
constexpr int32_t kEdge = 2;
constexpr int32_t kLampSize = 11;
// Used when the project stores no note height of its own, and as the fixed height that restore
// goes back to.
constexpr int32_t kDefaultNoteHeight = 8;

// The tags start at 1 because onMenu reads a missing item as 0, which must match no command.
enum { zoomUseDefault = 1, zoomSetDefault, zoomApplyAll, zoomRestore };

// The levels a pad's bars show: one for a mono sample, two otherwise.
int padBars(CSound* pad) {
    // A pad that is no sample sound, or has no zone yet, counts as two bars.
    CSampleSound* s = dynamic_cast<CSampleSound*>(pad);
    CSampleZone* z = s ? s->firstZone() : nullptr;
    return z && z->channels == 1 ? 1 : 2;
}

// Both results are written in every case; without a track or an output channel they are 0, so the
// meter reads as silent.
void trackPeaks(CTrack* t, float* l, float* r) {
    CChannel* ch = t ? t->firstOutputChannel() : nullptr;
    *l = ch ? static_cast<float>(ch->peakL) : 0.0f;
    *r = ch ? static_cast<float>(ch->peakR) : 0.0f;
}

// Bars from the bottom of the rectangle: [x0, x1) each.
void drawBars(CCanvas* c, Color colour, int32_t h, const int32_t* heights, const int32_t (*xs)[2], int n) {
    // The bars stand on h - 1, which leaves the bottom row to the background. With h 20 and a
    // height of 5, rows 14 to 18 are filled.
    for (int i = 0; i < n; ++i)
        if (heights[i] > 0) c->fillRect(colour, makeRect(xs[i][0], h - 1 - heights[i], xs[i][1], h - 1));
}

}  // namespace

// Compares what would be drawn, not the raw levels, so a level change too small to move a bar by a
// pixel costs no repaint. It does not write shown; the paint methods do, so their calculations and
// these must stay the same.
bool CHeaderIndicator::pollChanged() {
    // What a paint would keep in shown now (-1 where it keeps nothing), so
    // that an unchanged indicator is never painted again.
    int32_t now[2] = {-1, -1};
    switch (kind) {
    case lamp:
        // The lamp leaves early and does not use shown: updateActivity works on the stored
        // activity and its result is the answer. A relaxed load is enough because only the
        // counter's own value is used, with no other data read on the strength of it.
        return track && updateActivity(&activity, track->midiOutBlocks.load(std::memory_order_relaxed));
    case trackMeter: {
        float l, r;
        trackPeaks(track, &l, &r);
        now[0] = meterBarHeight(l, height);
        now[1] = meterBarHeight(r, height);
        break;
    }
    // Both channels are compared even for a mono pad that draws one bar. paintPadMeter stores both
    // heights as well, so the comparison settles after one paint.
    case padMeter:
        if (pad) {
            now[0] = meterBarHeight(static_cast<float>(pad->meterL), height);
            now[1] = meterBarHeight(static_cast<float>(pad->meterR), height);
        }
        break;
    case laneLevel:
        // Only the first entry carries the mark's position; the second stays -1, and
        // paintLaneLevel leaves shown[1] alone too.
        now[0] = lane ? laneLevelY(0, height, lane->lastSent, lane->muted != 0) : kNoLaneLevel;
        break;
    default:
        break;
    }
    return now[0] != shown[0] || now[1] != shown[1];
}

// Places the new indicator both in the row, as a child, and in trackList->indicators, which
// refreshHeaderWidgets walks. An entry in that list must not outlive its control. The caller sets
// anchors, and the pad or lane where the kind needs one, on the returned pointer.
CHeaderIndicator* CSongView::addIndicator(CTrackRow* row, int32_t kind, int32_t x, int32_t y, int32_t w, int32_t h) {
    CHeaderIndicator* c = new CHeaderIndicator(this, kind);
    c->setBounds(x, y, w, h);
    c->track = row->track;
    c->enabled = false;  // presses reach the row
    switch (kind) {
    case CHeaderIndicator::padMeter: c->onPaint = new CPaintDelegate(this, &CSongView::paintPadMeter); break;
    case CHeaderIndicator::laneLevel: c->onPaint = new CPaintDelegate(this, &CSongView::paintLaneLevel); break;
    // The lamp and the track meter share this paint method, which tells them apart by kind.
    default: c->onPaint = new CPaintDelegate(this, &CSongView::paintTrackMeter); break;
    }
    row->addChild(c);
    trackList->indicators->add(c);
    return c;
}

// Adds at most one indicator: a lamp for an instrument track, a level meter for an audio or drum
// track, nothing for other types. The lamp keeps its size in the top right corner, while the meter
// stretches with the row's height.
void CSongView::addTrackIndicator(CTrackRow* row, const CTrackRowInfo& info) {
    CTrack* t = info.track;
    if (info.laneOpen) return;
    // An instrument track's lamp shares the keyboard strip's rule: none
    // while its lanes are shown stacked.
    if (t->trackType == kTrackInstrument && !(t->laneStacking && t->laneOverlay))
        addIndicator(row, CHeaderIndicator::lamp, row->width - kLampSize - kEdge, kEdge, kLampSize, kLampSize)
            ->setAnchors(anchorRight, kEdge, 0);
    else if (t->trackType == kTrackAudio || t->trackType == kTrackDrum)
        addIndicator(row, CHeaderIndicator::trackMeter, row->width - kIndicatorWidth - kEdge, kEdge, kIndicatorWidth,
                     row->height - 2 * kEdge)
            ->setAnchors(anchorRight | anchorStretchY, kEdge, kEdge);
}

// y is the top of the pad's strip within the row. A collapsed pad gets only its meter; an expanded
// one also gets the waveform and the step parameter spin. Their areas overlap: the waveform covers
// y + 20 to y + 62 and the spin starts at y + 48 near the right edge.
void CSongView::addDrumRowWidgets(CTrackRow* row, CSound* pad, int32_t y) {
    const bool expanded = padExpanded(pad);
    CHeaderIndicator* m = addIndicator(row, CHeaderIndicator::padMeter, row->width - kIndicatorWidth - kEdge, y + 1,
                                       kIndicatorWidth, expanded ? 62 : 18);
    m->setAnchors(anchorRight, kEdge, 0);
    m->pad = pad;
    if (!expanded) return;
    CControl* wave = new CControl(this);
    wave->name = "padwave";
    // 18 pixels stay free on the left and 14 on the right, so a row 200 wide gives a waveform of
    // 168. The clamp keeps a very narrow row from producing a negative width.
    wave->setBounds(18, y + 20, std::max(0, row->width - 14 - 18), 42);
    wave->setAnchors(anchorStretchX, 14, 0);
    wave->onPaint = new CPaintDelegate(this, &CSongView::paintPadWave);
    wave->onMouseDown = new CMouseDelegate(this, &CSongView::onPadWavePress);
    wave->onMouseUp = new CMouseDelegate(this, &::onPadWaveRelease);
    // The pad is kept as an index, not a pointer. The paint and mouse handlers look it up again in
    // the row's track and do nothing if no fitting pad is found.
    wave->data = drumPadIndex(row->track, pad);
    row->addChild(wave);
    CComboBox* spin = new CComboBox(this);
    spin->name = "stepparam";
    spin->mode = comboSpin;
    spin->hint = "Step parameter";
    // Items go in table order, since onStepParam uses the selected position directly as an index
    // into drumStepParams.
    for (int i = 0; i < kDrumStepParams; ++i) spin->addItem(CStr(drumStepParams[i].name));
    const int32_t at = findDrumParamIndex(padStepParam(pad));
    // A parameter that is not in the table shows as the first entry; the pad's own setting is not
    // changed by this.
    spin->selected = at >= 0 ? at : 0;
    spin->setBounds(std::max(0, row->width - 64 - 16), y + 48, 64, 16);
    spin->setAnchors(anchorRight, 16, 0);
    spin->data = wave->data;
    spin->onPaint = new CPaintDelegate(this, &CSongView::paintHeaderSpin);
    spin->onChange = new CDelegate(this, &CSongView::onStepParam);
    row->addChild(spin);
}

// A stacked lane gets the selector, with any value box below it at 42. An unstacked lane has no
// selector, so its box sits at 20, and it gets a level mark at the right edge.
void CSongView::addLaneWidgets(CTrackRow* row, CTrack* t, CControllerLane* l, int32_t y, bool stacked) {
    if (stacked) {
        // The selector of the lane that overlays the notes.
        CComboBox* sel = new CComboBox(this);
        sel->name = "laneselector";
        // index counts shown lanes only. With lanes A shown, B hidden and C shown, C has index 1,
        // not 2. onLaneSelector stores this same count in currentLaneIndex, so hidden lanes must
        // be skipped before i advances.
        int32_t index = 0, i = 0;
        for (CControllerLane* s : listItems<CControllerLane>(t->controllerLanes)) {
            if (!s->shown) continue;
            sel->addItem(laneSelectorText(sequencer, t, i));
            if (s == l) index = i;
            ++i;
        }
        sel->selected = index;
        sel->setBounds(22, 22, std::max(0, row->width - 22 - 18), 16);
        sel->setAnchors(anchorStretchX, 18, 0);
        sel->onPaint = new CPaintDelegate(this, &CSongView::paintHeaderSpin);
        sel->onChange = new CDelegate(this, &CSongView::onLaneSelector);
        row->addChild(sel);
    }
    if (l->laneKind == kKindParam && l->outputKind == kLaneOutputParam) {
        CHeaderValueBox* box = new CHeaderValueBox(this);
        box->name = "paramvalue";
        box->songLane = row->lane;
        box->lane = l;
        // The range has to be known first: a negative minimum is what marks the box as a pan, and
        // both the maximum and that mark go into the conversion of the value below.
        headerBoxRange(sequencer->project, l, &box->minValue, &box->maxValue);
        box->channelPan = box->minValue < 0;
        // lastValue holds the parameter as the target reports it, while value holds it on the
        // box's own scale. refreshHeaderWidgets compares the former, so rounding in the box does
        // not look like a change.
        box->lastValue = laneParamValue(sequencer->project, l);
        box->value = std::max(box->minValue,
                              std::min(box->maxValue, headerBoxValue(box->lastValue, box->maxValue, box->channelPan)));
        box->setBounds(2, stacked ? 42 : 20, 80, 16);
        box->onChange = new CDelegate(this, &CSongView::onHeaderSlider);
        box->onFormat = new CFormatDelegate(this, &CSongView::headerSliderText);
        box->onPaint = new CPaintDelegate(this, &CSongView::paintHeaderValueField);
        row->addChild(box);
        // Puts the box on the list that refreshHeaderWidgets follows, so that parameter changes
        // made elsewhere reach it.
        trackList->valueBoxes->add(box);
    }
    if (!stacked) {
        CHeaderIndicator* level = addIndicator(row, CHeaderIndicator::laneLevel, row->width - kIndicatorWidth - kEdge,
                                               kEdge, kIndicatorWidth, std::max(0, row->height - 2 * kEdge));
        level->setAnchors(anchorRight | anchorStretchY, kEdge, kEdge);
        level->lane = l;
    }
    (void)y;
}

void CSongView::paintTrackMeter(CControl* c, CCanvas* canvas, CRect) {
    CHeaderIndicator* m = static_cast<CHeaderIndicator*>(c);
    const CRect box = makeRect(0, 0, m->width, m->height);
    // The background is drawn first and covers the whole control, so bars left from the previous
    // paint need no separate clearing.
    drawSkinItem(canvas, box, &lookTrackVu, 0);
    if (m->kind == CHeaderIndicator::lamp) {
        // The level also sets the lamp's brightness, by mixing from the fill colour towards the
        // symbol colour. An unlit lamp shows just the background.
        const float a = m->activity.level;
        m->shown[0] = activityLit(a) ? 1 : 0;
        if (activityLit(a))
            canvas->fillRect(mixColor(lookTrackVu.fillColor, lookTrackVu.symbolColor, a),
                             makeRect(1, 1, m->width - 1, m->height - 1));
        return;
    }
    float l, r;
    trackPeaks(m->track, &l, &r);
    // The heights are stored and then drawn from the same array, so shown holds exactly what is on
    // the screen when pollChanged next compares.
    m->shown[0] = meterBarHeight(l, m->height);
    m->shown[1] = meterBarHeight(r, m->height);
    static const int32_t xs[2][2] = {{1, 5}, {6, 10}};
    drawBars(canvas, lookTrackVu.symbolColor, m->height, m->shown, xs, 2);
}

void CSongView::paintPadMeter(CControl* c, CCanvas* canvas, CRect) {
    CHeaderIndicator* m = static_cast<CHeaderIndicator*>(c);
    drawSkinItem(canvas, makeRect(0, 0, m->width, m->height), &lookTrackVu, 0);
    if (!m->pad) return;
    m->shown[0] = meterBarHeight(static_cast<float>(m->pad->meterL), m->height);
    m->shown[1] = meterBarHeight(static_cast<float>(m->pad->meterR), m->height);
    // A mono pad draws one wide bar over columns 1 to 9 from the first height only.
    if (padBars(m->pad) == 1) {
        static const int32_t mono[1][2] = {{1, 10}};
        drawBars(canvas, lookTrackVu.symbolColor, m->height, m->shown, mono, 1);
    } else {
        static const int32_t xs[2][2] = {{1, 5}, {6, 10}};
        drawBars(canvas, lookTrackVu.symbolColor, m->height, m->shown, xs, 2);
    }
}

void CSongView::paintLaneLevel(CControl* c, CCanvas* canvas, CRect) {
    CHeaderIndicator* m = static_cast<CHeaderIndicator*>(c);
    drawSkinItem(canvas, makeRect(0, 0, m->width, m->height), &lookTrackVu, 0);
    // This must stay the same expression as in pollChanged, or the mark would be repainted at
    // every poll or miss a move. kNoLaneLevel means that no mark is drawn.
    m->shown[0] = m->lane ? laneLevelY(0, m->height, m->lane->lastSent, m->lane->muted != 0) : kNoLaneLevel;
    if (m->shown[0] != kNoLaneLevel)
        canvas->fillRect(lookTrackVu.symbolColor, makeRect(2, m->shown[0], m->width - 2, m->shown[0] + 3));
}

void CSongView::paintPadWave(CControl* c, CCanvas* canvas, CRect) {
    // The cast relies on the waveform being a direct child of its track row, as addDrumRowWidgets
    // makes it.
    CTrackRow* row = static_cast<CTrackRow*>(c->parent);
    CSampleSound* pad = dynamic_cast<CSampleSound*>(drumPadAt(row->track, c->data));
    CSampleZone* z = pad ? pad->firstZone() : nullptr;
    // frameCount divides the pixels per frame below, so an empty sample has to leave here. A
    // control 160 wide showing 16000 frames gets a scale of 0.01.
    if (!z || !padExpanded(pad) || z->frameCount <= 0 || c->width <= 0) return;
    z->ensurePeaks();
    // The whole sample across the control.
    drawWave(canvas, z, 0, 0, c->width, c->height, static_cast<double>(c->width) / z->frameCount, lookTrack.symbolColor, 0,
             z->frameCount, false, 0, 0);
}

void CSongView::onPadWavePress(CControl* c, int, int, int flags) {
    if (!(flags & kMouseLeft)) return;
    CTrackRow* row = static_cast<CTrackRow*>(c->parent);
    // Only sample pads can be previewed; for other sounds the cast gives null and the press has no
    // effect.
    if (CSampleSound* pad = dynamic_cast<CSampleSound*>(drumPadAt(row->track, c->data))) sequencer->previewSound(pad, 1.0f);
}

// Serves both the step parameter spin and the lane selector. The text stops 16 pixels before the
// right edge to leave room for the arrows.
void CSongView::paintHeaderSpin(CControl* c, CCanvas* canvas, CRect) {
    CComboBox* b = static_cast<CComboBox*>(c);
    const CRect box = makeRect(0, 0, b->width, b->height);
    drawSkinItem(canvas, box, &lookTrackControls, 0);
    canvas->drawText(lookTrackControls.textColor, b->getItem(b->selected), makeRect(4, 0, b->width - 16, b->height),
                     textLeft);
    // The arrows share the right 16 pixels.
    const int32_t x = b->width - 16;
    // A spin splits those 16 pixels into two arrows, at 48 to 56 and 56 to 64 in a control 64
    // wide. A drop-down list uses the whole width for one.
    if (b->mode == comboSpin) {
        drawArrow(canvas, lookTrackControls.symbolColor, makeRect(x, 0, x + 8, b->height), 2, 3);
        drawArrow(canvas, lookTrackControls.symbolColor, makeRect(x + 8, 0, b->width, b->height), 8, 3);
    } else {
        drawArrow(canvas, lookTrackControls.symbolColor, makeRect(x, 0, b->width, b->height), 16, 3);
    }
}

void CSongView::onStepParam(CControl* c) {
    CComboBox* b = static_cast<CComboBox*>(c);
    CTrackRow* row = static_cast<CTrackRow*>(c->parent);
    CSound* pad = drumPadAt(row->track, c->data);
    // selected is used as a table index below, so a value outside the table, including a negative
    // one for no selection, has to stop here.
    if (!pad || b->selected < 0 || b->selected >= kDrumStepParams) return;
    setPadStepParam(pad, drumStepParams[b->selected].id);
    sequencer->raiseChange(changeSeqRedraw);
}

void CSongView::onLaneSelector(CControl* c) {
    CComboBox* b = static_cast<CComboBox*>(c);
    CTrackRow* row = static_cast<CTrackRow*>(c->parent);
    // Both sides count shown lanes only, so the list position can be stored without conversion.
    row->track->currentLaneIndex = b->selected;
    sequencer->raiseChange(changeSeqRedraw);
}

// Carries a moved box's value to the lane's target, then to the lane itself, and finally to the
// recording if the track is armed. p is the parameter value converted back from the box's scale.
void CSongView::onHeaderSlider(CControl* c) {
    CHeaderValueBox* b = static_cast<CHeaderValueBox*>(c);
    CControllerLane* l = b->lane;
    if (!l) return;
    const float p = headerBoxParam(b->value, b->maxValue, b->channelPan);
    CProject* root = sequencer->project;
    // The kind decides which class stands behind target, and the casts below are valid only for
    // the kind they are paired with. headerSliderText pairs them in the same way.
    const CLaneTargetKind k = laneTargetKind(root, l);
    if (k == kLaneTargetComp) {
        l->target->setParam(l->number, p);
    } else if (k == kLaneTargetChannel) {
        reinterpret_cast<CChannel*>(l->target)->setParam(l->number, p);
    } else if (k == kLaneTargetSend) {
        reinterpret_cast<CSend*>(l->target)->setParam(l->number, p);
    }
    // Read back from the target instead of copying p, since the target may keep a slightly
    // different value. The next refresh then finds no difference and leaves the box where the user
    // put it.
    b->lastValue = laneParamValue(root, l);
    // The lane sends the same value at its next block (as its target takes it).
    l->manualValue = p;
    // The flag is stored after manualValue and with release order, so a reader that sees it with
    // acquire order also sees the new value. Raised earlier, it could announce the old one.
    l->manualPending.store(1, std::memory_order_release);
    // An armed track records the value as its target took it (0..1). It
    // goes with the values touched on this thread: the record ring has the
    // audio thread as its only writer.
    CTrack* track = static_cast<CTrackRow*>(c->parent)->track;
    CProgram* program = sequencer->currentProgram();
    // The automation list index is checked as well, because a lane without a valid list has
    // nowhere to record to. The entry is stamped with the current program and its position at the
    // time of the move.
    if (track && track->armed.load() && program && l->automationList >= 0 && l->automationList < kAutomationLists)
        track->touchedValues.push_back(
            CRecordEntry{static_cast<double>(program->position), 0, kRecordParameter, p, l->automationList, program});
}

void CSongView::paintHeaderValueField(CControl* c, CCanvas* canvas, CRect r) {
    CValueBox* b = static_cast<CValueBox*>(c);
    CLookElement& e = lookTrackControls;
    if (b->drawElement && b->backgroundMode != -2) drawSkinItem(canvas, r, &e, 0);
    // The maximum is a divisor here, so zero draws no bar. In a box 80 wide, value 50 of 100 gives
    // 50 / 100 * 79, cut to 39 pixels.
    if (b->showBar && b->maxValue != 0) {
        const int32_t w = static_cast<int32_t>(static_cast<double>(b->value) / b->maxValue * (b->width - 1));
        canvas->fillRect(mixColor(e.fillColor, e.textColor, 0.1f),
                         makeRect(r.left + 1, r.top + 1, r.left + 1 + w, r.bottom - 1));
    }
    // The box's own text is built first and onFormat may then replace it. If headerSliderText
    // finds no lane or no known target, this text is what appears.
    CStr shown = b->prefix + b->valueText() + b->suffix;
    if (b->onFormat) b->onFormat->fire(b, &shown, b->value);
    canvas->drawText(e.textColor, shown, makeRect(r.left + 2, r.top, r.right - 4, r.bottom), b->textAlignment);
}

// The passed value is ignored: the text comes from the target's present parameter. onHeaderSlider
// therefore has to set the target before the box is painted again.
void CSongView::headerSliderText(CControl* c, CStr* text, int) {
    CHeaderValueBox* b = static_cast<CHeaderValueBox*>(c);
    CControllerLane* l = b->lane;
    if (!l) return;
    switch (laneTargetKind(sequencer->project, l)) {
    case kLaneTargetComp: *text = l->target->paramDisplay(l->number); break;
    case kLaneTargetChannel: *text = reinterpret_cast<CChannel*>(l->target)->paramDisplay(l->number); break;
    case kLaneTargetSend: *text = reinterpret_cast<CSend*>(l->target)->paramDisplay(l->number); break;
    default: break;
    }
}

void CSongView::refreshHeaderWidgets() {
    // visible is tested first, so a hidden indicator is not polled, and a hidden lamp's activity
    // is not updated from here either.
    for (CHeaderIndicator* m : listItems<CHeaderIndicator>(*trackList->indicators))
        if (m->visible && m->pollChanged()) m->repaint();
    CProject* root = sequencer->project;
    // Indicators are refreshed in any case, but the value boxes keep their present values while
    // recording. The project is also needed to read the parameters below.
    if (!root || root->recording) return;
    for (CHeaderValueBox* b : listItems<CHeaderValueBox>(*trackList->valueBoxes)) {
        const float v = laneParamValue(root, b->lane);
        // An exact comparison fits here, as both values come from laneParamValue and an untouched
        // parameter gives the same number again.
        if (v == b->lastValue) continue;
        b->lastValue = v;
        b->value = std::max(b->minValue, std::min(b->maxValue, headerBoxValue(v, b->maxValue, b->channelPan)));
        b->repaint();
    }
}

void CTrackZoomControl::menu() {
    CMenu* m = new CMenu(view->app, view);
    // The menu disposes of itself when it closes, so nothing here keeps or deletes it.
    m->deleteOnClose = true;
    // The tag is the only link between an item and its command; onMenu switches on it.
    auto add = [&](const char* text, int tag) {
        m->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CTrackZoomControl::onMenu))->tag = tag;
    };
    add("Use default", zoomUseDefault);
    m->addItem(menuItemSeparator, CStr(), nullptr);
    add("Set as default", zoomSetDefault);
    add("Apply to all", zoomApplyAll);
    m->addItem(menuItemSeparator, CStr(), nullptr);
    add("Restore", zoomRestore);
    const CPoint p = cursorPosition();
    m->move(p.x, p.y);
    m->showPopup();
}

void CTrackZoomControl::onMenu(CControl* item) {
    // The menu's loop may have seen steps dropped that freed the track.
    if (!built.current()) return;
    switch (item ? item->tag : 0) {
    case zoomUseDefault: useDefault(); break;
    case zoomSetDefault: setAsDefault(); break;
    case zoomApplyAll: applyToAll(); break;
    case zoomRestore: restore(); break;
    default: break;
    }
}

void CTrackZoomControl::useDefault() {
    CProject* root = view->sequencer->project;
    // The project's stored height wins, and without a project or a stored option the fixed default
    // applies.
    track->setNoteRowHeight(root ? root->optionValue("track-noteh", kDefaultNoteHeight) : kDefaultNoteHeight);
    view->repaint();
}

// Writes the option that useDefault reads, so the two must use the same name. No track changes
// height here, and without a project nothing is stored.
void CTrackZoomControl::setAsDefault() {
    if (CProject* root = view->sequencer->project)
        namedValueFor(&root->options, CStr("track-noteh"))->value = track->noteRowHeight;
    view->repaint();
}

void CTrackZoomControl::applyToAll() {
    // Goes through the tracks of every type, this one included. The height is set first and each
    // track's own scroll position is then passed through setNoteScroll again, so that it is taken
    // under the new height.
    for (CTrack* t : listItems<CTrack>(view->sequencer->tracks)) {
        t->noteRowHeight = track->noteRowHeight;
        t->setNoteScroll(t->noteViewScroll);
    }
    view->repaint();
}

// Goes to the fixed height and ignores the project's option: with 12 stored there, useDefault
// gives 12 and this gives 8. The stored option stays as it is.
void CTrackZoomControl::restore() {
    track->setNoteRowHeight(kDefaultNoteHeight);
    view->repaint();
}
