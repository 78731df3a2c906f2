#pragma once
// The Modular page's right-click menus as plans: the add menu (empty
// space) and the component menu (a component), entries with their text,
// tag, tick and what a click does; and what each click does. The page
// control turns a plan into a popup; the native builds test the plans.
//
// A click runs only while the project is as the menu found it: any step
// applied, undone or redone since the menu was built (or a new project)
// makes its entries stale, and their click does nothing.
//
// GUI thread.

#include <cstdint>
#include <vector>

#include "framework/base/geometry.h"
#include "framework/base/str.h"

class CBase;
class CComp;
class CModularHost;
class CProject;

enum CModularMenuAction : int32_t {
    kModularActNone = 0,
    kModularActUndo,
    kModularActRedo,
    kModularActPlugins,  // the "Plugins" sub-menu, filled by the page control
    kModularActAddComp,  // tag: the component type
    kModularActMidiCable,
    kModularActAudioCable,
    kModularActAudioInput,   // tag: the device input channel
    kModularActAudioOutput,  // tag: the device output channel
    kModularActMidiInDevice,   // tag: the port, -1 all
    kModularActMidiOutDevice,  // tag: -1 all
    kModularActEdit,
    kModularActDock,  // tag: a page from 1, -1 a new page, -2 floating
    kModularActRename,
    kModularActDelete,
};

enum : int32_t { kModularEntryItem = 0, kModularEntrySeparator = 1, kModularEntrySubMenu = 2 };

struct CModularMenuEntry {
    int32_t kind = kModularEntryItem;
    CStr text;
    int32_t action = kModularActNone;
    int32_t tag = 0;
    bool ticked = false;
    bool radio = false;
    bool enabled = true;
    CComp* comp = nullptr;     // the component it acts on
    CBase* source = nullptr;   // a cable's output pin
    CBase* target = nullptr;   // a cable's input pin
    std::vector<CModularMenuEntry> entries;  // of a sub-menu
};

// What the device offers the device menus: its existing (enabled)
// channels in device order with their device channel numbers and names
// (the menus number them by their position in the list), and its open
// MIDI input ports.
struct CModularDeviceChannel {
    int32_t index = 0;
    CStr name;
};
struct CModularDeviceInfo {
    std::vector<CModularDeviceChannel> inputs, outputs, midiInPorts;
    int32_t midiInPortCount = 0;  // the ports the device has, open or not
};

// The add menu: "Undo <name>", "Redo <name>", "Plugins" between
// separators when withPlugins, the built-in devices.
std::vector<CModularMenuEntry> modularAddMenu(CProject* project, bool withPlugins);
// The component menu of c (selected by the right click).
std::vector<CModularMenuEntry> modularComponentMenu(CProject* project, CComp* c, const CModularDeviceInfo& device,
                                                    CModularHost* host);

// Runs an entry's click; at is the page's last mouse-down point (where
// added components go). False when it did nothing.
bool runModularMenuEntry(CProject* project, CModularHost* host, const CModularMenuEntry& entry, CPoint at);
