// The song window's toolbar: the view toggles, the song's time signature,
// the snap bar with its quantization box and the zoom bar, wired to the
// grid's snap switches and the window's zoom.
#include "arrangement/glyph_faces.h"
#include "arrangement/grid_zoom.h"
#include "arrangement/snap_zoom_bars.h"
#include "arrangement/song_commands.h"
#include "arrangement/win/song_view.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/base/str_list.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/toolbar.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_sig_selector.h"

namespace {

// The "Zoom" button: a drag with the left button zooms, 2.5 % per pixel,
// right zooming in.
class CZoomDragButton : public CGlyphButton {
public:
    CZoomDragButton(CWindow* w, CSongView* view) : CGlyphButton(w, kGlyphZoom), view(view) {}
    // The press is the starting point for the first move's distance; without it the first move
    // would be measured from an old drag.
    void mouseDown(int x, int y, int buttons) override {
        CGlyphButton::mouseDown(x, y, buttons);
        lastX = x;
    }
    // Each move zooms the current zoom by the distance since the previous move, not since the
    // press, so lastX has to follow every step. Going from 40 to 44 and then to 47 passes 4 and
    // then 3. Purely vertical moves are dropped.
    void mouseMove(int x, int y, int buttons) override {
        CGlyphButton::mouseMove(x, y, buttons);
        if (!(buttons & mouseLeft) || x == lastX) return;
        view->zoomTo(zoomAfterDrag(view->editState->zoom, x - lastX));
        lastX = x;
    }
    CSongView* view;
    int lastX = 0;
};

// The quantization box shows the grid's step at every paint (key commands
// step it too).
class CQuantizationBox : public CComboBox {
public:
    CQuantizationBox(CWindow* w, CGrid* grid) : CComboBox(w), grid(grid) {}
    // The grid is compared with the last index seen from it and not with the selection. If the
    // grid is at 2 and the user picks 4, the box paints with shown and grid both at 2 and keeps
    // the 4; once the grid is at 4, the next paint brings shown up to it.
    void paint(CCanvas* canvas, CRect r) override {
        // Only a change of the grid's own (a choice here paints before it
        // reaches the grid).
        if (grid && grid->index() != shown) selected = shown = grid->index();
        CComboBox::paint(canvas, r);
    }
    CGrid* grid;
    // Starts at -1 so that the first paint takes over the grid's index.
    int32_t shown = -1;
};

// One row of a button table: x is relative to the panel holding the button, and a null command
// leaves the hint without a key.
struct CToolButton {
    int32_t x, glyph;
    const char* hint;
    const char* command;  // the key command whose key the hint shows
};

}  // namespace

// A switch that is on stands on the pushed element.
void CSongView::paintToolbarSwitch(CControl* c, CCanvas* canvas, CRect r) {
    // The cast relies on this painter being installed by addToolbarGlyph, which takes glyph
    // buttons only.
    CGlyphButton* b = static_cast<CGlyphButton*>(c);
    CGlyphState s;
    s.sequencer = sequencer;
    // Relative snap is read straight from the grid, and counts as off without one; the other
    // glyphs are judged by glyphPushed from the sequencer.
    const bool on = b->glyph == kGlyphRelativeSnap ? sequencer->grid && sequencer->grid->relativeSnap : glyphPushed(b->glyph, s);
    const CRect box = makeRect(0, 0, b->width, b->height);
    if (on) {
        drawSkinItem(canvas, box, &lookToolBarControlsPushed, 0);
        // A look whose pushed face matches the plain one still shows the state.
        if (lookToolBarControlsPushed.fillColor == lookToolBarControls.fillColor)
            canvas->frameRect(lookToolBarControlsPushed.symbolColor, box);
    }
    // The glyph comes last, as the pushed face would otherwise cover it.
    paintGlyph(c, canvas, r);
}

void CSongView::paintToolbarPanel(CControl*, CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookToolBarControls, 0); }

CPanel* CSongView::addToolbarPanel(CPanel* bar, int32_t x, int32_t width) {
    CPanel* p = new CPanel(this);
    p->setBounds(x, 2, width, 18);
    p->onPaint = new CPaintDelegate(this, &CSongView::paintToolbarPanel);
    bar->addChild(p);
    return p;
}

// The name keeps the plain hint, from which refreshGlyphKey builds the text with the key, so it
// must be set before setGlyphCommand runs. Without clicks the button gets no onChange; the zoom
// drag button does its work in its mouse handlers.
CGlyphButton* CSongView::addToolbarGlyph(CPanel* panel, CGlyphButton* b, int32_t x, const char* hint, bool clicks) {
    b->setBounds(x, 0, 18, 18);
    b->hint = hint;
    b->name = hint;
    b->onPaint = new CPaintDelegate(this, &CSongView::paintToolbarSwitch);
    if (clicks) b->onChange = new CDelegate(this, &CSongView::onToolbarButton);
    panel->addChild(b);
    return b;
}

// The groups are placed from left to right by the widths of those before them: the view panel
// covers 2 to 104, the time signature 112 to 152, the snap bar 160 to 280, and the zoom bar starts
// at 102 + 120 + 66 = 288. Widening a panel therefore moves what follows it.
void CSongView::buildToolbar() {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    bar->setAnchors(anchorStretchX, 0, 0);
    // Program switching lives in the program selector; the box stays hidden.
    programCombo = new CComboBox(this);
    programCombo->mode = comboSpin;
    programCombo->useEntries = false;
    programCombo->virtualCount = sequencer->programs.count;
    programCombo->selected = sequencer->currentProgramIndex;
    programCombo->setBounds(2, 2, 160, 18);
    programCombo->visible = false;
    bar->addChild(programCombo);

    static const CToolButton views[] = {{2, kGlyphMixerStrip, "Show mixer strip", "chstrip"},
                                        {20, kGlyphObjectBar, "Show object-bar", "objectbar"},
                                        {46, kGlyphMarkerTrack, "Show Marker Track", "markers"},
                                        {64, kGlyphTimeSigTrack, "Show Time Signature Track", "timesig"},
                                        {82, kGlyphTempoTrack, "Show Tempo Track", "tempo-track"}};
    CPanel* group = addToolbarPanel(bar, 2, 102);
    for (const CToolButton& d : views)
        setGlyphCommand(addToolbarGlyph(group, new CGlyphButton(this, d.glyph), d.x, d.hint), d.command);

    timeSigBoxes = new CTimeSigSelector(bar, 40, 18, sequencer->options[kOptNumerator], sequencer->options[kOptDenominator]);
    timeSigBoxes->setBounds(group->width + 10, 2, 40, 18);
    // Both boxes share one handler, which reads the two values together.
    timeSigBoxes->numeratorField->onChange = new CDelegate(this, &CSongView::onTimeSigChosen);
    timeSigBoxes->denominatorField->onChange = new CDelegate(this, &CSongView::onTimeSigChosen);

    static const CToolButton snaps[] = {{0, kGlyphSnap, "Snap to grid on/off", "snap"},
                                        {20, kGlyphTriplet, "Triplet on/off", nullptr},
                                        {38, kGlyphDotted, "Dotted on/off", nullptr},
                                        {56, kGlyphRelativeSnap, "Absolute/relative snap", nullptr}};
    snapBar = addToolbarPanel(bar, group->width + 58, 120);
    for (const CToolButton& d : snaps)
        setGlyphCommand(addToolbarGlyph(snapBar, new CGlyphButton(this, d.glyph), d.x, d.hint), d.command);
    quantizationBox = new CQuantizationBox(this, sequencer->grid);
    // The box begins where the last snap button ends, 56 + 18 = 74, and fills the remaining 46 of
    // the panel.
    quantizationBox->setBounds(74, 0, snapBar->width - 74, 18);
    quantizationBox->hint = "Quantization";
    quantizationBox->name = "Quantization";
    quantizationBox->visibleRows = 8;
    // The order is that of the grid's step indices, from 0 for "128" to 6 for "Bar", because
    // onGridStepChosen hands the selected position to the grid unchanged.
    for (const char* e : {"128", "64", "32", "16", "8", "4", "Bar"}) quantizationBox->addItem(CStr(e));
    quantizationBox->selected = sequencer->grid ? sequencer->grid->index() : 0;
    quantizationBox->onChange = new CDelegate(this, &CSongView::onGridStepChosen);
    snapBar->addChild(quantizationBox);

    zoomBar = addToolbarPanel(bar, group->width + snapBar->width + 66, 78);
    setGlyphCommand(addToolbarGlyph(zoomBar, new CGlyphButton(this, kGlyphZoomOut), 0, "Zoom Out"), "zoomout");
    addToolbarGlyph(zoomBar, new CZoomDragButton(this, this), 20, "Zoom", false);
    setGlyphCommand(addToolbarGlyph(zoomBar, new CGlyphButton(this, kGlyphZoomIn), 40, "Zoom In"), "zoomin");
    setGlyphCommand(addToolbarGlyph(zoomBar, new CGlyphButton(this, kGlyphZoomSelection), 58, "Zoom selection"),
                    "zoomselection");
    setToolbar(bar);
}

// Only buttons with a command enter keyedGlyphs, so the others keep their plain hint. The list
// holds bare pointers that refreshGlyphKeys follows, so a listed button has to outlive its entry.
void CSongView::setGlyphCommand(CGlyphButton* b, const char* command) {
    if (!b || !command) return;
    b->command = command;
    keyedGlyphs.push_back(b);
    refreshGlyphKey(b);
}

void CSongView::refreshGlyphKey(CGlyphButton* b) {
    // The plain hint is the button's name; the key follows in brackets.
    CProject* root = sequencer->project;
    // Without a project or a command the key text is empty and the hint falls back to the name.
    // Building from the name each time keeps repeated refreshes from stacking keys: "Zoom In" with
    // the key text "Z" always gives "Zoom In [ Z ]".
    const CStr keys = root && b->command ? keyCommandName(root->findCommand(CStr(b->command)), " + ") : CStr();
    b->hint = keys.isEmpty() ? b->name : b->name + CStr(" [ ") + keys + CStr(" ]");
}

// Hints hold a copy of the key text, so a changed key shows only after this has run.
void CSongView::refreshGlyphKeys() {
    for (CGlyphButton* b : keyedGlyphs) refreshGlyphKey(b);
}

// One handler serves all clickable glyphs and tells them apart by glyph. An unknown glyph returns
// before the repaints; every other one falls through to them, so switches show their new state.
void CSongView::onToolbarButton(CControl* c) {
    CGlyphButton* b = static_cast<CGlyphButton*>(c);
    CGrid* g = sequencer->grid;
    switch (b->glyph) {
    case kGlyphMixerStrip: toggleMixerStrip(); break;
    case kGlyphObjectBar: toggleObjectBar(); break;
    case kGlyphMarkerTrack: runAction(cmdMarkers); break;
    case kGlyphTimeSigTrack: runAction(cmdTimeSig); break;
    case kGlyphTempoTrack: runAction(cmdTempoTrack); break;
    case kGlyphSnap: toggleSnap(g); break;
    // The grid's step changes: the grid, the ruler and the editor follow.
    case kGlyphTriplet:
        toggleTriplet(g);
        sequencer->raiseChange(changeSeqParts);
        break;
    case kGlyphDotted:
        toggleDotted(g);
        sequencer->raiseChange(changeSeqParts);
        break;
    case kGlyphRelativeSnap: toggleRelativeSnap(g); break;
    // The zoom is multiplied by a fixed factor, so each click changes it by the same proportion at
    // any zoom level.
    case kGlyphZoomOut: zoomTo(editState->zoom * kZoomOutFactor); break;
    case kGlyphZoomIn: zoomTo(editState->zoom * kZoomInFactor); break;
    case kGlyphZoomSelection: zoomSelection(); break;
    default: return;
    }
    if (snapBar) snapBar->repaint();
    if (b->parent) b->parent->repaint();
    // The snap step decides the grid lines.
    if (grid) grid->repaint();
}

// The change is raised after the grid has its new index, so whoever reacts to it reads the new
// step.
void CSongView::onGridStepChosen(CControl* box) {
    CComboBox* c = static_cast<CComboBox*>(box);
    if (sequencer->grid) sequencer->grid->setIndex(c->selected);
    sequencer->raiseChange(changeSeqParts);
}

// Both values are written even if only one box changed. A value of zero or less leaves the stored
// one alone, and each is kept in a single byte.
void CSongView::onTimeSigChosen(CControl*) {
    if (!timeSigBoxes) return;
    const int32_t n = timeSigBoxes->numerator(), d = timeSigBoxes->denominator();
    if (n > 0) sequencer->options[kOptNumerator] = static_cast<uint8_t>(n);
    if (d > 0) sequencer->options[kOptDenominator] = static_cast<uint8_t>(d);
    sequencer->raiseChange(changeSeqTransport | changeSeqParts);
}

// Only 1 counts as on: 1 becomes 0, and any other value becomes 1.
void CSongView::toggleMixerStrip() {
    sequencer->options[kOptMixerStrip] = sequencer->options[kOptMixerStrip] == 1 ? 0 : 1;
    // The idle rebuilds the rows and lays the window out again.
    sequencer->raiseChange(changeSeqRedraw);
}

void CSongView::toggleObjectBar() {
    sequencer->options[kOptObjectBar] = sequencer->options[kOptObjectBar] == 1 ? 0 : 1;
    sequencer->raiseChange(0x1);  // full refresh
}
