#pragma once
// The small components at the edges of the graph and the routers inside it:
// MIDI In and MIDI Out (one MIDI port each), Audio In and Audio Out (one or
// two sound-card channels each), Group (sums its input into one channel: FX
// buses and group buses) and MIDI Chs (re-channels MIDI through a table).

#include <cstdint>

#include "engine/comp.h"

// Device MIDI arrives in its output pin (the engine callback puts it there).
class CMidiIn : public CComp {
public:
    explicit CMidiIn(CProject* project);
    void createPorts() override;
    void processBlock(int frames) override;
    CComp* copy() override;

    int32_t port;  // the input port whose messages it takes; -1 all ports
};

class CMidiOut : public CComp {
public:
    explicit CMidiOut(CProject* project);
    void createPorts() override;
    void processBlock(int frames) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    CComp* copy() override;

    int32_t port;  // the output port; the callback sends its low byte; -1 none
};

// Audio In and Audio Out share one layout.
class CAudioIn : public CComp {
public:
    explicit CAudioIn(CProject* project);
    void createPorts() override;
    void prepare(int frames) override;
    void processBlock(int frames) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    CComp* copy() override;

    int32_t mode;  // device channels in use this block: 0, 1 mono, 2 stereo
    int32_t firstChannel, secondChannel;  // -1 none
    int32_t channelEnabled[32];  // the device channels it is assigned to
};

class CAudioOut : public CAudioIn {
public:
    explicit CAudioOut(CProject* project);
    void createPorts() override;
    void processBlock(int frames) override;
    CComp* copy() override;
};

class CGroup : public CComp {
public:
    explicit CGroup(CProject* project);
    void openEditor(int show) override;
    void createPorts() override;
    void processBlock(int frames) override;
    void load(CStream* stream, int end) override;
    CComp* copy() override;
};

class CMidiChannels : public CComp {
public:
    explicit CMidiChannels(CProject* project);
    void processBlock(int frames) override;
    CComp* copy() override;

    int32_t channelMap[16];  // outgoing channel per incoming one; -1 drops
};

// Copies the base fields and the pins of a component into a new one of the
// same class (what every copy operation starts with).
void copyBase(CComp* to, CComp* from);
void copyPins(CComp* to, CComp* from);
