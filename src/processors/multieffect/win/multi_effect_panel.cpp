/*
 * Shows a rack's effects as a column of strips under a toolbar and turns clicks into rack
 * commands. The handlers don't touch the strips themselves: change bits on the rack tell idle that
 * something moved, and idle rebuilds the whole list. The constructor raises such a bit too, so the
 * first strips also come from idle. A rebuild copies the effect chain under the project lock,
 * makes the strips from that copy and fits the window's height to them. The level meter bypasses
 * this path and is painted on every idle.
 */
#include "processors/multieffect/win/multi_effect_panel.h"

#include <vector>

#include "engine/channel.h"
#include "engine/dsp.h"
#include "engine/effect_panels/effect_panel.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/divider.h"
#include "framework/gui/frame_zones.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/window.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/program_commands.h"
#include "processors/win/processor_menus.h"

namespace {

constexpr int kMeterWidth = 13;
constexpr int kMeterHeight = 18;
constexpr int kDividerHeight = 3;
// Fallback for a strip whose build leaves it without a positive height.
constexpr int kPanelHeight = 64;
constexpr int kPanelGap = 4;
// Content height without effects: the "Empty" label ends at 8 + 18 = 26, which leaves 14 below it.
constexpr int kEmptyHeight = 40;
constexpr int kCaptionGap = 3;  // the toolkit's gap under the caption
// The ids start at 1 because the menu's separator line carries 0.
enum { effectMoveUp = 1, effectDelete = 2 };

// The downcast holds because openRackEditor, which passes this function on, accepts only a
// CMultiEffect.
CCompPanel* makeRackPanel(CComp* comp, CApp* app, CWindow* parent) {
    return new CMultiEffectPanel(static_cast<CMultiEffect*>(comp), app, parent, windowCaption | windowResizable);
}

void openRackEditor(CMultiEffect* rack, int show) { toggleComponentWindow(rack, show, makeRackPanel); }

}  // namespace

void registerMultiEffectEditor() { CMultiEffect::editorOpener = &openRackEditor; }

// The clamp keeps a negative frame width from shrinking the window. For example, content 64,
// toolbar 24, caption 18 and frame 4 give 24 + 64 + (18 + 3) + 2 * 4 = 117.
int rackWindowHeight(CWindow* w, int content) {
    const int frame = (w->flags & windowNoFrame) ? 0 : frameWidth;
    const int caption = w->captionBar ? captionHeight + kCaptionGap : 0;
    const int bar = w->toolbar ? w->toolbar->height : 0;
    return bar + content + caption + 2 * (frame > 0 ? frame : 0);
}

// A saved position is used only where it is above 0, each axis on its own; otherwise that axis
// starts at 200. The height of 64 is provisional, since buildEffectList sets the real one. Toolbar
// controls are placed from left to right, each from the one before it, so the chooser must exist
// before the FX button: the meter ends at 2 + 13 = 15 and the chooser starts 6 further on, at 21.
CMultiEffectPanel::CMultiEffectPanel(CMultiEffect* r, CApp* app, CWindow* parent, int32_t flags)
    : CProcessorPanel(r, app, parent, flags, r->editorRect.x > 0 ? r->editorRect.x : 200,
                      r->editorRect.y > 0 ? r->editorRect.y : 200, 288, 64),
      rack(r) {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    meterControl = new CControl(this);
    meterControl->setBounds(2, 2, kMeterWidth, kMeterHeight);
    meterControl->onPaint = new CPaintDelegate(this, &CMultiEffectPanel::paintMeter);
    bar->addChild(meterControl);

    addProgramChooser(bar, meterControl->x + meterControl->width + 6);

    fxButton = new CButton(this);
    fxButton->setBounds(programChooser->x + programChooser->width + 14, 2, 32, 18);
    fxButton->caption = "FX";
    fxButton->name = "FX";
    fxButton->hint = "Add effect";
    fxButton->onPaint = new CPaintDelegate(this, &CMultiEffectPanel::paintFxButton);
    fxButton->onChange = new CDelegate(this, &CMultiEffectPanel::addMenu);
    bar->addChild(fxButton);
    setToolbar(bar);

    divider = new CDivider(this);
    divider->orientation = dividerHorizontal;
    divider->setBounds(0, 0, client->width, kDividerHeight);
    divider->setAnchors(anchorStretchX, 0, 0);
    client->addChild(divider);
    effectList = new CEffectListPanel(client);
    effectList->setBounds(0, kDividerHeight, client->width, client->height - kDividerHeight > 0 ? client->height - kDividerHeight : 0);
    effectList->setAnchors(anchorStretch, 0, 0);

    // Vertical, 13 x 18, built with its peaks, then shown without them.
    meter.vertical = true;
    meter.peaks = true;
    meter.create(kMeterWidth, kMeterHeight, 32);
    meter.peaks = false;
    meter.noBackground = false;
    client->layout();
    // Leaves the first build of the strips to the next idle.
    rack->raiseChange(changeRepaint);
}

CMultiEffectPanel::~CMultiEffectPanel() {}

void CMultiEffectPanel::paintMeter(CControl*, CCanvas* canvas, CRect r) {
    CChannel* c = rack->firstOutputChannel();
    // Without an output channel there are no levels to read, so nothing is painted.
    if (!c) return;
    meter.paint(canvas, r.left, r.top, r.right, r.bottom, c->peakL, c->peakR, c->holdL, c->holdR);
}

void CMultiEffectPanel::drawMeterNow() { paintNow(meterControl); }

void CMultiEffectPanel::paintFxButton(CControl* sender, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    const Color c = toolbarSymbol();
    canvas->setPenColor(c);
    for (int dy : {5, 8, 11}) canvas->line(r.left + 6, r.top + dy, r.left + 14, r.top + dy);
    // A "+" in the right 16 pixels.
    const int cx = r.right - 8, cy = (r.top + r.bottom) / 2;
    canvas->line(cx - 3, cy, cx + 4, cy);
    canvas->line(cx, cy - 3, cx, cy + 4);
    (void)sender;
}

void CMultiEffectPanel::addMenu(CControl*) {
    std::vector<CMenuLine> lines;
    // Ids are the kind plus 1, so that kind 0 differs from a result of 0, which adds nothing; the
    // 1 is taken off again before addEffect.
    for (int kind : kAddMenuKinds) lines.push_back({CStr("Add ") + effectKindName(kind), kind + 1});
    const int chosen = popupBelow(this, fxButton, lines);
    if (chosen > 0) addEffect(rack, chosen - 1);
}

// Shared by all strips, so the sender tells which effect is meant. The menu's place is the sum of
// the window's position, the strip's origin and the click within the strip.
void CMultiEffectPanel::effectMouseDown(CControl* sender, int x, int y, int buttons) {
    if (!(buttons & 2)) return;
    CEffectPanel* panel = static_cast<CEffectPanel*>(sender);
    CDsp* effect = panel->effect;
    const CPoint origin = controlOrigin(panel);
    const CPoint p = getPosition(false);
    const int chosen = popupChoice(this, p.x + origin.x + x, p.y + origin.y + y,
                                   {{"Move up", effectMoveUp}, {CStr(), 0}, {"Delete", effectDelete}});
    if (chosen == effectMoveUp) moveEffectUp(rack, effect);
    if (chosen == effectDelete) deleteEffect(rack, effect);
}

void CMultiEffectPanel::programMenu(CControl*) { runProgramCommand(programMenuChoice(this, programChooser)); }

void CMultiEffectPanel::runProgramCommand(int command) {
    switch (command) {
    case programMenuAdd: addFxProgram(rack); break;
    case programMenuDelete: deleteFxProgram(rack); break;
    case programMenuOpen: openPreset(); break;
    case programMenuSave: savePresetAs(); break;
    case programMenuRename: renameProgram(); break;
    default: break;
    }
}

void CMultiEffectPanel::openPreset() {
    const CStr path = choosePresetFile(this, rack->project, false, ".qve", CStr());
    // An empty path means that no file was chosen, and the rack stays as it is.
    if (!path.isEmpty()) openFxPreset(rack, path);
}

void CMultiEffectPanel::savePresetAs() {
    CFxProgram* p = rack->currentFxProgram();
    if (!p) return;
    CStr name = p->getName();
    // The name without the text from its last dot.
    for (int i = name.length() - 1; i >= 0; --i)
        if (name.text()[i] == '.') {
            // Only the last dot counts: "Big.Hall.old" becomes "Big.Hall", and a name without a
            // dot stays whole.
            name = name.mid(0, i);
            break;
        }
    // The name alone: the window adds ".qve" to a name without extension.
    const CStr path = choosePresetFile(this, rack->project, true, ".qve", name, CStr(), true);
    if (path.isEmpty()) return;
    reportPresetSave(this, saveFxPreset(rack, path), path);
}

void CMultiEffectPanel::renameProgram() {
    CFxProgram* p = rack->currentFxProgram();
    CStr name;
    // The prompt's loop runs the idles: the program may have gone meanwhile.
    if (!p || !askProgramName(this, p->getName(), &name) || rack->currentFxProgram() != p) return;
    p->setName(name);
    // The bit makes the next idle call followProgram and rebuild the strips.
    rack->raiseChange(changeProgram);
}

// The old strips go first, so none of them outlives a change of program. Without a program the
// list stays empty and the window keeps its height.
void CMultiEffectPanel::buildEffectList() {
    effectList->deleteChildren();
    // The chain as steps leave it between blocks, copied under the model
    // lock; the strips are built from the copy.
    std::vector<CDsp*> chain;
    bool hasProgram;
    {
        CProjectReadLock lock(rack->project);
        CFxProgram* program = rack->currentFxProgram();
        // Kept apart from the chain, which is empty both without a program and for a program
        // without effects; only the latter gets the "Empty" label.
        hasProgram = program != nullptr;
        for (int i = 0; program && i < program->effectCount(); ++i) chain.push_back(program->effectAt(i));
    }
    if (!hasProgram) return;
    int y = 0;
    if (!chain.empty()) {
        for (CDsp* effect : chain) {
            // The strip gets the address of the rack's change bits, the same word that idle reads.
            CEffectPanel* panel = new CEffectPanel(this, effect, &rack->changeFlags);
            panel->setExpanded(true);
            panel->build();
            panel->setBounds(0, y, effectList->width, panel->height > 0 ? panel->height : kPanelHeight);
            panel->setAnchors(anchorStretchX, 0, 0);
            panel->onMouseDown = new CMouseDelegate(this, &CMultiEffectPanel::effectMouseDown);
            effectList->addChild(panel);
            // Strips of height 64 and 90 start at 0 and 68 and end with y = 162, so the content
            // height includes a gap after the last one.
            y += panel->height + kPanelGap;
        }
    } else {
        CLabel* empty = new CLabel(this);
        empty->caption = "Empty";
        empty->name = "Empty";
        empty->setBounds(8, 8, 128, 18);
        effectList->addChild(empty);
        y = kEmptyHeight;
    }
    contentHeight = y;
    const int h = rackWindowHeight(this, contentHeight);
    setSize(getSize().x, h);
    // Keeps the rack's stored rectangle in step with the fitted height.
    rack->editorRect.height = h;
    layout();
    repaint();
}

// Works from one snapshot of the bits and clears just those it handles, atomically, so other bits
// survive. Clearing comes before the rebuild: a change raised while the strips are being built
// sets its bit again and is served by the next idle. Several bits together cost a single rebuild.
void CMultiEffectPanel::idle() {
    const int32_t flags = rack->changeFlags.load();
    bool rebuild = false;
    if (flags & changeRepaint) {
        rack->changeFlags.fetch_and(~changeRepaint);
        rebuild = true;
    }
    if (flags & changeEditorPage) {
        rack->changeFlags.fetch_and(~changeEditorPage);
        rebuild = true;
    }
    if (flags & changeProgram) {
        rack->changeFlags.fetch_and(~changeProgram);
        // Runs before buildEffectList, which the same pass calls once all bits are looked at.
        followProgram();
        rebuild = true;
    }
    if (rebuild) buildEffectList();
    drawMeterNow();
}
