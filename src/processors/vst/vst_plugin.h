#pragma once
// The plug-in component (component type 2): one VST 2 plug-in, instrument or
// effect, in the routing graph. It finds and opens the plug-in's library
// (vst_plugin_load.cpp), answers its requests (host_callback.cpp), runs it
// per block with the block split where parameter entries fall
// (vst_plugin_block.cpp), keeps its pins in step with its channel counts
// (vst_pins.cpp) and stores its state (plugin_state.cpp, fx_bank.cpp).
//
// A component whose library is missing or failed to open stays closed for
// good: it passes no sound, keeps everything it read and writes it back
// unchanged, so a project survives a machine without the plug-in.
//
// Threads: processBlock runs on the audio thread or an engine worker; the
// rest on the GUI thread (or, for loading, the thread that reads a file).
// The plug-in is called from both without a lock, as the interface allows.
// What crosses: pendingProgram and ioChanged are single words; automation
// that a plug-in reports from its processing goes to the GUI thread through
// a ring that idle drains, and so do its editor's size and idle requests
// (editorRequests); the pin rebuild that ioChanged asks for runs between
// blocks.

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/comp.h"
#include "engine/spsc_ring.h"
#include "processors/vst/editor_requests.h"
#include "processors/vst/fx_bank.h"
#include "processors/vst/plugin_policy.h"
#include "processors/vst/plugin_state.h"
#include "processors/vst/vst_interface.h"

class CAudioInPin;
class CChannel;

class CVstPlugin : public CComp {
public:
    // Sample-buffer pointers per direction: a plug-in with more channels is
    // given the first 128 (its pins stop there).
    static constexpr int kMaxChannels = 128;
    static constexpr int kEventListBytes = 32768;
    static constexpr int kMidiEvents = 1024;
    static constexpr int kNameBytes = 64;
    static constexpr int kProgramNameBytes = 128;

    explicit CVstPlugin(CProject* project);
    ~CVstPlugin() override;

    // Component slots.
    void openEditor(int show) override;                  // 3
    void idle() override;                                // 4
    void setBlockSize(int frames) override;              // 14
    void setSampleRate(double rate) override;            // 15
    void clear() override;                               // 16
    void processBlock(int frames) override;              // 18
    void setPower(int on) override;                      // 21
    void setSuspended(int s) override;                   // 22
    int paramCount() override;                           // 25
    void setParam(int index, float value) override;      // 26
    CStr paramName(int index) override;                  // 27
    CStr paramDisplay(int index) override;               // 28
    float getParam(int index) override;                  // 29
    void setProgram(int index) override;                 // 32
    int programCount() override;                         // 33
    void load(CStream* stream, int end) override;        // 34: loadState
    void save(CStream* stream) override;                 // 35: saveState
    void createPorts() override;                         // 37
    void createPins() override;                          // 38
    CComp* copy() override;                              // 40
    bool isActiveTarget(CComp* comp) override;           // 51
    CStr programName(int index) override;                // 53
    void setProgramName(int index, CStr name) override;  // 54
    int latency() override;                              // 55

    // Loading (vst_plugin_load.cpp). Loads and opens the library named by
    // pluginPath (one outside the plug-in folders only when the user
    // agrees), or, when that path is gone, the file of its name found in
    // the folders; createPins rebuilds the audio pins from the plug-in's
    // counts, ask allows the questions to the user (without it a library
    // outside the folders stays closed). Success shows in isOpen.
    void loadPlugin(bool createPins, bool ask);
    // The same with the questions a policy allows. A plug-in of a root that
    // reads no settings (one of a thread of its own) loads only from the
    // folders handed to that root, and asks and tells nothing.
    void loadPlugin(bool createPins, CPluginPolicy policy);
    // The opening sequence on a plug-in's AEffect; false (and nothing sent)
    // when it is null or its magic is wrong.
    bool openEffect(AEffect* effect, bool createPins);

    // The plug-in's current program (effGetProgram), 0 when closed.
    int pluginProgram();
    // Sends a parameter entry's change (audio thread).
    void applyParamEvent(int index, float value);

    // Pins (vst_pins.cpp).
    void syncPins();
    void addMissingPins();

    // Bank and program images (fx_bank.cpp); nothing when closed. The
    // readers apply a file only when it is a valid image for this plug-in
    // and say why not otherwise (a message to the user); true when applied.
    bool writeBank(CStream* stream);
    bool readBank(CStream* stream);
    bool readBankOld(CStream* stream);
    bool writeProgram(CStream* stream);
    bool readProgram(CStream* stream);
    // The same without telling the user; chunkSize: the size an opaque
    // image gives.
    CFxResult applyBankImage(CStream* stream, bool bigEndian, int32_t* chunkSize);
    CFxResult applyProgramImage(CStream* stream, int32_t* chunkSize);
    // The user's message for a result that was not applied; true when it was.
    bool reportImageResult(CFxResult result, int32_t chunkSize, const char* what);

    // The payload (plugin_state.cpp). The library named by "filename" is
    // opened as loadPolicy allows, with the questions only under
    // kPluginsAsk; the pins come from the stored pin blocks that follow.
    void loadState(CStream* stream, int end);
    void saveState(CStream* stream);
    // After a load that no stored pin blocks follow (a preset's insert):
    // the pins of a plug-in added from a menu, a MIDI input, a MIDI output
    // when it sends MIDI, audio pins by its channel counts.
    void createLoadedPins();

    // The host callback's services (host_callback.cpp).
    void fillTimeInfo(int32_t mask);
    // MIDI the plug-in sends: only while this plug-in is processed on the
    // calling thread; times are offsets in the current range.
    void receiveEvents(const VstEvents* events);
    // Automation the plug-in reports: handled at once on the GUI thread,
    // posted to the next idle from the plug-in's processing.
    void automate(int index, float value);
    void handleAutomation(int index, float value);
    // True on the thread that is inside this plug-in's processing now.
    bool processingHere() const;
    // True on the thread that runs the components' idle (the GUI thread),
    // outside this plug-in's processing: what the plug-in asks there is
    // served at once, elsewhere it waits for the next idle.
    bool servedHere() const;
    // The plug-in's editor asks for a size or an idle (host_callback.cpp).
    void sizeEditor(int width, int height);
    void idleEditor();

    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);

    // The window hooks, set by the editor's code at start-up: opening (and
    // toggling) the editor window, and sizing its editor area.
    typedef void (*EditorOpener)(CVstPlugin* plugin, int show);
    typedef void (*EditorResizer)(CVstPlugin* plugin, int width, int height);
    static EditorOpener editorOpener;
    static EditorResizer editorResizer;

    int32_t wasOnBeforeSuspend;
    int32_t midiChannel;  // -1 all, else 0..15
    CStr pluginPath;
    CStr pluginFolder;
    AEffect* effect;
    ERect* editorRectPtr;  // what effEditGetRect hands back
    float* inputPointers[kMaxChannels];
    float* outputPointers[kMaxChannels];
    VstTimeInfo timeInfo;
    void* libraryHandle;
    CStr chunkPath;
    // How load() may open the library: the caller's policy for what it
    // reads (a copy of a closed plug-in opens nothing).
    CPluginPolicy loadPolicy = kPluginsAsk;
    bool sendsMidi = false;  // answered "sendVstMidiEvent" when opened
    bool hasOwnEditor;  // the plug-in draws its own editor
    bool editorOpen;
    bool isOpen;
    std::atomic<int32_t> pendingProgram;
    std::atomic<int32_t> ioChanged;  // 0, 1 reported, 2 pins to be rebuilt
    uint32_t programRequestTime;    // ms clock of the last setProgram
    uint8_t* eventList;             // kEventListBytes: the VstEvents header and pointers
    VstMidiEvent* midiEvents;       // kMidiEvents records

    // Sleep of an effect on a bus or as an insert: 2 awake, 1 asleep.
    int32_t sleepState;
    int32_t silenceCount;  // samples

    // The payload as read while closed, written back unchanged; an open
    // plug-in's own state replaces the bank image when it is saved.
    CPluginState stored;

    // Automation reported from the audio side, for idle.
    struct CAutomation {
        int32_t index;
        float value;
    };
    CSpscRing<CAutomation, 256> automationQueue;
    std::atomic<int32_t> automationDropped{0};
    // Editor requests from other threads, for idle.
    CEditorRequests editorRequests;

    // The start of the range the plug-in is processing (its MIDI output is
    // stored at its offset in the block).
    int32_t rangeOffset;
    // Pins taken out by a rebuild: their cables leave at the next
    // preparation, so they live until the component goes.
    CList retiredPins;

    // Stand-ins for channels the plug-in has and the pins lack: silence to
    // read, a place to write; scratchFrames each.
    float* silentInput = nullptr;
    float* discardOutput = nullptr;
    int32_t scratchFrames = 0;

private:
    void allocScratch(int frames);
    void freeScratch();
    void processRange(int offset, int frames);
    bool isFrozen();
    void rebuildPins();
    void mainsCycle(int opcode, intptr_t value, float opt);
};

// After a project was read: every open plug-in component (top level, FX
// bus or insert) gets the pins its channel counts need beyond the stored ones.
void addMissingPluginPins(CProject* project);

// The text a plug-in wrote into a zeroed buffer of n bytes, cut at n - 1.
CStr pluginText(const char* buffer, int n);
