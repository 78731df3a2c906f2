#pragma once
// The project root: the root of the component graph, one per open project
// (plus short-lived ones that render offline). It is itself a component
// (type 1) and owns the top-level components (its children), the FX buses,
// the undo history, the deferred command queue, the metronome and the
// worker pool. Once per audio block the engine callback calls prepare and
// processBlock; processBlock pulls the graph from the Audio Out and MIDI Out
// components and advances the transport.
//
// Threads: the audio thread runs prepare, processBlock and the graph pass
// holding the engine guard; workers run job bodies only; the GUI thread
// builds, clears and destroys the project and runs the idle. The GUI
// changes the graph and the song only while it holds the guard (between
// blocks): undo steps, transport requests, an offline job's start; a
// project request silences the blocks and waits for the running one to end
// (see engine_guard.h and project_idle.cpp).

#include <atomic>
#include <cstdint>

#include "engine/command_queue.h"
#include "engine/comp.h"
#include "engine/engine_guard.h"
#include "engine/time_stretch.h"
#include "framework/base/list.h"
#include "framework/base/shared_value.h"
#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CAudioDeviceLink;
class CAudioFile;
class CChannel;
class CControllerMap;
class CKeyCommand;
class CConnectItem;
class CLoaderThread;
class CMetronome;
class CStreamThread;
class CPreviewPlayerBase;
class CWorkerPool;

// Ticks per quarter note, everywhere.
constexpr int kTicksPerQuarter = 960;
constexpr float kMinTempo = 10.0f;
constexpr float kMaxTempo = 250.0f;
// A new root's tempo, and that of every new project.
constexpr float kDefaultTempo = 120.0f;

// A render, freeze, flatten or export: run on the GUI thread once the audio
// thread has stepped aside; it drives the graph itself, block by block.
class COfflineJob {
public:
    virtual ~COfflineJob() {}
    virtual void run(CProject* project) = 0;
};

// The idle's 16-band spectrum of the first Audio Out's input.
struct CSpectrum {
    static constexpr int kBands = 16;
    int32_t bands = kBands;
    double level[kBands] = {};  // 0..1; the idle raises them, the view lets them fall
    double re[kBands] = {};
    double im[kBands] = {};
};

// One MIDI remote binding.
struct CRemoteBinding {
    int32_t changed = 0;
    int32_t controller = -1;
    int32_t value = 0;
};

// Errors of the audio side, counted there and reported by the GUI idle.
struct CEngineErrors {
    std::atomic<int32_t> midiOutOverflow{0};  // MIDI Out records beyond the device array
    std::atomic<int32_t> oversizeBlocks{0};   // device blocks above the block size (split)
    std::atomic<int32_t> jobsOverflow{0};     // jobs beyond the pool's table (run serially)
    int32_t reported[3] = {0, 0, 0};          // GUI side: what was already reported
};

class CProject : public CComp {
public:
    CProject(CComp* owner, bool singleCore);
    ~CProject() override;

    // Component slots the root overrides.
    void idle() override;                        // 4
    void play() override;                        // 6
    void stop() override;                        // 10
    void setPosition(double ticks) override;     // 11
    void rewind() override;                      // 12
    void prepare(int frames) override;           // 13
    void setBlockSize(int n) override;           // 14
    void setSampleRate(double rate) override;    // 15
    void clear() override;                       // 16
    void processBlock(int frames) override;      // 18
    CStr pinName(CBase* object) override;        // 23
    void load(CStream* stream, int end) override {}  // the file reader reads the root's blocks
    void createPorts() override;                 // 37
    double transportValue(int k) override;       // 41
    void setLoop(int on) override;               // 42
    int isLooping() override { return loopOn; }  // 43

    // The graph pass and its cable operations.
    void processGraph(int frames);
    void mixCable(CAudioCable* cable, int frames);
    void runCableSource(CAudioCable* cable, int frames);
    void mixCableAfterJob(CAudioCable* cable, int frames);

    // Adds this block's send taps into the FX buses, channel by channel in
    // creation order (audio thread, after the top-level sources).
    void flushSendTaps(int frames);
    // The taps into the index-th bus of the flush under way.
    void flushBus(int index, int frames);

    void applyDeviceFormat();
    void markPinForRemoval(CBase* pin);
    CComp* findMidiInComp();
    CComp* findMidiOutComp();
    CComp* findAudioInComp();
    CComp* findAudioOutComp();
    // The song's sequencer for any thread but a block's: firstSequencer is
    // the blocks' own.
    CComp* findSequencerComp();
    // "tracks" and "chords" below the first preset folder, made there
    // when the preset folder exists; "" without a preset folder.
    CStr trackPresetFolder();
    CStr chordPresetFolder();
    // Bus index of a component in the FX bus list, -1 when it is none.
    int busIndex(CComp* comp) { return buses.indexOf(comp); }

    // Transport and tempo.
    double samplesToTicks(double samples);
    double ticksToSamples(double ticks);
    void setTempo(float bpm);
    void toggleRecord();

    // Undo and the command queue.
    CUndoAction* beginUndoStep(CStr label, CBase* target, int32_t flags);
    void commitUndoStep(CUndoAction* step, bool wait);
    void undo();
    void redo();
    // Frees every step now, those kept for a loop too (the song goes next).
    void clearUndoHistory();
    // Before the steps from `first` on go: the loader may still be building
    // the overview of a file that one of them holds (it took the file before
    // an undo took it out of the list); it stops and lets go first.
    void releaseHeldFromLoader(int first);
    // A step leaves the history (what it holds already out of the blocks'
    // reach, under the guard; this runs after it): freed now, or, while a
    // menu or dialog loop runs, kept until the project's first idle outside
    // every such loop, so the handler that opened it never returns into
    // what the step held.
    void dropUndoStep(CUndoAction* step);
    // Frees the steps dropped during such loops, oldest first (under the
    // model lock: blocks go on, views wait).
    void freeDroppedSteps();
    // What dropped steps held and a clipboard still refers to (a ghost's
    // source, an audio file), out of the song: a paste takes an item back
    // into the song (and out of this list); the others go once no
    // clipboard refers to them (releaseClipboardKept, GUI thread).
    CList clipboardKept;  // of CBase, owned
    void releaseClipboardKept();
    CStr undoName();
    CStr redoName();
    // Takes ownership of the command; see CCommandQueue::add.
    void queueCommand(CCommand* command, void* arg);
    template <typename T>
    void queueCall(T* object, void (T::*member)(void*), void* arg) {
        queueCommand(new CMemberCommand<T>(object, member), arg);
    }
    // The three appliers (queue commands).
    void applyUndoStep(void* step);
    void undoCommand(void*);
    void redoCommand(void*);
    void applyStepFlags(CUndoAction* step, int direction);
    // Called for every change an undo step applies (1), undoes (2) or redoes (4).
    void dispatchChange(CBase* target, CUndoChange* change, int direction);

    // Offline job and the GUI's services.
    COfflineJob* postOfflineJob(COfflineJob* job);
    // The parameter hook of the channel and the editors (MIDI learn,
    // automation); passes the change to parameterHook when one is set.
    void parameterTouched(CBase* object, int index, float value);
    typedef void (*ParameterHook)(CProject* project, CBase* object, int index, float value);
    ParameterHook parameterHook = nullptr;
    // Asked before each undo and redo (the sequencer's edits): false refuses it.
    bool (*undoGuardHook)(void* context) = nullptr;
    void* undoGuardContext = nullptr;
    void collectMidiTargets(CComp* comp, CList* out);
    bool hasMidiTarget(CComp* comp);

    // Options (the [options] section of the settings file).
    int readOption(const char* name, int def);
    // The option as this session holds it: read from the settings file
    // (as readOption) only when it was never read before.
    int optionValue(const char* name, int def);
    // Stores the value in the option of that name, appended when there is
    // none yet; it reaches the settings file with saveOptions.
    void setOption(const char* name, int value);
    void loadOptions();
    void saveOptions();
    // Recomputes cable and send delays after a routing change: the plan and
    // the delay rings it needs on the calling (GUI) thread, the delays
    // themselves between blocks. Returns the largest track latency.
    int compensateLatency();
    // When a routing change is pending (change bit 0x100000): takes the bit
    // and compensates, holding the guard. Run after every structural change
    // and by the idle.
    void applyRoutingChange();
    // Ends a project request: the routing of the new project is compensated
    // before the first block plays it.
    void finishRequest();
    // The block's MIDI remote control step (audio thread).
    void runMidiRemote();

    // Format.
    int32_t blockSize;
    float sampleRate;
    float inverseSampleRate;

    // Transport.
    double position;  // ticks
    int32_t sampleCounter;
    // The working tempo, copied from setTempoValue at each block start; the
    // GUI sets setTempoValue and the blocks move it at tempo changes, and
    // views read both while blocks run: whole values, never torn.
    CSharedValue<float> tempo;
    CSharedValue<float> setTempoValue;
    int32_t playing;
    int32_t recording;
    // Of new takes: 16, 24 or 32. Set by the setup dialog while the take
    // writer may read it.
    CSharedValue<int32_t> recordBits{16};
    int32_t loopOn, loopStart, loopEnd;
    std::atomic<bool> transportRequest;
    int32_t transportPulse;  // 1 for the block after a play or stop
    int32_t externalSync;
    double playStartTime;  // ms
    int32_t playStartPosition;  // ticks

    // Engine.
    bool singleCore;
    // The "multicore" option: the setup dialog sets it, every block reads it.
    CSharedValue<int32_t> multicore;
    CWorkerPool* pool;
    // The blocks' own: every prepare finds them again (null until a block
    // ran). Other threads use songSequencer().
    CComp* firstSequencer;
    CComp* firstAudioOut;  // found again by every prepare
    CComp* lastAudioOut;
    float* scratch[4];  // block-size work buffers: preview/metronome, send path
    float masterVolume; // applied squared by the callback
    // The monitor volume, 0..1; [options] "monitor-volume" in percent.
    float monitorVolume = 1.0f;
    // Lit by the audio thread on MIDI in, decayed by the GUI's idle.
    std::atomic<float> midiActivity;
    std::atomic<bool> offlinePosted;
    std::atomic<int32_t> offlineActive;
    COfflineJob* offlineJob;
    bool skipAudioOutStrips;
    std::atomic<bool> requestPending;
    int32_t requestCode;  // -1 open requestPath; 0..6 a template
    CStr requestPath;
    // Held by the audio thread for each block and by the GUI thread for
    // each structural change between blocks.
    CEngineGuard engine;
    // Returns once no block is running and every later block sees what
    // this thread wrote before (a request or job flag).
    void waitForBlockEnd() { CEngineLock barrier(engine); }
    // Blocks are silent and touch nothing while a scope of this lives
    // (the graph is being torn down or rebuilt at length).
    std::atomic<int32_t> silenceDepth{0};
    struct SilenceScope {
        explicit SilenceScope(CProject* p) : p(p) {
            p->silenceDepth.fetch_add(1);
            p->waitForBlockEnd();
        }
        ~SilenceScope() { p->silenceDepth.fetch_sub(1); }
        CProject* p;
    };
    // Pins the thread running the blocks to the first usable processor
    // (worker i is on the (i + 1)-th); again when another thread takes over the blocks (a device
    // restart), never a thread that runs blocks offline.
    void pinAudioThread();
    uint32_t pinnedGeneration = 0;  // the device start whose thread is pinned, 0 none
    // Set by the user's cancel while an offline job runs; the job stops at
    // its next block and the idle ends it.
    std::atomic<bool> offlineCancel{false};
    CList removedCables;  // of CAudioCable, deleted with the project
    bool modified;
    CEngineErrors errors;
    // While the top-level sources run, output stages fill their channels'
    // send taps (registered here) instead of writing into the buses.
    static constexpr int kMaxTaps = 4096;
    std::atomic<bool> sendTaps;
    CChannel** taps;
    // Every job of the pool adds itself here while the others read the
    // fields around: the count has a cache line of its own.
    char tapCountBefore[64];
    std::atomic<int32_t> tapCount;
    char tapCountAfter[64];
    // The flush under way: its taps, in order, and its buses by send index.
    int32_t flushTapCount = 0;
    static constexpr int kMaxSendBuses = 32;  // a channel's sends
    CComp* flushBuses[kMaxSendBuses] = {};

    // Lists.
    CList buses;       // FX buses (CComp), owned
    CList audioFiles;  // CAudioFile, owned
    CTimeStretchPool stretchPool;
    CStrList filesToDelete;
    CList options;
    CList keyCommands;  // of CKeyCommand, owned

    // Owned objects.
    CList undoList;  // of CUndoAction
    // Counts the steps applied, undone and redone and the history's
    // clearing: a view's gesture that holds pins or components ends when
    // it moves (written by the applying thread, read by the GUI).
    std::atomic<uint32_t> stepGeneration{0};
    int32_t undoIndex;
    bool undoStepOpen;
    // Counts the undo steps dropped (a redo tail, a cleared history): the
    // objects they hold out of the song are freed with them, and only
    // then; also the pool files deleted or dropped outside any step. A
    // pointer a view took from the song stays safe to follow while this
    // count is what it was when the view took it.
    std::atomic<uint32_t> releases{0};
    CList droppedSteps;  // of CUndoAction, owned: dropped while a loop ran
    CCommandQueue queue;
    CMetronome* metronome;
    CPreviewPlayerBase* previewPlayer;  // attached by the main window, deleted with the root
    // The file mapper's window while it exists, not owned: set and cleared
    // on the GUI thread, read by the MIDI remote on the audio thread.
    std::atomic<CWindow*> fileMapperWindow{nullptr};
    // The file mapper's document, owned; made by the shell at start-up.
    CBase* fileMap = nullptr;
    CCompPanel* mainWindow;         // not owned
    CAudioDeviceLink* audioDevice;  // not owned
    bool spectrumEnabled;
    CSpectrum spectrum;
    // The spectrum's input crosses by hand-off: the idle asks (1), the next
    // block copies the first Audio Out's input as mono and answers (2); only
    // then does the idle read the copy, and only after it asks again does a
    // block write it.
    std::atomic<int32_t> spectrumState{0};
    float* spectrumSamples = nullptr;  // block size, made with the scratch buffers
    int32_t spectrumFrames = 0;
    void copySpectrumInput(int frames);
    // Audio thread, at the top of a block: every meter falls by the
    // block's share of kMeterFallPerSecond; a source that ran as a job in
    // the last block takes its fall from catchUpMeters, before it renders.
    void decayMeters(int frames);
    // The component's meters take this block's fall unless they took it.
    // Every component in the project takes it within the block, before
    // anything raises them: a skipped one in its job, or on the audio
    // thread before the serial pass.
    void catchUpMeters(CComp* c) {
        if (c->meterBlock == meterBlock) return;
        if (meterStep > 0.0f) c->meterDecay(meterStep);
        c->meterBlock = meterBlock;
    }
    // What prepare left to the job of a component that ran as one in the
    // last block: on the thread that renders it.
    void finishPrepare(CComp* c);
    uint32_t meterBlock = 0;  // counts decayMeters
    float meterStep = 0.0f;   // this block's fall
    // Blocks that took their fall (the blocks count, the idle reads): an
    // idle tick after which none did lets the meters fall itself.
    std::atomic<uint32_t> meterFalls{0};
    uint32_t idleMeterFalls = 0;  // the GUI's: what the last idle saw
    void idleMeterDecay();
    int32_t blockAnySolo = 0;  // this block's solo state, stamped on channels
    // The sources of the last block's jobs: when this block's are the same,
    // every component prepare left to a job gets one.
    static constexpr int kMaxJobSources = 128;  // the pool's job table
    CComp* lastJobSources[kMaxJobSources] = {};
    int32_t lastJobSourceCount = 0;
    // Keeps the sources of this block's `count` jobs; true when they are
    // the last block's.
    bool keepJobSources(int count);
    CRemoteBinding remote[16];
    // The transport's controllers (Play, Stop, Rewind to start, Record,
    // Tempo): -1 none, -2 the next controller received is taken. Both
    // threads write them (the map window asks, the remote step learns).
    std::atomic<int32_t> learnedControllers[5];
    CStr projectPath;
    // The folder preset file windows open in; they store the chosen one back.
    CStr presetFolder;
    int32_t editorX, editorY, editorWidth, editorHeight;

    // Idle state.
    bool idleRunning;
    CUndoAction* recordStep;
    // Record armed the song's tracks and the pass has not been ended yet
    // (GUI thread): recording may already be off while the record thread
    // still writes the takes.
    bool recordPassOpen = false;
    // Ends the pass recording left: the components take in what they still
    // have (the last played events, the takes' parts, the takes flushed and
    // let go by the record thread) and the "Record" step is committed.
    // Nothing when no pass is open.
    void endRecordingPass();
    int32_t blockStamp;  // one value per block, for the job search

    // Options, latency compensation and MIDI remote control
    // (project_options.cpp, latency_compensation.cpp, midi_remote.cpp).
    int pathLatency(CComp* comp, CChannel* channel);
    void handleMidiRemote();
    CStr tempAudioFolderSetting;  // option "tempaudiofolder"
    // Library categories (11..21) whose folder lists changed since the main
    // window's idle last looked; raiseLibraryChange also raises 0x100. A
    // mask, since every raiseChange clears the change word's argument.
    std::atomic<uint32_t> libraryChanges{0};
    void raiseLibraryChange(int category);
    uint32_t takeLibraryChanges() { return libraryChanges.exchange(0); }
    CStr presetsFolder, clipsFolder, samplesFolder;  // first library folders
    bool optionsLoaded = false;   // only what was loaded is written back
    // False for a root of a thread's own (the preview's clip render): it
    // never opens the settings file, and options it does not hold take
    // their defaults. Its plug-ins load only from pluginFolders (handed
    // over by the thread that made it) and ask and tell the user nothing.
    bool readsSettings = true;
    CStrList pluginFolders;
    int32_t busLatencyMax = 0;
    int32_t trackLatencyMax = 0;
    // The next controllers fill the 16 bindings (the controller learn
    // mode): switched by the GUI, read and advanced by the remote step.
    std::atomic<bool> remoteLearn{false};
    std::atomic<int32_t> remoteLearnSlot{0};
    // Switches the controller learn mode: on, the bindings wait to be
    // learned from the first; then change bits 0x4000001.
    void setCcLearn(bool on);
    void toggleCcLearn() { setCcLearn(!remoteLearn.load()); }
    // Written by the remote step, read and cleared by the map window.
    std::atomic<uint8_t> transportLearned{0};
    std::atomic<int32_t> lastController{0};  // the last controller message
    // The Record controller's wish (1 on, 0 off, -1 none), written by the
    // remote step and carried out by the idle: the record button creates
    // take files and ends passes, never work for a block.
    std::atomic<int32_t> remoteRecordWanted{-1};
    bool paramEditMode = false;   // the MIDI In editor's parameter edit mode
    // The song window's learn strip: 0 mixer page, 1 parameters; the
    // block reads it to move the learned parameters.
    std::atomic<int32_t> stripPage{0};
    // MIDI learn of the controller maps (GUI thread): a touched parameter
    // gets a mapping that learns the next controller.
    uint8_t mapLearn = 0;
    // The song window's learn strip shows the controller learn panel.
    uint8_t learnStrip = 0;
    // The current controller map, or null.
    CControllerMap* currentMap();
    // The first key command of that exact name, or null.
    CKeyCommand* findCommand(const CStr& name);
    // The controller map window: made by the mixer's factory the first time
    // (at the rectangle kept in the project), then shown or brought to the
    // front. Nothing without a factory.
    void showControllerMap(CWindow* owner);
    static CCompPanel* (*controllerMapFactory)(CWindow* owner, CProject* project);
    // Called on the audio thread for a program change while the file
    // mapper window exists: it may only store the number for the GUI idle.
    void (*fileMapProgramHook)(CProject* project, int program) = nullptr;

    // Audio files of the project, the audio folder and the background
    // threads (project_audio_files.cpp, project_audio_folder.cpp).
    CAudioFile* loadAudioFile(const CStr& path, bool streamed);
    // What loadAudioFile finds or opens, without listing a new file: *isNew
    // tells the caller to list it (through an undo step, which holds the
    // background threads off while it changes the list) and wake the loader.
    CAudioFile* openAudioFile(const CStr& path, bool streamed, bool* isNew);
    // openAudioFile (streamed) for an edit: a file already in the list, or
    // one an earlier item of the same step brings in, is reused; a new one
    // joins the list through the step, so its undo takes it out again.
    // After the step is committed, start the background threads and wake
    // the loader (the new file's overview is built then).
    CAudioFile* loadAudioFileInStep(const CStr& path, CUndoAction* step);
    void wakeLoader();
    CStr tempAudioFolder();
    CStr audioFolder(bool create);
    // The audio folder of a saved project, made when missing; "" when
    // there is none (an unsaved project) or it cannot be made.
    CStr madeAudioFolder();
    // Where new takes, renders and processed copies go: the audio folder
    // (made when missing) of a saved project on a fixed drive, else the
    // temporary audio folder (*temporary = 1). "" for a saved project
    // whose audio folder cannot be made: nothing falls back to the
    // temporary one.
    CStr takeFolder(int* temporary);
    // A free path for the file name's base and extension in takeFolder;
    // "" when there is no folder.
    CStr newRecordingPath(const CStr& fileName, int* temporary);
    bool isInAudioFolder(CAudioFile* file);
    void copyToAudioFolder(CAudioFile* file);
    // A streamed file of the audio folder leaves the pool and the disk;
    // false, the entry kept as it was, when the disk file could not be
    // deleted (another program holds it open) or it is no such file.
    bool deleteAudioFile(CAudioFile* file);
    // A listed file leaves the pool and is freed without an undo step; the
    // caller makes sure nothing (no event, no undo step) refers to it. The
    // disk file stays.
    bool dropAudioFile(CAudioFile* file);
    void gatherSamples();
    // The audio folder name as a project file gives it: one plain folder
    // name, else the default (project file name + "_audio", or "").
    void setAudioFolderName(const CStr& name);
    // Files this program created (takes, renders): only these may be put
    // on the list of files deleted when the project goes.
    void noteCreatedFile(const CStr& path);
    bool deleteFileAtExit(const CStr& path);
    void startBackgroundThreads();
    void stopBackgroundThreads();
    // While held, neither background thread touches the audio file list.
    void pauseBackgroundThreads();
    void resumeBackgroundThreads();
    // Errors of the background threads, reported by the GUI idle.
    void reportBackgroundErrors();
    // The components whose streams the stream thread refills (the song's
    // sequencers). The thread reads this table, never the component lists,
    // which steps change while it runs. Beyond the table a component's
    // streams are read by the audio thread itself, as any that runs dry.
    static constexpr int kStreamClients = 16;
    std::atomic<CComp*> streamClients[kStreamClients] = {};
    void addStreamClient(CComp* comp);
    void removeStreamClient(CComp* comp);  // returns once no refill of it runs
    CStr audioFolderName;
    CLoaderThread* loaderThread = nullptr;
    CStreamThread* streamThread = nullptr;
    std::atomic<int32_t> threadsPaused{0};
    std::atomic<int32_t> loaderBusy{0};
    std::atomic<int32_t> streamBusy{0};
    std::atomic<int32_t> streamReadErrors{0};
    std::atomic<int32_t> peakErrors{0};
    int32_t reportedBackgroundErrors[2] = {0, 0};
    CStrList createdFiles;

    // Routing lookups and commands (routing_commands.cpp).
    int indexOfChild(CComp* comp);
    int listOf(CComp* comp);
    CList* listByKind(int code);
    int placeOf(CComp* comp);
    CList* listByPlace(int place);
    CBase* findOwner(CBase* object, int* index);
    void openEditors(CConnectItem* entry);
    void renameComp(CConnectItem* entry);
    void deleteComps(CConnectItem* entry);
    CComp* addGroup();
    void toggleAudioCable(CConnectItem* entry);
    void toggleDeviceChannel(CConnectItem* entry);

private:
    bool soloScan();
    int collectJobs();
    void collectJobsFrom(CAudioCable* cable, int depth, int& count);
    bool runsAlone(CComp* comp, int depth);
    void runSequencers(int frames);
    void advanceTransport(int frames);
    void applyMove(CUndoChange* change);
    // The change's bus went from index `from` of the bus list to `to` (-1:
    // not in it): every recorded channel's sends follow their buses. A bus
    // that leaves keeps its sends in the change, a bus that comes back gets
    // them again (a new one, fresh, none).
    void remapSends(CUndoChange* change, int from, int to, bool fresh);
    void suspendHook(CUndoChange* change);
    void resumeHook(CUndoChange* change);
    void releaseMappings(CUndoChange* change);
    void restoreMappings(CUndoChange* change);
    void computeSpectrum();
    void reportErrors();
};

// Holds a project's engine guard for a scope (nothing without a project).
class CProjectLock {
public:
    explicit CProjectLock(CProject* project) : project(project) {
        if (project) project->engine.lock();
    }
    ~CProjectLock() {
        if (project) project->engine.unlock();
    }
    CProjectLock(const CProjectLock&) = delete;
    CProjectLock& operator=(const CProjectLock&) = delete;

private:
    CProject* project;
};

// Holds a project's model lock for a scope (nothing without a project): a
// view's walk of the song, which no step changes meanwhile and no block
// waits for (see engine_guard.h).
class CProjectReadLock {
public:
    explicit CProjectReadLock(CProject* project) : project(project && project->engine.lockModel() ? project : nullptr) {}
    ~CProjectReadLock() {
        if (project) project->engine.unlockModel();
    }
    CProjectReadLock(const CProjectReadLock&) = delete;
    CProjectReadLock& operator=(const CProjectReadLock&) = delete;

private:
    CProject* project;
};

// Process-wide identity strings.
extern const char* const productName;     // "tonavoQV"
extern const char* const versionText;     // "3.0"
extern const char* const shortVersion;    // "30"
extern const char* const releaseDate;     // "20160510"
CStr getVersionString();

// The process's current project root, read by the engine callback.
extern std::atomic<CProject*> currentProject;
