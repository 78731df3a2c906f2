/*
 * Shows one drum track's kit as a toolbar over a channel strip panel and keeps both in step with
 * the track. A view button changes the strip's settings and raises a change bit on the track; the
 * panel itself is remade later, by the first idle that finds no control of the window held. That
 * idle also compares the layer and pads on show with the track's current ones, so a kit exchanged
 * elsewhere is noticed without the bit. The key handler and the kit menu ask the track for its kit
 * at the moment of use, since the layer kept here can lag behind until that idle.
 */
#include "mixer/win/track_window.h"

#include "editing/win/canvas_painters.h"
#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/toolbar.h"
#include "framework/gui/window.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"
#include "mixer/kit_file.h"
#include "mixer/pad_edits.h"
#include "mixer/win/channel_strip_panel.h"
#include "processors/win/processor_menus.h"
#include "processors/win/processor_panel.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The bit of the track's changeFlags that asks for a new panel; idle clears this one and leaves
// the others as they were.
constexpr int32_t kKitRebuild = 0x40000;
// Pixels the window grows or shrinks by when the side strip is switched on or off.
constexpr int kSideStep = 86;
// viewPads and viewWave are values for strip->view. viewMix is never stored there by this window:
// its button toggles the side strip beside whichever view is current.
enum { viewPads = 0, viewMix = 1, viewWave = 2 };
enum { kitOpen = 1, kitSave, kitRename };

// Made at its first rectangle; its showing moves it to the track's own.
CCompPanel* makeTrackWindow(CComp* comp, CApp* app, CWindow* parent) {
    return new CTrackWindow(static_cast<CTrack*>(comp), app, parent, 0x200164, comp->getName(), 200, 200, 244, 384);
}

// The maker is handed over as a function, so a window is constructed only when
// toggleComponentWindow calls for one.
void openTrackWindow(CTrack* track, int how) { toggleComponentWindow(track, how, makeTrackWindow); }

}  // namespace

void registerTrackWindow() { CTrack::editorOpener = &openTrackWindow; }

// A null track is tolerated here: the layer, the sequencer and the sample pool are then passed on
// as null. The strip is created after the toolbar is set because it takes its size from the client
// area.
CTrackWindow::CTrackWindow(CTrack* track, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y,
                           int width, int height)
    : CCompPanel(track, app, parent, flags, title, x, y, width, height), track(track),
      layer(track ? track->drumKitLayer() : nullptr) {
    CToolbar* bar = new CToolbar(this);
    bar->setBounds(0, 0, width, toolbarHeight);
    meter = new CControl(this);
    meter->name = "track meter";
    meter->setBounds(2, 2, 13, 18);
    meter->onPaint = new CPaintDelegate(this, &CTrackWindow::paintMeter);
    bar->addChild(meter);
    kitSelector = new CComboBox(this);
    kitSelector->name = "kit";
    kitSelector->mode = comboSpin;
    kitSelector->element = &lookToolBarControls;
    kitSelector->setBounds(meter->x + meter->width + 6, 2, 160, 18);
    kitSelector->onCount = new CDelegate(this, &CTrackWindow::kitCount);
    // The selector stores no texts; it asks kitText for the one at an index, and kitCount gives
    // the number of entries.
    kitSelector->onItemText = new CItemTextDelegate(this, &CTrackWindow::kitText);
    kitSelector->onMenuButton = new CDelegate(this, &CTrackWindow::showKitMenu);
    bar->addChild(kitSelector);
    CPanel* group = new CPanel(this);
    group->name = "views";
    group->setBounds(kitSelector->x + kitSelector->width + 8, 2, 58, 18);
    group->onPaint = new CPaintDelegate(this, &CTrackWindow::paintViewGroup);
    bar->addChild(group);
    const char* captions[3] = {"mix", "pads", "wave"};
    // The buttons stand in another order than the view numbers, so each carries its view in data,
    // and the handlers read that instead of a position in viewButtons.
    const int values[3] = {viewMix, viewPads, viewWave};
    for (int i = 0; i < 3; ++i) {
        CButton* b = new CButton(this);
        b->name = captions[i];
        b->hint = captions[i];
        b->data = values[i];
        b->setBounds(2 + 20 * i, 0, 18, 18);
        b->onPaint = new CPaintDelegate(this, &CTrackWindow::paintViewButton);
        b->onChange = new CDelegate(this, &CTrackWindow::onViewButton);
        group->addChild(b);
        viewButtons[i] = b;
    }
    setToolbar(bar);
    meterBitmaps.create(13, 18, 32);
    strip = new CChannelStripPanel(this, track ? track->sequencer : nullptr, track,
                                   track && track->sequencer ? &track->sequencer->samplePool : nullptr);
    strip->setBounds(0, 2, client->width, client->height - 2);
    strip->setAnchors(anchorStretch, 0, 0);
    client->addChild(strip);
    strip->rebuild(layer);
    // Called directly once, so that the selector has its count and selection before anything is
    // opened.
    kitCount(kitSelector);
    onKeyDown = new CKeyDelegate(this, &CTrackWindow::onKey);
}

// The layer is read again before the strip is rebuilt. Without that, the comparison in idle would
// stay unequal and every idle would rebuild the panel.
void CTrackWindow::rebuildPanel() {
    layer = track ? track->drumKitLayer() : nullptr;
    strip->rebuild(layer);
}

// The order matters: a press on a control that may be gone is dropped first, then a due rebuild
// runs, and only then are the changed parts repainted, so that the repaint meets the new controls.
void CTrackWindow::idle() {
    if (!track) return;
    // A press on a control whose pad or insert may be freed ends here (its
    // release reaches nothing), and the panel is built again at once.
    if (!strip->built.current() && pressed && !controlUsable(pressed)) pressed = nullptr;
    // A rebuild deletes the controls: while one is held the request, the
    // bit with it, waits for the first idle after the release.
    if (!pressed || pressed == this) {
        // Clears the bit and fetches the old flags in one atomic step, so a request raised just
        // after it survives for the next idle. Flags of 0x40001 become 0x1, and asked is true.
        const bool asked = (track->changeFlags.fetch_and(~kKitRebuild) & kKitRebuild) != 0;
        // The kept layer is only compared as a pointer here, never followed, because its kit may
        // already have been replaced.
        if (asked || layer != track->drumKitLayer() || !strip->matchesKit()) rebuildPanel();
    }
    strip->repaintChanged();
    if (hwnd && visible && app) app->paintControlNow(this, meter);
}

// False is returned just for keys that belong to no pad. A pad key counts as handled even when
// nothing sounds: with 8 sounds in the kit, index 9 plays nothing and still returns true.
bool CTrackWindow::onKey(CControl*, int* key, int) {
    const int i = padIndexOfKey(*key);
    if (i < 0) return false;
    // The track's kit as it is now: the panel's may wait for a rebuild.
    CSynthLayer* kit = track ? track->drumKitLayer() : nullptr;
    if (kit && i < kit->sounds.count) playDrumPad(track, kit->soundAt(i));
    return true;
}

void CTrackWindow::onViewButton(CControl* sender) {
    const int v = sender->data;
    if (v == viewMix) {
        const CPoint size = getSize();
        strip->showSideStrip = strip->showSideStrip ? 0 : 1;
        // The flag has been flipped already, so its new value picks the sign: switching on adds 86
        // pixels, switching off takes them away, and the height stays.
        setSize(size.x + (strip->showSideStrip ? kSideStep : -kSideStep), size.y);
    } else {
        strip->view = v;
    }
    // The rebuild is requested through the track instead of being done here, so it goes through
    // idle's check for held controls.
    track->raiseChange(kKitRebuild);
    repaint();
}

// The mix button never takes the pushed colour, as it is a toggle and not a view; its state shows
// in the glyph, whose left column is filled while the side strip is on and framed while it is off.
void CTrackWindow::paintViewButton(CControl* sender, CCanvas* canvas, CRect r) {
    const int v = sender->data;
    const bool current = v != viewMix && v == strip->view;
    const Color c = current ? lookToolBarControlsPushed.symbolColor : lookToolBarControls.symbolColor;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    if (v == viewPads) {
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i selects the column and bit 1 the row: i = 2 gives the lower left square,
            // at cx - 5 and cy + 1.
            const int x = cx - 5 + (i & 1) * 6, y = cy - 5 + (i >> 1) * 6;
            canvas->frameRect(c, makeRect(x, y, x + 4, y + 4));
        }
    } else if (v == viewMix) {
        const CRect box = makeRect(cx - 5, cy - 5, cx + 5, cy + 5);
        canvas->frameRect(c, box);
        const CRect column = makeRect(box.left, box.top, box.left + 4, box.bottom);
        if (strip->showSideStrip)
            canvas->fillRect(c, column);
        else
            canvas->frameRect(c, column);
    } else {
        // The arrow glyph in its 16-pixel cell, centred in the button.
        drawArrowGlyph(canvas, c, cx - 8, cy - 8);
    }
}

void CTrackWindow::paintViewGroup(CControl*, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookToolBarControls, 0);
}

void CTrackWindow::paintMeter(CControl*, CCanvas* canvas, CRect r) {
    CChannel* c = track ? track->firstOutputChannel() : nullptr;
    // Without an output channel there are no levels to read, and nothing is drawn.
    if (!c) return;
    meterBitmaps.paint(canvas, r.left, r.top, r.right, r.bottom, c->peakL, c->peakR, c->holdL, c->holdR);
}

void CTrackWindow::kitCount(CControl*) {
    const int n = track ? track->programCount() : 0;
    // A track with no program still gets one entry, for which kitName(0) supplies the track's
    // name.
    kitSelector->virtualCount = n > 0 ? n : 1;
    kitSelector->selected = 0;
}

void CTrackWindow::kitText(CControl*, CStr* text, int index) {
    if (!track) return;
    *text = kitName(index);
}

// Needs a track; kitText checks for one before it calls. An index outside the programs, or a null
// program, falls back to the track's name.
CStr CTrackWindow::kitName(int index) {
    // The kit is the track's program; without one, the track's name.
    CBase* kit = index >= 0 && index < track->programCount() ? track->programAt(index) : nullptr;
    return kit ? kit->getName() : track->getName();
}

void CTrackWindow::showKitMenu(CControl* sender) {
    if (!app) return;
    CMenu* menu = new CMenu(app, this);
    // Nothing here keeps the menu's pointer after this method, so the menu has to delete itself
    // when it closes.
    menu->deleteOnClose = true;
    auto add = [&](const char* text, int tag) {
        CMenuItem* m = menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CTrackWindow::onKitMenu));
        m->tag = tag;
    };
    add("Open...", kitOpen);
    add("Save as...", kitSave);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Rename...", kitRename);
    // The selector's origin in the window, the window's own position and the selector's height
    // together put the menu directly below the selector.
    const CPoint at = controlOrigin(kitSelector);
    const CPoint origin = getPosition(false);
    menu->move(origin.x + at.x, origin.y + at.y + kitSelector->height);
    menu->showPopup();
}

void CTrackWindow::onKitMenu(CControl* item) {
    if (!item || !track) return;
    CSequencer* seq = track->sequencer;
    CProject* project = seq ? seq->project : nullptr;
    switch (item->tag) {
    case kitOpen: {
        // The name field shows the kinds it opens.
        const CStr kinds(".qvs|.qvd|.rex|.rx2");
        const CStr path = choosePresetFile(this, project, false, kinds.text(), kinds);
        // An empty path means no file was chosen, and the kit stays as it is.
        if (!path.isEmpty() && seq) openDrumPadFile(seq, track, path);
        break;
    }
    case kitSave: {
        CSynthProgram* kit = track->drumKitProgram();
        const CStr path = choosePresetFile(this, project, true, ".qvs", kit ? kit->getName() : CStr());
        if (path.isEmpty()) break;
        const CSaveResult r = saveDrumKit(path, track);
        // Turns the save result into the reporter's code: saveDone is 0, saveNotOverwritten is 2
        // and every other result is 1.
        reportPresetSave(this, r == saveDone ? 0 : (r == saveNotOverwritten ? 2 : 1), path);
        break;
    }
    case kitRename:
        renameKit();
        break;
    }
}

// Renames program 0, the kit the selector shows. A track without a program shows its own name
// there, and that name is not changed from here.
void CTrackWindow::renameKit() {
    if (!track || track->programCount() < 1) return;
    CBase* kit = track->programAt(0);
    if (!kit) return;
    CInputDialog dialog(this, CStr("Rename"), kit->getName());
    // The dialog's loop runs the idles: another kit may have come meanwhile.
    if (!dialog.runModal() || track->programCount() < 1 || track->programAt(0) != kit) return;
    kit->setName(dialog.getText());
    repaint();
}
