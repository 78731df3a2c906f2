/*
 * Turns the entries built by buildLaneAddMenu into menu items and applies the one the user picks.
 * addEntries stores a copy of each selectable entry in popupItems and its position in the item's
 * data; onEntry and paintChoice find the entry again through entryOf. The list and popupTrack are
 * shared by the whole popup, submenus included, so a new fill replaces what an earlier menu refers
 * to.
 */
#include "arrangement/win/lane_add_popup.h"

#include <vector>

#include "arrangement/lane_add_menu.h"
#include "framework/gui/menu.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The popup open now (one at a time): its entries by item data, and its track.
std::vector<CLaneAddItem> popupItems;
CTrack* popupTrack = nullptr;

const CLaneAddItem* entryOf(CControl* c) {
    CMenuItem* item = dynamic_cast<CMenuItem*>(c);
    if (!item || item->data < 0 || item->data >= static_cast<int32_t>(popupItems.size())) return nullptr;
    return &popupItems[static_cast<size_t>(item->data)];
}

void onEntry(CSequencer* seq, CControl* c) {
    const CLaneAddItem* e = entryOf(c);
    // The track may have left the song while the menu was open.
    if (!e || !seq || !popupTrack || seq->tracks.indexOf(popupTrack) < 0) return;
    // Copied out of popupItems, so the entry stays valid even if the list is refilled while it is
    // being applied.
    const CLaneAddItem entry = *e;
    const int32_t choice = entry.kind == CLaneAddItem::choices ? c->tag : 0;
    if (applyLaneAddItem(seq, popupTrack, entry, choice)) seq->raiseChange(changeSeqRedraw);
}

void paintChoice(CSequencer*, CMenuItemPaint* p) {
    const CLaneAddItem* e = p ? entryOf(p->item) : nullptr;
    if (!e || p->choice < 0) return;
    p->text = laneChoiceText(*e, p->choice);
    p->checkMark = laneChoiceChecked(popupTrack, *e, p->choice);
}

void addEntries(CMenu* menu, CSequencer* seq, const std::vector<CLaneAddItem>& items) {
    for (const CLaneAddItem& e : items) {
        switch (e.kind) {
        case CLaneAddItem::separator: menu->addItem(menuItemSeparator, CStr(), nullptr); break;
        case CLaneAddItem::subMenu: addEntries(menu->addSubMenu(e.text), seq, e.items); break;
        default: {
            const bool row = e.kind == CLaneAddItem::choices;
            CMenuItem* item = menu->addItem(row ? menuItemChoices : menuItemNormal, e.text, new CDelegate(seq, &onEntry));
            // The position the entry gets in the push_back below, so the two must stay paired.
            // Numbering runs on through submenus: an entry, a submenu of two and a last entry get
            // 0, then 1 and 2, then 3.
            item->data = static_cast<int32_t>(popupItems.size());
            item->checkMark = e.checked;
            item->newColumn = e.newColumn;
            if (row) {
                item->choiceCount = e.choiceCount;
                item->onItemPaint = new CMenuItemPaintDelegate(seq, &paintChoice);
            }
            popupItems.push_back(e);
            break;
        }
        }
    }
}

}  // namespace

void fillLaneAddPopup(CMenu* menu, CSequencer* seq, CTrack* track) {
    // Cleared before the null check, so a call without a track also drops the entries of the
    // previous popup.
    popupItems.clear();
    popupTrack = track;
    if (!menu || !seq || !track) return;
    addEntries(menu, seq, buildLaneAddMenu(seq, track));
}
