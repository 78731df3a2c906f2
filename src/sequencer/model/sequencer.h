#pragma once
// The sequencer: the song as one component of the graph (type 4). It owns
// the tracks, the arrangement programs with their lanes and parts, the
// song's sample and part pools and the song-wide options; each block it
// advances the current song position and fills every track's MIDI output
// buffer and audio channels (playback/).
//
// The tracks own their pins; the sequencer's four pin lists hold the same
// pins without owning them (so the project root sees the tracks' channels
// and the saved pin indexes follow the track order).

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/comp.h"
#include "framework/base/list.h"
#include "framework/base/shared_value.h"
#include "instruments/synth_voice.h"
#include "sequencer/model/step_cursor.h"
#include "sequencer/playback/preview_queue.h"

class CAudioFile;
class CEditorComp;
class CFreezeEntry;
class CGrid;
class CLane;
class CPart;
class CProgram;
class CRecordThread;
class CEditState;
class CSampleSound;
class CSound;
class CTempoPart;
class CTrack;

// Bytes of the 32-byte options block.
enum CSequencerOption {
    kOptAutoscroll = 0,
    kOptMixerStrip = 1,
    kOptObjectBar = 2,
    kOptNoteNames = 3,
    kOptPartContent = 4,
    kOptMonitorMode = 5,  // 0 "Off", 1 "Auto", 2 "Record", 3 "Manual"
    kOptThruMode = 6,     // the same four modes
    kOptNoteSettings = 7,
    kOptZoom = 8,         // float, bytes 8-11
    kOptScroll = 16,      // int32, bytes 16-19
    kOptNumerator = 24,
    kOptDenominator = 25,
    kOptMarkerTrack = 26,
    kOptTimeSigTrack = 27,
    kOptTempoTrack = 28,
    kOptNoteTrigger = 29,
    kOptObjectBar2 = 30,
    kOptPatternMode = 31,
};

enum CMonitorMode { kModeOff = 0, kModeAuto = 1, kModeRecord = 2, kModeManual = 3 };

// Sequencer change bits besides the engine's.
enum {
    changeSeqRedraw = 0x10,
    changeSeqParts = 0x80,
    changeSeqTakeFolder = 0x100,
    changeSeqProgram = 0x800,
    changeSeqSelection = 0x1000,
    changeSeqPositionStopped = 0x4000,
    changeSeqTransport = 0x20000,
    changeSeqEditedPart = 0x80000,
    changeSeqPatterns = 0x2000000,
};

constexpr int kMaxStepNotes = 1024;

class CSequencer : public CComp {
public:
    explicit CSequencer(CProject* project);
    ~CSequencer() override;

    // Component operations, in slot order.
    void openEditor(int how) override;                    // 3
    void idle() override;                                 // 4
    void meterDecay(float step) override;                 // 5
    void play() override;                                 // 6
    void startRecording(int arg) override;                // 7
    void finishRecording() override;                      // 9
    void stop() override;                                 // 10
    void setPosition(double ticks) override;              // 11
    void rewind() override;                               // 12
    void prepare(int frames) override;                    // 13
    void setBlockSize(int frames) override;               // 14
    void setSampleRate(double rate) override;             // 15
    void processBlock(int frames) override;               // 18
    void outputStage(int frames) override;                // 19
    void processChannels(int frames) override;            // 20
    CStr pinName(CBase* pin) override;                    // 23
    void prepareSave() override;                          // 36
    void createPorts() override;                          // 37
    int getLength() override;                             // 39
    // A new sequencer of the same project with this one's song; its tracks
    // have their pins, in the copy's pin lists (sequencer_copy.cpp).
    CComp* copy() override;                               // 40
    double transportValue(int k) override;                // 41
    void setLoop(int on) override;                        // 42
    int isLooping() override;                             // 43
    void getLocators(int* left, int* right) override;     // 44
    void setLocators(int a, int b) override;              // 45
    double positionTicks() override;                      // 46
    void timeSignature(int* num, int* den) override;      // 47
    void playItem(CBase* item, float gain) override;      // 49
    void deleteItem(CBase* item) override {}              // 50
    // True for the first output channel of a track whose lane in the
    // current program plays the track's frozen file: the channel's inserts
    // no longer run, so its path has no latency.
    bool isActiveTarget(CComp* channel) override;         // 51
    CComp* findByChannel(CChannel* channel) override;     // 56
    // A parameter change while recording: a value of the armed track that
    // owns the parameter (playback/automation_recording.cpp).
    void recordAutomation(CBase* target, int index, float value) override;  // 57
    CTrack* automationTrackOf(CBase* target);
    // A track of this sequencer records the target's automation.
    bool playsTarget(CBase* target) override;
    // The tempo changes at or after the position, as entries of the
    // buffer: time in ticks from the position, value the tempo in BPM.
    void sendEventsFrom(CMidiBuffer* buffer) override;    // 64
    // Applying a step (arg 1) performs the event swaps it recorded (see
    // recordEventSwap); every application, undo and redo makes the lanes
    // holding a changed part seek again.
    void objectChanged(CUndoChange* change, int arg) override;  // 31
    // The lanes a step's changes touched sort their parts and seek again,
    // once per step (a step of thousands of parts stays linear).
    void changesDone(CUndoAction* step, int arg) override;
    // The sequencer's channels and its drum pads' channels: a bus added,
    // moved or removed moves the pads' sends with the others.
    void collectSends(CList* out) override;
    // The disk-streaming thread's call: fills the stream buffers that
    // frozen files asked for (playback/frozen_streams.cpp).
    void refillStreams() override;                        // 52
    // A file a dropped step frees: every lane's voice on it ends at once.
    void stopPlayingFile(CAudioFile* file) override;
    void giveBackStretches() override;
    // The event swaps recorded into a step after it was applied (drawing
    // that inserts into the step its press committed): performed the way
    // the step was, between blocks, before this returns.
    void applyLateSwaps(CUndoAction* step);
    void noteAffectedNotes(CUndoChange* change);

    // The song blocks (files/): the component payload, one part's blocks
    // (with the table audio events name their file in), and the step after
    // a load or copy that turns stored indexes into references.
    void load(CStream* stream, int end) override;         // 34
    void save(CStream* stream) override;                  // 35
    void writePart(CStream* s, CPart* part, int inLane, int32_t sourceIndex, CList* sampleTable);
    void relinkAfterLoad();
    // Recounts every pooled part's aliases over all lanes.
    void countAliases();
    // Sorts the part list of every lane (of every program) that is a or b,
    // or of every lane with all: by start, the longer first on equal starts.
    void sortLaneParts(CList* a, CList* b, bool all);

    // Programs.
    CProgram* newProgram();
    CProgram* currentProgram();
    CProgram* programAtIndex(int i);
    // The current lanes: those the track list shows, in its order (an
    // open folder's tracks after the folder, a closed folder's left out;
    // empty without a program). What walks the shown, selected tracks or
    // the selected parts walks these; playback and what walks every lane of
    // the program take the program's own lanes. Refilled by the track list's
    // rebuild, by every step applied to the song, by a program change, a
    // folder opened or closed and a load, so it is right without a song
    // view as well. Filled under the model lock (the rebuild) or the engine
    // guard (a step); read by the thread that applies steps, or copied under
    // the model lock (shownLanes); never read by a block.
    CList& currentLanes() { return shownLaneList; }
    // Recomputes them from the current program. The nodes are rewritten in
    // place and only the tail grows or shrinks: an unchanged list stays as
    // it is under a walk of it.
    void refreshCurrentLanes();

    // Tracks: a new track of the type (1 folder, 2 instrument, 3 audio,
    // 5 drum) with its colour, pins, channel, default cables and lanes,
    // recorded in the step at position (-1: at the end) with a lane in
    // every program (and in program when it is none of them). Returns the
    // lane of program; null, building nothing, without a step.
    CLane* addTrack(int32_t trackType, CProgram* program, CUndoAction* step, int32_t position);
    // The plain form for songs built outside a project's editing (readers,
    // templates, tests): the track with its pins, lanes and default cables,
    // no colour or controller lanes; recorded in the step when one is
    // given, else linked at once. Returns its lane in the current program.
    // Without cables nothing outside this sequencer is touched (a new
    // sequencer's tracks while the engine runs).
    CLane* linkTrack(int32_t trackType, CUndoAction* step, int32_t index, bool cables = true);
    // A sample new to the song joins its pool: through the step when one is
    // given (applied between blocks; its undo takes the sample out again and
    // frees it with the step), else at once (a song no block plays yet).
    void addToSamplePool(CAudioFile* sample, CUndoAction* step);
    // Puts the sequencer's MIDI output pins and output channels into track
    // order (after steps that add, remove or move tracks: change bit 0x20).
    void orderTrackPins();
    void handleChange(int flags) override;                // 30
    // Another program current (the program box, "priorprog", "nextprog"):
    // as selectProgram, which hands the transport over and refills the
    // current lanes.
    void setProgram(int i) override;
    int trackCount() const { return tracks.count; }
    CTrack* trackAt(int i) const { return static_cast<CTrack*>(tracks.getAt(i)); }
    void clearTrackSelection();
    CTrack* firstSelectedTrack();

    // What a step's changes touched, gathered by objectChanged and handled
    // by changesDone: the part lists named, the parts whose lanes are
    // searched (and their sources), whether the edited and step-record parts
    // must be looked for; wholeParts: the parts (and sources) whose audio
    // lanes stop and seek whole; replayed: the parts that changed themselves,
    // whose audio lanes start only those parts' clips again; ended: the
    // parts that went or moved, whose clips (and their ghosts') end;
    // released: the parts whose waiting note-offs (and their ghosts') fall due.
    struct CTouchedLanes {
        std::vector<const void*> lists;
        std::vector<const void*> parts;
        std::vector<const void*> sources;
        std::vector<const void*> wholeParts;
        std::vector<const void*> replayed;
        std::vector<const void*> ended;
        std::vector<const void*> released;
        bool checkHeldParts = false;
        bool checkEditedPart = false;
    } touched;

    // Look-ups.
    CTrack* findTrackOfPart(CPart* part);
    CLane* findLaneOfPart(CPart* part);
    // Whether a lane of any program holds the part.
    bool holdsPart(CPart* part);
    CPart* singleSelectedPart();
    bool singleSelectedPartAndTrack(CPart** part, CTrack** track);
    CPart* findSelectedPart(int32_t n, CLane** lane);
    // Without a part: sets or clears the selected flag of every part of the
    // current program's lanes but the excepted part and, when that is a
    // ghost, its source's other ghosts (withEvents: their events too).
    // With a part: only its events (a single clip is never selected so).
    // Raises the selection bit either way.
    void selectParts(CPart* part, bool select, bool withEvents, CPart* except);

    // Part lengths and resizing.
    int32_t partLength(CPart* part);
    // The length without storing it (audio thread).
    int32_t partLengthNow(CPart* part);
    void resizeSelection(CPart* part, int32_t amount, bool relative);
    void resizeSelectedEvents(CPart* part, int32_t amount, bool relative);

    // Tempo map of the current program (ticks at 960 per quarter note).
    double ticksToSamples(int32_t startTick, int32_t ticks, int32_t rate);
    double samplesToTicks(double startTick, double samples, int32_t rate);
    // The last tempo change of the current program at or before the tick,
    // and the first one after it; null when there is none.
    CTempoPart* tempoPartAt(int32_t tick);
    CTempoPart* nextTempoAfter(int32_t tick);
    bool isPatternPlaying();
    bool isPatternMode();
    void addPattern();

    // Part operations of the arrangement (part_split.cpp, part_glue.cpp,
    // part_moves.cpp). splitPart records into the caller's step and
    // answers whether it split; the others are one step each.
    enum SplitMode { kSplitBoth = 1, kSplitKeepRight = 2, kSplitKeepLeft = 3, kSplitCutOut = 4 };
    bool splitPart(CLane* lane, CPart* part, int32_t offset, int32_t extra, int32_t mode, CUndoAction* step);
    void glue();
    void unghost();
    // A repeat of the part, not yet in any list: a ghost (made an alias
    // inside the step when it is none yet) or an independent copy.
    CPart* copyPartForRepeat(CPart* part, bool ghost, CUndoAction* step);
    // The selected parts of lanes (the current lanes without) moved by
    // ticks and lanes, into the pending step when one is given.
    void moveSelectedParts(int32_t timeOffset, int32_t laneOffset, bool markFirst, CList* lanes, CUndoAction* pending);
    void copySelectedParts(int32_t timeOffset, int32_t laneOffset, int32_t releaseFlags, CList* lanes);
    // The starts of the selected parts (or, with a part, of its selected
    // events) moved by amount, their content staying in place.
    void resizePartStarts(CPart* part, int32_t amount);
    // Alt+Up / Alt+Down: the selected events' values by amount.
    void nudgeEventValues(CPart* part, int32_t amount);

    double positionInSamples();
    // Plays a drum pad sound through the current program's lane that holds
    // it, from the next block on (GUI thread).
    void previewSound(CSampleSound* pad, float gain);
    // Audio thread: starts the queued previews.
    void startPreviews();

    // One block of every program (audio thread).
    void processPrograms(int frames, int offset);
    // The learn strip's controllers into the plug-ins' published
    // parameters (strip_bindings.cpp).
    void applyStripBindings();
    // Where a playing program that a step took out stood: the program
    // current after the step plays on from there (applied between blocks,
    // read by the next block).
    double handOverPosition = 0.0;
    int32_t handOverSample = 0;
    uint8_t handOverPending = 0;

    // The freeze entries whose streamed files refillStreams serves, as many
    // as the song holds, linked through the entries. The stream thread
    // never walks the song (steps change it while it runs): a lane adds the
    // entry it starts playing (audio thread, in front, allocating nothing),
    // and the entry takes itself out, holding the background threads off,
    // before its file goes (GUI thread).
    void addFrozenStream(CFreezeEntry* entry);
    void dropFrozenStream(CFreezeEntry* entry);
    std::atomic<CFreezeEntry*> frozenStreams{nullptr};

    // Recording (playback/record_pass.cpp): arms the tracks for a pass
    // (GUI thread), and clears the selection of every part.
    void armRecording();
    void deselectAllParts();
    // The takes of the selected audio tracks in the take folder, made when
    // record is pressed; true when any audio track wants one.
    bool createTakes(CProgram* program, const CStr& folder, int temporary);
    // GUI thread: a track about to leave the song while a pass records
    // ends its recording as the pass's end would (its take finished whole
    // and kept with its part, the track disarmed); nothing when the track
    // does not record.
    void endTrackRecording(CTrack* track);
    CRecordThread* recordThread = nullptr;

    // Bounce and freeze (playback/bounce_freeze.cpp): the command refuses
    // while the song plays, else posts the offline job (false when it
    // refused or a job was already waiting); the jobs themselves.
    enum { kRenderBounce = 0, kRenderFreeze = 2 };
    bool requestRender(int kind);
    void renderToTrack();
    void freezeTracks();
    enum { kRenderSampler = 1 };
    void bounceToSampler();
    // The first selected track when it is a drum track (a pad's target).
    CTrack* samplerBounceTrack();
    CStr renderBounce(CUndoAction** step, int* temporary, int32_t* startTick, CAudioFile** writer);
    // A new file name ("render", "freeze") in the audio folder, or in the
    // temporary audio folder for an unsaved project (*temporary = 1); ""
    // when a saved project's audio folder cannot be made.
    CStr renderPath(const char* name, int* temporary);
    // Set while a bounce or a freeze renders.
    uint8_t bounceRender = 0;
    uint8_t freezeRender = 0;  // owned, made by the first pass with audio
    // Messages of the song's commands (caption, text): the program shows
    // them in a message box of that caption (registerSequencerMessageBox);
    // without a hook they go to the engine's messages.
    typedef void (*MessageHook)(CSequencer* sequencer, const CStr& caption, const CStr& text);
    static MessageHook messageHook;
    void showMessage(const CStr& caption, const CStr& text);

    // Mirrors a track's pins into the sequencer's pin lists (GUI thread,
    // while no block runs) and takes them out again.
    void adoptPins(CTrack* track);
    void releasePins(CTrack* track);

    // Standard MIDI File import into the current program (files/): a
    // lane takes the first track's part; every part starts at startTick.
    bool importMidiFile(CLane* lane, const CStr& path, CUndoAction* step, int32_t startTick);

    // The part clipboard and the editing commands (edit/). The clipboard
    // owns its parts; what they refer to (a ghost's source, the files of
    // their clips) lives on while they do: a dropped step hands it to the
    // root (clipboardKept) and a paste brings it back into the song.
    void clearClipboard();
    void copyToClipboard(CPart* part);
    void clipboardReferences(CList* out) override;
    bool pasteIntoPart(CUndoAction* step, CTrack* track, CPart* clip, CPart* target, int32_t tick);
    // The audio edit range of a selected single-clip part in its file's
    // frames (mirrored in the region for a reversed clip).
    bool editRangeInPart(CPart* part, int32_t* from, int32_t* to);
    // A new file like the source (format, name made unique) in the
    // recording folder, with its header; null when it cannot be made.
    CAudioFile* writeSampleFile(CAudioFile* source);
    // An audio event of the whole file at a song tick in the part (a new
    // single-clip part of the lane without one), recorded in the step.
    CPart* insertSampleAt(CAudioFile* file, CLane* lane, int32_t tick, CUndoAction* step, CPart* part);
    void toggleStepRecording();
    // The default cables of every track (MIDI In to instrument and drum
    // tracks, Audio In to audio tracks, tracks to the Audio Out), recorded
    // in the step: a new sequencer on the modular page.
    void connectDefaultIo(CUndoAction* step);
    // The track whose drum kit holds the sound, or null.
    CTrack* findTrackOfSound(CSound* sound);
    // [sequencer] "preview" and "autoq" of the settings file: read at
    // construction; "autoq" written back at destruction when it changed.
    void loadSettings();
    void saveSettings();
    int32_t loadedAutoQuantize = 0;
    void remix(CProgram* source);
    // The part functions (edit/).
    void applyMidiFunction(int index);
    void randomizeEvents();
    // The chord's root key and tick come from pendingChordKey/Tick.
    void addChordFromMenu(const CStr& chordName, CPart* part);
    int32_t pendingChordKey = 60;
    int32_t pendingChordTick = 0;
    void applyAudioFunction(int function);
    void beatslice();
    void autoslice();
    bool flattenCommand();
    void flatten();
    // The main window's wait cursor around the sample functions and Flatten.
    void showWaitCursor(bool wait);

    uint8_t externalSyncMode;
    int32_t mixerView = 4;  // stored as "mxv", no behaviour here
    CList tracks;  // of CTrack, owned
    std::atomic<uint8_t> playingFlag;
    std::atomic<uint8_t> recordingFlag;
    // Cleared by the pass's first block (audio thread), set again when the
    // pass is finished: a pass that began, also after a Stop cleared the
    // recording flag.
    std::atomic<uint8_t> recordingFinished;
    int32_t previewSwitch;
    int32_t autoQuantize;
    // Ticks played since the last start, advanced by the audio thread.
    CSharedValue<double> runningTime;
    float* blockL;       // the clip voices' read buffers, a block each
    float* blockR;
    float* readWork;     // the audio file read's work area
    int32_t readWorkFloats;
    int32_t blockFrames;
    CList partPool;    // of alias-source CPart, owned
    CList samplePool;  // of CAudioFile, owned
    uint8_t options[32];
    CEditorComp* editorComp;  // owned
    CList clipboard;          // of CPart, owned
    // Grows whenever the clipboard is emptied or copied to: a step that
    // changed clips on it finds them again only while it is unchanged.
    uint32_t clipboardGeneration = 0;
    CGrid* grid;              // owned
    // The song view's edit state (owned), snapping with the song's grid;
    // it holds the audio edit range.
    CEditState* editState;
    int32_t remixCounter;
    CStepCursor stepCursor;   // step recording on while it names a part
    int32_t stepCounter;
    uint32_t stepNotes[kMaxStepNotes];
    int32_t stepNoteCount;
    int32_t stepKeysHeld;
    // During an offline job (render, freeze) loops and patterns wrap only
    // when set; the render sets it from its "keep loop" choice.
    uint8_t keepLoop;
    // What the drum pads' voices read of the project, refreshed every block.
    CVoiceProject voiceProject;
    CPreviewQueue previews;

    // A part that asked to be scrolled into view (flag bit 10) when a step
    // applied it: the song window's idle takes it (steps do no GUI work).
    std::atomic<CPart*> scrollRequest{nullptr};

    // The song window (the arrangement registers it).
    typedef void (*EditorOpener)(CSequencer* sequencer, int how);
    static EditorOpener editorOpener;

private:
    void reorderPins();
    void reorderPinsNow();
    CList shownLaneList;
};

// The part editor's presence in the graph (type 14).
class CEditorComp : public CComp {
public:
    CEditorComp(CProject* project, CSequencer* sequencer);

    void openEditor(int how) override;
    void setPosition(double ticks) override;
    void getLocators(int* left, int* right) override;
    void setLocators(int a, int b) override;
    double positionTicks() override;
    void timeSignature(int* num, int* den) override;
    CBase* programAt(int i) override;

    // Replaces the edited part and lane; raises 0x80000 when it changed.
    void setPart(CLane* lane, CPart* part);

    CSequencer* sequencer;
    CPart* editedPart;
    CLane* editedLane;
    uint8_t editorOptions[32];
    // The open editor window's own edit state (not owned): its mouse edit
    // holds undo and redo off as the song view's does.
    CEditState* windowEditState = nullptr;

    typedef void (*EditorOpener)(CEditorComp* editor, int how);
    static EditorOpener editorOpener;
};

// The observer of the sequencer's snap grid: before every snap query the
// grid takes the song's time signature (option bytes 24 and 25).
void copyTimeSignatureToGrid(CSequencer* sequencer, CGrid* grid);

// Appends a value to an array of 16 unless it is negative, already there or
// the array is full; returns the new count.
int32_t addUniqueInt(int32_t* values, int32_t count, int32_t value);

// The lowest automation list no parameter lane of the track uses; -1 when
// all are taken.
int32_t freeAutomationIndex(CTrack* track);

// The option block's float and int32 fields.
float optionFloat(const uint8_t* options, int at);
int32_t optionInt(const uint8_t* options, int at);
void setOptionFloat(uint8_t* options, int at, float v);
void setOptionInt(uint8_t* options, int at, int32_t v);
