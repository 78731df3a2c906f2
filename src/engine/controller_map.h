#pragma once
// The project's MIDI controller maps: named lists of bindings from a MIDI
// controller number to a parameter of a component, a channel or a send.

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CComp;

class CControllerMapping : public CBase {
public:
    CControllerMapping();

    // The parameter value (0..1) a controller value (0..127) gives.
    float valueOf(int controllerValue) const;

    CComp* owner;
    // The output channel when the target is an insert of that channel.
    CBase* secondOwner;
    CBase* target;  // none when unassigned
    int32_t enabled;
    // Written by the audio thread (learning, applying) and the GUI thread
    // (the map window's boxes, a learn request) alike: single words. A
    // learn request is the GUI's to raise and the audio thread's to take.
    std::atomic<int32_t> controller;  // -1: unassigned (remote control)
    int32_t paramIndex;
    int32_t rangeMin;
    int32_t rangeMax;
    std::atomic<int32_t> lastValue;  // -1: nothing received yet
    std::atomic<uint8_t> learn;      // the next controller number received is taken
    std::atomic<uint8_t> touched;    // a value was applied
};

// A new map's name.
extern const char* const kNewControllerMapName;  // "program"

class CControllerMap : public CBase {
public:
    CControllerMap();
    ~CControllerMap() override;  // deletes its mappings

    int32_t flag;
    CList mappings;  // of CControllerMapping, owned
};
