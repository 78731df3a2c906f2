#pragma once
// What the project root uses of the subsystems above it: the sound card,
// the browser's preview player, the key command table. Each is an interface
// here, filled in by the subsystem that owns it.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/str.h"

class CList;

// The audio device as the project root sees it (the device derives from it).
class CAudioDeviceLink {
public:
    virtual ~CAudioDeviceLink() {}
    virtual int blockSize() = 0;
    virtual float sampleRate() = 0;
    virtual bool isInputEnabled(int channel) = 0;   // 0..31
    virtual bool isOutputEnabled(int channel) = 0;  // 0..31
    virtual bool isRunning() = 0;
    // Restarts the device when the driver asked for it (GUI idle).
    virtual void poll() = 0;
    // The output channels the device offers the routing menus: its enabled
    // outputs in device order, numbered by their position among them (the
    // index of their buffers in the engine callback), named by the device.
    virtual int deviceOutputCount() { return 0; }
    virtual CStr deviceOutputName(int position) { return CStr(); }
};

// The browser's preview player (one per program, attached to the root;
// the setup library's player derives from it).
class CPreviewPlayerBase : public CBase {
public:
    // GUI idle: takes up a file that was asked for and the loader's result.
    virtual void poll() {}
    virtual bool isPlaying() { return false; }
    // Audio thread, after each block: adds the next frames, scaled by the
    // player's volume squared. songTicks is the song's position at the
    // block's start, or below 0 while the song is stopped.
    virtual void render(float* outL, float* outR, float* workL, float* workR, int frames, double songTicks) {}
};

// One entry of the project's key command table.
class CKeyCommand : public CBase {
public:
    CKeyCommand(CStr command, CStr caption, int32_t key, int32_t modifiers, int32_t context)
        : command(command), caption(caption), key(key), modifiers(modifiers), context(context) {}

    CStr command;  // the name the command handlers interpret, e.g. "save"
    CStr caption;
    int32_t key;        // character as typed, or a negative special key; 0 none
    int32_t modifiers;  // 16 Shift, 32 Ctrl, 64 Alt
    int32_t context;    // below 1: every window; else a component type
};

// The command a key selects in a window of a component of the given type:
// the first of the table (a list of CKeyCommand) whose key matches,
// letters in either case, whose modifiers (Shift, Ctrl, Alt) equal the
// pressed ones, and whose context is below 1 or that type; null for none.
CKeyCommand* findKeyCommand(CList* table, int key, int modifiers, int context);
// The command's key with its modifiers as the user reads it, joined by the
// separator (keyCombinationName); "" for none or a command without a key.
CStr keyCommandName(const CKeyCommand* command, const char* separator);
// The entry of the named command whose key runs it in a window of that
// type (findKeyCommand gives it back for its own key and modifiers); null
// when none does: no key, a context that is not this window's, or an
// earlier entry that takes the key (Ctrl+F is "find" before "freeze").
// Menus and hints show only this entry's key.
CKeyCommand* commandWithKey(CList* table, const CStr& command, int context);
