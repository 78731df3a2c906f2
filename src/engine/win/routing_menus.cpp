// The routing commands' windows: the rename prompt and the output selector's
// popup menu; a component window's title after a rename.
#include "engine/audio_device.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/connect_menu.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/release_mark.h"
#include "engine/routing.h"
#include "framework/gui/app.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"

void CCompPanel::retitle(CStr title) {
    name = title;
    if (visible) repaint();
}

// Disabled outputs are not counted, so positions 0 to this count less 1 are those deviceOutputName
// can resolve.
int CAudioDevice::deviceOutputCount() {
    int n = 0;
    for (int i = 0; i < outputCount && i < kDeviceChannels; ++i)
        if (isOutputEnabled(i)) ++n;
    return n;
}

CStr CAudioDevice::deviceOutputName(int position) {
    // position counts down over enabled outputs only. With outputs 0, 2 and 3 enabled, position 1
    // drops to 0 at output 0 and matches at output 2. A negative or too large position gives an
    // empty name.
    for (int i = 0; i < outputCount && i < kDeviceChannels && position >= 0; ++i)
        if (isOutputEnabled(i) && position-- == 0) return outputName(i);
    return CStr();
}

void CProject::renameComp(CConnectItem* entry) {
    // The entry's target wins, then its source if that is a component. With neither, comp stays
    // null and the rename goes to the selected components.
    CComp* comp = entry ? (entry->target ? entry->target
                                         : (entry->source && entry->source->kind == kindComp
                                                ? static_cast<CComp*>(entry->source)
                                                : nullptr))
                        : nullptr;
    // Without a component from the entry, the first selected one only supplies the prompt's
    // starting text.
    CComp* shown = comp;
    if (!shown)
        for (CComp* c : listItems<CComp>(children))
            if (c->flags & compSelected) {
                shown = c;
                break;
            }
    if (!shown || !mainWindow) return;
    CReleaseMark mark;
    // Taken before the modal loop starts, because comp is a raw pointer held across it and may be
    // used again only while the mark is current.
    mark.take(this);
    CInputDialog dialog(mainWindow, CStr("Rename"), shown->getName());
    if (!dialog.runModal()) return;
    // The dialog's loop may have seen steps dropped that freed the component.
    if (!mark.current()) return;
    const CStr text = dialog.getText();
    if (comp) {
        comp->rename(text);
    } else {
        for (CComp* c : listItems<CComp>(children))
            if (c->flags & compSelected) c->rename(text);
    }
    raiseChange(changeRedraw | changeStructure);
}

namespace {

// The menu's choices, alive while it runs.
class CSelectorChoices : public CBase {
public:
    explicit CSelectorChoices(CProject* p) : project(p) {}
    ~CSelectorChoices() override { clearConnectItems(&items); }

    void device(CControl* item) {
        CConnectItem* e = static_cast<CConnectItem*>(items.getAt(item->data));
        if (e) project->toggleDeviceChannel(e);
    }
    void cable(CControl* item) {
        CConnectItem* e = static_cast<CConnectItem*>(items.getAt(item->data));
        // Picking an entry that is disabled or has no target pin changes nothing.
        if (e && e->enabled && e->targetPin) project->toggleAudioCable(e);
    }

    CProject* project;
    CList items;
};

}  // namespace

void outputSelectorMenu(CControl* widget, CBase* output, int buttons) {
    // At least one of the two lowest button bits must be set: 1, 2 and 3 pass, 4 does not.
    if (!widget || !output || !(buttons & 3) || !widget->window || !widget->window->app) return;
    CComp* owner = nullptr;
    // kind, and for a pin also type, is checked before each cast; any other output leaves owner
    // null and no menu opens.
    if (output->kind == kindAudioPin && output->type == pinTypeChannel)
        owner = static_cast<CChannel*>(output)->owner;
    else if (output->kind == kindMidiBuffer)
        owner = static_cast<CMidiBuffer*>(output)->owner;
    CProject* project = owner ? owner->project : nullptr;
    if (!project) return;
    // Declared before menu and so destroyed after it: the menu items' delegates point at this
    // object.
    CSelectorChoices choices(project);
    CMenu menu(widget->window->app, widget->window);
    if (owner->type == compAudioOut) {
        CAudioIn* out = static_cast<CAudioIn*>(owner);
        CAudioDeviceLink* device = project->audioDevice;
        const int count = device ? device->deviceOutputCount() : 0;
        // items starts empty and gains one entry per pass, so i is at once the entry's index, the
        // item's data and the position among enabled outputs. The menu stops at 32 entries.
        for (int i = 0; i < count && i < 32; ++i) {
            CConnectItem* e = new CConnectItem;
            e->target = owner;
            e->position = i;
            e->checked = out->channelEnabled[i] > 0;
            e->name = device->deviceOutputName(i);
            choices.items.add(e);
            CMenuItem* m = menu.addItem(menuItemNormal, e->name, new CDelegate(&choices, &CSelectorChoices::device));
            m->checkMark = e->checked;
            m->data = i;
        }
    } else {
        if (!buildConnectMenu(output, &menu, CStr(), &choices.items, false)) return;
        for (int i = 0; CMenuItem* m = menu.itemAt(i); ++i) {
            if (m->itemKind != menuItemNormal) continue;
            // The item's existing delegate is deleted first, as the assignment below overwrites
            // the only pointer to it held here.
            delete m->onChange;
            m->onChange = new CDelegate(&choices, &CSelectorChoices::cable);
        }
    }
    CPoint at = widget->window->getPosition(false);
    CPoint origin = widget->window->controlOrigin(widget);
    // Adding the widget's height puts the menu right below it: window at 100, control at 40 and
    // height 20 give y 160.
    menu.move(at.x + origin.x, at.y + origin.y + widget->height);
    menu.showPopup();
}
