#pragma once
// The project's MIDI controller maps: named lists of bindings from a MIDI
// controller number to a parameter of a component, a channel or a send.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CComp;

class CControllerMapping : public CBase {
public:
    CControllerMapping();

    CComp* owner;
    // The output channel when the target is an insert of that channel.
    CBase* secondOwner;
    CBase* target;  // none when unassigned
    int32_t enabled;
    int32_t controller;  // -1: unassigned (remote control)
    int32_t paramIndex;
    int32_t rangeMin;
    int32_t rangeMax;
    int32_t lastValue;  // -1: nothing received yet
    uint8_t learn;      // the next controller number received is taken
    uint8_t touched;    // a value was applied
};

class CControllerMap : public CBase {
public:
    CControllerMap();
    ~CControllerMap() override;  // deletes its mappings

    int32_t flag;
    CList mappings;  // of CControllerMapping, owned
};
