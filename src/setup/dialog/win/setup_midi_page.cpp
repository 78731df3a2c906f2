// The setup dialog's MIDI page: the system's MIDI ports, opened and
// closed at once, each open one kept in the settings for the next start.
#include "editing/library_settings.h"
#include "framework/gui/button.h"
#include "engine/audio_device.h"
#include "engine/list_items.h"
#include "framework/gui/list_box.h"
#include "setup/dialog/audio_setup_rules.h"
#include "setup/dialog/win/page_controls.h"
#include "setup/dialog/win/setup_dialog.h"

void CSetupDialog::buildMidiPage(int y) {
    CAudioDevice* d = device;
    addTextLabel(content, 8, y, 256, CStr("MIDI inputs"));
    y += 20;
    midiInList = addCheckList(content, 8, y, 256, 64, new CListItemDelegate(this, &CSetupDialog::onMidiInputs));
    midiInList->name = "midi inputs";
    y += 64 + 8;
    addTextLabel(content, 8, y, 256, CStr("MIDI outputs"));
    y += 20;
    midiOutList = addCheckList(content, 8, y, 256, 64, new CListItemDelegate(this, &CSetupDialog::onMidiOutputs));
    midiOutList->name = "midi outputs";
    if (!d) return;
    for (int i = 0; i < d->midiInCount; ++i) midiInList->addItem(d->midiInName(i))->ticked = d->isMidiInOpen(i) != 0;
    for (int i = 0; i < d->midiOutCount; ++i) midiOutList->addItem(d->midiOutName(i))->ticked = d->isMidiOutOpen(i) != 0;
}

void CSetupDialog::onMidiInputs(CListItem* row) {
    CHandlerScope scope(this);
    const int i = midiInList->rows->indexOf(row);
    if (!device || i < 0) return;
    device->setMidiInOpen(i, row->ticked);
    // A port that did not open stays unticked.
    row->ticked = device->isMidiInOpen(i) != 0;
    storeTicked(CStr("MIDI inputs"), portSettingKey(i), row->ticked);
}

void CSetupDialog::onMidiOutputs(CListItem* row) {
    CHandlerScope scope(this);
    const int i = midiOutList->rows->indexOf(row);
    if (!device || i < 0) return;
    device->setMidiOutOpen(i, row->ticked);
    // One output port plays at a time: opening one closes the others, so
    // every row and key follows its port (a closed port's key would open
    // it again at the next start).
    int port = 0;
    for (CListItem* r : listItems<CListItem>(*midiOutList->rows)) {
        const bool open = device->isMidiOutOpen(port) != 0;
        if (r->ticked != open || port == i) {
            r->ticked = open;
            storeTicked(CStr("MIDI outputs"), portSettingKey(port), open);
        }
        ++port;
    }
}
