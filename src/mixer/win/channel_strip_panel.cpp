/*
 * Builds and keeps up the panel for a drum kit: an optional side strip for the current pad, a pad
 * grid or sample view, and the sound panel at the bottom. rebuild copies the kit's pad list under
 * the model lock and creates the controls from that copy. matchesKit later compares the copy with
 * the live kit to tell whether the controls still fit, and repaintChanged polls the controls on
 * the refresh lists. Drops and the add-effect menu of the slot lists are handled here too.
 */
#include "mixer/win/channel_strip_panel.h"

#include <vector>

#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "instruments/win/synth_panel.h"
#include "mixer/effect_insert.h"
#include "mixer/pad_edits.h"
#include "mixer/win/effect_adder.h"
#include "mixer/win/eq_panel.h"
#include "mixer/win/pad_grid.h"
#include "mixer/win/slot_list.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kSideWidth = 82;
constexpr int kSoundPanelHeight = 48;

// Null for a null sound and for one that is not a drum pad, as dynamic_cast gives null in both
// cases.
CChannel* padChannel(CSound* s) {
    CDrumPad* pad = dynamic_cast<CDrumPad*>(s);
    return pad ? pad->channel : nullptr;
}

}  // namespace

// The refresh list belongs to this strip and is separate from the panel's, so the strip can empty
// and refill it without touching the pad lamps.
CStripSidePanel::CStripSidePanel(CWindow* window, CTrack* owner, CSound* sound, CChannelStripPanel* panel)
    : CPanel(window), owner(owner), sound(sound), panel(panel), refreshList(new CList) {
    name = "side strip";
}

CStripSidePanel::~CStripSidePanel() {
    refreshList->clear();
    delete refreshList;
}

// The refresh list points at the children, so it is emptied first; otherwise repaintChanged could
// poll a deleted control.
void CStripSidePanel::deleteChildren() {
    refreshList->clear();
    CPanel::deleteChildren();
}

// Can be called again, since it starts by removing the old children. Without a pad channel or a
// project the strip stays empty.
void CStripSidePanel::build() {
    deleteChildren();
    CChannel* c = padChannel(sound);
    CProject* project = owner ? owner->project : nullptr;
    if (!c || !project) return;
    const int w = kSideWidth;
    CEqPanel* eq = new CEqPanel(window, c, owner, &panel->sectionBits, refreshList);
    eq->name = "EQ section";
    eq->setBounds(1, 1, w - 2, 20);
    addChild(eq);
    eq->rebuild();
    // The height is read after the EQ's rebuild because the 20 set above is only a starting value,
    // and the lists below are placed from it.
    const int e = eq->height;
    // Makes one slot list and returns its height after rebuild, which the next list's position
    // needs. Comparing items with the project's buses tells sends from inserts.
    auto slotList = [&](CList* items, int y) {
        CSlotListPanel* list = new CSlotListPanel(window, project, c, items, &panel->sectionBits, refreshList);
        list->name = items == &project->buses ? "Sends" : "Inserts";
        list->setBounds(1, y, w - 2, 21);
        // At least two rows, so that short or empty lists keep the same size.
        list->setRows(items->count > 2 ? items->count : 2);
        // The list tracks the hovering itself, but the drop goes to the panel, which knows the
        // project through its track.
        list->onDragOver = new CMouseDelegate(list, &CSlotListPanel::dragOver);
        list->onDrop = new CMouseDelegate(panel, &CChannelStripPanel::dropOnSlotList);
        list->addHandler = new CDelegate(panel, &CChannelStripPanel::showAddEffectMenu);
        addChild(list);
        list->rebuild();
        return list->height;
    };
    // Leaves 4 pixels between sections: the EQ runs from 1 to e + 1 and the inserts start at e +
    // 5; they end at e + i + 5 and the sends start at e + i + 9.
    const int i = slotList(&c->inserts, e + 5);
    slotList(&project->buses, e + i + 9);
    layout();
}

CChannelStripPanel::CChannelStripPanel(CWindow* window, CSequencer* sequencer, CTrack* track, CList* samplePool)
    : CPanel(window), owner(track), sequencer(sequencer), samplePool(samplePool) {
    name = "channel strip panel";
    adder = new CEffectAdder(track ? track->project : nullptr, window);
}

CChannelStripPanel::~CChannelStripPanel() {
    refreshList.clear();
    shownPads.clear();
    delete adder;
}

void CChannelStripPanel::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(lookWinBkgnd.fillColor, r);
    CPanel::paint(canvas, r);
}

// False means that rebuild has to run before the controls are used again. Pads are compared by
// pointer and position, so a reordered kit fails as well as one with a pad added or removed.
bool CChannelStripPanel::matchesKit() const {
    if (!built.current()) return false;
    // A panel built without a kit has nothing that could differ.
    if (!object) return true;
    // The kit's list changes between blocks: read under the model lock.
    CProjectReadLock lock(owner ? owner->project : nullptr);
    if (object->sounds.count != shownPads.count) return false;
    for (int i = 0; i < shownPads.count; ++i)
        if (object->sounds.getAt(i) != shownPads.getAt(i)) return false;
    // The side strip's sound must still be a pad of the kit, and its lists
    // (the pad channel's inserts, the buses) what their rows show.
    if (!sideStrip || !sideStrip->sound) return true;
    // A pad removed from the kit takes its channel with it as far as the strip is concerned, so
    // this is checked before the slot lists are asked about their rows.
    if (object->sounds.indexOf(sideStrip->sound) < 0) return false;
    for (CControl* c : listItems<CControl>(*sideStrip->children))
        if (CSlotListPanel* list = dynamic_cast<CSlotListPanel*>(c))
            if (!list->showsItems()) return false;
    return true;
}

// Replaces all child controls for the given kit; null leaves the panel empty. Besides building, it
// may change the kit's currentSound.
void CChannelStripPanel::rebuild(CSynthLayer* layer) {
    // The pointers and the refresh list are cleared before the children are deleted, so nothing
    // here refers to a control that is gone.
    sideStrip = nullptr;
    grid = nullptr;
    refreshList.clear();
    deleteChildren();
    shownPads.clear();
    object = layer;
    if (!layer) {
        // Taken without a kit too; matchesKit tests it first and would otherwise never accept the
        // empty panel.
        built.take(owner ? owner->project : nullptr);
        return;
    }
    {
        // A copy of the kit, taken while steps cannot change it (blocks go
        // on); the tiles are built from the copy.
        CProjectReadLock lock(owner ? owner->project : nullptr);
        built.take(owner ? owner->project : nullptr);
        for (CBase* s : listItems<CBase>(layer->sounds)) shownPads.add(s);
        // A current sound that has left the kit is dropped, and the first pad takes over if there
        // is one. This happens under the same lock as the copy, so the choice is one of the pads
        // just copied.
        if (layer->currentSound && layer->sounds.indexOf(layer->currentSound) < 0) layer->currentSound = nullptr;
        if (!layer->currentSound && layer->sounds.count > 0) layer->currentSound = layer->soundAt(0);
    }
    int x0 = 0;
    if (showSideStrip) {
        sideStrip = new CStripSidePanel(window, owner, layer->currentSound, this);
        sideStrip->setBounds(0, 0, kSideWidth, height);
        sideStrip->setAnchors(anchorStretchY, 0, 0);
        addChild(sideStrip);
        sideStrip->build();
        // The side strip's 82 pixels and a gap of 4 move everything else to x 86.
        x0 = kSideWidth + 4;
    }
    // The sound panel keeps the bottom 48 pixels: a height of 300 leaves 252 for the grid or wave.
    const int areaHeight = height - kSoundPanelHeight;
    // View 0 shows the grid and view 2 the sample view, the latter only with a current sound. In
    // other cases the area above the sound panel stays empty.
    if (view == 0) {
        grid = new CPadGridPanel(window, owner, layer);
        grid->setBounds(x0, 0, width - x0, areaHeight);
        grid->setAnchors(anchorStretch, 0, kSoundPanelHeight);
        addChild(grid);
        // Runs over shownPads, not the kit's own list, because the lock is already released.
        for (CSound* pad : listItems<CSound>(shownPads)) {
            CPadTile* tile = new CPadTile(window, owner, pad);
            // Every tile gets the same starting position; the loop does not work out a place in
            // the grid.
            tile->setBounds(8, 8, kPadTileWidth, kPadTileHeight);
            CPadLed* led = new CPadLed(window, pad);
            led->name = "lamp";
            led->setBounds(kPadTileWidth - 10, 2, 8, 8);
            tile->addChild(led);
            // Of the tile's controls only the lamp is entered here, so repaintChanged does not
            // poll the label, buttons and boxes through this list.
            refreshList.add(led);
            CPadLabel* label = new CPadLabel(window, tile);
            label->setBounds(0, 0, kPadTileWidth, kPadTileHeight);
            label->setAnchors(anchorStretch, 0, 0);
            tile->addChild(label);
            CPadMuteSoloButton* mute = new CPadMuteSoloButton(window, pad, true);
            mute->setBounds(2, 2, 16, 16);
            tile->addChild(mute);
            CPadMuteSoloButton* solo = new CPadMuteSoloButton(window, pad, false);
            solo->setBounds(20, 2, 16, 16);
            tile->addChild(solo);
            CPadVolumeBox* volume = new CPadVolumeBox(window, pad, false);
            volume->setBounds(2, 44, 38, 16);
            tile->addChild(volume);
            CPadVolumeBox* pan = new CPadVolumeBox(window, pad, true);
            pan->setBounds(40, 44, 40, 16);
            tile->addChild(pan);
            grid->grid->addChild(tile);
        }
    } else if (view == 2 && layer->currentSound) {
        CSampleView* wave = new CSampleView(window);
        wave->name = "wave";
        wave->owner = owner;
        wave->source = layer;
        wave->setBounds(x0, 0, width - x0, areaHeight);
        wave->setAnchors(anchorStretch, 0, kSoundPanelHeight);
        addChild(wave);
    }
    // Built in every view; the pad passed may be null when the kit is empty.
    CPadSoundPanel* sound = new CPadSoundPanel(window, layer->currentSound);
    sound->setBounds(x0, areaHeight, width - x0, kSoundPanelHeight);
    sound->setAnchors(anchorStretchX | anchorBottom, 0, 0);
    addChild(sound);
    sound->build();
    layout();
    repaint();
}

// Polls the panel's list and then the side strip's, and returns how many controls changed. It does
// nothing while the panel is hidden, has no window handle, or was built for a state that is no
// longer current.
int CChannelStripPanel::repaintChanged() {
    if (!visible || !window || !window->app || !window->hwnd || !built.current()) return 0;
    int painted = 0;
    auto pass = [&](CList* list) {
        for (CControl* c : listItems<CControl>(*list)) {
            // The control being pressed is skipped before pollChanged is called, so a refresh does
            // not interfere with a drag in progress.
            if (c == window->pressed || !c->pollChanged()) continue;
            // A change in a hidden window is counted but not painted.
            if (window->visible) window->app->paintControlNow(window, c);
            ++painted;
        }
    };
    pass(&refreshList);
    if (sideStrip) pass(sideStrip->refreshList);
    return painted;
}

// Runs as the slot list's drop handler, so sender is one of the lists made in
// CStripSidePanel::build.
void CChannelStripPanel::dropOnSlotList(CControl* sender, int x, int y, int buttons) {
    CSlotListPanel* list = static_cast<CSlotListPanel*>(sender);
    CProject* project = owner ? owner->project : nullptr;
    // Hovering is evaluated once more at the drop point, so the offer and the index belong to this
    // position and not to an earlier mouse move.
    list->dragOver(list, x, y, buttons);
    if (!list->dropOffered || !project || !window) {
        list->clearDrop();
        return;
    }
    // Index, items and target are read before clearDrop resets the list's drop state. The leading
    // :: on the call below picks the free function; without it the name would mean this method.
    const int index = list->dropIndex();
    const std::vector<CSlotDropItem> items = slotDropItems(window->app);
    CList* target = list->items;
    list->clearDrop();
    ::dropOnSlotList(project, target, index, items, (buttons & 0x20) != 0, CSlotDropKind::trackWindow);
}

// The sender's items decide where the effect goes: the pad channel's inserts or the project's
// buses.
void CChannelStripPanel::showAddEffectMenu(CControl* sender) {
    if (adder) adder->showMenu(static_cast<CSlotListPanel*>(sender)->items, false);
}
