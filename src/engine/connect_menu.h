#pragma once
// The connection menu of an output: every input of the project's components
// that a MIDI output pin or an output channel can feed, checked where a
// cable already joins them.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/base/str.h"

class CComp;
class CMenu;

// One entry of the menu.
class CConnectItem : public CBase {
public:
    CBase* source = nullptr;     // the output (MIDI output pin or channel)
    CComp* target = nullptr;     // the component whose input it is
    CBase* targetPin = nullptr;  // its MIDI input pin or audio input pin
    bool enabled = true;
    bool checked = false;
    bool separatorBefore = false;
    int32_t position = -1;  // a device channel menu's entry: the channel
};

// Fills items (cleared first, CConnectItem owned by the caller's list) with
// the entries of the menu; false when pin is neither a MIDI output pin nor an
// output channel. The output's own component is left out: its owner, and
// the child that lists it among its outputs (a track's sequencer). With no
// entry, one disabled-target entry "Empty".
bool collectConnectItems(CBase* pin, CList* items);
// Fills items (cleared first) with the outputs that can feed an audio input
// pin: every output channel of the project's other components but the
// Audio Outs (their channels go to the device), each named by its
// component (and channel when it has several) and checked where a cable
// from it already reaches the pin. With no entry, one disabled "Empty".
bool collectSourceItems(CBase* audioInput, CList* items);
// Deletes the items of such a list.
void clearConnectItems(CList* items);

// Builds the menu (or a sub-menu titled title) from collectConnectItems;
// null when pin is not an output (Windows build only).
CMenu* buildConnectMenu(CBase* pin, CMenu* menu, CStr title, CList* items, bool asSubMenu);
