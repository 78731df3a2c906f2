// The device links of the track headers and the drum rows' buttons: a left
// click opens the linked component's window (a drum track's drum sampler),
// a right click a menu of the device; a drum row's pad name opens the drum
// sampler at that pad and its arrow expands the row.
#include "arrangement/glyph_faces.h"
#include "sequencer/model/track_targets.h"
#include "arrangement/win/song_view.h"
#include "editing/lane_captions.h"
#include "engine/comp_panel.h"
#include "engine/connect_menu.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

enum { deviceEdit = 1, deviceRename, deviceDelete };

bool inside(const CControl* c, int x, int y) { return x >= 0 && y >= 0 && x < c->width && y < c->height; }

// A component of the project's graph (a device a menu was opened for).
bool projectHolds(CProject* root, CComp* comp) {
    return root && comp && (root->children.indexOf(comp) >= 0 || root->buses.indexOf(comp) >= 0);
}

}  // namespace

void CSongView::onDeviceLabel(CControl* c, int x, int y, int flags) {
    CDeviceLabel* label = static_cast<CDeviceLabel*>(c);
    if (!inside(label, x, y)) return;
    CTrack* track = label->track;
    // The link is as old as the last rebuild: a step since may have taken
    // the track or its cable.
    if (sequencer->tracks.indexOf(track) < 0) return;
    if (label->target && !trackStillPlays(sequencer, track, label->target)) return;
    CComp* comp = label->target ? label->target : track;
    if (flags & kMouseLeft) {
        comp->openEditor(1);
        return;
    }
    if (!(flags & kMouseRight) || track->trackType == kTrackDrum) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    auto add = [&](const char* text, int32_t tag) {
        menu->addItem(menuItemNormal, CStr(text), new CDelegate(this, &CSongView::onDeviceMenu))->tag = tag;
    };
    if (comp->hasEditor) add("Edit", deviceEdit);
    add("Rename...", deviceRename);
    menu->addItem(menuItemSeparator, CStr(), nullptr);
    add("Delete", deviceDelete);
    deviceMenuComp = comp;
    const CPoint p = cursorPosition();
    menu->move(p.x, p.y);
    menu->showPopup();
}

void CSongView::onDeviceMenu(CControl* item) {
    CProject* root = sequencer->project;
    CComp* comp = deviceMenuComp;
    deviceMenuComp = nullptr;
    // A step applied while the menu ran may have taken the device.
    if (!item || !projectHolds(root, comp)) return;
    CConnectItem entry;
    entry.target = comp;
    switch (item->tag) {
    case deviceEdit: root->openEditors(&entry); break;
    case deviceRename:
        root->renameComp(&entry);
        sequencer->raiseChange(changeSeqRedraw);  // the link shows the new name
        break;
    case deviceDelete: root->deleteComps(&entry); break;
    default: break;
    }
}

void CSongView::openDrumSampler(CTrack* track, CSound* pad) {
    if (sequencer->tracks.indexOf(track) < 0 || track->trackType != kTrackDrum) return;
    CSynthLayer* kit = track->drumKitLayer();
    if (kit && pad && drumPadIndex(track, pad) >= 0 && kit->currentSound != pad) {
        kit->currentSound = pad;
        track->raiseChange(0x40000);  // the window shows the pad
    }
    if (!track->editor || !panelLink(track->editor)->isShown()) track->openEditor(1);
}

void CSongView::onPadGlyph(CGlyphButton* b) {
    CTrack* track = b->track;
    CSound* pad = static_cast<CSound*>(b->user2);
    // Rows are as old as the last rebuild: the pad must still be the track's.
    if (sequencer->tracks.indexOf(track) < 0 || drumPadIndex(track, pad) < 0) return;
    if (b->glyph == kGlyphPadName) openDrumSampler(track, pad);
    else toggleDrumRowExpanded(pad, track, sequencer);
}
