#pragma once
// The component: a node of the routing graph and the base of every unit that
// makes, changes or routes sound or MIDI (the project root, the sequencer,
// tracks, instruments, effect racks, plug-ins, device components, groups).
// A component owns its pins (audio input pins, output channels, MIDI input
// and output pins), the cables that come into it, its child components and
// its programs.
//
// Processing is pulled once per block: the project root prepares every
// component, then asks the ends of the graph for their output; each
// component pulls its inputs before it renders. A block has three steps per
// component, each run at most once per block however many cables reach it:
// processBlock (pull inputs, render into the output channels' buffers),
// processChannels (channel DSP: trim, EQ, inserts) and outputStage (fader,
// pan, meters, sends). The claims live in blockStep, channelsStep and
// outputStep (see block_step.h); a sounding subclass's processBlock is:
//
//     void CMySynth::processBlock(int frames) {
//         if (!beginBlock()) return;      // done, running, or a cycle
//         pullMidiInputs(frames);
//         pullAudioInputs(frames);
//         ... render into outputChannels ...
//         endBlock();
//     }
//
// The `processing` bit 0x10 of the flag word is not used as the guard (the
// GUI writes the flag word too); isProcessing() answers the same question.
//
// Threads: a component whose processBlock and processChannels pull no audio
// cable (none of its own, its inserts' or its MIDI sources') may run those
// two steps on an engine worker, in parallel with other components. They
// must then touch only the component's own state (its pins, channels,
// inserts, voices) and other components only through the pulls; outputStage
// and every mix into another component's pin run on the audio thread.

#include <atomic>
#include <cstdint>

#include "engine/block_step.h"
#include "engine/list_items.h"
#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/base/str.h"

class CAudioCable;
class CAudioFile;
class CAudioInPin;
class CChannel;
class CCompPanel;
class CMidiBuffer;
class CMidiCable;
class CProject;
class CStream;
class CUndoAction;
class CUndoChange;
class CWindow;
struct CMidiBufferEvent;
struct CSendsRecord;

// CBase kinds and types of the graph's objects.
enum {
    kindSend = 0,
    kindComp = 1,
    kindPart = 2,
    kindCable = 4,
    kindMidiBuffer = 8,
    kindAudioPin = 16,
};
enum {
    cableTypeMidi = 1,
    cableTypeAudio = 2,
    pinTypeAudioIn = 1,
    pinTypeChannel = 2,
    sendTypeSend = 3,
    pinTypeMidiIn = 10,
    pinTypeMidiOut = 11,
};

// Component types (the CBase type of a component).
enum {
    compPlain = 0,
    compProject = 1,
    compPlugin = 2,
    compSynth = 3,
    compSequencer = 4,
    compTrack = 5,
    compMidiChannels = 6,
    compMultiEffect = 7,
    compGroup = 9,
    compMidiIn = 10,
    compMidiOut = 11,
    compAudioIn = 12,
    compAudioOut = 13,
    compEditor = 14,
    compArpeggiator = 15,
    compChord = 16,
};

// Bits of the change word (raiseChange ORs them in and clears changeArg).
enum {
    changeStructure = 0x1,
    changeStructure2 = 0x2,
    changeAudioLoaded = 0x4,
    changeDeviceFormat = 0x8,
    changeRedraw = 0x10,
    changeLibraryFolders = 0x100,
    changeRepaint = 0x80,
    changeRelayout = 0x200,
    changeTransport = 0x400,
    changeProgram = 0x800,
    changePage = 0x8000,
    changeUndoApplied = 0x10000,
    changeLocators = 0x20000,
    changeEditorPage = 0x40000,
    changeRouting = 0x100000,
    changeControllerMaps = 0x200000,
    changeToProject = 0x400000,
    changeBindings = 0x4000000,
};

// Flag word bits.
enum { compSelected = 0x1, compProcessing = 0x10 };

// Where a component stands, stamped every block by whoever prepares it.
enum { placeChild = 1, placeBus = 3, placeInsert = 4 };

// An editor window's record in its component: the first eight words are
// saved with the project.
struct CEditorRect {
    int32_t x, y, width, height;
    int32_t open;       // visible when the project was last saved
    int32_t maximised;
    int32_t page;       // main-window page that shows the editor; -1 none
    int32_t pageAux;
    int32_t spare[3];  // spare[kRecordFlags]: the flags below, never stored
};

// Flags of a window record (CEditorRect::spare[kRecordFlags]):
// recordCascade: cascade the docked window at its next showing.
enum { recordCascade = 1 };
constexpr int kRecordFlags = 0;

enum { kRecordArm = 1 };

class CComp : public CBase {
public:
    explicit CComp(CProject* project);
    ~CComp() override;  // slot 0
    CComp(const CComp&) = delete;
    CComp& operator=(const CComp&) = delete;

    // The 66 operations in slot order (1 and 2 are CBase's getName/setName).
    virtual void openEditor(int show);                   // 3
    virtual void idle();                                 // 4
    // Audio thread, before each block: meters fall by step.
    virtual void meterDecay(float step);                 // 5
    virtual void play() {}                               // 6
    // arg kRecordArm: the record button, on the GUI thread before the pass
    // (arm, choose where takes go); 0: the pass's first block (audio thread).
    virtual void startRecording(int arg) {}              // 7
    virtual void reserved8() {}                          // 8
    virtual void finishRecording() {}                    // 9
    virtual void stop() {}                               // 10
    virtual void setPosition(double ticks) {}            // 11
    virtual void rewind() {}                             // 12
    virtual void prepare(int frames);                    // 13
    virtual void setBlockSize(int frames);               // 14
    virtual void setSampleRate(double rate);             // 15
    virtual void clear() {}                              // 16
    virtual void pullMidiInputs(int frames);             // 17
    virtual void processBlock(int frames) {}             // 18
    virtual void outputStage(int frames);                // 19
    virtual void processChannels(int frames);            // 20
    virtual void setPower(int on) { power = on; }        // 21
    virtual void setSuspended(int s) { suspended = s; }  // 22
    virtual CStr pinName(CBase* object);                 // 23
    virtual bool isActive() { return true; }             // 24
    virtual int paramCount() { return 0; }               // 25
    // By convention -1 is power (value > 0: on) and -2 the wet level.
    virtual void setParam(int index, float value) {}     // 26
    virtual CStr paramName(int index) { return CStr("noname"); }  // 27
    virtual CStr paramDisplay(int index) { return CStr(); }       // 28
    virtual float getParam(int index) { return 0.0f; }            // 29
    virtual void handleChange(int flags) {}                       // 30
    virtual void objectChanged(CUndoChange* change, int arg) {}   // 31
    virtual void setProgram(int i);                               // 32
    virtual int programCount() { return programs.count; }         // 33
    virtual void load(CStream* stream, int end);                  // 34
    virtual void save(CStream* stream) {}                         // 35
    virtual void prepareSave();                                   // 36
    virtual void createPorts() {}                                 // 37
    virtual void createPins() {}                                  // 38
    virtual int getLength() { return 0; }                         // 39
    virtual CComp* copy();                                        // 40
    // k: 1 position, 2 loop on, 3 loop start, 4 loop end, 5 the position
    // of the block playing (what plug-ins are told; 1 is the last one set).
    virtual double transportValue(int k) { return 0.0; }          // 41
    virtual void setLoop(int on) {}                               // 42
    virtual int isLooping() { return 0; }                         // 43
    virtual void getLocators(int* left, int* right);              // 44
    virtual void setLocators(int left, int right) {}              // 45
    virtual double positionTicks() { return 0.0; }                // 46
    virtual void timeSignature(int* num, int* den);               // 47
    virtual void reserved48(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f, intptr_t g) {}  // 48
    virtual void playItem(CBase* item, float gain) {}             // 49
    virtual void deleteItem(CBase* item) {}                       // 50
    virtual bool isActiveTarget(CComp* comp) { return false; }    // 51
    virtual void refillStreams() {}                               // 52
    virtual CStr programName(int i) { return CStr(); }            // 53
    virtual void setProgramName(int i, CStr name) {}              // 54
    virtual int latency() { return 0; }                           // 55
    virtual CComp* findByChannel(CChannel* channel) { return nullptr; }  // 56
    virtual void recordAutomation(CBase* target, int index, float value) {}  // 57
    // (undo step or null, index, name out, create); index -1 asks the count.
    virtual int factoryPreset(CUndoAction* step, int index, CStr* name, int create) { return 0; }  // 58
    // Appends a CSendsRecord (new, owned by the list's holder) per channel.
    virtual void collectSends(CList* out);                        // 59
    virtual CBase* programAt(int i);                              // 60
    virtual int getMacro(int i);                                  // 61
    virtual void setMacro(int i, int v);                          // 62
    virtual int macroCount() { return 8; }                        // 63
    virtual void sendEventsFrom(CMidiBuffer* buffer) {}           // 64
    virtual void refreshEditors() {}                              // 65
    // After the last objectChanged of a step's application, undo or redo
    // (arg as there): what the changes have in common is done once here.
    virtual void changesDone(CUndoAction* step, int arg) {}
    // What the component's clipboard refers to without owning it (a
    // ghost's source, the files its clips play), appended to the list: an
    // undo step that is dropped leaves these alive.
    virtual void clipboardReferences(CList* out) {}
    // The file goes with a dropped undo step, under the engine guard:
    // nothing of the component may sound it from the next block on.
    virtual void stopPlayingFile(CAudioFile* file) {}
    // The project's stretch wrappers are about to be replaced (a new block
    // size), under the engine guard: every voice lets go of its wrapper.
    virtual void giveBackStretches() {}
    // Whether a track of this component plays the target (a component, an
    // output channel or a send): the target's changes while the song
    // records are then this component's to record.
    virtual bool playsTarget(CBase* target) { return false; }

    // Pins and buffers.
    void allocPinBuffers(int frames);
    void freePinBuffers();
    // New pins appended to their lists (buffers at the project's block size).
    CChannel* addOutputChannel();
    CAudioInPin* addAudioInput();
    CMidiBuffer* addMidiInput();
    CMidiBuffer* addMidiOutput();
    CChannel* firstOutputChannel() const { return firstItem<CChannel>(outputChannels); }
    CAudioInPin* firstAudioInput() const { return firstItem<CAudioInPin>(audioInputs); }
    CMidiBuffer* firstMidiInput() const { return firstItem<CMidiBuffer>(midiInputs); }
    CMidiBuffer* firstMidiOutput() const { return firstItem<CMidiBuffer>(midiOutputs); }

    // The pull protocol (audio thread or an engine worker).
    void pullAudioInputs(int frames);
    // A control change: runs the project's current controller map for
    // `self`; true when a mapping consumed the entry.
    static bool applyControllerMap(CComp* self, CMidiBuffer* pin, CMidiBufferEvent* entry);
    void outputStageRange(int count, int start);
    // True when this block's parameter entries change a send level of one
    // of its channels (its sends then go to the buses directly, on the audio
    // thread).
    bool hasSendEntries();
    bool beginBlock() { return blockStep.claim(); }
    void endBlock() { blockStep.finish(); }
    bool blockDone() const { return blockStep.isDone(); }
    bool outputDone() const { return outputStep.isDone(); }
    bool channelsDone() const { return channelsStep.isDone(); }
    bool isProcessing() const { return blockStep.isRunning(); }

    // Cables.
    CAudioCable* newAudioCable(CChannel* source, CAudioInPin* pin);
    CAudioCable* findAudioCable(CChannel* source, CAudioInPin* pin);
    CAudioCable* toggleAudioCable(CChannel* source, CAudioInPin* pin);
    CMidiCable* newMidiCable(CComp* target, CMidiBuffer* source, CMidiBuffer* targetPin);
    CMidiCable* findMidiCable(CMidiBuffer* source, CMidiBuffer* targetPin);
    // On the project root: records the removal of every cable that leaves or
    // enters `comp`, in the root and recursively in every child.
    void recordCableRemovals(CComp* comp, CUndoAction* step);

    // Copy (component_copy.cpp). copyBase: this component takes the
    // source's payload (saved and loaded through a memory stream), name
    // and box; copyPins: new pins like the source's, channels with their
    // settings; copyCables: on a copy already in the project, records into
    // the step the cables that make it wired like its source.
    void copyBase(CComp* source);
    void copyPins(CComp* source);
    // The earlier two-argument form, kept for the classes that copy their
    // payload themselves: the name, power, wet, box (moved by 16), editor
    // rectangle (closed) and macros only, no payload.
    static void copyBase(CComp* to, CComp* from);
    static void copyPins(CComp* to, CComp* from) {
        if (to) to->copyPins(from);
    }
    // A class's copy that carries its programs and settings in its payload:
    // `fresh` (a new object of this class) takes the payload, the base fields
    // of the two-argument copyBase and the pins; returns it.
    CComp* copyThroughPayload(CComp* fresh);
    void deletePins();
    void copyCables(CComp* source, CUndoAction* step);
    // Routing (routing_commands.cpp): the new name, shown by the editor.
    void rename(CStr name);

    CBase* currentProgram() { return programAt(-1); }
    // Runs the load operation over the whole file (a preset dropped or
    // opened): false when the file cannot be opened.
    bool loadStateFile(const CStr& path);
    // ORs bits into the change word and clears the argument (any thread).
    void raiseChange(int32_t bits) {
        if (bits & changeProgram) programChanges.fetch_add(1, std::memory_order_relaxed);
        changeFlags.fetch_or(bits);
        changeArg = 0;
    }

    CProject* project;  // the owning root; the root points to itself
    CWindow* editorParent;
    CChannel* hostChannel;  // for an insert: the channel whose chain holds it
    int32_t place;          // placeChild, placeBus or placeInsert
    CList children;         // of CComp, owned
    int32_t currentProgramIndex;
    // Counts the program changes raised (changeProgram), so that a view
    // showing the program sees each one, also one to the same index.
    std::atomic<uint32_t> programChanges{0};
    CList programs;  // of CBase, owned
    int32_t power;
    int32_t suspended;
    int32_t boxX, boxY;
    // The box's size on the Modular page; not stored (the component block
    // keeps two zero words where it could be).
    int32_t boxWidth = 32, boxHeight = 32;
    std::atomic<int32_t> changeFlags;
    std::atomic<int32_t> changeArg;  // the loader thread raises changes too
    bool hasEditor;
    int32_t hideChannels;
    CComp* feedingSequencer;
    CCompPanel* editor;  // owned
    CEditorRect editorRect;
    CEditorRect mapRect;
    CList outputChannels;  // of CChannel, owned
    CList audioInputs;     // of CAudioInPin, owned
    CList midiOutputs;     // of CMidiBuffer (type 11), owned
    CList midiInputs;      // of CMidiBuffer (type 10), owned
    CList paramRefs;  // of CParamRef, owned
    CBlockStep blockStep, outputStep, channelsStep;
    CList audioCables;  // of CAudioCable into this component's pins, owned
    CList midiCables;   // of CMidiCable into this component's pins, owned
    float wet;          // mix level when it runs as an insert
    CList controllerMaps;  // of CControllerMap, owned (used on the root)
    int32_t currentControllerMap;
    std::atomic<bool> allNotesOffPending;  // set by a stop while stopped
    CCompPanel* mapWindow;  // owned
    int32_t macros[8];
    int32_t graphStamp;  // the root's scheduling mark, one value per block
    // A source that ran as a pool job gets its block's start on the worker
    // that renders it: its meters' fall and the clearing of its channels.
    // At the top of the block on the audio thread, those writes fetched
    // each job's lines from a worker's processor and back.
    uint32_t meterBlock = 0;      // the root's block whose fall it took
    uint32_t jobBlock = 0;        // the root's block in which it last ran as a job
    bool clearDeferred = false;   // prepare left its channels to the job
    // The per-block preparation of its input pins and channels (cleared
    // buffers, taps), part of prepare unless clearDeferred.
    void prepareChannels(int frames);
    // Set by outputStage for its ranges: the sends go straight into the
    // buses (else into the channels' taps, see CChannel::tapL).
    bool directSends = true;
};

// Creates the component class of a type for the project, without pins;
// null when memory runs out. Higher libraries register a hook that makes
// every type; without one, engine types are built here.
CComp* createComponent(CProject* project, int type);
typedef CComp* (*CreateComponentHook)(CProject* project, int type);
// The hook's answer stands: a null result (memory ran out) is not made up
// for by a component of another class.
void setCreateComponentHook(CreateComponentHook hook);
CreateComponentHook createComponentHook();
