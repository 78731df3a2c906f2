// The track menu: what a right click on the track list opens and the menu
// bar's "Track" shows. It offers only what fits the selected rows: the
// connections of the selected tracks, the kind a controller lane shows, and
// the track commands, with folders. Connecting, renaming, deleting and the
// rest run through the song window's hooks; folders are moved here.
#include "arrangement/track_menu_rules.h"
#include "arrangement/win/song_view.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/connect_menu.h"
#include "engine/audio_pin.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/gui/menu.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {


// Components of this type are skipped in both Input menus, the MIDI one and the audio one. The
// Output menus do not test for it.
const int32_t kCompAudioOut = 13;

// Asks the component for its own name by passing the component itself as the pin, then for the
// pin's name. When both agree the name stands once; otherwise "Synth" and "Out 2" give "Synth Out
// 2".
CStr sourceText(CComp* comp, CBase* pin) {
    const CStr own = comp->pinName(comp);
    const CStr pinText = comp->pinName(pin);
    return own == pinText ? own : own + CStr(" ") + pinText;
}

}  // namespace

// Shared handler of the items made by hookItem. A negative tag is a negated hook index, so a tag
// of -5 runs commandHooks[5]; any other tag runs the kMenuConnect hook. A sender that is no menu
// item runs nothing.
void CSongView::onHookItem(CControl* item) {
    CMenuItem* it = dynamic_cast<CMenuItem*>(item);
    const int32_t action = it && it->tag < 0 ? -it->tag : kMenuConnect;
    // Set just for the length of the call, so the hook can read the item's tag and data. It is
    // cleared afterwards because the menu deletes itself on closing and the pointer would dangle.
    activeItem = it;
    if (it && commandHooks[action]) commandHooks[action](this);
    activeItem = nullptr;
}

// The item's data picks the destination: 0 takes the tracks out of their folder, -1 makes a new
// folder, and a positive value is a position in menuTargets counted from 1. The cast to CTrack
// holds because fillTrackMenu gives this handler positions of folder tracks, while other positions
// in the same list hold pins and channels.
void CSongView::onFolderItem(CControl* item) {
    if (!item) return;
    if (item->data == 0) moveSelectedToFolder(sequencer, nullptr, false);
    else if (item->data == -1) moveSelectedToFolder(sequencer, nullptr, true);
    else if (item->data > 0 && item->data <= static_cast<int32_t>(menuTargets.size()))
        moveSelectedToFolder(sequencer, static_cast<CTrack*>(menuTargets[static_cast<size_t>(item->data - 1)]), false);
    sequencer->raiseChange(changeSeqRedraw);
}

void CSongView::openTrackMenu() {
    CMenu* menu = new CMenu(app, this);
    // Nobody keeps the pointer after this function returns; the menu frees itself when it closes.
    menu->deleteOnClose = true;
    fillTrackMenu(menu);
    const CPoint p = cursorPosition();
    menu->move(p.x, p.y);
    menu->showPopup();
}

// The item carries the kind in its tag and the controller number in its data, but the lane goes
// into menuLane, which all these items share. One menu can therefore serve a single lane: a second
// lane would replace the first for the items already added.
CMenuItem* CSongView::addLaneKindItem(CMenu* menu, const CStr& text, CControllerLane* lane, int32_t kind,
                                      int32_t value, bool checked) {
    CMenuItem* item = menu->addItem(menuItemNormal, text, new CDelegate(this, &CSongView::setControllerLaneTarget));
    item->tag = kind;
    item->data = value;
    item->checkBox = true;
    item->checkMark = checked;
    menuLane = lane;
    return item;
}

void CSongView::fillTrackMenu(CMenu* menu) {
    if (!menu) return;
    // Items refer to their targets by position in this list, so emptying it makes the items of an
    // earlier menu meaningless. It has to happen before the first hookItem call.
    menuTargets.clear();
    const CTrackMenuSelection sel = trackMenuSelection(rows);
    const int32_t bits = sel.bits;
    CProject* root = sequencer->project;
    // The target is pushed before the size is read, so positions count from 1: the first item gets
    // data 1, which is menuTargets[0].
    auto hookItem = [&](CMenu* m, const CStr& text, int32_t tag, CBase* target, bool checked) {
        CMenuItem* item = m->addItem(menuItemNormal, text, new CDelegate(this, &CSongView::onHookItem));
        item->tag = tag;
        item->checkBox = true;
        item->checkMark = checked;
        menuTargets.push_back(target);
        item->data = static_cast<int32_t>(menuTargets.size());
        return item;
    };
    auto separator = [](CMenu* m) { m->addItem(menuItemSeparator, CStr(), nullptr); };
    // A track's cables are its own (or the sequencer's).
    auto cabled = [&](CMidiBuffer* from, CMidiBuffer* to) {
        if (sequencer->findMidiCable(from, to)) return true;
        for (CTrack* t : listItems<CTrack>(sequencer->tracks))
            if (t->findMidiCable(from, to)) return true;
        return false;
    };
    // The same search for audio: the sequencer's cables first, then those of every track, so the
    // tick does not depend on which of them holds the cable.
    auto audioCabled = [&](CChannel* from, CAudioInPin* to) {
        if (sequencer->findAudioCable(from, to)) return true;
        for (CTrack* t : listItems<CTrack>(sequencer->tracks))
            if (t->findAudioCable(from, to)) return true;
        return false;
    };
    addCommandItem(menu, "Add...", cmdAddTrack);
    separator(menu);
    // Remembers whether a route or lane submenu was added, so that the separator before "Freeze"
    // does not double the one after "Add...".
    bool subMenus = false;
    // MIDI sources of instrument and drum tracks.
    if ((bits & kSelMidiIn) && !(bits & kSelAudioIn) && root) {
        // This menu and the audio one below exclude each other: a selection that takes both MIDI
        // and audio gets no "Input" at all, as one list could not fit all its tracks.
        CMenu* input = menu->addSubMenu(CStr("Input"));
        subMenus = true;
        for (CComp* c : listItems<CComp>(root->children)) {
            if (c == sequencer || c->type == kCompAudioOut) continue;
            for (CMidiBuffer* pin : listItems<CMidiBuffer>(c->midiOutputs))
                hookItem(input, sourceText(c, pin), kRouteMidiFrom, pin, sel.midiInput && cabled(pin, sel.midiInput));
        }
    }
    // Where an instrument track's MIDI goes.
    if ((bits & kSelMidiOut) && !(bits & kSelAudioOut) && root) {
        CMenu* output = menu->addSubMenu(CStr("Output"));
        subMenus = true;
        fillAddNewMenu(output->addSubMenu(CStr("Add New")));
        separator(output);
        // What the first selected instrument track's MIDI output can feed:
        // the components' MIDI inputs, then the FX buses after a separator
        // (the song's own tracks follow by name below).
        CMidiBuffer* out = sel.firstInstrument ? sel.firstInstrument->firstMidiOutput() : nullptr;
        CList targets;
        // Suppresses a separator before the first entry, which would otherwise follow directly on
        // the one under "Add New".
        bool listed = false;
        if (out && collectConnectItems(out, &targets))
            for (CConnectItem* it : listItems<CConnectItem>(targets)) {
                // "Empty" is left out: the menu holds "Add New".
                if (!it->enabled || !it->targetPin || it->target == sequencer) continue;
                if (it->separatorBefore && listed) separator(output);
                listed = true;
                hookItem(output, it->name, kRouteMidiTo, it->targetPin, it->checked);
            }
        // The menu keeps the target pins and copied values, not the connect items, so these can go
        // now. This also runs when nothing was collected.
        clearConnectItems(&targets);
        // "Add New" is always there, so the tracks are always set apart.
        separator(output);
        // Here the target is the track itself and not its pin, hence a route tag of its own. The
        // tick still compares pins: the first selected instrument's output against this track's
        // first MIDI input.
        for (CTrack* t : listItems<CTrack>(sequencer->tracks))
            if (t->trackType == kTrackAudio || t->trackType == kTrackDrum)
                hookItem(output, t->getName(), kRouteMidiIntoTrack, t,
                         out && t->firstMidiInput() && cabled(out, t->firstMidiInput()));
    }
    // Audio sources of audio tracks.
    if ((bits & kSelAudioIn) && !(bits & kSelMidiIn) && root) {
        CMenu* input = menu->addSubMenu(CStr("Input"));
        subMenus = true;
        for (CComp* c : listItems<CComp>(root->children)) {
            if (c == sequencer || c->type == kCompAudioOut) continue;
            for (CChannel* ch : listItems<CChannel>(c->outputChannels))
                hookItem(input, sourceText(c, ch), kRouteAudioFrom, ch, sel.audioInput && audioCabled(ch, sel.audioInput));
        }
    }
    if ((bits & kSelAudioOut) && !(bits & kSelMidiOut) && root) {
        CMenu* output = menu->addSubMenu(CStr("Output"));
        subMenus = true;
        // Counts the entries so that a menu without any gets an "Empty" item with no handler. That
        // also happens when there is no output channel, since the loop then skips every component.
        int32_t targets = 0;
        for (CComp* c : listItems<CComp>(root->children)) {
            if (c == sequencer || !sel.outputChannel) continue;
            for (CAudioInPin* pin : listItems<CAudioInPin>(c->audioInputs)) {
                hookItem(output, sourceText(c, pin), kRouteAudioTo, pin,
                         c->findAudioCable(sel.outputChannel, pin) != nullptr);
                ++targets;
            }
        }
        if (targets == 0) output->addItem(menuItemNormal, CStr("Empty"), nullptr);
    } else if (bits == kSelMidiLane && sel.firstLane) {
        // The bits are compared for equality, so one selected row of another sort is enough to
        // hide the lane menus. With several lanes selected, the first supplies the ticks and
        // becomes menuLane.
        CControllerLane* l = sel.firstLane;
        CMenu* show = menu->addSubMenu(CStr("Show"));
        subMenus = true;
        auto kindItem = [&](CMenu* m, const CStr& text, int32_t kind, int32_t value, bool checked) {
            return addLaneKindItem(m, text, l, kind, value, checked);
        };
        // Kinds without a controller number pass -1 as their value.
        kindItem(show, CStr("Velocity"), kKindVelocity, -1, l->laneKind == kKindVelocity);
        kindItem(show, CStr("Aftertouch"), kKindAftertouch, -1, l->laneKind == kKindAftertouch);
        kindItem(show, CStr("Channel pressure"), kKindChannelPressure, -1, l->laneKind == kKindChannelPressure);
        CMenu* cc = show->addSubMenu(CStr("Control Change"));
        // Controllers 0 to 127 in four columns of 32: items 32, 64 and 96 each start a new one.
        // The assignment binds last, so newColumn receives the result of the whole comparison.
        for (int32_t n = 0; n < 128; ++n)
            kindItem(cc, intToStr(n), kKindControlChange, n, l->laneKind == kKindControlChange && l->number == n)
                ->newColumn = n == 32 || n == 64 || n == 96;
        kindItem(show, CStr("Pitch Wheel"), kKindPitchBend, -1, l->laneKind == kKindPitchBend);
        kindItem(show, CStr("Program Change"), kKindProgramChange, -1, l->laneKind == kKindProgramChange);
    } else if (bits == kSelParamLane && sel.firstLane) {
        CControllerLane* l = sel.firstLane;
        CMenu* output = menu->addSubMenu(CStr("Output"));
        subMenus = true;
        CMenu* cc = output->addSubMenu(CStr("Control Change"));
        // Every item here has the tag kKindParam; the value alone tells the outputs apart, 0 to
        // 127 for a controller and -1 for the pitch wheel.
        for (int32_t n = 0; n < 128; ++n)
            addLaneKindItem(cc, intToStr(n), l, kKindParam, n, l->outputKind == kLaneOutputController && l->number == n)
                ->newColumn = n == 32 || n == 64 || n == 96;
        addLaneKindItem(output, CStr("Pitch Wheel"), l, kKindParam, -1, l->outputKind == kLaneOutputPitchBend);
    }
    if (subMenus) separator(menu);
    addCommandItem(menu, "Freeze", cmdFreeze);
    separator(menu);
    addCommandItem(menu, "Edit", cmdEditInPlace);
    addCommandItem(menu, "Rename...", kMenuRenameTracks);
    separator(menu);
    addCommandItem(menu, "Delete", kMenuDeleteTracks);
    // Lanes or folders alone do not bring up "Duplicate"; at least one instrument, audio or drum
    // track must be selected.
    if (sel.instruments + sel.audio + sel.drums > 0) {
        separator(menu);
        addCommandItem(menu, "Duplicate", kMenuDuplicateTracks);
    }
    separator(menu);
    CMenu* folders = menu->addSubMenu(CStr("Move To Folder"));
    auto folderItem = [&](const CStr& text, int32_t data) {
        CMenuItem* item = folders->addItem(menuItemNormal, text, new CDelegate(this, &CSongView::onFolderItem));
        item->data = data;
    };
    folderItem(CStr("No folder"), 0);
    separator(folders);
    folderItem(CStr("New folder"), -1);
    bool first = true;
    for (CTrack* t : listItems<CTrack>(sequencer->tracks)) {
        // Selected folders are left out, since they are among the tracks to be moved and a folder
        // cannot go into itself.
        if (t->trackType != kTrackFolder || (t->flags & kTrackSelected)) continue;
        if (first) separator(folders);
        first = false;
        // Folders continue the numbering of the route items: after five of those, the first folder
        // gets data 6.
        menuTargets.push_back(t);
        folderItem(t->getName(), static_cast<int32_t>(menuTargets.size()));
    }
    separator(menu);
    addCommandItem(menu, "Minimize", kMenuMinimize);
    if (sel.tracks == 1) {
        separator(menu);
        addCommandItem(menu, "Save as...", kMenuSaveTrackPreset);
    }
}
