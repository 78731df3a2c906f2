// The track bar's sections that route and switch: the chord and
// arpeggiator sections of a single instrument track, the audio input field
// with its source menu, and the output fields with the engine's
// destination menu. Menu choices act on every selected track of the
// field's kind as one undo step.
#include <algorithm>

#include "arrangement/object_bar_actions.h"
#include "arrangement/object_bar_routing.h"
#include "arrangement/win/song_object_bar.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/connect_menu.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/gui/canvas.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/chords/chord.h"
#include "processors/win/power_button.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// Both sections show the components of the last planned track, and each is left out when that
// track lacks its component. Every section starts at nextX and moves it on by its own width, 40
// for the chords and 150 for the arpeggiator, so whatever is added next lands to its right.
void CSongObjectBar::addChordArpSections() {
    CTrack* t = trackPlan.last;
    if (!t) return;
    if (t->chord) {
        addLabel("Chords");
        CArpSection* chords = new CArpSection(nullptr, window, t->chord);
        chords->name = "Chords";
        chords->setBounds(nextX, top + 16, 40, 18);
        chords->powerButton->hint = "Chords on/off";
        // The delegate already on the button is deleted before the pointer is overwritten, since
        // nothing would reach it afterwards. The new one sends the click through onChordPower,
        // which covers every planned track and not only the one shown.
        delete chords->powerButton->onChange;
        chords->powerButton->onChange = new CDelegate(this, &CSongObjectBar::onChordPower);
        addChild(chords);
        addItem(chords->powerButton);
        nextX += 40;
        addSeparator();
    }
    if (t->arpeggiator) {
        addLabel("Arpeggiator");
        CArpStripPanel* arp = new CArpStripPanel(nullptr, window, t->arpeggiator);
        arp->name = "Arpeggiator";
        arp->setBounds(nextX, top + 16, 150, 18);
        // The bar's own switch: on is a request the arpeggiator serves.
        arp->indicator->enabled = true;
        arp->indicator->hint = "Arpeggiator on/off";
        delete arp->indicator->onChange;
        arp->indicator->onChange = new CDelegate(this, &CSongObjectBar::onArpPower);
        addChild(arp);
        addItem(arp->indicator);
        nextX += 150;
        addSeparator();
    }
}

// Tracks without chords are skipped. With two tracks at on and off, one click leaves them at off
// and on: the states swap and are not brought into line.
void CSongObjectBar::onChordPower(CControl* button) {
    // Each track's chords turn the other way, whatever the others do.
    for (CTrack* t : trackPlan.tracks)
        if (t->chord) t->chord->setPower(t->chord->power ? 0 : 1);
    if (button) button->repaint();
}

// Off takes effect through setPower at once, while on only stores a flag. Nothing here sets the
// power itself, so the repaint may still show the switch off until the request has been served.
void CSongObjectBar::onArpPower(CControl* button) {
    for (CTrack* t : trackPlan.tracks) {
        CArpeggiator* a = t->arpeggiator;
        if (!a) continue;
        if (a->power)
            a->setPower(0);
        else
            a->switchOnRequested.store(1);
    }
    if (button) button->repaint();
}

// The kind travels in the field's tag, which lets one painter and one menu handler serve all
// routing fields. The field is 96 wide whatever the advance is, so an advance below 96 would put
// the next section on top of it.
void CSongObjectBar::addRoutingField(const char* caption, const char* hint, int kind, int advance) {
    addLabel(caption);
    CControl* field = new CControl(window);
    field->name = hint;
    field->hint = hint;
    field->tag = kind;
    field->setBounds(nextX, top + 16, 96, 18);
    field->onPaint = new CPaintDelegate(this, &CSongObjectBar::paintRoutingField);
    field->onMouseUp = new CMouseDelegate(this, &CSongObjectBar::showRoutingMenu);
    addChild(field);
    nextX += advance;
    addSeparator();
}

// The text is worked out again at each paint from the last planned track, so a repaint is enough
// to show a changed connection.
void CSongObjectBar::paintRoutingField(CControl* field, CCanvas* canvas, CRect r) {
    canvas->fillRect(lookObjectBarValue.fillColor, r);
    const CStr shown = routingFieldText(seq, trackPlan.last, field->tag);
    // The MIDI output's hint repeats its text, which can be longer than the field is wide; the
    // other kinds keep the hint they were built with.
    if (field->tag == kRoutingMidiOutput) field->hint = shown;
    canvas->drawText(lookObjectBarValue.textColor, shown, CRect{r.left + 3, r.top, r.right, r.bottom}, textLeft);
}

// Items carry only an index into menuSources or menuDestinations, so both the list and the menu
// are built anew at each opening, and the lists must stay unchanged until the choice is handled.
void CSongObjectBar::showRoutingMenu(CControl* field, int, int, int buttons) {
    if (!field || !window || !window->app || !(buttons & 3)) return;
    CTrack* track = trackPlan.last;
    if (!track) return;
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    if (field->tag == kRoutingAudioInput) {
        std::vector<CStr> texts;
        menuSources.clear();
        audioSources(seq->project, &menuSources, &texts);
        for (size_t i = 0; i < menuSources.size(); ++i) {
            CMenuItem* item =
                menu->addItem(menuItemNormal, texts[i], new CDelegate(this, &CSongObjectBar::onSourceMenu));
            item->tag = static_cast<int32_t>(i);
            item->checkMark = sourceConnected(track, menuSources[i]);
        }
    } else {
        // The entries of the previous menu are freed only now, because onDestinationMenu still
        // reads them after a choice.
        clearConnectItems(&menuDestinations);
        CBase* pin = routingPin(track, field->tag);
        // This menu was never shown, so deleteOnClose cannot free it and it is deleted by hand.
        if (!collectConnectItems(pin, &menuDestinations)) {
            delete menu;
            return;
        }
        // The builder leaves out the sequencer: no track's input is offered
        // (MIDI reaches the tracks from the list below).
        int i = 0;
        // The index counts entries and not menu rows: with a separator before the second entry,
        // that entry is the third row but still carries 1, its position in menuDestinations.
        for (CConnectItem* e : listItems<CConnectItem>(menuDestinations)) {
            const int index = i++;
            if (e->separatorBefore) menu->addItem(menuItemSeparator, CStr(), nullptr);
            CMenuItem* m = menu->addItem(menuItemNormal, e->name, new CDelegate(this, &CSongObjectBar::onDestinationMenu));
            m->data = index;
            m->checkMark = e->checked;
        }
        // A MIDI output also reaches the song's audio and drum tracks,
        // ticked by what the first selected track's output feeds.
        menuSources.clear();
        if (field->tag == kRoutingMidiOutput) {
            CTrack* first = trackPlan.tracks.empty() ? track : trackPlan.tracks.front();
            CMidiBuffer* out = first->firstMidiOutput();
            for (CTrack* t : listItems<CTrack>(seq->tracks)) {
                if (t->trackType != kTrackAudio && t->trackType != kTrackDrum) continue;
                CMidiBuffer* in = t->firstMidiInput();
                // The owner is needed below to look up the cable, so an input without one is not
                // offered.
                if (!in || !in->owner) continue;
                // An empty list marks the first track offered, so the separator appears once, and
                // not at all when no track qualifies.
                if (menuSources.empty()) menu->addItem(menuItemSeparator, CStr(), nullptr);
                CMenuItem* item =
                    menu->addItem(menuItemNormal, t->getName(), new CDelegate(this, &CSongObjectBar::onTrackDestinationMenu));
                // The size before the push is the index this pin is about to get.
                item->tag = static_cast<int32_t>(menuSources.size());
                item->checkMark = in->owner->findMidiCable(out, in) != nullptr;
                menuSources.push_back(in);
            }
        }
    }
    // The menu opens right under the field: a window at y 50, a field at 30 within it and a height
    // of 18 give 98.
    const CPoint at = window->getPosition(false);
    const CPoint origin = window->controlOrigin(field);
    menu->move(at.x + origin.x, at.y + origin.y + field->height);
    menu->showPopup();
}

// The stored pin is only compared by address until a track still in the song proves to own it;
// without a match the choice does nothing.
void CSongObjectBar::onTrackDestinationMenu(CControl* item) {
    if (!item || item->tag < 0 || item->tag >= static_cast<int32_t>(menuSources.size())) return;
    CBase* pin = menuSources[static_cast<size_t>(item->tag)];
    // The track may have gone while the menu was open.
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t->firstMidiInput() == pin) {
            toggleDestinationCables(seq, trackPlan.tracks, pin);
            return;
        }
}

// The item's data is the entry's index in menuDestinations. Entries that are disabled or have no
// target pin do nothing when chosen.
void CSongObjectBar::onDestinationMenu(CControl* item) {
    if (!item) return;
    CConnectItem* e = static_cast<CConnectItem*>(menuDestinations.getAt(item->data));
    if (!e || !e->enabled || !e->targetPin) return;
    toggleDestinationCables(seq, trackPlan.tracks, e->targetPin);
}
