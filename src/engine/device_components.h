#pragma once
// The small components at the edges of the graph and the routers inside it:
// MIDI In and MIDI Out (one MIDI port each), Audio In and Audio Out (one or
// two sound-card channels each), Group (sums its input into one channel: FX
// buses and group buses) and MIDI Chs (re-channels MIDI through a table).

#include <cstdint>

#include "engine/comp.h"
#include "engine/keyboard_queue.h"

// Device MIDI arrives in its output pin (the engine callback puts it there).
// The on-screen keyboard of its editor adds notes of its own, through a
// velocity curve and an optional auto-quantize delay.
class CMidiIn : public CComp {
public:
    static constexpr int kPending = 1024;
    struct CPendingNote {
        int32_t time;  // samples from the start of the next block
        uint32_t message;
        int32_t delay;  // quantize delay in samples, 0 when not quantized
    };

    explicit CMidiIn(CProject* project);
    ~CMidiIn() override;
    void openEditor(int show) override;
    void setPosition(double ticks) override { position = ticks; }
    void createPorts() override;
    void processBlock(int frames) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    CComp* copy() override;

    // GUI thread: a message of the on-screen keyboard for the next block.
    void addKeyboardMessage(double time, uint32_t message);
    // A key pressed (note, true) or released (any note, false).
    void keyboardNote(int note, bool down);

    int32_t heldNote;  // -1: none
    CMidiBuffer* keyboardBuffer;  // owned; audio thread
    CPendingNote pending[kPending];
    int32_t pendingCount;
    CComp* selectedTrack;  // the track the editor shows
    CComp* target;         // what that track's MIDI output feeds, or null
    int32_t showKeyboard;
    int32_t keyboardHeight;  // -1: not yet laid out
    int32_t showTrack;
    int32_t rebuildEditor;
    int32_t sensitivity;  // velocity curve of keyboard notes, %; 127 and above: off
    int32_t quantize;     // grid divisor of keyboard notes; -1 off
    int32_t port;  // the input port whose messages it takes; -1 all ports
    double position;  // ticks
    CKeyboardQueue keyboardQueue;  // GUI to audio thread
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

// The device channels an Audio In or Out uses: the first one or two it is
// assigned to.
struct CDeviceChannels {
    int32_t mode;  // 0 none, 1 mono, 2 stereo
    int32_t first, second;  // -1 none
};

// Audio In and Audio Out share one layout.
class CAudioIn : public CComp {
public:
    explicit CAudioIn(CProject* project);
    void createPorts() override;
    void processBlock(int frames) override;
    void load(CStream* stream, int end) override;
    void save(CStream* stream) override;
    CComp* copy() override;

    // Derived from the assignment each time: the blocks only read.
    CDeviceChannels deviceChannels() const;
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
    // A component read from a file is made without pins: its pin blocks
    // give them.
    explicit CMidiChannels(CProject* project, bool withPins = true);
    void processBlock(int frames) override;
    CComp* copy() override;

    int32_t channelMap[16];  // outgoing channel per incoming one; -1 drops
};

// Copies the base fields and the pins of a component into a new one of the
// same class (what every copy operation starts with).
void copyBase(CComp* to, CComp* from);
void copyPins(CComp* to, CComp* from);
